// The tournament tables screen driven through the main window as a director drives it: every
// hand-over action, adding a list of tables, adding seats, closing, deleting, the status panel and
// the Seating Matrix's clicks, on both engines.
#include "tournamenttablesfixtures.h"

#include "database/writelock.h"
#include "formkit/dialogs.h"
#include "seating/fAddTablesMulti.h"
#include "seating/seatingscreens.h"
#include "seating/tournamenttables.h"
#include "shell/fMain.h"
#include "support/listgestures.h"
#include "support/paintcounter.h"
#include "support/pgproxy.h"
#include "support/refusedwrites.h"
#include "support/workers.h"
#include "values/mMain.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

using namespace tables_test;
using testsupport::TestDatabase;

namespace {

// Read straight from the tournament row, so checks see what was written rather than what the
// screen shows.
int seatsPerTable(db::Connection &c, qint64 tournamentId)
{
    return c.scalar(QStringLiteral("SELECT seats_per_table FROM tournament WHERE id = ?"), {tournamentId}).toInt();
}

bool isClosed(db::Connection &c, qint64 tournamentId)
{
    return c.scalar(QStringLiteral("SELECT closed FROM tournament WHERE id = ?"), {tournamentId}).toBool();
}

// Each list item's text begins with the tournament name before the first tab. That field, trimmed,
// is what the checks compare.
QStringList listed(const fAddTablesMulti &screen)
{
    QStringList names;
    for (int row = 0; row < screen.lstMultitable->count(); ++row)
        names << screen.lstMultitable->item(row)->text().section(u'\t', 0, 0).trimmed();
    return names;
}

// Returns an empty string when the list has no current item, which the checks use to mean nothing
// is highlighted.
QString current(const fAddTablesMulti &screen)
{
    QListWidgetItem *item = screen.lstMultitable->currentItem();
    return item ? item->text().section(u'\t', 0, 0).trimmed() : QString();
}

// The background of one Seating Matrix cell, compared with the three colours below.
QColor colourAt(const fAddTablesMulti &screen, int row, int column)
{
    return screen.flxSeatGrid->item(row, column)->background().color();
}

// What the write lock does once the first table of a list has been added.
enum class LockAfterFirst { Free, Held, Failing };

// The seat colours the matrix paints: vacant, reserved and occupied.
const QColor Vacant(0, 192, 0);
const QColor Reserved(192, 0, 0);
const QColor Occupied(255, 255, 128);

// Answers the delete prompt with the text it offers, or with the text given.
void answerDeletePrompt(DialogScript &script, QString *offered, const QString &typed = QString())
{
    // Handles the next fInputBox the screen shows as a modal. It records the text the box offers
    // and replaces it only when typed is non-null, so the default leaves the offer standing.
    // Command1 then confirms the box.
    script.onModal(QStringLiteral("fInputBox"), [offered, typed](QDialog &box) {
        auto *text = box.findChild<QLineEdit *>(QStringLiteral("Text"));
        *offered = text->text();
        if (!typed.isNull())
            text->setText(typed);
        box.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    });
}

// What the user, or a timer, does while Add Table(s) waits for the lock.
enum class DuringTheWait { ClickOnAnotherTournament, Enter, WriteFromATimer, CloseTheMainWindow };

// False when no override cursor is set, and true only when the one in force has the wait shape.
bool waitCursorShown()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// A click as the window system delivers it: through the event loop, when it turns.
void postClick(QWidget *widget, QPointF at)
{
    // Press and release are queued with both local and global positions. They reach the widget
    // only when the event loop next runs, unlike QTest clicks, which are delivered at once.
    const QPointF global = widget->mapToGlobal(at);
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

void postClick(QListWidget &list, int row)
{
    // The centre of the row's rectangle in viewport coordinates, where the list takes its mouse
    // events.
    postClick(list.viewport(), list.visualItemRect(list.item(row)).center());
}

// A key pressed now: read, when the event loop turns, by whatever has the keyboard then (the box
// in front, once one is shown).
void postKey(Qt::Key key)
{
    // Queued on the application object, so the target is chosen when the loop runs. That target is
    // the focus widget of the modal in front, else the focus widget, else the modal itself. With
    // none of these, the key goes nowhere.
    QMetaObject::invokeMethod(
        qApp,
        [key] {
            QWidget *front = QApplication::activeModalWidget();
            QWidget *target = front ? front->focusWidget() : QApplication::focusWidget();
            if (!target)
                target = front;
            if (target)
                QTest::keyClick(target, key);
        },
        Qt::QueuedConnection);
}

// Answers each message box shown for real as a person does once it is in front: Yes where it
// asks, else OK. Keeps the texts of the boxes shown and of those it answered (a box gone before it
// got there was answered by something else), and whether the wait cursor was shown over any.
class BoxAnswerer final : public QObject {
public:
    // An application-wide filter, so the Show event of every object passes through eventFilter
    // while the answerer lives.
    explicit BoxAnswerer(std::function<void(const QString &text)> onShown) : m_onShown(std::move(onShown))
    {
        qApp->installEventFilter(this);
    }

    // The text of every message box shown, in order.
    QStringList shown;
    // The texts of the boxes this answerer clicked. A box is missing here when something else
    // closed it first.
    QStringList answered;
    // Set once and never cleared, so one box shown under the wait cursor is enough to fail the
    // check.
    bool waitCursorOverABox = false;

protected:
    // Always returns false, so every event, the box's Show included, goes on as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (!box || event->type() != QEvent::Show)
            return false;
        shown << box->text();
        waitCursorOverABox = waitCursorOverABox || waitCursorShown();
        // Runs before the answer is queued, so the test can act on the text, for example by
        // letting go of a lock when "Retry ?" appears.
        m_onShown(box->text());
        // The click is queued so it lands only once the box's own loop is running. A box already
        // hidden by then is skipped and not counted as answered.
        QMetaObject::invokeMethod(
            box,
            [this, box] {
                if (!box->isVisible())
                    return;
                answered << box->text();
                QAbstractButton *yes = box->button(QMessageBox::Yes);
                (yes ? yes : box->button(QMessageBox::Ok))->click();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void(const QString &)> m_onShown;
};

}  // namespace

class TestTablesScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void handOverActions_data();
    void handOverActions();
    void handOverForAClosedTournamentIsRefused();
    void otherScreensHandOverIsLeft_data();
    void otherScreensHandOverIsLeft();
    void handOverReachesYesterdaysTournament();
    void menuOpensOnTheCurrentTournament();
    void addAListOfTables_data();
    void addAListOfTables();
    void tournamentHighlightedIsActedOn_data();
    void tournamentHighlightedIsActedOn();
    void refusedLockIsNoNameInUse();
    void nothingStartsWhileTheListWaits_data();
    void nothingStartsWhileTheListWaits();
    void firstTryDropsInput();
    void lostAnswerLeavesATableInDoubt();
    void statusPanel();
    void deleteFromTheButton();
    void matrixClicks();
    void noWaitCursorOverAMessage_data();
    void noWaitCursorOverAMessage();
    void unreadTournamentIsNotActedOn_data();
    void unreadTournamentIsNotActedOn();

private:
    // Puts the hand-over into the global selection and opens the screen by name. It returns null
    // if what opens is not an fAddTablesMulti.
    fAddTablesMulti *open(const HandOver &handOver);

    // A fixed daytime clock, made first in init and released last in cleanup.
    std::unique_ptr<WallClockOverride> m_clock;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<fMain> m_main;
    qint64 m_first = 0;   // "Alpha", listed first
    qint64 m_second = 0;  // "Bravo", the one handed over
};

void TestTablesScreen::init()
{
    // The clock is replaced before the tournaments are created, and cleanup undoes the steps in
    // the reverse order.
    m_clock = testsupport::DaytimeClock();
    m_database = tournaments_test::StartWithTournaments();
    // With "$" as the symbol, amounts appear as "$300" and "$1,450" in the status panel.
    mMain::CurrencySymbol = QStringLiteral("$");
    mMain::SystemStyle = QStringLiteral("OTHER");
    db::Connection c = m_database->connect();
    WriteLockTiming() = {50, 1, [] {}};  // a held lock is asked about at once
    // Alpha gets 9 seats per table and table "1". Bravo gets 3 seats and tables "1" and "Final",
    // so an added seat takes Bravo from 3 to 4.
    m_first = AddTournamentWithTables(c, QStringLiteral("Alpha"), 9, {QStringLiteral("1")});
    m_second = AddTournamentWithTables(c, QStringLiteral("Bravo"), 3, {QStringLiteral("1"), QStringLiteral("Final")});
    // The seating screens are registered before fMain is built and before any screen is opened by
    // name.
    RegisterSeatingScreens();
    m_main = std::make_unique<fMain>();
    m_main->show();
}

void TestTablesScreen::cleanup()
{
    // The main window and its screens close while the database still exists, and the database ends
    // before the clock is restored.
    m_main->close();
    m_main.reset();
    tournaments_test::EndWithTournaments(m_database);
    m_clock.reset();
}

fAddTablesMulti *TestTablesScreen::open(const HandOver &handOver)
{
    mMain::HandOverSelection = handOver;
    return qobject_cast<fAddTablesMulti *>(m_main->Open(QStringLiteral("fAddTablesMulti")));
}

// Only Rearrange opens on the Seating Matrix frame. Every other action leaves the tables frame,
// FramePlus3, in front.
void TestTablesScreen::handOverActions_data()
{
    QTest::addColumn<HandOver::Action>("action");
    QTest::addColumn<bool>("matrixShown");
    QTest::newRow("add table") << HandOver::Action::AddTables << false;
    QTest::newRow("add seat") << HandOver::Action::AddSeat << false;
    QTest::newRow("close") << HandOver::Action::CloseOrOpen << false;
    QTest::newRow("delete table") << HandOver::Action::Delete << false;
    QTest::newRow("seating matrix") << HandOver::Action::Rearrange << true;
}

void TestTablesScreen::handOverActions()
{
    QFETCH(HandOver::Action, action);
    using Action = HandOver::Action;
    QFETCH(bool, matrixShown);
    db::Connection c = m_database->connect();
    DialogScript script;
    // Add Seat asks for OK, while close and delete ask for Yes. Delete's own input box is answered
    // by answerDeletePrompt with the name it offers.
    script.answer(action == Action::AddSeat ? MsgResult::Ok : MsgResult::Yes);
    QString offered;
    answerDeletePrompt(script, &offered);
    fAddTablesMulti *screen =
        open(HandOver::tableAction(action, m_second, action == Action::Delete ? QStringLiteral("Final") : QString()));
    QVERIFY(screen);
    QCOMPARE(screen->fraSeatingMatrix->isVisible(), matrixShown);
    QCOMPARE(screen->FramePlus3->isVisible(), !matrixShown);
    // Opening the screen consumes the hand-over, whichever action it carried.
    QVERIFY(mMain::HandOverSelection.isEmpty());
    // Only the handed-over tournament was acted on.
    QCOMPARE(seatsPerTable(c, m_first), 9);
    QVERIFY(!isClosed(c, m_first));
    QCOMPARE(ReadTournamentTables(c, m_first).size(), 1);
    if (action != Action::CloseOrOpen)  // a closed tournament leaves the list
        QCOMPARE(screen->SelectedTournamentId, m_second);
    if (action == Action::AddTables) {
        QCOMPARE(current(*screen), QStringLiteral("Bravo"));
        QVERIFY(script.messages().isEmpty());
    } else if (action == Action::AddSeat) {
        // The confirmation starts with the tournament name, a blank line and then the question.
        QCOMPARE(script.texts(), QStringList{"Bravo\n\nYou are about to add a seat to each table,\nplease confirm?"});
        QCOMPARE(seatsPerTable(c, m_second), 4);
        // Label14 shows the seats per table, refreshed after the write.
        QCOMPARE(screen->Label14->text(), QStringLiteral("4"));
    } else if (action == Action::CloseOrOpen) {
        QCOMPARE(script.texts(), QStringList{"Bravo\n\nAre you sure that you want to close the tournament?"});
        QVERIFY(isClosed(c, m_second));
        // Once closed, Bravo drops out of the list, so only Alpha remains.
        QCOMPARE(listed(*screen), QStringList{"Alpha"});
    } else if (action == Action::Delete) {
        QCOMPARE(offered, QStringLiteral("Final"));
        QCOMPARE(ReadTournamentTables(c, m_second).size(), 1);
        // Label13 shows the number of tables, 1 once "Final" is deleted.
        QCOMPARE(screen->Label13->text(), QStringLiteral("1"));
    } else {
        QCOMPARE(screen->flxSeatGrid->rowCount(), 4);  // seat numbers, two tables, the closing row
        // One column for the table names, one for each of Bravo's 3 seats, and the closing column.
        QCOMPARE(screen->flxSeatGrid->columnCount(), 5);
        QCOMPARE(screen->flxSeatGrid->item(2, 0)->text(), QStringLiteral("Final"));
        QVERIFY(screen->OpenedForMatrix);
        screen->cmdCancelSeatingMatrix->click();  // loaded for the matrix: Cancel closes the screen
        QCoreApplication::processEvents();
        // The screen's subwindow must be gone or hidden after Cancel.
        QVERIFY(m_main->mdiArea()->subWindowList().isEmpty() || !m_main->mdiArea()->subWindowList().first()->isVisible());
    }
}

void TestTablesScreen::handOverForAClosedTournamentIsRefused()
{
    db::Connection c = m_database->connect();
    // Bravo is closed behind the screen's back before it is handed over.
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("closed"), true), QStringLiteral("id = ?"),
             {m_second});
    DialogScript script;
    fAddTablesMulti *screen = open(HandOver::tableAction(HandOver::Action::Rearrange, m_second));
    // The refusal is the only message, the tables frame stays in front, the hand-over is still
    // consumed, and closed Bravo is not listed.
    QCOMPARE(script.texts(), QStringList{"Cannot edit the selected tournament."});
    QVERIFY(screen->FramePlus3->isVisible());
    QVERIFY(!screen->fraSeatingMatrix->isVisible());
    QVERIFY(mMain::HandOverSelection.isEmpty());
    QCOMPARE(listed(*screen), QStringList{"Alpha"});
}

void TestTablesScreen::otherScreensHandOverIsLeft_data()
{
    QTest::addColumn<HandOver::Kind>("kind");
    QTest::newRow("a single table") << HandOver::Kind::SingleTable;
    QTest::newRow("a receipt") << HandOver::Kind::Receipt;
    QTest::newRow("a tournament for its prize pool") << HandOver::Kind::Tournament;
}

// A value meant for another screen, whose number is also a tournament's, selects nothing here and
// stays for the screen it was meant for.
void TestTablesScreen::otherScreensHandOverIsLeft()
{
    QFETCH(HandOver::Kind, kind);
    HandOver handOver;
    handOver.kind = kind;
    handOver.id = m_second;
    DialogScript script;
    fAddTablesMulti *screen = open(handOver);
    // With the hand-over ignored, the screen opens on the first tournament listed.
    QCOMPARE(current(*screen), QStringLiteral("Alpha"));
    QCOMPARE(screen->Label17->text(), QStringLiteral("Alpha"));
    // The value is left untouched for the screen it was meant for.
    QCOMPARE(mMain::HandOverSelection, handOver);
    QVERIFY(script.messages().isEmpty());
    // Cleared here so the selection does not reach the next test.
    mMain::HandOverSelection.clear();
}

void TestTablesScreen::handOverReachesYesterdaysTournament()
{
    db::Connection c = m_database->connect();
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("date"), tournaments_test::DaysFromToday(-1)),
             QStringLiteral("id = ?"), {m_second});
    // With HideTourny set, Bravo, now dated yesterday, is left off the list when the screen opens
    // from the menu, as the last check shows.
    mMain::HideTourny = true;
    DialogScript script;
    script.answer(MsgResult::Ok);
    fAddTablesMulti *screen = open(HandOver::tableAction(HandOver::Action::AddSeat, m_second));
    QCOMPARE(listed(*screen), (QStringList{"Alpha", "Bravo"}));  // appended at the end
    QCOMPARE(current(*screen), QStringLiteral("Bravo"));
    QCOMPARE(seatsPerTable(c, m_second), 4);
    // Closing the screen lets the next open run without a hand-over.
    m_main->mdiArea()->closeAllSubWindows();
    screen = open({});
    QCOMPARE(listed(*screen), QStringList{"Alpha"});  // from the menu it stays hidden
}

void TestTablesScreen::menuOpensOnTheCurrentTournament()
{
    // Opened from the menu, the screen selects the tournament whose id is in CurrentTournamentId.
    mMain::CurrentTournamentId = static_cast<qint32>(m_second);
    fAddTablesMulti *screen = open({});
    QCOMPARE(current(*screen), QStringLiteral("Bravo"));
    QCOMPARE(screen->Label17->text(), QStringLiteral("Bravo"));
    // Moving the current row updates both SelectedTournamentId and Label17.
    screen->lstMultitable->setCurrentRow(0);
    QCOMPARE(screen->SelectedTournamentId, m_first);
    QCOMPARE(screen->Label17->text(), QStringLiteral("Alpha"));
    // Activated again without a hand-over: the tournament chosen stays.
    screen->ScreenActivated();
    QCOMPARE(current(*screen), QStringLiteral("Alpha"));
}

void TestTablesScreen::addAListOfTables_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refused");     // a name whose row the database refuses to take
    QTest::addColumn<LockAfterFirst>("lock");  // once table "4" is there
    QTest::addColumn<bool>("confirmed");
    // A told entry that begins with "..." is matched only by its end, and the shown message must
    // also contain the database's "database or disk is full" text.
    QTest::addColumn<QStringList>("told");    // every message after the confirmation; "..." + its end
    QTest::addColumn<QStringList>("tables");  // the tournament's afterwards, "1" and "Final" before
    QTest::addColumn<QString>("left");        // in the text box afterwards

    const QString confirm = QStringLiteral("Bravo\n\nYou are about to add %1 table(s):\n%2\n\nPlease confirm?");
    const auto free = LockAfterFirst::Free;
    // With nothing typed, the validation message is the only one, and no confirmation is asked.
    QTest::newRow("nothing typed") << "" << "" << free << false
                                   << QStringList{"The following errors were found in the data:\n\n- No name/number "
                                                  "has been entered\n"}
                                   << QStringList{"1", "Final"} << "";
    // Runs of commas are cut down to "5,Final, ,5", counted as 4 names with the blank and the
    // repeat. Final and the second 5 are reported as in use, the blank is passed over without a
    // word, and only 5 is added.
    QTest::newRow("commas cleaned, a name in use and a repeat")
        << ",,5,,,Final, ,5," << "" << free << true
        << QStringList{confirm.arg(4).arg("5,Final, ,5"), "Table(s): Final, 5 already being used in this tournament"}
        << QStringList{"1", "5", "Final"} << "";
    // Cancelling the confirmation adds nothing and keeps the typed text in the box.
    QTest::newRow("cancelled") << "6" << "" << free << false << QStringList{confirm.arg(1).arg("6")}
                               << QStringList{"1", "Final"} << "6";
    // "4" is added, and the refused T2 stops the list, so 3 is never tried. The box keeps the
    // names not added.
    QTest::newRow("a refused name stops the rest, after one added")
        << "4,T2,3" << "T2" << free << true
        << QStringList{confirm.arg(3).arg("4,T2,3"), "...\n\nTable(s) added: 4\nTable(s) not added: T2, 3"}
        << QStringList{"1", "4", "Final"} << "T2,3";
    // "1" is already in use, so nothing is added, and the in-use message comes after the refusal
    // report.
    QTest::newRow("a refused name stops the rest, none added")
        << "1,T2,3" << "T2" << free << true
        << QStringList{confirm.arg(3).arg("1,T2,3"),
                       "...\n\nTable(s) not added: T2, 3\nNo data was updated. Please try again!",
                       "Table(s): 1 already being used in this tournament"}
        << QStringList{"1", "Final"} << "T2,3";
    // After "4" the other workstation holds the lock. "Retry ?" is answered No, and 5 and 6 are
    // reported as not added because of the lock.
    QTest::newRow("the lock held after the first name, not retried")
        << "4, 5,6" << "" << LockAfterFirst::Held << true
        << QStringList{confirm.arg(3).arg("4, 5,6"),
                       "A database record has been locked by another user for editing \n Retry ?",
                       "The database was locked by another user.\n\nTable(s) added: 4\nTable(s) not added: 5, 6"}
        << QStringList{"1", "4", "Final"} << "5,6";
    // Here taking the lock fails instead of waiting, and the report carries the database error
    // like a refused insert.
    QTest::newRow("the lock failing after the first name")
        << "4,5,6" << "" << LockAfterFirst::Failing << true
        << QStringList{confirm.arg(3).arg("4,5,6"), "...\n\nTable(s) added: 4\nTable(s) not added: 5, 6"}
        << QStringList{"1", "4", "Final"} << "5,6";
}

void TestTablesScreen::addAListOfTables()
{
    QFETCH(QString, typed);
    QFETCH(QString, refused);
    QFETCH(LockAfterFirst, lock);
    QFETCH(bool, confirmed);
    QFETCH(QStringList, told);
    QFETCH(QStringList, tables);
    QFETCH(QString, left);
    db::Connection c = m_database->connect();
    // Inserts into tables with this exact name are refused by the database itself.
    if (!refused.isEmpty())
        testsupport::RefuseWrites(c, QStringLiteral("INSERT"), QStringLiteral("tables"),
                                  QStringLiteral("NEW.name = '%1'").arg(refused));
    // Becomes true once table "4" exists, so the lock changes only after the first name of the
    // list is added.
    const QString firstAdded = QStringLiteral("EXISTS (SELECT 1 FROM tables WHERE name = '4')");
    if (lock == LockAfterFirst::Held)
        testsupport::HoldLockWhen(c, firstAdded);
    else if (lock == LockAfterFirst::Failing)
        testsupport::RefuseLockTakes(c, firstAdded);
    fAddTablesMulti *screen = open(HandOver::tableAction(HandOver::Action::AddTables, m_second));
    DialogScript script;
    if (confirmed)
        script.answer(MsgResult::Ok);
    screen->Text4->setText(typed);
    screen->Command1->click();
    const QStringList shown = script.texts();
    // The counts are compared first, so the loop below never reads past the end of shown.
    QCOMPARE(shown.size(), told.size());
    for (qsizetype i = 0; i < told.size(); ++i) {
        if (told[i].startsWith(QLatin1String("...")))
            QVERIFY2(shown[i].contains(QLatin1String("database or disk is full")) && shown[i].endsWith(told[i].mid(3)),
                     qPrintable(shown[i]));
        else
            QCOMPARE(shown[i], told[i]);
    }
    QStringList names;
    for (const TableRow &t : ReadTournamentTables(c, m_second))
        names << t.name;
    QCOMPARE(names, tables);
    if (names.size() > 2)  // once a table was added, nothing says that nothing was
        QVERIFY2(!shown.join(u'\n').contains(NothingUpdated()), qPrintable(shown.join(u'\n')));
    // Label13 is refreshed to the tournament's table count after the list.
    QCOMPARE(screen->Label13->text(), QString::number(tables.size()));
    // The box keeps only the names not added, empty when all went in or none needed adding.
    QCOMPARE(screen->Text4->text(), left);
}

using ListGesture = std::function<void(QListWidget &)>;

void TestTablesScreen::tournamentHighlightedIsActedOn_data()
{
    QTest::addColumn<ListGesture>("gesture");  // made with Alpha highlighted
    QTest::addColumn<QString>("chosen");       // the tournament shown and given the table; empty: none
    QTest::newRow("a press on Alpha dragged onto Bravo")
        << ListGesture([](QListWidget &l) { testsupport::DragAcross(l, 0, 1); }) << "Bravo";
    QTest::newRow("a Ctrl+click that takes Alpha's highlight off")
        << ListGesture([](QListWidget &l) { testsupport::CtrlClick(l, 0); }) << "";
}

// "Add &Table(s)" adds to the tournament highlighted, however it was; with none highlighted it
// adds to none and asks nothing.
void TestTablesScreen::tournamentHighlightedIsActedOn()
{
    QFETCH(ListGesture, gesture);
    QFETCH(QString, chosen);
    db::Connection c = m_database->connect();
    // Alpha is current when the screen opens, and the gesture is then made from there.
    mMain::CurrentTournamentId = static_cast<qint32>(m_first);
    DialogScript script;
    fAddTablesMulti *screen = open({});
    QCOMPARE(screen->Label17->text(), QStringLiteral("Alpha"));
    gesture(*screen->lstMultitable);
    QCOMPARE(screen->Label17->text(), chosen);
    script.answer(MsgResult::Ok);
    screen->Text4->setText(QStringLiteral("9"));
    screen->Command1->click();
    // With no tournament highlighted, no confirmation is asked and nothing is added.
    QCOMPARE(script.texts().size(), chosen.isEmpty() ? 0 : 1);
    QCOMPARE(ReadTournamentTables(c, m_first).size(), 1);
    // Alpha keeps its one table whatever the gesture; the added table goes to Bravo or nowhere.
    QCOMPARE(ReadTournamentTables(c, m_second).size(), chosen.isEmpty() ? 2 : 3);
}

void TestTablesScreen::refusedLockIsNoNameInUse()
{
    db::Connection c = m_database->connect();
    fAddTablesMulti *screen = open(HandOver::tableAction(HandOver::Action::AddTables, m_second));
    // A second connection that holds the write lock for the whole click.
    testsupport::OtherWorkstation other;
    QVERIFY(other.tookLock());
    DialogScript script;
    script.answer(MsgResult::Ok);  // the confirmation; the lock's "Retry ?" then gets No
    screen->Text4->setText(QStringLiteral("5,6"));
    screen->Command1->click();
    // The lock is let go only after the click has returned, so no retry could succeed.
    other.finish();
    QCOMPARE(script.texts().size(), 3);  // the confirmation, the lock's own question once, and what was not added
    QVERIFY(script.texts()[1].contains(QStringLiteral("Retry ?")));
    // The names are reported as not added for the lock, not as names in use.
    QCOMPARE(script.texts()[2], QStringLiteral("The database was locked by another user.\n\nTable(s) not added: 5, 6"));
    QCOMPARE(ReadTournamentTables(c, m_second).size(), 2);
    QCOMPARE(screen->Text4->text(), QStringLiteral("5,6"));
}

void TestTablesScreen::nothingStartsWhileTheListWaits_data()
{
    QTest::addColumn<DuringTheWait>("during");
    QTest::newRow("a click on another tournament") << DuringTheWait::ClickOnAnotherTournament;
    QTest::newRow("Enter") << DuringTheWait::Enter;
    QTest::newRow("a write on another tournament from a timer") << DuringTheWait::WriteFromATimer;
    QTest::newRow("a close of the main window") << DuringTheWait::CloseTheMainWindow;
}

// Add Table(s) waits for the lock another workstation holds; at each turn of its wait the user
// clicks on Alpha, or presses Enter, or a timer is set to add a table to Alpha. None of it acts:
// the tables go to Bravo, highlighted and shown throughout; every box, "Retry ?" and the one after
// it included, is answered by the user in front of it; the timer's write is declined without a
// word. The wait cursor shows between the tries, never over a box nor afterwards.
void TestTablesScreen::nothingStartsWhileTheListWaits()
{
    QFETCH(DuringTheWait, during);
    db::Connection c = m_database->connect();
    fAddTablesMulti *screen = open(HandOver::tableAction(HandOver::Action::AddTables, m_second));
    testsupport::OtherWorkstation other;
    QVERIFY(other.tookLock());
    // Boxes are shown as real widgets here, so BoxAnswerer sees their Show events and answers them
    // through the event loop.
    const RealMessageBoxes real;
    // The other workstation lets go as soon as "Retry ?" appears, so the Yes that follows retries
    // and gets the lock.
    BoxAnswerer boxes([&other](const QString &text) {
        if (text.contains(QLatin1String("Retry ?")))
            other.finish();
    });
    QList<WriteStatus> timerWrites;
    int closesRefused = 0;
    // Becomes null if the screen is deleted, which shows whether a close went through.
    const QPointer<fAddTablesMulti> screenAlive(screen);
    int turns = 0;
    bool waitCursorAtEveryTurn = true;
    // Puts back the empty yield hook even when a check fails and returns early.
    const auto restoreYield = qScopeGuard([] { WriteLockTiming().yield = [] {}; });
    // Called at each turn of the lock wait. Processing events here is what lets the posted clicks
    // and keys, the timer and the close reach the program during the wait.
    WriteLockTiming().yield = [&] {
        QCoreApplication::processEvents();
        waitCursorAtEveryTurn = waitCursorAtEveryTurn && waitCursorShown();
        ++turns;
        switch (during) {
        case DuringTheWait::ClickOnAnotherTournament:
            postClick(*screen->lstMultitable, 0);
            break;
        case DuringTheWait::Enter:
            postKey(Qt::Key_Enter);
            break;
        case DuringTheWait::WriteFromATimer:
            // The timer is set only on the first turn, so at most one write is tried, and it must
            // come back NotLocked.
            if (turns == 1)
                QTimer::singleShot(0, screen, [&] {
                    timerWrites << AddTournamentTable(mMain::LoggedInActor(), m_first, QStringLiteral("T")).status;
                });
            break;
        case DuringTheWait::CloseTheMainWindow:
            // Each refused close is counted. Flushing deferred deletes makes a close that did go
            // through destroy the screen at once.
            closesRefused += m_main->close() ? 0 : 1;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            break;
        }
    };
    // "5" is new and "1" is already Bravo's, which gives the last expected message.
    screen->Text4->setText(QStringLiteral("5,1"));
    screen->Command1->click();

    const QStringList expected{"Bravo\n\nYou are about to add 2 table(s):\n5,1\n\nPlease confirm?",
                               "A database record has been locked by another user for editing \n Retry ?",
                               "Table(s): 1 already being used in this tournament"};
    QCOMPARE(boxes.shown, expected);
    // Equal lists mean no box went away before the user in front of it answered.
    QCOMPARE(boxes.answered, expected);
    QStringList names;
    for (const TableRow &t : ReadTournamentTables(c, m_second))
        names << t.name;
    QCOMPARE(names, (QStringList{"1", "5", "Final"}));
    QCOMPARE(ReadTournamentTables(c, m_first).size(), 1);
    QCOMPARE(current(*screen), QStringLiteral("Bravo"));
    QCOMPARE(screen->Label17->text(), QStringLiteral("Bravo"));
    if (during == DuringTheWait::WriteFromATimer)
        QCOMPARE(timerWrites, QList<WriteStatus>{WriteStatus::NotLocked});
    QVERIFY(turns > 0);
    QVERIFY(waitCursorAtEveryTurn);
    QVERIFY(!boxes.waitCursorOverABox);
    QVERIFY(!QApplication::overrideCursor());
    if (during == DuringTheWait::CloseTheMainWindow) {
        // The main window refused to close at every turn of the wait.
        QCOMPARE(closesRefused, turns);
        QVERIFY(screenAlive && m_main->isVisible());
        QVERIFY(m_main->close());  // the write done, the close works
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!screenAlive);
    }
}

// The holder lets go within Add Table(s)'s first try, once the window has been drawn a few times.
// A click on Alpha and one on "Add Seat - To each table" given during it are dropped, not acted on
// afterwards; meanwhile the wait cursor shows, and the program never turns its event loop while
// this workstation holds the lock. The tables go to Bravo without a question.
void TestTablesScreen::firstTryDropsInput()
{
    db::Connection c = m_database->connect();
    // A second connection used only to ask, from outside, whether this workstation holds the lock.
    db::Connection probe = m_database->connect();
    fAddTablesMulti *screen = open(HandOver::tableAction(HandOver::Action::AddTables, m_second));
    testsupport::PaintCounter drawn;
    // The paint counter is drawn once before the try starts, so the paints counted after
    // paintsBefore come from the wait.
    QVERIFY(QTest::qWaitForWindowExposed(&drawn));
    const testsupport::LongLockWaits longWaits;
    testsupport::OtherWorkstation holder;
    QVERIFY(holder.tookLock());
    const RealMessageBoxes real;
    BoxAnswerer boxes([](const QString &) {});
    int turns = 0;
    bool cursorShown = false;
    bool turnWithTheLockHeld = false;
    const int paintsBefore = drawn.paints();
    // Runs at each turn of the server wait during the first try.
    const db::OnEachTurn eachTurn([&](db::ServerWait &) {
        // On the third turn a click on Alpha and one on Command2 are posted. The checks below show
        // neither was acted on: Bravo stays current and its seats stay at 3.
        if (++turns == 3) {
            postClick(*screen->lstMultitable, 0);
            postClick(screen->Command2, screen->Command2->rect().center());
        }
        cursorShown = cursorShown || waitCursorShown();
        turnWithTheLockHeld = turnWithTheLockHeld || holder.lockTakenHere(probe);
        // The holder lets go only after at least 5 turns and 5 repaints, so the window is shown to
        // be redrawn during the first try.
        if (turns >= 5 && drawn.paints() - paintsBefore >= 5)
            holder.letGo();
        drawn.update();
    });
    screen->Text4->setText(QStringLiteral("5,1"));
    screen->Command1->click();
    QCoreApplication::processEvents();

    const QStringList expected{"Bravo\n\nYou are about to add 2 table(s):\n5,1\n\nPlease confirm?",
                               "Table(s): 1 already being used in this tournament"};
    QCOMPARE(boxes.shown, expected);
    QVERIFY2(turns >= 5, qPrintable(QString::number(turns)));
    QVERIFY2(drawn.paints() - paintsBefore >= 5, qPrintable(QString::number(drawn.paints() - paintsBefore)));
    QVERIFY(cursorShown);
    // No turn ran while the probe saw the lock held by this workstation.
    QVERIFY(!turnWithTheLockHeld);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(ReadTournamentTables(c, m_second).size(), 3);
    QCOMPARE(ReadTournamentTables(c, m_first).size(), 1);
    QCOMPARE(current(*screen), QStringLiteral("Bravo"));
    QCOMPARE(seatsPerTable(c, m_second), 3);
}

// PostgreSQL: the answer to the COMMIT of a list's table is lost and nobody can be asked. That
// table is named as not confirmed and the rest as not added; both stay in the box, since adding a
// table that was stored meanwhile only passes it over as in use.
void TestTablesScreen::lostAnswerLeavesATableInDoubt()
{
    // The proxy can drop only a server connection, so the file engine skips this test.
    if (m_database->engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no connection to lose");
    testsupport::PostgresProxy proxy(m_database->settings());
    testsupport::ConnectThroughProxy(proxy.settings());
    fAddTablesMulti *screen = open(HandOver::tableAction(HandOver::Action::AddTables, m_second));
    DialogScript script;
    script.answer(MsgResult::Ok);
    screen->Text4->setText(QStringLiteral("5,6"));
    // New connections are refused, so the program cannot reconnect to find out what became of the
    // commit.
    proxy.admit(testsupport::PostgresProxy::Admit::Nobody);
    // The server's reply to the next COMMIT is thrown away after the server has acted on it.
    proxy.dropNext(testsupport::PostgresProxy::Drop::CommitAnswer);
    screen->Command1->click();

    QVERIFY(proxy.dropped());
    // mid(1) skips the confirmation. The one report names 5 as not confirmed and 6 as not added.
    QCOMPARE(script.texts().mid(1),
             QStringList{"The database server did not confirm this write: it may have been stored.\n\nOpen the record "
                         "again to see whether it was saved before doing it again.\n\nTable(s) not confirmed: 5\n"
                         "Table(s) not added: 6"});
    QCOMPARE(screen->Text4->text(), QStringLiteral("5,6"));
    db::Connection c = m_database->connect();
    // The fresh connection bypasses the proxy and sees table 5 stored.
    QCOMPARE(ReadTournamentTables(c, m_second).size(), 3);  // the server had committed
}

void TestTablesScreen::statusPanel()
{
    db::Connection c = m_database->connect();
    // Bravo gets 2 entries, 1450 collected and a rebuy price of 100 before the screen opens.
    testsupport::Fixture(c).update(QStringLiteral("tournament"),
             db::Row()
                 .set(QStringLiteral("no_of_entries"), 2)
                 .set(QStringLiteral("total_collected"), Currency::fromWhole(1450))
                 .set(QStringLiteral("re_buy"), Currency::fromWhole(100)),
             QStringLiteral("id = ?"), {m_second});
    // Three rebuy journal rows of 100 with receipts 1 to 3, which the panel shows as "Rebuy: 3"
    // and "$300".
    for (int receipt = 1; receipt <= 3; ++receipt)
        AddJournalRow(c, m_second, QStringLiteral("Player Rebuy"), receipt, Currency::fromWhole(100));
    // Seat 2 of table "1" is reserved with no player in it.
    SetSeat(c, TableId(c, m_second, QStringLiteral("1")), 2, 0, false);
    fAddTablesMulti *screen = open(HandOver::tableAction(HandOver::Action::AddTables, m_second));
    QCOMPARE(screen->Label9->text(), QStringLiteral("3"));  // 2 x 3 seats - 2 entries - 1 reserved
    QCOMPARE(screen->Label25->text(), QStringLiteral("1 reserved"));
    QCOMPARE(screen->Label2->text(), QStringLiteral("Rebuy: 3"));
    QCOMPARE(screen->Label1->text(), QStringLiteral("$300"));
    QCOMPARE(screen->Label16->text(), QStringLiteral("Addon:"));
    QCOMPARE(screen->Label3->text(), QStringLiteral("0"));
    QCOMPARE(screen->Label10->text(), QStringLiteral("$1,450"));
    QVERIFY(screen->Command2->isEnabled());
    // At 12 seats per table, the refresh through Command4 disables Command2 and Command7 and keeps
    // the other actions enabled.
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("seats_per_table"), 12), QStringLiteral("id = ?"),
             {m_second});
    screen->Command4->click();
    QVERIFY(!screen->Command2->isEnabled());
    QVERIFY(!screen->Command7->isEnabled());
    QVERIFY(screen->Command1->isEnabled() && screen->Command3->isEnabled() && screen->Command5->isEnabled());
    // Once Bravo is closed and refreshed, the name gains " (Closed)", Label26 shows, and only
    // Command4 and Command6 stay enabled.
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("closed"), true), QStringLiteral("id = ?"),
             {m_second});
    screen->Command4->click();
    QCOMPARE(screen->Label17->text(), QStringLiteral("Bravo (Closed)"));
    QVERIFY(!screen->Label26->isHidden());
    for (QPushButton *button : {screen->Command1, screen->Command2, screen->Command3, screen->Command5, screen->Command7})
        QVERIFY(!button->isEnabled());
    QVERIFY(screen->Command4->isEnabled() && screen->Command6->isEnabled());
}

void TestTablesScreen::deleteFromTheButton()
{
    db::Connection c = m_database->connect();
    // Player 44 sits at seat 1 of Final, so Final cannot be deleted.
    SetSeat(c, TableId(c, m_second, QStringLiteral("Final")), 1, 44);
    fAddTablesMulti *screen = open(HandOver::tableAction(HandOver::Action::AddTables, m_second));
    DialogScript script;
    QString offered;
    // " 1" keeps its leading blank, so it matches no table, though Bravo has a table "1", and the
    // message quotes it with two spaces.
    answerDeletePrompt(script, &offered, QStringLiteral(" 1"));
    screen->Command5->click();
    QCOMPARE(script.texts(), QStringList{"Table  1 is not being used in this tournament"});
    script.clear();
    answerDeletePrompt(script, &offered, QStringLiteral("Final"));
    script.answer(MsgResult::Yes);
    screen->Command5->click();
    // Opened from the button, the box offers no name.
    QCOMPARE(offered, QString());
    QCOMPARE(script.texts(), (QStringList{"Bravo\n\nAre you sure that you want to permanently delete the table?",
                                          "A table cannot be deleted if players are seated,\nmove them to other tables "
                                          "and try again"}));
    // The delete confirmation has No as its default button.
    QCOMPARE(script.messages().first().defaultButton, MsgResult::No);
    QCOMPARE(ReadTournamentTables(c, m_second).size(), 2);
}

void TestTablesScreen::matrixClicks()
{
    db::Connection c = m_database->connect();
    // Player 44 sits at Final's seat 3, the one occupied seat of Bravo's 6.
    SetSeat(c, TableId(c, m_second, QStringLiteral("Final")), 3, 44);
    fAddTablesMulti *screen = open(HandOver::tableAction(HandOver::Action::AddTables, m_second));
    screen->Command6->click();
    QVERIFY(screen->fraSeatingMatrix->isVisible());
    // Label20 counts vacant seats: 2 tables of 3 seats with 1 occupied give 5. Label24 counts the
    // occupied seat: 1.
    QCOMPARE(screen->Label20->text(), QStringLiteral("5"));
    QCOMPARE(screen->Label24->text(), QStringLiteral("1"));
    // ToggleSeatReservation takes a grid row and column. Row 0 holds the seat numbers, column 0
    // the table names, and rows and columns past the tables and seats are the closing ones.
    screen->ToggleSeatReservation(1, 1);  // one seat
    QCOMPARE(colourAt(*screen, 1, 1), Reserved);
    screen->ToggleSeatReservation(0, 2);  // seat number 2 at every table
    QCOMPARE(colourAt(*screen, 1, 2), Reserved);
    QCOMPARE(colourAt(*screen, 2, 2), Reserved);
    screen->ToggleSeatReservation(2, 0);  // the table Final: its vacant seat 1 is reserved
    QCOMPARE(colourAt(*screen, 2, 1), Reserved);
    QCOMPARE(colourAt(*screen, 2, 3), Occupied);
    // Four seats are now reserved: seats 1 and 2 at table "1" and seats 1 and 2 at Final. Vacant
    // falls to 6 - 1 - 4 = 1.
    QCOMPARE(screen->Label22->text(), QStringLiteral("4"));
    QCOMPARE(screen->Label20->text(), QStringLiteral("1"));
    screen->ToggleSeatReservation(2, 0);  // no vacant seat left: freed whole
    QCOMPARE(colourAt(*screen, 2, 1), Vacant);
    QCOMPARE(colourAt(*screen, 2, 2), Vacant);
    // Only the two reservations of table "1" remain, and they reach the database's seat count.
    QCOMPARE(ReadTable(c, TableId(c, m_second, QStringLiteral("1")))->seatsUsed(), 2);
    DialogScript script;
    screen->ToggleSeatReservation(3, 1);  // the closing row
    screen->ToggleSeatReservation(1, 4);  // the closing column
    QVERIFY(script.messages().isEmpty());
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("closed"), true), QStringLiteral("id = ?"),
             {m_second});
    // Bravo is closed behind the screen, so the status is read again only when the matrix is left
    // and reopened.
    screen->cmdCancelSeatingMatrix->click();  // back to the tables, the status read anew
    QVERIFY(screen->FramePlus3->isVisible());
    screen->Command6->click();
    screen->ToggleSeatReservation(1, 3);
    QCOMPARE(script.texts(), QStringList{"Seating matrix cannot be changed because\nthe tournament is closed!"});
    // The refused toggle leaves the cell vacant.
    QCOMPARE(colourAt(*screen, 1, 3), Vacant);
}

void TestTablesScreen::noWaitCursorOverAMessage_data()
{
    QTest::addColumn<bool>("lockHeld");  // else the database cannot be read
    QTest::newRow("a seat clicked while another workstation holds the lock") << true;
    QTest::newRow("the tournaments read anew from a database away") << false;
}

// A message waits for the director: no wait cursor stands over it, "Retry ?" included.
void TestTablesScreen::noWaitCursorOverAMessage()
{
    QFETCH(bool, lockHeld);
    fAddTablesMulti *screen = open(HandOver::tableAction(HandOver::Action::AddTables, m_second));
    screen->Command6->click();
    DialogScript script;  // "Retry ?" gets No
    QStringList underTheWaitCursor;
    // Records each message shown while the wait cursor is up; none may be.
    script.onMessage([&](const ShownMessage &shown) {
        if (waitCursorShown())
            underTheWaitCursor << shown.text;
    });
    if (lockHeld) {
        // The other workstation holds the lock only inside this block.
        const testsupport::OtherWorkstation other;
        QVERIFY(other.tookLock());
        screen->ToggleSeatReservation(1, 1);
        QVERIFY(script.texts().first().contains(QLatin1String("Retry ?")));
    } else {
        // The reachable connection settings are put back even if a check in this branch fails.
        const auto restore = qScopeGuard([this] { db::ConnectionString = m_database->settings(); });
        db::ConnectionString = m_database->unreachable();
        // Reactivation reads the tournaments again, fails, and shows one message.
        screen->ScreenActivated();
        QCOMPARE(script.messages().size(), 1);
    }
    QCOMPARE(underTheWaitCursor, QStringList());
    QVERIFY(!QApplication::overrideCursor());
}

void TestTablesScreen::unreadTournamentIsNotActedOn_data()
{
    QTest::addColumn<HandOver::Action>("action");
    QTest::addColumn<bool>("handedOver");
    using Action = HandOver::Action;
    // Each button action is tried both by a click and by a hand-over. The Seating Matrix is tried
    // only as a hand-over.
    for (const bool handedOver : {false, true}) {
        const char *how = handedOver ? "handed over" : "clicked";
        QTest::addRow("%s: add tables", how) << Action::AddTables << handedOver;
        QTest::addRow("%s: add seat", how) << Action::AddSeat << handedOver;
        QTest::addRow("%s: close", how) << Action::CloseOrOpen << handedOver;
        QTest::addRow("%s: delete table", how) << Action::Delete << handedOver;
    }
    QTest::addRow("handed over: seating matrix") << Action::Rearrange << true;
}

// Another tournament chosen, or handed over with a command, while the database cannot be read:
// one message and no tournament shown; once the database answers again neither the tournament
// shown before nor the other one is changed until it is read (a handed-over command is not run
// later).
void TestTablesScreen::unreadTournamentIsNotActedOn()
{
    QFETCH(HandOver::Action, action);
    QFETCH(bool, handedOver);
    using Action = HandOver::Action;
    db::Connection c = m_database->connect();
    mMain::CurrentTournamentId = static_cast<qint32>(m_first);
    DialogScript script;
    fAddTablesMulti *screen = open({});
    QCOMPARE(screen->Label17->text(), QStringLiteral("Alpha"));

    // From here on, every read by the program fails until the settings are put back.
    db::ConnectionString = m_database->unreachable();
    if (handedOver) {
        mMain::HandOverSelection = HandOver::tableAction(action, m_second, QStringLiteral("Final"));
        screen->ScreenActivated();
        QVERIFY(mMain::HandOverSelection.isEmpty());
    } else {
        screen->lstMultitable->setCurrentRow(1);
    }
    QCOMPARE(script.texts().size(), 1);
    QCOMPARE(script.messages().first().icon, MsgIcon::Exclamation);
    QVERIFY(screen->FramePlus3->isVisible());
    // With nothing read, the name is blank, figures show "*", and the action buttons are disabled.
    QCOMPARE(screen->Label17->text(), QString());
    QCOMPARE(screen->Label14->text(), QStringLiteral("*"));
    QCOMPARE(screen->Label10->text(), QStringLiteral("*"));
    for (QPushButton *button : {screen->Command1, screen->Command2, screen->Command3, screen->Command5, screen->Command6})
        QVERIFY(!button->isEnabled());

    db::ConnectionString = m_database->settings();
    // Every question an action could ask is answered in advance, so no missing answer could stop a
    // command that wrongly ran. The checks below would then see its change.
    script.answer(action == Action::AddSeat || action == Action::AddTables ? MsgResult::Ok : MsgResult::Yes);
    QString offered;
    answerDeletePrompt(script, &offered, QStringLiteral("Final"));
    if (handedOver) {
        screen->ScreenActivated();
    } else {
        screen->Text4->setText(QStringLiteral("9"));
        // Maps each action to its button. Delete falls to Command5, the last choice.
        QPushButton *command = action == Action::AddTables     ? screen->Command1
                               : action == Action::AddSeat     ? screen->Command2
                               : action == Action::CloseOrOpen ? screen->Command3
                                                               : screen->Command5;
        command->click();
    }
    // Only the earlier read failure was shown, so no confirmation was ever asked.
    QCOMPARE(script.texts().size(), 1);
    QVERIFY(!screen->fraSeatingMatrix->isVisible());
    // Neither tournament's seats, closed flag or tables changed, whichever action was tried.
    QCOMPARE(seatsPerTable(c, m_first), 9);
    QCOMPARE(seatsPerTable(c, m_second), 3);
    for (const qint64 tournament : {m_first, m_second})
        QVERIFY(!isClosed(c, tournament));
    QCOMPARE(ReadTournamentTables(c, m_first).size(), 1);
    QCOMPARE(ReadTournamentTables(c, m_second).size(), 2);
}

QTEST_MAIN(TestTablesScreen)
#include "tst_tablesscreen.moc"
