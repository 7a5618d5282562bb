/*
 * Qt Test suite for the staff management screens: the fEmployee list, the fEmployeeProperties
 * dialog, the rules that keep a level 3 member, password hashing and login, search and sort, and a
 * first-run start. Each test builds a TestDatabase upgraded to the full schema, seeds staff rows
 * with addStaff, and opens the list on a main window through StaffScreen. A DialogScript answers
 * each modal dialog with a handler that fills controls and presses a button, and the test then
 * compares the script's recorded texts and modals with the database rows. init puts the shared
 * mMain globals into an administrator state with day-first dates, and cleanup clears the screens
 * and resets those globals, so no test inherits another's settings. The "changestaff" worker task
 * runs in separate processes so that two administrators can change staff at the same moment.
 */
#include "fixtures.h"

#include "database/configsettings.h"
#include "database/database.h"
#include "formkit/dialogs.h"
#include "screens/screens.h"
#include "screens/taskpane.h"
#include "shell/fEmployee.h"
#include "shell/fEmployeeProperties.h"
#include "shell/fLogin.h"
#include "shell/fMain.h"
#include "shell/shellscreens.h"
#include "shell/staff.h"
#include "shell/startup.h"
#include "support/testdb.h"
#include "support/workers.h"
#include "values/mMain.h"
#include "values/passwords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdio>

// Each slot runs once for every row that AddEngineRows adds in initTestCase_data, so every
// scenario is checked against each database engine under test.
class TestStaff : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();
    void levelThreeRules_data();
    void levelThreeRules();
    void dialogMessages_data();
    void dialogMessages();
    void editOpensTheRow();
    void passwordStoredAsHash();
    void searchAndSort();
    void accessLevelByValue();
    void headerAndRowDoubleClicks();
    void onlyAdministrators();
    void twoAdministratorsAtOnce_data();
    void twoAdministratorsAtOnce();
    void lastLoginLabel_data();
    void lastLoginLabel();
    void firstRunToStaffLogin();
};

namespace {

// Staff rows from "First:level" items; "x" after the level disables the row, no level stores Null.
void addStaff(db::Connection &c, const QString &rows)
{
    // SkipEmptyParts ignores a trailing comma. "Ann:3x" gives first "Ann", level "3x" and inactive
    // true, and the level becomes "3" once the x is removed. "Dan:" gives an empty level and
    // stores Null.
    for (const QString &item : rows.split(u',', Qt::SkipEmptyParts)) {
        const QString first = item.section(u':', 0, 0);
        // section(':', 1) keeps everything after the first colon, so a negative level such as
        // "Ed:-1" survives as "-1".
        QString level = item.section(u':', 1);
        const bool inactive = level.endsWith(u'x');
        level.remove(u'x');
        // Every seeded member has last name "X" and the hash of "pw", which is why the delete
        // confirmation expects "<first> X".
        testsupport::Fixture(c).insert(QStringLiteral("staff"),
                 db::Row()
                     .set(QStringLiteral("firstname"), first)
                     .set(QStringLiteral("lastname"), QStringLiteral("X"))
                     .set(QStringLiteral("password"), hashOf(QStringLiteral("pw")))
                     .set(QStringLiteral("accesslevel"), level.isEmpty() ? QVariant(QMetaType::fromType<int>())
                                                                          : QVariant(level.toInt()))
                     .set(QStringLiteral("inactive"), inactive));
    }
}

QString confirmation(const QString &name)
{
    // The question the delete task shows before removing anyone; levelThreeRules appends "First X"
    // as the name.
    return QStringLiteral("Are you sure you want to permanently delete this staff member?\n\n") + name;
}

QString errors(const QStringList &lines)
{
    // Builds the block the dialog shows on refusal: heading, blank line, one line per problem,
    // trailing newline. errors({noLevel3}) gives the heading, "\n\n", the noLevel3 line and "\n".
    return QStringLiteral("The following errors were found in the data:\n\n") + lines.join(u'\n') + u'\n';
}

// When both rules fail, noLevel3 comes before noneEnabled in the message, as the "lower and
// disable" rows expect.
const QString noLevel3 = QStringLiteral("- You must have at least one staff member with level 3 access");
const QString noneEnabled = QStringLiteral("- At least one staff member with level 3 access must be enabled");

// The main window with the staff list open on it.
struct StaffScreen {
    // Owns the window for the life of the struct. list points into a sub-window opened on it and
    // is only valid while main exists.
    fMain main;
    fEmployee *list = nullptr;

    StaffScreen()
    {
        // The shell screens are registered before Open looks up "fEmployee" by name. qobject_cast
        // leaves list null if the opened widget is not an fEmployee.
        RegisterShellScreens();
        main.resize(1280, 800);
        main.show();
        list = qobject_cast<fEmployee *>(main.Open(QStringLiteral("fEmployee")));
        // Lets queued events run so the list has finished loading before the test reads it.
        QCoreApplication::processEvents();
    }
    // Reads one field from every row of the list's recordset in its current order, so filters and
    // sorts can be checked as plain string lists.
    QStringList column(const QString &field) const
    {
        QStringList values;
        for (int row = 0; row < list->ListRecordset->rowCount(); ++row)
            values << list->ListRecordset->value(row, field).toString();
        return values;
    }
    // Makes the first row with this first name current, at column 0, so the edit and delete tasks
    // act on it.
    void select(const QString &first) const
    {
        const int row = column(QStringLiteral("firstname")).indexOf(first);
        QVERIFY(row >= 0);
        list->ssDBgrid1->setCurrentIndex(list->ListRecordset->index(row, 0));
    }
    void task(const char *key) const
    {
        // The task pane's buttons are found by object name, for example "add", "edit" and
        // "delete".
        QTest::mouseClick(list->SmartUI1->findChild<QToolButton *>(QString::fromLatin1(key)), Qt::LeftButton);
    }
    QPoint headerPoint(int section) const
    {
        QHeaderView *header = list->ssDBgrid1->horizontalHeader();
        // 5 pixels inside the section's left edge, halfway down. A section starting at viewport x
        // 100 in a 30 pixel header gives (105, 15).
        return QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2);
    }
    void clickHeader(int section) const
    {
        QTest::mouseClick(list->ssDBgrid1->horizontalHeader()->viewport(), Qt::LeftButton, {}, headerPoint(section));
    }
    void lookIn(int index) const
    {
        list->Combo1->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which QComboBox emits only for user
        // choices, so the signal is raised by hand to run the list's "Look in" handling.
        Q_EMIT list->Combo1->activated(index);
    }
};

// Works the staff dialog as a user: the handler fills what it was given and presses OK.
struct DialogEntry {
    // An unset field leaves its control as the dialog opened it, which lets an edit change just
    // one value.
    std::optional<QString> first, last, password, title;
    std::optional<int> level;  // combo index; -1 none
    std::optional<bool> disabled, extended;
};

// The returned handler holds a copy of entry and the seen pointer, so the list behind seen must
// outlive the dialog. It records the caption, sets each given control, and always ends with a
// click on cmdAction(0).
DialogScript::ModalHandler fill(const DialogEntry &entry, QStringList *seen = nullptr)
{
    return [entry, seen](QDialog &dialog) {
        const auto edit = [&dialog](const char *name) { return dialog.findChild<QLineEdit *>(QString::fromLatin1(name)); };
        if (seen)
            *seen << dialog.windowTitle();
        if (entry.first)
            edit("txtFirst")->setText(*entry.first);
        if (entry.last)
            edit("txtLast")->setText(*entry.last);
        // The password is typed key by key rather than set, so the box receives real key events.
        if (entry.password)
            QTest::keyClicks(edit("Text1(3)"), *entry.password);
        if (entry.title)
            edit("Text1(4)")->setText(*entry.title);
        // The combo index is not the stored level: dialogMessages expects index + 1 in the
        // accesslevel column.
        if (entry.level)
            dialog.findChild<QComboBox *>(QStringLiteral("Combo1"))->setCurrentIndex(*entry.level);
        if (entry.disabled)
            dialog.findChild<QCheckBox *>(QStringLiteral("Check1"))->setChecked(*entry.disabled);
        if (entry.extended)
            dialog.findChild<QCheckBox *>(QStringLiteral("Check2"))->setChecked(*entry.extended);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdAction(0)")), Qt::LeftButton);
    };
}

// As the platform delivers a double-click: press, release, double-click, release.
void doubleClick(QWidget *widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

}  // namespace

namespace {

// A workstation where an administrator lowers ("lower") or deletes ("delete") the staff row with
// the id; prints "done" or "refused".
int changeStaff(const QStringList &arguments)
{
    // Argument 0 is the action and argument 1 the row id. Any action other than "delete" lowers
    // the member.
    const QString action = arguments.value(0);
    const qint32 id = arguments.value(1).toInt();
    DialogScript script;
    StaffResult result;
    if (action == QLatin1String("delete")) {
        result = DeleteStaffMember({AccessLevel(3)}, id);
    } else {
        db::Connection c;
        // The lower path reads the row's current fields, changes only the access level, and saves
        // with the administrator level passed in.
        StaffFields fields = LoadStaffMember(c, QStringLiteral("edit"), id);
        fields.accessLevel = 1;
        result = SaveStaffMember({{AccessLevel(3)}, id, fields});
    }
    // Prints "other" when the result is neither done nor refused. The process always exits 0, so
    // the parent test judges only by the printed word.
    std::printf("%s\n", result.done() ? "done" : result.status == WriteStatus::Refused ? "refused" : "other");
    std::fflush(stdout);
    return 0;
}

// Registering through a namespace-scope constant runs the call during static initialization,
// before any test or worker starts.
const bool changeStaffTask = testsupport::AddWorkerTask(QStringLiteral("changestaff"), changeStaff);

}  // namespace

void TestStaff::init()
{
    // Every test starts as an administrator with day-first dates. Single tests override these as
    // needed.
    mMain::AccessLevel = 3;
    mMain::DayMonthOrder = QStringLiteral("dd/mm");
    mMain::DayMonthShort = QStringLiteral("d/m");
}

void TestStaff::cleanup()
{
    // Closes the screens a test opened and resets mMain, so values such as Clock24Hour or a
    // login's AccessLevel do not leak into the next test.
    screens::Clear();
    mMain::ResetState();
}

void TestStaff::levelThreeRules_data()
{
    // Uses addStaff's "First:level[x]" format.
    QTest::addColumn<QString>("staff");
    QTest::addColumn<QString>("action");  // delete, lower, disable, or lower+disable
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("refusal");  // what is shown besides the delete question
    QTest::addColumn<bool>("done");

    const QStringList deleteRefused{
        "Cannot delete the selected staff member, at least\none staff member must have level 3 access."};
    // A member who is the only level 3 cannot be deleted, even when disabled, as the next row
    // shows.
    QTest::newRow("only level 3, delete") << "Ann:3,Cal:1" << "delete" << "Ann" << deleteRefused << false;
    QTest::newRow("only level 3 and disabled, delete") << "Ann:3x,Cal:1" << "delete" << "Ann" << deleteRefused
                                                      << false;
    // Bea, disabled, still counts as level 3 for deletion, so Ann may be deleted. Editing instead
    // also needs an enabled one.
    QTest::newRow("two level 3, one disabled, delete the enabled")
        << "Ann:3,Bea:3x" << "delete" << "Ann" << QStringList() << true;
    QTest::newRow("cashier beside the only level 3, delete") << "Ann:3,Cal:1" << "delete" << "Cal" << QStringList()
                                                             << true;
    QTest::newRow("no level, delete") << "Ann:3,Dan:" << "delete" << "Dan" << QStringList() << true;
    QTest::newRow("only level 3, lower") << "Ann:3,Cal:1" << "lower" << "Ann" << QStringList{errors({noLevel3})}
                                         << false;
    QTest::newRow("only level 3, disable") << "Ann:3,Cal:1" << "disable" << "Ann"
                                           << QStringList{errors({noneEnabled})} << false;
    QTest::newRow("only level 3, lower and disable, level line first")
        << "Ann:3" << "lower+disable" << "Ann" << QStringList{errors({noLevel3, noneEnabled})} << false;
    // A disabled sole administrator fails both edit rules, so lowering Ann alone reports both
    // lines.
    QTest::newRow("only level 3 but disabled, lower") << "Ann:3x" << "lower" << "Ann"
                                                      << QStringList{errors({noLevel3, noneEnabled})} << false;
    QTest::newRow("two level 3, one disabled, lower the enabled")
        << "Ann:3,Bea:3x" << "lower" << "Ann" << QStringList() << true;
    QTest::newRow("two level 3, disable one") << "Ann:3,Bea:3" << "disable" << "Ann" << QStringList() << true;
}

void TestStaff::levelThreeRules()
{
    QFETCH(QString, staff);
    QFETCH(QString, action);
    QFETCH(QString, target);
    QFETCH(QStringList, refusal);
    QFETCH(bool, done);
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    // Empties the table, including any member the schema setup added, so only the row's members
    // decide the rules.
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("DELETE FROM staff"));
    addStaff(c, staff);
    const auto targetRow = [&] {
        return c.select(QStringLiteral("SELECT * FROM staff WHERE firstname = ?"), {target});
    };

    DialogScript script;
    StaffScreen screen;
    screen.select(target);
    QStringList expected;
    if (action == QLatin1String("delete")) {
        // The answer is queued before the click, because the confirmation is modal.
        script.answer(MsgResult::Yes);
        screen.task("delete");
        // The confirmation's default button is No, so pressing Enter keeps the member.
        QCOMPARE(script.messages().value(0).defaultButton, MsgResult::No);
        expected << confirmation(target + QStringLiteral(" X"));
    } else {
        DialogEntry entry;
        // Combo index 1 is stored as level 2, which is what "lowered" checks below.
        if (action.contains(QLatin1String("lower")))
            entry.level = 1;
        if (action.contains(QLatin1String("disable")))
            entry.disabled = true;
        script.onModal(QStringLiteral("fEmployeeProperties"), fill(entry));
        screen.task("edit");
        QCOMPARE(script.modals(), QStringList{"fEmployeeProperties"});
    }
    // A delete shows the confirmation and then any refusal. An edit shows only the refusal, or
    // nothing when the save succeeds.
    QCOMPARE(script.texts(), expected + refusal);

    db::Query row = targetRow();
    if (action == QLatin1String("delete")) {
        // After a delete, the row and the list entry both exist only when the delete was refused,
        // which also shows the list was read again.
        QCOMPARE(row.next(), !done);
        QCOMPARE(screen.column(QStringLiteral("firstname")).contains(target), !done);
        return;
    }
    QVERIFY(row.next());
    const bool lowered = row.integer(QStringLiteral("accesslevel")) == 2;
    const bool disabled = row.boolean(QStringLiteral("inactive"));
    QCOMPARE(lowered, done && action.contains(QLatin1String("lower")));
    // A member seeded as "3x" stays disabled whatever happens. Otherwise inactive is set only when
    // a disable was accepted.
    QCOMPARE(disabled, staff.contains(target + QStringLiteral(":3x")) || (done && action.contains(QLatin1String("disable"))));
}

void TestStaff::dialogMessages_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<QStringList>("lines");

    const QString first = QStringLiteral("- First name not entered");
    const QString last = QStringLiteral("- Last name not entered");
    const QString password = QStringLiteral("- Password not entered");
    const QString level = QStringLiteral("- Access level not selected");
    // Text made only of blanks counts as not entered for names and password. Names that have text
    // are stored untrimmed, including their blanks.
    QTest::newRow("all empty") << "" << "" << "" << -1 << false << QStringList{first, last, password, level};
    QTest::newRow("first name of blanks") << "   " << "Lee" << "pw" << 0 << false << QStringList{first};
    QTest::newRow("password of blanks") << "Pat" << "Lee" << "   " << 0 << false << QStringList{password};
    QTest::newRow("no level") << "Pat" << "Lee" << "pw" << -1 << false << QStringList{level};
    QTest::newRow("names kept as typed") << "  Pat" << "Lee " << "pw" << 1 << false << QStringList();
    QTest::newRow("new disabled administrator") << "Pat" << "Lee" << "pw" << 2 << true << QStringList();
}

void TestStaff::dialogMessages()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, password);
    QFETCH(int, level);
    QFETCH(bool, disabled);
    QFETCH(QStringList, lines);
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    // Counting before and after proves that a refused add writes no row.
    const qint64 before = c.scalar(QStringLiteral("SELECT count(*) FROM staff")).toLongLong();

    DialogScript script;
    StaffScreen screen;
    QStringList captions;
    bool focusOnFirst = false;
    // Every control is filled, then focus is read after fill's OK click, so it shows where the
    // dialog put focus after the error message: back on the first name.
    script.onModal(QStringLiteral("fEmployeeProperties"), [&](QDialog &dialog) {
        DialogEntry entry;
        entry.first = first;
        entry.last = last;
        entry.password = password;
        entry.title = QStringLiteral("Dealer");
        entry.level = level;
        entry.disabled = disabled;
        entry.extended = true;
        fill(entry, &captions)(dialog);
        focusOnFirst = dialog.focusWidget() == dialog.findChild<QLineEdit *>(QStringLiteral("txtFirst"));
    });
    screen.task("add");
    // Add opens the dialog captioned "New Staff", and only once.
    QCOMPARE(captions, QStringList{"New Staff"});
    const qint64 after = c.scalar(QStringLiteral("SELECT count(*) FROM staff")).toLongLong();
    if (!lines.isEmpty()) {
        QCOMPARE(script.texts(), QStringList{errors(lines)});
        QCOMPARE(script.messages().first().icon, MsgIcon::Exclamation);
        QVERIFY(focusOnFirst);
        QCOMPARE(after, before);  // nothing added
        return;
    }
    QVERIFY(script.texts().isEmpty());
    QCOMPARE(after, before + 1);
    db::Query row = c.select(QStringLiteral("SELECT * FROM staff WHERE lastname = ?"), {last});
    QVERIFY(row.next());
    QCOMPARE(row.text(QStringLiteral("firstname")), first);
    // Combo index 2 in the last data row is stored as level 3.
    QCOMPARE(row.integer(QStringLiteral("accesslevel")), qint64(level + 1));
    QCOMPARE(row.text(QStringLiteral("title")), QStringLiteral("Dealer"));
    QCOMPARE(row.boolean(QStringLiteral("inactive")), disabled);
    QVERIFY(row.boolean(QStringLiteral("all_player_fields")));
    // A new member has no last login. Either Null or an empty string is accepted.
    QVERIFY(row.isNull(QStringLiteral("lastlogin")) || row.text(QStringLiteral("lastlogin")).isEmpty());
    // The list is read again and shows the new member.
    QVERIFY(screen.column(QStringLiteral("lastname")).contains(last));
}

void TestStaff::editOpensTheRow()
{
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    // 24-hour display makes the label "5/3/24 - 14:30" with the day-first "d/m" short order set in
    // init.
    mMain::Clock24Hour = true;
    db::Connection c = database.connect();
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("DELETE FROM staff"));
    addStaff(c, QStringLiteral("Ann:3,Dan:"));
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE staff SET title = ?, loginid = ?, all_player_fields = ?, lastlogin = ? WHERE "
                          "firstname = ?"),
           {QStringLiteral("Floor"), QStringLiteral("dan01"), true, QStringLiteral("14:30 - 05/03/24"),
            QStringLiteral("Dan")});

    DialogScript script;
    StaffScreen screen;
    screen.select(QStringLiteral("Dan"));
    // Opens with the row's values and no level; OK is refused until a level is chosen.
    script.onModal(QStringLiteral("fEmployeeProperties"), [&](QDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Staff"));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("txtFirst"))->text(), QStringLiteral("Dan"));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("Text1(2)"))->text(), QStringLiteral("dan01"));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("Text1(4)"))->text(), QStringLiteral("Floor"));
        // Dan's Null level opens with no combo selection, so the first OK is refused with "Access
        // level not selected".
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("Combo1"))->currentIndex(), -1);
        QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("Check2"))->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("Check1"))->isChecked());
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("5/3/24 - 14:30"));
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("cmdAction(0)"));
        QTest::mouseClick(ok, Qt::LeftButton);
        // The first OK must not close the dialog as accepted. After index 1 is chosen, the second
        // OK saves level 2.
        QVERIFY(dialog.isVisible() || dialog.result() != QDialog::Accepted);
        dialog.findChild<QComboBox *>(QStringLiteral("Combo1"))->setCurrentIndex(1);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    screen.task("edit");
    // The refusal text appears exactly once, from the first OK only.
    QCOMPARE(script.texts(), QStringList{errors({"- Access level not selected"})});
    QCOMPARE(c.scalar(QStringLiteral("SELECT accesslevel FROM staff WHERE firstname = ?"), {"Dan"}).toInt(), 2);

    // A member who never logged in has an empty label; Cancel writes nothing.
    screen.select(QStringLiteral("Ann"));
    script.onModal(QStringLiteral("fEmployeeProperties"), [&](QDialog &dialog) {
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QString());
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("Combo1"))->currentText(),
                 QStringLiteral("3 - Administrator"));
        dialog.findChild<QLineEdit *>(QStringLiteral("txtFirst"))->setText(QStringLiteral("Changed"));
        // cmdAction(1) closes without saving, so the changed first name never reaches the row.
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdAction(1)")), Qt::LeftButton);
    });
    screen.task("edit");
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM staff WHERE firstname = ?"), {"Ann"}).toInt(), 1);
}

void TestStaff::passwordStoredAsHash()
{
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    // With no stored password left, the Administrator edit at the end must be given one.
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE staff SET password = NULL"));  // the base Administrator has none

    DialogScript script;
    StaffScreen screen;
    DialogEntry pat;
    pat.first = QStringLiteral("Pat");
    pat.last = QStringLiteral("Lee");
    // Mixed case and outer blanks. The check below with "OPEN SESAME" passes, so a stored hash
    // matches regardless of case and outer blanks.
    pat.password = QStringLiteral("  Open Sesame ");
    // Index 0 stores level 1, which the login below sets as mMain::AccessLevel.
    pat.level = 0;
    script.onModal(QStringLiteral("fEmployeeProperties"), fill(pat));
    screen.task("add");
    QVERIFY(script.texts().isEmpty());
    const auto stored = [&c] {
        return c.scalar(QStringLiteral("SELECT password FROM staff WHERE firstname = ?"), {"Pat"}).toString();
    };
    const QString hash = stored();
    QVERIFY(hash.startsWith(QLatin1String("pbkdf2-sha256$")));
    QVERIFY(!hash.contains(QLatin1String("Sesame"), Qt::CaseInsensitive));
    QVERIFY(VerifyPassword(QStringLiteral("OPEN SESAME"), hash));

    // The list never reads the password; the dialog never shows it back.
    QVERIFY(!screen.list->ListRecordset->value(0, QStringLiteral("password")).isValid());
    screen.select(QStringLiteral("Pat"));
    script.onModal(QStringLiteral("fEmployeeProperties"), [&](QDialog &dialog) {
        auto *box = dialog.findChild<QLineEdit *>(QStringLiteral("Text1(3)"));
        QCOMPARE(box->text(), QString());
        QCOMPARE(box->echoMode(), QLineEdit::Password);
        for (const QLineEdit *edit : dialog.findChildren<QLineEdit *>())
            QVERIFY(!edit->text().contains(QLatin1String("pbkdf2")));
        // OK with the password box left empty is accepted and keeps the hash, as the comparison
        // below checks.
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdAction(0)")), Qt::LeftButton);
    });
    screen.task("edit");
    QVERIFY(script.texts().isEmpty());
    QCOMPARE(stored(), hash);  // an empty box keeps the stored password

    // The saved password logs in as the login compares it: case and outer blanks do not count.
    const auto login = [&](const QString &name, const QString &typed) {
        DialogScript attempt;
        attempt.onModal(QStringLiteral("fLogin"), [&](QDialog &dialog) {
            auto *names = dialog.findChild<QComboBox *>(QStringLiteral("cList"));
            names->setCurrentIndex(names->findText(name));
            dialog.findChild<QLineEdit *>(QStringLiteral("tPassword"))->setText(typed);
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        });
        // The login dialog is run as a modal on the main window. A match sets the mMain staff name
        // and level.
        fLogin dialog(screen.main);
        return ExecModal(dialog) == QDialog::Accepted;
    };
    QVERIFY(login(QStringLiteral("Lee, Pat"), QStringLiteral("open sesame")));
    QCOMPARE(mMain::StaffName, QStringLiteral("Pat Lee"));
    QCOMPARE(mMain::AccessLevel, qint16(1));

    // A new password replaces the old one.
    mMain::AccessLevel = 3;
    screen.list = qobject_cast<fEmployee *>(screen.main.Open(QStringLiteral("fEmployee")));
    screen.select(QStringLiteral("Pat"));
    DialogEntry renewed;
    renewed.password = QStringLiteral("Fresh");
    script.onModal(QStringLiteral("fEmployeeProperties"), fill(renewed));
    screen.task("edit");
    QVERIFY(script.texts().isEmpty());
    QVERIFY(stored() != hash);
    // "FRESH " passes for the new password "Fresh", and the old password no longer does.
    QVERIFY(login(QStringLiteral("Lee, Pat"), QStringLiteral("FRESH ")));
    QVERIFY(!login(QStringLiteral("Lee, Pat"), QStringLiteral("open sesame")));

    // A login without a stored password needs one typed, also when it is edited.
    mMain::AccessLevel = 3;
    screen.list = qobject_cast<fEmployee *>(screen.main.Open(QStringLiteral("fEmployee")));
    screen.select(QStringLiteral("Administrator"));
    // clear drops earlier recorded texts, so only this edit's message is compared.
    script.clear();
    // Only the last name is set. The box is empty and the Administrator has no stored hash, so the
    // empty-keeps-old rule cannot apply and the edit is refused.
    script.onModal(QStringLiteral("fEmployeeProperties"), fill(DialogEntry{.last = QStringLiteral("Admin")}));
    screen.task("edit");
    QCOMPARE(script.texts(), QStringList{errors({"- Password not entered"})});
}

void TestStaff::searchAndSort()
{
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("DELETE FROM staff"));
    addStaff(c, QStringLiteral("Ann:3,Bob:1,Cy:2,Di:1"));
    // The last names test an apostrophe, a shared "Ob" start, and one that sorts first. Zed's last
    // login is a null string.
    const QList<QPair<QString, QVariant>> details{{"O'Brien", QStringLiteral("14:30 - 05/03/24")},
                                                  {"Obrist", QStringLiteral("09:15 - 01/02/24")},
                                                  {"Zed", QVariant(QMetaType::fromType<QString>())},
                                                  {"Able", QStringLiteral("18:00 - 02/02/24")}};
    const QStringList firsts{"Ann", "Bob", "Cy", "Di"};
    for (int i = 0; i < 4; ++i)
        testsupport::Fixture(c).exec(QStringLiteral("UPDATE staff SET lastname = ?, lastlogin = ? WHERE firstname = ?"),
               {details[i].first, details[i].second, firsts[i]});

    DialogScript script;
    StaffScreen screen;
    fEmployee &list = *screen.list;
    QCOMPARE(list.ssDBgrid1->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Access Level"));
    QStringList lookIn;
    for (int i = 0; i < list.Combo1->count(); ++i)
        lookIn << list.Combo1->itemText(i);
    QCOMPARE(lookIn, (QStringList{"First Name", "Last Name", "Title", "Login ID", "Access Level", "Last Login"}));
    QCOMPARE(list.Combo1->currentIndex(), 0);
    QCOMPARE(screen.column("firstname"), firsts);
    // The grid shows the access level as its bare number.
    QCOMPARE(list.ssDBgrid1->model()->data(list.ListRecordset->index(0, 4)).toString(), QStringLiteral("3"));

    // "Look in:" sorts by the column chosen and empties the search box; typing then searches it.
    QTest::keyClicks(list.txtSearch, QStringLiteral("b"));
    // The first-name column is searched by default, so "b" leaves only Bob.
    QCOMPARE(screen.column("firstname"), QStringList{"Bob"});
    screen.lookIn(1);
    QCOMPARE(list.txtSearch->text(), QString());
    QCOMPARE(list.SearchColumn, 1);
    // Choosing column 1 sorts it ascending and points the search at it.
    QCOMPARE(list.ListRecordset->SortText(), QStringLiteral("lastname Asc"));
    QCOMPARE(screen.column("firstname"), QStringList{"Bob"});  // the rows stay until the next search
    // The apostrophe is matched as typed. Two backspaces leave "o", which matches both "O" names
    // in lastname order.
    QTest::keyClicks(list.txtSearch, QStringLiteral("o'b"));
    QCOMPARE(screen.column("lastname"), QStringList{"O'Brien"});
    QTest::keyClick(list.txtSearch, Qt::Key_Backspace);
    QTest::keyClick(list.txtSearch, Qt::Key_Backspace);
    QCOMPARE(screen.column("lastname"), (QStringList{"O'Brien", "Obrist"}));
    // The engine's own wildcards keep their meaning.
    list.txtSearch->setText(QStringLiteral("%b"));
    QCOMPARE(screen.column("lastname"), (QStringList{"Able", "O'Brien", "Obrist"}));

    // The access level is searched as its number.
    screen.lookIn(4);
    QTest::keyClicks(list.txtSearch, QStringLiteral("3"));
    QCOMPARE(screen.column("firstname"), QStringList{"Ann"});
    QTest::keyClick(list.txtSearch, Qt::Key_Backspace);
    // In the level column, "3" matched Ann only. A letter is still accepted into the box and
    // simply matches nothing.
    QTest::keyClicks(list.txtSearch, QStringLiteral("x"));  // letters go into the box on any column
    QCOMPARE(list.txtSearch->text(), QStringLiteral("x"));
    QVERIFY(screen.column("firstname").isEmpty());

    // Last login by its leading text; an empty search leaves out the rows without one.
    screen.lookIn(5);
    QTest::keyClicks(list.txtSearch, QStringLiteral("1"));
    // Ann (14:30) and Di (18:00) start with "1", Bob (09:15) does not. An empty box then lists
    // Bob, Ann, Di in ascending text order, without Zed.
    QCOMPARE(screen.column("firstname"), (QStringList{"Ann", "Di"}));
    QTest::keyClick(list.txtSearch, Qt::Key_Backspace);
    QCOMPARE(screen.column("firstname"), (QStringList{"Bob", "Ann", "Di"}));

    // Header clicks alternate the direction whatever the column.
    list.RefreshStaffList();
    // A refresh drops the sort, so the next header click starts ascending.
    QCOMPARE(list.ListRecordset->SortText(), QString());
    screen.clickHeader(0);
    QCOMPARE(screen.column("firstname"), firsts);
    screen.clickHeader(0);
    QCOMPARE(screen.column("firstname"), (QStringList{"Di", "Cy", "Bob", "Ann"}));
    screen.clickHeader(1);
    QCOMPARE(list.ListRecordset->SortText(), QStringLiteral("lastname Asc"));
    // The direction toggles across columns: column 0 Asc, column 0 Desc, then column 1 Asc.
    QCOMPARE(screen.column("lastname"), (QStringList{"Able", "O'Brien", "Obrist", "Zed"}));
    screen.clickHeader(4);
    // The fourth click is descending, and clicking a header also moves "Look in" to that column.
    QCOMPARE(screen.column("accesslevel"), (QStringList{"3", "2", "1", "1"}));
    QCOMPARE(list.Combo1->currentIndex(), 4);
    QVERIFY(script.modals().isEmpty());
}

void TestStaff::accessLevelByValue()
{
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("DELETE FROM staff"));
    // Levels 10, 9, Null, 2 and -1 check that the sort is numeric: as text "10" would come before
    // "2".
    addStaff(c, QStringLiteral("Ann:10,Bob:9,Cy:,Di:2,Ed:-1"));

    StaffScreen screen;
    screen.clickHeader(4);
    QCOMPARE(screen.column("accesslevel"), (QStringList{"", "-1", "2", "9", "10"}));  // Null first
    screen.clickHeader(4);
    QCOMPARE(screen.column("accesslevel"), (QStringList{"10", "9", "2", "-1", ""}));
    // The search matches the level's leading text: "1" finds 10 but not -1, and "-" finds only -1.
    QTest::keyClicks(screen.list->txtSearch, QStringLiteral("1"));
    QCOMPARE(screen.column("firstname"), QStringList{"Ann"});
    screen.list->txtSearch->setText(QStringLiteral("-"));
    QCOMPARE(screen.column("firstname"), QStringList{"Ed"});
}

void TestStaff::headerAndRowDoubleClicks()
{
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("DELETE FROM staff"));
    addStaff(c, QStringLiteral("Ann:3,Bob:1"));

    DialogScript script;
    StaffScreen screen;
    fEmployee &list = *screen.list;
    // The platform's press, release, double-click sequence counts as one header click, so the list
    // ends up sorted Asc, not toggled back.
    doubleClick(list.ssDBgrid1->horizontalHeader()->viewport(), screen.headerPoint(0));
    QVERIFY(script.modals().isEmpty());
    QCOMPARE(list.ListRecordset->SortText(), QStringLiteral("firstname Asc"));  // sorted once

    qint32 opened = 0;
    // The handler records which row the dialog was opened for through mMain::EditRecordId.
    script.onModal(QStringLiteral("fEmployeeProperties"), [&](QDialog &) { opened = mMain::EditRecordId; });
    // Row 1 is Bob, because the rows are listed in the order addStaff inserted them.
    const QRect bob = list.ssDBgrid1->visualRect(list.ListRecordset->index(1, 1));
    doubleClick(list.ssDBgrid1->viewport(), bob.center());
    QCOMPARE(script.modals(), QStringList{"fEmployeeProperties"});
    QCOMPARE(opened, c.scalar(QStringLiteral("SELECT id FROM staff WHERE firstname = ?"), {"Bob"}).toInt());
    QCOMPARE(mMain::EditMode, QStringLiteral("edit"));

    // An empty list: nothing to edit or delete.
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("DELETE FROM staff"));
    list.RefreshStaffList();
    script.clear();
    screen.task("edit");
    screen.task("delete");
    QCOMPARE(script.modals().size(), 1);
    QVERIFY(script.texts().isEmpty());
}

void TestStaff::onlyAdministrators()
{
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    // No DELETE first, so the schema's base member plus Ann and Bob make three rows.
    addStaff(c, QStringLiteral("Ann:3,Bob:1"));
    const QString refusal = QStringLiteral("Your security level does not allow you to manage staff");
    mMain::AccessLevel = 2;

    DialogScript script;
    StaffScreen screen;
    // Opening the list below level 3 shows the refusal, disables the list and never reads the
    // table.
    QCOMPARE(script.texts(), QStringList{refusal});
    QVERIFY(!screen.list->isEnabled());
    QVERIFY(!screen.list->ListRecordset);  // nothing was read
    screen.list->AddStaff();
    screen.list->DeleteStaff();
    QVERIFY(script.modals().isEmpty());

    // The work refuses as well, by the level it is given.
    mMain::AccessLevel = 3;
    const qint32 bob = c.scalar(QStringLiteral("SELECT id FROM staff WHERE firstname = ?"), {"Bob"}).toInt();
    // The work functions check the level passed in, not mMain::AccessLevel, which is 3 at this
    // point.
    QVERIFY(DeleteStaffMember({AccessLevel(2)}, bob).refusedFor(StaffRefusal::NotAllowed));
    StaffFields fields = LoadStaffMember(c, QStringLiteral("edit"), bob);
    fields.accessLevel = 3;
    const StaffResult saved = SaveStaffMember({{AccessLevel(2)}, bob, fields});
    QVERIFY(saved.refusedFor(StaffRefusal::NotAllowed));
    QCOMPARE(saved.refusal.lines, QStringList{refusal});
    // The refused save leaves Bob at level 1, and the refused delete keeps all three rows.
    QCOMPARE(c.scalar(QStringLiteral("SELECT accesslevel FROM staff WHERE id = ?"), {bob}).toInt(), 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM staff")).toInt(), 3);
}

void TestStaff::twoAdministratorsAtOnce_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("both lower the other") << "lower" << "lower";
    QTest::newRow("both delete the other") << "delete" << "delete";
    QTest::newRow("one lowers, one deletes") << "lower" << "delete";
}

// Two worker processes each change one of the only two administrators. If both succeeded no level
// 3 member would remain, so exactly one must print "done" and the other "refused".
void TestStaff::twoAdministratorsAtOnce()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("DELETE FROM staff"));
    addStaff(c, QStringLiteral("Ann:3,Bea:3"));
    const auto id = [&c](const char *name) {
        return QString::number(c.scalar(QStringLiteral("SELECT id FROM staff WHERE firstname = ?"), {name}).toInt());
    };
    const QList<testsupport::WorkerRun> runs = testsupport::RunWorkers(
        {testsupport::WorkerArguments(database.settings(), {QStringLiteral("changestaff"), first, id("Ann")}),
         testsupport::WorkerArguments(database.settings(), {QStringLiteral("changestaff"), second, id("Bea")})},
        120);
    QStringList outcomes;
    for (const testsupport::WorkerRun &run : runs) {
        // On failure the worker's output is printed.
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        outcomes << run.output.trimmed();
    }
    // The workers may finish in either order, so the outcomes are sorted before they are compared.
    outcomes.sort();
    QCOMPARE(outcomes, (QStringList{"done", "refused"}));
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM staff WHERE accesslevel = ?"), {3}).toInt(), 1);
}

void TestStaff::lastLoginLabel_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("clock24");
    QTest::addColumn<QString>("shown");
    // The stamp is stored as time, " - ", then date in the order given by DayMonthOrder. The label
    // puts the short date first, then the time in the clock style chosen.
    QTest::newRow("day first, 24 hours") << "14:30 - 05/03/24" << "dd/mm" << true << "5/3/24 - 14:30";
    QTest::newRow("month first, 12 hours") << "02:30 PM - 03/05/24" << "mm/dd" << false << "3/5/24 - 2:30 PM";
    // A 12-hour stamp converts to a 24-hour clock: 12:05 AM becomes 00:05.
    QTest::newRow("12-hour stamp, 24-hour clock") << "12:05 AM - 31/12/23" << "dd/mm" << true << "31/12/23 - 00:05";
    QTest::newRow("never logged in") << "" << "dd/mm" << true << "";
    // Text that cannot be read as a stamp is shown unchanged.
    QTest::newRow("unreadable stamp") << "yesterday" << "dd/mm" << true << "yesterday";
}

void TestStaff::lastLoginLabel()
{
    QFETCH(QString, stored);
    QFETCH(QString, order);
    QFETCH(bool, clock24);
    QFETCH(QString, shown);
    mMain::DayMonthOrder = order;
    mMain::DayMonthShort = order == QLatin1String("mm/dd") ? QStringLiteral("m/d") : QStringLiteral("d/m");
    mMain::Clock24Hour = clock24;
    // The C locale keeps the AM and PM markers the same on every machine.
    QCOMPARE(LastLoginLabel(stored, QLocale::c()), shown);
}

void TestStaff::firstRunToStaffLogin()
{
    // Other engines skip this test, as the first run builds its database from the file copied
    // below.
    if (testsupport::CurrentEngine() != db::Engine::SQLite)
        QSKIP("A first run makes the embedded database from the shipped file");
    QTemporaryDir folder;
    mMain::SetProgramFolder(folder.path());
    const QString shipped = QDir(folder.path()).filePath(QStringLiteral("kivor.md_"));
    // The test fails early if the file cannot be copied from the folder named by the environment
    // variable.
    QVERIFY(QFile::copy(QDir(qEnvironmentVariable("KIVOR_PROGRAM_DIR")).filePath(QStringLiteral("kivor.md_")), shipped));
    // The copy is made owner-readable and writable before the first run starts.
    QFile::setPermissions(shipped, QFile::ReadOwner | QFile::WriteOwner);
    mMain::ResetState();
    RegisterShellScreens();
    const auto login = [](DialogScript &script, const QString &name, const QString &password) {
        script.onModal(QStringLiteral("fLogin"), [=](QDialog &dialog) {
            auto *names = dialog.findChild<QComboBox *>(QStringLiteral("cList"));
            names->setCurrentIndex(names->findText(name));
            dialog.findChild<QLineEdit *>(QStringLiteral("tPassword"))->setText(password);
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        });
    };
    {
        DialogScript script;
        login(script, QStringLiteral("Administrator"), QStringLiteral("pinecot8"));
        KivorProgram program;
        QVERIFY(Main(program, {QStringLiteral("nosplash")}).run);
        // A first run opens the options screen (fConfig) as the active window and shows no
        // messages.
        QVERIFY(mMain::FirstRun);
        QMdiSubWindow *options = program.main->mdiArea()->activeSubWindow();
        QVERIFY(options);
        QCOMPARE(options->widget()->objectName(), QStringLiteral("fConfig"));
        QVERIFY(script.texts().isEmpty());  // no warning on a first run

        // The administrator creates a login from the File menu.
        program.main->item(Menu::File, 3)->trigger();
        auto *list = qobject_cast<fEmployee *>(program.main->mdiArea()->activeSubWindow()->widget());
        QVERIFY(list);
        DialogEntry ada;
        ada.first = QStringLiteral("Ada");
        ada.last = QStringLiteral("Byron");
        ada.password = QStringLiteral("Engine");
        // Index 1 stores level 2, which the next start's login reports.
        ada.level = 1;
        script.onModal(QStringLiteral("fEmployeeProperties"), fill(ada));
        QTest::mouseClick(list->SmartUI1->findChild<QToolButton *>(QStringLiteral("add")), Qt::LeftButton);
        QVERIFY(script.texts().isEmpty());
    }
    // The next start: the new login works.
    mMain::ResetState();
    DialogScript script;
    // The lower-case password still logs in, by the same case rule as in passwordStoredAsHash.
    login(script, QStringLiteral("Byron, Ada"), QStringLiteral("engine"));
    KivorProgram program;
    QVERIFY(Main(program, {QStringLiteral("nosplash")}).run);
    QVERIFY(!mMain::FirstRun);
    QCOMPARE(mMain::StaffName, QStringLiteral("Ada Byron"));
    QCOMPARE(mMain::AccessLevel, qint16(2));
    QVERIFY(program.main->item(Menu::File, 0)->isEnabled());
    // At level 2, File item 0 stays enabled while item 3, the staff list, is disabled.
    QVERIFY(!program.main->item(Menu::File, 3)->isEnabled());
    // Clears the program folder so later tests do not use the temporary one.
    mMain::SetProgramFolder(QString());
}

KIVOR_TEST_MAIN_WITH_WORKERS_OF(TestStaff, QApplication)
#include "tst_staff.moc"
