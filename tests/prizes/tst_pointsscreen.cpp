// The Points and Points Series screens as a director uses them, on both engines: the list with
// its cap and balance, two workstations editing one list, awarded places kept, Clear List and Auto
// refused after an award, Auto raising and lowering the total, points typed while another
// workstation holds the lock, and series saved and deleted.
#include "support/gridtesting.h"
#include "support/listgestures.h"
#include "support/testdb.h"
#include "support/workers.h"

#include "database/wallclock.h"
#include "formkit/dialogs.h"
#include "prizes/fPoints.h"
#include "prizes/fPointsType.h"
#include "prizes/prizefixtures.h"
#include "values/mMain.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using testsupport::TestDatabase;

namespace {

qint64 addTournament(db::Connection &c, qint64 totalPoints)
{
    return testsupport::Fixture(c).insert(QStringLiteral("tournament"), db::Row()
                                                      .set(QStringLiteral("event_name"), QStringLiteral("Points Cup"))
                                                      .set(QStringLiteral("date"), Now().date())
                                                      .set(QStringLiteral("time"), QTime(19, 0))
                                                      .set(QStringLiteral("tables"), 3)
                                                      .set(QStringLiteral("seats_per_table"), 10)
                                                      .set(QStringLiteral("no_of_entries"), 24)
                                                      .set(QStringLiteral("buy_in"), Currency::fromWhole(100))
                                                      .set(QStringLiteral("total_points"), totalPoints)
                                                      .set(QStringLiteral("closed"), false));
}

QStringList column(const fPoints &screen, int c)
{
    QStringList texts;
    for (int row = 0; row < screen.Grid->rowCount(); ++row)
        texts << screen.Grid->item(row, c)->text();
    return texts;
}

// Opens the editor on the cell and types the keys as a user does.
void typeInCell(fPoints &screen, int row, int c, const QString &keys)
{
    screen.Grid->setCurrentCell(row, c);
    QTest::keyClick(screen.Grid, Qt::Key_Return);
    if (!screen.Text1->isVisible())
        return;
    QTest::keyClick(screen.Text1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(screen.Text1, Qt::Key_Delete);
    QTest::keyClicks(screen.Text1, keys);
}

void open(fPoints &screen, qint64 id)
{
    mMain::HandOverSelection = HandOver::tournament(id);
    screen.ScreenActivated();
}

QList<qint64> stored(db::Connection &c, qint64 id, const QString &column)
{
    QList<qint64> values;
    db::Query q = c.select(QStringLiteral("SELECT %1 FROM points WHERE tournament_id = ? ORDER BY place, id").arg(column), {id});
    while (q.next())
        values << q.integer(column);
    return values;
}

qint64 totalPoints(db::Connection &c, qint64 id)
{
    return c.scalar(QStringLiteral("SELECT total_points FROM tournament WHERE id = ?"), {id}).toLongLong();
}

void addPlaces(fPoints &screen, DialogScript &script, int places)
{
    screen.Text2->setText(QString::number(places));
    script.answer(MsgResult::Ok);
    screen.Command1->click();
}

void award(db::Connection &c, qint64 tournamentId, qint64 place)
{
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE points SET player_id = 7, player_name = ?, transaction_no = 90 "
                          "WHERE tournament_id = ? AND place = ?"),
           {QStringLiteral("Ann Lee"), tournamentId, place});
}

// What reads the Points screen's list afresh or acts on it.
using ScreenStep = std::function<void(fPoints &)>;

}  // namespace

class TestPointsScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }

    void init()
    {
        m_database = prize_test::StartFullDatabase();
        mMain::AccessLevel = 2;  // the Points screen's level
        mMain::CurrencySymbol = QStringLiteral("$");
        mMain::FilePath = m_database->folder() + QLatin1Char('/');
    }
    void cleanup() { m_database.reset(); }

    void capsBalanceAndAwards()
    {
        db::Connection c = m_database->connect();
        addTournament(c, 0);  // no points event
        const qint64 id = addTournament(c, 1000);
        DialogScript script;
        fPoints screen;
        open(screen, id);
        QCOMPARE(screen.lstMultitable->count(), 1);
        QCOMPARE(screen.Label8->text(), QStringLiteral("6"));
        QCOMPARE(screen.Label2->text(), QStringLiteral("1,000"));
        QCOMPARE(screen.Grid->rowCount(), 0);
        QCOMPARE(screen.Text2->text(), QStringLiteral("0"));

        addPlaces(screen, script, 3);
        QCOMPARE(column(screen, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(stored(c, id, QStringLiteral("total_pool")), (QList<qint64>{1000, 1000, 1000}));

        typeInCell(screen, 0, 1, QStringLiteral("1,500"));  // "," cannot be typed
        QCOMPARE(screen.Text1->text(), QStringLiteral("1000"));  // capped by the balance
        typeInCell(screen, 0, 1, QStringLiteral("600"));
        typeInCell(screen, 1, 1, QStringLiteral("500"));
        QCOMPARE(screen.Text1->text(), QStringLiteral("400"));
        QCOMPARE(screen.Label11->text(), QStringLiteral("0"));
        typeInCell(screen, 2, 1, QStringLiteral("-50"));  // a negative value raises the balance
        QCOMPARE(screen.Label11->text(), QStringLiteral("50"));
        QCOMPARE(stored(c, id, QStringLiteral("points")), (QList<qint64>{600, 400, -50}));

        // An emptied cell stores 0.
        screen.Grid->setCurrentCell(2, 1);
        QTest::keyClick(screen.Grid, Qt::Key_Delete);
        QCOMPARE(stored(c, id, QStringLiteral("points")), (QList<qint64>{600, 400, 0}));

        // A smaller count puts the list's own back.
        screen.Text2->setText(QStringLiteral("1"));
        screen.Command1->click();
        QCOMPARE(screen.Text2->text(), QStringLiteral("3"));

        // An awarded place cannot be opened, cleared or replaced.
        award(c, id, 1);
        open(screen, id);
        typeInCell(screen, 0, 1, QStringLiteral("5"));
        QVERIFY(!screen.Text1->isVisible());
        screen.Grid->setCurrentCell(0, 0);
        QTest::keyClick(screen.Grid, Qt::Key_Delete);
        QCOMPARE(column(screen, 0), (QStringList{"1", "2", "3"}));
        script.clear();
        screen.Command2->click();
        screen.Command3->click();
        QCOMPARE(script.texts(), (QStringList{"Cannot clear list because a points have been given.",
                                              "Cannot apply points because points have been given."}));
        QCOMPARE(stored(c, id, QStringLiteral("points")), (QList<qint64>{600, 400, 0}));
    }

    // After an edit, Enter leaves the editor one row down in the column edited: the next number
    // typed is that row's points, and no place is renumbered.
    void enterGoesDownTheColumn()
    {
        db::Connection c = m_database->connect();
        const qint64 id = addTournament(c, 1000);
        DialogScript script;
        fPoints screen;
        open(screen, id);
        addPlaces(screen, script, 3);
        QVERIFY(testsupport::FocusCell(screen.Grid, 0, 1));
        testsupport::EnterInCell(QStringLiteral("7"));
        testsupport::EnterInCell(QStringLiteral("4"));
        QCOMPARE(stored(c, id, QStringLiteral("points")), (QList<qint64>{7, 4, 0}));
        QCOMPARE(stored(c, id, QStringLiteral("place")), (QList<qint64>{1, 2, 3}));
    }

    void twoWorkstationsEditOneList()
    {
        db::Connection c = m_database->connect();
        const qint64 id = addTournament(c, 1000);
        DialogScript script;
        fPoints first;
        open(first, id);
        addPlaces(first, script, 2);
        fPoints second;
        open(second, id);

        typeInCell(first, 0, 1, QStringLiteral("600"));
        // The second screen still shows a balance of 1000: 7 and 70 are stored, 700 is refused
        // and the list is shown as stored.
        typeInCell(second, 1, 1, QStringLiteral("700"));
        QVERIFY(!second.Text1->isVisible());
        QCOMPARE(column(second, 1), (QStringList{"600", "70"}));
        QCOMPARE(second.Label11->text(), QStringLiteral("330"));
        typeInCell(second, 1, 1, QStringLiteral("400"));
        typeInCell(second, 0, 0, QStringLiteral("9"));
        QCOMPARE(stored(c, id, QStringLiteral("points")), (QList<qint64>{400, 600}));
        QCOMPARE(stored(c, id, QStringLiteral("place")), (QList<qint64>{2, 9}));

        // An award made meanwhile is never overwritten by a stale grid.
        award(c, id, 2);
        typeInCell(first, 1, 1, QStringLiteral("0"));
        QCOMPARE(stored(c, id, QStringLiteral("points")), (QList<qint64>{400, 600}));
    }

    void autoSetsTheList_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("players");
        QTest::addColumn<MsgResult>("answer");
        QTest::addColumn<QList<qint64>>("points");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QStringList>("messages");
        const QByteArray weekly =
            "Points,Weekly,Weekly,End\n\nPlayers,2-10,11-30,x\n1st,500,900,1\n2nd,99.5,400.5,1\n3rd,0,199.5,1\n";
        const QString notFound = QStringLiteral("Cannot apply the auto prize pool!\n\nThe prize pool file does not exist\n"
                                                "or the no of players is not found.");
        QTest::newRow("more than the total: raised silently")
            << weekly << 20 << MsgResult::No << QList<qint64>{900, 400, 200} << qint64(1500) << QStringList();
        QTest::newRow("less, Yes: lowered") << weekly << 8 << MsgResult::Yes << QList<qint64>{500, 100} << qint64(600)
                                            << QStringList{QString()};
        QTest::newRow("less, No: kept") << weekly << 8 << MsgResult::No << QList<qint64>{500, 100} << qint64(1000)
                                        << QStringList{QString()};
        QTest::newRow("outside every range: nothing changes")
            << weekly << 99 << MsgResult::No << QList<qint64>{0} << qint64(1000) << QStringList{notFound};
        // The format fault is the one true message: the file is there and the count is in range.
        QTest::newRow("file not in the format: its one message")
            << QByteArray("Points,Weekly,Weekly\n\nPlayers,2-10,11-30\n1st,500\n") << 20 << MsgResult::No
            << QList<qint64>{0} << qint64(1000)
            << QStringList{QStringLiteral("The prize pool template file is not the correct format")};
    }
    void autoSetsTheList()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, players);
        QFETCH(MsgResult, answer);
        QFETCH(QList<qint64>, points);
        QFETCH(qint64, total);
        QFETCH(QStringList, messages);
        QFile points_csv(mMain::FilePath + QStringLiteral("points.csv"));
        QVERIFY(points_csv.open(QIODevice::WriteOnly));
        points_csv.write(file);
        points_csv.close();
        db::Connection c = m_database->connect();
        const qint64 id = addTournament(c, 1000);
        DialogScript script;
        fPoints screen;
        open(screen, id);
        addPlaces(screen, script, 1);
        script.clear();
        script.onModal(QStringLiteral("fList"), [](QDialog &picker) {
            auto *list = picker.findChild<QListWidget *>(QStringLiteral("lstList"));
            QCOMPARE(list->count(), 2);
            list->setCurrentItem(list->findItems(QStringLiteral("Weekly"), Qt::MatchExactly).value(0));
            picker.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        });
        script.onModal(QStringLiteral("fInputBox"), [players](QDialog &box) {
            auto *text = box.findChild<QLineEdit *>(QStringLiteral("Text"));
            QCOMPARE(text->text(), QStringLiteral("24"));
            text->setText(QString::number(players));
            box.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        });
        script.answer(answer);
        screen.Command3->click();
        QCOMPARE(script.messages().size(), messages.size());
        // An empty text stands for the question to lower the total, which Enter answers No.
        for (qsizetype k = 0; k < messages.size(); ++k) {
            if (messages.at(k).isEmpty())
                QCOMPARE(script.messages().at(k).defaultButton, MsgResult::No);
            else
                QCOMPARE(script.messages().at(k).text, messages.at(k));
        }
        QCOMPARE(stored(c, id, QStringLiteral("points")), points);
        QCOMPARE(totalPoints(c, id), total);
        QCOMPARE(screen.Label2->text(), Currency::fromWhole(total).format(QStringLiteral("###,##0")));
        if (points.size() > 1)
            QCOMPARE(stored(c, id, QStringLiteral("total_pool")).first(), points.first() + points.at(1) + points.value(2));
    }

    // Points typed while another workstation holds the lock: each way of reading the list afresh
    // or acting on it waits, the points still in their cell and the tournament still chosen, and
    // goes on once the lock is free, the points stored.
    void heldLockKeepsTypedPoints_data()
    {
        QTest::addColumn<ScreenStep>("step");
        QTest::newRow("another tournament chosen")
            << ScreenStep([](fPoints &s) { prize_test::ClickOtherGame(*s.lstMultitable); });
        QTest::newRow("the highlight taken off")
            << ScreenStep([](fPoints &s) { testsupport::CtrlClick(*s.lstMultitable, s.lstMultitable->currentRow()); });
        QTest::newRow("&OK") << ScreenStep([](fPoints &s) { s.Command1->click(); });
        QTest::newRow("&Auto") << ScreenStep([](fPoints &s) { s.Command3->click(); });        // no structure once free
        QTest::newRow("&Clear List") << ScreenStep([](fPoints &s) { s.Command2->click(); });  // Cancel once free
        QTest::newRow("coming back to the screen") << ScreenStep([](fPoints &s) { s.ScreenActivated(); });
        QTest::newRow("another tournament handed over") << ScreenStep([](fPoints &s) {
            mMain::HandOverSelection = HandOver::tournament(prize_test::OtherGame(*s.lstMultitable));
            s.ScreenActivated();
        });
    }
    void heldLockKeepsTypedPoints()
    {
        QFETCH(ScreenStep, step);
        db::Connection c = m_database->connect();
        addTournament(c, 1000);
        const qint64 id = addTournament(c, 1000);
        DialogScript script;
        fPoints screen;
        open(screen, id);
        addPlaces(screen, script, 2);
        script.clear();

        testsupport::OtherWorkstation other;
        QVERIFY(other.tookLock());
        typeInCell(screen, 0, 1, QStringLiteral("600"));
        step(screen);
        QCOMPARE(script.texts(), QStringList{prize_test::KeptEditText});
        QCOMPARE(column(screen, 1), (QStringList{"600", "0"}));
        QCOMPARE(screen.TournamentId, id);
        QCOMPARE(prize_test::SelectedGame(*screen.lstMultitable), id);
        QCOMPARE(stored(c, id, QStringLiteral("points")), (QList<qint64>{0, 0}));
        QVERIFY(mMain::HandOverSelection.isEmpty());  // declined, not left for the screen opened next

        other.finish();
        script.clear();
        step(screen);
        QVERIFY(!script.texts().contains(prize_test::KeptEditText));
        QCOMPARE(stored(c, id, QStringLiteral("points")), (QList<qint64>{600, 0}));
    }

    // "&OK" adds places to the tournament highlighted, however it was; with none highlighted, to none.
    void tournamentHighlightedIsActedOn_data()
    {
        QTest::addColumn<ScreenStep>("gesture");  // made with the first tournament highlighted
        QTest::addColumn<int>("actedOn");         // the tournament given places, by position; -1: none
        QTest::newRow("a press on the first dragged onto the second")
            << ScreenStep([](fPoints &s) { testsupport::DragAcross(*s.lstMultitable, 0, 1); }) << 1;
        QTest::newRow("a Ctrl+click that takes the first's highlight off")
            << ScreenStep([](fPoints &s) { testsupport::CtrlClick(*s.lstMultitable, 0); }) << -1;
    }
    void tournamentHighlightedIsActedOn()
    {
        QFETCH(ScreenStep, gesture);
        QFETCH(int, actedOn);
        db::Connection c = m_database->connect();
        const QList<qint64> ids{addTournament(c, 1000), addTournament(c, 2000)};
        DialogScript script;
        fPoints screen;
        open(screen, ids.first());
        QCOMPARE(screen.lstMultitable->currentRow(), 0);
        gesture(screen);
        QCOMPARE(screen.TournamentId, ids.value(actedOn));
        QCOMPARE(screen.Label2->text(), actedOn < 0 ? QStringLiteral("0") : QStringLiteral("2,000"));
        addPlaces(screen, script, 2);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM points")).toInt(), actedOn < 0 ? 0 : 2);
        const QList<qint64> places = actedOn < 0 ? QList<qint64>() : QList<qint64>{1, 2};
        QCOMPARE(stored(c, ids.value(actedOn), QStringLiteral("place")), places);
    }

    // Another tournament chosen while the database cannot be read: one message, and the screen
    // holds no tournament, so "&OK" adds no places to the one shown before once it can be read.
    void unreadTournamentIsNotActedOn()
    {
        db::Connection c = m_database->connect();
        const qint64 first = addTournament(c, 1000);
        addTournament(c, 1000);
        DialogScript script;
        fPoints screen;
        open(screen, first);
        addPlaces(screen, script, 2);
        script.clear();

        db::ConnectionString = m_database->unreachable();
        prize_test::ClickOtherGame(*screen.lstMultitable);
        QCOMPARE(script.texts().size(), 1);
        QCOMPARE(screen.Label19->text(), QString());
        QCOMPARE(screen.Grid->rowCount(), 0);

        db::ConnectionString = m_database->settings();
        addPlaces(screen, script, 5);
        QCOMPARE(script.texts().size(), 1);
        QCOMPARE(stored(c, first, QStringLiteral("place")), (QList<qint64>{1, 2}));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM points")).toInt(), 2);
    }

    // Leaving with points unsaved names each place; once the lock is free they are stored without a word.
    void leavingWithUnsavedPoints()
    {
        db::Connection c = m_database->connect();
        const qint64 id = addTournament(c, 1000);
        DialogScript script;
        {
            fPoints screen;
            open(screen, id);
            addPlaces(screen, script, 2);
        }
        for (const bool held : {true, false}) {
            script.clear();
            fPoints screen;
            open(screen, id);
            prize_test::TypeThenLeave(screen, held, [&] {
                typeInCell(screen, 0, 1, QStringLiteral("600"));
                typeInCell(screen, 1, 1, QStringLiteral("300"));
            });
            const QStringList told{prize_test::LostEditsText({"Points Cup: place 1, 600 points", "Points Cup: place 2, 300 points"})};
            QCOMPARE(script.texts(), held ? told : QStringList());
            QCOMPARE(stored(c, id, QStringLiteral("points")), held ? (QList<qint64>{0, 0}) : (QList<qint64>{600, 300}));
        }
    }

    void series()
    {
        db::Connection c = m_database->connect();
        mMain::AccessLevel = 3;  // the Points Series screen's level
        fPointsType screen;
        screen.ScreenActivated();
        QCOMPARE(screen.List1->count(), 5);
        QCOMPARE(screen.Text1->text(), QStringLiteral("Points Series 1"));

        // A new series stores its id as points_id; the list selects its first entry again.
        screen.Command2->click();
        QCOMPARE(screen.SelectedId, 0);
        screen.Text1->setText(QStringLiteral("Winter League"));
        screen.Command4->click();
        QCOMPARE(screen.List1->count(), 6);
        QCOMPARE(screen.List1->item(5)->text(), QStringLiteral("Winter League"));
        QCOMPARE(screen.List1->currentRow(), 0);
        const qint64 added = screen.List1->item(5)->data(Qt::UserRole).toLongLong();
        QCOMPARE(c.scalar(QStringLiteral("SELECT points_id FROM pointstype WHERE id = ?"), {added}).toLongLong(), added);

        // Renaming rewrites the name.
        screen.List1->setCurrentRow(5);
        screen.Text1->setText(QStringLiteral("Summer League"));
        screen.Command4->click();
        QCOMPARE(screen.List1->item(5)->text(), QStringLiteral("Summer League"));

        // A series a journal row names cannot be deleted; one only a tournament names can.
        testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row().set(QStringLiteral("type"), QStringLiteral("Receipt"))
                                                     .set(QStringLiteral("pointstype"), added));
        addTournament(c, 10);
        testsupport::Fixture(c).exec(QStringLiteral("UPDATE tournament SET pointstype = ? WHERE id > ?"), {2, 0});
        DialogScript script;
        screen.List1->setCurrentRow(5);
        screen.Command3->click();
        QCOMPARE(script.texts(), QStringList{"Cannot delete this points series\ntransactions have been entered"});
        QCOMPARE(screen.List1->count(), 6);
        screen.List1->setCurrentRow(1);
        screen.Command3->click();
        QCOMPARE(screen.List1->count(), 5);
        // Delete right after New Series deletes nothing.
        screen.Command2->click();
        screen.Command3->click();
        QCOMPARE(screen.List1->count(), 5);
        QCOMPARE(script.messages().size(), 1);

        // No series at all: an empty name box and no series chosen.
        testsupport::Fixture(c).exec(QStringLiteral("DELETE FROM pointstype WHERE id > ?"), {0});
        screen.FillPointsSeriesList();
        QCOMPARE(screen.Text1->text(), QString());
        QCOMPARE(screen.SelectedId, 0);
    }

    // After "&New Series" no series is highlighted; a click on the one highlighted before chooses
    // it again, and Save renames it, Delete deletes it.
    void seriesChosenAfterNewSeries_data()
    {
        QTest::addColumn<QString>("renamed");  // typed before Save; empty: Delete is clicked
        QTest::newRow("renamed") << "Spring League";
        QTest::newRow("deleted") << "";
    }
    void seriesChosenAfterNewSeries()
    {
        QFETCH(QString, renamed);
        db::Connection c = m_database->connect();
        mMain::AccessLevel = 3;  // the Points Series screen's level
        DialogScript script;
        fPointsType screen;
        screen.ScreenActivated();
        const qint64 first = screen.List1->item(0)->data(Qt::UserRole).toLongLong();
        screen.Command2->click();
        QVERIFY(screen.List1->selectedItems().isEmpty());
        QCOMPARE(screen.Text1->text(), QString());
        QTest::mouseClick(screen.List1->viewport(), Qt::LeftButton, {}, testsupport::ItemCentre(*screen.List1, 0));
        QCOMPARE(screen.Text1->text(), QStringLiteral("Points Series 1"));
        if (renamed.isEmpty()) {
            screen.Command3->click();
        } else {
            screen.Text1->setText(renamed);
            screen.Command4->click();
        }
        QVERIFY(script.texts().isEmpty());
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM pointstype")).toInt(), renamed.isEmpty() ? 4 : 5);
        QCOMPARE(c.scalar(QStringLiteral("SELECT points_name FROM pointstype WHERE id = ?"), {first}).toString(), renamed);
    }

private:
    std::unique_ptr<TestDatabase> m_database;
};

QTEST_MAIN(TestPointsScreen)
#include "tst_pointsscreen.moc"
