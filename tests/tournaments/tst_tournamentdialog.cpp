// The tournament dialog driven as a user drives it: a new tournament's defaults, the type, rebuy
// and add-on rules, the field locks of rows that exist, the money boxes, and what OK stores,
// refuses and hands over.
#include "support/testdb.h"
#include "support/workers.h"

#include "database/configsettings.h"
#include "database/writelock.h"
#include "formkit/dialogs.h"
#include "tournaments/fTournamentProperties.h"
#include "tournaments/numberbox.h"
#include "tournaments/tournamentrecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

using testsupport::TestDatabase;

namespace {

// Every validation message opens with this header, followed by one "- " line per failed check; the
// checks below build the expected text by appending those lines to it.
const QString errorsFound = QStringLiteral("The following errors were found in the data:\n\n");
// The nine money fields of entry, rebuy and add-on.
const QList<int> nineMoneyFields{2, 3, 4, 6, 7, 8, 9, 10, 11};
// The rebuy price (7), its admin fee (6) and its other fee (8). Ticking "Allow rebuy" fills them
// from the entry cost (3), the entry admin fee (2) and the entry other fee (4) in that order, so a
// test that reads {7, 6, 8} can compare against the entry values it typed.
const QList<int> rebuyFields{6, 7, 8};

// Finds a dialog child by object name. A missing control calls qFatal and ends the run, because
// QVERIFY expands to a bare return and so cannot be used in a function that returns a pointer.
template <typename T>
T *control(QWidget &dialog, const QString &name)
{
    T *found = dialog.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// Number boxes are named by index: 1 holds the seats per table, 3 the entry cost, 13 the points,
// and 2 to 11 are the nine money fields listed above.
NumberBox *field(QWidget &dialog, int index)
{
    return control<NumberBox>(dialog, QStringLiteral("MaskEdBox1(%1)").arg(index));
}

// Combos by index: 1 is the venue, 2 the tournament type, 3 the points series, 4 open or closed, 5
// the rebuy rounds and 6 the add-on count, as the checks below read them.
QComboBox *combo(QWidget &dialog, int index)
{
    return control<QComboBox>(dialog, QStringLiteral("Combo%1").arg(index));
}

// Checks by index: 3 is "print receipt", 5 "Allow rebuy" and 6 the add-on tick; the others are
// named only by what the tests assert about them.
QCheckBox *tick(QWidget &dialog, int index)
{
    return control<QCheckBox>(dialog, QStringLiteral("Check%1").arg(index));
}

// Button 0 is OK and button 1 is Cancel. click() runs the same slot a mouse press would.
void press(QWidget &dialog, int index)
{
    control<QPushButton>(dialog, QStringLiteral("cmdAction(%1)").arg(index))->click();
}

// Types into a box as a user does: focus, select all, keys.
void type(QLineEdit *box, const QString &text)
{
    // Focus comes first because a NumberBox shows its formatted text without focus and its raw
    // typed text with it, so editing has to start from the raw form.
    box->setFocus();
    box->selectAll();
    // Clearing through a key press keeps every change inside the box's own key handling. With
    // empty text, as in zeroPriceFeesBecomeZero, the box is left empty.
    QTest::keyClick(box, Qt::Key_Delete);
    // Keys arrive one at a time, so each character is accepted or refused on its own. For example,
    // "9.5" in the whole-number seats box becomes "95", because only the point is refused.
    QTest::keyClicks(box, text);
}

// Chooses a list entry as a user does.
void choose(QComboBox *list, const QString &text)
{
    // findText returns -1 when there is no such entry; the QVERIFY then fails and returns from
    // this void helper before anything is selected.
    const int index = list->findText(text);
    QVERIFY(index >= 0);
    list->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt emits only for a user's choice, so it is
    // emitted here by hand to make the change look like a pick from the list.
    Q_EMIT list->activated(index);
}

// Reads typedText rather than text, so the result does not depend on which box has focus or on
// display formatting such as thousands separators.
QStringList texts(QWidget &dialog, const QList<int> &fields)
{
    QStringList shown;
    for (int i : fields)
        shown << field(dialog, i)->typedText();
    return shown;
}

// Returns the enabled states in the order the indexes are given, so it can be compared directly
// with all(...) or a data-row list.
QList<bool> enabled(QWidget &dialog, const QList<int> &fields)
{
    QList<bool> states;
    for (int i : fields)
        states << field(dialog, i)->isEnabled();
    return states;
}

// Builds an expected list of count copies of the same state, for example all(false, 6) for six
// disabled fields.
QList<bool> all(bool value, qsizetype count)
{
    return QList<bool>(count, value);
}

// The combo's entries in their displayed order, so a comparison checks both the content and the
// order of the list.
QStringList comboItems(QComboBox *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// The parse result is dereferenced without a check, so this helper is only for literals that are
// valid money.
Currency money(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

}  // namespace

// Each test runs once per engine row that AddEngineRows adds. Every test function gets a fresh
// database in init and the shared mMain state reset on both sides of it.
class TestTournamentDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void newTournamentDefaults();
    void captionsShownWhole();
    void printReceiptsSwitchedOff();
    void typeRule();
    void rebuyRuleCopiesTheEntryIntoAZeroPrice();
    void locks_data();
    void locks();
    void storedValuesShown();
    void moneyBoxes();
    void numbersKeptAsTyped_data();
    void numbersKeptAsTyped();
    void checksInOneMessage();
    void zeroPriceFeesBecomeZero();
    void addHandsOverNameAndId();
    void cancelAndEditHandOverNothing();
    void refusedLockThenOkStoresOneRow();
    void reopeningTellsOfTheLinkedTournament();
    void editOfAVanishedTournamentSavesNothing();
    void unreadDatabase_data();
    void unreadDatabase();
    void escapeCancels();

private:
    qint64 addTournament(TournamentRecord t);
    void addJournalRow(qint64 tournamentId, const QString &type);
    std::unique_ptr<fTournamentProperties> open(const QString &mode, qint64 id = 0);

    std::unique_ptr<TestDatabase> m_database;
};

// The values set here are the ones the tests expect to see: "Harbour Room" as the default venue,
// "€" in the entry-cost caption, the HH:mm time format and receipts switched on.
void TestTournamentDialog::init()
{
    mMain::ResetState();
    m_database = std::make_unique<TestDatabase>();
    testsupport::UpgradeToFullSchema(*m_database);
    mMain::VenueName = QStringLiteral("Harbour Room");
    mMain::PrintReceipts = true;
    mMain::CurrencySymbol = QStringLiteral("€");
    mMain::Clock24Hour = true;
    mMain::AccessLevel = 2;
}

// The database goes first, then the write-lock timing that refusedLockThenOkStoresOneRow changes
// is put back, so no later test inherits the short timing or the globals.
void TestTournamentDialog::cleanup()
{
    m_database.reset();
    WriteLockTiming() = LockTiming();
    mMain::ResetState();
}

// Stores a tournament directly, not through the dialog. Missing name, date and points series get
// defaults; "Sunday Deepstack" is the name that unreadDatabase expects to survive a refused save.
qint64 TestTournamentDialog::addTournament(TournamentRecord t)
{
    if (t.eventName.isEmpty())
        t.eventName = QStringLiteral("Sunday Deepstack");
    if (!t.date.isValid())
        t.date = QDate(2026, 3, 1);
    if (t.pointstype == 0)
        t.pointstype = 1;
    // A refused save calls qFatal, because the tests that follow depend on the returned id.
    const TournamentSaveResult result = SaveTournamentRecord({{AccessLevel(2)}, true, t, false});
    if (!result.done())
        qFatal("tournament not stored");
    return result.value.id;
}

// A journal row in transactions for the tournament. Its type drives the locks in locks(), and its
// event_name "Old" lets unreadDatabase see whether a save carried the new name into the journal.
void TestTournamentDialog::addJournalRow(qint64 tournamentId, const QString &type)
{
    db::Connection c = m_database->connect();
    testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                 .set(QStringLiteral("tournament_id"), tournamentId)
                                                 .set(QStringLiteral("type"), type)
                                                 .set(QStringLiteral("event_name"), QStringLiteral("Old")));
}

// The dialog reads its mode and record id from mMain when it is constructed, so both are set
// before make_unique. Waiting for the window to become active lets focus and key clicks reach it;
// if that fails, only a warning is logged.
std::unique_ptr<fTournamentProperties> TestTournamentDialog::open(const QString &mode, qint64 id)
{
    mMain::EditMode = mode;
    mMain::EditRecordId = static_cast<qint32>(id);
    auto dialog = std::make_unique<fTournamentProperties>();
    dialog->show();
    if (!QTest::qWaitForWindowActive(dialog.get()))
        qWarning("dialog not active");
    return dialog;
}

// Every caption fits its place, a long one on two lines ("Prize Pool Guarantee: $").
void TestTournamentDialog::captionsShownWhole()
{
    // A wrapped label is measured with heightForWidth at its current width, and an unwrapped one
    // against both its size hint's height and its width.
    auto d = open(QStringLiteral("add"));
    for (const QLabel *label : d->findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        QVERIFY2(needed <= label->height() && (label->wordWrap() || label->sizeHint().width() <= label->width()),
                 qPrintable(label->text()));
        // A wrapped caption breaks between words, never inside one.
        for (const QString &word : label->text().split(u' '))
            QVERIFY2(label->fontMetrics().horizontalAdvance(word) <= label->contentsRect().width(), qPrintable(word));
    }
}

// Renaming points series 1 checks that a new tournament shows series 1 by its stored name. The
// inner scope closes the connection before the dialog opens.
void TestTournamentDialog::newTournamentDefaults()
{
    {
        db::Connection c = m_database->connect();
        testsupport::Fixture(c).exec(QStringLiteral("UPDATE pointstype SET points_name = ? WHERE id = 1"), {QStringLiteral("Winter Series")});
    }
    // A stored tournament at "Casino Deck" puts that venue in the list, so the expected list holds
    // both the stored venue and the configured one.
    TournamentRecord elsewhere;
    elsewhere.venue = QStringLiteral("Casino Deck");
    addTournament(elsewhere);

    auto d = open(QStringLiteral("add"));
    QCOMPARE(d->windowTitle(), QStringLiteral("New Tournament"));
    QCOMPARE(control<QDateEdit>(*d, "DTPicker1")->date(), QDate::currentDate());
    QCOMPARE(control<QTimeEdit>(*d, "DTPicker2")->time(), QTime(18, 0));
    QCOMPARE(control<QTimeEdit>(*d, "DTPicker2")->displayFormat(), QStringLiteral("HH:mm"));
    QCOMPARE(combo(*d, 2)->currentText(), QStringLiteral("Cash"));
    QCOMPARE(comboItems(combo(*d, 2)), (QStringList{"Cash", "Satellite", "Chip Count"}));
    QCOMPARE(combo(*d, 4)->currentText(), QStringLiteral("Open"));
    QCOMPARE(field(*d, 1)->typedText(), QStringLiteral("8"));
    QCOMPARE(combo(*d, 5)->currentText(), QStringLiteral("Unlimited"));
    QCOMPARE(comboItems(combo(*d, 6)), (QStringList{"Unlimited", "1", "2", "3", "4", "5"}));
    QCOMPARE(combo(*d, 3)->currentText(), QStringLiteral("Winter Series"));
    // The configured venue joins the list when no tournament names it yet.
    QCOMPARE(combo(*d, 1)->currentText(), QStringLiteral("Harbour Room"));
    QCOMPARE(comboItems(combo(*d, 1)), (QStringList{"Casino Deck", "Harbour Room"}));
    QVERIFY(tick(*d, 3)->isChecked());
    QVERIFY(tick(*d, 3)->isEnabled());
    QVERIFY(tick(*d, 1)->isChecked());
    QVERIFY(tick(*d, 1)->isHidden());
    QVERIFY(field(*d, 0)->isHidden());
    // On a new tournament neither rebuy nor add-on is ticked, so fields 6 to 11 start disabled and
    // empty while the entry fields 2 to 4 are enabled.
    QCOMPARE(enabled(*d, {6, 7, 8, 9, 10, 11}), all(false, 6));
    QCOMPARE(texts(*d, {6, 7, 8, 9, 10, 11}), QStringList(6, QString()));
    QCOMPARE(enabled(*d, {2, 3, 4}), all(true, 3));
    QVERIFY(!combo(*d, 5)->isEnabled());
    QVERIFY(!control<QLabel>(*d, "lblCombo6")->isEnabled());
    QCOMPARE(control<QLabel>(*d, "lblMaskEdBox1(3)")->text(), QStringLiteral("Entry Cost: €"));
}

// With receipts switched off in the settings, the tick is greyed out but stays checked, and the
// stored row still has print_receipt set.
void TestTournamentDialog::printReceiptsSwitchedOff()
{
    mMain::PrintReceipts = false;
    auto d = open(QStringLiteral("add"));
    QVERIFY(!tick(*d, 3)->isEnabled());
    QVERIFY(tick(*d, 3)->isChecked());
    type(control<QLineEdit>(*d, "txtName"), QStringLiteral("Friday"));
    press(*d, 0);
    db::Connection c = m_database->connect();
    QVERIFY(c.scalar(QStringLiteral("SELECT print_receipt FROM tournament")).toBool());
}

// All nine money fields get "5" first, so clearing them under "Chip Count" shows up as empty text
// rather than as fields that were never filled.
void TestTournamentDialog::typeRule()
{
    auto d = open(QStringLiteral("add"));
    for (int i : nineMoneyFields)
        field(*d, i)->setTypedText(QStringLiteral("5"));

    choose(combo(*d, 2), QStringLiteral("Chip Count"));
    QCOMPARE(enabled(*d, nineMoneyFields), all(false, 9));
    QCOMPARE(texts(*d, nineMoneyFields), QStringList(9, QString()));
    QVERIFY(!tick(*d, 1)->isChecked());
    QVERIFY(!tick(*d, 1)->isEnabled());
    QVERIFY(!tick(*d, 2)->isEnabled());

    // Ticking "Allow rebuy" under "Chip Count" enables the rebuy fields again.
    tick(*d, 5)->click();
    QCOMPARE(enabled(*d, rebuyFields), all(true, 3));

    // "Cash" enables all nine, whatever the ticks.
    tick(*d, 5)->click();
    choose(combo(*d, 2), QStringLiteral("Cash"));
    QCOMPARE(enabled(*d, nineMoneyFields), all(true, 9));
    QVERIFY(tick(*d, 2)->isEnabled());
    QVERIFY(!tick(*d, 1)->isChecked());  // untick stays: the type rule only enables it

    // Switching back to "Chip Count" just before OK clears the entry cost again, so the stored
    // buy-in is zero and nonCash is false.
    type(control<QLineEdit>(*d, "txtName"), QStringLiteral("Chips"));
    choose(combo(*d, 2), QStringLiteral("Chip Count"));
    press(*d, 0);
    db::Connection c = m_database->connect();
    const TournamentRecord stored = *ReadTournament(c, c.scalar(QStringLiteral("SELECT max(id) FROM tournament")).toLongLong());
    QCOMPARE(stored.type, QStringLiteral("Chip Count"));
    QVERIFY(!stored.nonCash);
    QCOMPARE(stored.buyIn, Currency());
}

// Entry 110, admin fee 10 and other fee 5 are copied by the tick into fields 7, 6 and 8, giving
// "110", "10", "5", because the rebuy price starts at zero.
void TestTournamentDialog::rebuyRuleCopiesTheEntryIntoAZeroPrice()
{
    auto d = open(QStringLiteral("add"));
    type(field(*d, 3), QStringLiteral("110"));
    type(field(*d, 2), QStringLiteral("10"));
    type(field(*d, 4), QStringLiteral("5"));

    tick(*d, 5)->click();
    QCOMPARE(texts(*d, {7, 6, 8}), (QStringList{"110", "10", "5"}));
    QCOMPARE(enabled(*d, rebuyFields), all(true, 3));
    QVERIFY(combo(*d, 5)->isEnabled());

    // A price that reads 0 is filled again on unticking; a price above 0 is kept.
    type(field(*d, 7), QStringLiteral("0"));
    tick(*d, 5)->click();
    QCOMPARE(texts(*d, {7, 6, 8}), (QStringList{"110", "10", "5"}));
    QCOMPARE(enabled(*d, rebuyFields), all(false, 3));
    tick(*d, 5)->click();
    type(field(*d, 7), QStringLiteral("60"));
    tick(*d, 5)->click();
    QCOMPARE(texts(*d, {7, 6, 8}), (QStringList{"60", "10", "5"}));
    QVERIFY(!control<QLabel>(*d, "lblMaskEdBox1(7)")->isEnabled());
}

// Each row stores one kind of dependent row. A receipt locks the entry fields and the type; a
// rebuy row locks the type and "Allow rebuy"; an add-on row locks the type and the add-on tick; a
// table locks the seats. A cancelled receipt locks nothing.
void TestTournamentDialog::locks_data()
{
    QTest::addColumn<QString>("existing");  // a journal type, or "tables"
    QTest::addColumn<QList<bool>>("entryEnabled");
    QTest::addColumn<bool>("typeEnabled");
    QTest::addColumn<bool>("rebuyEnabled");
    QTest::addColumn<bool>("addonEnabled");
    QTest::addColumn<bool>("seatsEnabled");
    QTest::newRow("buy-in") << "Receipt" << all(false, 3) << false << true << true << true;
    QTest::newRow("rebuy") << "Player Rebuy" << all(true, 3) << false << false << true << true;
    QTest::newRow("add-on") << "Player Addon" << all(true, 3) << false << true << false << true;
    QTest::newRow("table") << "tables" << all(true, 3) << true << true << true << false;
    QTest::newRow("cancelled buy-in") << "Cancelled Receipt" << all(true, 3) << true << true << true << true;
}

// The tournament allows rebuys at 50, so the rebuy fields are enabled through the tick, whether or
// not the tick itself is locked.
void TestTournamentDialog::locks()
{
    QFETCH(QString, existing);
    TournamentRecord t;
    t.allowRebuy = true;
    t.reBuy = money("50");
    const qint64 id = addTournament(t);
    if (existing == QLatin1String("tables")) {
        db::Connection c = m_database->connect();
        testsupport::Fixture(c).insert(QStringLiteral("tables"), db::Row().set(QStringLiteral("tournament_id"), id));
    } else {
        addJournalRow(id, existing);
    }
    auto d = open(QStringLiteral("edit"), id);
    QTEST(enabled(*d, {3, 2, 4}), "entryEnabled");
    QTEST(combo(*d, 2)->isEnabled(), "typeEnabled");
    QTEST(tick(*d, 5)->isEnabled(), "rebuyEnabled");
    QTEST(tick(*d, 6)->isEnabled(), "addonEnabled");
    QTEST(field(*d, 1)->isEnabled(), "seatsEnabled");
    // A locked "Allow rebuy" still drives its fields by its tick; the limits stay changeable.
    QCOMPARE(enabled(*d, rebuyFields), all(true, 3));
    QVERIFY(combo(*d, 5)->isEnabled());
}

// The stored values are chosen so each control can be recognised: 20:30, 1500 and 100.5,
// Satellite, four rebuy rounds, two add-ons and points series 3.
void TestTournamentDialog::storedValuesShown()
{
    TournamentRecord t;
    t.eventName = QStringLiteral("Old Timers");
    t.time = QTime(20, 30);
    t.buyIn = money("1500");
    t.adminFee = money("100.5");
    t.type = tournamenttype::Satellite;
    t.reBuyRound = 4;
    t.addonNo = 2;
    t.pointstype = 3;
    t.venue = QStringLiteral("Casino Deck");
    const qint64 id = addTournament(t);
    {
        db::Connection c = m_database->connect();
        // NULL in allow_rebuy and closed tests how the dialog reads missing flags: the rebuy tick
        // shows unticked and the status shows "Closed", and OK then stores false and true.
        testsupport::Fixture(c).exec(QStringLiteral("UPDATE tournament SET allow_rebuy = NULL, closed = NULL WHERE id = ?"), {id});
    }
    auto d = open(QStringLiteral("edit"), id);
    QCOMPARE(d->windowTitle(), QStringLiteral("Edit Tournament"));
    QCOMPARE(control<QLineEdit>(*d, "txtName")->text(), QStringLiteral("Old Timers"));
    QCOMPARE(control<QTimeEdit>(*d, "DTPicker2")->time(), QTime(20, 30));
    QCOMPARE(combo(*d, 2)->currentText(), QStringLiteral("Satellite"));
    QCOMPARE(combo(*d, 1)->currentText(), QStringLiteral("Casino Deck"));
    QCOMPARE(combo(*d, 5)->currentText(), QStringLiteral("4"));
    QCOMPARE(combo(*d, 6)->currentText(), QStringLiteral("2"));
    QCOMPARE(combo(*d, 3)->currentData().toInt(), 3);
    QVERIFY(!tick(*d, 5)->isChecked());
    QCOMPARE(combo(*d, 4)->currentText(), QStringLiteral("Closed"));
    // A zero rebuy price shows the entry cost and fees, though rebuys are not allowed.
    QCOMPARE(texts(*d, {7, 6, 8}), (QStringList{"1500", "100.5", "0"}));

    // Saving without changes stores the shown rebuy price and fee, so the copied 1500 and 100.5
    // become the stored rebuy values.
    press(*d, 0);
    db::Connection c = m_database->connect();
    const TournamentRecord stored = *ReadTournament(c, id);
    QCOMPARE(stored.reBuy, money("1500"));
    QCOMPARE(stored.rebuyAdmin, money("100.5"));
    QVERIFY(!stored.allowRebuy);
    QVERIFY(stored.closed);
    QCOMPARE(stored.reBuyRound, 4);
}

void TestTournamentDialog::moneyBoxes()
{
    TournamentRecord t;
    t.buyIn = money("1500");
    const qint64 id = addTournament(t);
    auto d = open(QStringLiteral("edit"), id);
    NumberBox *entry = field(*d, 3);
    NumberBox *seats = field(*d, 1);
    // Shown in its format without the focus, as typed with it; saved from what was typed.
    QCOMPARE(entry->text(), QStringLiteral("1,500.00"));
    entry->setFocus();
    QCOMPARE(entry->text(), QStringLiteral("1500"));
    // In "1,250.5.5" the comma and the second point are refused while the digits after them are
    // kept, so the box ends up as "1250.55".
    type(entry, QStringLiteral("1,250.5.5"));
    QCOMPARE(entry->text(), QStringLiteral("1250.55"));
    type(seats, QStringLiteral("9.5"));
    QCOMPARE(seats->text(), QStringLiteral("95"));
    type(seats, QStringLiteral("10"));
    type(field(*d, 13), QStringLiteral("1200"));
    // Moving focus away makes the boxes show their formatted text: two decimals for money, none
    // for the whole-number points box.
    control<QLineEdit>(*d, "txtName")->setFocus();
    QCOMPARE(entry->text(), QStringLiteral("1,250.55"));
    QCOMPARE(field(*d, 13)->text(), QStringLiteral("1,200"));

    press(*d, 0);
    db::Connection c = m_database->connect();
    const TournamentRecord stored = *ReadTournament(c, id);
    QCOMPARE(stored.buyIn, money("1250.55"));
    QCOMPARE(stored.seatsPerTable, 10);
    QCOMPARE(stored.points, qint64(1200));
}

// Money boxes take at most 12 integer and 4 decimal digits, and whole-number boxes at most 9.
// Leading zeros count toward neither limit, and a paste that would break a limit is refused as a
// whole.
void TestTournamentDialog::numbersKeptAsTyped_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");  // inserted after the typing, as a paste is
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    const QString money = QStringLiteral(
        "This box takes a number of at most 12 digits before the decimal point and 4 after it.");
    const QString whole = QStringLiteral("This box takes a number of at most 9 digits.");
    // Fifteen characters are kept because thirteen of them are leading zeros, which leaves the two
    // digits of 50 within the limit.
    QTest::newRow("money: leading zeros take no digit")
        << 3 << "000000000000050" << "" << "000000000000050" << "50" << "";
    QTest::newRow("money: thirteenth digit refused") << 3 << "1234567890123" << "" << "123456789012" << "123456789012"
                                                     << money;
    QTest::newRow("money: fifth decimal refused") << 3 << "1.23456" << "" << "1.2345" << "1.2345" << money;
    QTest::newRow("money: too long a paste refused whole") << 3 << "55" << "1234567890123" << "55" << "55" << money;
    QTest::newRow("count: leading zeros take no digit") << 1 << "0000000000010" << "" << "0000000000010" << "10" << "";
    QTest::newRow("points: tenth digit refused") << 13 << "1234567890" << "" << "123456789" << "123456789" << whole;
}

// The DialogScript is created before typing so it catches the refusal message, which is only shown
// after the edit finishes.
void TestTournamentDialog::numbersKeptAsTyped()
{
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    QFETCH(QString, value);
    QFETCH(QString, message);
    auto d = open(QStringLiteral("add"));
    NumberBox *box = field(*d, index);
    DialogScript script;
    type(box, typed);
    // The paste is inserted in one call after the typing. In the "55" row the 13-digit paste is
    // refused as a whole, so "55" stays.
    box->insert(pasted);
    QCoreApplication::processEvents();  // the refusal is told once the edit is over
    QCOMPARE(box->typedText(), kept);
    QCOMPARE(box->money(), money(value.toLatin1().constData()));
    QCOMPARE(script.texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

// Three checks fail at once: there is no name, 13 seats is above the 12 allowed, and the add-on
// fees 3 + 3 = 6 are not below the add-on price 5. They are reported in a single message.
void TestTournamentDialog::checksInOneMessage()
{
    auto d = open(QStringLiteral("add"));
    type(field(*d, 1), QStringLiteral("13"));
    tick(*d, 6)->click();
    type(field(*d, 10), QStringLiteral("5"));
    type(field(*d, 9), QStringLiteral("3"));
    type(field(*d, 11), QStringLiteral("3"));
    DialogScript script;
    press(*d, 0);
    QCOMPARE(script.texts(), QStringList{errorsFound + QStringLiteral("- You must enter a name\n"
                                                                      "- No of seats must be between 1 and 12\n"
                                                                      "- ADD-ON: Admin Fee + Other, must be less than Add-on\n")});
    QCOMPARE(script.messages().first().icon, MsgIcon::Exclamation);
    QVERIFY(d->isVisible());
    // After the refusal, focus is on the name box, which is the first error in the list, and no
    // row has been stored.
    QVERIFY(control<QLineEdit>(*d, "txtName")->hasFocus());
    db::Connection c = m_database->connect();
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM tournament")).toInt(), 0);
}

// With no entry cost, OK zeroes the admin and other fees before validating. This happens even
// though the empty seats box makes this first save fail, so the boxes already read "0".
void TestTournamentDialog::zeroPriceFeesBecomeZero()
{
    auto d = open(QStringLiteral("add"));
    type(control<QLineEdit>(*d, "txtName"), QStringLiteral("Freeroll"));
    type(field(*d, 2), QStringLiteral("10"));
    type(field(*d, 4), QStringLiteral("5"));
    type(field(*d, 1), QString());  // seats empty: the save fails, the fees stay zeroed
    DialogScript script;
    press(*d, 0);
    QCOMPARE(script.texts(), QStringList{errorsFound + QStringLiteral("- No of seats must be between 1 and 12\n")});
    QCOMPARE(texts(*d, {2, 4}), (QStringList{"0", "0"}));

    type(field(*d, 1), QStringLiteral("9"));
    press(*d, 0);
    db::Connection c = m_database->connect();
    const TournamentRecord stored = *ReadTournament(c, c.scalar(QStringLiteral("SELECT max(id) FROM tournament")).toLongLong());
    QCOMPARE(stored.adminFee, Currency());
    QCOMPARE(stored.otherFee, Currency());
}

// The hand-over carries the trimmed name while the stored name keeps its spaces. The venue
// defaults to the configured "Harbour Room".
void TestTournamentDialog::addHandsOverNameAndId()
{
    auto d = open(QStringLiteral("add"));
    type(control<QLineEdit>(*d, "txtName"), QStringLiteral("  Spring Cup  "));
    press(*d, 0);
    QCOMPARE(d->result(), int(QDialog::Accepted));
    db::Connection c = m_database->connect();
    const qint64 id = c.scalar(QStringLiteral("SELECT max(id) FROM tournament")).toLongLong();
    QVERIFY(mMain::HandOverSelection == HandOver::tournament(id, QStringLiteral("Spring Cup")));
    QCOMPARE(ReadTournament(c, id)->eventName, QStringLiteral("  Spring Cup  "));
    QCOMPARE(ReadTournament(c, id)->venue, QStringLiteral("Harbour Room"));
}

void TestTournamentDialog::cancelAndEditHandOverNothing()
{
    // A hand-over left from earlier must be cleared both by Cancel on a new tournament and by OK
    // on an edit; the edit must also not add a row.
    mMain::HandOverSelection = HandOver::receipt(9);  // left over
    {
        auto d = open(QStringLiteral("add"));
        type(control<QLineEdit>(*d, "txtName"), QStringLiteral("Never"));
        press(*d, 1);
        QVERIFY(mMain::HandOverSelection.isEmpty());
    }
    const qint64 id = addTournament({});
    mMain::HandOverSelection = HandOver::receipt(9);
    auto d = open(QStringLiteral("edit"), id);
    press(*d, 0);
    QVERIFY(mMain::HandOverSelection.isEmpty());
    db::Connection c = m_database->connect();
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM tournament")).toInt(), 1);
}

void TestTournamentDialog::refusedLockThenOkStoresOneRow()
{
    // The lock timing is replaced for this test only; cleanup restores the default.
    WriteLockTiming() = {50, 1, [] {}};
    auto d = open(QStringLiteral("add"));
    type(control<QLineEdit>(*d, "txtName"), QStringLiteral("Busy Night"));
    {
        // While the other workstation holds the lock, OK is refused and the answer is No. The
        // dialog stays open and usable, and once the other workstation finishes, a second OK
        // stores exactly one row.
        testsupport::OtherWorkstation other;
        DialogScript script;
        script.answer(MsgResult::No);
        press(*d, 0);
        QVERIFY(d->isVisible());
        QVERIFY(d->isEnabled());
        other.finish();
    }
    press(*d, 0);
    QCOMPARE(d->result(), int(QDialog::Accepted));
    db::Connection c = m_database->connect();
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM tournament")).toInt(), 1);
}

// A closed tournament in a closed flight is reopened. OK opens the flight as well and says so with
// an information message.
void TestTournamentDialog::reopeningTellsOfTheLinkedTournament()
{
    TournamentRecord t;
    t.closed = true;
    const qint64 id = addTournament(t);
    db::Connection c = m_database->connect();
    const qint64 flight = testsupport::Fixture(c).insert(QStringLiteral("flights"), db::Row()
                                                                  .set(QStringLiteral("name"), QStringLiteral("Week"))
                                                                  .set(QStringLiteral("closed"), true));
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE tournament SET flight_id = ? WHERE id = ?"), {flight, id});

    auto d = open(QStringLiteral("edit"), id);
    choose(combo(*d, 4), QStringLiteral("Open"));
    DialogScript script;
    press(*d, 0);
    QCOMPARE(script.texts(), QStringList{QStringLiteral("This tournament is part of a linked tournament, the\n"
                                                        "linked tournament has been changed to OPEN.")});
    QCOMPARE(script.messages().first().icon, MsgIcon::Information);
    QVERIFY(!c.scalar(QStringLiteral("SELECT closed FROM flights WHERE id = ?"), {flight}).toBool());
}

// "gone" is shown in two cases: at opening for an id that does not exist, and at OK. Only the
// message at OK adds that nothing was saved.
void TestTournamentDialog::editOfAVanishedTournamentSavesNothing()
{
    const qint64 id = addTournament({});
    db::Connection c = m_database->connect();
    const QString gone =
        QStringLiteral("This tournament is no longer in the list: another workstation may have deleted it.");
    {
        // Deleted before the dialog opened: it says so, and OK stores nothing.
        DialogScript script;
        auto d = open(QStringLiteral("edit"), id + 1);
        type(control<QLineEdit>(*d, "txtName"), QStringLiteral("Ghost"));
        press(*d, 0);
        QCOMPARE(script.texts(), (QStringList{gone, gone + QStringLiteral("\n\nNothing was saved.")}));
        QVERIFY(d->isVisible());
    }
    // Deleted while the dialog was open.
    auto d = open(QStringLiteral("edit"), id);
    // A row deleted while the dialog is open produces one message at OK, and the save does not
    // create the row again: the count stays at zero.
    testsupport::Fixture(c).exec(QStringLiteral("DELETE FROM tournament WHERE id = ?"), {id});
    DialogScript script;
    press(*d, 0);
    QCOMPARE(script.texts(), QStringList{gone});
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM tournament")).toInt(), 0);
}

// "away" is either the whole database, made unreachable, or a table renamed for the time the
// dialog opens. Only the "tables" row leaves refusal empty, meaning OK still saves.
void TestTournamentDialog::unreadDatabase_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("away");  // what the dialog cannot read while it opens
    QTest::addColumn<QString>("refusal");  // what every OK says; none: OK saves
    const QString tournament = QStringLiteral("The tournament could not be read when this window opened.\nClose the "
                                              "window and open it again to read the tournament afresh.");
    QTest::newRow("new, the database away")
        << "add" << "database"
        << "The points series and venues could not be read when this window opened.\nClose the window and open it "
           "again to read the points series and venues afresh.";
    QTest::newRow("edit, the database away") << "edit" << "database" << tournament;
    QTest::newRow("edit, the points series") << "edit" << "pointstype" << tournament;
    QTest::newRow("edit, the locks") << "edit" << "tables" << QString();
}

// A dialog opened while its reads fail says so once, not as a deleted tournament; every box that
// rows can lock stays locked, and OK stores nothing it did not read, even once the database
// answers again, saying that closing and opening the dialog reads it afresh (no OK can). Only the
// locks may be missing from a save.
void TestTournamentDialog::unreadDatabase()
{
    // The "Receipt" journal row locks the entry fields when everything can be read, so locked
    // boxes in edit mode do not tell a failed read apart from a normal lock; they only show that
    // nothing was unlocked by it.
    QFETCH(QString, mode);
    QFETCH(QString, away);
    QFETCH(QString, refusal);
    const bool saves = refusal.isEmpty();
    TournamentRecord t;
    t.pointstype = 3;
    const qint64 id = addTournament(t);
    addJournalRow(id, QStringLiteral("Receipt"));
    db::Connection c = m_database->connect();
    const bool databaseAway = away == QLatin1String("database");
    const QString rename = QStringLiteral("ALTER TABLE %1 RENAME TO %2");
    // The connection string is swapped, or the table is renamed, before the dialog opens and put
    // back before OK, so any refusal comes from the failed reads at opening and not from the
    // database's state at save time.
    if (databaseAway)
        db::ConnectionString = m_database->unreachable();
    else
        testsupport::Fixture(c).execUnprepared(rename.arg(away, away + QStringLiteral("_away")));
    DialogScript script;
    auto d = open(mode, id);
    // Exactly one warning is shown at opening, and it does not use the wording for a deleted
    // tournament.
    QCOMPARE(script.texts().size(), 1);
    QVERIFY(!script.texts().first().contains(QStringLiteral("deleted")));
    QCOMPARE(script.messages().first().icon, MsgIcon::Exclamation);
    if (mode == QLatin1String("edit")) {
        QCOMPARE(enabled(*d, {3, 2, 4, 1}), all(false, 4));
        QVERIFY(!combo(*d, 2)->isEnabled());
        QVERIFY(!tick(*d, 5)->isEnabled());
        QVERIFY(!tick(*d, 6)->isEnabled());
    }

    if (databaseAway)
        db::ConnectionString = m_database->settings();
    else
        testsupport::Fixture(c).execUnprepared(rename.arg(away + QStringLiteral("_away"), away));
    type(control<QLineEdit>(*d, "txtName"), QStringLiteral("Renamed"));
    press(*d, 0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM tournament")).toInt(), 1);
    // A refused save leaves the default name and the journal's "Old" name untouched. A save with
    // only the locks unread renames both. Points series 3 survives in every case.
    QCOMPARE(ReadTournament(c, id)->eventName, saves ? QStringLiteral("Renamed") : QStringLiteral("Sunday Deepstack"));
    QCOMPARE(ReadTournament(c, id)->pointstype, qint64(3));
    QCOMPARE(c.scalar(QStringLiteral("SELECT event_name FROM transactions")).toString(),
             saves ? QStringLiteral("Renamed") : QStringLiteral("Old"));
    QCOMPARE(script.texts().size(), saves ? 1 : 2);
    QCOMPARE(d->isVisible(), !saves);
    if (saves)
        return;
    QCOMPARE(script.texts().last(), refusal + QStringLiteral("\n\nNothing was saved."));
    // Pressing OK again gives the same refusal, which shows that the failed read is not retried
    // from within the open dialog.
    press(*d, 0);  // every OK says the same
    QCOMPARE(script.texts().last(), refusal + QStringLiteral("\n\nNothing was saved."));
    QCOMPARE(ReadTournament(c, id)->eventName, QStringLiteral("Sunday Deepstack"));
}

// Escape in the name box rejects the dialog; nothing is stored and the result is Rejected.
void TestTournamentDialog::escapeCancels()
{
    auto d = open(QStringLiteral("add"));
    type(control<QLineEdit>(*d, "txtName"), QStringLiteral("Never"));
    QTest::keyClick(control<QLineEdit>(*d, "txtName"), Qt::Key_Escape);
    QVERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Rejected));
    db::Connection c = m_database->connect();
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM tournament")).toInt(), 0);
}

// Creates the application and runs every slot above for each engine row.
QTEST_MAIN(TestTournamentDialog)
#include "tst_tournamentdialog.moc"
