// The player dialog driven as a user drives it: its fields by system style, its keys, and what
// OK stores, refuses or carries into the journal and the seat slots.
#include "playerfixtures.h"

#include "support/testdb.h"

#include "database/configsettings.h"
#include "formkit/dialogs.h"
#include "formkit/twips.h"
#include "players/fPlayerProperties.h"
#include "players/playerrecord.h"
#include "values/texthelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace players_test;
using testsupport::TestDatabase;

namespace {

// Looks up a named child of type T and ends the whole run with qFatal when it is missing, so a
// renamed or retyped control stops every test at once instead of handing back a null pointer. T
// defaults to QLineEdit because most fields these tests address are line edits.
template <typename T = QLineEdit>
T *control(QWidget &dialog, const QString &name)
{
    T *found = dialog.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// The dialog's action buttons are named "cmdAction(n)"; these tests press index 0 as OK, index 1
// as Cancel, and check index 2 as the print-card button.
QPushButton *button(QWidget &dialog, int index)
{
    return control<QPushButton>(dialog, QStringLiteral("cmdAction(%1)").arg(index));
}

// Waits until the window is active so that key clicks and focus checks reach it. A failed wait
// records the failure and returns only from this helper.
void showActive(QWidget &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Reads one column of one player row. The column name is spliced into the SQL text and only
// literal names are passed; the id is bound as a parameter.
QVariant column(db::Connection &c, qint64 id, const QString &name)
{
    return c.scalar(QStringLiteral("SELECT %1 FROM players WHERE id = ?").arg(name), {id});
}

// A column's value as text, "<null>" for Null.
QString shown(const QVariant &value)
{
    // Keeps Null apart from an empty string. For example, the typed-number row of
    // addStoresTheRowAndHandsBackItsId expects "" in old_player_number, while the automatic row
    // expects "<null>".
    return value.isNull() ? QStringLiteral("<null>") : value.toString();
}

qint64 playerCount(db::Connection &c)
{
    // Used to prove that a refused or cancelled save inserted no row.
    return c.scalar(QStringLiteral("SELECT count(*) FROM players")).toLongLong();
}

QString errorMessage(const QStringList &lines)
{
    // Builds the exact text of the single message box expected on refusal: a fixed heading, a
    // blank line, the lines joined by newlines, then a final newline. For example, {"- Last name
    // not entered"} gives the heading, "\n\n- Last name not entered\n".
    return QStringLiteral("The following errors were found in the data:\n\n") + lines.join(u'\n') + u'\n';
}

void writeFile(const QString &path, const QByteArray &contents)
{
    // The bytes are written raw, so CRLF pairs and embedded control bytes reach the dialog's list
    // readers as given. WriteOnly truncates any earlier contents.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

}  // namespace

// Each slot drives the real fPlayerProperties dialog against a fresh database and a fresh
// temporary folder that init builds. The dialog reads its settings from the global mMain state,
// which each test sets before constructing it.
class TestPlayerDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt treats initTestCase_data as global data, so every test below runs once for each row that
    // AddEngineRows adds.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void validationMessages_data();
    void validationMessages();
    void addStoresTheRowAndHandsBackItsId_data();
    void addStoresTheRowAndHandsBackItsId();
    void cancelStoresNothing();
    void changeTracking_data();
    void changeTracking();
    void valuesOutsideTheListsAreKept();
    void storedControlCharactersShowAsQuestionMarks();
    void nicknameOfThePlayerItself();
    void renameReachesJournalAndOwnSeats();
    void captionsAndPickListsByStyle_data();
    void captionsAndPickListsByStyle();
    void pickListEntries_data();
    void pickListEntries();
    void playerNumberRow();
    void cardControls();
    void keys();
    void taskPaneSwitchesPanels();
    void playerGoneBeforeTheDialogOpened();

private:
    // A new database per test, created in init and dropped in cleanup.
    std::unique_ptr<TestDatabase> m_database;
    // The temporary folder that serves as both FilePath and the program folder. It is replaced,
    // and so removed, by the next init.
    std::unique_ptr<QTemporaryDir> m_files;
};

void TestPlayerDialog::init()
{
    // Global state is reset before anything else, so flags left by an earlier test cannot shape
    // the schema upgrade or the settings.
    mMain::ResetState();
    m_database = std::make_unique<TestDatabase>();
    testsupport::UpgradeToFullSchema(*m_database);
    UsePlayerSettings();
    m_files = std::make_unique<QTemporaryDir>();
    // The trailing slash matters because callers append bare file names, as in FilePath +
    // "countries.csv".
    mMain::FilePath = m_files->path() + u'/';
    mMain::SetProgramFolder(m_files->path());
}

void TestPlayerDialog::cleanup()
{
    m_database.reset();
    // Clears the mMain values a test changed (EditMode, SelectedPlayerId, AutoPlayerNo, style and
    // caption settings) so none of them leak into the next test.
    mMain::ResetState();
}

void TestPlayerDialog::validationMessages_data()
{
    // Each row gives the typed fields and the expected error lines, in the order the dialog
    // reports them: last name, first name, number, nickname, e-mail. The existing player holds
    // number 007 and nickname Ace, so "7", "ACE" and "ace" all collide with it.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("autoNumber");
    QTest::addColumn<QStringList>("lines");

    const QString lastMissing = QStringLiteral("- Last name not entered");
    const QString firstMissing = QStringLiteral("- First name not entered");
    const QString badEmail = QStringLiteral("- The email address in not valid");
    QTest::newRow("names empty, e-mail invalid") << "" << "" << "12" << "Jo" << "ann@example" << false
                                                 << QStringList{lastMissing, firstMissing, badEmail};
    QTest::newRow("names of blanks") << "  " << "   " << "12" << "Jo" << "" << false << QStringList{lastMissing, firstMissing};
    QTest::newRow("number empty") << "Ann" << "Lee" << "" << "Jo" << "" << false
                                  << QStringList{"- Player Number not entered"};
    QTest::newRow("number of zeros") << "Ann" << "Lee" << "000" << "Jo" << "" << false
                                     << QStringList{"- Player Number not entered"};
    // The number is compared by value rather than as text, so a typed 7 collides with the stored
    // 007.
    QTest::newRow("number in use, 7 is 007") << "Ann" << "Lee" << "7" << "Jo" << "" << false
                                             << QStringList{"- Player Number has already been used (duplicates not allowed)"};
    QTest::newRow("nickname of blanks") << "Ann" << "Lee" << "12" << "   " << "" << false
                                        << QStringList{"- Nickname cannot be blank"};
    QTest::newRow("nickname in use in other capitals") << "Ann" << "Lee" << "12" << "ACE" << "" << false
                                                       << QStringList{"- Nickname has already been used (duplicates not allowed)"};
    // All five rules fail together, and last name is still reported before first name. A
    // blank-only last name counts as missing.
    QTest::newRow("every rule at once, in order") << "" << " " << "7" << "ace" << "a b@c.d" << false
                                                  << QStringList{lastMissing, firstMissing,
                                                                 "- Player Number has already been used (duplicates not allowed)",
                                                                 "- Nickname has already been used (duplicates not allowed)", badEmail};
    // With automatic numbers an empty number raises no line, so only the empty first name is
    // reported.
    QTest::newRow("automatic numbers: the number is not checked") << "" << "Lee" << "" << "x" << "" << true
                                                                   << QStringList{firstMissing};
}

void TestPlayerDialog::validationMessages()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, number);
    QFETCH(QString, nickname);
    QFETCH(QString, email);
    QFETCH(bool, autoNumber);
    QFETCH(QStringList, lines);
    db::Connection c = m_database->connect();
    // The one existing player that the duplicate number and nickname rows collide with.
    AddPlayer(c, {QStringLiteral("Old"), QStringLiteral("Hand"), QStringLiteral("007"), QStringLiteral("Ace")});
    mMain::NicknameRequired = true;
    mMain::NicknameUnique = true;
    mMain::AutoPlayerNo = autoNumber;
    mMain::EditMode = QStringLiteral("add");
    mMain::SelectedPlayerId = 5;

    fPlayerProperties dialog;
    showActive(dialog);
    control(dialog, "txtFirst")->setText(first);
    control(dialog, "txtLast")->setText(last);
    control(dialog, "Text1(9)")->setText(number);
    control(dialog, "Text1(3)")->setText(nickname);
    control(dialog, "Text1(5)")->setText(email);
    // Focus is put on the phone box so that the later check shows the refusal moved it back to
    // txtFirst.
    control(dialog, "Text1(4)")->setFocus();
    // Created just before OK so that it records only the message raised by this click.
    DialogScript script;
    button(dialog, 0)->click();

    // Exactly one message, holding every failed rule at once.
    QCOMPARE(script.texts(), QStringList{errorMessage(lines)});
    QCOMPARE(script.messages().first().icon, MsgIcon::Exclamation);
    // A refused save leaves the dialog open, stores no row and keeps the selected id.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.focusWidget(), control(dialog, "txtFirst"));
    QCOMPARE(playerCount(c), qint64(1));
    QCOMPARE(mMain::SelectedPlayerId, 5);
}

void TestPlayerDialog::addStoresTheRowAndHandsBackItsId_data()
{
    QTest::addColumn<bool>("autoNumber");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("oldNumber");
    QTest::newRow("typed number, leading zeros dropped") << false << "0042" << "42" << "";
    QTest::newRow("automatic number") << true << "" << "501" << "<null>";
}

void TestPlayerDialog::addStoresTheRowAndHandsBackItsId()
{
    QFETCH(bool, autoNumber);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, oldNumber);
    db::Connection c = m_database->connect();
    // Puts the counter at 500 so the automatic row expects 501, and the typed row expects the
    // counter still at 500.
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE playernumber SET player_number = 500"));
    mMain::AutoPlayerNo = autoNumber;
    mMain::EditMode = QStringLiteral("add");
    mMain::SelectedPlayerId = 3;

    fPlayerProperties dialog;
    showActive(dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New Player"));
    // The add form starts the birth date on 1 January of the year eighteen years before the
    // current one.
    const QDate defaultBirth(QDate::currentDate().year() - 18, 1, 1);
    QCOMPARE(control<QDateEdit>(dialog, "DTPicker1")->date(), defaultBirth);
    // Leading, trailing and repeated inner spaces are dropped and words are capitalised, giving
    // "Mary Ann". In "van der berg" only "berg" is capitalised.
    QTest::keyClicks(control(dialog, "txtFirst"), QStringLiteral("  mary   ann "));
    QTest::keyClicks(control(dialog, "txtLast"), QStringLiteral("van der berg"));
    QTest::keyClicks(control(dialog, "txtOther"), QStringLiteral("JO"));
    QTest::keyClicks(control(dialog, "Text1(9)"), typed);
    QTest::keyClicks(control(dialog, "Text1(6)"), QStringLiteral("high street"));
    QTest::keyClicks(control(dialog, "Text1(5)"), QStringLiteral("mary@example.com"));
    DialogScript script;
    button(dialog, 0)->click();

    QVERIFY(script.texts().isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const qint64 id = mMain::SelectedPlayerId;
    // A new row's id is handed back through SelectedPlayerId, replacing the 3 set above.
    QVERIFY(id > 0 && id != 3);
    QCOMPARE(column(c, id, "first_name").toString(), QStringLiteral("Mary Ann"));
    QCOMPARE(column(c, id, "last_name").toString(), QStringLiteral("van der Berg"));
    QCOMPARE(column(c, id, "other_names").toString(), QStringLiteral("Jo"));
    QCOMPARE(column(c, id, "street").toString(), QStringLiteral("High Street"));
    QCOMPARE(column(c, id, "email").toString(), QStringLiteral("mary@example.com"));
    QCOMPARE(column(c, id, "player_number").toString(), stored);
    QCOMPARE(shown(column(c, id, "old_player_number")), oldNumber);
    // A new row is stamped EDIT with the current date as its last update.
    QCOMPARE(column(c, id, "last_update_type").toString(), QStringLiteral("EDIT"));
    db::Query dates = c.select(QStringLiteral("SELECT last_update_date, dob FROM players WHERE id = ?"), {id});
    QVERIFY(dates.next());
    QCOMPARE(dates.date("last_update_date"), QDate::currentDate());
    QCOMPARE(dates.date("dob"), defaultBirth);
    QCOMPARE(column(c, id, "fpp_points").toLongLong(), 0);
    // The soundex column joins the Soundex of each name with its spaces removed: "MaryAnn"
    // followed by "vanderBerg".
    QCOMPARE(column(c, id, "soundex").toString(), Soundex(QStringLiteral("MaryAnn")) + Soundex(QStringLiteral("vanderBerg")));
    // Untouched pick lists store their add-form defaults: Male, Internet and Pickup at Venue.
    QCOMPARE(column(c, id, "gender").toString(), QStringLiteral("Male"));
    QCOMPARE(column(c, id, "source").toString(), QStringLiteral("Internet"));
    QCOMPARE(column(c, id, "collect_venue_name").toString(), QStringLiteral("Pickup at Venue"));
    // The shared counter moves only when the number was assigned automatically.
    QCOMPARE(c.scalar(QStringLiteral("SELECT player_number FROM playernumber")).toLongLong(), autoNumber ? 501 : 500);
}

void TestPlayerDialog::cancelStoresNothing()
{
    db::Connection c = m_database->connect();
    // Key_unknown stands for pressing Cancel (button 1); F11 is the other way out. Both must
    // reject, hide the dialog, keep the id 77 and store nothing.
    for (const Qt::Key key : {Qt::Key_unknown, Qt::Key_F11}) {
        mMain::EditMode = QStringLiteral("add");
        mMain::SelectedPlayerId = 77;
        fPlayerProperties dialog;
        showActive(dialog);
        QTest::keyClicks(control(dialog, "txtFirst"), QStringLiteral("Ann"));
        QTest::keyClicks(control(dialog, "txtLast"), QStringLiteral("Lee"));
        QTest::keyClicks(control(dialog, "Text1(9)"), QStringLiteral("5"));
        if (key == Qt::Key_unknown)
            button(dialog, 1)->click();
        else
            QTest::keyClick(control(dialog, "txtLast"), key);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(mMain::SelectedPlayerId, 77);
        QCOMPARE(playerCount(c), qint64(0));
    }
}

void TestPlayerDialog::changeTracking_data()
{
    // "stamped" means last_update_type is set by the save. Nickname, other names, notes and a
    // number of equal value leave it Null, while phone and even a capitals-only change of the last
    // name set it.
    QTest::addColumn<QString>("box");  // the control changed; empty: none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("stamped");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("oldNumber");
    const QString none = QStringLiteral("<null>");
    QTest::newRow("nothing changed: 007 stays 007") << "" << "" << false << "007" << none;
    QTest::newRow("nickname") << "Text1(3)" << "Slim" << false << "007" << none;
    QTest::newRow("other names") << "txtOther" << "Jo" << false << "007" << none;
    QTest::newRow("notes") << "Text2" << "Likes tea" << false << "007" << none;
    // 7 equals 007 by value, so the stored text stays "007" and no old number is kept.
    QTest::newRow("number typed as 7") << "Text1(9)" << "7" << false << "007" << none;
    QTest::newRow("phone") << "Text1(4)" << "555" << true << "007" << none;
    QTest::newRow("last name, capitals only") << "txtLast" << "LEE" << true << "007" << none;
    // "0008" is stored as "8", and the previous "007" moves into old_player_number.
    QTest::newRow("number changed") << "Text1(9)" << "0008" << true << "8" << "007";
}

void TestPlayerDialog::changeTracking()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(bool, stamped);
    QFETCH(QString, number);
    QFETCH(QString, oldNumber);
    db::Connection c = m_database->connect();
    // The fixture player has a stored birth date so that changing it below is a real change.
    const qint64 id = AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("007"), QString()},
                                db::Row().set(QStringLiteral("dob"), QDate(1980, 5, 6)));
    mMain::EditMode = QStringLiteral("edit");
    mMain::SelectedPlayerId = static_cast<qint32>(id);

    fPlayerProperties dialog;
    showActive(dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Player"));
    if (box == QLatin1String("Text2"))
        control<QPlainTextEdit>(dialog, box)->setPlainText(typed);
    else if (!box.isEmpty())
        control(dialog, box)->setText(typed);
    // Gender and birth date change in every row, yet the rows without a tracked field expect no
    // stamp. Gender is still saved, as Female.
    control<QComboBox>(dialog, "Combo2")->setCurrentIndex(1);  // untracked: gender, birth date
    control<QDateEdit>(dialog, "DTPicker1")->setDate(QDate(1981, 1, 1));
    DialogScript script;
    button(dialog, 0)->click();
    QVERIFY2(script.texts().isEmpty(), qPrintable(script.texts().join(u'\n')));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Only whether the stamp is Null is checked, not its value.
    QCOMPARE(column(c, id, "last_update_type").isNull(), !stamped);
    QCOMPARE(column(c, id, "player_number").toString(), number);
    QCOMPARE(shown(column(c, id, "old_player_number")), oldNumber);
    QCOMPARE(column(c, id, "gender").toString(), QStringLiteral("Female"));
    // An edit keeps the selected id rather than replacing it.
    QCOMPARE(mMain::SelectedPlayerId, static_cast<qint32>(id));
}

void TestPlayerDialog::valuesOutsideTheListsAreKept()
{
    db::Connection c = m_database->connect();
    // Every value lies outside what the dialog offers: a source, gender and pickup place not in
    // its lists, CRLF notes, and a 60-character mobile.
    const qint64 id = AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("1"), QString()},
                                db::Row()
                                    .set(QStringLiteral("source"), QStringLiteral("Import"))
                                    .set(QStringLiteral("gender"), QStringLiteral("X"))
                                    .set(QStringLiteral("collect_venue_name"), QStringLiteral("Collect at desk"))
                                    .set(QStringLiteral("notes"), QStringLiteral("line one\r\nline two"))
                                    .set(QStringLiteral("mobile"), QString(60, u'9')));
    mMain::EditMode = QStringLiteral("edit");
    mMain::SelectedPlayerId = static_cast<qint32>(id);
    // Cards are on, so the pickup list is not in the disabled state that cardControls expects when
    // cards are off.
    mMain::PrintCards = true;

    fPlayerProperties dialog;
    showActive(dialog);
    // Values not in a list are still shown as the current text and are written back unchanged,
    // with the CRLF and the full 60 characters intact.
    QCOMPARE(control<QComboBox>(dialog, "Combo3")->currentText(), QStringLiteral("Import"));
    QCOMPARE(control<QComboBox>(dialog, "Combo2")->currentText(), QStringLiteral("X"));
    QCOMPARE(control<QComboBox>(dialog, "Combo1")->currentText(), QStringLiteral("Collect at desk"));
    QCOMPARE(control(dialog, "Text1(2)")->text(), QString(60, u'9'));
    DialogScript script;
    button(dialog, 0)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(column(c, id, "source").toString(), QStringLiteral("Import"));
    QCOMPARE(column(c, id, "gender").toString(), QStringLiteral("X"));
    QCOMPARE(column(c, id, "collect_venue_name").toString(), QStringLiteral("Collect at desk"));
    QCOMPARE(column(c, id, "notes").toString(), QStringLiteral("line one\r\nline two"));
    QCOMPARE(column(c, id, "mobile").toString(), QString(60, u'9'));
    // The date picker was never touched, so a Null birth date stays Null instead of taking the
    // picker's shown date.
    QVERIFY(column(c, id, "dob").isNull());

    // A date the user does set is stored.
    fPlayerProperties again;
    // The second dialog, opened on the same player, changes only the date, and that date is then
    // stored.
    showActive(again);
    control<QDateEdit>(again, "DTPicker1")->setDate(QDate(1990, 2, 3));
    button(again, 0)->click();
    db::Query dob = c.select(QStringLiteral("SELECT dob FROM players WHERE id = ?"), {id});
    QVERIFY(dob.next());
    QCOMPARE(dob.date("dob"), QDate(1990, 2, 3));
}

// Stored before every door refused them (PostgreSQL takes no NUL, so U+0001 and U+007F stand in
// for it): shown as "?", a save writes the texts without them.
void TestPlayerDialog::storedControlCharactersShowAsQuestionMarks()
{
    db::Connection c = m_database->connect();
    // The control characters go in through the fixture directly, not through the dialog.
    const qint64 id = AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Lee\x01"), QStringLiteral("1"), QString()},
                                db::Row()
                                    .set(QStringLiteral("source"), QStringLiteral("Im\x7Fport"))
                                    .set(QStringLiteral("notes"), QStringLiteral("one\x01\r\ntwo")));
    mMain::EditMode = QStringLiteral("edit");
    mMain::SelectedPlayerId = static_cast<qint32>(id);

    fPlayerProperties dialog;
    showActive(dialog);
    // Each control character is shown as "?", and saving writes that "?" in its place.
    QCOMPARE(control(dialog, "txtLast")->text(), QStringLiteral("Lee?"));
    QCOMPARE(control<QComboBox>(dialog, "Combo3")->currentText(), QStringLiteral("Im?port"));
    DialogScript script;
    button(dialog, 0)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(column(c, id, "last_name").toString(), QStringLiteral("Lee?"));
    QCOMPARE(column(c, id, "source").toString(), QStringLiteral("Im?port"));
    // Only the U+0001 is replaced; the CRLF pair in the notes is kept.
    QCOMPARE(column(c, id, "notes").toString(), QStringLiteral("one?\r\ntwo"));
}

void TestPlayerDialog::nicknameOfThePlayerItself()
{
    db::Connection c = m_database->connect();
    const qint64 ace = AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("1"), QStringLiteral("Ace")});
    AddPlayer(c, {QStringLiteral("Bob"), QStringLiteral("Ray"), QStringLiteral("2"), QStringLiteral("Bee")});
    // The uniqueness check compares nicknames without regard to capitals but leaves out the edited
    // player's own row.
    mMain::NicknameUnique = true;
    mMain::EditMode = QStringLiteral("edit");
    mMain::SelectedPlayerId = static_cast<qint32>(ace);
    const QList<QPair<QString, bool>> attempts{{QStringLiteral("Ace"), true},   // own, unchanged
                                               {QStringLiteral("ACE"), true},   // own, capitals only
                                               {QStringLiteral("bee"), false},  // another player's
                                               {QStringLiteral("Card"), true}};
    // Attempts run in order on the same player, so each starts from the last accepted nickname:
    // "ACE" is stored, "bee" is refused with a message and leaves "ACE", then "Card" is stored.
    for (const auto &[nickname, accepted] : attempts) {
        fPlayerProperties dialog;
        showActive(dialog);
        control(dialog, "Text1(3)")->setText(nickname);
        DialogScript script;
        button(dialog, 0)->click();
        // Acceptance and a silent script go together, and a refusal shows exactly the opposite.
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        QCOMPARE(script.texts().isEmpty(), accepted);
        if (accepted)
            QCOMPARE(column(c, ace, "nickname").toString(), nickname);
    }
}

void TestPlayerDialog::renameReachesJournalAndOwnSeats()
{
    db::Connection c = m_database->connect();
    // Bob shares a table with Ann and has a journal row at the seat Ann left, so any rename that
    // matched by table and seat alone would reach him.
    const qint64 ann = AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("1"), QString()});
    const qint64 bob = AddPlayer(c, {QStringLiteral("Bob"), QStringLiteral("Ray"), QStringLiteral("2"), QString()});
    const QString annName = QStringLiteral("Ann Lee");
    // Table 1: Ann still in seat 3. Table 2: Ann's old seat 2 now holds Bob; Ann moved to seat 5.
    const qint64 table1 = AddTable(c, {{0, {}}, {0, {}}, {ann, annName}});
    const qint64 table2 = AddTable(c, {{0, {}}, {bob, QStringLiteral("Bob Ray")}, {0, {}}, {0, {}}, {ann, annName}});
    // Ann has three journal rows: her table-1 seat, a Cancelled Receipt at table 2 seat 2, and a
    // Points row with no table. All three must follow the rename.
    AddJournalRow(c, ann, annName, table1, 3);
    AddJournalRow(c, ann, annName, table2, 2, QStringLiteral("Cancelled Receipt"));
    AddJournalRow(c, ann, annName, 0, 0, QStringLiteral("Points"));
    // Bob's row points at the same table and seat as Ann's cancelled row.
    const qint64 bobRow = AddJournalRow(c, bob, QStringLiteral("Bob Ray"), table2, 2);
    mMain::EditMode = QStringLiteral("edit");
    mMain::SelectedPlayerId = static_cast<qint32>(ann);

    const auto rename = [&](const QString &first, const QString &last) {
        fPlayerProperties dialog;
        showActive(dialog);
        control(dialog, "txtFirst")->setText(first);
        control(dialog, "txtLast")->setText(last);
        button(dialog, 0)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    };
    const auto journalNames = [&](qint64 player) {
        QStringList names;
        db::Query q = c.select(QStringLiteral("SELECT player_name FROM transactions WHERE player_id = ? ORDER BY id"), {player});
        while (q.next())
            names << q.text("player_name");
        return names;
    };

    // "ann LEE" is stored as "Ann Lee", which equals the old name, so neither the journal nor the
    // seats change.
    rename(QStringLiteral("ann"), QStringLiteral("LEE"));  // capitals only: no other row changes
    QCOMPARE(column(c, ann, "last_name").toString(), QStringLiteral("Lee"));
    QCOMPARE(journalNames(ann), QStringList(3, annName));

    rename(QStringLiteral("anna"), QStringLiteral("de vries"));
    const QString newName = QStringLiteral("Anna de Vries");
    // Every one of Ann's journal rows takes the new name, whatever its type.
    QCOMPARE(journalNames(ann), QStringList(3, newName));
    // Seats are renamed where they hold Ann, including seat 5, which no journal row names. Seat 2
    // of table 2, named by her cancelled row, keeps Bob.
    QCOMPARE(SeatName(c, table1, 3), newName);
    QCOMPARE(SeatName(c, table2, 5), newName);
    QCOMPARE(SeatName(c, table2, 2), QStringLiteral("Bob Ray"));
    // Bob's journal row is matched neither by table and seat nor by Ann's old name.
    QCOMPARE(journalNames(bob), QStringList{QStringLiteral("Bob Ray")});
    QCOMPARE(c.scalar(QStringLiteral("SELECT player_name FROM transactions WHERE id = ?"), {bobRow}).toString(),
             QStringLiteral("Bob Ray"));
}

void TestPlayerDialog::captionsAndPickListsByStyle_data()
{
    // VELD and INTSLOTS relabel street and suburb as country and nationality and hide the post
    // code, and they show pick lists only when the list files exist. Any other style, known or
    // not, behaves as OTHER.
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("listFiles");
    QTest::addColumn<QString>("streetCaption");
    QTest::addColumn<QString>("suburbCaption");
    QTest::addColumn<bool>("postCode");
    QTest::addColumn<bool>("pickLists");
    QTest::newRow("OTHER without files") << "OTHER" << false << "Street:" << "Suburb:" << true << false;
    QTest::newRow("OTHER with files") << "OTHER" << true << "Street:" << "Suburb:" << true << false;
    QTest::newRow("an unknown style acts as OTHER") << "HOME" << true << "Street:" << "Suburb:" << true << false;
    QTest::newRow("VELD without files") << "VELD" << false << "Country of Residence:" << "Citizenship:" << false << false;
    QTest::newRow("VELD with files") << "VELD" << true << "Country of Residence:" << "Citizenship:" << false << true;
    QTest::newRow("INTSLOTS with files") << "INTSLOTS" << true << "Country of Residence:" << "Citizenship:" << false << true;
}

void TestPlayerDialog::captionsAndPickListsByStyle()
{
    QFETCH(QString, style);
    QFETCH(bool, listFiles);
    QFETCH(QString, streetCaption);
    QFETCH(QString, suburbCaption);
    QFETCH(bool, postCode);
    QFETCH(bool, pickLists);
    // The files must exist before the dialog is constructed, because the lists are filled then;
    // pickListEntries reads them without ever showing the dialog.
    if (listFiles) {
        writeFile(mMain::FilePath + QStringLiteral("countries.csv"), "Malta\r\nAustria\r\n");
        writeFile(mMain::FilePath + QStringLiteral("nationalities.csv"), "Maltese\r\nAustrian\r\n");
    }
    mMain::SystemStyle = style;
    mMain::NationalityCaption = QStringLiteral("Citizenship");
    mMain::MobileCaption = QStringLiteral("Cell");
    mMain::NicknameCaption = QStringLiteral("Trellick ID");
    // Captions come from settings with a colon appended, and words are capitalised: "member no"
    // becomes "Member No:".
    mMain::PlayerNumberCaption = QStringLiteral("member no");
    db::Connection c = m_database->connect();
    // The street and suburb columns hold the country and the nationality in the VELD-like styles.
    const qint64 id = AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("1"), QString()},
                                db::Row().set(QStringLiteral("street"), QStringLiteral("Malta")).set(QStringLiteral("suburb"), QStringLiteral("Maltese")));
    mMain::EditMode = QStringLiteral("edit");
    mMain::SelectedPlayerId = static_cast<qint32>(id);

    fPlayerProperties dialog;
    showActive(dialog);
    QCOMPARE(control<QLabel>(dialog, "Label1(8)")->text(), streetCaption);
    QCOMPARE(control<QLabel>(dialog, "Label1(6)")->text(), suburbCaption);
    QCOMPARE(control<QLabel>(dialog, "Label1(2)")->text(), QStringLiteral("Cell:"));
    QCOMPARE(control<QLabel>(dialog, "Label1(3)")->text(), QStringLiteral("Trellick ID:"));
    QCOMPARE(control<QLabel>(dialog, "Label1(9)")->text(), QStringLiteral("Member No:"));
    QCOMPARE(control(dialog, "Text1(8)")->isVisible(), postCode);
    auto *country = control<QComboBox>(dialog, "cboCountry");
    auto *nationality = control<QComboBox>(dialog, "cboNationality");
    QCOMPARE(country->isVisible(), pickLists);
    QCOMPARE(nationality->isVisible(), pickLists);
    QCOMPARE(control(dialog, "Text1(6)")->isVisible(), !pickLists);
    QCOMPARE(control(dialog, "Text1(7)")->isVisible(), !pickLists);
    // The files are read in OTHER as well, even though the lists stay hidden there.
    QCOMPARE(country->count(), listFiles ? 2 : 0);  // read in every style
    if (pickLists) {
        // The country list sits exactly over the street box it replaces, shows the stored value,
        // and leaves that box empty.
        QCOMPARE(country->geometry(), control(dialog, "Text1(6)")->geometry());
        QCOMPARE(country->currentText(), QStringLiteral("Malta"));
        QCOMPARE(control(dialog, "Text1(6)")->text(), QString());
        // Typing completes to the first entry that begins with the text.
        country->lineEdit()->clear();
        QTest::keyClicks(country->lineEdit(), QStringLiteral("au"));
        QCOMPARE(country->currentText(), QStringLiteral("Austria"));
        // The nationality is typed in lower case but is saved as "Austrian".
        nationality->setEditText(QStringLiteral("austrian"));
    } else {
        QCOMPARE(control(dialog, "Text1(6)")->text(), QStringLiteral("Malta"));
    }
    DialogScript script;
    button(dialog, 0)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(column(c, id, "street").toString(), pickLists ? QStringLiteral("Austria") : QStringLiteral("Malta"));
    QCOMPARE(column(c, id, "suburb").toString(), pickLists ? QStringLiteral("Austrian") : QStringLiteral("Maltese"));
    // A change made only in a pick list is no tracked change.
    QCOMPARE(column(c, id, "last_update_type").isNull(), true);
}

void TestPlayerDialog::pickListEntries_data()
{
    // Both lists read the same file format; each row names the file and the combo box it fills.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("list");
    QTest::newRow("countries") << "countries.csv" << "cboCountry";
    QTest::newRow("nationalities") << "nationalities.csv" << "cboNationality";
}

void TestPlayerDialog::pickListEntries()
{
    QFETCH(QString, file);
    QFETCH(QString, list);
    // An entry holding a control character is left out: a pick is saved as it stands.
    writeFile(mMain::FilePath + file, QByteArrayLiteral("Zambia, Republic of\r\n\r\nAlbania\r\nzambia\r\nAl\0bania\r\n"
                                                        "Albania\r\nChad\x01\r\n"));
    mMain::SystemStyle = QStringLiteral("VELD");
    mMain::EditMode = QStringLiteral("add");
    fPlayerProperties dialog;
    // The dialog is never shown; its constructor alone fills the lists.
    auto *box = dialog.findChild<QComboBox *>(list);
    QVERIFY(box);
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    // One empty entry comes first, duplicates are kept, and a comma does not split an entry. The
    // order sets "zambia" before "Zambia, Republic of", so capitals do not decide it, and both
    // control-character entries are dropped.
    QCOMPARE(entries, (QStringList{"", "Albania", "Albania", "zambia", "Zambia, Republic of"}));
}

void TestPlayerDialog::playerNumberRow()
{
    db::Connection c = m_database->connect();
    const qint64 id = AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("1"), QString()});
    // With automatic numbers the label and the box are hidden in both add and edit.
    mMain::AutoPlayerNo = true;
    for (const char *mode : {"add", "edit"}) {
        mMain::EditMode = QString::fromLatin1(mode);
        mMain::SelectedPlayerId = static_cast<qint32>(id);
        fPlayerProperties dialog;
        showActive(dialog);
        QVERIFY(!control<QLabel>(dialog, "Label1(9)")->isVisible());
        QVERIFY(!control(dialog, "Text1(9)")->isVisible());
    }

    mMain::AutoPlayerNo = false;
    mMain::EditMode = QStringLiteral("add");
    fPlayerProperties dialog;
    showActive(dialog);
    auto *label = control<QLabel>(dialog, "Label1(9)");
    auto *number = control(dialog, "Text1(9)");
    // Positions are laid out in twips and converted to pixels: the label sits at (2400, 6150), and
    // the box starts 80 twips past the label's right edge.
    QCOMPARE(label->pos(), QPoint(TwipsToPixels(2400), TwipsToPixels(6150)));
    QCOMPARE(number->x(), label->x() + label->width() + TwipsToPixels(80));
    // Only digits are accepted, so "1a2 -3.45" leaves "12345".
    QTest::keyClicks(number, QStringLiteral("1a2 -3.45"));
    QCOMPARE(number->text(), QStringLiteral("12345"));
    QTest::keyClicks(number, QStringLiteral("6"));  // PlayerNoDigits is 5
    QCOMPARE(number->text(), QStringLiteral("12345"));
    // After Backspace frees one of the five digits, a "9" fits again, giving "12349".
    QTest::keyClick(number, Qt::Key_Backspace);
    QTest::keyClicks(number, QStringLiteral("9"));
    QCOMPARE(number->text(), QStringLiteral("12349"));
}

void TestPlayerDialog::cardControls()
{
    db::Connection c = m_database->connect();
    const qint64 id = AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("1"), QString()});
    // A passport folder is created under the program folder before any dialog opens.
    QVERIFY(QDir(m_files->path()).mkdir(QStringLiteral("passport")));

    mMain::PrintCards = true;
    mMain::EditMode = QStringLiteral("add");
    {
        fPlayerProperties dialog;
        showActive(dialog);
        auto *print = control<QCheckBox>(dialog, "chkPrint");
        auto *pickup = control<QComboBox>(dialog, "Combo1");
        // On an add with cards on, the print-card button is hidden, while the passport button and
        // the print check box show, and the box starts checked.
        QVERIFY(!button(dialog, 2)->isVisible());
        QVERIFY(control<QPushButton>(dialog, "cmdPassport")->isVisible());
        QVERIFY(print->isVisible());
        QVERIFY(print->isChecked());
        QCOMPARE(print->y(), TwipsToPixels(6120));
        QVERIFY(pickup->isEnabled());
        QCOMPARE(pickup->currentText(), QStringLiteral("Pickup at Venue"));
        // Unchecking leaves the pickup list enabled. Checking again after another pick resets it
        // to "Pickup at Venue" and disables it.
        QTest::mouseClick(print, Qt::LeftButton);
        QVERIFY(pickup->isEnabled());
        pickup->setCurrentIndex(1);
        QTest::mouseClick(print, Qt::LeftButton);
        QCOMPARE(pickup->currentText(), QStringLiteral("Pickup at Venue"));
        QVERIFY(!pickup->isEnabled());
    }
    mMain::EditMode = QStringLiteral("edit");
    mMain::SelectedPlayerId = static_cast<qint32>(id);
    {
        fPlayerProperties dialog;
        showActive(dialog);
        // On an edit, the print-card button shows, and the passport button and the print check box
        // are hidden.
        QVERIFY(button(dialog, 2)->isVisible());
        QVERIFY(!control<QPushButton>(dialog, "cmdPassport")->isVisible());
        QVERIFY(!control<QCheckBox>(dialog, "chkPrint")->isVisible());
    }

    // With cards off, both modes hide the print controls and disable the pickup list and its
    // label.
    mMain::PrintCards = false;
    for (const char *mode : {"add", "edit"}) {
        mMain::EditMode = QString::fromLatin1(mode);
        fPlayerProperties dialog;
        showActive(dialog);
        QVERIFY(!button(dialog, 2)->isVisible());
        QVERIFY(!control<QCheckBox>(dialog, "chkPrint")->isVisible());
        QVERIFY(!control<QComboBox>(dialog, "Combo1")->isEnabled());
        QVERIFY(!control<QLabel>(dialog, "lblPickup")->isEnabled());
    }
}

void TestPlayerDialog::keys()
{
    db::Connection c = m_database->connect();
    const qint64 id = AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("1"), QString()});
    mMain::EditMode = QStringLiteral("edit");
    mMain::SelectedPlayerId = static_cast<qint32>(id);
    DialogScript script;

    {  // Escape closes nothing: it belongs to "&Print Card", here hidden; F1 likewise.
        fPlayerProperties dialog;
        showActive(dialog);
        QTest::keyClick(control(dialog, "txtLast"), Qt::Key_Escape);
        QTest::keyClick(control(dialog, "txtLast"), Qt::Key_F1);
        QVERIFY(dialog.isVisible());
        // Neither key set a result or closed the dialog.
        QCOMPARE(dialog.result(), 0);
    }
    {  // F12 presses OK, wherever the focus is.
        fPlayerProperties dialog;
        showActive(dialog);
        control(dialog, "txtLast")->setText(QStringLiteral("Long"));
        // F12 is sent to the gender combo box, not to a text box, and still saves.
        QTest::keyClick(control<QComboBox>(dialog, "Combo2"), Qt::Key_F12);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(column(c, id, "last_name").toString(), QStringLiteral("Long"));
    }
    {  // Enter in a box presses OK.
        fPlayerProperties dialog;
        showActive(dialog);
        control(dialog, "Text1(4)")->setText(QStringLiteral("555"));
        QTest::keyClick(control(dialog, "Text1(4)"), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(column(c, id, "phone").toString(), QStringLiteral("555"));
    }
    {  // In the notes Ctrl+Enter starts a line and Enter presses OK.
        fPlayerProperties dialog;
        showActive(dialog);
        // The notes panel is opened first so that Text2 is visible and can take the keys.
        QTest::mouseClick(dialog.findChild<QToolButton *>(QStringLiteral("notes")), Qt::LeftButton);
        auto *notes = control<QPlainTextEdit>(dialog, "Text2");
        QTest::keyClicks(notes, QStringLiteral("one"));
        QTest::keyClick(notes, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(notes, QStringLiteral("two"));
        QVERIFY(dialog.isVisible());
        QTest::keyClick(notes, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The Ctrl+Enter line break is stored as a bare LF, unlike the CRLF pair kept from the
        // database in valuesOutsideTheListsAreKept.
        QCOMPARE(column(c, id, "notes").toString(), QStringLiteral("one\ntwo"));
    }
    QVERIFY(script.texts().isEmpty());
}

void TestPlayerDialog::taskPaneSwitchesPanels()
{
    mMain::EditMode = QStringLiteral("add");
    fPlayerProperties dialog;
    showActive(dialog);
    // The two panels share one place on the form; the detail panel shows first, with focus on
    // txtFirst.
    auto *detail = control<QGroupBox>(dialog, "FramePlus1");
    auto *notes = control<QGroupBox>(dialog, "FramePlus2");
    QVERIFY(detail->isVisible());
    QVERIFY(!notes->isVisible());
    QCOMPARE(dialog.focusWidget(), control(dialog, "txtFirst"));
    // Each task-pane button shows its own panel, hides the other, and moves focus to that panel's
    // first field.
    QTest::mouseClick(dialog.findChild<QToolButton *>(QStringLiteral("notes")), Qt::LeftButton);
    QVERIFY(!detail->isVisible());
    QVERIFY(notes->isVisible());
    QCOMPARE(notes->geometry(), detail->geometry());
    QCOMPARE(dialog.focusWidget(), control<QPlainTextEdit>(dialog, "Text2"));
    QTest::mouseClick(dialog.findChild<QToolButton *>(QStringLiteral("detail")), Qt::LeftButton);
    QVERIFY(detail->isVisible());
    QVERIFY(!notes->isVisible());
    QCOMPARE(dialog.focusWidget(), control(dialog, "txtFirst"));
}

void TestPlayerDialog::playerGoneBeforeTheDialogOpened()
{
    // The player is deleted while the dialog is open; OK must then refuse with a single message,
    // stay open and insert nothing back.
    db::Connection c = m_database->connect();
    const qint64 id = AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("1"), QString()});
    mMain::EditMode = QStringLiteral("edit");
    mMain::SelectedPlayerId = static_cast<qint32>(id);
    DialogScript script;
    fPlayerProperties dialog;
    showActive(dialog);
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("DELETE FROM players"));
    control(dialog, "txtFirst")->setText(QStringLiteral("Zed"));
    button(dialog, 0)->click();
    QCOMPARE(script.texts().size(), 1);
    QVERIFY(script.texts().first().startsWith(QStringLiteral("This player is no longer in the register")));
    QVERIFY(dialog.isVisible());
    QCOMPARE(playerCount(c), qint64(0));

    // A dialog built for a player that no longer exists raises its message during construction,
    // without being shown.
    fPlayerProperties late;  // opened after the delete
    QCOMPARE(script.texts().size(), 2);
}

QTEST_MAIN(TestPlayerDialog)
#include "tst_playerdialog.moc"
