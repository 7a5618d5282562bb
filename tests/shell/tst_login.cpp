/*
 * Tests the login dialog fLogin and the AttemptLogin routine on databases with staff rows: who is
 * listed, which typed texts log in as staff or with the master password, how plain-text passwords
 * are replaced by their hashes on first use, and what happens when another workstation holds the
 * write lock or the database refuses the login's write. It also checks which menu items fMain
 * enables for each access level and system style once someone logs in. The login helper drives the
 * modal dialog through a DialogScript handler and returns its outcome. Shared state lives in mMain
 * and db::ConnectionString; cleanup resets mMain after every test.
 */
#include "fixtures.h"

#include "database/configsettings.h"
#include "database/database.h"
#include "database/schema.h"
#include "formkit/dialogs.h"
#include "shell/access.h"
#include "shell/fLogin.h"
#include "shell/fMain.h"
#include "shell/login.h"
#include "support/refusedwrites.h"
#include "support/testdb.h"
#include "support/workers.h"
#include "values/mMain.h"
#include "values/passwords.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <optional>

// A database of the full schema whose shipped master password is stored at one round, as the
// staff passwords are (see oneRoundHash): every login checks the master password.
class LoginDatabase : public testsupport::TestDatabase {
public:
    // Updates every config row, so whichever row a login reads holds the one-round hash of the
    // shipped master password.
    LoginDatabase()
    {
        testsupport::UpgradeToFullSchema(*this);
        testsupport::Fixture(connect())
            .execOnEveryRow(QStringLiteral("UPDATE config SET master_password = ?"),
                            {oneRoundHash(schema::DefaultMasterPassword())});
    }
};

class TestLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void cleanup();
    void staffList();
    void loginRules_data();
    void loginRules();
    void plainPasswordOnceThenHash_data();
    void plainPasswordOnceThenHash();
    void plainMasterPasswordOnceThenHash();
    void rightPasswordWhileTheLockIsHeld_data();
    void rightPasswordWhileTheLockIsHeld();
    void failedWriteLogsNobodyIn_data();
    void failedWriteLogsNobodyIn();
    void menusByLevel_data();
    void menusByLevel();
    void failedSlotsAttemptStillCutsDown();
    void enterGoesFromNameToPasswordAndLogsIn();
    void loginButtonLogsInAgain();
    void childWindowsCloseAndColoursChange();
    void lastLoginText_data();
    void lastLoginText();

private:
    // The one database that the rows of the login's rules share on an engine, with no staff but
    // the shipped rows: each row adds its own.
    const LoginDatabase &staffRulesDatabase();

    // Optional, so the database can be dropped and rebuilt: when the engine of the current data
    // row changes, and after every test but the two that reuse it.
    std::optional<LoginDatabase> m_staffRulesDatabase;
    // The highest staff id the fresh database holds; rows above it were added by earlier data rows
    // and are deleted on each reuse.
    qint64 m_lastShippedStaff = 0;
};

namespace {

// A null password string stores SQL NULL, any other text its hash; lastlogin starts empty, so the
// tests can tell that a login stamped the row by finding text there.
qint64 addStaff(db::Connection &c, const QString &first, const QString &last, int level, const QString &password,
                bool inactive = false)
{
    return testsupport::Fixture(c).insert(QStringLiteral("staff"),
                    db::Row()
                        .set(QStringLiteral("firstname"), first)
                        .set(QStringLiteral("lastname"), last)
                        .set(QStringLiteral("password"), password.isNull()
                                                             ? QVariant(QMetaType::fromType<QString>())
                                                             : QVariant(hashOf(password)))
                        .set(QStringLiteral("accesslevel"), level)
                        .set(QStringLiteral("inactive"), inactive)
                        .set(QStringLiteral("lastlogin"), QString()));
}

// What the dialog did with one scripted attempt.
struct Outcome {
    // True when ExecModal returned Accepted, that is, the click logged someone in.
    bool accepted = false;
    // The messages shown during the attempt, as the script collected them.
    QStringList messages;
    // The password field's text after the click; a failed password clears it.
    QString passwordLeft;
};

// Shows the login over the main window; the handler picks the name and types the password.
Outcome login(fMain &main, const QString &name, const QString &typed, const std::function<void()> &beforeClick = {})
{
    // A new script per call, so the outcome holds only the messages of this attempt.
    DialogScript script;
    Outcome outcome;
    script.onModal(QStringLiteral("fLogin"), [&](QDialog &dialog) {
        auto *names = dialog.findChild<QComboBox *>(QStringLiteral("cList"));
        // findText gives -1 when no item has that text, so an empty name leaves no name chosen.
        names->setCurrentIndex(names->findText(name));
        auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("tPassword"));
        password->setText(typed);
        // Runs with the dialog already listing the names, so a change made here lands between
        // listing and clicking, as in the "disabled while listed" row.
        if (beforeClick)
            beforeClick();
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        // Read after the click, so it shows what the dialog left in the field.
        outcome.passwordLeft = password->text();
    });
    fLogin dialog(main);
    outcome.accepted = ExecModal(dialog) == QDialog::Accepted;
    outcome.messages = script.texts();
    return outcome;
}

// The enabled items of the six menus, by index, separators left out.
QString enabledItems(const fMain &main)
{
    // Each menu gives its name followed by the indices of its enabled items, joined with " | "; a
    // menu with nothing enabled leaves "Seating " and so shows as "Seating  | " in the expected
    // strings.
    QStringList menus;
    const QList<QPair<Menu, QString>> names{{Menu::File, "File"},         {Menu::Seating, "Seating"},
                                            {Menu::Receipts, "Receipts"}, {Menu::Results, "Results"},
                                            {Menu::Reports, "Reports"},   {Menu::Help, "Help"},
                                            {Menu::AddTable, "Tables"}};
    for (const auto &[menu, name] : names) {
        QStringList enabled;
        // Separators are skipped but still counted, so an index is the item's position in the
        // whole menu.
        for (int i = 0; i < main.items(menu).size(); ++i)
            if (!main.item(menu, i)->isSeparator() && main.item(menu, i)->isEnabled())
                enabled << QString::number(i);
        menus << name + u' ' + enabled.join(u' ');
    }
    return menus.join(QStringLiteral(" | "));
}

}  // namespace

// Builds the database the first time and whenever the engine of the current data row differs;
// otherwise reuses it and deletes the staff rows an earlier row added, above m_lastShippedStaff.
const LoginDatabase &TestLogin::staffRulesDatabase()
{
    if (!m_staffRulesDatabase || m_staffRulesDatabase->engine() != testsupport::CurrentEngine()) {
        // Reset before emplace, so the old database is destroyed before the new one is created.
        m_staffRulesDatabase.reset();
        m_lastShippedStaff = m_staffRulesDatabase.emplace()
                                 .connect()
                                 .scalar(QStringLiteral("SELECT MAX(id) FROM staff"))
                                 .toLongLong();
    }
    // Set on every call, including reuse, so each row's dialog reads from this database.
    db::ConnectionString = m_staffRulesDatabase->settings();
    db::Connection c = m_staffRulesDatabase->connect();
    testsupport::Fixture(c).exec(QStringLiteral("DELETE FROM staff WHERE id > ?"), {m_lastShippedStaff});
    return *m_staffRulesDatabase;
}

void TestLogin::cleanup()
{
    mMain::ResetState();
    // The shared database survives only between the rows of these two functions; any other test
    // drops it.
    const QByteArray function = QTest::currentTestFunction();
    if (function != "loginRules" && function != "menusByLevel")
        m_staffRulesDatabase.reset();
}

// The inactive row is not listed, a staff member without a last name shows by first name alone,
// and the shipped row shows as Administrator.
void TestLogin::staffList()
{
    const LoginDatabase database;
    db::Connection c = database.connect();
    addStaff(c, "Anna", "Smith", 1, "secret");
    addStaff(c, "Gone", "Away", 2, "x", true);
    addStaff(c, "Bob", "", 2, "td");
    fMain main;
    DialogScript script;
    QStringList texts;
    QList<int> ids;
    int current = 0;
    script.onModal(QStringLiteral("fLogin"), [&](QDialog &dialog) {
        auto *names = dialog.findChild<QComboBox *>(QStringLiteral("cList"));
        for (int i = 0; i < names->count(); ++i) {
            texts << names->itemText(i);
            ids << names->itemData(i).toInt();
        }
        current = names->currentIndex();
    });
    fLogin dialog(main);
    ExecModal(dialog);
    // Sorted, because only which names are listed is checked, not their order.
    texts.sort();
    QCOMPARE(texts, (QStringList{"Administrator", "Bob", "Smith, Anna"}));
    QCOMPARE(ids.size(), 3);
    // Every listed name carries a real staff id as its item data; none carries 0.
    QVERIFY(!ids.contains(0));
    QCOMPARE(current, -1);  // a name must be chosen
}

// Staff passwords compare trimmed and case-insensitively, the master password exactly as typed;
// the master password works on any listed name and logs in as "Master" at level 3 with no staff
// id.
void TestLogin::loginRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("disableFirst");  // the row is disabled while the dialog is up
    QTest::addColumn<bool>("good");
    QTest::addColumn<QString>("staffName");  // who is logged in; empty: nobody
    QTest::addColumn<bool>("withStaffId");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("message");

    const QString noName = QStringLiteral("You must select a name and enter a password!");
    QTest::newRow("staff password") << "Smith, Anna" << "secret" << false << true << "Anna Smith" << true << 1 << "";
    QTest::newRow("case and blanks around") << "Smith, Anna" << "  SeCrEt " << false << true << "Anna Smith" << true
                                            << 1 << "";
    QTest::newRow("wrong password") << "Smith, Anna" << "secrets" << false << false << "" << false << 0
                                    << "Password error";
    QTest::newRow("blank inside counts") << "Smith, Anna" << "sec ret" << false << false << "" << false << 0
                                         << "Password error";
    // The Administrator row opens only with the master password.
    QTest::newRow("master on the row without password")
        << "Administrator" << "pinecot8" << false << true << "Master" << false << 3 << "";
    QTest::newRow("master on a staff row") << "Smith, Anna" << "pinecot8" << false << true << "Master" << false << 3
                                           << "";
    QTest::newRow("master compared as typed, case") << "Administrator" << "PINECOT8" << false << false << "" << false
                                                    << 0 << "Password error";
    QTest::newRow("master compared as typed, blank") << "Administrator" << "pinecot8 " << false << false << "" << false
                                                     << 0 << "Password error";
    QTest::newRow("blanks on the row without password")
        << "Administrator" << "   " << false << false << "" << false << 0 << "Password error";
    // Carol's password "PINECOT8" also matches "pinecot8" without regard to case, and the master
    // password matches exactly; the staff login wins, with her own id and level 3, and her empty
    // last name leaves "Carol " with a trailing blank.
    QTest::newRow("staff and master password alike")
        << "Carol" << "pinecot8" << false << true << "Carol " << true << 3 << "";
    // Disabling Anna after the list was shown still refuses her own password.
    QTest::newRow("disabled while listed") << "Smith, Anna" << "secret" << true << false << "" << false << 0
                                           << "Password error";
    QTest::newRow("disabled, master still opens") << "Smith, Anna" << "pinecot8" << true << true << "Master" << false
                                                  << 3 << "";
    QTest::newRow("no password") << "Smith, Anna" << "" << false << false << "" << false << 0 << noName;
    QTest::newRow("no name") << "" << "secret" << false << false << "" << false << 0 << noName;
    // Level 7 is stored as it is, and AllPlayerFields stays false, since it is set only for
    // exactly level 3.
    QTest::newRow("level above 3") << "Boss, Big" << "chief" << false << true << "Big Boss" << true << 7 << "";
}

void TestLogin::loginRules()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(bool, disableFirst);
    QFETCH(bool, good);
    QFETCH(QString, staffName);
    QFETCH(bool, withStaffId);
    QFETCH(int, level);
    QFETCH(QString, message);
    const LoginDatabase &database = staffRulesDatabase();
    db::Connection c = database.connect();
    // Added on every row; the next call of staffRulesDatabase deletes all three again.
    const qint64 anna = addStaff(c, "Anna", "Smith", 1, "secret");
    const qint64 carol = addStaff(c, "Carol", "", 3, "PINECOT8");
    const qint64 boss = addStaff(c, "Big", "Boss", 7, "chief");
    fMain main;
    const Outcome outcome = login(main, name, typed, [&] {
        if (disableFirst)
            testsupport::Fixture(c).exec(QStringLiteral("UPDATE staff SET inactive = ? WHERE id = ?"), {true, anna});
    });

    QCOMPARE(outcome.accepted, good);
    QCOMPARE(outcome.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(mMain::StaffName, staffName);
    QCOMPARE(mMain::AccessLevel, qint16(level));
    QCOMPARE(mMain::AllPlayerFields, level == 3);
    // Master logins keep staff id 0; a staff login gets the id of the row whose name was chosen.
    const qint64 expectedId = !withStaffId ? 0 : name == QLatin1String("Carol") ? carol : name == QLatin1String("Boss, Big") ? boss : anna;
    QCOMPARE(qint64(mMain::StaffId), expectedId);
    // The header shows a staff member's own login only.
    QCOMPARE(main.lStaffName->isHidden(), !withStaffId);
    // The header pads the name with one blank on each side, e.g. " Anna Smith ".
    if (withStaffId)
        QCOMPARE(main.lStaffName->text(), u' ' + staffName + u' ');
    // For a master login the query asks for id 0, which matches no row, so stamped is empty.
    const QString stamped = c.scalar(QStringLiteral("SELECT lastlogin FROM staff WHERE id = ?"), {expectedId}).toString();
    QCOMPARE(!stamped.isEmpty(), withStaffId);
    // Only the password error clears the field; the missing-name message is not checked for it.
    if (message == QLatin1String("Password error"))
        QCOMPARE(outcome.passwordLeft, QString());
    // The menus open only after a good login.
    QCOMPARE(main.item(Menu::Receipts, 0)->isEnabled(), good);
}

// The stored column is plain text as a carried-over database may hold it; a right password
// replaces it with its hash.
void TestLogin::plainPasswordOnceThenHash_data()
{
    QTest::addColumn<QString>("stored");  // as a carried-over database holds it
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("good");
    QTest::newRow("as typed") << "secret" << "secret" << true;
    QTest::newRow("compared trimmed and upper-cased") << " Secret " << "  sECRET" << true;
    QTest::newRow("wrong password") << "secret" << "secrets" << false;
    // Two blanks trim to nothing on both sides, and an empty password never matches.
    QTest::newRow("blank never matches") << "  " << "  " << false;
}

void TestLogin::plainPasswordOnceThenHash()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, good);
    const LoginDatabase database;
    db::Connection c = database.connect();
    // The row is created with a hash, then overwritten with the plain text of this data row.
    const qint64 anna = addStaff(c, "Anna", "Smith", 2, "unused");
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE staff SET password = ? WHERE id = ?"), {stored, anna});
    const auto password = [&] {
        return c.scalar(QStringLiteral("SELECT password FROM staff WHERE id = ?"), {anna}).toString();
    };

    // Calls AttemptLogin directly, without the dialog; staff is true when the staff password
    // matched.
    QCOMPARE(AttemptLogin(c, qint32(anna), typed).staff, good);
    if (!good) {
        // A failed attempt writes nothing: the plain text stays.
        QCOMPARE(password(), stored);
        return;
    }
    const QString hash = password();
    QVERIFY(IsPasswordHash(hash));
    // The hash is of the trimmed, upper-cased text, e.g. "  sECRET" is checked as "SECRET".
    QVERIFY(VerifyPassword(typed.trimmed().toUpper(), hash));
    QCOMPARE(qint64(mMain::StaffId), anna);
    QCOMPARE(mMain::AccessLevel, qint16(2));
    QVERIFY(!c.scalar(QStringLiteral("SELECT lastlogin FROM staff WHERE id = ?"), {anna}).toString().isEmpty());

    // Then it is a hash like any other: the same password opens, the hash stays, the plain text is
    // no password any more.
    const db::ConnectionSettings settings = db::ConnectionString;
    mMain::ResetState();
    db::ConnectionString = settings;
    QVERIFY(AttemptLogin(c, qint32(anna), typed).staff);
    QCOMPARE(password(), hash);
    // Typing the stored hash text is no password.
    QVERIFY(!AttemptLogin(c, qint32(anna), hash).staff);
}

// The site sets its own master password as plain text on the database; the first login with it
// stores its hash instead.
void TestLogin::plainMasterPasswordOnceThenHash()
{
    const LoginDatabase database;
    db::Connection c = database.connect();
    const qint64 anna = addStaff(c, "Anna", "Smith", 1, "anna");
    // Plain text in every config row, as a site would set it, replacing the shipped hash.
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET master_password = ?"), {QStringLiteral("Our Own 7")});
    const auto stored = [&c] { return c.scalar(QStringLiteral("SELECT master_password FROM config")).toString(); };
    const auto attempt = [&](const QString &typed) {
        const db::ConnectionSettings settings = db::ConnectionString;
        mMain::ResetState();
        db::ConnectionString = settings;
        return AttemptLogin(c, qint32(anna), typed);
    };

    // Exactly as typed: case and blanks count; the shipped one no longer opens.
    for (const char *wrong : {"our own 7", "Our Own 7 ", "pinecot8"})
        QVERIFY(!attempt(QString::fromLatin1(wrong)).good());
    QCOMPARE(stored(), QStringLiteral("Our Own 7"));

    const LoginAttempt first = attempt(QStringLiteral("Our Own 7"));
    // The text is not Anna's password, so only the master password matched.
    QVERIFY(first.master && !first.staff);
    QCOMPARE(mMain::AccessLevel, qint16(3));
    const QString hash = stored();
    QVERIFY(IsPasswordHash(hash));
    QVERIFY(VerifyPassword(QStringLiteral("Our Own 7"), hash));

    // From then on a hash like the shipped one: it opens, stays, and its text is no password.
    QVERIFY(attempt(QStringLiteral("Our Own 7")).master);
    QCOMPARE(stored(), hash);
    QVERIFY(!attempt(hash).good());

    // A text that is both a staff password and the plain master password: one write stamps the
    // staff row and stores the hash.
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET master_password = ?"), {QStringLiteral("ANNA")});
    const LoginAttempt both = attempt(QStringLiteral("ANNA"));
    QVERIFY(both.staff && both.master);
    QVERIFY(VerifyPassword(QStringLiteral("ANNA"), stored()));
    QVERIFY(!c.scalar(QStringLiteral("SELECT lastlogin FROM staff WHERE id = ?"), {anna}).toString().isEmpty());
}

void TestLogin::rightPasswordWhileTheLockIsHeld_data()
{
    // Rows vary how the passwords are stored and what is typed; the master column's null value
    // keeps the shipped hash.
    QTest::addColumn<bool>("plainStaff");  // Anna's password stored as plain text
    QTest::addColumn<QString>("master");   // the master password stored as plain text; null: the shipped hash
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("staffName");  // who is logged in; empty: nobody
    QTest::newRow("staff password") << false << QString() << "secret" << "Anna Smith";
    QTest::newRow("plain staff password") << true << QString() << "secret" << "Anna Smith";
    QTest::newRow("plain master password") << false << "Our Own 7" << "Our Own 7" << "Master";
    // A wrong password shows the usual error and writes nothing.
    QTest::newRow("wrong password") << true << "Our Own 7" << "wrong" << "";
}

// Another workstation holds the write lock: a right password logs in without a question, and
// what the login writes waits for the next login that gets the lock.
void TestLogin::rightPasswordWhileTheLockIsHeld()
{
    QFETCH(bool, plainStaff);
    QFETCH(QString, master);
    QFETCH(QString, typed);
    QFETCH(QString, staffName);
    const LoginDatabase database;
    db::Connection c = database.connect();
    const qint64 anna = addStaff(c, "Anna", "Smith", 1, "secret");
    if (plainStaff)
        testsupport::Fixture(c).exec(QStringLiteral("UPDATE staff SET password = ? WHERE id = ?"), {"secret", anna});
    if (!master.isNull())
        testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET master_password = ?"), {master});
    // Anna's password, the master password and Anna's lastlogin, as stored.
    const auto stored = [&] {
        return QStringList{
            c.scalar(QStringLiteral("SELECT password FROM staff WHERE id = ?"), {anna}).toString(),
            c.scalar(QStringLiteral("SELECT master_password FROM config")).toString(),
            c.scalar(QStringLiteral("SELECT lastlogin FROM staff WHERE id = ?"), {anna}).toString()};
    };
    const QStringList before = stored();
    fMain main;
    Outcome outcome;
    {
        testsupport::OtherWorkstation other;
        // Only with the lock taken does the attempt below show what a login does without it.
        QVERIFY(other.tookLock());
        outcome = login(main, "Smith, Anna", typed);
        other.finish();
    }
    const bool good = !staffName.isEmpty();
    QCOMPARE(outcome.accepted, good);
    QCOMPARE(outcome.messages, good ? QStringList() : QStringList{"Password error"});
    QCOMPARE(mMain::StaffName, staffName);
    QCOMPARE(mMain::AccessLevel, qint16(!good ? 0 : staffName == QLatin1String("Master") ? 3 : 1));
    QCOMPARE(main.item(Menu::Receipts, 0)->isEnabled(), good);
    // A right password under the lock logs in but changes nothing: plain text stays plain and
    // lastlogin stays as it was.
    QCOMPARE(stored(), before);
    if (!good)
        return;

    // The lock is free again: the next login stamps the staff row and stores the hashes.
    QVERIFY(login(main, "Smith, Anna", typed).accepted);
    const QStringList after = stored();
    // Both columns hold hashes afterwards, whether they started as plain text or as the shipped
    // hash.
    QVERIFY(IsPasswordHash(after[0]) && IsPasswordHash(after[1]));
    // A master login stamps no staff row, so Anna's lastlogin stays empty in that row.
    QCOMPARE(!after[2].isEmpty(), staffName != QLatin1String("Master"));
}

void TestLogin::failedWriteLogsNobodyIn_data()
{
    // The staff row's lastlogin stamp and the master password's hash are the two writes a login
    // can make.
    QTest::addColumn<QString>("refused");  // the table whose update the database fails
    QTest::addColumn<QString>("typed");
    QTest::newRow("staff row stamped") << "staff" << "secret";
    QTest::newRow("plain master password hashed") << "config" << "Our Own 7";
}

// The login writes before it logs anyone in: when the database fails that write, the message
// says that nobody was logged in, and nobody is.
void TestLogin::failedWriteLogsNobodyIn()
{
    QFETCH(QString, refused);
    QFETCH(QString, typed);
    const LoginDatabase database;
    db::Connection c = database.connect();
    addStaff(c, "Anna", "Smith", 1, "secret");
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET master_password = ?"), {"Our Own 7"});
    // Updates on the chosen table fail from here on; the message checked below carries the
    // database's error text.
    testsupport::RefuseWrites(c, QStringLiteral("UPDATE"), refused);
    fMain main;
    const Outcome outcome = login(main, "Smith, Anna", typed);

    QVERIFY(!outcome.accepted);
    QCOMPARE(outcome.messages.size(), 1);
    QVERIFY2(outcome.messages[0].contains(QStringLiteral("database or disk is full")), qPrintable(outcome.messages[0]));
    QVERIFY2(outcome.messages[0].endsWith(QStringLiteral("\n\nNobody was logged in.")), qPrintable(outcome.messages[0]));
    // Every login field of mMain is back at its empty value, not only the dialog's result.
    QCOMPARE(mMain::StaffId, 0);
    QCOMPARE(mMain::StaffName, QString());
    QCOMPARE(mMain::AccessLevel, qint16(0));
    QVERIFY(!main.item(Menu::Receipts, 0)->isEnabled());
    // The refused write left Anna's row without a stamp, even in the config row case, where the
    // staff table accepted updates.
    QVERIFY(c.scalar(QStringLiteral("SELECT lastlogin FROM staff WHERE lastname = ?"), {"Smith"}).toString().isEmpty());
}

// Each row gives the access level, the system style, whether data sync is on and the enabled items
// per menu, as enabledItems writes them.
void TestLogin::menusByLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("dataSync");
    QTest::addColumn<QString>("enabled");

    // Shared by level 3 without data sync and by level 9, which must give exactly the same menus.
    const QString level3 = "File 0 1 2 3 4 7 9 10 14 | Seating 0 1 3 | Receipts 0 1 2 3 5 6 | Results 0 2 4 5 | "
                           "Reports 0 1 2 3 4 5 6 | Help 0 1 2 3 | Tables 0 1";
    QTest::newRow("level 0") << 0 << "OTHER" << true
                             << "File 14 | Seating  | Receipts  | Results  | Reports  | Help 0 2 3 | Tables 0 1";
    QTest::newRow("level 1") << 1 << "OTHER" << true
                             << "File 14 | Seating  | Receipts 0 1 2 3 5 6 | Results 0 | Reports 2 6 | Help 0 2 3 | "
                                "Tables 0 1";
    QTest::newRow("level 2") << 2 << "VELD" << true
                             << "File 0 1 2 14 | Seating 0 1 3 | Receipts 0 1 2 3 5 6 | Results 0 2 4 5 | "
                                "Reports 0 1 2 3 4 5 6 | Help 0 2 3 | Tables 0 1";
    QTest::newRow("level 3 without data sync") << 3 << "OTHER" << false << level3;
    // Data sync adds only File 6 to the level 3 set.
    QTest::newRow("level 3 with data sync")
        << 3 << "OTHER" << true
        << "File 0 1 2 3 4 6 7 9 10 14 | Seating 0 1 3 | Receipts 0 1 2 3 5 6 | Results 0 2 4 5 | "
           "Reports 0 1 2 3 4 5 6 | Help 0 1 2 3 | Tables 0 1";
    QTest::newRow("level 9 acts as 3") << 9 << "OTHER" << false << level3;
    // The INTSLOTS style changes every menu and enables Reports 7, which the other styles leave
    // hidden.
    QTest::newRow("slots, level 1") << 1 << "INTSLOTS" << true
                                    << "File 14 | Seating  | Receipts 0 5 6 | Results  | Reports 2 7 | Help 0 2 3 | "
                                       "Tables 1";
    QTest::newRow("slots, level 2") << 2 << "INTSLOTS" << true
                                    << "File 0 14 | Seating 1 3 | Receipts 0 5 6 | Results 2 | Reports 0 1 2 3 4 7 | "
                                       "Help 0 2 3 | Tables 1";
    QTest::newRow("slots, level 3") << 3 << "INTSLOTS" << true
                                    << "File 0 3 10 14 | Seating 1 3 | Receipts 0 5 6 | Results 2 | "
                                       "Reports 0 1 2 3 4 7 | Help 0 1 2 3 | Tables 1";
}

void TestLogin::menusByLevel()
{
    QFETCH(int, level);
    QFETCH(QString, style);
    QFETCH(bool, dataSync);
    QFETCH(QString, enabled);
    const LoginDatabase &database = staffRulesDatabase();
    db::Connection c = database.connect();
    addStaff(c, "Lee", "Level", level, "pw");
    mMain::SystemStyle = style;
    mMain::DataSyncEnabled = dataSync;
    fMain main;
    // No expected string lists File 12, so the login itself must disable it again.
    main.item(Menu::File, 12)->setEnabled(true);  // as the start-up does when the clock exists
    QVERIFY(login(main, "Level, Lee", "pw").accepted);
    QCOMPARE(enabledItems(main), enabled);
    const bool slots = style == QLatin1String("INTSLOTS");
    // Reports 7 is visible only for INTSLOTS, and the tournament control gives way to the message
    // label.
    QCOMPARE(main.item(Menu::Reports, 7)->isVisible(), slots);
    QCOMPARE(main.cTournament->isHidden(), slots);
    QCOMPARE(main.lblMessage->isHidden(), !slots);
    if (slots) {
        QCOMPARE(main.lblMessage->text(), QStringLiteral("Slots Tournament"));
        QCOMPARE(main.lblMessage->palette().color(QPalette::WindowText), QColor(Qt::white));
    }
}

// A failed login under INTSLOTS still applies the slots menus: Reports 7 becomes enabled and
// visible, and Tables keeps only item 1.
void TestLogin::failedSlotsAttemptStillCutsDown()
{
    const LoginDatabase database;
    mMain::SystemStyle = QStringLiteral("INTSLOTS");
    fMain main;
    const Outcome outcome = login(main, "Administrator", "wrong");
    QVERIFY(!outcome.accepted);
    QCOMPARE(outcome.messages, QStringList{"Password error"});
    QCOMPARE(enabledItems(main), QStringLiteral("File 14 | Seating  | Receipts  | Results  | Reports 7 | Help 0 2 3 | "
                                                "Tables 1"));
    QVERIFY(main.item(Menu::Reports, 7)->isVisible());
}

void TestLogin::enterGoesFromNameToPasswordAndLogsIn()
{
    const LoginDatabase database;
    db::Connection c = database.connect();
    addStaff(c, "Anna", "Smith", 2, "secret");
    fMain main;
    DialogScript script;
    script.onModal(QStringLiteral("fLogin"), [](QDialog &dialog) {
        dialog.show();
        // The keys go where the focus is, as a user's would: the name list first, Enter, the password.
        auto *names = dialog.findChild<QComboBox *>(QStringLiteral("cList"));
        QCOMPARE(dialog.focusWidget(), names);
        names->setCurrentIndex(names->findText(QStringLiteral("Smith, Anna")));
        // Enter on the name list moves the focus to the password instead of submitting the login.
        QTest::keyClick(names, Qt::Key_Return);
        QCOMPARE(dialog.focusWidget(), dialog.findChild<QLineEdit *>(QStringLiteral("tPassword")));
        QTest::keyClicks(dialog.focusWidget(), QStringLiteral("secret"));
        // The second Enter, in the password field, logs in.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    });
    fLogin dialog(main);
    QCOMPARE(ExecModal(dialog), int(QDialog::Accepted));
    QCOMPARE(mMain::StaffName, QStringLiteral("Anna Smith"));
    QVERIFY(script.messages().isEmpty());  // one login, not two
    QVERIFY(!c.scalar(QStringLiteral("SELECT lastlogin FROM staff WHERE lastname = ?"), {QStringLiteral("Smith")})
                 .toString()
                 .isEmpty());
}

void TestLogin::loginButtonLogsInAgain()
{
    const LoginDatabase database;
    db::Connection c = database.connect();
    addStaff(c, "Anna", "Smith", 1, "secret");
    // The seating chart screen is registered so an administrator's login can open it; after Anna's
    // login the list of children is empty.
    RegisterReceivers({"fSeatingChartMulti"});
    // Set before the main window is built, so a login of a level that gets the chart would open
    // it.
    mMain::StartMultiSeatingChart = true;
    fMain main;
    main.show();
    QVERIFY(login(main, "Administrator", "pinecot8").accepted);
    QCOMPARE(mMain::StaffName, QStringLiteral("Master"));
    DialogScript script;
    script.onModal(QStringLiteral("fLogin"), [](QDialog &dialog) {
        auto *names = dialog.findChild<QComboBox *>(QStringLiteral("cList"));
        names->setCurrentIndex(names->findText(QStringLiteral("Smith, Anna")));
        dialog.findChild<QLineEdit *>(QStringLiteral("tPassword"))->setText(QStringLiteral("secret"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    });
    // The login button shows fLogin again over an already logged-in window; exactly one dialog
    // appears.
    QTest::mouseClick(main.cLogin, Qt::LeftButton);
    QCOMPARE(script.modals(), QStringList{"fLogin"});
    QCOMPARE(mMain::StaffName, QStringLiteral("Anna Smith"));
    QCOMPARE(mMain::AccessLevel, qint16(1));
    // The administrator's items went with the new login; a cashier gets no seating chart.
    QVERIFY(!main.item(Menu::File, 10)->isEnabled());
    QVERIFY(main.mdiArea()->subWindowList().isEmpty());
    // cleanup only resets mMain, so the registration made here is cleared here.
    screens::Clear();
}

void TestLogin::childWindowsCloseAndColoursChange()
{
    const LoginDatabase database;
    RegisterReceivers({"fPlayer", "fReceipt"});
    fMain main;
    main.show();
    main.Open("fPlayer");
    main.Open("fReceipt");
    // Stands for an earlier login, so the test can see the dialog hide the label and clear the
    // staff id.
    main.lStaffName->setText(QStringLiteral(" Earlier User "));
    main.lStaffName->show();
    mMain::StaffId = 5;
    int openWhileUp = -1;
    QColor backWhileUp;
    DialogScript script;
    script.onModal(QStringLiteral("fLogin"), [&](QDialog &) {
        openWhileUp = 0;
        for (QMdiSubWindow *child : main.mdiArea()->subWindowList())
            openWhileUp += child->isVisible() ? 1 : 0;
        backWhileUp = main.mdiArea()->background().color();
    });
    {
        fLogin dialog(main);
        // Constructing the dialog already hides the name and zeroes the staff id, before it is
        // shown.
        QVERIFY(main.lStaffName->isHidden());
        QCOMPARE(mMain::StaffId, 0);
        // The handler clicks nothing, and the dialog returns Rejected.
        QCOMPARE(ExecModal(dialog), int(QDialog::Rejected));
    }
    // While the dialog is up, no child window is visible.
    QCOMPARE(openWhileUp, 0);
    // The background is one colour while the dialog is up and another once it has closed.
    QCOMPARE(backWhileUp, QColor(0x40, 0x40, 0x40));
    QCOMPARE(main.mdiArea()->background().color(), QColor(0x9e, 0x9e, 0x9e));
    // Closed without a login: menus stay disabled but for Exit and Help.
    QCOMPARE(enabledItems(main), QStringLiteral("File 14 | Seating  | Receipts  | Results  | Reports  | Help 0 2 3 | "
                                                "Tables 0 1"));
    screens::Clear();
}

// The time shows as hour and minute, 12- or 24-hour, then " - " and the date in the given
// day/month order with a two-digit year; the locale supplies the date separator.
void TestLogin::lastLoginText_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<bool>("clock24");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QDateTime afternoon(QDate(2024, 3, 7), QTime(14, 5));
    // Fourteen hours on a 12-hour clock shows as 02:05 PM.
    QTest::newRow("12-hour, day first") << afternoon << false << "dd/mm" << us << "02:05 PM - 07/03/24";
    QTest::newRow("24-hour, month first") << afternoon << true << "mm/dd" << us << "14:05 - 03/07/24";
    QTest::newRow("locale separators") << afternoon << true << "dd/mm" << german << "14:05 - 07.03.24";
    // Half past midnight on a 12-hour clock shows as 12:30 AM, not 00:30.
    QTest::newRow("after midnight") << QDateTime(QDate(2024, 12, 31), QTime(0, 30)) << false << "dd/mm" << us
                                    << "12:30 AM - 31/12/24";
}

void TestLogin::lastLoginText()
{
    QFETCH(QDateTime, when);
    QFETCH(bool, clock24);
    QFETCH(QString, order);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    // A pure function of its four arguments: no database or window is needed.
    QCOMPARE(LastLoginText(when, clock24, order, locale), text);
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
