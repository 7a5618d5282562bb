// Times Help > "&Compact database" on a large embedded database after a tenth of its journal has
// been deleted, and prints the file's size before and after. PostgreSQL compacts itself.
// Usage: bench_compaction DATABASE (an SQLite file; scripts/make-bench-database.sh makes one)
#include "support/benchfigures.h"
#include "support/testdb.h"

#include "database/compaction.h"
#include "database/database.h"
#include "values/mMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Runs = 3;

struct Figures {
    double ms = -1;
    qint64 before = 0;
    qint64 after = 0;
};

// One compaction of a fresh copy of the database with every tenth journal row deleted.
Figures compactCopy(const QString &database)
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("kivor.mdb"));
    if (!QFile::copy(database, copy))
        return {};
    db::ConnectionString.engine = db::ConnectionSettings::Engine::SQLite;
    db::ConnectionString.database = copy;
    mMain::AccessLevel = 3;
    {
        db::Connection c;
        c.useWriteAheadLog();
        testsupport::Fixture(c).exec(QStringLiteral("DELETE FROM transactions WHERE id % 10 = ?"), {0});
    }
    QElapsedTimer clock;
    clock.start();
    const CompactionOutcome outcome = CompactDatabaseFile();
    Figures figures{clock.nsecsElapsed() / 1e6, outcome.sizeBefore, outcome.sizeAfter};
    if (!outcome.done) {
        std::fprintf(stderr, "the compaction failed: %s\n", qPrintable(outcome.error));
        return {};
    }
    return figures;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: bench_compaction DATABASE\n");
        return 2;
    }
    const QString database = app.arguments().at(1);
    QList<double> times;
    Figures last;
    for (int run = 0; run < Runs; ++run) {
        last = compactCopy(database);
        if (last.ms < 0)
            return 1;
        times << last.ms;
    }
    std::printf("%-30s compaction %9.1f ms (median of %d); %.1f MB before, %.1f MB after\n",
                qPrintable(QFileInfo(database).fileName()), testsupport::Median(times), Runs,
                last.before / 1048576.0, last.after / 1048576.0);
    return 0;
}
