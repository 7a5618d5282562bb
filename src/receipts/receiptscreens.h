#pragma once
// Registers the buy-in receipts screens in the screen catalogue.

void RegisterReceiptScreens();
