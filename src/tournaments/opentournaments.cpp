#include "tournaments/opentournaments.h"

db::Condition OpenTournaments(bool hidePast, const QDate &today)
{
    if (hidePast)
        return {QStringLiteral("date >= ? AND closed = ?"), {today, false}};
    return {QStringLiteral("closed = ?"), {false}};
}
