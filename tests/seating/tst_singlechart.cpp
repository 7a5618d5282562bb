// The single-table seating chart as the cashier uses it, on both engines: the tables of the gaming
// day in columns with their headers and seats, closed tables on request, the scroll position over
// rebuilds, the header and seat pop-ups of the main window with their rules, and the refresh timer.
#include "singletablesfixtures.h"

#include "database/serverwait.h"
#include "formkit/dialogs.h"
#include "formkit/twips.h"
#include "screens/popups.h"
#include "seating/fAddTables.h"
#include "seating/fSeatingChartSingle.h"
#include "seating/scrolledwindow.h"
#include "support/workers.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace single_test;

namespace {

QStringList headers(const fSeatingChartSingle &chart)
{
    QStringList texts;
    for (int i = 1; i <= chart.TableCount; ++i)
        texts << chart.Label.at(i)->text().section(u'\n', 0, 0);
    return texts;
}

// Releases a mouse button over a seat row of grid i, as the cashier's click ends.
void clickSeat(fSeatingChartSingle &chart, int i, int row, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTableWidget *grid = chart.List.at(i);
    const QRect cell = grid->visualRect(grid->model()->index(row, 2));
    QTest::mouseRelease(grid->viewport(), button, modifiers, cell.center());
}

QStringList enabledItems(const QList<QAction *> &items)
{
    QStringList captions;
    for (const QAction *item : items)
        if (item->isVisible() && item->isEnabled())
            captions << item->text();
    return captions;
}

}  // namespace

class TestSingleChart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void columnsFollowTheWidth_data();
    void columnsFollowTheWidth();
    void headersAndSeats();
    void gamingDayBeforeSix();
    void scrollPositionOverRebuilds();
    void headerPopUp_data();
    void headerPopUp();
    void seatPopUp();
    void headerCommandReachesTheSetup();
    void timerRunsWhileActive();
    void leavingThePickerRebuildsNothing_data();
    void leavingThePickerRebuildsNothing();
    void rebuiltAfterAWriteNotInItsWait_data();
    void rebuiltAfterAWriteNotInItsWait();

private:
    fSeatingChartSingle *open();

    std::unique_ptr<SeatingFloor> m_floor;
};

void TestSingleChart::init()
{
    m_floor = std::make_unique<SeatingFloor>();
}

void TestSingleChart::cleanup()
{
    m_floor.reset();
}

fSeatingChartSingle *TestSingleChart::open()
{
    return qobject_cast<fSeatingChartSingle *>(m_floor->main->Open(QStringLiteral("fSeatingChartSingle")));
}

void TestSingleChart::columnsFollowTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::newRow("12000 wide: four") << 12000 << 4;
    QTest::newRow("10000 wide: three") << 10000 << 3;
    QTest::newRow("6000 wide: at least three") << 6000 << 3;
}

void TestSingleChart::columnsFollowTheWidth()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    db::Connection c = m_floor->database->connect();
    for (int i = 1; i <= 7; ++i)
        AddTable({QString::number(i), Today, QTime(18, i)});
    fSeatingChartSingle chart;  // on its own, sized by the test
    chart.ScrollableContainer1->resize(TwipsToPixels(width), TwipsToPixels(5000));
    chart.BuildSingleChart(true);
    QCOMPARE(chart.TableCount, 7);
    QCOMPARE(headers(chart), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    // The first table of the second row, under the first.
    const int second = columns + 1;
    QCOMPARE(chart.Label.at(second)->geometry(), TwipsRect(100, 3065, 2535, 495));
    QCOMPARE(chart.List.at(second)->geometry(), TwipsRect(100, 3560, 2535, 2370));
    QCOMPARE(chart.Label.at(2)->geometry(), TwipsRect(2735, 100, 2535, 495));
    QVERIFY(!chart.ScrollableContainer1->vbarWindow->isHidden());  // 5000 is short of the second row's bottom
}

void TestSingleChart::headersAndSeats()
{
    db::Connection c = m_floor->database->connect();
    const qint64 openTable = AddTable({QStringLiteral("7"), Today, QTime(19, 30), 9});
    const qint64 closedTable = AddTable({QStringLiteral("Shut"), Today, QTime(21, 0), 14, 20, true});
    Seat(c, openTable, 2, 41, QStringLiteral("Ann Lee"));
    mMain::Clock24Hour = false;
    fSeatingChartSingle *chart = open();
    QVERIFY(chart->Check1->isChecked());
    QCOMPARE(chart->TableCount, 2);
    QLabel *header = chart->Label.at(1);
    QCOMPARE(header->text(), QStringLiteral("7\n[7:30 PM - $55]"));
    QCOMPARE(header->palette().color(QPalette::Window), QColor(192, 255, 192));
    QCOMPARE(Tag(header), QStringList{QString::number(openTable)});
    QTableWidget *grid = chart->List.at(1);
    QCOMPARE(Tag(grid), (QStringList{"0", "9", QString::number(openTable)}));
    QCOMPARE(grid->rowCount(), 10);  // the hidden row 0 and nine seats
    QCOMPARE(grid->rowHeight(0), 0);
    QVERIFY(grid->isColumnHidden(0));
    QCOMPARE(grid->item(2, 0)->text(), QStringLiteral("41"));
    QCOMPARE(grid->item(2, 1)->text(), QStringLiteral("2"));
    QCOMPARE(grid->item(2, 2)->text(), QStringLiteral("Ann Lee"));
    QCOMPARE(grid->item(3, 2)->text(), QString());
    QVERIFY(grid->selectedItems().isEmpty());
    // A closed table: its colour, its Tag, and never more than 12 seats.
    QCOMPARE(chart->Label.at(2)->palette().color(QPalette::Window), QColor(255, 192, 192));
    QCOMPARE(Tag(chart->List.at(2)), (QStringList{"-1", "12", QString::number(closedTable)}));
    QCOMPARE(chart->List.at(2)->rowCount(), 13);
    chart->Check1->click();  // "Show Closed" off
    QCOMPARE(headers(*chart), QStringList{"7"});
}

void TestSingleChart::gamingDayBeforeSix()
{
    db::Connection c = m_floor->database->connect();
    AddTable({QStringLiteral("Late"), Today, QTime(5, 30)});
    AddTable({QStringLiteral("Noon"), Today, QTime(12, 0)});
    m_floor->clock.set(QDateTime(Today, QTime(5, 59)));
    fSeatingChartSingle *chart = open();
    QCOMPARE(chart->DTPicker1->date(), Today.addDays(-1));
    QCOMPARE(headers(*chart), QStringList{"Late"});
    chart->DTPicker1->setDate(Today);
    QCOMPARE(headers(*chart), QStringList{"Noon"});
    QCOMPARE(chart->ShownDate, Today);
    QVERIFY(!chart->DateChanged());
}

void TestSingleChart::scrollPositionOverRebuilds()
{
    db::Connection c = m_floor->database->connect();
    for (int i = 1; i <= 30; ++i)
        AddTable({QString::number(i), Today, QTime(7, i)});
    AddTable({QStringLiteral("A"), Today.addDays(1), QTime(12, 0)});
    AddTable({QStringLiteral("B"), Today.addDays(1), QTime(13, 0)});
    fSeatingChartSingle *chart = open();
    ScrolledWindow *view = chart->ScrollableContainer1;
    QVERIFY(!view->vbarWindow->isHidden());
    const int down = view->vbarWindow->maximum() / 2;
    view->SetVScroll(down);
    chart->BuildSingleChart(false);  // a timer's or an activation's rebuild keeps the place
    QCOMPARE(view->VScroll(), down);
    QCOMPARE(chart->Label.at(1)->y(), TwipsToPixels(100) - down);
    chart->Command1->click();  // "&Refresh" goes back to the top
    QCOMPARE(view->VScroll(), 0);
    QCOMPARE(chart->Label.at(1)->y(), TwipsToPixels(100));
    view->SetVScroll(down);
    chart->DTPicker1->setDate(Today.addDays(1));  // two tables: no bar, nothing hidden above
    QCOMPARE(headers(*chart), (QStringList{"A", "B"}));
    QVERIFY(view->vbarWindow->isHidden());
    QCOMPARE(view->VScroll(), 0);
    QCOMPARE(chart->Label.at(1)->y(), TwipsToPixels(100));
}

void TestSingleChart::headerPopUp_data()
{
    QTest::addColumn<int>("seats");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QStringList>("enabled");
    QTest::newRow("open, 11 seats") << 11 << false
                                    << QStringList{"&Receipt", "Add &Seat", "&Close Table", "&Delete Table", "&Prize Pool"};
    QTest::newRow("open, 12 seats") << 12 << false
                                    << QStringList{"&Receipt", "&Close Table", "&Delete Table", "&Prize Pool"};
    QTest::newRow("closed") << 9 << true << QStringList{"&Prize Pool"};
}

void TestSingleChart::headerPopUp()
{
    QFETCH(int, seats);
    QFETCH(bool, closed);
    QFETCH(QStringList, enabled);
    db::Connection c = m_floor->database->connect();
    const qint64 table = AddTable({QStringLiteral("9"), Today, QTime(20, 0), seats, 55, closed});
    fSeatingChartSingle *chart = open();
    QTest::mouseRelease(chart->Label.at(1), Qt::LeftButton);  // only the right button opens it
    QVERIFY(!m_floor->main->mnuPopUp_SingleHead->isVisible());
    QTest::mouseRelease(chart->Label.at(1), Qt::RightButton);
    QVERIFY(m_floor->main->mnuPopUp_SingleHead->isVisible());
    QCOMPARE(enabledItems(m_floor->main->mnuPopUp4), enabled);
    QCOMPARE(Tag(m_floor->main->mnuPopUp_SingleHead), QStringList{QString::number(table)});
    m_floor->main->mnuPopUp_SingleHead->hide();
}

void TestSingleChart::seatPopUp()
{
    db::Connection c = m_floor->database->connect();
    const qint64 openTable = AddTable({QStringLiteral("1"), Today, QTime(20, 0)});
    const qint64 closedTable = AddTable({QStringLiteral("2"), Today, QTime(21, 0), 10, 55, true});
    Seat(c, openTable, 3, 51, QStringLiteral("Bo Diaz"));
    Seat(c, closedTable, 1, 52, QStringLiteral("Cy Eng"));
    fSeatingChartSingle *chart = open();
    QMenu *menu = m_floor->main->mnuPopUp_Single;
    // A right click on a free seat highlights it and opens nothing.
    clickSeat(*chart, 1, 4, Qt::RightButton);
    QCOMPARE(chart->HighlightTable, 1);
    QCOMPARE(chart->HighlightRow, 4);
    QVERIFY(!menu->isVisible());
    // A left click on an occupied seat moves the highlight only.
    clickSeat(*chart, 1, 3, Qt::LeftButton);
    QCOMPARE(chart->HighlightRow, 3);
    QCOMPARE(chart->List.at(1)->selectedItems().size(), 2);  // the seat number and the name
    QVERIFY(!menu->isVisible());
    // Shift alone changes nothing.
    clickSeat(*chart, 2, 1, Qt::RightButton, Qt::ShiftModifier);
    QCOMPARE(chart->HighlightTable, 1);
    QVERIFY(!menu->isVisible());
    // A right click on an occupied seat: the seat's data in the hidden first item's Tag.
    clickSeat(*chart, 1, 3, Qt::RightButton);
    QVERIFY(menu->isVisible());
    QCOMPARE(Tag(m_floor->main->mnuPlayerName1), (QStringList{"51", QString::number(openTable), "Bo Diaz"}));
    QCOMPARE(enabledItems(m_floor->main->mnuPopUp1), (QStringList{"&Reprint Receipt", "&Cancel Receipt", "&Prize"}));
    menu->hide();
    clickSeat(*chart, 2, 1, Qt::RightButton);
    QCOMPARE(chart->HighlightTable, 2);
    QVERIFY(chart->List.at(1)->selectedItems().isEmpty());  // one highlight in the whole chart
    QCOMPARE(enabledItems(m_floor->main->mnuPopUp1), (QStringList{"&Reprint Receipt", "&Prize"}));
    menu->hide();
    // The highlight survives a rebuild.
    chart->BuildSingleChart(false);
    QCOMPARE(chart->List.at(2)->selectedItems().size(), 2);
}

void TestSingleChart::headerCommandReachesTheSetup()
{
    db::Connection c = m_floor->database->connect();
    const qint64 table = AddTable({QStringLiteral("4"), Today, QTime(20, 0), 9});
    fSeatingChartSingle *chart = open();
    QTest::mouseRelease(chart->Label.at(1), Qt::RightButton);
    DialogScript script;
    script.answer(MsgResult::Ok);
    m_floor->main->mnuPopUp4[1]->trigger();  // "Add &Seat"
    QCOMPARE(script.texts(), QStringList{"4 - 20:00 - $55\n\nYou are about to add a seat to the table,\nplease confirm?"});
    QCOMPARE(Column(c, QStringLiteral("no_of_players"), table).toInt(), 10);
    QVERIFY(mMain::HandOverSelection.isEmpty());
    m_floor->main->mnuPopUp_SingleHead->hide();
    // The chart's own button opens the setup with no command.
    m_floor->main->Open(QStringLiteral("fSeatingChartSingle"));
    script.clear();
    chart->Command3->click();
    QVERIFY(script.texts().isEmpty());
    QVERIFY(qobject_cast<fAddTables *>(m_floor->main->mdiArea()->activeSubWindow()->widget()));
    QCOMPARE(Column(c, QStringLiteral("no_of_players"), table).toInt(), 10);
}

void TestSingleChart::timerRunsWhileActive()
{
    mMain::RefreshInterval = 0;
    fSeatingChartSingle *chart = open();
    QVERIFY(!chart->Timer1->isActive());  // no automatic refresh at all
    m_floor->main->mdiArea()->closeAllSubWindows();
    mMain::RefreshInterval = 60000;
    chart = open();
    QVERIFY(chart->AutoRefresh);
    QVERIFY(chart->Timer1->isActive());
    QCOMPARE(chart->Timer1->interval(), 60000);
    chart->BuildSingleChart(true);
    QVERIFY(chart->Timer1->isActive());  // every rebuild sets it again
    m_floor->main->Open(QStringLiteral("fAddTables"));  // another child in front
    QVERIFY(!chart->Timer1->isActive());
}

// How the director leaves the chart's picker.
enum class PickerLeft { FocusTaken, WindowDestroyed, WindowDestroyedBeforeTheFirstBuild };

void TestSingleChart::leavingThePickerRebuildsNothing_data()
{
    QTest::addColumn<PickerLeft>("left");
    QTest::newRow("the focus taken away") << PickerLeft::FocusTaken;
    QTest::newRow("the main window destroyed while shown") << PickerLeft::WindowDestroyed;
    QTest::newRow("the main window destroyed before the chart's first build")
        << PickerLeft::WindowDestroyedBeforeTheFirstBuild;
}

// The director opens the chart and leaves the picker with its date unchanged: nothing is read or
// rebuilt, also not when the leaving is Qt's teardown of the main window moving the focus. A chart
// opened inside a wait on the server has its first build put off until the wait has ended; a
// teardown before that build neither builds nor reads, though its picker's date was never shown.
void TestSingleChart::leavingThePickerRebuildsNothing()
{
    QFETCH(PickerLeft, left);
    AddTable({QStringLiteral("7"), Today});
    QVERIFY(QTest::qWaitForWindowActive(m_floor->main.get()));
    fSeatingChartSingle *chart = nullptr;
    if (left == PickerLeft::WindowDestroyedBeforeTheFirstBuild) {
        db::ServerWait wait;
        wait.turn([&] { chart = open(); });
    } else {
        chart = open();
    }
    chart->DTPicker1->setFocus();
    QVERIFY(chart->DTPicker1->hasFocus());
    const qint64 sent = db::StatementsSent();
    if (left == PickerLeft::FocusTaken)
        chart->DTPicker1->clearFocus();
    else
        m_floor->main.reset();
    QCoreApplication::processEvents();  // a put-off first build goes with its window
    QCOMPARE(db::StatementsSent(), sent);
}

using ChartRequest = std::function<void(fMain &main, fSeatingChartSingle &chart)>;

void TestSingleChart::rebuiltAfterAWriteNotInItsWait_data()
{
    QTest::addColumn<ChartRequest>("request");
    QTest::addColumn<QString>("header");  // the one table shown afterwards
    QTest::addColumn<int>("seats");
    QTest::newRow("the picker's date changed")
        << ChartRequest([](fMain &, fSeatingChartSingle &chart) { chart.DTPicker1->setDate(Today.addDays(1)); })
        << "B" << 5;
    QTest::newRow("the chart brought to the front") << ChartRequest([](fMain &main, fSeatingChartSingle &chart) {
        main.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(chart.parentWidget()));
    }) << "7" << 10;
}

// A seat is added to table 7 while another workstation holds the lock; during the write's wait the
// chart is asked to rebuild. It is rebuilt once the write is done, not inside its wait.
void TestSingleChart::rebuiltAfterAWriteNotInItsWait()
{
    QFETCH(ChartRequest, request);
    QFETCH(QString, header);
    QFETCH(int, seats);
    const qint64 seven = AddTable({QStringLiteral("7"), Today, QTime(19, 30), 9});
    AddTable({QStringLiteral("B"), Today.addDays(1), QTime(19, 30), 5});
    fSeatingChartSingle *chart = open();
    m_floor->main->Open(QStringLiteral("fAddTables"));
    const QPointer<QLabel> shown = chart->Label.at(1);
    const testsupport::LongLockWaits longWaits;
    testsupport::OtherWorkstation holder;
    QVERIFY(holder.tookLock());
    int turns = 0;
    {
        const db::OnEachTurn eachTurn([&](db::ServerWait &) {
            if (++turns == 2) {
                request(*m_floor->main, *chart);
                holder.letGo();
            }
        });
        QVERIFY(AddSeatToSingleTable({AccessLevel(2)}, seven).done());
    }
    QVERIFY(turns >= 2);
    QCOMPARE(chart->Label.at(1), shown.data());
    QTRY_VERIFY(!shown);
    QCOMPARE(headers(*chart), QStringList{header});
    QCOMPARE(chart->List.at(1)->rowCount(), seats + 1);
}

QTEST_MAIN(TestSingleChart)
#include "tst_singlechart.moc"
