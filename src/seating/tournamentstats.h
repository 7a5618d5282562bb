#pragma once
// What "Tournament Info" shows of one tournament: its row, its seats, its receipts by payment type,
// its rebuys and add-ons, its qualifiers. Read in a fixed handful of queries, whatever its size.

#include "database/database.h"
#include "values/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

struct PaymentTypeCount {
    QString paymentType;  // as spelled in the first receipt read
    int count = 0;
};

// Counts a payment type into the tally: texts equal when trimmed and in upper case count as one,
// kept as first met; an empty text is not counted.
void TallyPaymentType(QList<PaymentTypeCount> &tally, const QString &paymentType, int count = 1);

struct TournamentStats {
    bool found = false;  // the tournament row was read
    QString eventName;
    QDate date;
    QTime time;
    Currency buyIn;
    int tables = 0;
    int seatsPerTable = 0;
    bool closed = false;
    int occupied = 0;
    int reserved = 0;
    QList<PaymentTypeCount> receipts;  // in the order of the first receipt of each type
    int rebuys = 0;
    int addons = 0;
    int qualifiers = 0;
    int noShows = 0;  // qualifiers not used (false or Null)

    int totalSeats() const { return tables * seatsPerTable; }
    int vacant() const { return totalSeats() - reserved - occupied; }
};

// The figures of the tournament; a tournament that is gone answers found false with its counts.
TournamentStats ReadTournamentStats(db::Connection &connection, qint64 tournamentId);
