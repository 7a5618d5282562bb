#pragma once
// Puts the seating screens into the main window's catalogue.

// Seating, "S&eats / Tables", "&Multi-table" opens the tournament tables screen "fAddTablesMulti",
// "&Single-table" the single-table setup "fAddTables"; Seating, "&Single-table" opens the
// single-table chart "fSeatingChartSingle" and "&Multi-table" the multi-table chart
// "fSeatingChartMulti". The command "RecountSeatCounters", which the start-up runs after the
// schema upgrade, puts right the tournament tables' seat counters.
void RegisterSeatingScreens();
