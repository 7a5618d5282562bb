// The tournament picker: the open tournaments it lists, the current tournament and the header
// caption that its plain mode sets from the main window's "Tournament" button, and the id that
// its search mode answers without touching either.
#include "tournamentfixtures.h"

#include "support/gridtesting.h"
#include "support/testdb.h"

#include "formkit/dialogs.h"
#include "screens/screens.h"
#include "shell/fMain.h"
#include "tournaments/fSelectTournament.h"
#include "tournaments/tournamentscreens.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tournaments_test;
using namespace testsupport;

namespace {

// Moves the current index to column 0 of the row without clicking, so no double-click accept is
// triggered.
void standAt(fSelectTournament &picker, int row)
{
    picker.ssDBgrid1->setCurrentIndex(picker.ssDBgrid1->model()->index(row, 0));
}

}  // namespace

// Each test function gets a fresh database from init and runs once for each global row that
// AddEngineRows supplies.
class TestTournamentPicker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { AddEngineRows(); }
    void init();
    void cleanup();

    void listsOpenTournaments_data();
    void listsOpenTournaments();
    void headerCaption_data();
    void headerCaption();
    void searchModeAnswersTheId();
    void emptyListChoosesNothing();

private:
    std::unique_ptr<TestDatabase> m_database;
};

void TestTournamentPicker::init()
{
    m_database = StartWithTournaments();
}

void TestTournamentPicker::cleanup()
{
    EndWithTournaments(m_database);
}

void TestTournamentPicker::listsOpenTournaments_data()
{
    QTest::addColumn<bool>("hidePast");
    QTest::addColumn<bool>("notLinked");
    QTest::addColumn<QStringList>("listed");
    // Sorted by date, then time: Last week, Today early at 11:00, Today late at 21:00, then Linked
    // tomorrow. Closed is never listed.
    QTest::newRow("past shown") << false << false << QStringList{"Last week", "Today early", "Today late", "Linked"};
    QTest::newRow("past hidden") << true << false << QStringList{"Today early", "Today late", "Linked"};
    // The second constructor argument leaves out the row added with a fifth value of 4, here
    // Linked.
    QTest::newRow("not linked") << false << true << QStringList{"Last week", "Today early", "Today late"};
}

void TestTournamentPicker::listsOpenTournaments()
{
    QFETCH(bool, hidePast);
    QFETCH(bool, notLinked);
    QFETCH(QStringList, listed);
    db::Connection c = m_database->connect();
    AddTournamentRow(c, {QStringLiteral("Linked"), DaysFromToday(1), QTime(12, 0), false, 4});
    AddTournamentRow(c, {QStringLiteral("Today late"), DaysFromToday(0), QTime(21, 0)});
    AddTournamentRow(c, {QStringLiteral("Closed"), DaysFromToday(0), QTime(10, 0), true});
    AddTournamentRow(c, {QStringLiteral("Today early"), DaysFromToday(0), QTime(11, 0)});
    AddTournamentRow(c, {QStringLiteral("Last week"), DaysFromToday(-7)});
    mMain::HideTourny = hidePast;
    // Plain mode, as the main window opens it; notLinked goes in as the second argument.
    fSelectTournament picker(fSelectTournament::Mode::CurrentTournament, notLinked);
    QCOMPARE(ShownColumn(picker.ssDBgrid1, 0), listed);
    QStringList captions;
    // The picker's first caption is "Event Name", while the list screen's Look in calls the same
    // column "Tournament Name".
    for (int column = 0; column < 6; ++column)
        captions << picker.ssDBgrid1->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(captions, (QStringList{"Event Name", "Date", "Time", "Tables", "Seats", "Venue"}));
}

void TestTournamentPicker::headerCaption_data()
{
    QTest::addColumn<QString>("dayMonth");
    QTest::addColumn<bool>("clock24");
    QTest::addColumn<QString>("caption");
    // The caption has a leading space, the name, three spaces, then the date and time in brackets
    // and a trailing space. The date order follows DayMonthShort and the time follows Clock24Hour,
    // so 19:30 shows as 7:30 PM on a 12-hour clock.
    QTest::newRow("month first, 24 hours") << "m/d" << true << " Sunday Special   [3/7/2025 19:30] ";
    QTest::newRow("day first, 12 hours") << "d/m" << false << " Sunday Special   [7/3/2025 7:30 PM] ";
}

void TestTournamentPicker::headerCaption()
{
    QFETCH(QString, dayMonth);
    QFETCH(bool, clock24);
    QFETCH(QString, caption);
    mMain::DayMonthShort = dayMonth;
    mMain::Clock24Hour = clock24;
    db::Connection c = m_database->connect();
    AddTournamentRow(c, {QStringLiteral("Earlier"), QDate(2025, 3, 7), QTime(12, 0)});
    const qint64 sunday = AddTournamentRow(c, {QStringLiteral("Sunday Special"), QDate(2025, 3, 7), QTime(19, 30)});
    // Registering the screens is what lets the Tournament button open the picker as a modal.
    RegisterTournamentScreens();
    fMain main;
    main.show();
    // The header stays hidden until a tournament has been chosen.
    QVERIFY(main.LabHeader->isHidden());
    DialogScript script;
    script.onModal(QStringLiteral("fSelectTournament"), [](QDialog &dialog) {
        auto &picker = static_cast<fSelectTournament &>(dialog);
        // Row 1 is Sunday Special: both rows are dated 3/7/2025, and Earlier is at 12:00.
        // cmdAction[0] confirms the choice.
        standAt(picker, 1);
        picker.cmdAction[0]->click();
    });
    QTest::mouseClick(main.cTournament, Qt::LeftButton);
    QCOMPARE(script.modals(), QStringList{"fSelectTournament"});
    QCOMPARE(main.LabHeader->text(), caption);
    QVERIFY(main.LabHeader->isVisible());
    QCOMPARE(mMain::CurrentTournamentId, static_cast<qint32>(sunday));
    QCOMPARE(mMain::CurrentTournamentName, QStringLiteral("Sunday Special"));

    // Cancel changes nothing.
    script.onModal(QStringLiteral("fSelectTournament"), [](QDialog &dialog) {
        auto &picker = static_cast<fSelectTournament &>(dialog);
        // Moving to another row and then pressing cmdAction[1] must leave the id, the name and the
        // caption as they were.
        standAt(picker, 0);
        picker.cmdAction[1]->click();
    });
    QTest::mouseClick(main.cTournament, Qt::LeftButton);
    QCOMPARE(main.LabHeader->text(), caption);
    QCOMPARE(mMain::CurrentTournamentId, static_cast<qint32>(sunday));
}

void TestTournamentPicker::searchModeAnswersTheId()
{
    db::Connection c = m_database->connect();
    AddTournamentRow(c, {QStringLiteral("Alpha"), DaysFromToday(1)});
    const qint64 beta = AddTournamentRow(c, {QStringLiteral("Beta"), DaysFromToday(2)});
    mMain::CurrentTournamentId = 77;
    mMain::CurrentTournamentName = QStringLiteral("Current");
    fMain main;
    main.show();
    {
        // Search mode is constructed and shown directly, without the main window's button, and
        // answers through ID() alone.
        fSelectTournament picker(fSelectTournament::Mode::Search, false, &main);
        // ID() is 0 until a row is chosen.
        QCOMPARE(picker.ID(), 0);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        // A double-click on a row accepts the dialog and records that row's id.
        ClickRow(picker.ssDBgrid1, 1, true);
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QCOMPARE(picker.ID(), static_cast<qint32>(beta));
    }
    {
        fSelectTournament picker(fSelectTournament::Mode::Search, false, &main);
        // Cancelling straight away leaves ID() at 0.
        picker.cmdAction[1]->click();
        QCOMPARE(picker.ID(), 0);
    }
    // Neither search-mode pick changed the current tournament or showed the header.
    QCOMPARE(mMain::CurrentTournamentId, 77);
    QCOMPARE(mMain::CurrentTournamentName, QStringLiteral("Current"));
    QVERIFY(main.LabHeader->isHidden());
}

void TestTournamentPicker::emptyListChoosesNothing()
{
    db::Connection c = m_database->connect();
    // The only tournament is closed, so the picker opens with an empty list.
    AddTournamentRow(c, {QStringLiteral("Closed"), DaysFromToday(1), QTime(18, 0), true});
    RegisterTournamentScreens();
    fMain main;
    main.show();
    bool stayedOpen = false;
    DialogScript script;
    script.onModal(QStringLiteral("fSelectTournament"), [&](QDialog &dialog) {
        auto &picker = static_cast<fSelectTournament &>(dialog);
        // The spy records whether the confirm click ended the dialog. No finished signal means
        // that, with no row, the confirm button does nothing.
        QSignalSpy finished(&picker, &QDialog::finished);
        picker.cmdAction[0]->click();
        stayedOpen = finished.isEmpty();
    });
    QTest::mouseClick(main.cTournament, Qt::LeftButton);
    QVERIFY(stayedOpen);
    QCOMPARE(mMain::CurrentTournamentId, 0);
    QVERIFY(main.LabHeader->isHidden());
}

QTEST_MAIN(TestTournamentPicker)
#include "tst_tournamentpicker.moc"
