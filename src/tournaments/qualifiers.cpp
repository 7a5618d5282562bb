/*
 * Reads and writes the qualifiers table by tourny_id, binding every value as a parameter. The
 * reading functions take a plain connection; the three writers take a WriteSession, so they run
 * inside a write the caller has opened, and none of them checks how many rows it touched.
 */
#include "tournaments/qualifiers.h"

#include "database/writelock.h"

QHash<qint64, qint64> FirstQualifierOfEachPlayer(db::Connection &connection, qint64 tournamentId)
{
    QHash<qint64, qint64> qualifiers;
    // Rows come by id and only the first row of each player is kept, so it is the lowest id.
    // Example: rows (id 3, player 9) and (id 5, player 9) give 9 → 3.
    db::Query q = connection.select(QStringLiteral("SELECT id, player_id FROM qualifiers WHERE tourny_id = ? ORDER BY id"),
                                    {tournamentId});
    while (q.next()) {
        const qint64 player = q.integer(QStringLiteral("player_id"));
        if (!qualifiers.contains(player))
            qualifiers.insert(player, q.integer(QStringLiteral("id")));
    }
    return qualifiers;
}

bool HasQualifierNamed(db::Connection &connection, qint64 tournamentId, const QString &firstName,
                       const QString &lastName)
{
    const db::Dialect &dialect = connection.dialect();
    // The case-insensitive comparison text comes from the connection's dialect, so it follows the
    // database in use.
    return connection
        .scalar(QStringLiteral("SELECT 1 FROM qualifiers WHERE tourny_id = ? AND ") +
                    dialect.equalsIgnoringCase(QStringLiteral("first_name")) + QStringLiteral(" AND ") +
                    dialect.equalsIgnoringCase(QStringLiteral("last_name")),
                {tournamentId, firstName, lastName})
        .isValid();
}

bool HasQualifiers(db::Connection &connection, qint64 tournamentId)
{
    // LIMIT 1 lets the database stop at the first row found.
    return connection.scalar(QStringLiteral("SELECT 1 FROM qualifiers WHERE tourny_id = ? LIMIT 1"), {tournamentId})
        .isValid();
}

QList<QualifierRow> UnusedQualifiers(db::Connection &connection, qint64 tournamentId, const QString &nameContains)
{
    // The typed text is bound, never part of the statement.
    db::Condition names{QStringLiteral("1 = 1"), {}};
    if (!nameContains.isEmpty()) {
        const db::Dialect &dialect = connection.dialect();
        // COALESCE keeps a Null first or last name from making the joined name Null, which would
        // match no pattern; the % on both sides makes it a contains test.
        names = dialect.likeIgnoringCase(
            dialect.concat({QStringLiteral("COALESCE(first_name, '')"), QStringLiteral("COALESCE(last_name, '')")}),
            u'%' + nameContains + u'%');
    }
    // The tournament id and false are bound first because their placeholders come before %1; used
    // = ? with false does not match a Null used mark.
    db::Query q = connection.select(QStringLiteral("SELECT id, first_name, last_name, player_id FROM qualifiers "
                                                   "WHERE tourny_id = ? AND used = ? AND %1 ORDER BY last_name ASC, id")
                                        .arg(names.sql),
                                    QVariantList{tournamentId, false} + names.params);
    QList<QualifierRow> rows;
    while (q.next())
        rows.append({q.integer(QStringLiteral("id")), q.text(QStringLiteral("first_name")),
                     q.text(QStringLiteral("last_name")), q.integer(QStringLiteral("player_id"))});
    return rows;
}

qint64 QualifierPlayer(db::Connection &connection, qint64 qualifierId)
{
    // No row gives an invalid QVariant, which toLongLong turns into 0.
    return connection.scalar(QStringLiteral("SELECT player_id FROM qualifiers WHERE id = ?"), {qualifierId}).toLongLong();
}

QualifierCounts CountQualifiers(db::Connection &connection, qint64 tournamentId)
{
    QualifierCounts counts;
    // A Null used mark falls to ELSE and counts as unused; the sum over no rows is Null, so
    // COALESCE gives 0, and the CAST reads it back as a whole number.
    db::Query q = connection.select(QStringLiteral("SELECT count(*) AS total, "
                                                   "CAST(COALESCE(sum(CASE WHEN used THEN 0 ELSE 1 END), 0) AS BIGINT) "
                                                   "AS unused FROM qualifiers WHERE tourny_id = ?"),
                                    {tournamentId});
    // count(*) gives one row even for a tournament without qualifiers; the guard otherwise leaves
    // both counts at 0.
    if (q.next()) {
        counts.total = static_cast<int>(q.integer(QStringLiteral("total")));
        counts.unused = static_cast<int>(q.integer(QStringLiteral("unused")));
    }
    return counts;
}

void InsertQualifier(WriteSession &session, qint64 tournamentId, const QString &firstName, const QString &lastName,
                     qint64 playerId)
{
    session.connection().insert(QStringLiteral("qualifiers"), db::Row()
                                                                  .set(QStringLiteral("tourny_id"), tournamentId)
                                                                  .set(QStringLiteral("first_name"), firstName)
                                                                  .set(QStringLiteral("last_name"), lastName)
                                                                  .set(QStringLiteral("player_id"), playerId)
                                                                  .set(QStringLiteral("used"), false));
}

void MarkQualifierUsed(WriteSession &session, qint64 qualifierId, bool used)
{
    // An unknown id changes no row and is not reported.
    session.connection().exec(QStringLiteral("UPDATE qualifiers SET used = ? WHERE id = ?"), {used, qualifierId});
}

void DeleteTournamentQualifiers(WriteSession &session, qint64 tournamentId)
{
    session.connection().exec(QStringLiteral("DELETE FROM qualifiers WHERE tourny_id = ?"), {tournamentId});
}
