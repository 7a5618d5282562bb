#pragma once
// Puts the player register's screens into the main window's catalogue.

// File > "&Players" opens the player list "fPlayer".
void RegisterPlayerScreens();
