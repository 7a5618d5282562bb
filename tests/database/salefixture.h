#pragma once
// The sale the write operation's tests run (a receipt row under the next receipt number, ended as
// the test says), the timing every test starts from, and the check that no receipt number is lost.

#include "database/serverwait.h"
#include "database/writeoperation.h"
#include "database/configsettings.h"
#include "support/testdb.h"

#include <QTest>

namespace saletest {

enum class Why { SeatTaken };
using SaleOutcome = WriteOutcome<qint64, Why>;

// How the body of the sale under test ends after it has written its row.
enum class Ending { Commit, Refuse, EngineFails };

inline qint64 count(db::Connection &c, const QString &sql)
{
    return c.scalar(sql).toLongLong();
}

inline SaleOutcome sale(Ending ending, int *bodyRuns = nullptr, LockWait wait = LockWait::AskToRetry)
{
    return RunWrite<qint64, Why>([=](WriteSession &session) -> WriteStep<qint64, Why> {
        if (bodyRuns)
            ++*bodyRuns;
        const qint64 receipt = session.nextReceiptNumber();
        session.connection().insert(QStringLiteral("transactions"),
                                    db::Row().set(QStringLiteral("transaction_no"), receipt));
        if (ending == Ending::Refuse)
            return Refusal<Why>{Why::SeatTaken, {QStringLiteral("- The seat is taken")}};
        if (ending == Ending::EngineFails)
            session.connection().exec(QStringLiteral("UPDATE transactions SET no_such_column = 1 WHERE id > 0"));
        return receipt;
    }, wait);
}

// Every receipt number from 1 up to the counter stands on one row, and on no other.
inline void requireGaplessReceipts(db::Connection &c, qint64 rows)
{
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM transactions")), rows);
    QCOMPARE(count(c, QStringLiteral("SELECT count(DISTINCT transaction_no) FROM transactions")), rows);
    QCOMPARE(count(c, QStringLiteral("SELECT COALESCE(max(transaction_no), 0) FROM transactions")), rows);
    QCOMPARE(count(c, QStringLiteral("SELECT COALESCE(number, 0) FROM transactionnumber")), rows);
}

// Each test starts with short tries and pauses, a held lock asked about at once.
inline void shortLockTries()
{
    mMain::ResetState();
    LockTiming &timing = WriteLockTiming();
    timing.tryWaitMilliseconds = 50;
    timing.pauseUnitMicroseconds = 1;
    timing.yield = [] {};
}

// The server ends the session that waits in its transaction: the one whose COMMIT the proxy holds.
inline void endSessionWaitingInItsTransaction(const testsupport::TestDatabase &database)
{
    database.connect().execUnprepared(
        QStringLiteral("SELECT count(pg_terminate_backend(pid, 120000)) FROM pg_stat_activity "
                       "WHERE datname = current_database() AND state = 'idle in transaction'"));
}

inline void defaultTimings()
{
    WriteLockTiming() = LockTiming();
    db::ServerWaitTiming() = db::WaitTiming();
}

}  // namespace saletest
