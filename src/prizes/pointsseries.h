#pragma once
// The points series (`pointstype`): groups of tournaments whose points count towards one
// leaderboard. A series' points_id is a copy of its id. Saving and deleting are write operations
// of the "Points Series" screen, which needs level 3.

#include "database/database.h"
#include "database/writeoperation.h"

#include <QList>
#include <QString>

struct PointsSeries {
    qint64 id = 0;
    QString name;
};

// Every series in the order of its id.
QList<PointsSeries> LoadPointsSeries(db::Connection &connection);

// A series to store (id 0: a new one) or to delete, and who asks.
struct PointsSeriesChange {
    Actor actor;
    qint64 id = 0;
    QString name;
};

enum class SeriesRefusal { NotAllowed, Gone, InUse };

// Stores the name of the series, or adds a series when id is 0; answers the series' id. Gone when
// the series was deleted meanwhile.
WriteOutcome<qint64, SeriesRefusal> SavePointsSeries(const PointsSeriesChange &change);

// Deletes the series unless a journal row names it, both read in the session. Gone (without a
// line to show) when it was deleted meanwhile.
WriteOutcome<Nothing, SeriesRefusal> DeletePointsSeries(const PointsSeriesChange &change);
