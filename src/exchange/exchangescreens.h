#pragma once
// The data exchange screens in the screen catalogue.

void RegisterExchangeScreens();
