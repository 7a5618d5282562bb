#pragma once
// A database that fails a write as a full disk would, or whose write lock answers as held by
// another workstation: a trigger of the test's database, on either engine.

#include "database/database.h"

#include <QString>

namespace testsupport {

// Makes every event ("INSERT" or "UPDATE") of the table's rows for which the condition holds fail
// with "database or disk is full". The condition reads the row's NEW and OLD values in SQL that
// both engines take.
inline void RefuseWrites(db::Connection &c, const QString &event, const QString &table,
                         const QString &condition = QStringLiteral("1 = 1"))
{
    db::FixtureWrites fixture;
    if (c.engine() == db::Engine::SQLite) {
        c.execUnprepared(QStringLiteral("CREATE TRIGGER refuse_%2 BEFORE %1 ON %2 WHEN %3 "
                                        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                             .arg(event, table, condition));
        return;
    }
    c.execUnprepared(QStringLiteral("CREATE FUNCTION refuse_%1() RETURNS trigger AS $$ BEGIN IF %2 THEN "
                                    "RAISE EXCEPTION 'database or disk is full'; END IF; RETURN NEW; END $$ "
                                    "LANGUAGE plpgsql")
                         .arg(table, condition));
    c.execUnprepared(QStringLiteral("CREATE TRIGGER refuse_%2 BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION refuse_%2()")
                         .arg(event, table));
}

// A take of the write lock writes the lock row on PostgreSQL only where it does not hold true
// yet, so what a test does at each take hangs on the take's statement, not on the row.

// Makes every take of the write lock fail with "database or disk is full" for as long as the
// condition, SQL that both engines take, holds.
void RefuseLockTakes(db::Connection &c, const QString &condition);

// Makes every take of the write lock answer as one held by another workstation answers (busy) for
// as long as the condition, SQL that both engines take, holds. Sessions this thread opens from now
// on see it.
void HoldLockWhen(db::Connection &c, const QString &condition);

// PostgreSQL: the first times takes of the write lock end their own session, as a restart of the
// server would. A sequence counts them, as a rollback does not undo it.
void EndOwnSessionOnLockTakes(db::Connection &c, int times);

}  // namespace testsupport
