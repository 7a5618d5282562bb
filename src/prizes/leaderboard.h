#pragma once
// The points leaderboard: players ranked by the points of their buy-in ("Receipt") and prize
// ("Prize") journal rows in a period, optionally of one points series. The workbook totals per
// player with one column per day; the display shows the ten leaders and a ticker of the rest.
// Every figure, a day's cell included, counts the same rows, so a player's days add up to his
// total and cancelled rows count nowhere.

#include "database/database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Workbook;

struct LeaderboardChoice {
    qint64 seriesId = -1;  // -1: every series
    QString seriesName;    // the series as chosen
    QDate from;
    QDate to;

    bool allSeries() const { return seriesId == -1; }
};

// The sheet: the title in A1, the headers and one column per day with points in row 3, one
// player a row from row 4 while his total is above 0; players gone from the register are left out.
void WriteLeaderboardSheet(Workbook &book, db::Connection &connection, const LeaderboardChoice &choice);

// A player of the display: the register's name ("First Last"), or for a player gone from the
// register the name on his latest row.
struct LeaderboardEntry {
    QString name;
    qint64 total = 0;
};

// The players by total, highest first, up to the first total of 0.
QList<LeaderboardEntry> LoadLeaderboard(db::Connection &connection, const LeaderboardChoice &choice);

// The ten leading players are shown in rows; the rest scroll in the ticker.
constexpr int LeaderboardRows = 10;

// The ticker texts of the players after the tenth, three to a text:
// "11th  ANN LEE  1,200 Points  -  12th  ..."; none when there are ten players or fewer.
QStringList LeaderboardTickerTexts(const QList<LeaderboardEntry> &entries);

// A total as the display shows it ("1,234").
QString LeaderboardPoints(qint64 total);
