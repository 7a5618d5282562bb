// The rules under the player dialog that need no screen: the e-mail test, numbering, the
// duplicate look-ups, and several workstations adding players at the same moment.
#include "playerfixtures.h"

#include "support/testdb.h"
#include "support/workers.h"

#include "database/configsettings.h"
#include "formkit/dialogs.h"
#include "players/playerrecord.h"
#include "screens/listsnapshot.h"

#include <QTest>

#include <cstdio>

using namespace players_test;
using testsupport::TestDatabase;

namespace {

// A workstation adding players as fast as it can: "addplayers COUNT WORKER auto|typed". With
// "auto" each player gets the next automatic number; with "typed" every workstation types the
// numbers 1 to COUNT and the same nicknames, so all but one of each must be refused.
int addPlayers(const QStringList &arguments)
{
    // Arguments come in order COUNT, WORKER and mode; any mode but "typed" runs as automatic
    // numbering.
    const int count = arguments.value(0).toInt();
    const QString worker = arguments.value(1);
    const bool typed = arguments.value(2) == QLatin1String("typed");
    UsePlayerSettings();
    mMain::AutoPlayerNo = !typed;
    // Nicknames must be unique, so in typed mode the repeated nicknames are refused as well as the
    // repeated numbers.
    mMain::NicknameUnique = true;
    DialogScript script;  // a lock question would be answered Yes
    int stored = 0;
    int invalid = 0;
    int other = 0;
    db::Connection connection;
    for (int i = 1; i <= count; ++i) {
        PlayerSave save;
        save.options = PlayerOptionsFromSettings();
        save.adding = true;
        save.entries.firstName = QStringLiteral("Worker") + worker;
        save.entries.lastName = QStringLiteral("Player %1").arg(i);
        // In auto mode the worker id is part of each nickname, so workers never clash on nicknames
        // and only the automatic numbers are contested.
        save.entries.nickname = typed ? QStringLiteral("nick%1").arg(i) : QStringLiteral("w%1-%2").arg(worker).arg(i);
        save.entries.playerNumber = typed ? QString::number(i) : QString();
        const PlayerSaveResult result = SavePlayerRecord(connection, save);
        // A save either stores, is refused as invalid (a duplicate number or nickname), or lands
        // in other, which the parent requires to stay zero.
        if (result.done())
            ++stored;
        else if (result.refusedFor(PlayerRefusal::Invalid))
            ++invalid;
        else
            ++other;
    }
    // One line in name=value form, read back by field() in the parent process; flushing makes sure
    // it is written before the worker exits.
    std::printf("stored=%d invalid=%d other=%d\n", stored, invalid, other);
    std::fflush(stdout);
    return 0;
}

// Registered during static initialisation so that a worker process started with "addplayers" runs
// addPlayers; the constant is kept only for that side effect.
const bool addPlayersTask = testsupport::AddWorkerTask(QStringLiteral("addplayers"), addPlayers);

// Finds name=value among blank-separated words and returns the value, or -1 if the name is absent;
// from "stored=15 invalid=0 other=0", "invalid" gives 0.
int field(const QString &output, const QString &name)
{
    for (const QString &part : output.simplified().split(u' '))
        if (part.startsWith(name + u'='))
            return part.section(u'=', 1).toInt();
    return -1;
}

}  // namespace

class TestPlayerRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void isValidEmail_data();
    void isValidEmail();
    void nextPlayerNumber_data();
    void nextPlayerNumber();
    void numbersAreComparedByValue();
    void longNumbers_data();
    void longNumbers();
    void nicknameLookUp();
    void workstationsAddingAtOnce_data();
    void workstationsAddingAtOnce();
    void accessIsCheckedByTheOperations_data();
    void accessIsCheckedByTheOperations();
};

// No database is made here; each test that needs one builds its own so settings can be set first.
void TestPlayerRules::init()
{
    mMain::ResetState();
    UsePlayerSettings();
}

void TestPlayerRules::cleanup()
{
    mMain::ResetState();
}

void TestPlayerRules::isValidEmail_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "ann@example.com" << true;
    // An empty part before the @ and a double dot before it both pass; the rules are about one @,
    // blanks and dots after the @.
    QTest::newRow("nothing before the @") << "@example.com" << true;
    QTest::newRow("two dots before the @") << "ann..lee@example.com" << true;
    QTest::newRow("one character between @ and dot") << "a@b.c" << true;
    QTest::newRow("capitals") << "ANN@EXAMPLE.COM" << true;
    QTest::newRow("dot right after the @") << "ann@.example.com" << false;
    QTest::newRow("dot right before the @") << "ann.@example.com" << false;
    // After the @ there must be a dot, not as its first character, not doubled and not as the last
    // character of the address.
    QTest::newRow("no dot after the @") << "ann@example" << false;
    QTest::newRow("dot only as the character after the @") << "ann@b" << false;
    QTest::newRow("last character a dot") << "ann@example.com." << false;
    QTest::newRow("two dots after the @") << "ann@example..com" << false;
    QTest::newRow("blank inside") << "ann lee@example.com" << false;
    QTest::newRow("leading blank") << " ann@example.com" << false;
    QTest::newRow("trailing blank") << "ann@example.com " << false;
    QTest::newRow("second @") << "ann@lee@example.com" << false;
    QTest::newRow("no @") << "ann.example.com" << false;
}

void TestPlayerRules::isValidEmail()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QCOMPARE(IsValidEmail(address), valid);
}

void TestPlayerRules::nextPlayerNumber_data()
{
    // counter is the value stored in playernumber; the number issued is the smallest one above it
    // that no player uses by value, and 1 is never issued.
    QTest::addColumn<qint64>("counter");
    QTest::addColumn<QStringList>("used");
    QTest::addColumn<qint64>("issued");
    // Counter 100: 101 is used, 0102 counts as 102, so 103 is issued; 104 being used does not
    // matter.
    QTest::newRow("skips numbers in use, 0102 is 102") << qint64(100) << QStringList{"101", "0102", "104"} << qint64(103);
    QTest::newRow("nothing above the counter") << qint64(100) << QStringList{"5", "100"} << qint64(101);
    QTest::newRow("texts that are no number are no use") << qint64(10) << QStringList{"11a", "", "x"} << qint64(11);
    QTest::newRow("a fresh register: 1 is the walk-in's") << qint64(0) << QStringList{} << qint64(2);
    // From counter 0, 1 is skipped, 2 and 3 are used as 02 and 3, so 4 is issued.
    QTest::newRow("imported numbers the counter never saw") << qint64(0) << QStringList{"02", "3"} << qint64(4);
    QStringList run;
    for (int n = 1; n <= 2500; ++n)
        run << QString::number(n);
    // Every number from 1 to 2500 is taken, so the search must walk past all of them to 2501.
    QTest::newRow("a long run of numbers in use") << qint64(0) << run << qint64(2501);
}

void TestPlayerRules::nextPlayerNumber()
{
    QFETCH(qint64, counter);
    QFETCH(QStringList, used);
    QFETCH(qint64, issued);
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    {
        const db::FixtureWrites fixture;  // its transaction writes the rows
        db::Transaction fill(c);
        for (const QString &number : used)
            AddPlayer(c, {QStringLiteral("A"), QStringLiteral("B"), number, QString()});
        // playernumber has the counter row, and every row of it is set to the case's counter
        // value.
        testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE playernumber SET player_number = ?"), {counter});
        fill.commit();
    }
    QCOMPARE(testsupport::InWriteSession([](WriteSession &session) { return NextPlayerNumber(session); }), issued);
    // Issuing also moves the stored counter up to the number it issued.
    QCOMPARE(c.scalar(QStringLiteral("SELECT player_number FROM playernumber")).toLongLong(), issued);
}

void TestPlayerRules::numbersAreComparedByValue()
{
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    AddPlayer(c, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("007"), QString()});
    AddPlayer(c, {QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("12a"), QString()});
    // 007 is found by 7, 007 and 0007 alike, but not by 70, and 12a is no number, so 12 finds
    // nothing.
    QVERIFY(PlayerNumberExists(c, QStringLiteral("7")));
    QVERIFY(PlayerNumberExists(c, QStringLiteral("007")));
    QVERIFY(PlayerNumberExists(c, QStringLiteral("0007")));
    QVERIFY(!PlayerNumberExists(c, QStringLiteral("70")));
    QVERIFY(!PlayerNumberExists(c, QStringLiteral("12")));
}

void TestPlayerRules::longNumbers_data()
{
    QTest::addColumn<QString>("number");
    // Each pair differs by one in the last digit, so any comparison through a double or a 64-bit
    // integer would make them equal.
    QTest::addColumn<QString>("neighbour");  // one apart: the same number once rounded
    QTest::newRow("1 digit") << "7" << "8";
    QTest::newRow("16 digits, past a double") << "9007199254740993" << "9007199254740992";
    QTest::newRow("19 digits, past 64 bits") << "9223372036854775808" << "9223372036854775807";
    QTest::newRow("25 digits") << "1234567890123456789012345" << "1234567890123456789012346";
    QTest::newRow("99 digits") << QString(99, u'9') << QString(98, u'9') + u'8';
}

// A number is saved as typed but for its leading zeros, found by value, refused as a duplicate
// at any length, and a number one apart is another number.
void TestPlayerRules::longNumbers()
{
    QFETCH(QString, number);
    QFETCH(QString, neighbour);
    // Allows numbers of up to 99 digits, so the longest case is accepted.
    mMain::PlayerNoDigits = 99;
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    DialogScript script;
    const auto save = [&c](const QString &typed, const QString &last) {
        PlayerSave s;
        s.options = PlayerOptionsFromSettings();
        s.adding = true;
        s.entries.firstName = QStringLiteral("Ann");
        s.entries.lastName = last;
        s.entries.playerNumber = typed;
        return SavePlayerRecord(c, s);
    };
    // Typed with two leading zeros, which the stored value must drop.
    const PlayerSaveResult first = save(QStringLiteral("00") + number, QStringLiteral("First"));
    QVERIFY(first.done());
    QCOMPARE(c.scalar(QStringLiteral("SELECT player_number FROM players WHERE id = ?"), {first.value}).toString(), number);

    QVERIFY(PlayerNumberExists(c, number));
    QVERIFY(PlayerNumberExists(c, QStringLiteral("0") + number));
    QVERIFY(!PlayerNumberExists(c, neighbour));
    const PlayerSaveResult again = save(number, QStringLiteral("Again"));
    QVERIFY(again.refusedFor(PlayerRefusal::Invalid));
    QCOMPARE(again.refusal.lines, QStringList{"- Player Number has already been used (duplicates not allowed)"});
    QVERIFY(save(neighbour, QStringLiteral("Neighbour")).done());

    // The list searches by number: the whole number with a leading zero finds only its player.
    ListSnapshot list(QStringLiteral("players"), {{QStringLiteral("last_name"), QString()},
                                                  {QStringLiteral("player_number"), QString(), ListColumn::Digits}});
    list.Search(c, 1, QStringLiteral("0") + number);
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.text(0, 0), QStringLiteral("First"));
    // With the last digit dropped both First and Neighbour begin with the search text; for the one
    // digit case it is empty and finds both.
    list.Search(c, 1, number.left(number.size() - 1));  // both begin so
    QCOMPARE(list.rowCount(), 2);
}

void TestPlayerRules::nicknameLookUp()
{
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    const qint64 darcy = AddPlayer(c, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("D'Arcy")});
    QVERIFY(NicknameExists(c, QStringLiteral("D'Arcy")));
    // Look-ups ignore case and surrounding blanks, and the apostrophe is matched literally.
    QVERIFY(NicknameExists(c, QStringLiteral("  d'arcy ")));
    // Passing a player's id leaves that player's own row out, so saving a player with an unchanged
    // nickname does not find itself.
    QVERIFY(!NicknameExists(c, QStringLiteral("D'Arcy"), darcy));  // the player's own row
    QVERIFY(!NicknameExists(c, QStringLiteral("D'Arc")));
    // The underscore matches only itself, not any character.
    QVERIFY(!NicknameExists(c, QStringLiteral("D_Arcy")));
}

void TestPlayerRules::workstationsAddingAtOnce_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("automatic numbers") << "auto";
    QTest::newRow("the same numbers and nicknames typed") << "typed";
}

void TestPlayerRules::workstationsAddingAtOnce()
{
    QFETCH(QString, mode);
    // Four workers each try to add fifteen players at the same time.
    constexpr int workstations = 4;
    constexpr int each = 15;
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    QList<QStringList> arguments;
    for (int w = 0; w < workstations; ++w)
        arguments << testsupport::WorkerArguments(database.settings(), {QStringLiteral("addplayers"), QString::number(each),
                                                                        QString::number(w), mode});
    int stored = 0;
    int invalid = 0;
    // All workers run at once; each must exit with 0 and report no outcome other than stored or
    // invalid.
    for (const testsupport::WorkerRun &run : testsupport::RunWorkers(arguments, 120)) {
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(field(run.output, QStringLiteral("other")), 0);
        stored += field(run.output, QStringLiteral("stored"));
        invalid += field(run.output, QStringLiteral("invalid"));
    }
    db::Connection c = database.connect();
    const qint64 players = c.scalar(QStringLiteral("SELECT count(*) FROM players")).toLongLong();
    const qint64 numbers = c.scalar(QStringLiteral("SELECT count(DISTINCT player_number) FROM players")).toLongLong();
    // Every stored player must have a different number and a different nickname, ignoring case.
    const qint64 nicknames = c.scalar(QStringLiteral("SELECT count(DISTINCT lower(nickname)) FROM players")).toLongLong();
    QCOMPARE(players, qint64(stored));
    QCOMPARE(numbers, players);
    QCOMPARE(nicknames, players);
    if (mode == QLatin1String("auto")) {
        QCOMPARE(stored, workstations * each);
        // Past "1", the walk-in's number.
        QCOMPARE(c.scalar(QStringLiteral("SELECT player_number FROM playernumber")).toLongLong(),
                 qint64(workstations * each + 1));
    } else {
        QCOMPARE(stored, each);  // each number once, whoever came first
        // Each number from 1 to 15 is stored once; the other three workers get all 45 of their
        // tries refused as invalid.
        QCOMPARE(invalid, (workstations - 1) * each);
    }
}

void TestPlayerRules::accessIsCheckedByTheOperations_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<bool>("deletes");
    // Level 0 may do neither, a cashier may save but not delete, and a tournament director may do
    // both.
    QTest::newRow("nobody logged in") << 0 << false << false;
    QTest::newRow("cashier") << 1 << true << false;
    QTest::newRow("tournament director") << 2 << true << true;
}

void TestPlayerRules::accessIsCheckedByTheOperations()
{
    QFETCH(int, level);
    QFETCH(bool, saves);
    QFETCH(bool, deletes);
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    const qint64 ann = AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Adams"), QStringLiteral("1"), QString()});
    mMain::AccessLevel = 3;  // the shared variable is not what the operations read
    DialogScript script;

    PlayerSave save;
    save.options = PlayerOptionsFromSettings();
    // The level given in the save options is what the save checks.
    save.options.actor.level = AccessLevel(level);
    save.adding = true;
    save.entries.firstName = QStringLiteral("Bob");
    save.entries.lastName = QStringLiteral("Baker");
    save.entries.playerNumber = QStringLiteral("2");
    const PlayerSaveResult saved = SavePlayerRecord(c, save);
    QCOMPARE(saved.done(), saves);
    QCOMPARE(saved.refusedFor(PlayerRefusal::NotAllowed), !saves);
    // The delete gets the level directly, so with level 3 still set globally only this argument
    // decides.
    const PlayerDeleteResult deleted = DeletePlayerRecord({AccessLevel(level)}, ann);
    QCOMPARE(deleted.done(), deletes);
    if (!deletes)
        QCOMPARE(deleted.refusal.lines, QStringList{"Your security level does not allow you to delete"});

    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM players WHERE last_name = ?"), {QStringLiteral("Baker")})
                 .toLongLong(),
             saves ? 1 : 0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM players WHERE id = ?"), {ann}).toLongLong(), deletes ? 0 : 1);
    // Refusals come back in the results; no message box is shown for them.
    QVERIFY(script.messages().isEmpty());
}

KIVOR_TEST_MAIN_WITH_WORKERS(TestPlayerRules)
#include "tst_playerrules.moc"
