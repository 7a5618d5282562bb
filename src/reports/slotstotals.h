#pragma once
// The slots totals workbook: each player's heat scores (the chip counts of their single-table
// buy-ins) added up over a range of calendar days, highest total first. The running total is
// rounded to a whole number, halves to even, after every score; players of equal totals stand in
// the order the index sort leaves them.

#include "database/database.h"

#include <QDate>
#include <QList>
#include <QString>

class Workbook;

struct SlotsTotal {
    QString name;  // the player's name on their first receipt of the range
    qint64 total = 0;
};

// The players with their totals in the order the sheet lists them.
QList<SlotsTotal> RankSlotsTotals(db::Connection &connection, QDate from, QDate to);

// The key a total sorts by as text: ten digits with leading zeros, a negative total "-" and ten
// digits that order below zero by value (-1 above -2).
QString SlotsTotalKey(qint64 total);

// The players in their order as (name, total) rows, from the first in the ranking.
QList<SlotsTotal> RankByKeys(const QList<SlotsTotal> &players);

void WriteSlotsTotalsSheet(Workbook &book, db::Connection &connection, QDate from, QDate to);
