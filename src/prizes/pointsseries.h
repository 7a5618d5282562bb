#pragma once
// The points series (`pointstype`): groups of tournaments whose points count towards one
// leaderboard. A series' points_id is a copy of its id.

#include "core/database.h"

#include <QList>
#include <QString>

struct PointsSeries {
    qint64 id = 0;
    QString name;
};

// Every series in the order of its id.
QList<PointsSeries> LoadPointsSeries(db::Connection &connection);

// Stores the name of series id, or adds a series when id is 0, in one transaction; answers the
// series' id, or 0 when the series is gone.
qint64 SavePointsSeries(db::Connection &connection, qint64 id, const QString &name);

enum class SeriesDeletion { Deleted, InUse, Gone };

// Deletes the series unless a journal row names it; the check and the delete are one statement.
SeriesDeletion DeletePointsSeries(db::Connection &connection, qint64 id);
