#include "support/refusedwrites.h"

#include "database/writelock.h"

#include <sqlite3.h>

namespace testsupport {

namespace {

// SQLite has no statement that answers busy: a function of every connection opened from now on
// does, for the trigger to call.
void answerBusy(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_error(context, "database is locked", -1);
    sqlite3_result_error_code(context, SQLITE_BUSY);
}

int addAnswerBusy(sqlite3 *connection, const char **, const sqlite3_api_routines *)
{
    return sqlite3_create_function_v2(connection, "lock_held_elsewhere", 0, SQLITE_UTF8, nullptr, answerBusy,
                                      nullptr, nullptr, nullptr);
}

}  // namespace

void HoldLockWhen(db::Connection &c, const QString &condition)
{
    db::FixtureWrites fixture;
    if (c.engine() == db::Engine::SQLite) {
        static const int added = sqlite3_auto_extension(reinterpret_cast<void (*)()>(addAnswerBusy));
        Q_ASSERT(added == SQLITE_OK);
        CloseKeptWriteConnection();  // the next session opens a connection with the function
        c.execUnprepared(QStringLiteral("CREATE TRIGGER hold_lock BEFORE UPDATE ON \"lock\" WHEN %1 "
                                        "BEGIN SELECT lock_held_elsewhere(); END")
                             .arg(condition));
        return;
    }
    c.execUnprepared(QStringLiteral("CREATE FUNCTION hold_lock() RETURNS trigger AS $$ BEGIN IF %1 THEN "
                                    "RAISE EXCEPTION 'could not obtain lock on row in relation \"lock\"' "
                                    "USING ERRCODE = 'lock_not_available'; END IF; RETURN NEW; END $$ "
                                    "LANGUAGE plpgsql")
                         .arg(condition));
    c.execUnprepared(
        QStringLiteral("CREATE TRIGGER hold_lock BEFORE UPDATE ON \"lock\" FOR EACH ROW EXECUTE FUNCTION hold_lock()"));
}

}  // namespace testsupport
