/*
 * Lists, saves and deletes rows of `pointstype`. Both changes run through runSeriesChange, which
 * requires Administrator level and refuses anyone below with NotAllowed. Each change re-reads what
 * it depends on inside its write session.
 */
#include "prizes/pointsseries.h"

namespace {

const QString seriesTable = QStringLiteral("pointstype");

// Runs the change in a write session once the caller may keep points series.
template <typename Value>
WriteOutcome<Value, SeriesRefusal> runSeriesChange(const Actor &actor,
                                                   const std::function<WriteStep<Value, SeriesRefusal>(WriteSession &)> &change)
{
    return RunWriteAs<Value, SeriesRefusal>(actor, AccessLevel::Administrator, QStringLiteral("change points series"),
                                            SeriesRefusal::NotAllowed, change);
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
    return runSeriesChange<qint64>(change.actor, [&change](WriteSession &session) -> WriteStep<qint64, SeriesRefusal> {
        db::Connection &c = session.connection();
        const db::Row named = db::Row().set(QStringLiteral("points_name"), change.name);
        qint64 id = change.id;
        // An id of 0 inserts a row and takes the new row's id. Any other id must update exactly
        // one row; otherwise the series was deleted meanwhile.
        if (id == 0)
            id = c.insert(seriesTable, named);
        else if (c.update(seriesTable, named, QStringLiteral("id = ?"), {id}) != 1)
            return Refusal<SeriesRefusal>{SeriesRefusal::Gone, {QStringLiteral("This points series no longer exists.")}};
        // Runs for new and renamed series alike, keeping points_id equal to id. A new row only
        // learns its id from the insert, so this takes a second statement.
        c.update(seriesTable, db::Row().set(QStringLiteral("points_id"), id), QStringLiteral("id = ?"), {id});
        return id;
    });
}

WriteOutcome<Nothing, SeriesRefusal> DeletePointsSeries(const PointsSeriesChange &change)
{
    return runSeriesChange<Nothing>(change.actor, [&change](WriteSession &session) -> WriteStep<Nothing, SeriesRefusal> {
        db::Connection &c = session.connection();
        // The query yields a value only when some transactions row names the series, and one such
        // row is enough to refuse.
        if (c.scalar(QStringLiteral("SELECT 1 FROM transactions WHERE pointstype = ? LIMIT 1"), {change.id}).isValid())
            return Refusal<SeriesRefusal>{
                SeriesRefusal::InUse, {QStringLiteral("Cannot delete this points series\ntransactions have been entered")}};
        // Zero deleted rows means the series was removed first by another session; that refusal
        // carries no text.
        if (c.exec(QStringLiteral("DELETE FROM pointstype WHERE id = ?"), {change.id}) != 1)
            return Refusal<SeriesRefusal>{SeriesRefusal::Gone, {}};
        return Nothing();
    });
}
