// Registrations, qualifiers and results applied to a tournament through the real screens, on both
// engines: what each line writes, the reasons of the lines rejected and the reject report read
// back, files in the forms other systems write, a failure in the middle of a line, a lock declined
// or failing in the middle of a file, and a cashier selling buy-ins on another workstation while
// registrations are imported.
#include "importfixtures.h"

#include "books/banking.h"
#include "database/writelock.h"
#include "exchange/fImportTournament.h"
#include "exchange/importnames.h"
#include "exchange/tournamentimport.h"
#include "formkit/dialogs.h"
#include "formkit/filehelpers.h"
#include "support/workers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <optional>
#include <thread>

using namespace import_test;

namespace {

// What one run through a screen showed and opened.
struct Run {
    // Texts of every message shown, in the order shown.
    QStringList messages;
    // Files the desktop was asked to open, such as the reject report.
    QStringList opened;
};

// Each value goes through QVariant::toString, so a NULL column gives an empty part between the
// bars.
QString join(const QList<QVariant> &values)
{
    QStringList texts;
    for (const QVariant &v : values)
        texts << v.toString();
    return texts.join(u'|');
}

// The columns of every row of a statement, joined by "|".
QStringList rows(db::Connection &c, const QString &sql, const QVariantList &params = {})
{
    // Reads every column of each row in SELECT order, so expected strings follow the SELECT list.
    db::Query q = c.select(sql, params);
    QStringList out;
    while (q.next()) {
        QList<QVariant> values;
        for (int i = 0; i < q.columns().size(); ++i)
            values << q.value(i);
        out << join(values);
    }
    return out;
}

}  // namespace

// Each test runs once per engine. init leaves a tournament set as current and four players, two of
// whom share a soundex.
class TestTournamentImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void registrations();
    void fileForms_data();
    void fileForms();
    void wrongFormat_data();
    void wrongFormat();
    void qualifiers();
    void qualifierLineWithAControlCharacter_data();
    void qualifierLineWithAControlCharacter();
    void rejectListTheDesktopCannotShow();
    void results();
    void resultAmongManyNamesakes();
    void failureInTheMiddleOfALine();
    void lockNotTakenMidway_data();
    void lockNotTakenMidway();
    void lineRefusedInTheMiddleOfABatch_data();
    void lineRefusedInTheMiddleOfABatch();
    void batchWhoseSessionEndedRunsAgain();
    void batchEndsAtItsTimeBound();
    void rejectCells_data();
    void rejectCells();
    void rejectReportKeepsEveryName();
    void salesDuringAnImport();

private:
    template <typename Screen>
    // desktopShows: a program is registered for CSV files; prepare works on the screen before the run.
    Run run(const QByteArray &file, MsgResult confirm = MsgResult::Yes, bool desktopShows = true,
            const std::function<void(ImportScreen &)> &prepare = {});
    QString tournamentText();

    std::unique_ptr<testsupport::TestDatabase> m_database;
    std::unique_ptr<QTemporaryDir> m_folder;
    // The tournament made in init, also set as mMain::CurrentTournamentId, which the screens
    // import into.
    qint64 m_tournament = 0;
    // Ids of players 100, 0101, 102 and 103. Jon and John share one soundex.
    qint64 m_ann = 0, m_bob = 0, m_jon = 0, m_john = 0;
};

void TestTournamentImport::init()
{
    m_database = StartWithBuyIns();
    mMain::AccessLevel = 3;
    mMain::UseFpp = true;
    // With FPP on, each registration stores fpp_points and fpp_fee, which registrations() checks.
    mMain::FppPercent = Currency::fromWhole(10);
    mMain::FppValue = Currency::fromTicks(2500);
    m_folder = std::make_unique<QTemporaryDir>();
    // The reject report reject.csv is written into the program folder, here the temporary folder.
    mMain::SetProgramFolder(m_folder->path());
    db::Connection c = m_database->connect();
    m_tournament = AddTournament(c);
    mMain::CurrentTournamentId = static_cast<qint32>(m_tournament);
    m_ann = AddPlayer(c, QStringLiteral("100"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    m_bob = AddPlayer(c, QStringLiteral("0101"), QStringLiteral("Bob"), QStringLiteral("Stone"));
    m_jon = AddPlayer(c, QStringLiteral("102"), QStringLiteral("Jon"), QStringLiteral("Smith"));
    m_john = AddPlayer(c, QStringLiteral("103"), QStringLiteral("John"), QStringLiteral("Smyth"));
    // Jon Smith and John Smyth get the same soundex, so a fuzzy name matching both, such as "jonn
    // smithe", is reported as not unique.
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE players SET soundex = ? WHERE id IN (?, ?)"), {QStringLiteral("J5S53"), m_jon, m_john});
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE players SET soundex = ? WHERE id = ?"), {QStringLiteral("A5L"), m_ann});
}

void TestTournamentImport::cleanup()
{
    // Both are restored, so a shortened lock timing or the temporary program folder does not reach
    // the next test.
    WriteLockTiming() = LockTiming();
    mMain::SetProgramFolder(QString());
    m_database.reset();
}

// Writes the file as import.csv, scripts the file dialog and the first answer, and records what
// the screen showed and what it asked the desktop to open.
template <typename Screen>
Run TestTournamentImport::run(const QByteArray &file, MsgResult confirm, bool desktopShows,
                              const std::function<void(ImportScreen &)> &prepare)
{
    const QString path = WriteBytes(m_folder->path(), QStringLiteral("import.csv"), file);
    DialogScript script;
    DesktopScript desktop;
    // Registering a program for text/csv lets the screen open the reject report. Without it,
    // rejectListTheDesktopCannotShow sees the "not installed" message instead.
    if (desktopShows)
        desktop.registerProgram(QStringLiteral("text/csv"), QStringLiteral("/usr/bin/sheets"));
    script.choose(path);
    script.answer(confirm);
    Screen screen;
    screen.ScreenActivated();
    // prepare runs after activation and before the click, so it can connect to the screen's
    // progress bar before the run begins.
    if (prepare)
        prepare(screen);
    screen.Command1->click();
    Run shown;
    for (const ShownMessage &m : script.messages())
        shown.messages << m.text;
    shown.opened = desktop.openedFiles();
    return shown;
}

// The tournament's caption as the results screen lists it. Messages and the reject report carry
// this same text.
QString TestTournamentImport::tournamentText()
{
    fImportResults screen;
    screen.FillImportTournaments();
    return screen.cMultiTable->currentText();
}

void TestTournamentImport::registrations()
{
    db::Connection c = m_database->connect();
    // Ann holds a qualifier for this tournament, so her entry stores qualifier_id 1.
    AddQualifier(c, m_tournament, m_ann, QStringLiteral("Ann"), QStringLiteral("Lee"), true);
    // Eleven lines, the blank one included, as the first message counts. Seven are rejected; the
    // blank line is neither applied nor listed.
    const Run shown = run<fImportRegistrations>("ann lee,1,3\r\n"
                                                "bob stone,O'Neil's,2\r\n"
                                                "nobody here,New,1\r\n"
                                                "jonn smithe,2,4\r\n"
                                                "ANN LEE,1,3\r\n"
                                                "bob stone,2,13\r\n"
                                                "\"=cmd\",2,5,extra\r\n"
                                                ",2,5\r\n"
                                                "\r\n"
                                                "\"Bob, Stone\",o'neil's,3\r\n"
                                                "bob stone,o'neil's,3\r\n");
    const QString tournament = tournamentText();
    // The report's path is shown with native separators.
    QCOMPARE(shown.messages,
             QStringList({"You are about to import 11 registrations for \n" + tournament + "\n\nDo you wish to continue?",
                          "There were 7 players which could not be registered\ninto " + tournament +
                              "\n\nA reject list will now be displayed.\n" +
                              QDir::toNativeSeparators(mMain::ProgramFolder() + QStringLiteral("/reject.csv"))}));
    const QString report = mMain::ProgramFolder() + QStringLiteral("/reject.csv");
    QCOMPARE(shown.opened, QStringList{report});
    QCOMPARE(ReadBytes(report), "PLAYERS NOT REGISTERED\r\n" + tournament.toLatin1() +
                                    "\r\n\r\nPlayer Name,Table,Seat,Comment\r\n"
                                    "nobody here,New,1,Player not found\r\n"
                                    "jonn smithe,2,4,Player not unique or not found\r\n"
                                    "ANN LEE,1,3,Seat occupied\r\n"
                                    "bob stone,2,13,Missing or invalid field\r\n"
                                    "'=cmd,2,5,extra,Player not found\r\n"
                                    ",2,5,Missing or invalid field\r\n"
                                    "\"Bob, Stone\",o'neil's,3,Player not found\r\n"
                                    "\r\n");

    // Three entries: two receipts in a row, the new table found again whatever its capitals. Each
    // row's points are the tournament's that the player was given, never the table's own.
    const qint64 oneTable = TableId(c, m_tournament, QStringLiteral("1"));
    const qint64 newTable = TableId(c, m_tournament, QStringLiteral("O'Neil's"));
    QVERIFY(newTable > 0);
    // Receipts 1 to 3 run without gaps past the rejected lines. Each row stores 1100000 with an
    // admin_fee of 100000 and 25 points.
    QCOMPARE(rows(c, QStringLiteral("SELECT transaction_no, player_id, table_id, table_name, seat, amount, admin_fee, "
                                    "fpp_points, fpp_fee, freeroll_used, payment_type, qualifier_id, points, date "
                                    "FROM transactions ORDER BY id")),
             QStringList({QStringLiteral("1|%1|%2|1|3|1100000|100000|11|27500|110000|Import|1|25|%3")
                              .arg(m_ann).arg(oneTable).arg(Now().date().toString(Qt::ISODate)),
                          QStringLiteral("2|%1|%2|O'Neil's|2|1100000|100000|11|27500|110000|Import|0|25|%3")
                              .arg(m_bob).arg(newTable).arg(Now().date().toString(Qt::ISODate)),
                          QStringLiteral("3|%1|%2|O'Neil's|3|1100000|100000|11|27500|220000|Import|0|25|%3")
                              .arg(m_bob).arg(newTable).arg(Now().date().toString(Qt::ISODate))}));
    // Three entries: 3 × 1100000 = 3300000 collected. Tables go from 2 to 3 with O'Neil's.
    QCOMPARE(rows(c, QStringLiteral("SELECT tables, total_collected, no_of_entries FROM tournament")),
             QStringList{"3|3300000|3"});
    // Bob sits in seats 2 and 3 of the new table, and seat 3 records receipt 3.
    QCOMPARE(rows(c, QStringLiteral("SELECT seat_2_pid, seat_2_pnumber, seat_3_pid, seat_3_txid, no_seated, "
                                    "no_seats_used, no_of_players FROM tables WHERE id = ?"),
                  {newTable}),
             QStringList{QStringLiteral("%1|0101|%1|3|2|2|9").arg(m_bob)});
    // Bob's two entries give 2 × 25 = 50 points, 2 × 11 = 22 FPP and 2 × 1100000 in buy-ins.
    QCOMPARE(rows(c, QStringLiteral("SELECT points, fpp_points, total_buyin_to_date FROM players WHERE id = ?"), {m_bob}),
             QStringList{"50|22|2200000"});
    QCOMPARE(rows(c, QStringLiteral("SELECT used FROM qualifiers")).size(), 1);
    QCOMPARE(Count(c, QStringLiteral("SELECT COUNT(*) FROM tables WHERE name = ?"), {QStringLiteral("New")}), 0);
    QCOMPARE(Count(c, QStringLiteral("SELECT number FROM transactionnumber")), 3);
    // The last player registered, Bob, is left selected.
    QCOMPARE(qint64(mMain::SelectedPlayerId), m_bob);
}

void TestTournamentImport::fileForms_data()
{
    QTest::addColumn<QByteArray>("file");
    // Each row seats Ann and José at table 1, seats 1 and 2. The last line may end with any of the
    // endings, or with none.
    QTest::newRow("CRLF") << QByteArray("ann lee,1,1\r\njos\xC3\xA9 m\xC3\xBCller,1,2\r\n");
    QTest::newRow("LF") << QByteArray("ann lee,1,1\njos\xC3\xA9 m\xC3\xBCller,1,2");
    QTest::newRow("CR") << QByteArray("ann lee,1,1\rjos\xC3\xA9 m\xC3\xBCller,1,2\r");
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF" "ann lee,1,1\r\njos\xC3\xA9 m\xC3\xBCller,1,2\r\n");
    // In Windows-1252, é and ü are single bytes. The name is quoted here, which the reader also
    // accepts.
    QTest::newRow("Windows-1252") << QByteArray("ann lee,1,1\r\n\"jos\xE9 m\xFCller\",1,2\r\n");
}

void TestTournamentImport::fileForms()
{
    db::Connection c = m_database->connect();
    // José is stored as "Muller". The file's "müller" matches him only because ü is folded to u.
    const qint64 jose = AddPlayer(c, QStringLiteral("7"), QStringLiteral("José"), QStringLiteral("Muller"));
    QFETCH(QByteArray, file);
    const Run shown = run<fImportRegistrations>(file);
    QCOMPARE(shown.messages.last(), QStringLiteral("Registration Import Complete"));
    QCOMPARE(rows(c, QStringLiteral("SELECT seat_1_pid, seat_2_pid FROM tables WHERE name = ? AND tournament_id = ?"),
                  {QStringLiteral("1"), m_tournament}),
             QStringList{QStringLiteral("%1|%2").arg(m_ann).arg(jose)});
}

void TestTournamentImport::wrongFormat_data()
{
    QTest::addColumn<bool>("results");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("messages");
    const QString wrong = QStringLiteral("The selected file cannot be imported because it is the wrong format");
    // In these rows the format is judged by the first line. A four-field line later in a file, as
    // in registrations(), is only rejected.
    QTest::newRow("registrations of four fields") << false << QByteArray("ann lee,1,2,x\r\n") << QStringList{wrong};
    QTest::newRow("registrations of two fields") << false << QByteArray("ann lee,1\r\nbob stone,1,2\r\n") << QStringList{wrong};
    QTest::newRow("empty file") << false << QByteArray() << QStringList{wrong};
    // A quote still open at the end of the file shows "Could not read" before the wrong-format
    // message.
    QTest::newRow("cut short inside a quote") << false << QByteArray("ann lee,1,2\r\n\"bob stone,1,3")
                                              << QStringList{QStringLiteral("Could not read "), wrong};
    QTest::newRow("results of one field") << true << QByteArray("ann lee\r\n") << QStringList{wrong};
    QTest::newRow("results of three fields") << true << QByteArray("ann lee,1,x\r\n") << QStringList{wrong};
}

void TestTournamentImport::wrongFormat()
{
    QFETCH(bool, results);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, messages);
    const Run shown = results ? run<fImportResults>(file) : run<fImportRegistrations>(file);
    QCOMPARE(shown.messages.size(), messages.size());
    for (qsizetype i = 0; i < messages.size(); ++i)
        QVERIFY2(shown.messages[i].startsWith(messages[i]), qPrintable(shown.messages[i]));
    db::Connection c = m_database->connect();
    // A file refused as a whole writes no transaction.
    QCOMPARE(Count(c, QStringLiteral("SELECT COUNT(*) FROM transactions")), 0);
}

void TestTournamentImport::qualifiers()
{
    db::Connection c = m_database->connect();
    // Bob qualifies for another tournament, which does not stop his line here.
    const qint64 other = AddTournament(c, {QStringLiteral("Other Event")});
    AddQualifier(c, other, m_bob, QStringLiteral("Bob"), QStringLiteral("Stone"));
    const Run shown = run<fImportQualifiers>("ann lee,ignored\r\n"
                                             "jonn smithe\r\n"
                                             "new o'person\r\n"
                                             "ANN LEE\r\n"
                                             "bob stone\r\n"
                                             ",x\r\n"
                                             "\r\n");
    QCOMPARE(shown.messages.size(), 2);
    QCOMPARE(ReadBytes(mMain::ProgramFolder() + QStringLiteral("/reject.csv")),
             "QUALIFIERS NOT IMPORTED\r\n" + tournamentText().toLatin1() +
                 "\r\n\r\nPlayer Name,Comment\r\nANN LEE,Already imported\r\n,Missing or invalid field\r\n\r\n");
    const qint64 added = c.scalar(QStringLiteral("SELECT max(id) FROM players")).toLongLong();
    // Qualifiers store the names normalised, "Jonn Smithe" and "Operson", with the player matched
    // or created. SQLite returns the used flag as 0, the other engine as false.
    QCOMPARE(rows(c, QStringLiteral("SELECT first_name, last_name, player_id, used FROM qualifiers WHERE tourny_id = ? "
                                    "ORDER BY id"),
                  {m_tournament}),
             QStringList({QStringLiteral("Ann|Lee|%1|false").arg(m_ann), QStringLiteral("Jonn|Smithe|%1|false").arg(m_jon),
                          QStringLiteral("New|Operson|%1|false").arg(added),
                          QStringLiteral("Bob|Stone|%1|false").arg(m_bob)})
                 .replaceInStrings(QStringLiteral("false"), c.engine() == db::Engine::SQLite ? QStringLiteral("0")
                                                                                             : QStringLiteral("false")));
    // The created player gets number 2, source Import, gender Male and a soundex.
    QCOMPARE(Players(c, {QStringLiteral("source"), QStringLiteral("gender"), QStringLiteral("soundex")}).last(),
             QStringLiteral("2|New|Operson|Import|Male|NO162"));  // "1" is the walk-in's
    // The created player's consent_signed is left NULL.
    QVERIFY(c.scalar(QStringLiteral("SELECT consent_signed FROM players WHERE id = ?"), {added}).isNull());
    // The counter stands at 2 after issuing the new player's number.
    QCOMPARE(Count(c, QStringLiteral("SELECT player_number FROM playernumber")), 2);
}

void TestTournamentImport::qualifierLineWithAControlCharacter_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("rejected");  // its row of the reject report
    // The NUL is written as "?" in the report. QByteArrayLiteral keeps the NUL, where a plain char
    // literal would end at it.
    QTest::newRow("NUL in the name") << QByteArrayLiteral("new\0person")
                                     << QByteArray("new?person,Control character in a field");
    QTest::newRow("U+0001 in an ignored field") << QByteArray("new person,\x01")
                                                << QByteArray("new person,Control character in a field");
}

// The line is rejected whole, nothing of it stored; the lines around it are.
void TestTournamentImport::qualifierLineWithAControlCharacter()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, rejected);
    db::Connection c = m_database->connect();
    const QString players = QStringLiteral("SELECT count(*) FROM players");
    const qint64 before = Count(c, players);

    // The bad line sits between two good ones; only its report row and missing qualifier show it
    // was there.
    run<fImportQualifiers>("ann lee\r\n" + line + "\r\nbob stone\r\n");

    QCOMPARE(ReadBytes(mMain::ProgramFolder() + QStringLiteral("/reject.csv")),
             "QUALIFIERS NOT IMPORTED\r\n" + tournamentText().toLatin1() + "\r\n\r\nPlayer Name,Comment\r\n" +
                 rejected + "\r\n\r\n");
    QCOMPARE(rows(c, QStringLiteral("SELECT first_name, last_name, player_id FROM qualifiers WHERE tourny_id = ? "
                                    "ORDER BY id"),
                  {m_tournament}),
             QStringList({QStringLiteral("Ann|Lee|%1").arg(m_ann), QStringLiteral("Bob|Stone|%1").arg(m_bob)}));
    // The bad line creates no player, although its name matches no one.
    QCOMPARE(Count(c, players), before);
}

void TestTournamentImport::results()
{
    db::Connection c = m_database->connect();
    const qint64 table = TableId(c, m_tournament, QStringLiteral("2"));
    const qint64 dan = AddPlayer(c, QStringLiteral("104"), QStringLiteral("Dan"), QStringLiteral("Unseated"));
    int seat = 0;
    // Ann, Bob, Jon and John take seats 1 to 4 of table 2.
    for (qint64 player : {m_ann, m_bob, m_jon, m_john})
        QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return TakeSeat(session, table, ++seat, {player, QStringLiteral("x"), 0, QStringLiteral("1")}); }));
    // Bob sits twice more at table 1, whose id comes first: its first seat that holds him is his.
    // Dan sits in another tournament only.
    const qint64 firstTable = TableId(c, m_tournament, QStringLiteral("1"));
    QVERIFY(firstTable < table);
    // Bob also takes seats 8 and then 6 of table 1. His result uses seat 6, so seats are searched
    // by number, not by the order taken.
    for (int bobSeat : {8, 6})
        QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return TakeSeat(session, firstTable, bobSeat, {m_bob, QStringLiteral("x"), 0, QStringLiteral("1")}); }));
    // Dan's only seat is in another tournament, so his line is "Not seated".
    const qint64 otherTable = TableId(c, AddTournament(c), QStringLiteral("1"));
    QVERIFY(testsupport::InWriteSession([&](WriteSession &session) {
        return TakeSeat(session, otherTable, 1, {dan, QStringLiteral("x"), 0, QStringLiteral("1")});
    }));
    // Prizes exist for places 1 and 2, and points for places 1 and 3. So place 3 pays points only
    // and place 2 money only.
    for (const auto &[place, amount] : std::initializer_list<std::pair<int, int>>{{1, 500}, {2, 300}})
        testsupport::Fixture(c).insert(QStringLiteral("prizes"), db::Row()
                                               .set(QStringLiteral("tournament_id"), m_tournament)
                                               .set(QStringLiteral("place"), place)
                                               .set(QStringLiteral("amount"), Currency::fromWhole(amount))
                                               .set(QStringLiteral("player_id"), 0));
    for (const auto &[place, points] : std::initializer_list<std::pair<int, int>>{{1, 100}, {3, 50}})
        testsupport::Fixture(c).insert(QStringLiteral("points"), db::Row()
                                               .set(QStringLiteral("tournament_id"), m_tournament)
                                               .set(QStringLiteral("place"), place)
                                               .set(QStringLiteral("points"), points)
                                               .set(QStringLiteral("player_id"), 0));
    // Ann's prize total starts as NULL and ends at her prize alone, so NULL counts as zero.
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE players SET total_prizes_to_date = NULL WHERE id = ?"), {m_ann});

    // In order: a prize, points only, an unknown name, an unseated player, no place, a word,
    // "3rd", a place with nothing, a name matching two players, Ann paid again, and "2.5", which
    // is taken as place 2.
    const Run shown = run<fImportResults>("ann lee,1\r\n"
                                          "bob stone,3\r\n"
                                          "carl nobody,2\r\n"
                                          "dan unseated,2\r\n"
                                          "jon smith\r\n"
                                          "jon smith,abc\r\n"
                                          "jon smith,3rd\r\n"
                                          "jon smith,7\r\n"
                                          "jonn smithe,2\r\n"
                                          "ann lee,1\r\n"
                                          "john smyth,2.5\r\n");
    QCOMPARE(shown.messages.size(), 2);
    // "abc" and a missing place give "No place", but "3rd" gives "Missing or invalid field".
    QCOMPARE(ReadBytes(mMain::ProgramFolder() + QStringLiteral("/reject.csv")),
             "RESULTS NOT PROCESSED\r\n" + tournamentText().toLatin1() +
                 "\r\n\r\nPlayer Name,Place,Comment\r\n"
                 "carl nobody,2,Not seated\r\ndan unseated,2,Not seated\r\njon smith,No place\r\n"
                 "jon smith,abc,No place\r\njon smith,3rd,Missing or invalid field\r\njon smith,7,No prize/points\r\n"
                 "jonn smithe,2,Player not unique\r\nann lee,1,Already paid\r\n\r\n");
    const QString day = QDate(Now().date()).toString(Qt::ISODate);
    // Receipts 1 to 3. fromWhole(500) shows as 5000000 and fromWhole(300) as 3000000; Bob's row
    // carries only his 50 points.
    QCOMPARE(rows(c, QStringLiteral("SELECT transaction_no, type, player_id, amount, points, place, table_id, "
                                    "table_name, seat, date FROM transactions ORDER BY id")),
             QStringList({QStringLiteral("1|Prize|%1|5000000|100|1|%2|2|1|%3").arg(m_ann).arg(table).arg(day),
                          QStringLiteral("2|Prize|%1|0|50|3|%2|1|6|%3").arg(m_bob).arg(firstTable).arg(day),
                          QStringLiteral("3|Prize|%1|3000000|0|2|%2|2|4|%3").arg(m_john).arg(table).arg(day)}));
    QCOMPARE(rows(c, QStringLiteral("SELECT total_prizes_to_date, points, last_prize_amount FROM players WHERE id = ?"),
                  {m_ann}),
             QStringList{"5000000|100|5000000"});
    QCOMPARE(rows(c, QStringLiteral("SELECT place, player_id, transaction_no FROM prizes ORDER BY place")),
             QStringList({QStringLiteral("1|%1|1").arg(m_ann), QStringLiteral("2|%1|3").arg(m_john)}));
    QCOMPARE(rows(c, QStringLiteral("SELECT place, player_id, transaction_no FROM points ORDER BY place")),
             QStringList({QStringLiteral("1|%1|1").arg(m_ann), QStringLiteral("3|%1|2").arg(m_bob)}));
    // The single banking debit covers both prizes: 5000000 + 3000000 = 8000000.
    QCOMPARE(rows(c, QStringLiteral("SELECT debit FROM banking")), QStringList{"8000000"});
}

// A name shared by more players than one look-up of seats takes: the one seated is found.
void TestTournamentImport::resultAmongManyNamesakes()
{
    db::Connection c = m_database->connect();
    qint64 seated = 0;
    {
        const db::FixtureWrites fixture;  // its transaction writes the rows
        db::Transaction transaction(c);
        // 250 players named Kim Park; only the last one added, number 749, is seated below.
        for (int i = 0; i < 250; ++i)
            seated = AddPlayer(c, QString::number(500 + i), QStringLiteral("Kim"), QStringLiteral("Park"));
        transaction.commit();
    }
    const qint64 table = TableId(c, m_tournament, QStringLiteral("2"));
    QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return TakeSeat(session, table, 3, {seated, QStringLiteral("Kim Park"), 0, QStringLiteral("749")}); }));
    testsupport::Fixture(c).insert(QStringLiteral("prizes"), db::Row()
                                           .set(QStringLiteral("tournament_id"), m_tournament)
                                           .set(QStringLiteral("place"), 1)
                                           .set(QStringLiteral("amount"), Currency::fromWhole(100))
                                           .set(QStringLiteral("player_id"), 0));
    // ImportResults is called directly, with the settings the screens would use.
    const TournamentImportResult imported =
        ImportResults(TournamentImportSettingsFromState(), m_tournament, {{QStringLiteral("kim park"), QStringLiteral("1")}});
    QCOMPARE(imported.applied, 1);
    QCOMPARE(rows(c, QStringLiteral("SELECT player_id, table_id, table_name, seat FROM transactions")),
             QStringList{QStringLiteral("%1|%2|2|3").arg(seated).arg(table)});
}

void TestTournamentImport::rejectListTheDesktopCannotShow()
{
    // No program is registered for CSV files, so the report cannot be opened.
    const Run shown = run<fImportQualifiers>("ann lee\r\nANN LEE\r\n", MsgResult::Yes, false);
    const QString report = mMain::ProgramFolder() + QStringLiteral("/reject.csv");
    QVERIFY(shown.opened.isEmpty());
    // Only the last two messages are checked: the desktop's failure, then the path the report was
    // written to.
    QCOMPARE(shown.messages.mid(shown.messages.size() - 2),
             (QStringList{QStringLiteral("Application is not installed"),
                          QStringLiteral("The reject list was written to\n") + QDir::toNativeSeparators(report)}));
    // The report is still written even though the desktop cannot show it.
    QVERIFY(ReadBytes(report).contains("ANN LEE,Already imported"));
}

void TestTournamentImport::failureInTheMiddleOfALine()
{
    db::Connection c = m_database->connect();
    AddQualifier(c, m_tournament, m_bob, QStringLiteral("Bob"), QStringLiteral("Stone"));
    // Bob's transaction insert is refused. His line would otherwise have created table "New",
    // seated him and used his qualifier.
    RefuseInsert(c, QStringLiteral("transactions"), QStringLiteral("player_name"), QStringLiteral("Bob Stone"));
    const Run shown = run<fImportRegistrations>("ann lee,1,1\r\nbob stone,New,2\r\nann lee,2,3\r\n");
    QCOMPARE(shown.messages.size(), 2);
    QVERIFY2(shown.messages[1].startsWith(QStringLiteral("The import stopped at line 2 of the file:")),
             qPrintable(shown.messages[1]));
    // Ann's line stands; nothing of Bob's: no table, seat, totals, qualifier or receipt number.
    QCOMPARE(rows(c, QStringLiteral("SELECT player_id FROM transactions")), QStringList{QString::number(m_ann)});
    QCOMPARE(rows(c, QStringLiteral("SELECT tables, no_of_entries FROM tournament")), QStringList{"2|1"});
    QCOMPARE(Count(c, QStringLiteral("SELECT COUNT(*) FROM tables WHERE name = ?"), {QStringLiteral("New")}), 0);
    // The receipt counter is 1, because Bob's number was taken back with his line.
    QCOMPARE(Count(c, QStringLiteral("SELECT number FROM transactionnumber")), 1);
    QCOMPARE(Count(c, QStringLiteral("SELECT COUNT(*) FROM players WHERE id = ? AND total_buyin_to_date = 0"), {m_bob}), 1);
    QCOMPARE(Count(c, QStringLiteral("SELECT COUNT(*) FROM qualifiers WHERE used = ?"), {true}), 0);
}

void TestTournamentImport::lockNotTakenMidway_data()
{
    AddLockAfterFirstRows();
}

// The lock is not taken after the first batch: the run says where it stopped, why, and what it
// stored before, then lists the line it rejected before that; a failing lock says so in the stop
// message and never that nothing was updated.
void TestTournamentImport::lockNotTakenMidway()
{
    QFETCH(LockAfterFirst, lock);
    QFETCH(QString, why);
    WriteLockTiming() = {50, 1, [] {}};
    // The first line has no name and is rejected. Each of the 300 lines after it creates a new
    // player and a qualifier.
    QByteArray file = ",no name\r\n";
    for (int n = 0; n < 300; ++n)
        file += "qualifier" + QByteArray::number(n) + " new\r\n";
    db::Connection c = m_database->connect();
    // In the failing case, lock takes are refused once any qualifier exists.
    if (lock == LockAfterFirst::Failing)
        testsupport::RefuseLockTakes(c, QStringLiteral("EXISTS (SELECT 1 FROM qualifiers)"));
    std::optional<testsupport::OtherWorkstation> other;
    // In the held case, the other workstation starts from prepare, on the first progress above 0.
    const Run shown = run<fImportQualifiers>(file, MsgResult::Yes, true, [&](ImportScreen &screen) {
        if (lock == LockAfterFirst::Held)
            connect(screen.ProgressBar1, &QProgressBar::valueChanged, this, [&other](int percent) {
                if (percent > 0 && !other)
                    other.emplace();
            });
    });
    QVERIFY(lock != LockAfterFirst::Held || (other && other->tookLock()));
    other.reset();

    const qint64 stored = Count(c, QStringLiteral("SELECT COUNT(*) FROM qualifiers WHERE tourny_id = ?"), {m_tournament});
    // Some qualifiers but not all are stored: the stop falls after the first batch.
    QVERIFY(stored > 0 && stored < 300);
    const QString report = mMain::ProgramFolder() + QStringLiteral("/reject.csv");
    QStringList messages = shown.messages;
    QVERIFY2(!messages.join(u'\n').contains(NothingUpdated()), qPrintable(messages.join(u'\n')));
    if (lock == LockAfterFirst::Held)
        QVERIFY2(messages.takeAt(1).endsWith(QStringLiteral("Retry ?")), qPrintable(shown.messages[1]));
    QCOMPARE(messages.size(), 3);
    const QString head = QStringLiteral("The import stopped at line %1 of the file:\n\n").arg(stored + 2);
    const QString tail = QStringLiteral("\n\nThe lines before it are saved.");
    QVERIFY2(messages[1].startsWith(head) && messages[1].endsWith(tail) && messages[1].contains(why),
             qPrintable(messages[1]));
    // After the stop, the earlier rejected line is still reported and its list is opened.
    QCOMPARE(messages[2], "There were 1 players could not be imported\ninto " + tournamentText() +
                              "\n\nA reject list will now be displayed.\n" + QDir::toNativeSeparators(report));
    QCOMPARE(shown.opened, QStringList{report});
}

void TestTournamentImport::lineRefusedInTheMiddleOfABatch_data()
{
    QTest::addColumn<bool>("results");
    QTest::addColumn<QList<QStringList>>("lines");
    QTest::addColumn<QString>("reason");
    // Bob's line is refused after it has taken a receipt number and begun to write: a new table,
    // its seat; or his prize total and the "Prize" row.
    QTest::newRow("registrations") << false
                                   << QList<QStringList>{{"ann lee", "1", "1"}, {"bob stone", "New", "2"},
                                                         {"jon smith", "2", "3"}, {"john smyth", "2", "4"}}
                                   << QStringLiteral("Player not found");
    QTest::newRow("results") << true
                             << QList<QStringList>{{"ann lee", "1"}, {"bob stone", "2"}, {"jon smith", "3"},
                                                   {"john smyth", "4"}}
                             << QStringLiteral("Already paid");
}

// A line refused in the middle of a batch takes back only its own rows and its receipt number: the
// lines before and after it, in its batch and in the next, stand with gapless receipts.
void TestTournamentImport::lineRefusedInTheMiddleOfABatch()
{
    QFETCH(bool, results);
    QFETCH(QList<QStringList>, lines);
    QFETCH(QString, reason);
    db::Connection c = m_database->connect();
    // For results, the four players sit at table 2 in seats 1 to 4, each place with a prize of
    // 100. Updates to the place-2 prize are ignored, and Bob's line is refused.
    if (results) {
        const qint64 table = TableId(c, m_tournament, QStringLiteral("2"));
        int seat = 0;
        for (qint64 player : {m_ann, m_bob, m_jon, m_john}) {
            ++seat;
            QVERIFY(testsupport::InWriteSession([&](WriteSession &session) {
                return TakeSeat(session, table, seat, {player, QStringLiteral("x"), 0, QStringLiteral("1")});
            }));
            testsupport::Fixture(c).insert(QStringLiteral("prizes"), db::Row()
                                                                         .set(QStringLiteral("tournament_id"), m_tournament)
                                                                         .set(QStringLiteral("place"), seat)
                                                                         .set(QStringLiteral("amount"), Currency::fromWhole(100))
                                                                         .set(QStringLiteral("player_id"), 0));
        }
        IgnoreUpdate(c, QStringLiteral("prizes"), QStringLiteral("place"), QStringLiteral("2"));
    } else {
        // For registrations, updates to Bob's player row are ignored, and his line is refused.
        IgnoreUpdate(c, QStringLiteral("players"), QStringLiteral("last_name"), QStringLiteral("Stone"));
    }
    // Bob's row, the tables and the tournament's table count. Bob's refused line must leave all of
    // them as they were.
    const auto untouched = [&] {
        return rows(c, QStringLiteral("SELECT * FROM players WHERE id = ?"), {m_bob}) +
               rows(c, QStringLiteral("SELECT id, name FROM tables ORDER BY id")) +
               rows(c, QStringLiteral("SELECT tables FROM tournament ORDER BY id"));
    };
    const QStringList before = untouched();
    TournamentImportSettings settings = TournamentImportSettingsFromState();
    settings.linesPerWrite = 3;
    settings.batchMilliseconds = testsupport::OutOfReachMilliseconds;
    QList<qsizetype> progress;
    // Both import functions take the same arguments, so one function pointer serves either row.
    const auto import = results ? ImportResults : ImportRegistrations;
    const TournamentImportResult imported =
        import(settings, m_tournament, lines, [&progress](qsizetype next) { progress << next; });
    QVERIFY2(imported.failure.isEmpty(), qPrintable(imported.failure));
    QCOMPARE(imported.applied, 3);
    QCOMPARE(imported.rejects.size(), 1);
    QCOMPARE(imported.rejects[0].fields, lines[1]);
    QCOMPARE(imported.rejects[0].reason, reason);
    // Progress reports the number of lines done after each write: 3, then 4.
    QCOMPARE(progress, (QList<qsizetype>{3, 4}));
    // Receipts 1, 2 and 3 go to Ann, Jon and John, because Bob's taken number was given back and
    // reused.
    QCOMPARE(rows(c, QStringLiteral("SELECT transaction_no, player_id FROM transactions ORDER BY id")),
             QStringList({QStringLiteral("1|%1").arg(m_ann), QStringLiteral("2|%1").arg(m_jon),
                          QStringLiteral("3|%1").arg(m_john)}));
    QCOMPARE(Count(c, QStringLiteral("SELECT number FROM transactionnumber")), 3);
    QCOMPARE(untouched(), before);
}

// PostgreSQL: the server ends the batch's session on its second sale; the batch runs again on a new
// session and counts its lines, the rejected one too, once.
void TestTournamentImport::batchWhoseSessionEndedRunsAgain()
{
    if (m_database->engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no session to end");
    db::Connection c = m_database->connect();
    testsupport::EndOwnSessionOn(c, QStringLiteral("transactions"), 1, QStringLiteral("NEW.player_id = %1").arg(m_bob));
    TournamentImportSettings settings = TournamentImportSettingsFromState();
    // All four lines fit one batch, so progress is reported once, at 4, even though the batch runs
    // twice.
    settings.linesPerWrite = 4;
    settings.batchMilliseconds = testsupport::OutOfReachMilliseconds;
    QList<qsizetype> progress;
    const TournamentImportResult imported = ImportRegistrations(
        settings, m_tournament,
        {{"nobody known", "1", "5"}, {"ann lee", "1", "1"}, {"bob stone", "2", "2"}, {"jon smith", "2", "3"}},
        [&progress](qsizetype next) { progress << next; });

    QVERIFY2(imported.failure.isEmpty(), qPrintable(imported.failure));
    QCOMPARE(imported.applied, 3);
    QCOMPARE(imported.rejects.size(), 1);
    QCOMPARE(imported.rejects[0].reason, QStringLiteral("Player not found"));
    QCOMPARE(progress, QList<qsizetype>{4});
    // Receipts stay gapless from 1 to 3 after the rerun, and the counter ends at 3.
    QCOMPARE(rows(c, QStringLiteral("SELECT transaction_no, player_id FROM transactions ORDER BY id")),
             QStringList({QStringLiteral("1|%1").arg(m_ann), QStringLiteral("2|%1").arg(m_bob),
                          QStringLiteral("3|%1").arg(m_jon)}));
    QCOMPARE(Count(c, QStringLiteral("SELECT number FROM transactionnumber")), 3);
}

// A batch that has held the lock its time ends after the line it is writing, never before its first.
void TestTournamentImport::batchEndsAtItsTimeBound()
{
    TournamentImportSettings settings = TournamentImportSettingsFromState();
    // A bound of 0 is passed after every line, yet each batch still writes its first line. So
    // every batch is one line, and progress reads 1, 2, 3.
    settings.batchMilliseconds = 0;
    QList<qsizetype> progress;
    const TournamentImportResult imported =
        ImportRegistrations(settings, m_tournament, {{"ann lee", "1", "1"}, {"bob stone", "2", "2"}, {"jon smith", "2", "3"}},
                            [&progress](qsizetype next) { progress << next; });

    QVERIFY2(imported.failure.isEmpty(), qPrintable(imported.failure));
    QCOMPARE(imported.applied, 3);
    QCOMPARE(progress, (QList<qsizetype>{1, 2, 3}));
    db::Connection c = m_database->connect();
    QCOMPARE(Count(c, QStringLiteral("SELECT COUNT(*) FROM transactions")), 3);
}

void TestTournamentImport::rejectCells_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell");
    QTest::newRow("plain") << "Ann Lee" << "Ann Lee";
    // A comma wraps the cell in quotes, and so does a quote, which is also doubled.
    QTest::newRow("comma") << "Lee, Ann" << "\"Lee, Ann\"";
    QTest::newRow("quote") << "Say \"hi\"" << "\"Say \"\"hi\"\"\"";
    // A cell that starts with =, +, - or @ gets a leading apostrophe.
    for (const char *start : {"=", "+", "-", "@"})
        QTest::newRow(start) << QString::fromLatin1(start) + "1+2" << "'" + QString::fromLatin1(start) + "1+2";
    // The apostrophe goes inside the quotes that the comma calls for.
    QTest::newRow("formula with comma") << "=SUM(A1,A2)" << "\"'=SUM(A1,A2)\"";
    // NUL and U+0001 each become "?", while the tab is kept. QString(QChar(0)) inserts the NUL
    // that a string literal would end at.
    QTest::newRow("control characters") << "Bob" + QString(QChar(0)) + "\u0001Stone\t" << "Bob??Stone\t";
}

void TestTournamentImport::rejectCells()
{
    QFETCH(QString, text);
    QFETCH(QString, cell);
    QCOMPARE(RejectCell(text), cell);
}

// People open the report: a name beyond the code page goes out whole in UTF-8 with its mark; one
// within it stays in Windows-1252.
void TestTournamentImport::rejectReportKeepsEveryName()
{
    const QString path = m_folder->filePath(QStringLiteral("reject.csv"));
    // Writes a report for one name and returns its bytes.
    const auto report = [&path](const QString &name) {
        RejectReport(path, QStringLiteral("QUALIFIERS NOT IMPORTED"), QStringLiteral("Sunday"),
                     QStringLiteral("Player Name,Comment"), {{{name}, QStringLiteral("Already imported")}});
        return ReadBytes(path);
    };
    const QByteArray lines = "QUALIFIERS NOT IMPORTED\r\nSunday\r\n\r\nPlayer Name,Comment\r\n";
    // "José" fits the code page: é is one byte, and the file has no mark.
    QCOMPARE(report(QStringLiteral("José Lee")), lines + "Jos\xE9 Lee,Already imported\r\n\r\n");
    // "Ζωή" does not fit, so the whole file, headings included, is written as UTF-8 after the
    // mark.
    QCOMPARE(report(QStringLiteral("José Ζωή")),
             "\xEF\xBB\xBF" + lines + "Jos\xC3\xA9 \xCE\x96\xCF\x89\xCE\xAE,Already imported\r\n\r\n");
}

void TestTournamentImport::salesDuringAnImport()
{
    constexpr int lines = 120;
    DialogScript script;  // a "Retry ?" would stop the import, and fail the test
    const testsupport::LongLockWaits longWaits;  // the workers hold the lock as long as the machine makes them
    db::Connection c = m_database->connect();
    QList<QStringList> file;
    for (int i = 0; i < lines; ++i) {
        // Player000 to Player119, zero-padded so every name is unique.
        const QString first = QStringLiteral("Player%1").arg(i, 3, 10, QLatin1Char('0'));
        AddPlayer(c, QString::number(1000 + i), first, QStringLiteral("Imported"));
        file << QStringList{first + QStringLiteral(" imported"), QStringLiteral("T%1").arg(i / 12),
                            QString::number(i % 12 + 1)};
    }
    TournamentImportResult imported;
    // The import runs on its own thread while the two workers sell from their own processes. Its
    // kept write connection is closed on that same thread before the thread ends.
    std::thread importer([&] {
        imported = ImportRegistrations(TournamentImportSettingsFromState(), m_tournament, file);
        CloseKeptWriteConnection();
    });
    // The checks below count 120 sales from these two workers alongside the import's 120 entries.
    const QList<testsupport::WorkerRun> workers = testsupport::RunWorkers(
        {testsupport::WorkerArguments(m_database->settings(), {QStringLiteral("sales"), QStringLiteral("60"),
                                                               QStringLiteral("1"), QStringLiteral("unchecked")}),
         testsupport::WorkerArguments(m_database->settings(), {QStringLiteral("sales"), QStringLiteral("60"),
                                                               QStringLiteral("2"), QStringLiteral("unchecked")})},
        120);
    // Joined only after the workers have finished, so the counts below see every write from both
    // sides.
    importer.join();
    for (const testsupport::WorkerRun &w : workers)
        QCOMPARE(w.exitCode, 0);
    QCOMPARE(imported.applied, lines);
    QVERIFY(imported.rejects.isEmpty());
    QCOMPARE(Count(c, QStringLiteral("SELECT COUNT(*) FROM transactions")), lines + 120);
    // Every receipt number is distinct and the counter equals the row count, so no number was
    // given twice or lost while both sides wrote.
    QCOMPARE(Count(c, QStringLiteral("SELECT COUNT(DISTINCT transaction_no) FROM transactions")), lines + 120);
    QCOMPARE(Count(c, QStringLiteral("SELECT number FROM transactionnumber")), lines + 120);
    // The collected total matches the sum of the tournament's amounts, and entries equal the
    // imported lines alone.
    QCOMPARE(Count(c, QStringLiteral("SELECT total_collected FROM tournament WHERE id = ?"), {m_tournament}),
             Count(c, QStringLiteral("SELECT SUM(amount) FROM transactions WHERE tournament_id = ?"), {m_tournament}));
    QCOMPARE(Count(c, QStringLiteral("SELECT no_of_entries FROM tournament WHERE id = ?"), {m_tournament}), lines);
}

KIVOR_TEST_MAIN_WITH_WORKERS_OF(TestTournamentImport, QApplication)
#include "tst_tournamentimport.moc"
