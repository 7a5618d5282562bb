#pragma once
// Puts the tournament screens into the main window's catalogue.

// File > "&Tournament" opens the tournament list "fTournament" and "&Linked Tournaments" the screen
// "fFlights"; the header's "Tournament" button the picker "fSelectTournament"; the list's Add and
// Edit the tournament dialog "fTournamentProperties".
void RegisterTournamentScreens();
