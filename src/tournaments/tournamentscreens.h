#pragma once
// Puts the tournament screens into the main window's catalogue.

// File > "&Tournament" opens the tournament list "fTournament"; the header's "Tournament" button
// the picker "fSelectTournament".
void RegisterTournamentScreens();
