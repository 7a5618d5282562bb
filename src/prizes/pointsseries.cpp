#include "prizes/pointsseries.h"

namespace {

const QString seriesTable = QStringLiteral("pointstype");

template <typename Value>
std::optional<WriteOutcome<Value, SeriesRefusal>> refuseWithout(const Actor &actor)
{
    if (auto refusal = RequireLevel(actor, AccessLevel::Administrator, QStringLiteral("change points series")))
        return WriteOutcome<Value, SeriesRefusal>::refused(SeriesRefusal::NotAllowed, {*refusal});
    return std::nullopt;
}

}  // namespace

QList<PointsSeries> LoadPointsSeries(db::Connection &connection)
{
    db::Query q = connection.select(QStringLiteral("SELECT id, points_name FROM pointstype ORDER BY id"));
    QList<PointsSeries> series;
    while (q.next())
        series << PointsSeries{q.integer(QStringLiteral("id")), q.text(QStringLiteral("points_name"))};
    return series;
}

WriteOutcome<qint64, SeriesRefusal> SavePointsSeries(const PointsSeriesChange &change)
{
    if (auto refused = refuseWithout<qint64>(change.actor))
        return *refused;
    return RunWrite<qint64, SeriesRefusal>([&change](WriteSession &session) -> WriteStep<qint64, SeriesRefusal> {
        db::Connection &c = session.connection();
        const db::Row named = db::Row().set(QStringLiteral("points_name"), change.name);
        qint64 id = change.id;
        if (id == 0)
            id = c.insert(seriesTable, named);
        else if (c.update(seriesTable, named, QStringLiteral("id = ?"), {id}) != 1)
            return Refusal<SeriesRefusal>{SeriesRefusal::Gone, {QStringLiteral("This points series no longer exists.")}};
        c.update(seriesTable, db::Row().set(QStringLiteral("points_id"), id), QStringLiteral("id = ?"), {id});
        return id;
    });
}

WriteOutcome<Nothing, SeriesRefusal> DeletePointsSeries(const PointsSeriesChange &change)
{
    if (auto refused = refuseWithout<Nothing>(change.actor))
        return *refused;
    return RunWrite<Nothing, SeriesRefusal>([&change](WriteSession &session) -> WriteStep<Nothing, SeriesRefusal> {
        db::Connection &c = session.connection();
        if (c.scalar(QStringLiteral("SELECT 1 FROM transactions WHERE pointstype = ? LIMIT 1"), {change.id}).isValid())
            return Refusal<SeriesRefusal>{
                SeriesRefusal::InUse, {QStringLiteral("Cannot delete this points series\ntransactions have been entered")}};
        if (c.exec(QStringLiteral("DELETE FROM pointstype WHERE id = ?"), {change.id}) != 1)
            return Refusal<SeriesRefusal>{SeriesRefusal::Gone, {}};
        return Nothing();
    });
}
