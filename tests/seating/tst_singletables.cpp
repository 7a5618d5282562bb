// The single-table setup screen driven through the main window as the floor drives it, on both
// engines: the gaming day's list around 06:00 and in the "INTSLOTS" style, adding a table, adding a
// seat, closing and reopening with the fee squaring, deleting, and the chart's hand-overs.
#include "singletablesfixtures.h"
#include "support/listgestures.h"

#include "formkit/dialogs.h"
#include "seating/fAddTables.h"
#include "tournaments/numberbox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include <functional>

using namespace single_test;

namespace {

// Collects the name part of each row, in list order: each row's text is split on tabs and only the
// first field is kept, trimmed. Comparisons therefore never depend on how the date and time field
// after the tab is formatted.
QStringList listed(const fAddTables &screen)
{
    QStringList names;
    for (int row = 0; row < screen.List1->count(); ++row)
        names << screen.List1->item(row)->text().section(u'\t', 0, 0).trimmed();
    return names;
}

// Returns the name part of the current row, or an empty string when the list has no current item,
// so a test can expect "nothing chosen" as an empty value.
QString current(const fAddTables &screen)
{
    const QListWidgetItem *item = screen.List1->currentItem();
    return item ? item->text().section(u'\t', 0, 0).trimmed() : QString();
}

// Sums fpp_fee over every transaction of one table. The query yields a single aggregate row, so
// next() is called once to reach it before the total is read as money.
Currency feeTotal(db::Connection &c, qint64 tableId)
{
    db::Query q = c.select(QStringLiteral("SELECT sum(fpp_fee) AS total FROM transactions WHERE table_id = ?"), {tableId});
    q.next();
    return q.money(QStringLiteral("total"));
}

// Chooses a row with the mouse: a press and release on its line.
void clickRow(QListWidget *list, int row)
{
    // The click goes to the viewport at the centre of the row's visual rectangle, because a
    // QListWidget takes mouse events through its viewport rather than the widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Empties both the shown text and the typed text so every call starts from a blank box. keyClicks
// then sends the characters one at a time, so the box's own filtering (digit limits, no comma, no
// minus) acts just as it does on real typing.
void typeInto(NumberBox *box, const QString &text)
{
    box->clear();
    box->setTypedText(QString());
    QTest::keyClicks(box, text);
}

}  // namespace

// Runs every slot once per engine, since the global data rows from initTestCase_data repeat each
// test function for each row.
class TestSingleTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Global test data: each row names an engine, and QTest runs the whole suite once for it.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void gamingDayList_data();
    void gamingDayList();
    void slotsEveningListedUntilSix_data();
    void slotsEveningListedUntilSix();
    void listHoldsAtMost501();
    void newTableProblems_data();
    void newTableProblems();
    void addingATable();
    void sameNameInTheGamingDay();
    void addSeatUpToTwelveOnOpenTables();
    void closeReopenCloseSquaresOnce_data();
    void closeReopenCloseSquaresOnce();
    void deleteOnlyWithoutPlayers();
    void chosenTableIsActedOn_data();
    void chosenTableIsActedOn();
    void handOverOfAnotherTable();
    void handOverOfAnotherKind_data();
    void handOverOfAnotherKind();
    void onlyDirectorsChangeTables();
    void unreadTableIsNotActedOn_data();
    void unreadTableIsNotActedOn();

private:
    // Sets the pending hand-over before the screen is opened, because the tests expect a
    // handed-over command to act as soon as the screen comes up.
    fAddTables *open(const HandOver &handOver = {});

    // A fresh floor for each test, holding the database, clock and main window; it is made in init
    // and dropped in cleanup, so no state carries between tests or engines.
    std::unique_ptr<SeatingFloor> m_floor;
};

void TestSingleTables::init()
{
    m_floor = std::make_unique<SeatingFloor>();
}

void TestSingleTables::cleanup()
{
    m_floor.reset();
}

fAddTables *TestSingleTables::open(const HandOver &handOver)
{
    // HandOverSelection is static and shared with the main window; an empty HandOver means nothing
    // is pending.
    mMain::HandOverSelection = handOver;
    // qobject_cast yields null if the window opened under that name is not an fAddTables.
    return qobject_cast<fAddTables *>(m_floor->main->Open(QStringLiteral("fAddTables")));
}

void TestSingleTables::gamingDayList_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QStringList>("expected");
    // Yesterday's gaming day holds this morning's table before 06:00; today's holds tonight's
    // tables, open and closed, and tomorrow's before 06:00, the latest date first.
    QTest::newRow("05:59, yesterday's day") << QTime(5, 59) << "OTHER" << QStringList{"Y-late", "Y-eve"};
    // At 06:00 the day turns. The early table of this morning drops out and tomorrow's 03:00 table
    // joins. The latest date comes first, so the 03:00 table leads, then 12:00 before 18:00 within
    // today. The closed table is still listed in this style.
    QTest::newRow("06:00, today's day") << QTime(6, 0) << "OTHER" << QStringList{"N-early", "T-noon", "T-closed"};
    // In the "INTSLOTS" style the closed table is left out; the test expects only these two, the
    // latest date first.
    QTest::newRow("INTSLOTS, open from 06:00 today on") << QTime(6, 0) << "INTSLOTS"
                                                       << QStringList{"Tomorrow", "T-noon"};
}

void TestSingleTables::gamingDayList()
{
    QFETCH(QTime, now);
    QFETCH(QString, style);
    QFETCH(QStringList, expected);
    db::Connection c = m_floor->database->connect();
    AddTable({QStringLiteral("Y-eve"), Today.addDays(-1), QTime(20, 0)});
    AddTable({QStringLiteral("Y-late"), Today, QTime(5, 30)});
    AddTable({QStringLiteral("T-closed"), Today, QTime(18, 0), 10, 55, true});
    AddTable({QStringLiteral("T-noon"), Today, QTime(12, 0), 9, 110});
    AddTable({QStringLiteral("N-early"), Today.addDays(1), QTime(3, 0)});
    AddTable({QStringLiteral("Tomorrow"), Today.addDays(1), QTime(14, 0)});
    // The clock is set before open() because the list is built when the screen opens.
    m_floor->clock.set(QDateTime(Today, now));
    mMain::SystemStyle = style;
    fAddTables *screen = open();
    QCOMPARE(listed(*screen), expected);
    // On opening, the first listed row is made current.
    QCOMPARE(current(*screen), expected.first());
    // In every row the date picker starts at the calendar date, even at 05:59 while the list still
    // shows yesterday's gaming day.
    QCOMPARE(screen->DTPicker1->date(), Today);
    if (style == QLatin1String("INTSLOTS")) {
        // Making row 1 current must refresh the detail labels. The header joins name, time and
        // entry cost, so the table added with 9 seats and a cost of 110 reads "T-noon - 12:00 -
        // $110".
        screen->List1->setCurrentRow(1);
        QCOMPARE(screen->List1->item(1)->text().section(u'\t', 1, 1), QStringLiteral("3/7/26 12:00"));
        QCOMPARE(screen->Label17->text(), QStringLiteral("T-noon - 12:00 - $110"));
        QCOMPARE(screen->Label4->text(), QStringLiteral("3/7/2026"));
        QCOMPARE(screen->Label16->text(), QStringLiteral("$110"));
        QCOMPARE(screen->Label14->text(), QStringLiteral("9"));
        QCOMPARE(screen->Label9->text(), QStringLiteral("9"));
        QCOMPARE(screen->Label10->text(), QStringLiteral("$0"));
        // An open table offers Close; the ampersand marks the keyboard mnemonic.
        QCOMPARE(screen->Command2->text(), QStringLiteral("&Close Table"));
    }
}

void TestSingleTables::slotsEveningListedUntilSix_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QStringList>("expected");
    const QStringList evening{"Tomorrow", "Evening"};
    // From the evening through 05:59 the next morning, the evening table is still in the gaming
    // day, listed after tomorrow's table because the latest date comes first.
    QTest::newRow("23:59") << QDateTime(Today, QTime(23, 59)) << evening;
    QTest::newRow("00:04") << QDateTime(Today.addDays(1), QTime(0, 4)) << evening;
    QTest::newRow("05:59") << QDateTime(Today.addDays(1), QTime(5, 59)) << evening;
    // At 06:00 the gaming day ends, so only the next day's table remains.
    QTest::newRow("06:00") << QDateTime(Today.addDays(1), QTime(6, 0)) << QStringList{"Tomorrow"};
}

// In the "INTSLOTS" style the evening's tables stay listed past midnight, until the gaming day ends.
void TestSingleTables::slotsEveningListedUntilSix()
{
    QFETCH(QDateTime, now);
    QFETCH(QStringList, expected);
    AddTable({QStringLiteral("Evening"), Today, QTime(20, 0)});
    AddTable({QStringLiteral("Tomorrow"), Today.addDays(1), QTime(14, 0)});
    m_floor->clock.set(now);
    mMain::SystemStyle = QStringLiteral("INTSLOTS");
    QCOMPARE(listed(*open()), expected);
}

void TestSingleTables::listHoldsAtMost501()
{
    db::Connection c = m_floor->database->connect();
    // All inserts run in one write session. Row i is named i+1 and timed 06:00 plus i minutes, so
    // the last row, i = 501, is named "502" at 14:21.
    testsupport::InWriteSession([](WriteSession &session) {
        for (int i = 0; i < MaxListedSingleTables + 1; ++i)
            AddTable(session, {QString::number(i + 1), Today, QTime(6, 0).addSecs(60 * i)});
    });
    // The listing function is called directly, with the "OTHER" style and noon as the current
    // time, without the screen.
    const QList<SingleTableLine> lines = ListedSingleTables(c, QStringLiteral("OTHER"), QDateTime(Today, QTime(12, 0)));
    // One more row than MaxListedSingleTables is inserted, and 501 lines are expected back. The
    // cap drops the latest row, so "501" is last and "502" is missing.
    QCOMPARE(lines.size(), 501);
    QCOMPARE(lines.first().name, QStringLiteral("1"));  // within a date the earliest time first
    QCOMPARE(lines.last().name, QStringLiteral("501"));
}

void TestSingleTables::newTableProblems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("entryCost");
    QTest::addColumn<QString>("adminFee");
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("seats");
    QTest::addColumn<QStringList>("problems");
    const QString noName = QStringLiteral("- No name/number has been entered");
    const QString fees = QStringLiteral("- Admin fee plus Other cannot be greater than entry cost");
    const QString noSeats = QStringLiteral("- No seats have been entered");
    QTest::newRow("fine") << "7" << "55" << "5" << "" << 10 << QStringList();
    // With no entry cost the fees are not checked against it, so 50 plus 50 passes.
    QTest::newRow("no entry cost, any fees") << "7" << "" << "50" << "50" << 10 << QStringList();
    // Worked rounding: admin 5 plus other 5.4 is 10.4, which rounds to 10 and does not exceed the
    // entry cost of 10. With 5.6 the sum is 10.6, which rounds to 11 and is refused.
    QTest::newRow("fees 10.4 round to 10") << "7" << "10" << "5" << "5.4" << 10 << QStringList();
    QTest::newRow("fees 10.6 round to 11") << "7" << "10" << "5" << "5.6" << 10 << QStringList{fees};
    QTest::newRow("13 seats") << "7" << "" << "" << "" << 13 << QStringList{"- Number of seats is greater than 12"};
    // A name of spaces counts as no name. Both problems are listed, in this order.
    QTest::newRow("blank name, no seats") << "  " << "" << "" << "" << 0 << QStringList{noName, noSeats};
}

void TestSingleTables::newTableProblems()
{
    QFETCH(QString, name);
    QFETCH(QString, entryCost);
    QFETCH(QString, adminFee);
    QFETCH(QString, other);
    QFETCH(int, seats);
    QFETCH(QStringList, problems);
    NewSingleTable table;
    table.name = name;
    table.entryCost = Currency::fromTyped(entryCost);
    table.adminFee = Currency::fromTyped(adminFee);
    table.otherFee = Currency::fromTyped(other);
    table.seats = seats;
    QCOMPARE(SingleTableProblems(table), problems);
    // A table with any problem must be refused as Invalid by AddSingleTable itself, not only by
    // the screen, and no row may be written.
    if (!problems.isEmpty()) {
        // Level 2 passes the access check (onlyDirectorsChangeTables shows level 1 refused), so
        // this refusal comes from the data alone.
        QVERIFY(AddSingleTable({AccessLevel(2)}, table).refusedFor(SingleTableRefusal::Invalid));
        db::Connection c = m_floor->database->connect();
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM tables")).toInt(), 0);
    }
}

void TestSingleTables::addingATable()
{
    db::Connection c = m_floor->database->connect();
    fAddTables *screen = open();
    // With no table listed the header is empty and Label14 shows "*".
    QCOMPARE(screen->Label17->text(), QString());
    QCOMPARE(screen->Label14->text(), QStringLiteral("*"));
    // DialogScript records every message box shown while it lives and hands back the answers
    // queued with answer(), in order.
    DialogScript script;
    // The seats box is emptied so the first click finds both the name and the seats missing.
    screen->Text3->setTypedText(QString());
    screen->Command1->click();
    QCOMPARE(script.texts(), QStringList{"The following errors were found in the data:\n\n"
                                         "- No name/number has been entered\n- No seats have been entered\n"});
    script.clear();
    typeInto(screen->Text3, QStringLiteral("123"));  // two digits at most, and told so
    QCoreApplication::processEvents();
    QCOMPARE(screen->Text3->typedText(), QStringLiteral("12"));
    QCOMPARE(script.texts(), QStringList{"This box takes a number of at most 2 digits."});
    script.clear();
    // One Ok is queued for the confirmation that the second click of Command1 asks.
    script.answer(MsgResult::Ok);
    // The spaces around the name are trimmed on save, as the stored name shows below.
    screen->Text1->setText(QStringLiteral("  Joe's  "));
    typeInto(screen->Text2, QStringLiteral("1,5"));  // a money box takes no ","
    QCOMPARE(screen->Text2->typedText(), QStringLiteral("15"));
    typeInto(screen->Text2, QStringLiteral("000000000000050"));  // leading zeros take no digit
    QCOMPARE(screen->Text2->money(), Currency::fromWhole(50));
    // The entry cost keeps its cents in the table, 120.5, while the header later shows it as $120.
    typeInto(screen->Text2, QStringLiteral("120.5"));
    typeInto(screen->Text5, QStringLiteral("10"));
    typeInto(screen->Text4, QStringLiteral("2"));
    // The box keeps "008" as typed, and the table is stored with 8 seats.
    typeInto(screen->Text3, QStringLiteral("-008"));  // whole numbers only, leading zeros take no digit
    QCOMPARE(screen->Text3->typedText(), QStringLiteral("008"));
    // Check1 is what sets singleDuplicate on the new table.
    screen->Check1->setChecked(true);
    screen->DTPicker1->setDate(Today.addDays(1));
    screen->DTPicker2->setTime(QTime(2, 15));
    screen->Command1->click();
    QCOMPARE(script.texts(), QStringList{"You are about to add single-table,\n# Joe's, please confirm!"});
    const QList<TableRow> tables = ReadTables(c, {QStringLiteral("single = ?"), {true}});
    QCOMPARE(tables.size(), 1);
    const TableRow &table = tables.first();
    QCOMPARE(table.name, QStringLiteral("Joe's"));
    // The sort key is derived from the trimmed name through TableSortKey.
    QCOMPARE(table.sort, TableSortKey(QStringLiteral("Joe's")));
    // Every single table is stored under the "SIT-&-GO" event with tournament id 0.
    QCOMPARE(table.eventName, QStringLiteral("SIT-&-GO"));
    QCOMPARE(table.tournamentId, 0);
    QCOMPARE(table.date, Today.addDays(1));
    QCOMPARE(table.time, QTime(2, 15));
    QCOMPARE(table.singleBuyIn, Currency::fromTyped(QStringLiteral("120.5")));
    QCOMPARE(table.singleAdminFee, Currency::fromWhole(10));
    QCOMPARE(table.singleOtherFee, Currency::fromWhole(2));
    QCOMPARE(table.noOfPlayers, 8);
    QCOMPARE(table.noSeated, 0);
    // A new table starts open (single_start false), with no seats-used count.
    QVERIFY(table.singleDuplicate && !table.singleStart && !table.noSeatsUsed.has_value());
    // Seats 1 through MaxSeats all start vacant with receipt number 0.
    for (int n = 1; n <= MaxSeats; ++n)
        QVERIFY(table.seat(n).isVacant() && table.seat(n).receiptNumber == 0);
    // Listed in today's gaming day (tomorrow before 06:00) and the fields made ready for the next.
    QCOMPARE(listed(*screen), QStringList{"Joe's"});
    QCOMPARE(screen->Label17->text(), QStringLiteral("Joe's - 02:15 - $120"));
    QVERIFY(screen->Text1->text().isEmpty() && screen->Text2->typedText().isEmpty() &&
            screen->Text5->typedText().isEmpty());
    // After the add, the other-fee box keeps its value and the seats box goes back to 10. The
    // name, entry cost and admin fee are cleared, the check box is unticked and the date returns
    // to today.
    QCOMPARE(screen->Text4->typedText(), QStringLiteral("2"));
    QCOMPARE(screen->Text3->typedText(), QStringLiteral("10"));
    QVERIFY(!screen->Check1->isChecked());
    QCOMPARE(screen->DTPicker1->date(), Today);
}

void TestSingleTables::sameNameInTheGamingDay()
{
    db::Connection c = m_floor->database->connect();
    AddTable({QStringLiteral("O'Neil"), Today, QTime(19, 0)});
    AddTable({QStringLiteral("Shut"), Today, QTime(19, 0), 10, 55, true});
    AddTable({QStringLiteral("Old"), Today.addDays(-1), QTime(19, 0)});
    fAddTables *screen = open();
    // Queues the given answers, types only the name and clicks Add, leaving the other boxes as the
    // screen has them. It returns every message shown; the first is always the add confirmation.
    const auto add = [&](const QString &name, QList<MsgResult> answers) {
        DialogScript script;
        for (MsgResult answer : answers)
            script.answer(answer);
        screen->Text1->setText(name);
        screen->Command1->click();
        return script.texts();
    };
    const int before = ReadTables(c, {QStringLiteral("single = ?"), {true}}).size();
    // The second message asks about the open table of the same name in this gaming day; answering
    // No adds nothing.
    QCOMPARE(add(QStringLiteral("O'Neil"), {MsgResult::Ok, MsgResult::No}).value(1),
             QStringLiteral("Table O'Neil is already being used\n\nDo you want to add it anyway?"));
    QCOMPARE(ReadTables(c, {QStringLiteral("single = ?"), {true}}).size(), before);
    // Answering Yes adds the table and then shows a third message, the reminder.
    QCOMPARE(add(QStringLiteral("O'Neil"), {MsgResult::Ok, MsgResult::Yes}).value(2),
             QStringLiteral("Reminder: It is recommended that you close\na table before using it again."));
    QCOMPARE(ReadTables(c, {QStringLiteral("single = ?"), {true}}).size(), before + 1);
    // A closed table of the name, or one of another gaming day, asks nothing.
    QCOMPARE(add(QStringLiteral("Shut"), {MsgResult::Ok}).size(), 1);
    QCOMPARE(add(QStringLiteral("Old"), {MsgResult::Ok}).size(), 1);
    // Three tables were added: the duplicate name once, plus the two names that asked nothing.
    QCOMPARE(ReadTables(c, {QStringLiteral("single = ?"), {true}}).size(), before + 3);
}

void TestSingleTables::addSeatUpToTwelveOnOpenTables()
{
    db::Connection c = m_floor->database->connect();
    // AddTable returns the new table's id; this table starts with 11 seats.
    const qint64 eleven = AddTable({QStringLiteral("11"), Today, QTime(21, 0), 11});
    const qint64 closed = AddTable({QStringLiteral("Shut"), Today, QTime(22, 0), 9, 55, true});
    DialogScript script;
    script.answer(MsgResult::Ok);
    // The add-seat hand-over runs as the screen opens: its confirmation is answered Ok, and the
    // seats go from 11 to 12.
    fAddTables *screen = open(HandOver::tableAction(HandOver::Action::AddSeat, eleven));
    QCOMPARE(script.texts(), QStringList{"11 - 21:00 - $55\n\nYou are about to add a seat to the table,\nplease confirm?"});
    QCOMPARE(Column(c, QStringLiteral("no_of_players"), eleven).toInt(), 12);
    QCOMPARE(current(*screen), QStringLiteral("11"));
    QCOMPARE(screen->Label14->text(), QStringLiteral("12"));
    // At 12 seats the add-seat button is disabled.
    QVERIFY(!screen->Command4->isEnabled());
    // Run past the button, as a hand-over does: refused in the session, nothing written.
    script.clear();
    script.answer(MsgResult::Ok);
    // Calling the method directly skips the disabled button. The second message is the refusal,
    // and the stored count stays at 12.
    screen->AddSeatToSingleTable();
    QCOMPARE(script.texts().value(1), QStringLiteral("The table already has 12 seats."));
    QCOMPARE(Column(c, QStringLiteral("no_of_players"), eleven).toInt(), 12);
    script.clear();
    script.answer(MsgResult::Ok);
    // All windows are closed so that the next hand-over is handled by a newly opened screen.
    m_floor->main->mdiArea()->closeAllSubWindows();
    screen = open(HandOver::tableAction(HandOver::Action::AddSeat, closed));
    // A closed table offers Open; add-seat and delete are disabled, and the handed-over add-seat
    // is refused with the second message, leaving 9 seats.
    QCOMPARE(screen->Command2->text(), QStringLiteral("&Open Table"));
    QVERIFY(!screen->Command4->isEnabled() && !screen->Command5->isEnabled());
    QCOMPARE(script.texts().value(1), QStringLiteral("Cannot add a seat to a closed table."));
    QCOMPARE(Column(c, QStringLiteral("no_of_players"), closed).toInt(), 9);
}

void TestSingleTables::closeReopenCloseSquaresOnce_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QVariantList>("fees");
    QTest::addColumn<QString>("added");
    const auto money = [](const char *amount) { return QVariant::fromValue(Currency::fromTyped(QLatin1String(amount))); };
    // Worked numbers in "OTHER": fees 4 and 8 total 12 and gain 3 to end at 15. 12.5 with a Null
    // fee also ends at 15. A total of 20 is left alone. In the "VELD" style nothing is added.
    QTest::newRow("OTHER, 12 gains 3") << "OTHER" << QVariantList{money("4"), money("8")} << "3";
    QTest::newRow("OTHER, 12.5 and a Null gain 2.5") << "OTHER" << QVariantList{money("12.5"), QVariant()} << "2.5";
    QTest::newRow("OTHER, 20 stays") << "OTHER" << QVariantList{money("20")} << "0";
    QTest::newRow("OTHER, all Null") << "OTHER" << QVariantList{QVariant()} << "0";
    QTest::newRow("VELD squares nothing") << "VELD" << QVariantList{money("4"), money("8")} << "0";
}

void TestSingleTables::closeReopenCloseSquaresOnce()
{
    QFETCH(QString, style);
    QFETCH(QVariantList, fees);
    QFETCH(QString, added);
    mMain::SystemStyle = style;
    db::Connection c = m_floor->database->connect();
    const qint64 table = AddTable({QStringLiteral("5"), Today, QTime(21, 0)});
    for (int i = 0; i < fees.size(); ++i)
        Seat(c, table, i + 1, 20 - i, QStringLiteral("Player %1").arg(i), fees[i]);
    const Currency before = feeTotal(c, table);
    DialogScript script;
    // Yes answers the close question that the hand-over asks on opening.
    script.answer(MsgResult::Yes);
    fAddTables *screen = open(HandOver::tableAction(HandOver::Action::CloseOrOpen, table));
    QCOMPARE(script.texts(), QStringList{"5 - 21:00 - $55\n\nAre you sure that you want to close the table?"});
    // single_start set marks the table as closed, as in the closed tables made by AddTable.
    QVERIFY(Column(c, QStringLiteral("single_start"), table).toBool());
    QCOMPARE(feeTotal(c, table), before + Currency::fromTyped(added));
    // The remainder went to the lowest receipt.
    const int lowest = 20 - static_cast<int>(fees.size()) + 1;
    // The fee column is read raw and turned into money through fromTicks, since the stored value
    // is a tick count.
    const QVariant lowestFee = c.scalar(QStringLiteral("SELECT fpp_fee FROM transactions WHERE transaction_no = ?"), {lowest});
    // Checked only when something was added. With fees 4 and 8, receipt 19 goes from 8 to 11. In
    // the Null row, receipt 19 is the Null-fee seat, so it alone takes the 2.5.
    if (added != QLatin1String("0"))
        QCOMPARE(Currency::fromTicks(lowestFee.toLongLong()),
                 fees.last().value<Currency>() + Currency::fromTyped(added));
    QCOMPARE(screen->Command2->text(), QStringLiteral("&Open Table"));
    // The table is reopened and then closed again, with one question each time. The total checked
    // after the loop is unchanged, which shows the fee is squared on the first close only.
    for (const QString &expected : {QStringLiteral("open"), QStringLiteral("close")}) {
        script.clear();
        script.answer(MsgResult::Yes);
        screen->Command2->click();
        QCOMPARE(script.texts(), QStringList{"5 - 21:00 - $55\n\nAre you sure that you want to " + expected + " the table?"});
    }
    QVERIFY(Column(c, QStringLiteral("single_start"), table).toBool());
    QCOMPARE(feeTotal(c, table), before + Currency::fromTyped(added));
}

void TestSingleTables::deleteOnlyWithoutPlayers()
{
    db::Connection c = m_floor->database->connect();
    const qint64 seated = AddTable({QStringLiteral("Busy"), Today, QTime(20, 0)});
    const qint64 empty = AddTable({QStringLiteral("Empty"), Today, QTime(21, 0)});
    Seat(c, seated, 4, 30, QStringLiteral("Ann Lee"));
    DialogScript script;
    script.answer(MsgResult::Yes);
    fAddTables *screen = open(HandOver::tableAction(HandOver::Action::Delete, seated));
    // The question comes first, then the refusal, because a player is seated.
    QCOMPARE(script.texts(), (QStringList{"Busy - 20:00 - $55\n\nAre you sure that you want to permanently delete the table?",
                                          "Cannot delete the table if players are seated"}));
    // The delete question defaults to No, so pressing Enter does not delete.
    QCOMPARE(script.messages().first().defaultButton, MsgResult::No);
    QVERIFY(ReadTable(c, seated).has_value());
    QCOMPARE(current(*screen), QStringLiteral("Busy"));
    // A seat freed but the counter left behind does not block; a player in a seat does.
    script.clear();
    script.answer(MsgResult::No);
    // Row 1 is the 21:00 table, since within a date the earlier time is listed first.
    screen->List1->setCurrentRow(1);
    screen->Command5->click();
    QVERIFY(ReadTable(c, empty).has_value());  // No at the question deletes nothing
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE tables SET no_seated = 3 WHERE id = ?"), {empty});
    // A Yes is queued for the second click of Command5 only; the first click above was answered
    // No.
    script.answer(MsgResult::Yes);
    screen->Command5->click();
    QVERIFY(!ReadTable(c, empty).has_value());
    QCOMPARE(listed(*screen), QStringList{"Busy"});
    // After the delete, the remaining first row is shown again.
    QCOMPARE(screen->Label17->text(), QStringLiteral("Busy - 20:00 - $55"));  // the first shown again
}

using ListGesture = std::function<void(QListWidget &)>;

void TestSingleTables::chosenTableIsActedOn_data()
{
    QTest::addColumn<ListGesture>("gesture");  // made with S1 highlighted
    QTest::addColumn<QString>("chosen");       // the table highlighted, shown and closed; empty: none
    QTest::newRow("mouse") << ListGesture([](QListWidget &l) { clickRow(&l, 1); }) << "S2";
    QTest::newRow("Down key") << ListGesture([](QListWidget &l) { QTest::keyClick(&l, Qt::Key_Down); }) << "S2";
    QTest::newRow("a press on S1 dragged onto S2")
        << ListGesture([](QListWidget &l) { testsupport::DragAcross(l, 0, 1); }) << "S2";
    QTest::newRow("a Ctrl+click that takes S1's highlight off")
        << ListGesture([](QListWidget &l) { testsupport::CtrlClick(l, 0); }) << "";
}

// The table the user chooses on a freshly opened screen, however it is highlighted, is the one
// shown, and the one closed; with none highlighted none is shown or closed.
void TestSingleTables::chosenTableIsActedOn()
{
    QFETCH(ListGesture, gesture);
    QFETCH(QString, chosen);
    db::Connection c = m_floor->database->connect();
    const qint64 first = AddTable({QStringLiteral("S1"), Today, QTime(19, 0)});
    const qint64 second = AddTable({QStringLiteral("S2"), Today, QTime(21, 0)});
    DialogScript script;
    fAddTables *screen = open();
    QCOMPARE(screen->Label17->text(), QStringLiteral("S1 - 19:00 - $55"));
    // The gesture acts on the list widget itself, right after opening, with S1 current.
    gesture(*screen->List1);
    const QList<QListWidgetItem *> highlighted = screen->List1->selectedItems();
    // The selection is read rather than the current item. In Qt a Ctrl+click can leave an item
    // current while taking its selection off, so only selectedItems shows that nothing is chosen.
    QCOMPARE(highlighted.isEmpty() ? QString() : highlighted.first()->text().section(u'\t', 0, 0).trimmed(), chosen);
    const QString header = chosen.isEmpty() ? QString() : QStringLiteral("S2 - 21:00 - $55");
    QCOMPARE(screen->Label17->text(), header);
    script.answer(MsgResult::Yes);
    screen->Command2->click();
    // With nothing chosen, Close asks nothing and changes nothing.
    QCOMPARE(script.texts(), chosen.isEmpty() ? QStringList()
                                              : QStringList{header + "\n\nAre you sure that you want to close the table?"});
    QCOMPARE(Column(c, QStringLiteral("single_start"), second).toBool(), !chosen.isEmpty());
    // The first table is never closed, whatever gesture is made.
    QVERIFY(!Column(c, QStringLiteral("single_start"), first).toBool());
}

void TestSingleTables::handOverOfAnotherTable()
{
    db::Connection c = m_floor->database->connect();
    // The table belongs to yesterday's gaming day, so it is not in the list the screen shows.
    const qint64 yesterday = AddTable({QStringLiteral("Yesterday"), Today.addDays(-1), QTime(20, 0), 9});
    DialogScript script;
    open(HandOver::tableAction(HandOver::Action::AddSeat, yesterday));
    // The hand-over is refused with one message; it is still cleared from HandOverSelection, and
    // the seat count stays at 9.
    QCOMPARE(script.texts(), QStringList{"Cannot edit the selected table."});
    QVERIFY(mMain::HandOverSelection.isEmpty());
    QCOMPARE(Column(c, QStringLiteral("no_of_players"), yesterday).toInt(), 9);
}

void TestSingleTables::handOverOfAnotherKind_data()
{
    QTest::addColumn<bool>("tournament");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a single table: selected and shown") << false << "Tonight - 20:00 - $55";
    // The tournament hand-over carries Tonight's id, yet the screen shows its first row, "Early",
    // instead.
    QTest::newRow("a tournament of the same number: left for its screen") << true << "Early - 19:00 - $55";
}

// A hand-over that is no command runs nothing. A single table is selected and shown; a tournament
// is not this screen's, whatever its number, and stays pending for the screen it was meant for.
void TestSingleTables::handOverOfAnotherKind()
{
    QFETCH(bool, tournament);
    QFETCH(QString, shown);
    db::Connection c = m_floor->database->connect();
    AddTable({QStringLiteral("Early"), Today, QTime(19, 0), 9});
    const qint64 tonight = AddTable({QStringLiteral("Tonight"), Today, QTime(20, 0), 9});
    const HandOver handOver = tournament ? HandOver::tournament(tonight) : HandOver::singleTable(tonight);
    DialogScript script;
    fAddTables *screen = open(handOver);
    QVERIFY(script.texts().isEmpty());
    QCOMPARE(screen->Label17->text(), shown);
    QCOMPARE(Column(c, QStringLiteral("no_of_players"), tonight).toInt(), 9);
    // A single-table hand-over is used up and reset to an empty HandOver, while a tournament one
    // is left pending.
    QVERIFY(mMain::HandOverSelection == (tournament ? handOver : HandOver()));
}

void TestSingleTables::onlyDirectorsChangeTables()
{
    db::Connection c = m_floor->database->connect();
    const qint64 table = AddTable({QStringLiteral("7"), Today, QTime(20, 0)});
    NewSingleTable fresh;
    fresh.name = QStringLiteral("8");
    fresh.seats = 10;
    // Level 1 is refused for all four commands, and the checks below confirm nothing was written.
    QVERIFY(AddSingleTable({AccessLevel(1)}, fresh).refusedFor(SingleTableRefusal::NotAllowed));
    QVERIFY(AddSeatToSingleTable({AccessLevel(1)}, table).refusedFor(SingleTableRefusal::NotAllowed));
    QVERIFY(SetSingleTableClosed({AccessLevel(1)}, table, true, QStringLiteral("OTHER")).refusedFor(SingleTableRefusal::NotAllowed));
    QVERIFY(DeleteSingleTable({AccessLevel(1)}, table).refusedFor(SingleTableRefusal::NotAllowed));
    QCOMPARE(Column(c, QStringLiteral("no_of_players"), table).toInt(), 10);
    QVERIFY(!Column(c, QStringLiteral("single_start"), table).toBool());
    // A table deleted meanwhile is gone for every command.
    QVERIFY(DeleteSingleTable({AccessLevel(2)}, table).done());
    QVERIFY(AddSeatToSingleTable({AccessLevel(2)}, table).refusedFor(SingleTableRefusal::Gone));
    QVERIFY(SetSingleTableClosed({AccessLevel(2)}, table, true, QStringLiteral("OTHER")).refusedFor(SingleTableRefusal::Gone));
    QVERIFY(DeleteSingleTable({AccessLevel(2)}, table).refusedFor(SingleTableRefusal::Gone));
}

void TestSingleTables::unreadTableIsNotActedOn_data()
{
    // Six rows in all: each action either handed over or clicked.
    QTest::addColumn<HandOver::Action>("action");
    QTest::addColumn<bool>("handedOver");
    using Action = HandOver::Action;
    for (const bool handedOver : {false, true}) {
        const char *how = handedOver ? "handed over" : "clicked";
        QTest::addRow("%s: add seat", how) << Action::AddSeat << handedOver;
        QTest::addRow("%s: close", how) << Action::CloseOrOpen << handedOver;
        QTest::addRow("%s: delete", how) << Action::Delete << handedOver;
    }
}

// Another table chosen, or handed over with a command, while the database cannot be read: one
// message and no table shown; once the database answers again neither the table shown before nor
// the other one is changed until it is read (a handed-over command is not run later).
void TestSingleTables::unreadTableIsNotActedOn()
{
    QFETCH(HandOver::Action, action);
    QFETCH(bool, handedOver);
    db::Connection c = m_floor->database->connect();
    const qint64 early = AddTable({QStringLiteral("Early"), Today, QTime(19, 0)});
    const qint64 late = AddTable({QStringLiteral("Late"), Today, QTime(21, 0)});
    DialogScript script;
    fAddTables *screen = open();
    QCOMPARE(current(*screen), QStringLiteral("Early"));

    // ConnectionString is global, so connections made from here on fail. The connection c opened
    // earlier is kept and used for the checks at the end.
    db::ConnectionString = m_floor->database->unreachable();
    if (handedOver) {
        mMain::HandOverSelection = HandOver::tableAction(action, late);
        // Activation reads the pending hand-over; it is cleared even though the table could not be
        // read.
        screen->ScreenActivated();
        QVERIFY(mMain::HandOverSelection.isEmpty());
    } else {
        // Clicks the second row, the 21:00 table, while the database is unreachable.
        clickRow(screen->List1, 1);
    }
    // A single exclamation message is shown. The header is then emptied, Label14 falls back to
    // "*", and all three table commands are disabled.
    QCOMPARE(script.texts().size(), 1);
    QCOMPARE(script.messages().first().icon, MsgIcon::Exclamation);
    QCOMPARE(screen->Label17->text(), QString());
    QCOMPARE(screen->Label14->text(), QStringLiteral("*"));
    for (QPushButton *command : {screen->Command4, screen->Command2, screen->Command5})
        QVERIFY(!command->isEnabled());

    db::ConnectionString = m_floor->database->settings();
    // An answer is queued in case a question appears. The message count below is still 1, so the
    // script, which was not cleared, saw no new message at all.
    script.answer(action == HandOver::Action::AddSeat ? MsgResult::Ok : MsgResult::Yes);
    if (handedOver) {
        // The hand-over was already cleared, so this activation finds nothing to run.
        screen->ScreenActivated();
    } else {
        QPushButton *command = action == HandOver::Action::AddSeat       ? screen->Command4
                               : action == HandOver::Action::CloseOrOpen ? screen->Command2
                                                                         : screen->Command5;
        // The chosen button is disabled, and QAbstractButton::click does nothing on a disabled
        // button.
        command->click();
    }
    QCOMPARE(script.texts().size(), 1);
    for (const qint64 table : {early, late}) {
        // Both tables keep their default 10 seats and stay open, so neither the table shown before
        // nor the one that was not read was changed.
        QCOMPARE(Column(c, QStringLiteral("no_of_players"), table).toInt(), 10);
        QVERIFY(!Column(c, QStringLiteral("single_start"), table).toBool());
    }
}

// QTEST_MAIN builds the application and runs every slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestSingleTables)
#include "tst_singletables.moc"
