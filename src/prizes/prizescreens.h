#pragma once
// Registers the prize screens in the screen catalogue.

void RegisterPrizeScreens();
