#pragma once
// The player list workbooks: the players seated in one tournament, table by table in the tables'
// order and seat by seat, with their register columns, the moment they entered and, for a
// chip-count event, their chip counts and the total; or the players of one single table.

#include "database/database.h"
#include "reports/reportcommon.h"

class Workbook;

// The tournament sheet; its title is the picker entry's text, which also tells a chip-count event
// by its mark.
void WriteTournamentPlayerList(Workbook &book, db::Connection &connection, const PickerEntry &tournament);
// The single table's sheet.
void WriteTablePlayerList(Workbook &book, db::Connection &connection, qint64 tableId);
