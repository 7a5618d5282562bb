#include "prizes/pointsseries.h"

QList<PointsSeries> LoadPointsSeries(db::Connection &connection)
{
    db::Query q = connection.select(QStringLiteral("SELECT id, points_name FROM pointstype ORDER BY id"));
    QList<PointsSeries> series;
    while (q.next())
        series << PointsSeries{q.integer(QStringLiteral("id")), q.text(QStringLiteral("points_name"))};
    return series;
}

qint64 SavePointsSeries(db::Connection &connection, qint64 id, const QString &name)
{
    db::Transaction transaction(connection);
    const QString table = QStringLiteral("pointstype");
    if (id == 0)
        id = connection.insert(table, db::Row().set(QStringLiteral("points_name"), name));
    else if (connection.update(table, db::Row().set(QStringLiteral("points_name"), name), QStringLiteral("id = ?"),
                               {id}) != 1)
        return 0;
    connection.update(table, db::Row().set(QStringLiteral("points_id"), id), QStringLiteral("id = ?"), {id});
    transaction.commit();
    return id;
}

SeriesDeletion DeletePointsSeries(db::Connection &connection, qint64 id)
{
    if (connection.exec(QStringLiteral("DELETE FROM pointstype WHERE id = ? AND NOT EXISTS "
                                       "(SELECT 1 FROM transactions WHERE pointstype = ?)"),
                        {id, id}) == 1)
        return SeriesDeletion::Deleted;
    const bool exists = connection.scalar(QStringLiteral("SELECT COUNT(*) FROM pointstype WHERE id = ?"), {id}).toLongLong() > 0;
    return exists ? SeriesDeletion::InUse : SeriesDeletion::Gone;
}
