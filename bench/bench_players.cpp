// The player register at size: opening the player list, a search by the first letters of a last
// name (each keystroke), a picker search by player number (each keystroke) and saving a new
// player, through the real screens. Runs on the SQLite register given, and on PostgreSQL too
// (the same players copied over) when KIVOR_TEST_PG describes a server.
//
//     bash scripts/make-player-register.sh /tmp/register.mdb
//     build/test/bench/bench_players /tmp/register.mdb

#include "support/benchfigures.h"
#include "support/testdb.h"

#include "database/configsettings.h"
#include "database/upgrade.h"
#include "formkit/dialogs.h"
#include "players/fPlayer.h"
#include "players/fPlayerProperties.h"
#include "players/fSelectPlayer.h"
#include "values/mMain.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace testsupport;

namespace {

// Every timed loop counts from 0 to Runs inclusive and drops run 0, so nine of its ten runs go
// into a median.
constexpr int Runs = 9;
// The save loop makes Saves + 1 players; the first save is untimed, so 25 saves go into the
// median.
constexpr int Saves = 25;

// Turns nanoseconds into fractional milliseconds, e.g. 1,234,567 ns gives 1.234567 ms.
double elapsedMs(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// Puts the same settings in place before each engine's run, so SQLite and PostgreSQL are measured
// with identical captions and options.
void configure()
{
    // The connection settings are copied out before the reset and put back after it, so the
    // screens still reach the database that main chose.
    const db::ConnectionSettings database = db::ConnectionString;
    mMain::ResetState();
    db::ConnectionString = database;
    mMain::SystemStyle = QStringLiteral("OTHER");
    mMain::NicknameCaption = QStringLiteral("Nickname");
    mMain::PlayerNumberCaption = QStringLiteral("Player number");
    mMain::MobileCaption = QStringLiteral("Mobile / Cell");
    mMain::NationalityCaption = QStringLiteral("Nationality");
    mMain::PlayerNoDigits = 8;
    mMain::AutoPlayerNo = true;
    mMain::NicknameUnique = true;
    mMain::AccessLevel = 3;
    mMain::AllPlayerFields = true;  // the wider grid reads more
}

// Counts the rows of the first table view found among the screen's children; this is how each
// bench reads how many players a screen lists.
int rows(const QWidget &screen)
{
    return screen.findChild<QTableView *>()->model()->rowCount();
}

// Types the text one key at a time; the median time of each keystroke, search and repaint included.
QList<double> typeTimes(QLineEdit *box, const QString &text, int *rowsAfterFirst, const QWidget &screen)
{
    // One list of times per character, indexed by keystroke position.
    QList<QList<double>> perKey(text.size());
    for (int run = 0; run <= Runs; ++run) {
        {
            const QSignalBlocker quiet(box);  // from code: no search
            // Each run starts again from an empty box, so the first key always searches on a
            // single letter.
            box->clear();
        }
        for (qsizetype i = 0; i < text.size(); ++i) {
            QElapsedTimer clock;
            clock.start();
            QTest::keyClick(box, text.at(i).toLatin1());
            // The search and repaint that the key sets off finish inside the timed span.
            QCoreApplication::processEvents();
            if (run > 0)  // the first run warms the caches
                perKey[i] << elapsedMs(clock);
            // Overwritten on every run, so the count reported comes from the last run.
            if (i == 0 && rowsAfterFirst)
                *rowsAfterFirst = rows(screen);
        }
    }
    // One median per prefix; for "Sch" these are the times for "S", "Sc" and "Sch".
    QList<double> medians;
    for (const QList<double> &times : perKey)
        medians << Median(times);
    return medians;
}

// Pairs each prefix with its time, e.g. "Sch" with {4.04, 2.5, 1.2} gives "S" 4.0 ms, "Sc" 2.5 ms,
// "Sch" 1.2 ms.
QString keystrokes(const QString &text, const QList<double> &times)
{
    QStringList parts;
    for (qsizetype i = 0; i < times.size(); ++i)
        parts << QStringLiteral("\"%1\" %2 ms").arg(text.left(i + 1)).arg(times[i], 0, 'f', 1);
    return parts.join(QStringLiteral(", "));
}

void benchmark(const char *engine)
{
    configure();
    DialogScript script;  // nothing may wait for a person

    QList<double> opens;
    int listed = 0;
    // Each run builds and deletes a fresh list, so the time includes construction, first query and
    // first paint.
    for (int run = 0; run <= Runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        auto *list = new fPlayer;
        list->resize(1400, 900);
        list->show();
        QCoreApplication::processEvents();
        if (run > 0)
            opens << elapsedMs(clock);
        // Read before the delete, while the grid still exists.
        listed = rows(*list);
        delete list;
    }
    std::printf("%-10s open the player list (%d players):  %8.1f ms\n", engine, listed, Median(opens));

    {
        // One list stays open for all the keystroke runs, so only the searches are timed, not the
        // opening.
        fPlayer list;
        list.resize(1400, 900);
        list.show();
        QCoreApplication::processEvents();
        int found = 0;
        const QString typed = QStringLiteral("Sch");
        const QList<double> times = typeTimes(list.findChild<QLineEdit *>(QStringLiteral("txtSearch")), typed, &found, list);
        std::printf("%-10s last-name search, per keystroke:    %s (\"S\" lists %d)\n", engine,
                    qPrintable(keystrokes(typed, times)), found);
    }

    {
        fSelectPlayer picker;
        picker.show();
        QCoreApplication::processEvents();
        auto *lookIn = picker.findChild<QComboBox *>(QStringLiteral("Combo1"));
        lookIn->setCurrentIndex(3);
        // setCurrentIndex alone does not emit activated, which Qt emits only on user interaction,
        // so the signal is sent by hand.
        Q_EMIT lookIn->activated(3);  // "Look in:" the player number, as a user's choice
        int found = 0;
        const QString typed = QStringLiteral("52170");
        const QList<double> times = typeTimes(picker.findChild<QLineEdit *>(QStringLiteral("txtSearch")), typed, &found, picker);
        std::printf("%-10s picker number search, per keystroke: %s (\"5\" lists %d)\n", engine,
                    qPrintable(keystrokes(typed, times)), found);
    }

    QList<double> saves;
    for (int i = 0; i <= Saves; ++i) {
        // Set on each pass before the dialog is built, so every dialog opens for a new player.
        mMain::EditMode = QStringLiteral("add");
        fPlayerProperties dialog;
        dialog.findChild<QLineEdit *>(QStringLiteral("txtFirst"))->setText(QStringLiteral("Bench"));
        // Each pass gives a distinct last name and a distinct Text1(3) value, e.g. "Player 3" and
        // "bench-3", so the saves differ from one another.
        dialog.findChild<QLineEdit *>(QStringLiteral("txtLast"))->setText(QStringLiteral("Player %1").arg(i));
        dialog.findChild<QLineEdit *>(QStringLiteral("Text1(3)"))->setText(QStringLiteral("bench-%1").arg(i));
        QElapsedTimer clock;
        clock.start();
        // Only the click that saves is timed; filling in the fields is not.
        dialog.findChild<QPushButton *>(QStringLiteral("cmdAction(0)"))->click();
        if (i > 0)
            saves << elapsedMs(clock);
        // A rejected save prints the dialog texts the script collected and ends this engine's run
        // without a save figure.
        if (dialog.result() != QDialog::Accepted) {
            std::fprintf(stderr, "a save failed: %s\n", qPrintable(script.texts().join(u'\n')));
            return;
        }
    }
    std::printf("%-10s save a new player:                   %8.1f ms\n", engine, Median(saves));
}

// Copies the register's players into the PostgreSQL catalogue, many rows per statement.
void copyPlayers(const QString &register_, db::Connection &target)
{
    // One list drives both the SELECT and the INSERT, so the values stay in column order.
    const QStringList columns{QStringLiteral("player_number"), QStringLiteral("first_name"), QStringLiteral("last_name"),
                              QStringLiteral("nickname"),      QStringLiteral("mobile"),     QStringLiteral("phone"),
                              QStringLiteral("email"),         QStringLiteral("street"),     QStringLiteral("suburb"),
                              QStringLiteral("postcode"),      QStringLiteral("gender"),     QStringLiteral("source"),
                              QStringLiteral("collect_venue_name"), QStringLiteral("notes")};
    db::ConnectionSettings source;
    source.database = register_;
    source.readOnly = true;
    db::Connection from(source);
    db::Query q = from.select(QStringLiteral("SELECT %1 FROM players ORDER BY id").arg(columns.join(QLatin1String(", "))));
    // One placeholder group per row, with as many marks as columns, e.g. 14 columns give fourteen
    // question marks.
    QString row = QStringLiteral("(") + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    const db::FixtureWrites fixture;  // its transaction writes the rows
    db::Transaction transaction(target);
    QVariantList values;
    int batched = 0;
    // Sends the pending rows as one multi-row INSERT, e.g. 500 rows of 14 columns bind 7,000
    // values. It does nothing on an empty batch, so the final call after an exact multiple of 500
    // sends nothing.
    const auto flush = [&] {
        if (batched == 0)
            return;
        testsupport::Fixture(target).exec(QStringLiteral("INSERT INTO players (%1) VALUES %2")
                        .arg(columns.join(QLatin1String(", ")), QStringList(batched, row).join(u',')),
                    values);
        values.clear();
        batched = 0;
    };
    qint64 count = 0;
    while (q.next()) {
        for (const QString &column : columns)
            values << q.value(column);
        ++count;
        if (++batched == 500)
            flush();
    }
    // Sends the tail, e.g. 1,234 players go as 500, 500 and 234.
    flush();
    // With no WHERE clause, every playernumber row is set to the number of players copied.
    testsupport::Fixture(target).execOnEveryRow(QStringLiteral("UPDATE playernumber SET player_number = ?"), {count});
    // All the batches and the counter update become visible together here.
    transaction.commit();
}

// Upgrades the database named by db::ConnectionString and reports a failure with any dialog texts
// the script collected, instead of letting the exception end the bench.
bool upgrade(const QString &folder)
{
    DialogScript script;
    mMain::FilePath = folder + u'/';
    mMain::DataVersion.clear();
    try {
        UpgradeData();
        return true;
    } catch (const std::exception &) {
        std::fprintf(stderr, "the upgrade failed: %s\n", qPrintable(script.texts().join(u'\n')));
        return false;
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    // Exactly one argument is accepted, and it must name an existing file.
    if (arguments.size() != 1 || !QFile::exists(arguments.first())) {
        std::fprintf(stderr, "usage: bench_players REGISTER (scripts/make-player-register.sh makes one)\n");
        return 2;
    }
    const QString register_ = arguments.first();

    {
        // The register is copied into a temporary folder, so only the copy is upgraded and
        // written; the copy goes away with the folder at the end of the block.
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("kivor.mdb"));
        QFile::copy(register_, copy);
        db::ConnectionString = db::ConnectionSettings();
        db::ConnectionString.database = copy;
        if (!upgrade(folder.path()))
            return 1;
        benchmark("SQLite");
    }
    if (PostgresServer()) {
        TestDatabase database(db::Engine::PostgreSQL, true);
        {
            // This connection is closed by the end of the block, before the upgrade and the
            // benchmark use the database.
            db::Connection target = database.connect();
            copyPlayers(register_, target);
        }
        if (!upgrade(database.folder()))
            return 1;
        db::ConnectionString = database.settings();
        benchmark("PostgreSQL");
    }
    return 0;
}
