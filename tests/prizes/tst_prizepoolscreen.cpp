// "Prize Pool / Multi" as a director uses it, on both engines: the status of a handed-over
// tournament, editing a place through the cell editor with its cap, lengthening the list, the
// automatic split from the template with its rounding dialog and player count, and an amount typed
// while another workstation holds the lock, on both prize-pool screens.
#include "support/gridtesting.h"
#include "support/listgestures.h"
#include "support/testdb.h"
#include "support/workers.h"

#include "database/configsettings.h"
#include "database/wallclock.h"
#include "formkit/dialogs.h"
#include "prizes/fPrizePool.h"
#include "prizes/fPrizePoolSingle.h"
#include "prizes/prizefixtures.h"
#include "values/mMain.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using testsupport::TestDatabase;

namespace {

// Turns a literal such as "110" into a Currency through Currency::parse.
Currency money(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

qint64 addTournament(db::Connection &c, Currency guarantee)
{
    // Two tables of ten seats with 2 entries leave the 18 seats that statusOfHandedOverTournament
    // reads; the date is today by the program's clock and the event is left open.
    return testsupport::Fixture(c).insert(QStringLiteral("tournament"), db::Row()
                                                      .set(QStringLiteral("event_name"), QStringLiteral("Friday Deep"))
                                                      .set(QStringLiteral("date"), Now().date())
                                                      .set(QStringLiteral("time"), QTime(19, 0))
                                                      .set(QStringLiteral("tables"), 2)
                                                      .set(QStringLiteral("seats_per_table"), 10)
                                                      .set(QStringLiteral("no_of_entries"), 2)
                                                      .set(QStringLiteral("buy_in"), money("110"))
                                                      .set(QStringLiteral("total_collected"), money("220"))
                                                      .set(QStringLiteral("prize_guarantee"), guarantee)
                                                      .set(QStringLiteral("closed"), false));
}

void addReceipt(db::Connection &c, qint64 tournamentId)
{
    // Each receipt nets 110 - 10 = 100, so two give the 200 behind the $300 shortfall against a
    // $500 guarantee.
    testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                 .set(QStringLiteral("tournament_id"), tournamentId)
                                                 .set(QStringLiteral("type"), QStringLiteral("Receipt"))
                                                 .set(QStringLiteral("amount"), money("110"))
                                                 .set(QStringLiteral("admin_fee"), money("10"))
                                                 .set(QStringLiteral("other_fee"), Currency()));
}

// A single table at 30 with receipts of 25 net each.
qint64 addSingleTable(db::Connection &c, const QDate &date, const QTime &time, int entries)
{
    prize_test::SingleTableGame game;
    // The name is S plus the two-digit hour, so a table at 21:00 is S21, as the screen's title
    // shows.
    game.name = QStringLiteral("S") + time.toString(QStringLiteral("hh"));
    game.date = date;
    game.time = time;
    game.entries = entries;
    // A price of 30 with no other fee; six entries give the $180 collected and a pool of 150.
    game.price = money("30");
    game.otherFee = Currency();
    return prize_test::AddSingleTableGame(c, game);
}

QString shown(const QWidget &screen, const char *name)
{
    // Reads a label's text, found by its object name, as the screen shows it.
    return screen.findChild<QLabel *>(QString::fromLatin1(name))->text();
}

QStringList column(const PrizePoolScreen &screen, int c)
{
    // The texts of one grid column, top to bottom, as the screen shows them.
    QStringList texts;
    for (int row = 0; row < screen.GridView->rowCount(); ++row)
        texts << screen.GridView->item(row, c)->text();
    return texts;
}

void typeInCell(PrizePoolScreen &screen, int row, int c, const QString &text)
{
    // Selecting the cell and pressing Return opens the cell editor Text1; the text is then set
    // into the editor without a further key.
    screen.GridView->setCurrentCell(row, c);
    QTest::keyClick(screen.GridView, Qt::Key_Return);
    screen.Text1->setText(text);
}

QStringList storedAmounts(db::Connection &c, const PrizeGame &game)
{
    // Amounts as stored in the database rather than as shown, so a test can tell a typed amount
    // from a saved one.
    QStringList amounts;
    for (const PrizePlace &p : LoadPrizePlaces(c, game))
        amounts << p.amount.toShortString();
    return amounts;
}

// A prize-pool screen (tournaments or single tables) with the second of two new games chosen
// and two places added to its list.
std::unique_ptr<PrizePoolScreen> openSecondOfTwoGames(bool single, db::Connection &c, DialogScript &script)
{
    // Both kinds of screen are set up alike: two games of today, the second handed over so the
    // screen opens on it.
    std::unique_ptr<PrizePoolScreen> screen;
    if (single) {
        addSingleTable(c, Now().date(), QTime(18, 0), 6);
        mMain::HandOverSelection = HandOver::singleTable(addSingleTable(c, Now().date(), QTime(21, 0), 6));
        screen = std::make_unique<fPrizePoolSingle>();
    } else {
        addTournament(c, money("200"));
        mMain::HandOverSelection = HandOver::tournament(addTournament(c, money("200")));
        screen = std::make_unique<fPrizePool>();
    }
    screen->ScreenActivated();
    // Asks for two places; the OK queued next answers the question that &OK raises, and two empty
    // places are stored.
    screen->Text2->setText(QStringLiteral("2"));
    script.answer(MsgResult::Ok);
    screen->Command1->click();
    return screen;
}

// What reads a prize-pool screen's places afresh or acts on its list.
using ScreenStep = std::function<void(PrizePoolScreen &)>;

}  // namespace

class TestPrizePoolScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }

    // Each test gets its own database, and the globals the screens read are set afresh.
    void init()
    {
        mMain::ResetState();
        m_database = std::make_unique<TestDatabase>();
        testsupport::UpgradeToFullSchema(*m_database);
        mMain::AccessLevel = 2;  // the prize pool screens' level
        mMain::CurrencySymbol = QStringLiteral("$");
        mMain::SystemStyle = QStringLiteral("VELD");
        // The screens read templates such as prize-pool.csv from this folder, so the tests write
        // theirs beside the database.
        mMain::FilePath = m_database->folder() + QLatin1Char('/');
    }
    // Drops the database after every test so the next init starts empty.
    void cleanup() { m_database.reset(); }

    void statusOfHandedOverTournament()
    {
        db::Connection c = m_database->connect();
        addTournament(c, Currency());
        const qint64 chipCount = addTournament(c, Currency());
        // A chip-count tournament, which the list below leaves out.
        testsupport::Fixture(c).exec(QStringLiteral("UPDATE tournament SET type = ? WHERE id = ?"), {QStringLiteral("Chip Count"), chipCount});
        const qint64 id = addTournament(c, money("500"));
        addReceipt(c, id);
        addReceipt(c, id);
        DialogScript script;
        fPrizePool screen;
        mMain::HandOverSelection = HandOver::tournament(id);
        // Activation takes the handed-over id: the screen opens on that tournament and empties the
        // hand-over.
        screen.ScreenActivated();
        QCOMPARE(screen.lstMultitable->count(), 2);  // a chip-count event pays no prizes
        QCOMPARE(screen.TournamentId, id);
        QCOMPARE(shown(screen, "Label19"), QStringLiteral("Friday Deep"));
        // 2 tables x 10 seats less 2 entries.
        QCOMPARE(shown(screen, "Label8"), QStringLiteral("18"));
        QCOMPARE(shown(screen, "Label7"), QStringLiteral("$500"));
        // The guarantee of 500 less the 200 net from the two receipts.
        QCOMPARE(shown(screen, "Label20"), QStringLiteral("$300"));
        QVERIFY(screen.Label20->isVisibleTo(&screen));
        QCOMPARE(shown(screen, "Label21"), QStringLiteral("$0"));
        // With no places yet the whole 500 is left to place.
        QCOMPARE(shown(screen, "Label11"), QStringLiteral("500"));
        QVERIFY(mMain::HandOverSelection.isEmpty());
        QVERIFY(script.messages().isEmpty());
    }

    void editingCapsAndStores()
    {
        db::Connection c = m_database->connect();
        const qint64 id = addTournament(c, money("200"));
        DialogScript script;
        fPrizePool screen;
        mMain::HandOverSelection = HandOver::tournament(id);
        screen.ScreenActivated();

        // Typing 3 places asks, and OK appends them.
        screen.Text2->setText(QStringLiteral("2"));
        script.answer(MsgResult::Ok);
        screen.Command1->click();
        // The two places are numbered 1 and 2.
        QCOMPARE(column(screen, 0), (QStringList{"1", "2"}));

        typeInCell(screen, 0, 1, QStringLiteral("120"));
        typeInCell(screen, 1, 1, QStringLiteral("100"));
        // 120 of 200 leaves 80, so the 100 typed into the second place is cut to 80 in the editor
        // itself.
        QCOMPARE(screen.Text1->text(), QStringLiteral("80"));
        QCOMPARE(column(screen, 1), (QStringList{"120", "80"}));
        // Percents follow the amounts, 60 and 40 of 200, and nothing is left to place.
        QCOMPARE(column(screen, 2), (QStringList{"60", "40"}));
        QCOMPARE(shown(screen, "Label11"), QStringLiteral("0"));

        // A smaller count puts the list's own back.
        screen.Text2->setText(QStringLiteral("1"));
        screen.Command1->click();
        // The count field is set back to the two places the list holds.
        QCOMPARE(screen.Text2->text(), QStringLiteral("2"));

        // What was typed is stored: a fresh screen reads it back.
        fPrizePool again;
        mMain::HandOverSelection = HandOver::tournament(id);
        again.ScreenActivated();
        QCOMPARE(column(again, 1), (QStringList{"120", "80"}));
    }

    // The grids' cell editor drops a control character pasted into it.
    void controlCharacterPastedIntoACell()
    {
        db::Connection c = m_database->connect();
        DialogScript script;
        const auto screen = openSecondOfTwoGames(false, c, script);
        // The cell editor is opened on the first place's amount.
        screen->GridView->setCurrentCell(0, 1);
        QTest::keyClick(screen->GridView, Qt::Key_Return);
        QVERIFY(screen->Text1->isVisible());
        // The pasted text holds U+0001 between A and B; only the two letters may reach the editor.
        QGuiApplication::clipboard()->setText(QStringLiteral("A\u0001B"));
        QTest::keyClick(screen->Text1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(screen->Text1->text(), QStringLiteral("AB"));
    }

    void automaticSplit()
    {
        // The template: a title line, a header naming player ranges, then one line per place with
        // a percent for each range.
        QFile file(mMain::FilePath + QStringLiteral("prize-pool.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Prize pool\nPlaces,2-10,11-20\n1st,50,33.33\n2nd,30,33.33\n3rd,20,33.34\n");
        file.close();
        db::Connection c = m_database->connect();
        const qint64 id = addTournament(c, money("250"));
        DialogScript script;
        // The rounding dialog's Option1_2 is picked; the amounts below match the nearest-100 split
        // of the prize tests.
        script.onModal(QStringLiteral("fPrizePoolRounding"),
                       [](QDialog &d) { d.findChild<QRadioButton *>(QStringLiteral("Option1_2"))->click(); });
        script.onModal(QStringLiteral("fInputBox"), [](QDialog &box) {
            // 8 players fall in the 2-10 column, so the percents are 50, 30 and 20.
            box.findChild<QLineEdit *>(QStringLiteral("Text"))->setText(QStringLiteral("8"));
            box.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        });
        fPrizePool screen;
        mMain::HandOverSelection = HandOver::tournament(id);
        screen.ScreenActivated();
        // With no places yet, &Auto asks no question before its dialogs.
        screen.Command3->click();
        // Of the 250 guarantee, 125 and 75 both become 100 and the last place takes 50, the
        // percents being 40, 40 and 20 of 250.
        QCOMPARE(column(screen, 1), (QStringList{"100", "100", "50"}));
        QCOMPARE(column(screen, 2), (QStringList{"40", "40", "20"}));
        // The step picked in the dialog is not kept on the screen afterwards.
        QCOMPARE(screen.RoundingStep, 0);
        QVERIFY(script.messages().isEmpty());

        // With places, the split asks first; Cancel in the player count leaves the list alone.
        script.answer(MsgResult::Ok);
        script.onModal(QStringLiteral("fInputBox"), [](QDialog &box) {
            box.findChild<QPushButton *>(QStringLiteral("Command2"))->click();
        });
        screen.Command3->click();
        QCOMPARE(column(screen, 1), (QStringList{"100", "100", "50"}));
        // One question came before the player count, with Cancel as its default.
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().defaultButton, MsgResult::Cancel);  // replaces the places
        QCOMPARE(screen.RoundingStep, 0);
    }

    // A split the template cannot give is refused in one message that says why ("%1" stands for
    // the template's path), and no place is added.
    void splitRefused_data()
    {
        QTest::addColumn<QByteArray>("file");  // none when empty
        QTest::addColumn<QString>("told");
        const QString format = QStringLiteral("The prize pool template file is not the correct format\n\n%1\n");
        QTest::newRow("no template") << QByteArray() << QStringLiteral(
            "Cannot apply the auto prize pool!\n\nThe prize pool file does not exist\nor the no of players is not found.");
        QTest::newRow("cell that is no number")
            << QByteArray("Prize pool\nPlaces,2-10,11-20\n1st,50,40\n2nd,30,25\n3rd,20,abc\n4th,,10\n")
            << format + QStringLiteral("Line 5, column 3 does not begin with a number.");
        // The second place's 15-digit figure is too long to read.
        QTest::newRow("number too long") << QByteArray("Prize pool\nPlaces,11-20\n1st,60\n2nd,100000000000000\n")
                                         << format + QStringLiteral("Line 4, column 2 holds a number too long to read.");
        // 60 + 50 = 110, above 100.
        QTest::newRow("above 100%") << QByteArray("Prize pool\nPlaces,11-20\n1st,60\n2nd,50\n")
                                    << QStringLiteral("The prize pool cannot be applied because it exceeds 100%");
    }
    void splitRefused()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, told);
        const QString path = mMain::FilePath + QStringLiteral("prize-pool.csv");
        // An empty file column means no template is written at all.
        if (!file.isEmpty()) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        db::Connection c = m_database->connect();
        const qint64 id = addTournament(c, money("250"));
        DialogScript script;
        script.onModal(QStringLiteral("fInputBox"), [](QDialog &box) {
            // 15 players pick the 11-20 column.
            box.findChild<QLineEdit *>(QStringLiteral("Text"))->setText(QStringLiteral("15"));
            box.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        });
        fPrizePool screen;
        mMain::HandOverSelection = HandOver::tournament(id);
        screen.ScreenActivated();
        screen.Command3->click();
        // Exactly one message, with the template's path in the platform's own separators.
        QCOMPARE(script.texts(), QStringList{told.replace(QStringLiteral("%1"), QDir::toNativeSeparators(path))});
        QCOMPARE(screen.GridView->rowCount(), 0);
        // No place reaches the screen or the database.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM prizes")).toInt(), 0);
    }

    void singleTableScreen()
    {
        db::Connection c = m_database->connect();
        const QDate today = Now().date();
        // Two days back: not listed.
        addSingleTable(c, today.addDays(-2), QTime(20, 0), 6);
        const qint64 early = addSingleTable(c, today, QTime(18, 0), 6);
        const qint64 late = addSingleTable(c, today, QTime(21, 0), 6);
        // Yesterday's table of two entries, which is listed.
        addSingleTable(c, today.addDays(-1), QTime(22, 0), 2);
        DialogScript script;
        fPrizePoolSingle screen;
        // An id with no table behind it: the screen says it cannot edit it and opens on the newest
        // table instead.
        mMain::HandOverSelection = HandOver::singleTable(early + 100);
        screen.ScreenActivated();
        QCOMPARE(script.texts(), QStringList{QStringLiteral("Cannot edit the selected table.")});
        QCOMPARE(screen.List1->count(), 3);  // the table of two days ago is not listed
        QCOMPARE(screen.TableId, late);      // the newest comes first
        // The table's name, its time in 12-hour form and its price.
        QCOMPARE(shown(screen, "Label19"), QStringLiteral("S21 - 9:00 PM - $30"));
        QCOMPARE(shown(screen, "Label10"), QStringLiteral("$180"));
        // 6 x 25 net = 150 to place.
        QCOMPARE(shown(screen, "Label11"), QStringLiteral("150"));

        // 65/35 of 150: 98 and 53, and the balance of -1 stays shown.
        script.clear();
        screen.Command3->click();
        // The single-table split asks nothing.
        QVERIFY(script.messages().isEmpty());
        QCOMPARE(column(screen, 1), (QStringList{"98", "53"}));
        QCOMPARE(column(screen, 2), (QStringList{"65", "35"}));
        QCOMPARE(shown(screen, "Label11"), QStringLiteral("-1"));

        // A place keeps its number, on the screen and in the database.
        typeInCell(screen, 1, 0, QStringLiteral("5"));
        QCOMPARE(column(screen, 0), (QStringList{"1", "2"}));
        // A fresh screen on the same table reads the numbers and amounts back from the database.
        fPrizePoolSingle again;
        mMain::HandOverSelection = HandOver::singleTable(late);
        again.ScreenActivated();
        QCOMPARE(column(again, 0), (QStringList{"1", "2"}));
        QCOMPARE(column(again, 1), (QStringList{"98", "53"}));
    }

    // After an edit, Enter leaves the editor one row down in the column edited: the next amount
    // typed is that row's amount, not a percentage, and no place is renumbered.
    void enterGoesDownTheColumn_data()
    {
        QTest::addColumn<bool>("single");
        QTest::newRow("multi") << false;
        QTest::newRow("single") << true;
    }
    void enterGoesDownTheColumn()
    {
        QFETCH(bool, single);
        db::Connection c = m_database->connect();
        DialogScript script;
        const std::unique_ptr<PrizePoolScreen> screen = openSecondOfTwoGames(single, c, script);
        // The first place's amount cell takes the focus, so the two entries land in the first and
        // second rows of the amount column.
        QVERIFY(testsupport::FocusCell(screen->GridView, 0, 1));
        testsupport::EnterInCell(QStringLiteral("50"));
        testsupport::EnterInCell(QStringLiteral("30"));
        // Both amounts are stored, one per row, in the order typed.
        QCOMPARE(storedAmounts(c, screen->Game), (QStringList{"50", "30"}));
        QCOMPARE(column(*screen, 0), (QStringList{"1", "2"}));
    }

    // An amount typed while another workstation holds the lock: each way of reading the places
    // afresh or acting on the list waits, the amount still in its cell and the game still chosen,
    // and goes on once the lock is free, the amount stored.
    void heldLockKeepsTypedAmount_data()
    {
        QTest::addColumn<bool>("single");
        QTest::addColumn<ScreenStep>("step");
        // Clicks the game that is not shown.
        const ScreenStep otherGame = [](PrizePoolScreen &s) { prize_test::ClickOtherGame(*s.GameList); };
        const ScreenStep more = [](PrizePoolScreen &s) { s.Command1->click(); };
        const ScreenStep split = [](PrizePoolScreen &s) { s.Command3->click(); };  // Cancel once free
        const ScreenStep clear = [](PrizePoolScreen &s) { s.Command2->click(); };  // Cancel once free
        const ScreenStep back = [](PrizePoolScreen &s) { s.ScreenActivated(); };
        const ScreenStep handedBack = [](PrizePoolScreen &s) {
            const qint64 other = prize_test::OtherGame(*s.GameList);
            // The hand-over is of the same kind as the screen's game, told apart by a nonzero
            // single-table id.
            mMain::HandOverSelection = s.Game.singleTableId ? HandOver::singleTable(other) : HandOver::tournament(other);
            s.ScreenActivated();
        };
        // Every step runs on both screens, twelve rows in all.
        for (const bool single : {false, true}) {
            const char *screen = single ? "single" : "multi";
            QTest::addRow("%s: another game chosen", screen) << single << otherGame;
            QTest::addRow("%s: &OK", screen) << single << more;
            QTest::addRow("%s: &Auto", screen) << single << split;
            QTest::addRow("%s: &Clear List", screen) << single << clear;
            QTest::addRow("%s: coming back to the screen", screen) << single << back;
            QTest::addRow("%s: another game handed over", screen) << single << handedBack;
        }
    }
    void heldLockKeepsTypedAmount()
    {
        QFETCH(bool, single);
        QFETCH(ScreenStep, step);
        db::Connection c = m_database->connect();
        DialogScript script;
        const std::unique_ptr<PrizePoolScreen> screen = openSecondOfTwoGames(single, c, script);
        // The game and the list's selection are taken before the lock is held, to compare against
        // after the step.
        const PrizeGame game = screen->Game;
        const qint64 chosen = prize_test::SelectedGame(*screen->GameList);
        script.clear();

        testsupport::OtherWorkstation other;
        // Another workstation now holds the lock, so the 120 typed next cannot be saved yet.
        QVERIFY(other.tookLock());
        typeInCell(*screen, 0, 1, QStringLiteral("120"));
        step(*screen);
        // Exactly one message, the kept-edit notice.
        QCOMPARE(script.texts(), QStringList{prize_test::KeptEditText});
        QCOMPARE(column(*screen, 1).first(), QStringLiteral("120"));
        QCOMPARE(prize_test::SelectedGame(*screen->GameList), chosen);
        // Neither place was written: both are still 0.
        QCOMPARE(storedAmounts(c, game), (QStringList{"0", "0"}));
        QVERIFY(mMain::HandOverSelection.isEmpty());  // declined, not left for the screen opened next

        // With the lock released the same step runs again, now without the notice, and the typed
        // 120 is saved to the first place.
        other.finish();
        script.clear();
        step(*screen);
        QVERIFY(!script.texts().contains(prize_test::KeptEditText));
        QCOMPARE(storedAmounts(c, game), (QStringList{"120", "0"}));
    }

    // "&OK" adds places to the game highlighted, however it was; with none highlighted, to none.
    void gameHighlightedIsActedOn_data()
    {
        QTest::addColumn<bool>("single");
        QTest::addColumn<bool>("dragged");  // a press on the game shown dragged onto the other; else a
                                            // Ctrl+click takes its highlight off
        for (const bool single : {false, true}) {
            const char *screen = single ? "single" : "multi";
            QTest::addRow("%s: a drag onto the other game", screen) << single << true;
            QTest::addRow("%s: a Ctrl+click that takes the highlight off", screen) << single << false;
        }
    }
    void gameHighlightedIsActedOn()
    {
        QFETCH(bool, single);
        QFETCH(bool, dragged);
        db::Connection c = m_database->connect();
        DialogScript script;
        const std::unique_ptr<PrizePoolScreen> screen = openSecondOfTwoGames(single, c, script);
        const PrizeGame shownBefore = screen->Game;
        // The row of the game shown, which is dragged from or Ctrl+clicked.
        const int shownRow = screen->GameList->currentRow();
        const qint64 other = prize_test::OtherGame(*screen->GameList);
        if (dragged)
            testsupport::DragAcross(*screen->GameList, shownRow, 1 - shownRow);
        else
            testsupport::CtrlClick(*screen->GameList, shownRow);
        // The id the screen now holds depends on its kind: the other game's after a drag, none (0)
        // after the Ctrl+click.
        const qint64 held = single ? screen->Game.singleTableId : screen->Game.tournamentId;
        QCOMPARE(held, dragged ? other : 0);
        screen->Text2->setText(QStringLiteral("3"));
        script.answer(MsgResult::Ok);
        screen->Command1->click();
        // The game shown before still has only its two places.
        QCOMPARE(storedAmounts(c, shownBefore).size(), 2);
        // After the drag: the two places from before plus three for the other game; after the
        // Ctrl+click nothing is added.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM prizes")).toInt(), dragged ? 5 : 2);
    }

    // Another game chosen while the database cannot be read: one message, and the screen holds no
    // game, so neither "&OK" nor "&Auto" acts on the game shown before once it can be read.
    void unreadGameIsNotActedOn_data()
    {
        QTest::addColumn<bool>("single");
        QTest::addColumn<ScreenStep>("step");
        const ScreenStep more = [](PrizePoolScreen &s) {
            s.Text2->setText(QStringLiteral("5"));
            s.Command1->click();
        };
        const ScreenStep split = [](PrizePoolScreen &s) { s.Command3->click(); };
        for (const bool single : {false, true}) {
            const char *screen = single ? "single" : "multi";
            QTest::addRow("%s: &OK", screen) << single << more;
            QTest::addRow("%s: &Auto", screen) << single << split;
        }
    }
    void unreadGameIsNotActedOn()
    {
        QFETCH(bool, single);
        QFETCH(ScreenStep, step);
        db::Connection c = m_database->connect();
        DialogScript script;
        const std::unique_ptr<PrizePoolScreen> screen = openSecondOfTwoGames(single, c, script);
        const PrizeGame shownBefore = screen->Game;
        script.clear();

        // From here the database cannot be reached, so reading the other game fails.
        db::ConnectionString = m_database->unreachable();
        prize_test::ClickOtherGame(*screen->GameList);
        QCOMPARE(script.texts().size(), 1);
        // The screen holds no game rather than the one shown before.
        QVERIFY(!screen->Game.isChosen());
        QCOMPARE(screen->GridView->rowCount(), 0);
        QCOMPARE(shown(*screen, "Label15"), QString());  // no figure of the game shown before

        // Reads work again; the step is answered OK if it asks.
        db::ConnectionString = m_database->settings();
        script.answer(MsgResult::Ok);
        step(*screen);
        // The step adds no message, no place and no amount.
        QCOMPARE(script.texts().size(), 1);
        QCOMPARE(storedAmounts(c, shownBefore), (QStringList{"0", "0"}));
        // Still the two places from before, none added to any game.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM prizes")).toInt(), 2);
    }

    // Leaving with the amount unsaved names it; once the lock is free it is stored without a word.
    void leavingWithAnUnsavedAmount()
    {
        db::Connection c = m_database->connect();
        // A tournament game: its id first, no single-table id, the rest left empty.
        const PrizeGame game{addTournament(c, money("200")), 0, {}, {}};
        // One empty place is stored up front, under the logged-in actor's rights.
        QVERIFY(::AddPrizePlaces(mMain::LoggedInActor(), game, money("200"), 1).done());
        DialogScript script;
        // held picks whether another workstation holds the lock while the amount is typed and the
        // screen is left: first with it held, then without.
        for (const bool held : {true, false}) {
            fPrizePool screen;
            mMain::HandOverSelection = HandOver::tournament(game.tournamentId);
            screen.ScreenActivated();
            prize_test::TypeThenLeave(screen, held, [&] {
                typeInCell(screen, 0, 1, QStringLiteral("150"));
            });
            const QStringList told{prize_test::LostEditsText({"Friday Deep: the prize list"})};
            // With the lock held, one message names what is lost; without it, no message.
            QCOMPARE(script.texts(), held ? told : QStringList());
            // The amount stays 0 when the lock was held and is stored as 150 otherwise.
            QCOMPARE(storedAmounts(c, game), QStringList{held ? "0" : "150"});
            script.clear();
        }
    }

private:
    // The database of the current test, made in init and dropped in cleanup; each test connects to
    // it afresh.
    std::unique_ptr<TestDatabase> m_database;
};

QTEST_MAIN(TestPrizePoolScreen)
#include "tst_prizepoolscreen.moc"
