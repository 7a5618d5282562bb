/*
 * Puts triggers into the test's database, through the connection given, that make writes or takes
 * of the write lock fail. On SQLite a trigger cannot answer busy by itself, so an auto extension
 * adds a function to every new connection that does. On PostgreSQL, onEachLockTake creates a
 * PL/pgSQL function and a statement-level trigger under one name for each behaviour.
 */
#include "support/refusedwrites.h"

#include "database/writelock.h"

#include <sqlite3.h>

namespace testsupport {

namespace {

// SQLite has no statement that answers busy: a function of every connection opened from now on
// does, for the trigger to call.
void answerBusy(sqlite3_context *context, int, sqlite3_value **)
{
    // The message is set first and the code after, so the failing statement reports SQLITE_BUSY
    // with this text.
    sqlite3_result_error(context, "database is locked", -1);
    sqlite3_result_error_code(context, SQLITE_BUSY);
}

// An auto extension's entry point: it registers the zero-argument function on each connection, and
// its result tells SQLite whether that worked.
int addAnswerBusy(sqlite3 *connection, const char **, const sqlite3_api_routines *)
{
    return sqlite3_create_function_v2(connection, "lock_held_elsewhere", 0, SQLITE_UTF8, nullptr, answerBusy,
                                      nullptr, nullptr, nullptr);
}

// PostgreSQL: runs the PL/pgSQL statements before each take of the write lock.
void onEachLockTake(db::Connection &c, const QString &name, const QString &statements)
{
    // FOR EACH STATEMENT runs the body once per UPDATE of the lock table, even one that changes no
    // row; the same name serves the function and the trigger.
    c.execUnprepared(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN %2 RETURN NULL; END $$ "
                                    "LANGUAGE plpgsql")
                         .arg(name, statements));
    c.execUnprepared(
        QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON \"lock\" FOR EACH STATEMENT EXECUTE FUNCTION %1()").arg(name));
}

}  // namespace

void RefuseLockTakes(db::Connection &c, const QString &condition)
{
    if (c.engine() == db::Engine::SQLite) {
        // RefuseWrites opens its own FixtureWrites, so it is called before this function makes
        // one.
        RefuseWrites(c, QStringLiteral("UPDATE"), QStringLiteral("lock"), condition);
        return;
    }
    db::FixtureWrites fixture;
    onEachLockTake(c, QStringLiteral("refuse_lock"),
                   QStringLiteral("IF %1 THEN RAISE EXCEPTION 'database or disk is full'; END IF;").arg(condition));
}

void HoldLockWhen(db::Connection &c, const QString &condition)
{
    db::FixtureWrites fixture;
    if (c.engine() == db::Engine::SQLite) {
        // Static, so the extension is registered only once per process; the cast fits the
        // void(void) pointer type that sqlite3_auto_extension takes.
        static const int added = sqlite3_auto_extension(reinterpret_cast<void (*)()>(addAnswerBusy));
        Q_ASSERT(added == SQLITE_OK);
        CloseKeptWriteConnection();  // the next session opens a connection with the function
        c.execUnprepared(QStringLiteral("CREATE TRIGGER hold_lock BEFORE UPDATE ON \"lock\" WHEN %1 "
                                        "BEGIN SELECT lock_held_elsewhere(); END")
                             .arg(condition));
        return;
    }
    onEachLockTake(c, QStringLiteral("hold_lock"),
                   QStringLiteral("IF %1 THEN RAISE EXCEPTION 'could not obtain lock on row in relation \"lock\"' "
                                  "USING ERRCODE = 'lock_not_available'; END IF;")
                       .arg(condition));
}

void EndOwnSessionOnLockTakes(db::Connection &c, int times)
{
    db::FixtureWrites fixture;
    // nextval is not undone by a rollback. With times 2, the first two takes end their session and
    // the third passes.
    c.execUnprepared(QStringLiteral("CREATE SEQUENCE lock_sessions_ended"));
    onEachLockTake(c, QStringLiteral("end_own_session"),
                   QStringLiteral("IF nextval('lock_sessions_ended') <= %1 THEN "
                                  "PERFORM pg_terminate_backend(pg_backend_pid()); END IF;")
                       .arg(times));
}

}  // namespace testsupport
