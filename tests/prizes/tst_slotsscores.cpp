// "Single-table Scores" on both engines: the heats listed around 06:00 and the cut-off, scores
// typed on two workstations, Clear, the ranking with shared places, the workbook read back and
// the printed slip, a full twelve-seat heat included, and scores typed while another workstation
// holds the lock.
#include "support/gridtesting.h"
#include "support/listgestures.h"
#include "support/pdfreading.h"
#include "support/testdb.h"
#include "support/workers.h"
#include "support/xlsxreader.h"

#include "database/wallclock.h"
#include "formkit/dialogs.h"
#include "formkit/filehelpers.h"
#include "output/printing.h"
#include "prizes/fPrizeSlots.h"
#include "prizes/prizefixtures.h"
#include "prizes/slotsscores.h"
#include "values/mMain.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <utility>

using testsupport::TestDatabase;

namespace {

// The fixed day every heat and the overridden clock are set on; with the "d/m" setting of init,
// heats on it show as "10/3/26" in captions.
const QDate Today(2026, 3, 10);

// Adds a single-table heat through the prize fixtures, then sets single_start to false so the heat
// can be listed; heatsListed sets it to true to keep a heat off the list.
qint64 addGame(db::Connection &c, const QDate &date, const QTime &time, const QString &name = QStringLiteral("S1"))
{
    prize_test::SingleTableGame game;
    game.name = name;
    game.date = date;
    game.time = time;
    const qint64 id = prize_test::AddSingleTableGame(c, game);
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE tables SET single_start = ? WHERE id = ?"), {false, id});
    return id;
}

// Seats one player in the heat as a "Receipt" journal row with no tournament. The score goes in
// chip_count, the name is "Player <seat>" and the number is 100 + seat, so seat 4 is number 104.
qint64 addPlayer(db::Connection &c, qint64 tableId, int seat, double score)
{
    return testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                        .set(QStringLiteral("table_id"), tableId)
                                                        .set(QStringLiteral("tournament_id"), 0)
                                                        .set(QStringLiteral("type"), QStringLiteral("Receipt"))
                                                        .set(QStringLiteral("seat"), seat)
                                                        .set(QStringLiteral("player_name"), QStringLiteral("Player %1").arg(seat))
                                                        .set(QStringLiteral("player_number"), 100 + seat)
                                                        .set(QStringLiteral("chip_count"), score));
}

// Heats S1 at 20:00 and S2 at 21:00 today, seat 1 of each with its score.
std::pair<qint64, qint64> addTwoHeats(db::Connection &c, double firstScore, double laterScore)
{
    // S1 gets the earlier time, so it is the heat listed and chosen first when the screen opens.
    const qint64 first = addGame(c, Today, QTime(20, 0));
    const qint64 later = addGame(c, Today, QTime(21, 0), QStringLiteral("S2"));
    addPlayer(c, first, 1, firstScore);
    addPlayer(c, later, 1, laterScore);
    return {first, later};
}

// Reads the stored scores ordered by seat, so index 0 is the lowest seat whatever order the
// players were inserted in.
QList<double> storedScores(db::Connection &c, qint64 tableId)
{
    QList<double> scores;
    db::Query q = c.select(QStringLiteral("SELECT chip_count FROM transactions WHERE table_id = ? ORDER BY seat"), {tableId});
    while (q.next())
        scores << q.number(QStringLiteral("chip_count"));
    return scores;
}

// Moves to the Score column (column 2) of the row, opens the editor with Enter, and empties it
// with Ctrl+A and Delete before typing. The keys stay in Text1 until something else commits them.
void typeScore(fPrizeSlots &screen, int row, const QString &keys)
{
    screen.Grid->setCurrentCell(row, 2);
    QTest::keyClick(screen.Grid, Qt::Key_Return);
    QTest::keyClick(screen.Text1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(screen.Text1, Qt::Key_Delete);
    QTest::keyClicks(screen.Text1, keys);
}

// What reads the heat's scores afresh or acts on them.
using ScreenStep = std::function<void(fPrizeSlots &)>;

}  // namespace

// Each test runs once per engine row from initTestCase_data, on a fresh full database and settings
// made in init.
class TestSlotsScores : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Adds one data row per database engine, so every test below runs on each engine.
    void initTestCase_data() { testsupport::AddEngineRows(); }

    void init()
    {
        // A new database per test, so no heat or score carries over between tests.
        m_database = prize_test::StartFullDatabase();
        mMain::AccessLevel = 2;  // the Scores screen's level
        mMain::CurrencySymbol = QStringLiteral("$");
        mMain::DayMonthShort = QStringLiteral("d/m");
        mMain::Clock24Hour = true;
        mMain::PlayerNumberCaption = QStringLiteral("Member No");
        mMain::ReceiptPrinter = QStringLiteral("Slips");
        // Pins the wall clock to noon on Today, so the list of heats and its cut-off are read
        // against a known "now".
        m_clock = std::make_unique<WallClockOverride>(QDateTime(Today, QTime(12, 0)));
    }
    void cleanup()
    {
        // The clock override goes before the database.
        m_clock.reset();
        m_database.reset();
    }

    // The expected list keeps today's heats from 06:00 on, in time order, then the heat two days
    // back. The heat three days back, the 05:59 heat and the heat with single_start set to true
    // are all left out.
    void heatsListed()
    {
        db::Connection c = m_database->connect();
        addGame(c, Today.addDays(-3), QTime(20, 0), QStringLiteral("Cut off"));
        const qint64 eighth = addGame(c, Today.addDays(-2), QTime(20, 0), QStringLiteral("Eighth"));
        addGame(c, Today, QTime(5, 59), QStringLiteral("Early"));
        const qint64 six = addGame(c, Today, QTime(6, 0), QStringLiteral("Six"));
        const qint64 afternoon = addGame(c, Today, QTime(14, 0), QStringLiteral("Afternoon"));
        const qint64 morning = addGame(c, Today, QTime(9, 0), QStringLiteral("Morning"));
        const qint64 closed = addGame(c, Today, QTime(10, 0), QStringLiteral("Closed"));
        testsupport::Fixture(c).exec(QStringLiteral("UPDATE tables SET single_start = ? WHERE id = ?"), {true, closed});
        DialogScript script;
        fPrizeSlots screen;
        // The grid stays empty until the screen is activated.
        QCOMPARE(screen.Grid->rowCount(), 0);
        screen.ScreenActivated();
        QList<qint64> listed;
        for (int i = 0; i < screen.List1->count(); ++i)
            listed << screen.List1->item(i)->data(Qt::UserRole).toLongLong();
        // The Afternoon heat is inserted before Morning, yet Morning is listed first.
        QCOMPARE(listed, (QList<qint64>{six, morning, afternoon, eighth}));
        // The first heat listed is the one chosen on activation.
        QCOMPARE(screen.SelectedTableId, six);
        QCOMPARE(screen.FramePlus1->title(), QStringLiteral("Six - 10/3/26 06:00"));

        // A handed-over game that is not listed.
        mMain::HandOverSelection = HandOver::singleTable(closed);
        // Handing over a heat the list leaves out shows one message and clears the hand-over.
        screen.ScreenActivated();
        QCOMPARE(script.texts(), QStringList{"Cannot edit the selected table."});
        QVERIFY(mMain::HandOverSelection.isEmpty());
    }

    // After a score, Enter leaves the editor one row down in the Score column: the next number
    // typed is the next seat's score.
    void enterGoesDownTheColumn()
    {
        db::Connection c = m_database->connect();
        const qint64 game = addGame(c, Today, QTime(20, 0));
        for (const int seat : {1, 2, 3})
            addPlayer(c, game, seat, 0);
        DialogScript script;
        fPrizeSlots screen;
        screen.ScreenActivated();
        // After the two Enters, seats 1 and 2 hold the typed scores and seat 3 keeps its 0, so
        // each Enter moved down exactly one row.
        QVERIFY(testsupport::FocusCell(screen.Grid, 0, 2));
        testsupport::EnterInCell(QStringLiteral("1500"));
        testsupport::EnterInCell(QStringLiteral("900"));
        QCOMPARE(storedScores(c, game), (QList<double>{1500, 900, 0}));
    }

    void scoresFromTwoWorkstations()
    {
        db::Connection c = m_database->connect();
        const qint64 game = addGame(c, Today, QTime(20, 0));
        // The seats are inserted out of order to show that grid rows follow seat order: row 0 is
        // Player 1.
        addPlayer(c, game, 2, 0);
        addPlayer(c, game, 1, 0);
        addPlayer(c, game, 3, 0);
        DialogScript script;
        fPrizeSlots first;
        // Two screens on the same heat stand in for two workstations; each stores its own typed
        // scores.
        first.ScreenActivated();
        fPrizeSlots second;
        second.ScreenActivated();
        QCOMPARE(first.Grid->item(0, 1)->text(), QStringLiteral("Player 1"));

        typeScore(first, 0, QStringLiteral("1,500"));  // "," cannot be typed
        // A minus sign and a decimal point are both accepted.
        typeScore(second, 1, QStringLiteral("-5"));
        typeScore(second, 2, QStringLiteral("12.5"));
        QCOMPARE(storedScores(c, game), (QList<double>{1500, -5, 12.5}));
        // The first screen shows the score without the comma that was not typed.
        QCOMPARE(first.Grid->item(0, 2)->text(), QStringLiteral("1500"));

        // An emptied score stores 0; the Score column is the last a key reaches.
        first.Grid->setCurrentCell(2, 2);
        QTest::keyClick(first.Grid, Qt::Key_Delete);
        QTest::keyClick(first.Grid, Qt::Key_Right);
        QCOMPARE(first.Grid->currentColumn(), 2);
        QCOMPARE(storedScores(c, game), (QList<double>{1500, -5, 0}));

        // Clear: No changes nothing, Yes stores 0 everywhere.
        script.answer(MsgResult::No);
        first.cmdClear->click();
        QCOMPARE(storedScores(c, game), (QList<double>{1500, -5, 0}));
        script.answer(MsgResult::Yes);
        first.cmdClear->click();
        QCOMPARE(storedScores(c, game), (QList<double>{0, 0, 0}));
        // The question names the heat with its caption, and No is the default button.
        QCOMPARE(script.messages().at(0).text, QStringLiteral("Are you sure you want to clear all scores?\n\nS1 - 10/3/26 20:00"));
        QCOMPARE(script.messages().at(0).defaultButton, MsgResult::No);
    }

    // A score typed while another workstation holds the lock: each way of reading the scores
    // afresh or acting on them waits, the score still in its cell and the heat still chosen, and
    // goes on once the lock is free, the score stored in the heat it was typed for.
    void heldLockKeepsTypedScore_data()
    {
        // Each row is a step run twice: once while another workstation holds the lock, and once
        // after it has let go.
        QTest::addColumn<ScreenStep>("step");
        QTest::newRow("another heat chosen")
            << ScreenStep([](fPrizeSlots &s) { prize_test::ClickOtherGame(*s.List1); });
        QTest::newRow("the highlight taken off") << ScreenStep([](fPrizeSlots &s) { testsupport::CtrlClick(*s.List1, 0); });
        QTest::newRow("&Clear") << ScreenStep([](fPrizeSlots &s) { s.cmdClear->click(); });  // No once free
        QTest::newRow("&Print") << ScreenStep([](fPrizeSlots &s) { s.cmdPrint->click(); });  // no printer once free
        QTest::newRow("coming back to the screen") << ScreenStep([](fPrizeSlots &s) { s.ScreenActivated(); });
        QTest::newRow("another heat handed over") << ScreenStep([](fPrizeSlots &s) {
            mMain::HandOverSelection = HandOver::singleTable(prize_test::OtherGame(*s.List1));
            s.ScreenActivated();
        });
    }
    void heldLockKeepsTypedScore()
    {
        QFETCH(ScreenStep, step);
        // With no receipt printer set, the &Print row prints nothing once the lock is free.
        mMain::ReceiptPrinter = QStringLiteral("None");
        db::Connection c = m_database->connect();
        const qint64 game = addGame(c, Today, QTime(20, 0));
        const qint64 later = addGame(c, Today, QTime(21, 0), QStringLiteral("S2"));
        addPlayer(c, game, 1, 0);
        addPlayer(c, game, 2, 0);
        addPlayer(c, later, 1, 0);
        DialogScript script;
        fPrizeSlots screen;
        screen.ScreenActivated();
        QCOMPARE(screen.SelectedTableId, game);

        // The other workstation takes the lock before the score is typed, so the score cannot be
        // stored yet.
        testsupport::OtherWorkstation other;
        QVERIFY(other.tookLock());
        typeScore(screen, 0, QStringLiteral("1500"));
        // While the lock is held, the step shows the kept-edit message. The typed score stays in
        // its cell, S1 stays chosen and highlighted, nothing is stored, and any hand-over is
        // cleared.
        step(screen);
        QCOMPARE(script.texts(), QStringList{prize_test::KeptEditText});
        QCOMPARE(screen.Grid->item(0, 2)->text(), QStringLiteral("1500"));
        QCOMPARE(screen.SelectedTableId, game);
        QCOMPARE(prize_test::SelectedGame(*screen.List1), game);
        QCOMPARE(storedScores(c, game), (QList<double>{0, 0}));
        QVERIFY(mMain::HandOverSelection.isEmpty());  // declined, not left for the screen opened next

        other.finish();
        script.clear();
        // Running the step again after the lock is freed stores 1500 in S1, not in S2, even for
        // rows that choose S2, and shows no kept-edit message.
        step(screen);
        QVERIFY(!script.texts().contains(prize_test::KeptEditText));
        QCOMPARE(storedScores(c, game), (QList<double>{1500, 0}));
        QCOMPARE(storedScores(c, later), QList<double>{0});
    }

    // Another heat clicked while a typed score waits for the lock: the list goes back to the heat
    // the score was typed for, and once the lock is free "&Print" and "&Clear" act on that heat,
    // the one highlighted.
    void heatClickedWhileScoreWaits()
    {
        db::Connection c = m_database->connect();
        // S1 starts at 0 and S2 at 700, so a Clear on the wrong heat would show in S2's stored
        // score.
        const auto [game, later] = addTwoHeats(c, 0, 700);
        DialogScript script;
        TestPrinters printers;
        const QString pdf = m_database->folder() + QStringLiteral("/slip.pdf");
        printers.addPdfPrinter(QStringLiteral("Slips"), pdf);
        fPrizeSlots screen;
        screen.ScreenActivated();

        testsupport::OtherWorkstation other;
        QVERIFY(other.tookLock());
        typeScore(screen, 0, QStringLiteral("1500"));
        // Clicking S2 while the score waits shows the kept-edit message and puts the highlight
        // back on S1.
        prize_test::ClickOtherGame(*screen.List1);
        QCOMPARE(script.texts(), QStringList{prize_test::KeptEditText});
        QCOMPARE(prize_test::SelectedGame(*screen.List1), game);
        QCOMPARE(screen.SelectedTableId, game);
        other.finish();

        script.clear();
        // The slip is read from the PDF printer named "Slips". It shows S1 with 1,500, with a
        // thousands separator, and no S2, so the waiting score was stored before printing.
        screen.cmdPrint->click();
        QVERIFY(script.messages().isEmpty());
        const QStringList slip = testsupport::ReadPdfText(pdf).texts();
        QVERIFY2(slip.contains("S1") && slip.contains("1,500") && !slip.contains("S2"), qPrintable(slip.join(u' ')));

        script.answer(MsgResult::Yes);
        screen.cmdClear->click();
        QCOMPARE(script.texts(), QStringList{"Are you sure you want to clear all scores?\n\nS1 - 10/3/26 20:00"});
        // Only S1 is cleared; S2 keeps 700.
        QCOMPARE(storedScores(c, game), QList<double>{0});
        QCOMPARE(storedScores(c, later), QList<double>{700});
    }

    // The heat "&Clear" and "&Print" act on is the one highlighted, however it was; with none
    // highlighted they act on none.
    void heatHighlightedIsActedOn_data()
    {
        // Each gesture is made with S1 highlighted; the expected heat is S2 or nothing.
        QTest::addColumn<ScreenStep>("gesture");  // made with S1 highlighted
        QTest::addColumn<QString>("heat");        // the heat acted on; empty: none
        QTest::newRow("a press on S1 dragged onto S2")
            << ScreenStep([](fPrizeSlots &s) { testsupport::DragAcross(*s.List1, 0, 1); }) << "S2";
        QTest::newRow("a Ctrl+click that takes S1's highlight off")
            << ScreenStep([](fPrizeSlots &s) { testsupport::CtrlClick(*s.List1, 0); }) << "";
        QTest::newRow("the list read again with no heat left in it")
            << ScreenStep([this](fPrizeSlots &s) {
                   db::Connection c = m_database->connect();
                   testsupport::Fixture(c).exec(QStringLiteral("UPDATE tables SET single_start = ? WHERE id > ?"),
                                                {true, 0});
                   s.ScreenActivated();
               })
            << "";
    }
    void heatHighlightedIsActedOn()
    {
        QFETCH(ScreenStep, gesture);
        QFETCH(QString, heat);
        db::Connection c = m_database->connect();
        const auto [game, later] = addTwoHeats(c, 500, 700);
        DialogScript script;
        TestPrinters printers;
        const QString pdf = m_database->folder() + QStringLiteral("/slip.pdf");
        printers.addPdfPrinter(QStringLiteral("Slips"), pdf);
        fPrizeSlots screen;
        screen.ScreenActivated();
        QCOMPARE(prize_test::SelectedGame(*screen.List1), game);

        gesture(screen);
        // The frame caption follows the highlight: S2's caption, or blank with none highlighted.
        QCOMPARE(screen.FramePlus1->title(), heat.isEmpty() ? QString() : heat + QStringLiteral(" - 10/3/26 21:00"));
        screen.cmdPrint->click();
        // With no heat highlighted, Print writes no PDF, and Clear asks nothing and clears
        // nothing.
        QCOMPARE(QFile::exists(pdf), !heat.isEmpty());
        if (!heat.isEmpty())
            QVERIFY(testsupport::ReadPdfText(pdf).texts().contains(heat));
        script.answer(MsgResult::Yes);
        screen.cmdClear->click();
        QCOMPARE(script.texts(), heat.isEmpty() ? QStringList()
                                                : QStringList{"Are you sure you want to clear all scores?\n\nS2 - 10/3/26 21:00"});
        // S1 keeps 500 in every row; S2 drops to 0 only when it was the heat acted on.
        QCOMPARE(storedScores(c, game), QList<double>{500});
        QCOMPARE(storedScores(c, later), QList<double>{heat.isEmpty() ? 700.0 : 0.0});
    }

    // Another heat chosen while the database cannot be read: one message, no caption of the heat
    // shown before, and once it can be read "&Clear", "&XLS Report" and "&Print" wait for a heat
    // that is read.
    void unreadHeatIsNotActedOn_data()
    {
        QTest::addColumn<ScreenStep>("step");
        QTest::newRow("&Clear") << ScreenStep([](fPrizeSlots &s) { s.cmdClear->click(); });  // Yes if asked
        QTest::newRow("&XLS Report") << ScreenStep([](fPrizeSlots &s) { s.cmdXLS->click(); });
        QTest::newRow("&Print") << ScreenStep([](fPrizeSlots &s) { s.cmdPrint->click(); });
    }
    void unreadHeatIsNotActedOn()
    {
        QFETCH(ScreenStep, step);
        db::Connection c = m_database->connect();
        const auto [game, later] = addTwoHeats(c, 500, 700);
        DialogScript script;
        DesktopScript desktop;
        // A program is registered for the workbook type, so an XLS report would show up in
        // openedFiles.
        desktop.registerProgram(QString::fromLatin1(WorkbookMimeType), QStringLiteral("sheets.desktop"));
        TestPrinters printers;
        const QString pdf = m_database->folder() + QStringLiteral("/slip.pdf");
        printers.addPdfPrinter(QStringLiteral("Slips"), pdf);
        fPrizeSlots screen;
        screen.ScreenActivated();
        QCOMPARE(screen.SelectedTableId, game);

        // With the connection pointed at an unreachable database, choosing S2 gives one message
        // and a blank caption rather than S1's.
        db::ConnectionString = m_database->unreachable();
        prize_test::ClickOtherGame(*screen.List1);
        QCOMPARE(script.texts().size(), 1);
        QCOMPARE(screen.FramePlus1->title(), QString());

        // The connection is restored and Yes is scripted. No new message, no opened workbook, no
        // PDF and unchanged scores show that the step did nothing on the heat that was never read.
        db::ConnectionString = m_database->settings();
        script.answer(MsgResult::Yes);
        step(screen);
        QCOMPARE(script.texts().size(), 1);
        QVERIFY(desktop.openedFiles().isEmpty());
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(storedScores(c, game), QList<double>{500});
        QCOMPARE(storedScores(c, later), QList<double>{700});
    }

    // Leaving with a score unsaved names it; once the lock is free it is stored without a word.
    void leavingWithAnUnsavedScore()
    {
        db::Connection c = m_database->connect();
        const qint64 game = addGame(c, Today, QTime(20, 0));
        addPlayer(c, game, 1, 0);
        DialogScript script;
        // Both rounds use the same database: the held round leaves seat 1 at 0, so the free round
        // starts from 0 as well.
        for (const bool held : {true, false}) {
            script.clear();
            fPrizeSlots screen;
            screen.ScreenActivated();
            // The lost-edits message names the heat caption, seat, player and the typed score. It
            // appears only when the lock is held, and the score is then not stored.
            prize_test::TypeThenLeave(screen, held, [&] {
                typeScore(screen, 0, QStringLiteral("12.5"));
            });
            const QStringList told{prize_test::LostEditsText({"S1 - 10/3/26 20:00: seat 1, Player 1, score 12.5"})};
            QCOMPARE(script.texts(), held ? told : QStringList());
            QCOMPARE(storedScores(c, game), QList<double>{held ? 0 : 12.5});
        }
    }

    void ranking_data()
    {
        // Scores are listed in seat order starting at seat 1. The expected seats are in ranked
        // order, and each place belongs to the seat at the same index.
        QTest::addColumn<QList<double>>("scores");  // by seat
        QTest::addColumn<QList<qint64>>("seats");   // ranked
        QTest::addColumn<QList<qint64>>("places");
        // Seat 3 (900) is first. Seats 1 and 4 (750) share place 2 in seat order, and seat 2 (0)
        // takes place 3, with no place skipped.
        QTest::newRow("equal scores share a place") << QList<double>{750, 0, 900, 750} << QList<qint64>{3, 1, 4, 2}
                                                    << QList<qint64>{1, 2, 2, 3};
        // When every score is 0, every place is 0.
        QTest::newRow("every score 0") << QList<double>{0, 0} << QList<qint64>{1, 2} << QList<qint64>{0, 0};
        // A negative score ranks below 0: seat 1 (-5) comes last, in place 3.
        QTest::newRow("negative below 0") << QList<double>{-5, 0, 10} << QList<qint64>{3, 2, 1} << QList<qint64>{1, 2, 3};
    }
    void ranking()
    {
        QFETCH(QList<double>, scores);
        QFETCH(QList<qint64>, seats);
        QFETCH(QList<qint64>, places);
        db::Connection c = m_database->connect();
        const qint64 game = addGame(c, Today, QTime(20, 0));
        for (int i = 0; i < scores.size(); ++i)
            addPlayer(c, game, i + 1, scores.at(i));
        QList<qint64> rankedSeats, rankedPlaces;
        // RankSlotsScores is called straight on the connection, without the screen.
        for (const SlotsScore &s : RankSlotsScores(c, game)) {
            rankedSeats << s.seat;
            rankedPlaces << s.place;
        }
        QCOMPARE(rankedSeats, seats);
        QCOMPARE(rankedPlaces, places);
    }

    void sheetAndSlip()
    {
        db::Connection c = m_database->connect();
        const qint64 game = addGame(c, Today, QTime(20, 0));
        // Ranked: seat 5 (1234567), seat 1 (900), seats 2 and 3 (750, place 3), then 11 down to 5
        // in places 4 to 10. Seat 4 (0) is last, in place 11.
        const double scores[12] = {900, 750, 750, 0, 1234567, 5, 6, 7, 8, 9, 10, 11};
        for (int seat = 1; seat <= 12; ++seat)
            addPlayer(c, game, seat, scores[seat - 1]);
        DialogScript script;
        DesktopScript desktop;
        desktop.registerProgram(QString::fromLatin1(WorkbookMimeType), QStringLiteral("sheets.desktop"));
        fPrizeSlots screen;
        screen.ScreenActivated();

        screen.cmdXLS->click();
        QCOMPARE(desktop.openedFiles().size(), 1);
        // The workbook is read before the file is removed.
        const testsupport::XlsxSheet sheet(desktop.openedFiles().first());
        QFile::remove(desktop.openedFiles().first());
        // A1 holds the heat caption and row 3 the headings; B3 uses the player-number caption set
        // in init. Players start in row 4.
        QCOMPARE(sheet.cell("A1").text, QStringLiteral("S1 - 10/3/26 20:00"));
        QCOMPARE(sheet.cell("B3").text, QStringLiteral("Member No"));
        QCOMPARE(sheet.cell("E3").text, QStringLiteral("Score"));
        QCOMPARE(sheet.cell("A4").text, QStringLiteral("Player 5"));
        QCOMPARE(sheet.cell("E4").number, 1234567.0);
        // Column D holds the place.
        QCOMPARE(sheet.cell("D6").number, 3.0);  // 750 after 1234567 and 900
        QCOMPARE(sheet.cell("D7").number, 3.0);
        // Rows 4 to 15 hold the twelve players, so row 15 is Player 4 in place 11 and row 16 is
        // empty.
        QCOMPARE(sheet.cell("A15").text, QStringLiteral("Player 4"));
        QCOMPARE(sheet.cell("D15").number, 11.0);
        QVERIFY(!sheet.has("A16"));

        TestPrinters printers;
        const QString pdf = m_database->folder() + QStringLiteral("/slip.pdf");
        printers.addPdfPrinter(QStringLiteral("Slips"), pdf);
        screen.cmdPrint->click();
        QVERIFY(script.messages().isEmpty());
        const int pages = testsupport::PdfPageCount(pdf);
        // Twelve players take more than one page of the slip.
        QVERIFY(pages > 1);
        const QStringList first = testsupport::ReadPdfText(pdf, 1).texts();
        QVERIFY(first.contains("SLOTS") && first.contains("TOURNAMENT"));
        // The slip prints the score with thousands separators.
        QVERIFY(first.contains("1,234,567"));
        QVERIFY(first.contains("Member") && first.contains("Place"));
        const QStringList last = testsupport::ReadPdfText(pdf, pages).texts();
        // "104" is the player number of seat 4 (100 + 4).
        QVERIFY2(last.contains("104"), qPrintable(last.join(u' ')));  // the last ranked player, score 0

        // Without the receipt printer nothing is printed.
        mMain::ReceiptPrinter = QStringLiteral("None");
        screen.cmdPrint->click();
        QCOMPARE(script.texts(), QStringList{"Check Printer - Could not print report"});
    }

private:
    // Made in init and dropped in cleanup, for each test.
    std::unique_ptr<TestDatabase> m_database;
    // Keeps Now() at Today noon while it exists.
    std::unique_ptr<WallClockOverride> m_clock;
};

QTEST_MAIN(TestSlotsScores)
#include "tst_slotsscores.moc"
