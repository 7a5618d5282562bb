/*
 * Tests the startup data upgrade, UpgradeData, once for each engine row that AddEngineRows
 * supplies. runUpgrade sets the version the start loaded, calls UpgradeData, and returns what the
 * user would have seen: splash notices, splash closes, dialog messages, and whether the start
 * ended. The helpers in the anonymous namespace read the database back through db::Connection:
 * table and column lists, a full snapshot, and the payment captions. Tests compare these before
 * and after a run. The mMain globals and the two timing settings are shared state; init resets
 * them before every test, and tests that prepare a database first call mMain::ResetState again
 * before the run.
 */
#include "support/pgproxy.h"
#include "support/testdb.h"
#include "support/workers.h"

#include "database/configsettings.h"
#include "database/schema.h"
#include "database/serverwait.h"
#include "database/upgrade.h"
#include "database/writelock.h"
#include "formkit/dialogs.h"
#include "shared/settings.h"
#include "values/mMain.h"
#include "values/passwords.h"
#include "values/splash.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using testsupport::TestDatabase;

namespace {

// What one UpgradeData call left visible: ended is set only when it threw FatalStartupError,
// messages are the dialogs DialogScript recorded, notices are the texts given to the splash's
// first hook, and splashClosed counts calls to its second hook.
struct UpgradeRun {
    bool ended = false;
    QList<ShownMessage> messages;
    QStringList notices;
    int splashClosed = 0;
};

// One start's upgrade, with DataVersion as the start loaded it.
UpgradeRun runUpgrade(const QString &loadedVersion)
{
    UpgradeRun run;
    // The hooks capture the local run by reference. They are cleared again before returning, so no
    // installed hook can point at the local after it is gone.
    InstallSplashHooks({[&run](const QString &text) { run.notices << text; }, [&run] { ++run.splashClosed; }});
    // UpgradeData compares this loaded version with the stored data and the program's version.
    // Tests pass an empty QString for a database that was never stamped.
    mMain::DataVersion = loadedVersion;
    // The script has to exist before the call so that the dialogs shown during it are recorded.
    // The messages are read only after the call.
    DialogScript script;
    try {
        UpgradeData();
    } catch (const FatalStartupError &) {
        // Only FatalStartupError is caught, so a refused or failed upgrade becomes run.ended. Any
        // other exception still fails the test.
        run.ended = true;
    }
    run.messages = script.messages();
    // Removes the hooks before run is returned by value; see the note on installing them.
    InstallSplashHooks({});
    return run;
}

QStringList tableNames(db::Connection &c)
{
    // SQLite lists its tables in sqlite_master, minus its own sqlite-prefixed ones. PostgreSQL
    // lists those of the current schema. Both are sorted by name, so two engines give comparable
    // lists.
    db::Query q = c.select(c.engine() == db::Engine::SQLite
                               ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                "AND name NOT LIKE 'sqlite%' ORDER BY name")
                               : QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                "WHERE table_schema = current_schema() ORDER BY table_name"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString().toLower();
    return names;
}

// Each column with its declared type, in table order.
QStringList columnsWithTypes(db::Connection &c, const QString &table)
{
    db::Query q = c.select(c.engine() == db::Engine::SQLite
                               ? QStringLiteral("SELECT name, type, '' FROM pragma_table_info(?)")
                               : QStringLiteral("SELECT column_name, data_type, character_maximum_length "
                                                "FROM information_schema.columns WHERE table_schema = current_schema() "
                                                "AND table_name = ? ORDER BY ordinal_position"),
                           {table});
    QStringList columns;
    while (q.next())
        columns << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return columns;
}

// Every table with its columns and rows: two equal snapshots mean an unchanged database. Each
// look opens a connection of its own: Qt's SQLite driver misreads "SELECT *" on a connection
// opened before another one changed the table.
QStringList snapshot(const TestDatabase &database)
{
    db::Connection c = database.connect();
    QStringList out;
    for (const QString &table : tableNames(c)) {
        out << table + QLatin1String(": ") + columnsWithTypes(c, table).join(QLatin1String(", "));
        // Ordering by id keeps rows in the same order in two snapshots, so equal lists mean equal
        // contents. It relies on every table having an id column.
        db::Query rows = c.select(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(db::Identifier(table)));
        // The width comes from the result itself, so SELECT * covers columns an upgrade added.
        const int width = static_cast<int>(rows.columns().size());
        while (rows.next()) {
            QStringList values;
            for (int i = 0; i < width; ++i)
                values << (rows.value(i).isNull() ? QStringLiteral("<null>") : rows.value(i).toString());
            out << values.join(QLatin1Char('|'));
        }
    }
    return out;
}

QStringList columnNames(db::Connection &c, const QString &table)
{
    QStringList names;
    for (const QString &column : columnsWithTypes(c, table))
        names << column.section(QLatin1Char(' '), 0, 0).toLower();
    names.sort();
    return names;
}

QStringList words(const char *text)
{
    // SkipEmptyParts drops the empty pieces that doubled spaces would give, so every entry is a
    // real name.
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList seatWords(const char *prefix, const char *suffix)
{
    QStringList names;
    // Twelve names, for seats 1 to 12. For example, seatWords("seat_", "_pnumber") gives
    // seat_1_pnumber through seat_12_pnumber, and seatWords("use_seat_", "") gives use_seat_1
    // through use_seat_12.
    for (int n = 1; n <= 12; ++n)
        names << QStringLiteral("%1%2%3").arg(QLatin1String(prefix)).arg(n).arg(QLatin1String(suffix));
    return names;
}

// What the upgrade adds to the base tables, and the tables it makes.
QMap<QString, QStringList> addedColumns()
{
    // Keys are lowercase table names. A list that holds "id" describes a table the upgrade creates
    // whole. Any other list gives the columns the upgrade adds to a base table of the same name.
    // newDatabaseGetsFullSchema checks both kinds.
    return {
        {QStringLiteral("config"),
         words("print_fees stop_single_table_duplicate mobile webservice_lookup webservice_url webservice_query "
               "webservice_response receipt_header hide_tourny payment_1 payment_2 payment_3 payment_4 payment_5 "
               "payment_6 payment_7 data_version last_import last_export player_no_digits datasync_date "
               "start_multiseatingchart nationality mag_cards print_reference_no print_received_by user_win_csymbol "
               "nickname_duplicates nickname_blank clock_24hr print_receipts auto_program_upgrade auto_player_no "
               "use_fpp fpp_percent fpp_value nickname receipt_footer_2 playernumber datasync datasync_manual "
               "datasync_url upgrade_host template_host datasync_last_id")},
        {QStringLiteral("tournament"),
         words("allow_addon addon_no duplicate prize_contribution print_receipt random_seating manual_seating "
               "other_fee flight_id use_points total_points pointstype")},
        {QStringLiteral("transactions"), words("qualifier_id payment_type fpp_fee fpp_points pointstype")},
        {QStringLiteral("staff"), words("all_player_fields")},
        {QStringLiteral("tables"),
         words("single_duplicate no_seats_used") + seatWords("use_seat_", "") + seatWords("seat_", "_pnumber")},
        {QStringLiteral("players"),
         words("last_update_type last_update_date old_player_number other_names soundex fpp_points")},
        {QStringLiteral("qualifiers"), words("id tourny_id first_name last_name player_id used")},
        {QStringLiteral("flights"), words("id name closed")},
        {QStringLiteral("lock"), words("id lock")},
        {QStringLiteral("points"),
         words("id tournament_id event_name place points total_pool player_id player_name transaction_no")},
        {QStringLiteral("pointstype"), words("id points_id points_name")},
        {QStringLiteral("import_log"), words("id file_name")},
        {QStringLiteral("writemark"), words("id mark marked_on")},
    };
}

qint64 count(db::Connection &c, const QString &sql)
{
    // A Null result, such as sum() over no rows, converts to 0 through toLongLong.
    return c.scalar(sql).toLongLong();
}

// Compares a config value by the kind of the expected value; an invalid one expects Null.
void compareValue(db::Query &row, const QString &column, const QVariant &expected)
{
    // The column name is passed as the QVERIFY2 message, so a failing check names the column.
    const QByteArray where = column.toLatin1();
    // An invalid expected QVariant means the column must be Null. Anything else requires a
    // non-Null value.
    if (!expected.isValid()) {
        QVERIFY2(row.isNull(column), where.constData());
        return;
    }
    QVERIFY2(!row.isNull(column), where.constData());
    // The expected value's type picks the row accessor: boolean, integer, or date. Text given as
    // const char* or QString falls to the default branch and compares as text.
    switch (expected.typeId()) {
    case QMetaType::Bool:
        QVERIFY2(row.boolean(column) == expected.toBool(), where.constData());
        break;
    case QMetaType::Int:
        QVERIFY2(row.integer(column) == expected.toInt(), where.constData());
        break;
    case QMetaType::QDate:
        QVERIFY2(row.date(column) == expected.toDate(), where.constData());
        break;
    default:
        // QCOMPARE here rather than QVERIFY2, so a text mismatch prints both values.
        QCOMPARE(row.text(column), expected.toString());
    }
}

// One caption for each of payment_1 to payment_7, in order. The seventh is empty text, not Null.
const QStringList defaultPayments = {QStringLiteral("Non-cash"),    QStringLiteral("<D>Cash"),
                                     QStringLiteral("Satellite"),   QStringLiteral("Credit Card"),
                                     QStringLiteral("Online Entry"), QStringLiteral("External Satellite"),
                                     QStringLiteral("")};

// Reads payment_1 to payment_7 from the first config row by id. A Null column becomes an invalid
// QVariant, which differs from an empty string, so Null and "" are told apart.
QVariantList paymentValues(const TestDatabase &database)
{
    db::Connection c = database.connect();
    db::Query row = c.select(QStringLiteral("SELECT * FROM config ORDER BY id"));
    row.next();
    QVariantList values;
    for (int n = 1; n <= 7; ++n) {
        const QString column = QStringLiteral("payment_%1").arg(n);
        values << (row.isNull(column) ? QVariant() : QVariant(row.text(column)));
    }
    return values;
}

}  // namespace

class TestUpgrade : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs every test function once per row of this global data, so each case runs on every
    // engine AddEngineRows adds.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();

    void newDatabaseGetsFullSchema();
    void edgeCases_data();
    void edgeCases();
    void soundexOfNullNames();
    void oldRegisterIsMended();
    void controlCharacterInOldName();
    void failureLeavesDatabaseAsItWas();
    void masterPassword_data();
    void masterPassword();
    void folders_data();
    void folders();
    void workstationsStartingTogether();
    void heldLockRefusedEndsTheStart();
    void silentServerIsGivenUpAtTheBound();
};

void TestUpgrade::init()
{
    // Runs before each test function. Resetting the globals and both timings undoes what
    // heldLockRefusedEndsTheStart and silentServerIsGivenUpAtTheBound change, so later tests start
    // from the defaults.
    mMain::ResetState();
    WriteLockTiming() = LockTiming();
    db::ServerWaitTiming() = db::WaitTiming();
}

void TestUpgrade::newDatabaseGetsFullSchema()
{
    TestDatabase database;
    QTemporaryDir files;
    // The trailing slash matters because the upgrade's "in" and "out" folders are checked under
    // this path.
    mMain::FilePath = files.path() + QLatin1Char('/');
    const UpgradeRun run = runUpgrade(QString());
    QVERIFY(!run.ended);
    QVERIFY(run.messages.isEmpty());
    // A base database gets only the "Check database" notice, and the splash is not closed.
    QCOMPARE(run.notices, QStringList{QStringLiteral("Check database")});
    QCOMPARE(run.splashClosed, 0);
    // The variables of the columns just added hold their defaults from this start on.
    QCOMPARE(mMain::PlayerNoDigits, qint16(8));
    QVERIFY(mMain::PrintReceipts);
    QCOMPARE(mMain::ReceiptHeader, QStringLiteral("POKER TOURNAMENT RECEIPT"));

    db::Connection c = database.connect();
    const QMap<QString, QStringList> added = addedColumns();
    // Starts from the tables the upgrade creates, then adds the base tables. Base tables that also
    // gain columns, such as config, appear twice until removeDuplicates.
    QStringList expectedTables = added.keys();
    for (const schema::Table &table : schema::BaseTables()) {
        // A base table must have exactly its schema columns plus the ones the upgrade adds.
        QStringList expected = added.value(table.name);
        for (const schema::Column &column : table.columns)
            expected << column.name;
        expected.sort();
        QCOMPARE(columnNames(c, table.name), expected);
        expectedTables << table.name;
    }
    for (const QString &table : added.keys()) {
        QStringList expected = added.value(table);
        // Lists without "id" belong to base tables, which the loop above has already checked in
        // full.
        if (!expected.contains(QLatin1String("id")))
            continue;
        expected.sort();
        QCOMPARE(columnNames(c, table), expected);
    }
    expectedTables.removeDuplicates();
    expectedTables.sort();
    QCOMPARE(tableNames(c), expectedTables);

    db::Query config = c.select(QStringLiteral("SELECT * FROM config ORDER BY id"));
    QVERIFY(config.next());
    // Expected config values after the upgrade. QVariant() expects Null, as compareValue reads it.
    const QList<QPair<const char *, QVariant>> values = {
        {"print_fees", false}, {"stop_single_table_duplicate", false}, {"mobile", "Mobile / Cell"},
        {"webservice_lookup", false}, {"webservice_url", ""}, {"webservice_query", ""},
        {"webservice_response", ""}, {"receipt_header", "POKER TOURNAMENT RECEIPT"}, {"hide_tourny", true},
        {"data_version", mMain::ProgramVersion()}, {"last_import", QVariant()}, {"last_export", QVariant()},
        {"player_no_digits", 8}, {"datasync_date", QDate(2000, 1, 1)}, {"start_multiseatingchart", false},
        {"nationality", "Nationality"}, {"mag_cards", false}, {"print_reference_no", true},
        {"print_received_by", true}, {"user_win_csymbol", false}, {"nickname_duplicates", false},
        {"nickname_blank", false}, {"clock_24hr", false}, {"print_receipts", true},
        {"auto_program_upgrade", true}, {"auto_player_no", false}, {"use_fpp", false}, {"fpp_percent", 0},
        {"fpp_value", 0}, {"nickname", "Nickname"}, {"receipt_footer_2", QVariant()},
        {"playernumber", "Player number"}, {"datasync", false}, {"datasync_manual", false}, {"datasync_url", ""},
        {"upgrade_host", ""}, {"template_host", ""}, {"datasync_last_id", QVariant()},
    };
    for (const auto &[column, value] : values)
        compareValue(config, QString::fromLatin1(column), value);
    QCOMPARE(paymentValues(database), QVariantList(defaultPayments.cbegin(), defaultPayments.cend()));

    // The upgrade leaves exactly one lock row, and it is not locked.
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM lock")), 1);
    {
        db::Query lock = c.select(QStringLiteral("SELECT lock FROM lock"));
        QVERIFY(lock.next());
        QCOMPARE(lock.boolean(QStringLiteral("lock")), false);
    }
    db::Query series = c.select(QStringLiteral("SELECT points_id, points_name FROM pointstype ORDER BY id"));
    // Five series, with points_id 1 to 5 named "Points Series 1" to "Points Series 5", and no
    // sixth row.
    for (int n = 1; n <= 5; ++n) {
        QVERIFY(series.next());
        QCOMPARE(series.integer(QStringLiteral("points_id")), n);
        QCOMPARE(series.text(QStringLiteral("points_name")), QStringLiteral("Points Series %1").arg(n));
    }
    QVERIFY(!series.next());
    for (const char *table : {"qualifiers", "flights", "points", "import_log"})
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))), 0);

    // The variables that go with the added columns.
    QCOMPARE(mMain::MobileCaption, QStringLiteral("Mobile / Cell"));
    QCOMPARE(mMain::ReceiptHeader, QStringLiteral("POKER TOURNAMENT RECEIPT"));
    QCOMPARE(mMain::NationalityCaption, QStringLiteral("Nationality"));
    QCOMPARE(mMain::NicknameCaption, QStringLiteral("Nickname"));
    QCOMPARE(mMain::PlayerNumberCaption, QStringLiteral("Player number"));
    QVERIFY(mMain::HideTourny && mMain::PrintReferenceNo && mMain::PrintReceivedBy && mMain::AutoProgramUpgrade);
    QVERIFY(!mMain::AutoPlayerNo && !mMain::UseFpp);
    // The stored data_version is the program's version, yet the loaded variable keeps the empty
    // value the start loaded.
    QVERIFY(mMain::DataVersion.isEmpty());  // as the start loaded it

    // The upgrade creates both folders under mMain::FilePath.
    QVERIFY(QFileInfo(files.filePath(QStringLiteral("in"))).isDir());
    QVERIFY(QFileInfo(files.filePath(QStringLiteral("out"))).isDir());
}

void TestUpgrade::edgeCases_data()
{
    // When fromBase is false, the database is first brought to the full schema and then given the
    // payment captions below and this dataVersion.
    QTest::addColumn<bool>("fromBase");      // else: a database upgraded before, then stamped dataVersion
    QTest::addColumn<QString>("dataVersion");  // stored, and as the start loaded it
    QTest::addColumn<QVariant>("style");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("marked");        // payment-type markers added
    QTest::addColumn<bool>("qualifiersRenewed");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<bool>("autoPlayerNo");

    const QVariant none;
    const QString nick = QStringLiteral("Nickname");
    const QString trellick = QStringLiteral("Trellick ID");
    // Rows are read against mMain::ProgramVersion(). Versions above it are refused, and those at
    // or below it pass. Parts compare as numbers, not text: 1.4.9 gets the payment markers but
    // 1.4.10 does not, although as text "1.4.10" sorts below "1.4.9".
    QTest::newRow("same version passes") << false << "2.1.0" << none << false << false << false << nick << false;
    QTest::newRow("older 2.0.9 passes") << false << "2.0.9" << none << false << false << false << nick << false;
    QTest::newRow("newer 2.2.0 refused") << false << "2.2.0" << none << true << false << false << nick << false;
    QTest::newRow("part by part: 1.10.0 passes") << false << "1.10.0" << none << false << false << false << nick << false;
    QTest::newRow("part by part: 2.0.10 passes") << false << "2.0.10" << none << false << false << false << nick << false;
    QTest::newRow("part by part: 2.1.10 refused") << false << "2.1.10" << none << true << false << false << nick << false;
    QTest::newRow("1.4.9: markers only") << false << "1.4.9" << none << false << true << false << nick << false;
    QTest::newRow("1.4.10: neither step") << false << "1.4.10" << none << false << false << false << nick << false;
    QTest::newRow("V 150: neither step") << false << "1.5.0" << none << false << false << false << nick << false;
    QTest::newRow("V 145: markers only") << false << "1.4.5" << none << false << true << false << nick << false;
    QTest::newRow("V 142: markers and qualifiers") << false << "1.4.2" << none << false << true << true << nick << false;
    QTest::newRow("V 137: qualifiers only") << false << "1.3.7" << none << false << false << true << nick << false;
    QTest::newRow("empty version: qualifiers only") << false << "" << none << false << false << true << nick << false;
    // On a base database the style decides the nickname caption and auto player number. Only
    // "INTSLOTS" and "VELD" as written get "Trellick ID" and true. Small letters, OTHER, empty and
    // Null all keep the default.
    QTest::newRow("base, INTSLOTS") << true << "" << QVariant("INTSLOTS") << false << false << true << trellick << true;
    QTest::newRow("base, VELD") << true << "" << QVariant("VELD") << false << false << true << trellick << true;
    QTest::newRow("base, OTHER") << true << "" << QVariant("OTHER") << false << false << true << nick << false;
    QTest::newRow("base, veld in small letters") << true << "" << QVariant("veld") << false << false << true << nick
                                                 << false;
    QTest::newRow("base, empty style") << true << "" << QVariant("") << false << false << true << nick << false;
    QTest::newRow("base, Null style") << true << "" << QVariant(QMetaType::fromType<QString>()) << false << false
                                      << true << nick << false;
}

void TestUpgrade::edgeCases()
{
    QFETCH(bool, fromBase);
    QFETCH(QString, dataVersion);
    QFETCH(QVariant, style);
    QFETCH(bool, refused);
    QFETCH(bool, marked);
    QFETCH(bool, qualifiersRenewed);
    QFETCH(QString, nickname);
    QFETCH(bool, autoPlayerNo);

    TestDatabase database;
    QTemporaryDir files;
    if (fromBase) {
        db::Connection c = database.connect();
        // Every config row gets the style. One tables row puts player id 57 in seat 3 and 0 in
        // every other seat.
        testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET system_style = ?"), {style});
        db::Row seats;
        for (int n = 1; n <= 12; ++n)
            seats.set(QStringLiteral("seat_%1_pid").arg(n), n == 3 ? 57 : 0);
        testsupport::Fixture(c).insert(QStringLiteral("tables"), seats);
    } else {
        testsupport::UpgradeToFullSchema(database);
        db::Connection c = database.connect();
        // The captions mix a marked candidate ("Cash"), an empty text, an unchanged one, a Null
        // and another candidate ("Online Entry"). This shows which captions the marker step
        // touches.
        testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET payment_1 = ?, payment_2 = ?, payment_3 = ?, payment_4 = ?, "
                              "payment_5 = ?, data_version = ?"),
               {QStringLiteral("Cash"), QStringLiteral(""), QStringLiteral("Satellite"),
                QVariant(QMetaType::fromType<QString>()), QStringLiteral("Online Entry"), dataVersion});
        // One qualifier row, so a renewal shows as its count dropping from 1 to 0.
        testsupport::Fixture(c).insert(QStringLiteral("qualifiers"), db::Row().set(QStringLiteral("first_name"), QStringLiteral("Ann")));
    }
    // Reset again after setup, so the run starts from default globals, pointed at this database
    // and folder.
    mMain::ResetState();
    db::ConnectionString = database.settings();
    mMain::FilePath = files.path() + QLatin1Char('/');
    const QStringList before = snapshot(database);

    const UpgradeRun run = runUpgrade(dataVersion);
    QCOMPARE(run.ended, refused);
    // A refusal shows one Exclamation message with both versions and closes the splash once. It
    // shows no notice, writes nothing, and makes no folders.
    if (refused) {
        QCOMPARE(run.messages.size(), 1);
        QCOMPARE(run.messages.first().text,
                 QStringLiteral("Cannot continue because the data and program do not match!\n\n"
                                "The data version is: %1\nThe program version is: %2\n\n"
                                "To resolve this problem please upgrade Kivor")
                     .arg(dataVersion, mMain::ProgramVersion()));
        QCOMPARE(run.messages.first().icon, MsgIcon::Exclamation);
        QCOMPARE(run.splashClosed, 1);
        QVERIFY(run.notices.isEmpty());
        QCOMPARE(snapshot(database), before);
        QVERIFY(!QFileInfo::exists(files.filePath(QStringLiteral("in"))));
        return;
    }
    QVERIFY(run.messages.isEmpty());
    // At the program's own version only the stamp is written, and with the same value, so the
    // snapshot is unchanged.
    if (dataVersion == mMain::ProgramVersion())
        QCOMPARE(snapshot(database), before);  // current data: nothing to do, the stamp writes the same

    QVariantList payments;
    if (fromBase) {
        payments = QVariantList(defaultPayments.cbegin(), defaultPayments.cend());
    } else {
        // Markers turn "Cash" into "<R>Cash" and "Online Entry" into "<Q>Online Entry". The empty
        // text and the Null stay as they were, and payment_6 and payment_7 hold the full schema's
        // captions.
        payments = {marked ? "<R>Cash" : "Cash", "", "Satellite", QVariant(), marked ? "<Q>Online Entry" : "Online Entry",
                    "External Satellite", ""};
    }
    QCOMPARE(paymentValues(database), payments);
    db::Connection c = database.connect();
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM qualifiers")), qualifiersRenewed ? 0 : 1);
    db::Query config = c.select(QStringLiteral("SELECT * FROM config ORDER BY id"));
    QVERIFY(config.next());
    QCOMPARE(config.text(QStringLiteral("nickname")), nickname);
    QCOMPARE(config.boolean(QStringLiteral("auto_player_no")), autoPlayerNo);
    QCOMPARE(config.text(QStringLiteral("data_version")), mMain::ProgramVersion());
    if (fromBase) {
        QCOMPARE(mMain::NicknameCaption, nickname);
        QCOMPARE(mMain::AutoPlayerNo, autoPlayerNo);
        // Only the occupied seat gets a player number; every seat is usable.
        db::Query table = c.select(QStringLiteral("SELECT * FROM tables"));
        QVERIFY(table.next());
        for (int n = 1; n <= 12; ++n) {
            const QString pnumber = QStringLiteral("seat_%1_pnumber").arg(n);
            // Only seat 3, the one holding player 57, gets a seat number, and it reads "1". The
            // other eleven stay Null, and all twelve seats are marked usable.
            QCOMPARE(table.isNull(pnumber), n != 3);
            QVERIFY(table.boolean(QStringLiteral("use_seat_%1").arg(n)));
        }
        QCOMPARE(table.text(QStringLiteral("seat_3_pnumber")), QStringLiteral("1"));
    } else {
        // Steps that found their column leave the variables as the start loaded them.
        QVERIFY(mMain::NicknameCaption.isEmpty());
    }

    // The next start sees the stamp: a second run changes nothing.
    const QStringList upgraded = snapshot(database);
    // A start that loads the stamped version changes nothing.
    const UpgradeRun again = runUpgrade(mMain::ProgramVersion());
    QVERIFY(!again.ended);
    QCOMPARE(snapshot(database), upgraded);
}

void TestUpgrade::soundexOfNullNames()
{
    TestDatabase database;
    QTemporaryDir files;
    mMain::FilePath = files.path() + QLatin1Char('/');
    const QVariant null(QMetaType::fromType<QString>());
    // Each expected key is the first-name code followed by the last-name code, with no zero
    // padding: "Robert" "Smith" gives R163 then S53. A Null or empty part adds nothing, so a
    // player with both names Null gets empty text rather than Null.
    const QList<std::tuple<QVariant, QVariant, QString>> players = {
        {"Robert", "Smith", "R163S53"},
        {null, "Lee", "L"},
        {"Ashcraft", null, "A226"},
        {null, null, ""},
        {"Mary Ann", "van der Berg", "M65V536"},
        {"", "Lloyd", "L3"},
    };
    {
        db::Connection c = database.connect();
        for (const auto &[first, last, key] : players)
            testsupport::Fixture(c).insert(QStringLiteral("players"),
                     db::Row().set(QStringLiteral("first_name"), first).set(QStringLiteral("last_name"), last));
    }

    QVERIFY(!runUpgrade(QString()).ended);
    db::Connection c = database.connect();
    db::Query rows = c.select(QStringLiteral("SELECT soundex FROM players ORDER BY id"));
    for (const auto &[first, last, key] : players) {
        QVERIFY(rows.next());
        QVERIFY(!rows.isNull(QStringLiteral("soundex")));
        QCOMPARE(rows.text(QStringLiteral("soundex")), key);
    }
    // fpp_points is 0 on every row: the sum is 0 and the count of zeros equals the number of
    // players, 6.
    QCOMPARE(count(c, QStringLiteral("SELECT sum(fpp_points) FROM players")), 0);
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM players WHERE fpp_points = 0")), players.size());
}

// A register of an older start: names without their folded text (its columns missing, then a row
// written by another tool), empty running totals and, on SQLite, an index on the folding function
// that only this program defines. The upgrade leaves a file that a plain SQLite connection checks
// and reads.
void TestUpgrade::oldRegisterIsMended()
{
    TestDatabase database;
    QTemporaryDir files;
    mMain::FilePath = files.path() + QLatin1Char('/');
    const QString players = QStringLiteral("players");
    const bool lite = database.engine() == db::Engine::SQLite;
    {
        db::Connection c = database.connect();
        testsupport::Fixture(c).insert(players, db::Row()
                              .set(QStringLiteral("first_name"), QStringLiteral("Émile"))
                              .set(QStringLiteral("last_name"), QStringLiteral("ÖZKAYA"))
                              .set(QStringLiteral("nickname"), QStringLiteral("Ζήνων"))
                              .set(QStringLiteral("player_number"), QStringLiteral("007A")));
        testsupport::Fixture(c).insert(QStringLiteral("tournament"), db::Row().set(QStringLiteral("event_name"), QStringLiteral("Old")));
        // Drops each folded companion column, so the upgrade has to add and fill them for a row
        // that already exists.
        for (const QString &searched : db::FoldedSearchColumns(players))
            testsupport::Fixture(c).execUnprepared(QStringLiteral("ALTER TABLE players DROP COLUMN ") + db::FoldedColumn(players, searched));
        if (lite)
            testsupport::Fixture(c).execUnprepared(QStringLiteral("CREATE INDEX players_last_name_lower ON players (unicode_lower(last_name))"));
    }
    QVERIFY(!runUpgrade(QString()).ended);
    // This row is written after the first run by a plain INSERT that sets no folded columns. The
    // second run, which loads the stamped version, is expected to fill them.
    testsupport::Fixture(database.connect()).exec(QStringLiteral("INSERT INTO players (first_name, last_name) VALUES (?, ?)"),
                            {QStringLiteral("ÅSA"), QStringLiteral("Lind")});
    QVERIFY(!runUpgrade(mMain::ProgramVersion()).ended);

    db::Connection c = database.connect();
    db::Query rows = c.select(QStringLiteral("SELECT * FROM players ORDER BY id"));
    // Expected folded text, in the order of FoldedSearchColumns. The second player has no third or
    // fourth value, so those folded columns must stay Null.
    const QList<QStringList> folded{{"émile", "özkaya", "ζήνων", "007a"}, {"åsa", "lind", QString(), QString()}};
    for (const QStringList &names : folded) {
        QVERIFY(rows.next());
        for (int n = 0; n < names.size(); ++n) {
            const QString column = db::FoldedColumn(players, db::FoldedSearchColumns(players).at(n));
            QCOMPARE(rows.isNull(column), names[n].isNull());
            QCOMPARE(rows.text(column), names[n]);
        }
        // Running totals left empty on the old row must read 0, not Null.
        for (const char *total : {"points", "total_buyin_to_date", "total_prizes_to_date", "fpp_points"}) {
            QVERIFY(!rows.isNull(QString::fromLatin1(total)));
            QCOMPARE(rows.integer(QString::fromLatin1(total)), 0);
        }
    }
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM tournament WHERE total_collected = 0 AND no_of_entries = 0")), 1);
    if (!lite)
        return;

    // No function of ours on this connection, as in the sqlite3 shell or a backup script.
    {
        // A plain Qt SQLite connection opened on the same file, with none of the program's
        // functions registered.
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        plain.setDatabaseName(database.settings().database);
        QVERIFY(plain.open());
        QSqlQuery check(plain);
        QVERIFY(check.exec(QStringLiteral("PRAGMA integrity_check")));
        QVERIFY(check.next());
        QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
        QSqlQuery read(plain);
        // The folded column can be read and matched without the program's folding function.
        QVERIFY(read.exec(QStringLiteral("SELECT count(*) FROM players WHERE last_name_folded = 'lind'")));
        QVERIFY(read.next());
        QCOMPARE(read.value(0).toInt(), 1);
    }
    // The connection and its queries are destroyed at the end of the block above, before
    // removeDatabase, as QSqlDatabase requires.
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
}

// A register of an older start whose name holds a control character: a NUL on SQLite, as earlier
// versions stored it (the layer refuses one now), and U+0001 on PostgreSQL, which stores no NUL.
// The upgrade writes the name with "?" and goes on.
void TestUpgrade::controlCharacterInOldName()
{
    TestDatabase database;
    QTemporaryDir files;
    mMain::FilePath = files.path() + QLatin1Char('/');
    const QString players = QStringLiteral("players");
    {
        db::Connection c = database.connect();
        for (const QString &searched : db::FoldedSearchColumns(players))
            testsupport::Fixture(c).execUnprepared(QStringLiteral("ALTER TABLE players DROP COLUMN ") + db::FoldedColumn(players, searched));
        // An SQL expression that yields the control character inside the stored text: NUL on
        // SQLite and U+0001 on PostgreSQL.
        const QString control = database.engine() == db::Engine::SQLite ? QStringLiteral("char(0)") : QStringLiteral("chr(1)");
        testsupport::Fixture(c).exec(
            QStringLiteral("INSERT INTO players (first_name, last_name) VALUES ('Ann', 'Le' || %1 || 'E')").arg(control));
        // A length of 4 proves the character was stored between "Le" and "E".
        QCOMPARE(c.scalar(QStringLiteral("SELECT last_name FROM players")).toString().size(), 4);
    }
    const UpgradeRun run = runUpgrade(QString());
    QVERIFY(!run.ended);
    QVERIFY(run.messages.isEmpty());
    db::Connection c = database.connect();
    db::Query row = c.select(QStringLiteral("SELECT first_name, last_name, last_name_folded FROM players"));
    QVERIFY(row.next());
    QCOMPARE(row.text(QStringLiteral("first_name")), QStringLiteral("Ann"));
    // The control character becomes "?" both in the name and in its folded text.
    QCOMPARE(row.text(QStringLiteral("last_name")), QStringLiteral("Le?E"));
    QCOMPARE(row.text(QStringLiteral("last_name_folded")), QStringLiteral("le?e"));
}

void TestUpgrade::failureLeavesDatabaseAsItWas()
{
    TestDatabase database;
    QTemporaryDir files;
    mMain::FilePath = files.path() + QLatin1Char('/');
    // A column of a late step already there makes that step fail after most others have run.
    testsupport::Fixture(database.connect()).execUnprepared(QStringLiteral("ALTER TABLE transactions ADD pointstype INTEGER"));
    const QStringList before = snapshot(database);

    const UpgradeRun run = runUpgrade(QString());
    QVERIFY(run.ended);
    QCOMPARE(run.messages.size(), 1);
    QVERIFY2(run.messages.first().text.startsWith(QLatin1String("Upgrade data error: ")),
             qPrintable(run.messages.first().text));
    // The prefix is exactly 20 characters, so a longer text means some detail follows it.
    QVERIFY(run.messages.first().text.size() > 20);
    QCOMPARE(run.messages.first().icon, MsgIcon::Critical);
    QCOMPARE(run.splashClosed, 1);
    // An equal snapshot shows that every step run before the failure was undone.
    QCOMPARE(snapshot(database), before);

    // Mended, the next start upgrades in full.
    testsupport::Fixture(database.connect()).execUnprepared(QStringLiteral("ALTER TABLE transactions DROP COLUMN pointstype"));
    const UpgradeRun next = runUpgrade(QString());
    QVERIFY(!next.ended);
    db::Connection c = database.connect();
    // Five rows in pointstype show that the whole upgrade ran this time.
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM pointstype")), 5);
}

void TestUpgrade::masterPassword_data()
{
    QTest::addColumn<bool>("columnThere");
    QTest::newRow("missing: the default is kept") << false;
    QTest::newRow("there: left alone") << true;
}

void TestUpgrade::masterPassword()
{
    QFETCH(bool, columnThere);
    TestDatabase database;
    QTemporaryDir files;
    mMain::FilePath = files.path() + QLatin1Char('/');
    // When the column exists it holds a changed hash that the upgrade must keep. When it is
    // missing, the upgrade must create it with the default password.
    if (columnThere)
        testsupport::Fixture(database.connect()).execOnEveryRow(QStringLiteral("UPDATE config SET master_password = ?"),
                                {HashPassword(QStringLiteral("changed"))});
    else
        testsupport::Fixture(database.connect()).execUnprepared(QStringLiteral("ALTER TABLE config DROP COLUMN master_password"));

    QVERIFY(!runUpgrade(QString()).ended);
    const QString stored = database.connect().scalar(QStringLiteral("SELECT master_password FROM config")).toString();
    // Checks by verifying the password against the stored hash, not by comparing hash texts.
    QVERIFY(VerifyPassword(columnThere ? QStringLiteral("changed") : schema::DefaultMasterPassword(), stored));
}

void TestUpgrade::folders_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("made") << "made";
    QTest::newRow("already there") << "there";
    QTest::newRow("cannot be written") << "unwritable";
}

void TestUpgrade::folders()
{
    QFETCH(QString, kind);
    TestDatabase database;
    QTemporaryDir files;
    QDir root(files.path());
    if (kind == QLatin1String("there")) {
        // Folders that already exist, one holding a file, must survive the upgrade together with
        // that file.
        root.mkdir(QStringLiteral("in"));
        root.mkdir(QStringLiteral("out"));
        QFile kept(root.filePath(QStringLiteral("in/kv-x.txt")));
        QVERIFY(kept.open(QIODevice::WriteOnly));
    }
    // Below a plain file no folder can be made.
    if (kind == QLatin1String("unwritable")) {
        QFile plain(root.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        // The path goes through a plain file, so no folder can be made under it. The upgrade still
        // completes without any message.
        mMain::FilePath = plain.fileName() + QLatin1Char('/');
    } else {
        mMain::FilePath = files.path() + QLatin1Char('/');
    }

    const UpgradeRun run = runUpgrade(QString());
    QVERIFY(!run.ended);
    QVERIFY(run.messages.isEmpty());
    const bool made = kind != QLatin1String("unwritable");
    QCOMPARE(QFileInfo(mMain::FilePath + QStringLiteral("in")).isDir(), made);
    QCOMPARE(QFileInfo(mMain::FilePath + QStringLiteral("out")).isDir(), made);
    if (kind == QLatin1String("there"))
        QVERIFY(QFileInfo::exists(root.filePath(QStringLiteral("in/kv-x.txt"))));
    // The stamp is written even when the folders could not be made.
    QCOMPARE(database.connect().scalar(QStringLiteral("SELECT data_version FROM config")).toString(),
             mMain::ProgramVersion());
}

void TestUpgrade::workstationsStartingTogether()
{
    TestDatabase database;
    QTemporaryDir files;
    QList<QStringList> arguments;
    for (int w = 0; w < 3; ++w)
        arguments << testsupport::WorkerArguments(database.settings(), {QStringLiteral("upgrade"), files.path()});
    for (const testsupport::WorkerRun &run : testsupport::RunWorkers(arguments, 120)) {
        // No worker may print anything or exit with a non-zero code.
        QCOMPARE(run.output.trimmed(), QString());  // no message of any kind
        QCOMPARE(run.exitCode, 0);
    }
    db::Connection c = database.connect();
    QCOMPARE(c.scalar(QStringLiteral("SELECT data_version FROM config")).toString(), mMain::ProgramVersion());
    // Concurrent upgrades leave one lock row, five series and a single transactions pointstype
    // column, with nothing applied twice.
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM lock")), 1);
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM pointstype")), 5);
    QCOMPARE(columnNames(c, QStringLiteral("transactions")).count(QStringLiteral("pointstype")), 1);
}

void TestUpgrade::heldLockRefusedEndsTheStart()
{
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    mMain::ResetState();
    db::ConnectionString = database.settings();
    QTemporaryDir files;
    mMain::FilePath = files.path() + QLatin1Char('/');
    // Shortened lock timing for this test only; init restores the default.
    WriteLockTiming() = {100, 1, [] {}};
    {
        // The other workstation holds the lock for the whole block, so every attempt to take it
        // fails.
        testsupport::OtherWorkstation other;
        QVERIFY(other.tookLock());
        int closed = 0;
        // A null first hook ignores notices; only closes are counted.
        InstallSplashHooks({nullptr, [&closed] { ++closed; }});
        DialogScript script;
        // Answers No to the retry question, which ends the start.
        script.answer(MsgResult::No);
        QVERIFY_THROWS_EXCEPTION(FatalStartupError, UpgradeData());
        InstallSplashHooks({});
        QCOMPARE(script.texts(),
                 QStringList{QStringLiteral("A database record has been locked by another user for editing \n Retry ?")});
        QCOMPARE(closed, 1);
    }
    // The start ended before the folders were made.
    QVERIFY(!QFileInfo::exists(files.filePath(QStringLiteral("in"))));
}

// PostgreSQL: a server that stops answering once the upgrade's connection has opened keeps the
// program turning its events, the wait shown, while the upgrade's take waits; the take is given up
// at its bound, told as a server that could not be reached, and the start ends.
void TestUpgrade::silentServerIsGivenUpAtTheBound()
{
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no server to lose");
    testsupport::UpgradeToFullSchema(database);
    mMain::ResetState();
    testsupport::PostgresProxy proxy(database.settings());
    // The program talks to the server only through the proxy, so the proxy decides when the server
    // goes silent.
    db::ConnectionString = proxy.settings();
    // A further open would come long after the bound.
    db::ConnectionString.connectTimeout = testsupport::OutOfReachMilliseconds / 1000;
    QTemporaryDir files;
    mMain::FilePath = files.path() + QLatin1Char('/');
    // The take is given up after 2000 ms. The try wait is set out of reach, so only that bound can
    // end the wait.
    WriteLockTiming().giveUpMilliseconds = 2000;
    WriteLockTiming().tryWaitMilliseconds = testsupport::OutOfReachMilliseconds;
    // Zero makes the wait visible on its first turn, so shown can become true.
    db::ServerWaitTiming().shownAfterMilliseconds = 0;
    // Stopped at the take's first statement, which looks for the lock table.
    proxy.holdFromStatementNaming("lock");
    bool turned = false;
    bool shown = false;
    // Runs on every turn of the wait, recording that events were processed and whether the wait
    // was shown.
    const db::OnEachTurn watching([&](db::ServerWait &wait) {
        turned = true;
        shown = shown || wait.shown();
    });
    DialogScript script;
    QElapsedTimer took;
    took.start();
    QVERIFY_THROWS_EXCEPTION(FatalStartupError, UpgradeData());
    const qint64 elapsed = took.elapsed();
    // Lets traffic through again once the elapsed time has been taken.
    proxy.holdEverything(false);
    QVERIFY(turned);
    QVERIFY(shown);
    // The margin is for a starved machine; a further open would add the connect timeout's minutes.
    QVERIFY2(elapsed < WriteLockTiming().giveUpMilliseconds + 2 * db::ServerWaitTiming().cancelAnswerMilliseconds + 60000,
             qPrintable(QString::number(elapsed)));
    const QString told = script.texts().join(u'|');
    QVERIFY2(told.contains(QStringLiteral("could not be reached")), qPrintable(told));
    // The message must not quote the server, because the server never answered.
    QVERIFY2(!told.contains(QStringLiteral("The database said:")), qPrintable(told));  // the server said nothing
}

KIVOR_TEST_MAIN_WITH_WORKERS(TestUpgrade)
#include "tst_upgrade.moc"
