// Times the start-up from its beginning to the login dialog, once per database given, and prints
// the median of several starts and the ratio of each to the first.
// Usage: bench_startup DATABASE... (SQLite files; scripts/make-bench-database.sh makes a large one)
#include "database/configsettings.h"
#include "formkit/dialogs.h"
#include "shell/startup.h"
#include "values/mMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Starts = 15;

// The median time in milliseconds from the start to the login dialog.
double timeToLogin(const QString &database)
{
    QTemporaryDir folder;
    QFile ini(folder.filePath(QStringLiteral("kivor.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringLiteral("DataBase=%1\r\nFilePath=%2/\r\nCard_Printer=None\r\nReceipt_Printer=None\r\n"
                             "DataSync=\r\nSQLServer=\r\nDBUserName=\r\nDBPassword=\r\nRefresh=2\r\n")
                  .arg(QFileInfo(database).absoluteFilePath(), folder.path())
                  .toUtf8());
    ini.close();
    QList<double> times;
    for (int run = 0; run <= Starts; ++run) {
        mMain::ResetState();
        mMain::SetProgramFolder(folder.path());
        QElapsedTimer clock;
        double reached = -1;
        DialogScript script;
        script.onModal(QStringLiteral("fLogin"), [&](QDialog &) { reached = clock.nsecsElapsed() / 1e6; });
        KivorProgram program;
        clock.start();
        if (!Main(program, {QStringLiteral("nosplash")}).run || reached < 0) {
            std::fprintf(stderr, "the start-up did not reach the login with %s\n", qPrintable(database));
            return -1;
        }
        if (run > 0)  // the first start warms the caches
            times << reached;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList databases = app.arguments().mid(1);
    if (databases.isEmpty()) {
        std::fprintf(stderr, "usage: bench_startup DATABASE...\n");
        return 2;
    }
    double first = 0;
    for (const QString &database : databases) {
        const double ms = timeToLogin(database);
        if (ms < 0)
            return 1;
        if (first == 0)
            first = ms;
        std::printf("%-40s %8.2f ms to the login (median of %d), ratio %.2f\n",
                    qPrintable(QFileInfo(database).fileName()), ms, Starts, ms / first);
    }
    return 0;
}
