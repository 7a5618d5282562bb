// "Prize Pool / Multi" and "Points" opened from the Results menu without a hand-over, on both
// engines: the tournament they act on is the one their list shows selected, whether it was chosen
// as the first entry in place of a default that is not listed, or with the mouse; "&OK", "&Auto"
// and "&Clear List" change that tournament's list and no other.
#include "prizes/prizefixtures.h"

#include "database/configsettings.h"
#include "database/wallclock.h"
#include "formkit/dialogs.h"
#include "prizes/fPoints.h"
#include "prizes/fPrizePool.h"
#include "prizes/prizescreens.h"
#include "shell/fMain.h"
#include "values/mMain.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {

// Which screen a data row opens: Prize Pool from the Prize Pool menu, Points from the Results
// menu.
enum class Screen { PrizePool, Points };
// How the tournament of the default (CurrentTournamentId) stands, or the click that chooses.
enum class Setting { OneOpen, DefaultClosed, DefaultHidden, ClickOnSecond };
// Which button the row clicks: "&OK" is Command1, "&Clear List" is Command2 and "&Auto" is
// Command3.
enum class Action { Add, Auto, Clear };

// Tournaments made for one row. The test expects the list to select `shown` and the screen to act
// on it, and every other id in `all` to keep its rows.
struct Games {
    QList<qint64> all;
    qint64 shown = 0;
};

// Inserts an eight-entry tournament at 19:00 and returns its id. Its total_points of 1000 is the
// value the main test later expects every untouched tournament to keep.
qint64 addTournament(db::Connection &c, const QString &name, const QDate &date, bool closed)
{
    return testsupport::Fixture(c).insert(QStringLiteral("tournament"), db::Row()
                                                      .set(QStringLiteral("event_name"), name)
                                                      .set(QStringLiteral("date"), date)
                                                      .set(QStringLiteral("time"), QTime(19, 0))
                                                      .set(QStringLiteral("tables"), 2)
                                                      .set(QStringLiteral("seats_per_table"), 10)
                                                      .set(QStringLiteral("no_of_entries"), 8)
                                                      .set(QStringLiteral("buy_in"), Currency::fromWhole(100))
                                                      .set(QStringLiteral("prize_guarantee"), Currency::fromWhole(1000))
                                                      .set(QStringLiteral("total_points"), 1000)
                                                      .set(QStringLiteral("closed"), closed));
}

// Two open places in each list, prizes and points, so a clear that goes astray shows.
void addPlaces(db::Connection &c, qint64 tournamentId)
{
    // Places 1 and 2 go into both tables with player_id 0, so each tournament starts with exactly
    // two unpaid rows in each table.
    for (int place : {1, 2}) {
        testsupport::Fixture(c).insert(QStringLiteral("prizes"), db::Row()
                                               .set(QStringLiteral("tournament_id"), tournamentId)
                                               .set(QStringLiteral("single_table_id"), 0)
                                               .set(QStringLiteral("place"), place)
                                               .set(QStringLiteral("amount"), Currency())
                                               .set(QStringLiteral("percent"), Currency())
                                               .set(QStringLiteral("player_id"), 0));
        testsupport::Fixture(c).insert(QStringLiteral("points"), db::Row()
                                               .set(QStringLiteral("tournament_id"), tournamentId)
                                               .set(QStringLiteral("place"), place)
                                               .set(QStringLiteral("points"), 0)
                                               .set(QStringLiteral("player_id"), 0));
    }
}

// Builds the tournaments for a setting, sets the default id and gives every tournament its two
// places. The one in `shown` is always open and dated today or tomorrow, and differs from the
// default whenever a default is set.
Games addGames(db::Connection &c, Setting setting)
{
    const QDate today = Now().date();
    Games g;
    switch (setting) {
    case Setting::OneOpen:
        g.shown = addTournament(c, QStringLiteral("Open"), today, false);
        g.all = {g.shown};
        // No default at all, so the only listed tournament must be chosen as the first entry.
        mMain::CurrentTournamentId = 0;
        break;
    case Setting::DefaultClosed:
    case Setting::DefaultHidden: {
        const bool hidden = setting == Setting::DefaultHidden;
        // HideTourny is set only for the hidden case. For the closed case it is false, so each
        // case has exactly one reason for the default to be left out of the list.
        mMain::HideTourny = hidden;
        // The default is either three days old and open (hidden case) or today's and closed
        // (closed case).
        const qint64 old = addTournament(c, QStringLiteral("Default"), hidden ? today.addDays(-3) : today, !hidden);
        g.shown = addTournament(c, QStringLiteral("Open"), today, false);
        g.all = {old, g.shown};
        // CurrentTournamentId is a 32-bit value, so the new id is narrowed into it.
        mMain::CurrentTournamentId = static_cast<qint32>(old);
        break;
    }
    case Setting::ClickOnSecond: {
        const qint64 first = addTournament(c, QStringLiteral("First"), today, false);
        // "Second" is dated a day later than "First". The test expects "First", the default, to be
        // the row selected at index 0 before the click.
        g.shown = addTournament(c, QStringLiteral("Second"), today.addDays(1), false);
        g.all = {first, g.shown};
        mMain::CurrentTournamentId = static_cast<qint32>(first);
        break;
    }
    }
    // Every tournament gets places, not only the shown one, so a count other than 2 on any other
    // tournament shows an action that reached the wrong list.
    for (qint64 id : g.all)
        addPlaces(c, id);
    return g;
}

// Counts rows of `table` for one tournament. The table name is formatted into the SQL and is only
// ever "prizes" or "points".
qint64 count(db::Connection &c, const QString &table, qint64 tournamentId)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE tournament_id = ?").arg(table), {tournamentId})
        .toLongLong();
}

qint64 shownItemData(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    // Gives the tournament id stored in the single selected item. It gives 0 when nothing or more
    // than one item is selected, so a missing selection fails the comparisons with the fixture
    // ids.
    return selected.size() == 1 ? selected.first()->data(Qt::UserRole).toLongLong() : 0;
}

// Writes the prize-pool and points templates into FilePath, which init points at the test database
// folder. Each has three places (1st to 3rd), which is why "&Auto" is expected to leave 3 rows.
void writeTemplates()
{
    QFile pool(mMain::FilePath + QStringLiteral("prize-pool.csv"));
    QVERIFY(pool.open(QIODevice::WriteOnly));
    pool.write("Prize pool\nPlaces,2-10\n1st,50\n2nd,30\n3rd,20\n");
    pool.close();
    QFile points(mMain::FilePath + QStringLiteral("points.csv"));
    QVERIFY(points.open(QIODevice::WriteOnly));
    points.write("Points,Weekly,End\n\nPlayers,2-10,x\n1st,500,1\n2nd,300,1\n3rd,200,1\n");
    points.close();
}

// Opens the screen from the Results menu, as staff do, without a hand-over.
template <typename Shown>
Shown *openFromMenu(fMain &main, QAction *item)
{
    // The triggered item must make its screen the active subwindow. The widget is cast unchecked,
    // so Shown must be that screen's type.
    main.show();
    item->trigger();
    return static_cast<Shown *>(main.mdiArea()->activeSubWindow()->widget());
}

// Answers the questions of "&Auto": the structure, the rounding and the number of players (8).
void scriptAuto(DialogScript &script)
{
    // The structure picker chooses the "Weekly" entry, the name the points template carries in its
    // first line, and confirms with Command1.
    script.onModal(QStringLiteral("fList"), [](QDialog &picker) {
        auto *list = picker.findChild<QListWidget *>(QStringLiteral("lstList"));
        list->setCurrentItem(list->findItems(QStringLiteral("Weekly"), Qt::MatchExactly).value(0));
        picker.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    });
    // The rounding dialog is accepted as it stands.
    script.onModal(QStringLiteral("fPrizePoolRounding"), [](QDialog &d) { d.accept(); });
    // The player count typed is 8, the same as the tournament's no_of_entries.
    script.onModal(QStringLiteral("fInputBox"), [](QDialog &box) {
        box.findChild<QLineEdit *>(QStringLiteral("Text"))->setText(QStringLiteral("8"));
        box.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    });
}

}  // namespace

// The enums must be registered as metatypes for addColumn and QFETCH to carry them in data rows.
Q_DECLARE_METATYPE(Screen)
Q_DECLARE_METATYPE(Setting)
Q_DECLARE_METATYPE(Action)

class TestShownResultsGame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Adds one global row per engine, so every test below runs once on each engine.
    void initTestCase_data() { testsupport::AddEngineRows(); }

    // Each test starts from a new full database. The globals set here and by addGames are cleared
    // again in cleanup.
    void init()
    {
        m_database = prize_test::StartFullDatabase();
        mMain::AccessLevel = 2;  // the Prize Pool and Points screens' level
        mMain::CurrencySymbol = QStringLiteral("$");
        mMain::FilePath = m_database->folder() + QLatin1Char('/');
        // Screens are registered before any fMain is built in a test.
        RegisterPrizeScreens();
    }
    void cleanup()
    {
        m_database.reset();
        // Restores mMain globals such as CurrentTournamentId and HideTourny, which rows change, so
        // no row sees the previous one's default.
        mMain::ResetState();
    }

    // Crosses 2 screens with 4 settings and 3 actions into 24 rows, named like "Points, the
    // default hidden, Auto".
    void actsOnTheShownTournament_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<Setting>("setting");
        QTest::addColumn<Action>("action");
        const std::pair<Screen, const char *> screenRows[] = {{Screen::PrizePool, "Prize Pool"}, {Screen::Points, "Points"}};
        const std::pair<Setting, const char *> settingRows[] = {{Setting::OneOpen, "one open tournament"},
                                                                {Setting::DefaultClosed, "the default closed"},
                                                                {Setting::DefaultHidden, "the default hidden"},
                                                                {Setting::ClickOnSecond, "a click on the second"}};
        const std::pair<Action, const char *> actionRows[] = {
            {Action::Add, "OK"}, {Action::Auto, "Auto"}, {Action::Clear, "Clear List"}};
        for (const auto &[screen, screenName] : screenRows)
            for (const auto &[setting, settingName] : settingRows)
                for (const auto &[action, actionName] : actionRows)
                    QTest::addRow("%s, %s, %s", screenName, settingName, actionName) << screen << setting << action;
    }

    void actsOnTheShownTournament()
    {
        QFETCH(Screen, screen);
        QFETCH(Setting, setting);
        QFETCH(Action, action);
        writeTemplates();
        db::Connection c = m_database->connect();
        const Games games = addGames(c, setting);
        DialogScript script;
        fMain main;
        QWidget *shownScreen = openFromMenu<QWidget>(
            main, screen == Screen::PrizePool ? main.item(Menu::PrizePool, 0) : main.item(Menu::Results, 5));
        auto *list = shownScreen->findChild<QListWidget *>(QStringLiteral("lstMultitable"));
        QVERIFY(list);
        // Before the click, the default "First" must be listed at row 0 and selected. Clicking the
        // centre of row 1 on the viewport then selects "Second" as a user would.
        if (setting == Setting::ClickOnSecond) {
            QCOMPARE(list->count(), 2);
            QCOMPARE(shownItemData(list), games.all.first());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        }
        QCOMPARE(shownItemData(list), games.shown);
        // The screen's own TournamentId must agree with the selected row, not with the default.
        const qint64 actedOn = screen == Screen::PrizePool ? static_cast<fPrizePool *>(shownScreen)->TournamentId
                                                           : static_cast<fPoints *>(shownScreen)->TournamentId;
        QCOMPARE(actedOn, games.shown);
        // Label19 shows the acted-on tournament's event name.
        QCOMPARE(shownScreen->findChild<QLabel *>(QStringLiteral("Label19"))->text(),
                 setting == Setting::ClickOnSecond ? QStringLiteral("Second") : QStringLiteral("Open"));

        const QString table = screen == Screen::PrizePool ? QStringLiteral("prizes") : QStringLiteral("points");
        const auto button = [shownScreen](const char *name) {
            return shownScreen->findChild<QPushButton *>(QString::fromLatin1(name));
        };
        qint64 places = 0;
        switch (action) {
        case Action::Add:
            // Asks for 4 places. The queued Ok answers the screen's question, and the list is
            // expected to hold exactly 4 rows afterwards.
            shownScreen->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("4"));
            script.answer(MsgResult::Ok);
            button("Command1")->click();
            places = 4;
            break;
        case Action::Auto:
            scriptAuto(script);
            script.answer(MsgResult::Ok);  // Prize Pool: the list is replaced
            button("Command3")->click();
            places = 3;
            break;
        // The Clear question must default to Cancel, so the Ok queued before the click is what
        // lets it empty the list.
        case Action::Clear:
            script.answer(MsgResult::Ok);
            button("Command2")->click();
            QCOMPARE(script.messages().last().defaultButton, MsgResult::Cancel);
            places = 0;
            break;
        }
        // Besides the row count, each other tournament's total_points must still be 1000, so a
        // write aimed at the wrong tournament shows.
        QCOMPARE(count(c, table, games.shown), places);
        for (qint64 other : games.all) {
            if (other == games.shown)
                continue;
            QCOMPARE(count(c, table, other), 2);
            QCOMPARE(c.scalar(QStringLiteral("SELECT total_points FROM tournament WHERE id = ?"), {other}).toLongLong(),
                     1000);
        }
    }

    // Points: with no points event listed there is nothing to act on, whatever the default is.
    void pointsWithNothingListedDoNothing()
    {
        db::Connection c = m_database->connect();
        // The default is closed, has places and is the only tournament, so the Points list is
        // empty and TournamentId stays 0.
        const qint64 closed = addTournament(c, QStringLiteral("Default"), Now().date(), true);
        addPlaces(c, closed);
        mMain::CurrentTournamentId = static_cast<qint32>(closed);
        DialogScript script;
        fMain main;
        auto *screen = openFromMenu<fPoints>(main, main.item(Menu::Results, 5));
        QCOMPARE(screen->lstMultitable->count(), 0);
        QCOMPARE(screen->TournamentId, 0);
        // "&OK" and "&Clear List" are both tried with Ok answers queued. Neither may ask anything
        // or change the closed tournament's two rows.
        screen->Text2->setText(QStringLiteral("4"));
        script.answer(MsgResult::Ok);
        screen->Command1->click();
        script.answer(MsgResult::Ok);
        screen->Command2->click();
        QCOMPARE(count(c, QStringLiteral("points"), closed), 2);
        QVERIFY(script.messages().isEmpty());
    }

    // Prize Pool: with nothing listed the default tournament is still shown and acted on.
    void prizePoolWithNothingListedShowsTheDefault()
    {
        db::Connection c = m_database->connect();
        // No places are added. The check is only that the unlisted, closed default is still taken
        // as TournamentId and named in Label19.
        const qint64 closed = addTournament(c, QStringLiteral("Default"), Now().date(), true);
        mMain::CurrentTournamentId = static_cast<qint32>(closed);
        DialogScript script;
        fMain main;
        auto *screen = openFromMenu<fPrizePool>(main, main.item(Menu::PrizePool, 0));
        QCOMPARE(screen->lstMultitable->count(), 0);
        QCOMPARE(screen->TournamentId, closed);
        QCOMPARE(screen->Label19->text(), QStringLiteral("Default"));
    }

    // A paid place refuses Clear List before the question is asked.
    void clearWithAPaidPlaceRefusesFirst()
    {
        db::Connection c = m_database->connect();
        const Games games = addGames(c, Setting::OneOpen);
        // Place 1 is marked as given to a player with a transaction.
        testsupport::Fixture(c).exec(QStringLiteral("UPDATE prizes SET player_id = 7, transaction_no = 90 WHERE place = 1"));
        DialogScript script;
        fMain main;
        auto *screen = openFromMenu<fPrizePool>(main, main.item(Menu::PrizePool, 0));
        screen->Command2->click();
        // The refusal must be the only message, so no Clear question was shown. No answer is
        // queued, and both prize rows remain.
        QCOMPARE(script.texts(), QStringList{QStringLiteral("Cannot clear list because a prize has been given.")});
        QCOMPARE(count(c, QStringLiteral("prizes"), games.shown), 2);
    }

private:
    // Owned per test: created in init and released in cleanup.
    std::unique_ptr<testsupport::TestDatabase> m_database;
};

// Generates main() running this test object with the engine rows from initTestCase_data.
QTEST_MAIN(TestShownResultsGame)
#include "tst_shownresultsgame.moc"
