#pragma once
// Puts the seating screens into the main window's catalogue.

// Seating, "S&eats / Tables", "&Multi-table" opens the tournament tables screen "fAddTablesMulti".
void RegisterSeatingScreens();
