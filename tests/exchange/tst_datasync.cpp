// Two venues, each with its own database, exchanging players and points through a shared folder
// with the real sync dialog: the file that goes out, what comes in, files that are not as they
// should be, failures and the runs after them.
#include "support/refusedwrites.h"
#include "support/testdb.h"
#include "support/workers.h"

#include "database/configsettings.h"
#include "database/wallclock.h"
#include "exchange/datasync.h"
#include "exchange/fDataSync.h"
#include "formkit/dialogs.h"
#include "shared/settings.h"
#include "values/mMain.h"
#include "values/textfile.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using testsupport::TestDatabase;

namespace {

// The fixed day of every run: init pins the wall clock to it, outFile uses its date by default,
// and file names carry the day as dd-MM-yyyy, so 5 March 2026 gives "-05-03-2026", as in
// "kv-Harbour-05-03-2026.txt".
const QDateTime syncDay(QDate(2026, 3, 5), QTime(10, 0));

// One venue: its database, its files folder (with "in" and "out") and its name.
struct Venue {
    // Goes into the outgoing file name and becomes mMain::VenueName in use(); roundTrip shows the
    // receiving venue's name landing in collect_venue_name and in the credited row's venue_name.
    QString name;
    // Each venue owns a separate test database, so two venues in one test never see each other's
    // rows except through the files they exchange.
    std::unique_ptr<TestDatabase> database;
    // Read from mMain::FilePath when the venue is built; outFile appends "out/" straight after it,
    // and the tests append "in", so the value is expected to end with a separator.
    QString files;

    // The schema is upgraded to its full form before anything connects, so the sync finds every
    // table and column it reads or writes.
    explicit Venue(const QString &venueName) : name(venueName)
    {
        database = std::make_unique<TestDatabase>();
        testsupport::UpgradeToFullSchema(*database);
        files = mMain::FilePath;
    }

    // Makes this venue the workstation's database and venue.
    db::Connection use() const
    {
        // The connection string, files folder and venue name are globals that the sync dialog
        // reads, so whichever venue called use() last is the one a run works on; runSync calls it
        // first for that reason. A connection already returned stays on its own database, as
        // roundTrip's harbourAgain does across a run of the other venue.
        db::ConnectionString = database->settings();
        mMain::FilePath = files;
        mMain::VenueName = name;
        return database->connect();
    }

    // For "Harbour" on 5 March 2026 this gives files + "out/kv-Harbour-05-03-2026.txt"; the same
    // name is what roundTrip expects in the shared folder.
    QString outFile(const QDate &day = syncDay.date()) const
    {
        return files + QStringLiteral("out/kv-") + name + day.toString(QStringLiteral("-dd-MM-yyyy")) +
               QStringLiteral(".txt");
    }
};

// Balances start at 0 so that any balance a test reads comes only from credits the import writes.
// The default "EDIT" with a date before syncDay makes the player one the venue sends; roundTrip
// shows that a player marked "SYNC" is not sent. Returns the new row's id for addJournal.
qint64 addPlayer(db::Connection &c, const QString &number, const QString &first, const QString &last,
                 const QString &updateType = QStringLiteral("EDIT"), const QDate &updated = QDate(2026, 3, 1))
{
    return testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row()
                                                   .set(QStringLiteral("player_number"), number)
                                                   .set(QStringLiteral("first_name"), first)
                                                   .set(QStringLiteral("last_name"), last)
                                                   .set(QStringLiteral("fpp_points"), 0)
                                                   .set(QStringLiteral("last_update_type"), updateType)
                                                   .set(QStringLiteral("last_update_date"), updated));
}

// Rows default to type "Receipt" dated before syncDay, which the outgoing file sums per player;
// roundTrip shows that a "Points" row, the type the import itself writes, is left out of that sum.
void addJournal(db::Connection &c, qint64 playerId, qint64 fpp, const QString &type = QStringLiteral("Receipt"),
                const QDate &date = QDate(2026, 3, 2))
{
    testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                 .set(QStringLiteral("player_id"), playerId)
                                                 .set(QStringLiteral("type"), type)
                                                 .set(QStringLiteral("fpp_points"), fpp)
                                                 .set(QStringLiteral("date"), date));
}

// Opening with WriteOnly truncates, so tests use this to replace an incoming file between runs.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// A missing file reads as "<missing>", so a QCOMPARE against expected bytes fails with a readable
// value instead of matching an empty array.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// A run from the dialog as the user makes it: "&Go", then the folder. Answers what was shown.
QList<ShownMessage> runSync(const Venue &venue, const QString &folder)
{
    venue.use();
    DialogScript script;
    script.choose(folder);
    script.onModal(QStringLiteral("fDataSync"),
                   [](QDialog &dialog) { dialog.findChild<QPushButton *>(QStringLiteral("Command1"))->click(); });
    fDataSync dialog;
    ExecModal(dialog);
    return script.messages();
}

QString lastText(const QList<ShownMessage> &messages)
{
    // An empty string when nothing was shown keeps comparisons failing instead of calling last()
    // on an empty list.
    return messages.isEmpty() ? QString() : messages.last().text;
}

// "number first last fpp" of every player, by number.
QStringList players(db::Connection &c)
{
    QStringList rows;
    // player_number is ordered as text, so "101" and "200" come before "99"; that is why roundTrip
    // lists José last.
    db::Query q = c.select(QStringLiteral(
        "SELECT player_number, first_name, last_name, fpp_points FROM players ORDER BY player_number"));
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(q.text(QStringLiteral("player_number")), q.text(QStringLiteral("first_name")),
                         q.text(QStringLiteral("last_name")))
                    .arg(q.integer(QStringLiteral("fpp_points")));
    return rows;
}

// "number points balance receipt" of every credited points row, in the order written.
QStringList credits(db::Connection &c)
{
    QStringList rows;
    // Only rows of type 'Points' are read, the ones the import writes. In roundTrip "101 25 32 1
    // FPP from DataSync" reads as 25 points credited to a player who held 7, a balance of 32 after
    // it, and the first number from transactionnumber.
    db::Query q = c.select(QStringLiteral(
        "SELECT player_number, fpp_points, freeroll_used, transaction_no, description FROM transactions "
        "WHERE type = 'Points' ORDER BY id"));
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(q.number(QStringLiteral("player_number")))
                    .arg(q.integer(QStringLiteral("fpp_points")))
                    .arg(q.money(QStringLiteral("freeroll_used")).toShortString())
                    .arg(q.integer(QStringLiteral("transaction_no")))
                    .arg(q.text(QStringLiteral("description")));
    return rows;
}

QStringList logged(db::Connection &c)
{
    QStringList names;
    // Ordered by id, so the list shows the files in the order the import logged them; a file
    // counts as imported only once its name is here.
    db::Query q = c.select(QStringLiteral("SELECT file_name FROM import_log ORDER BY id"));
    while (q.next())
        names << q.text(QStringLiteral("file_name"));
    return names;
}

QVariant configValue(db::Connection &c, const QString &column)
{
    // Reads the first value the query yields; the config table is read as one row of settings.
    return c.scalar(QStringLiteral("SELECT %1 FROM config").arg(column));
}

// Makes every journal row of a points value fail to be written, as a full disk or a lost server would.
void failJournalRowsOf(db::Connection &c, int points)
{
    // The trigger is named "injected" so removeFailure can drop it, and its message "injected
    // failure" is what failureMidFileThenOneCredit looks for in the shown text. SQLite takes a
    // WHEN clause on the trigger itself; otherwise a plpgsql function does the test and the
    // trigger calls it, so the function has to exist before the trigger is created.
    db::FixtureWrites fixture;
    if (c.engine() == db::Engine::SQLite) {
        c.execUnprepared(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON transactions WHEN NEW.fpp_points = %1 "
                                        "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                             .arg(points));
        return;
    }
    c.execUnprepared(QStringLiteral("CREATE FUNCTION injected() RETURNS trigger AS $$ BEGIN IF NEW.fpp_points = %1 "
                                    "THEN RAISE EXCEPTION 'injected failure'; END IF; RETURN NEW; END $$ "
                                    "LANGUAGE plpgsql")
                         .arg(points));
    c.execUnprepared(QStringLiteral(
        "CREATE TRIGGER injected BEFORE INSERT ON transactions FOR EACH ROW EXECUTE FUNCTION injected()"));
}

void removeFailure(db::Connection &c)
{
    db::FixtureWrites fixture;
    // SQLite drops a trigger by name alone, while the other engine needs the table named as well.
    c.execUnprepared(c.engine() == db::Engine::SQLite ? QStringLiteral("DROP TRIGGER injected")
                                                      : QStringLiteral("DROP TRIGGER injected ON transactions"));
}

}  // namespace

class TestDataSync : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test function runs once for each engine row added here; the helpers above branch on
    // c.engine() for SQLite and use PostgreSQL syntax otherwise.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void roundTrip();
    void incomingFiles_data();
    void incomingFiles();
    void namesBeyondTheCodePage();
    void failureMidFileThenOneCredit();
    void changeAfterARunGoesWithTheNext();
    void venueFiltering();
    void regularFilesOnly_data();
    void regularFilesOnly();
    void damagedFileCopiedOnce();
    void copyFailureThenRetry();
    void syncDateNotStored_data();
    void syncDateNotStored();
    void venueNameThatCannotNameAFile();
    void dialogs();

private:
    // The program folder for the run, fresh for each test and handed to mMain in init.
    std::unique_ptr<QTemporaryDir> m_program;
    // The shared folder both venues exchange files through; its path is what the scripted picker
    // answers.
    std::unique_ptr<QTemporaryDir> m_shared;
    // Holds the wall clock at syncDay; tests move it with set() to run on later days.
    std::unique_ptr<WallClockOverride> m_clock;
    QString m_folder;  // the shared folder, as the picker answers it
};

void TestDataSync::init()
{
    // Global state is reset before the program folder is set, so nothing from the previous test
    // leaks into the Venue objects built afterwards.
    mMain::ResetState();
    m_program = std::make_unique<QTemporaryDir>();
    mMain::SetProgramFolder(m_program->path());
    m_shared = std::make_unique<QTemporaryDir>();
    m_folder = m_shared->path();
    // With the clock fixed, out-file names and the stored sync date come out the same on every
    // run.
    m_clock = std::make_unique<WallClockOverride>(syncDay);
    mMain::AccessLevel = 3;
    // Staff id 7 and "Ann Desk" are what roundTrip finds on the credited journal row.
    mMain::StaffId = 7;
    mMain::StaffName = QStringLiteral("Ann Desk");
}

void TestDataSync::cleanup()
{
    // syncDateNotStored shortens the lock timing, so it goes back to the default before the next
    // test.
    WriteLockTiming() = LockTiming();
    // The clock goes first, then the temporary folders are removed with what the runs wrote in
    // them.
    m_clock.reset();
    m_shared.reset();
    m_program.reset();
}

void TestDataSync::roundTrip()
{
    Venue harbour(QStringLiteral("Harbour"));
    Venue north(QStringLiteral("Harbour North"));
    {
        db::Connection c = harbour.use();
        // Ann also carries an address, a mixed-case email and old number 7; all go out as fields
        // of her line, and the receiving venue stores the email in lower case.
        const qint64 ann = addPlayer(c, QStringLiteral("101"), QStringLiteral("Ann"), QStringLiteral("Lee"));
        testsupport::Fixture(c).update(QStringLiteral("players"), db::Row()
                                                .set(QStringLiteral("street"), QStringLiteral("1 Main St"))
                                                .set(QStringLiteral("email"), QStringLiteral("Ann@Example.com"))
                                                .set(QStringLiteral("old_player_number"), QStringLiteral("7")),
                 QStringLiteral("id = ?"), {ann});
        // Player number "0" is never sent: the expected file has no line for it.
        addPlayer(c, QStringLiteral("0"), QStringLiteral("No"), QStringLiteral("Number"));
        // José's street holds "^", the field separator, so it goes out as a blank: "Unit 4 B".
        const qint64 jose = addPlayer(c, QStringLiteral("99"), QStringLiteral("José"), QStringLiteral("Núñez"));
        testsupport::Fixture(c).update(QStringLiteral("players"), db::Row().set(QStringLiteral("street"), QStringLiteral("Unit 4^B")),
                 QStringLiteral("id = ?"), {jose});
        // A player last changed by a sync is not sent, nor are the -3 points of his journal.
        const qint64 synced = addPlayer(c, QStringLiteral("103"), QStringLiteral("From"), QStringLiteral("Elsewhere"),
                                        QStringLiteral("SYNC"));
        // Ann's 30 and -5 go out as one line, "101^25"; José's 10 Receipt goes out as "99^10"
        // while his 100 Points are left out.
        addJournal(c, ann, 30);
        addJournal(c, ann, -5);
        addJournal(c, jose, 10);
        addJournal(c, jose, 100, QStringLiteral("Points"));
        addJournal(c, synced, -3);
    }
    {
        db::Connection c = north.use();
        // North knows Ann as "00101" with 7 points: the incoming "101" finds her by value,
        // renumbers her, takes the sender's names, and 7 + 25 gives 32.
        const qint64 known = addPlayer(c, QStringLiteral("00101"), QStringLiteral("Annie"),
                                       QStringLiteral("Lee-Smith"), QStringLiteral("SYNC"));
        testsupport::Fixture(c).update(QStringLiteral("players"), db::Row().set(QStringLiteral("fpp_points"), 7), QStringLiteral("id = ?"),
                 {known});
        const qint64 bob = addPlayer(c, QStringLiteral("200"), QStringLiteral("Bob"), QStringLiteral("Ray"));
        addJournal(c, bob, 40);
    }

    // Harbour runs first, so its file is in the shared folder when North runs.
    QCOMPARE(lastText(runSync(harbour, m_folder)), QStringLiteral("DataSync completed"));
    const QString harbourFile = QStringLiteral("kv-Harbour-05-03-2026.txt");
    // Numbers in text order, the "^" of a value a blank, Windows-1252 and CR LF.
    const QByteArray expected = "<player>\r\n101^Ann^Lee^1 Main St^^^Ann@Example.com^^^7\r\n"
                                "<player>\r\n99^Jos\xE9^N\xFA\xF1" "ez^Unit 4 B^^^^^^\r\n"
                                "<fpp>\r\n101^25\r\n<fpp>\r\n99^10\r\n";
    QCOMPARE(readFile(harbour.outFile()), expected);
    // The same bytes are kept in the venue's out folder and copied into the shared folder.
    QCOMPARE(readFile(m_folder + u'/' + harbourFile), expected);
    {
        db::Connection c = harbour.use();
        // The run stamps the day and the highest journal id at the time of the run.
        QCOMPARE(configValue(c, QStringLiteral("datasync_date")).toDate(), syncDay.date());
        QCOMPARE(configValue(c, QStringLiteral("datasync_last_id")).toLongLong(),
                 c.scalar(QStringLiteral("SELECT max(id) FROM transactions")).toLongLong());
    }

    QCOMPARE(lastText(runSync(north, m_folder)), QStringLiteral("DataSync completed"));
    {
        db::Connection c = north.use();
        // "00101" is found by its value and renumbered as sent; the names follow the sender.
        QCOMPARE(players(c), (QStringList{"101 Ann Lee 32", "200 Bob Ray 0", "99 José Núñez 10"}));
        // Each credit takes the next number from transactionnumber, 1 then 2, which leaves the
        // counter at 2.
        QCOMPARE(credits(c), (QStringList{"101 25 32 1 FPP from DataSync", "99 10 10 2 FPP from DataSync"}));
        QCOMPARE(logged(c), QStringList{harbourFile});
        QCOMPARE(c.scalar(QStringLiteral("SELECT number FROM transactionnumber")).toLongLong(), 2);
        QCOMPARE(c.scalar(QStringLiteral("SELECT email FROM players WHERE player_number = '101'")).toString(),
                 QStringLiteral("ann@example.com"));
        // The soundex is stored again from the names the sender gave.
        QCOMPARE(c.scalar(QStringLiteral("SELECT soundex FROM players WHERE player_number = '101'")).toString(),
                 QStringLiteral("A5L"));
        db::Query added = c.select(QStringLiteral(
            "SELECT gender, source, collect_venue_name, dob, last_update_type, street FROM players "
            "WHERE player_number = '99'"));
        QVERIFY(added.next());
        // Values the import fills in for a player the file adds: gender, source, the receiving
        // venue as collecting venue and a set date of birth.
        QCOMPARE(added.text(QStringLiteral("gender")), QStringLiteral("Male"));
        QCOMPARE(added.text(QStringLiteral("source")), QStringLiteral("Import"));
        QCOMPARE(added.text(QStringLiteral("collect_venue_name")), QStringLiteral("Harbour North"));
        QCOMPARE(added.date(QStringLiteral("dob")), QDate(1985, 1, 1));
        QCOMPARE(added.text(QStringLiteral("last_update_type")), QStringLiteral("SYNC"));
        QCOMPARE(added.text(QStringLiteral("street")), QStringLiteral("Unit 4 B"));
        db::Query row = c.select(QStringLiteral("SELECT staff_id, staff_name, venue_name, player_name FROM transactions "
                                                "WHERE type = 'Points' ORDER BY id"));
        QVERIFY(row.next());
        QCOMPARE(row.integer(QStringLiteral("staff_id")), 7);
        QCOMPARE(row.text(QStringLiteral("staff_name")), QStringLiteral("Ann Desk"));
        QCOMPARE(row.text(QStringLiteral("venue_name")), QStringLiteral("Harbour North"));
        QCOMPARE(row.text(QStringLiteral("player_name")), QStringLiteral("Ann Lee"));
    }
    // What the sync itself wrote never goes back: only Bob and his points.
    QCOMPARE(readFile(north.outFile()), QByteArray("<player>\r\n200^Bob^Ray^^^^^^^\r\n<fpp>\r\n200^40\r\n"));

    // The second run of the day writes no file but fetches what is new.
    QCOMPARE(lastText(runSync(harbour, m_folder)), QStringLiteral("DataSync completed"));
    // Harbour's file for the day already exists and stays as it was; this run only fetches.
    QCOMPARE(readFile(harbour.outFile()), expected);
    {
        db::Connection c = harbour.use();
        // Bob arrives with his 40; the others keep 0 because Harbour's own journal rows never
        // touch players.fpp_points.
        QCOMPARE(players(c), (QStringList{"0 No Number 0", "101 Ann Lee 0", "103 From Elsewhere 0", "200 Bob Ray 40",
                                          "99 José Núñez 0"}));
        // Harbour's own file in the shared folder is not imported, only North's.
        QCOMPARE(logged(c), QStringList{QStringLiteral("kv-Harbour North-05-03-2026.txt")});
    }
    // Runs again on both sides: nothing is fetched twice, nothing credited twice.
    db::Connection harbourAgain = harbour.use();
    // Taken before both sides run again, so the last comparison shows nothing was credited twice.
    const QStringList harbourCredits = credits(harbourAgain);
    QCOMPARE(harbourCredits.last(), QStringLiteral("200 40 40 1 FPP from DataSync"));
    runSync(north, m_folder);
    runSync(harbour, m_folder);
    db::Connection northAgain = north.use();
    QCOMPARE(credits(northAgain).size(), 2);
    QCOMPARE(credits(harbourAgain), harbourCredits);
}

void TestDataSync::incomingFiles_data()
{
    // The raw bytes written into the shared folder as the incoming file.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("players");  // "number first last fpp", by number
    QTest::addColumn<QStringList>("notes");    // the lines after "Passed over:"
    // Whether the file ends up in import_log; a file that is not logged is fetched again at the
    // next run.
    QTest::addColumn<bool>("logged");

    // Named for another venue, Quay, so that Harbour fetches it.
    const QString name = QStringLiteral("kv-Quay-04-03-2026.txt");
    const auto note = [&name](const QString &text) { return name + QStringLiteral(" line ") + text; };
    // Lowercase "ann lee" is stored as "Ann Lee" and 5 points credited; player 55 is the one
    // incomingFiles adds before the run.
    const QStringList added{"123 Ann Lee 5", "55 Known Player 0"};
    // CR LF, LF and a lone CR all end lines and give the same result.
    QTest::newRow("CR LF") << QByteArray("<player>\r\n123^ann^lee^^^^^^^\r\n<fpp>\r\n123^5\r\n") << added
                           << QStringList() << true;
    QTest::newRow("LF") << QByteArray("<player>\n123^ann^lee^^^^^^^\n<fpp>\n123^5\n") << added << QStringList()
                        << true;
    QTest::newRow("CR") << QByteArray("<player>\r123^ann^lee^^^^^^^\r<fpp>\r123^5\r") << added << QStringList()
                        << true;
    // A UTF-8 file with a byte-order mark and a Windows-1252 file both give "José Núñez".
    QTest::newRow("byte-order mark and UTF-8")
        << QByteArray("\xEF\xBB\xBF<player>\r\n124^Jos\xC3\xA9^N\xC3\xBA\xC3\xB1" "ez^^^^^^^\r\n")
        << QStringList{"124 José Núñez 0", "55 Known Player 0"} << QStringList() << true;
    QTest::newRow("Windows-1252") << QByteArray("<player>\r\n124^Jos\xE9^N\xFA\xF1" "ez^^^^^^^\r\n")
                                  << QStringList{"124 José Núñez 0", "55 Known Player 0"} << QStringList() << true;
    // Saved by an editor as "Unicode": read, and not taken for a file cut short.
    const QString utf16 = QStringLiteral("<player>\r\n124^José^Núñez^^^^^^^\r\n");
    // Encodes the same text with a byte-order mark in either byte order, as an editor writes it.
    const auto withMark = [&utf16](QStringEncoder::Encoding order) {
        return QByteArray(QStringEncoder(order, QStringEncoder::Flag::WriteBom).encode(utf16));
    };
    QTest::newRow("UTF-16LE") << withMark(QStringEncoder::Utf16LE)
                              << QStringList{"124 José Núñez 0", "55 Known Player 0"} << QStringList() << true;
    QTest::newRow("UTF-16BE") << withMark(QStringEncoder::Utf16BE)
                              << QStringList{"124 José Núñez 0", "55 Known Player 0"} << QStringList() << true;
    // An empty file changes nothing but is still logged.
    QTest::newRow("empty") << QByteArray() << QStringList{"55 Known Player 0"} << QStringList() << true;
    // The last line has no line end, so the whole file is refused and not logged.
    QTest::newRow("cut short") << QByteArray("<player>\r\n123^ann^lee^^^^^^^\r\n<fpp>\r\n123^5")
                               << QStringList{"55 Known Player 0"}
                               << QStringList{name + QStringLiteral(": cut short (it ends in the middle of a line), "
                                                                    "not imported")}
                               << false;
    QTest::newRow("repeated record") << QByteArray("<fpp>\r\n55^5\r\n<fpp>\r\n55^5\r\n<fpp>\r\n55^6\r\n")
                                     << QStringList{"55 Known Player 11"}
                                     << QStringList{note(QStringLiteral("4: repeated record"))} << true;
    QTest::newRow("marker at the end") << QByteArray("<fpp>\r\n55^5\r\n<player>\r\n")
                                       << QStringList{"55 Known Player 5"}
                                       << QStringList{note(QStringLiteral("3: marker without a data line"))} << true;
    QTest::newRow("marker followed by a marker")
        << QByteArray("<player>\r\n<fpp>\r\n55^5\r\n") << QStringList{"55 Known Player 5"}
        << QStringList{note(QStringLiteral("1: marker without a data line"))} << true;
    QTest::newRow("short and empty lines")
        << QByteArray("<player>\r\n123^ann^lee\r\n<fpp>\r\n55\r\n<fpp>\r\n\r\n<fpp>\r\n55^2\r\n")
        << QStringList{"55 Known Player 2"}
        << QStringList{note(QStringLiteral("2: too few fields")), note(QStringLiteral("4: too few fields")),
                       note(QStringLiteral("6: empty data line"))}
        << true;
    QTest::newRow("control characters")
        << QByteArrayLiteral("<player>\r\n123^ann^lee^^^^^^^\r\n<player>\r\n124^bob\0^ray^^^^^^^\r\n"
                             "<fpp>\r\n55\x01^5\r\n<fpp>\r\n55^2\r\n")
        << QStringList{"123 Ann Lee 0", "55 Known Player 2"}
        << QStringList{note(QStringLiteral("4: a value holds a control character")),
                       note(QStringLiteral("6: a value holds a control character"))}
        << true;
    // "hello", the blank line, "<FPP>" in capitals and " <fpp>" with a space are not markers, so
    // the two "55^9" lines belong to no record and pass without a note; only "55^1" counts.
    QTest::newRow("lines outside records and markers in capitals")
        << QByteArray("hello\r\n\r\n<FPP>\r\n55^9\r\n <fpp>\r\n55^9\r\n<fpp>\r\n55^1\r\n")
        << QStringList{"55 Known Player 1"} << QStringList() << true;
    // Leading zeros do not keep the file's "00055" from matching player 55.
    QTest::newRow("00055 is player 55") << QByteArray("<player>\r\n00055^kim^ng^^^^^^^\r\n<fpp>\r\n00055^3\r\n")
                                        << QStringList{"55 Kim Ng 3"} << QStringList() << true;
    // The tenth field names the number the sender had before, so player 55 becomes 77.
    QTest::newRow("renumbered by the sender")
        << QByteArray("<player>\r\n77^known^player^^^^^^^55\r\n") << QStringList{"77 Known Player 0"}
        << QStringList() << true;
    // Records find what the file's earlier records wrote: a player it added, a number it took away.
    QTest::newRow("points of a player the file adds") << QByteArray("<player>\r\n0123^ann^lee^^^^^^^\r\n<fpp>\r\n123^4\r\n")
                                                      << QStringList{"123 Ann Lee 4", "55 Known Player 0"}
                                                      << QStringList() << true;
    QTest::newRow("renumbered, then points under both numbers")
        << QByteArray("<fpp>\r\n55^1\r\n<player>\r\n77^known^player^^^^^^^55\r\n<fpp>\r\n55^5\r\n<fpp>\r\n77^2\r\n")
        << QStringList{"77 Known Player 3"} << QStringList{note(QStringLiteral("6: no player with the number 55"))}
        << true;
    QTest::newRow("points of no player and bad points")
        << QByteArray("<fpp>\r\n999^5\r\n<fpp>\r\n55^-4\r\n<fpp>\r\n55^0\r\n<fpp>\r\n55^2.5\r\n<fpp>\r\n55^x\r\n"
                      "<player>\r\nabc^no^number^^^^^^^\r\n")
        << QStringList{"55 Known Player 0"}
        << QStringList{note(QStringLiteral("2: no player with the number 999")),
                       note(QStringLiteral("4: points not a whole number above 0")),
                       note(QStringLiteral("6: points not a whole number above 0")),
                       note(QStringLiteral("8: points not a whole number above 0")),
                       note(QStringLiteral("10: points not a whole number above 0")),
                       note(QStringLiteral("12: no player number"))}
        << true;
    // A file from a venue whose values held "^": the values would land in the wrong columns.
    QTest::newRow("too many fields")
        << QByteArray("<player>\r\n55^kim^player^Unit 4^B^town^^^^^\r\n<fpp>\r\n55^5^9\r\n<fpp>\r\n55^2\r\n")
        << QStringList{"55 Known Player 2"}
        << QStringList{note(QStringLiteral("2: too many fields")), note(QStringLiteral("4: too many fields"))} << true;
}

void TestDataSync::incomingFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, players);
    QFETCH(QStringList, notes);
    QFETCH(bool, logged);
    Venue harbour(QStringLiteral("Harbour"));
    {
        db::Connection c = harbour.use();
        // Player 55 exists before the run, so points and renumbering have someone to find.
        addPlayer(c, QStringLiteral("55"), QStringLiteral("Known"), QStringLiteral("Player"));
    }
    const QString name = QStringLiteral("kv-Quay-04-03-2026.txt");
    writeFile(m_folder + u'/' + name, file);

    const QList<ShownMessage> shown = runSync(harbour, m_folder);
    // DataSyncCompletedText builds both the text and the details expected for the listed notes.
    QCOMPARE(lastText(shown), DataSyncCompletedText(notes).text);
    QCOMPARE(shown.last().details, DataSyncCompletedText(notes).details);
    db::Connection c = harbour.use();
    // The "::" reaches the helpers, since the fetched variables of the same names hide them here.
    QCOMPARE(::players(c), players);
    QCOMPARE(::logged(c), logged ? QStringList{name} : QStringList());
    // Every credit has its journal row with the balance after it.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COALESCE(sum(fpp_points), 0) FROM transactions WHERE type = 'Points'"))
                 .toLongLong(),
             c.scalar(QStringLiteral("SELECT COALESCE(sum(fpp_points), 0) FROM players")).toLongLong());
}

// A name the code page cannot carry goes out with "?" and is listed; the "?" copy that comes back
// never replaces it, while a real change beside it is taken.
void TestDataSync::namesBeyondTheCodePage()
{
    Venue harbour(QStringLiteral("Harbour"));
    {
        db::Connection c = harbour.use();
        addPlayer(c, QStringLiteral("56"), QStringLiteral("Ζωή"), QStringLiteral("Łukasz"));
        addPlayer(c, QStringLiteral("57"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    }
    QCOMPARE(lastText(runSync(harbour, m_folder)),
             DataSyncCompletedText({}, {QStringLiteral("56: First Name"), QStringLiteral("56: Last Name")}).text);
    QCOMPARE(readFile(harbour.outFile()),
             QByteArray("<player>\r\n56^???^?ukasz^^^^^^^\r\n<player>\r\n57^Ann^Lee^^^^^^^\r\n"));

    // The copy that comes back has the "?" names and a street; only the street, capitalized, and
    // Ann's change to Anne are taken.
    writeFile(m_folder + QStringLiteral("/kv-Quay-04-03-2026.txt"),
              "<player>\r\n56^???^?ukasz^1 main st^^^^^^\r\n<player>\r\n57^Anne^Lee^^^^^^^\r\n");
    QCOMPARE(lastText(runSync(harbour, m_folder)), QStringLiteral("DataSync completed"));
    db::Connection c = harbour.use();
    QCOMPARE(::players(c), (QStringList{"56 Ζωή Łukasz 0", "57 Anne Lee 0"}));
    QCOMPARE(c.scalar(QStringLiteral("SELECT street FROM players WHERE player_number = '56'")).toString(),
             QStringLiteral("1 Main St"));
}

void TestDataSync::failureMidFileThenOneCredit()
{
    Venue harbour(QStringLiteral("Harbour"));
    {
        db::Connection c = harbour.use();
        for (const char *number : {"1", "2", "3"})
            addPlayer(c, QString::fromLatin1(number), QStringLiteral("P"), QString::fromLatin1(number));
        // The second record's 13 points fail when written, in the middle of the file.
        failJournalRowsOf(c, 13);
    }
    const QString name = QStringLiteral("kv-Quay-04-03-2026.txt");
    writeFile(m_folder + u'/' + name, "<fpp>\r\n1^10\r\n<fpp>\r\n2^13\r\n<fpp>\r\n3^20\r\n");

    // The shown text names the file with the database's message.
    const QString failed = lastText(runSync(harbour, m_folder));
    QVERIFY2(failed.contains(name + QStringLiteral(": not imported (")), qPrintable(failed));
    QVERIFY2(failed.contains(QStringLiteral("injected failure")), qPrintable(failed));
    {
        db::Connection c = harbour.use();
        // The failure rolls back the whole file: no balance, no credit, no log entry, and the
        // transaction counter stays at 0.
        QCOMPARE(players(c), (QStringList{"1 P 1 0", "2 P 2 0", "3 P 3 0"}));
        QVERIFY(credits(c).isEmpty());
        QVERIFY(logged(c).isEmpty());
        QCOMPARE(c.scalar(QStringLiteral("SELECT number FROM transactionnumber")).toLongLong(), 0);
        removeFailure(c);
    }
    // With the failure removed, the unlogged file is fetched again and imported in full.
    QCOMPARE(lastText(runSync(harbour, m_folder)), QStringLiteral("DataSync completed"));
    // A third run finds the file logged and credits nothing again, leaving three credits.
    runSync(harbour, m_folder);
    db::Connection c = harbour.use();
    QCOMPARE(players(c), (QStringList{"1 P 1 10", "2 P 2 13", "3 P 3 20"}));
    QCOMPARE(credits(c).size(), 3);
    QCOMPARE(logged(c), QStringList{name});
}

void TestDataSync::changeAfterARunGoesWithTheNext()
{
    Venue harbour(QStringLiteral("Harbour"));
    qint64 ann = 0;
    {
        db::Connection c = harbour.use();
        ann = addPlayer(c, QStringLiteral("1"), QStringLiteral("Ann"), QStringLiteral("Lee"));
        // Bea was last changed a month before the sync day.
        addPlayer(c, QStringLiteral("2"), QStringLiteral("Bea"), QStringLiteral("Old"), QStringLiteral("EDIT"),
                  QDate(2026, 2, 1));
        addJournal(c, ann, 4);
        // Never synced: every numbered player and all points go out.
        testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET datasync_date = NULL"));
    }
    runSync(harbour, m_folder);
    QCOMPARE(readFile(harbour.outFile()),
             QByteArray("<player>\r\n1^Ann^Lee^^^^^^^\r\n<player>\r\n2^Bea^Old^^^^^^^\r\n<fpp>\r\n1^4\r\n"));
    {
        // Later the same day: a new player and points earned on a day already synced.
        db::Connection c = harbour.use();
        // Cy and the new points are dated the sync day itself, after that day's run.
        const qint64 cy = addPlayer(c, QStringLiteral("3"), QStringLiteral("Cy"), QStringLiteral("New"),
                                    QStringLiteral("EDIT"), syncDay.date());
        addJournal(c, ann, 6, QStringLiteral("Receipt"), syncDay.date());
        addJournal(c, cy, 2, QStringLiteral("Receipt"), syncDay.date());
    }
    // The next day's file holds only Cy and the 6 and 2 points; Ann's earlier 4 does not go out
    // again, though these points share the already-stamped day.
    m_clock->set(syncDay.addDays(1));
    runSync(harbour, m_folder);
    QCOMPARE(readFile(harbour.outFile(syncDay.date().addDays(1))),
             QByteArray("<player>\r\n3^Cy^New^^^^^^^\r\n<fpp>\r\n1^6\r\n<fpp>\r\n3^2\r\n"));
    // Nothing changed since: no file at all.
    m_clock->set(syncDay.addDays(2));
    QCOMPARE(lastText(runSync(harbour, m_folder)), QStringLiteral("DataSync completed"));
    QVERIFY(!QFileInfo::exists(harbour.outFile(syncDay.date().addDays(2))));
    db::Connection c = harbour.use();
    QCOMPARE(configValue(c, QStringLiteral("datasync_date")).toDate(), syncDay.date().addDays(2));
}

void TestDataSync::venueFiltering()
{
    Venue harbour(QStringLiteral("Harbour"));
    const QByteArray record("<player>\r\n5^a^b^^^^^^^\r\n");
    // Only "kv-Harbour-" in that exact case counts as the venue's own; "kv-harbour" and "Harbour
    // North" are other venues, and "KV-…TXT" matches in any case. The ".doc" file, "notes.txt" and
    // the already logged name are not fetched.
    const QStringList files{"kv-Harbour-01-03-2026.txt", "kv-Harbour North-02-03-2026.txt", "kv-harbour-01-03-2026.txt",
                            "KV-Quay-03-03-2026.TXT",    "kv-Quay-01-03-2026.doc",          "notes.txt",
                            "kv-Logged-01-03-2026.txt"};
    for (const QString &file : files)
        writeFile(m_folder + u'/' + file, record);
    // A folder with a sync file's name is not fetched.
    QDir(m_folder).mkdir(QStringLiteral("kv-Folder-01-03-2026.txt"));
    // Logging this name before the run is what keeps it from being fetched.
    testsupport::Fixture(harbour.use()).insert(QStringLiteral("import_log"),
                         db::Row().set(QStringLiteral("file_name"), QStringLiteral("kv-Logged-01-03-2026.txt")));

    runSync(harbour, m_folder);
    db::Connection c = harbour.use();
    // Oldest day first; its own files and the logged one stay where they are.
    QCOMPARE(logged(c), (QStringList{"kv-Logged-01-03-2026.txt", "kv-harbour-01-03-2026.txt",
                                     "kv-Harbour North-02-03-2026.txt", "KV-Quay-03-03-2026.TXT"}));
    QStringList fetched = QDir(harbour.files + QStringLiteral("in")).entryList(QDir::Files);
    fetched.sort();
    QCOMPARE(fetched,
             (QStringList{"KV-Quay-03-03-2026.TXT", "kv-Harbour North-02-03-2026.txt", "kv-harbour-01-03-2026.txt"}));
}

void TestDataSync::regularFilesOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("note");
    QTest::newRow("link to a file") << "file link" << "a symbolic link, not fetched";
    QTest::newRow("link to a folder") << "folder link" << "a symbolic link, not fetched";
    QTest::newRow("FIFO") << "fifo" << "not a regular file, not fetched";
}

// Named like a sync file but not one: listed, never opened (a pipe would hold the run forever).
void TestDataSync::regularFilesOnly()
{
    QFETCH(QString, kind);
    QFETCH(QString, note);
    Venue harbour(QStringLiteral("Harbour"));
    const QString name = QStringLiteral("kv-Quay-04-03-2026.txt");
    const QString path = m_folder + u'/' + name;
    // The link's target lives outside the shared folder, in the program folder.
    const QString target = m_program->filePath(QStringLiteral("elsewhere"));
    if (kind == QStringLiteral("file link"))
        writeFile(target, "<player>\r\n8^a^b^^^^^^^\r\n");
    else if (kind == QStringLiteral("folder link"))
        QVERIFY(QDir().mkdir(target));
    if (kind == QStringLiteral("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(target, path));

    QCOMPARE(lastText(runSync(harbour, m_folder)), DataSyncCompletedText({name + QStringLiteral(": ") + note}).text);
    db::Connection c = harbour.use();
    QVERIFY(players(c).isEmpty());
    QVERIFY(logged(c).isEmpty());
    // Nothing was copied into the "in" folder.
    QVERIFY(QDir(harbour.files + QStringLiteral("in")).isEmpty());
}

// A file cut short stays in the shared folder: named at every run, copied once, and fetched again
// once it changes.
void TestDataSync::damagedFileCopiedOnce()
{
    Venue harbour(QStringLiteral("Harbour"));
    const QString name = QStringLiteral("kv-Quay-04-03-2026.txt");
    // No line end after "8^a^b", so the file is cut short.
    writeFile(m_folder + u'/' + name, "<player>\r\n8^a^b");
    const QString cutShort =
        DataSyncCompletedText({name + QStringLiteral(": cut short (it ends in the middle of a line), not imported")}).text;
    const QByteArray copy = QFile::encodeName(harbour.files + QStringLiteral("in/") + name);
    // Gives 0 when the copy is missing, so a non-zero value shows the copy exists, and an
    // unchanged one shows the second run did not replace it.
    const auto inode = [&copy] {
        struct stat file {};
        return ::stat(copy.constData(), &file) == 0 ? file.st_ino : 0;
    };

    QCOMPARE(lastText(runSync(harbour, m_folder)), cutShort);
    const auto fetched = inode();
    QVERIFY(fetched != 0);
    QCOMPARE(lastText(runSync(harbour, m_folder)), cutShort);
    QCOMPARE(inode(), fetched);

    // Once the shared file changes it is fetched again and imported.
    writeFile(m_folder + u'/' + name, "<player>\r\n8^a^b^^^^^^^\r\n");
    QCOMPARE(lastText(runSync(harbour, m_folder)), QStringLiteral("DataSync completed"));
    db::Connection c = harbour.use();
    QCOMPARE(players(c), QStringList{"8 A B 0"});
    QCOMPARE(logged(c), QStringList{name});
}

void TestDataSync::copyFailureThenRetry()
{
    Venue harbour(QStringLiteral("Harbour"));
    {
        db::Connection c = harbour.use();
        addJournal(c, addPlayer(c, QStringLiteral("1"), QStringLiteral("Ann"), QStringLiteral("Lee")), 4);
    }
    writeFile(m_folder + QStringLiteral("/kv-Quay-04-03-2026.txt"), "<player>\r\n8^a^b^^^^^^^\r\n");
    // Nothing can be written where the file is to go.
    const QString shared = m_folder + QStringLiteral("/kv-Harbour-05-03-2026.txt");
    // A folder at the outgoing file's place in the shared folder keeps the copy from being
    // written.
    QVERIFY(QDir().mkdir(shared));

    const QList<ShownMessage> shown = runSync(harbour, m_folder);
    // A critical message for the copy, then the run still completes.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, QStringLiteral("File could not be copied to ") + m_folder + u'/');
    QCOMPARE(shown[0].icon, MsgIcon::Critical);
    QCOMPARE(shown[1].text, QStringLiteral("DataSync completed"));
    {
        db::Connection c = harbour.use();
        // The out-folder file is not kept either, and the stamp and last id stay as a fresh
        // database holds them, so the next run writes the file again.
        QVERIFY(!QFileInfo::exists(harbour.outFile()));
        QCOMPARE(configValue(c, QStringLiteral("datasync_date")).toDate(), QDate(2000, 1, 1));
        QVERIFY(configValue(c, QStringLiteral("datasync_last_id")).isNull());
        // The incoming file was still imported.
        QCOMPARE(logged(c).size(), 1);
    }

    // With the folder gone the run writes the same bytes to both places and stamps the day.
    QVERIFY(QDir().rmdir(shared));
    QCOMPARE(lastText(runSync(harbour, m_folder)), QStringLiteral("DataSync completed"));
    const QByteArray sent("<player>\r\n1^Ann^Lee^^^^^^^\r\n<fpp>\r\n1^4\r\n");
    QCOMPARE(readFile(shared), sent);
    QCOMPARE(readFile(harbour.outFile()), sent);
    db::Connection c = harbour.use();
    QCOMPARE(configValue(c, QStringLiteral("datasync_date")).toDate(), syncDay.date());
}

void TestDataSync::syncDateNotStored_data()
{
    QTest::addColumn<bool>("lockHeld");  // another workstation holds the lock; else the database fails the stamp
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("imported");

    const QString name = QStringLiteral("kv-Quay-04-03-2026.txt");
    // The database refuses the stamp; the file is imported with its note.
    QTest::newRow("stamp failed") << false << QByteArray("<fpp>\r\n999^5\r\n<player>\r\n123^ann^lee^^^^^^^\r\n")
                                  << name + QStringLiteral(" line 2: no player with the number 999") << true;
    // Another workstation holds the lock; the cut-short file is refused and not logged.
    QTest::newRow("lock refused") << true << QByteArray("<player>\r\n123^ann^lee")
                                  << name + QStringLiteral(": cut short (it ends in the middle of a line), not imported")
                                  << false;
}

// The files are in when the day's stamp is not written: the notes come as after a whole run,
// then a line of its own that the date was not stored.
void TestDataSync::syncDateNotStored()
{
    QFETCH(bool, lockHeld);
    QFETCH(QByteArray, file);
    QFETCH(QString, note);
    QFETCH(bool, imported);
    Venue harbour(QStringLiteral("Harbour"));
    {
        db::Connection c = harbour.use();
        // Any change of datasync_date is refused, so in both rows the day is never stored.
        testsupport::RefuseWrites(c, QStringLiteral("UPDATE"), QStringLiteral("config"),
                                  QStringLiteral("NEW.datasync_date <> OLD.datasync_date"));
    }
    const QString name = QStringLiteral("kv-Quay-04-03-2026.txt");
    writeFile(m_folder + u'/' + name, file);
    // The day's file went out earlier: this run writes nothing before the stamp.
    QDir().mkpath(harbour.files + QStringLiteral("out"));
    writeFile(harbour.outFile(), "<player>\r\n1^Ann^Lee^^^^^^^\r\n");
    // Shortens waiting for the write lock; cleanup restores the default.
    WriteLockTiming() = {50, 1, [] {}};
    std::optional<testsupport::OtherWorkstation> other;
    if (lockHeld) {
        other.emplace();
        QVERIFY(other->tookLock());
    }
    QList<ShownMessage> shown = runSync(harbour, m_folder);
    // The other workstation lets go before this test reads the database.
    other.reset();

    if (lockHeld)
        QVERIFY2(shown.takeFirst().text.endsWith(QStringLiteral("Retry ?")), "the lock asks first");
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, DataSyncCompletedText({note}).text);
    const QString notStored = QStringLiteral("The sync date was not stored; the files imported stay imported.");
    // When the stamp fails, the database's message comes before the line that the date was not
    // stored.
    QCOMPARE(shown[1].icon, MsgIcon::Exclamation);
    if (lockHeld) {
        QCOMPARE(shown[1].text, notStored);
    } else {
        QVERIFY2(shown[1].text.contains(QStringLiteral("database or disk is full")), qPrintable(shown[1].text));
        QVERIFY2(shown[1].text.endsWith(QStringLiteral("\n\n") + notStored), qPrintable(shown[1].text));
    }
    db::Connection c = harbour.use();
    // The stamp keeps the value the fresh database holds.
    QCOMPARE(configValue(c, QStringLiteral("datasync_date")).toDate(), QDate(2000, 1, 1));
    QCOMPARE(logged(c), imported ? QStringList{name} : QStringList());
    QCOMPARE(players(c), imported ? QStringList{"123 Ann Lee 0"} : QStringList());
}

void TestDataSync::venueNameThatCannotNameAFile()
{
    // A name with "../" and a slash cannot make an outgoing file name.
    Venue harbour(QStringLiteral("../Harbour"));
    writeFile(m_folder + QStringLiteral("/kv-Quay-04-03-2026.txt"), "<player>\r\n8^a^b^^^^^^^\r\n");
    const QList<ShownMessage> shown = runSync(harbour, m_folder);
    // Only that one message is shown, and nothing is imported or stamped.
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].text.startsWith(QStringLiteral("The venue name \"../Harbour\" cannot be part of a file name")));
    db::Connection c = harbour.use();
    QVERIFY(logged(c).isEmpty());
    QCOMPARE(configValue(c, QStringLiteral("datasync_date")).toDate(), QDate(2000, 1, 1));
}

void TestDataSync::dialogs()
{
    Venue harbour(QStringLiteral("Harbour"));
    // The previously chosen folder, which the picker opens at.
    mMain::DataSync = QStringLiteral("/earlier/");
    {
        // A cancelled folder choice closes the dialog: nothing fetched, written or stamped.
        DialogScript script;
        // No folder is chosen in this script, so the picker comes back cancelled.
        script.onModal(QStringLiteral("fDataSync"), [](QDialog &dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Manual Data Sync"));
            QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                     QStringLiteral("Synchronize multiple venue data"));
            dialog.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        });
        fDataSync dialog;
        // The dialog ends as accepted even though the choice was cancelled.
        QCOMPARE(ExecModal(dialog), int(QDialog::Accepted));
        QCOMPARE(script.fileChoices().size(), 1);
        QCOMPARE(script.fileChoices()[0].title, QStringLiteral("Select data sync files location"));
        QCOMPARE(script.fileChoices()[0].start, QStringLiteral("/earlier/"));
        QVERIFY(script.messages().isEmpty());
        // The cancelled choice clears the remembered folder and writes no settings file.
        QVERIFY(mMain::DataSync.isEmpty());
        QVERIFY(!QFileInfo::exists(IniFilePath()));
    }
    // A chosen folder is remembered in the settings file, readable by its owner only.
    runSync(harbour, m_folder);
    // The remembered folder gets a trailing separator.
    QCOMPARE(mMain::DataSync, m_folder + u'/');
    QVERIFY(QString::fromUtf8(readFile(IniFilePath())).contains(QStringLiteral("DataSync=") + m_folder + u'/'));
    // No read bits for group or others are set on the settings file.
    QCOMPARE(QFile::permissions(IniFilePath()) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    // The automatic dialog is only built and checked, not run.
    fDataSyncAuto automatic;
    QCOMPARE(automatic.windowTitle(), QStringLiteral("Data Sync"));
    QVERIFY(automatic.cmdUpload->isEnabled());
    QVERIFY(!automatic.cmdDownload->isEnabled());
    QCOMPARE(automatic.Label1->text(), QStringLiteral("There are no details to upload"));
}

QTEST_MAIN(TestDataSync)
#include "tst_datasync.moc"
