#pragma once
// The winners workbooks: the paid places of one tournament or one single table from the journal's
// prize rows, each with the winner's register columns, the place and the prize, and the total of
// the prizes. A tournament lists only places paid in money; a single table lists every prize row.

#include "database/database.h"
#include "reports/reportcommon.h"

class Workbook;

// The tournament sheet; its title is the picker entry's text.
void WriteTournamentWinners(Workbook &book, db::Connection &connection, const PickerEntry &tournament);
// The single table's sheet; its title is the picker entry's text.
void WriteTableWinners(Workbook &book, db::Connection &connection, const PickerEntry &table);
