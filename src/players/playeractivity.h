#pragma once
// One player's buy-ins, rebuys, add-ons and prizes from the journal, newest first, as the desks
// show them before they sell or pay. It only reads.

#include "database/database.h"
#include "values/currency.h"

#include <QDate>
#include <QList>
#include <QString>

struct ActivityRow {
    QDate date;
    QString game;  // the event, or a single table's name with " (Sit-N-Go)" outside style INTSLOTS
    QString type;  // as stored
    Currency amount;
};

struct PlayerActivity {
    QString playerName;  // first name, one blank, last name; empty when the player is gone
    QList<ActivityRow> rows;
};

// The journal types listed; cancelled rows, chip counts, the bulk "Rebuy" and "Addon" rows and
// synced points are not.
const QStringList &ActivityTypes();

// Newest first by date, time and id, so rows of one day keep the order they were written in.
PlayerActivity ReadPlayerActivity(db::Connection &connection, qint64 playerId, const QString &systemStyle);
