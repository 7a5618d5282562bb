// The clock's settings dialog driven as the director uses it, on both engines: the tournaments it
// offers and keeps following, Load and Reset, the time bars, what Save stores in the records and
// pendax.ini and shows on the clock, the close question, Edit Blinds and the logo.
#include "clockfixture.h"

#include "clock/blinds.h"
#include "clock/clockini.h"
#include "clock/clockwidgets.h"
#include "clock/frmClock.h"
#include "clock/frmClockSettings.h"
#include "clock/settingstools.h"
#include "database/database.h"
#include "database/wallclock.h"
#include "support/testdb.h"
#include "values/textfile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QTest>

using namespace pendax;
using clocktest::ClockInstall;
using clocktest::SteppedTime;
using clocktest::WriteText;

namespace {

// The fixed day that every tournament date and the wall-clock override are built from, so rows
// given as offsets land on the same side of today on every run.
const QDate Today(2026, 12, 11);

// One tournament row to insert: its date is today moved by daysFromToday, and it defaults to an
// open "Cash" game, so a row only names what it changes.
struct Tournament {
    const char *name;
    int daysFromToday;
    // A closed tournament is never offered; the "Closed" row of tournamentList relies on this
    // default being overridden.
    bool closed = false;
    // Any type other than the default here; the rows use "Chip Count" to check that such a
    // tournament gives way like a closed one.
    const char *type = "Cash";
};

// A clock with a blinds file of three levels (20, 15 and 30 minutes) on a database of the row's
// engine, its settings dialog not yet open.
struct SettingsFixture {
    // beforeStart: sets what pendax.ini gives the start beyond the fixture's own settings.
    explicit SettingsFixture(const std::function<void()> &beforeStart = {})
    {
        // The full schema has to exist before any row is inserted or the clock reads a table.
        testsupport::UpgradeToFullSchema(database);
        // Level 1 runs 20 minutes and is followed by a 10-minute break; levels 2 and 3 run 15 and
        // 30 with no break. The fixture's Blinds setting names this file, so it is the file the
        // clock runs.
        WriteText(install.blinds(QStringLiteral("Test.blinds.csv")),
                  "L,SB,BB,Ante,Min,Break\r\n1,25,50,0,20,10\r\n2,50,100,0,15,0\r\n3,75,150,0,30,0\r\n");
        // A one-level file of 40 minutes whose name holds dots of its own, so the Blinds list is
        // seen to drop only the ".blinds.csv" ending and to sort it first as "deep.stack".
        WriteText(install.blinds(QStringLiteral("deep.stack.blinds.csv")), "L,SB,BB,Ante,Min,Break\r\n1,25,50,0,40,0\r\n");
        WriteText(install.manager(QStringLiteral("prize-pool.csv")), "h\r\nx,1-50\r\n1,50\r\n2,30\r\n3,20\r\n");
        ClockIniFile(QStringLiteral("write"));  // the clock's start-up has made its settings file
        // With level 2 and 12:34 left, the running time fits inside that level's 15 minutes, so
        // the dialog shows it unchanged unless a test picks another level.
        TournamentSettings.Blinds = QStringLiteral("Test.blinds.csv");
        TournamentSettings.Title = QStringLiteral("Sunday Deep Stack");
        TournamentSettings.Level = 2;
        TournamentSettings.Time = QStringLiteral("12:34");
        TournamentSettings.Players = 37;
        TournamentSettings.Entries = 45;
        // No background at start, so fillsAndSavesTheSettings sees its chosen picture reach the
        // clock only through Save.
        DisplaySettings.Background.clear();
        // Past tournaments are hidden unless a test sets otherwise; only tournamentList switches
        // this per row.
        mMain::HideTourny = true;
        // The hook runs after the defaults above and before Load, so a row can override any of
        // them and the clock still starts from what it set.
        if (beforeStart)
            beforeStart();
        clock.Load();
        // Messages raised while the clock started are dropped, so each test counts only what the
        // dialog shows.
        script.clear();
    }
    ~SettingsFixture() { SetShellOpener({}); }

    // Runs the clock for so many seconds, then pauses it.
    void runClock(int seconds)
    {
        // The clock is unpaused only for the advance: time moves by whole milliseconds on the
        // stepped source, catchUp lets the engine act on them, and the pause that follows keeps
        // the clock still while a dialog is driven.
        ClockEngine &engine = clock.engine();
        engine.setPaused(false);
        time.advance(seconds * 1000);
        engine.catchUp();
        engine.setPaused(true);
    }
    // Long: levels of 125, 90 (then a break of 125) and 150 minutes.
    void writeLong()
    {
        // The 125- and 150-minute levels have three-digit minutes; the break of 125 after a level
        // of 90 gives a break longer than the level before it.
        WriteText(install.blinds(QStringLiteral("Long.blinds.csv")),
                  "L,SB,BB,Ante,Min,Break\r\n1,100,200,0,125,0\r\n2,200,400,25,90,125\r\n3,300,600,50,150,0\r\n");
    }

    // Inserts a tournament with fixed amounts and returns its new id. loadTournament expects them
    // back in the dialog as buy-in "100", addon "25.5" (from 255000 ticks), guarantee "5000" and
    // contribution "0" for the Null.
    qint64 add(const Tournament &t)
    {
        db::Connection c = database.connect();
        return testsupport::Fixture(c).insert(QStringLiteral("tournament"),
                        db::Row()
                            .set(QStringLiteral("event_name"), QString::fromLatin1(t.name))
                            .set(QStringLiteral("date"), Today.addDays(t.daysFromToday))
                            .set(QStringLiteral("closed"), t.closed)
                            .set(QStringLiteral("type"), QString::fromLatin1(t.type))
                            .set(QStringLiteral("seats_per_table"), 10)
                            .set(QStringLiteral("buy_in"), Currency::fromWhole(100))
                            .set(QStringLiteral("re_buy"), Currency::fromWhole(50))
                            .set(QStringLiteral("addon"), Currency::fromTicks(255000))
                            .set(QStringLiteral("prize_guarantee"), Currency::fromWhole(5000))
                            .set(QStringLiteral("prize_contribution"), QVariant()));
    }

    // A new dialog is built on each call. The constructor fills the controls and may show a
    // message, as with an empty tournament list, so tests read either one right after this
    // returns.
    std::unique_ptr<frmClockSettings> open()
    {
        return std::make_unique<frmClockSettings>(clock);
    }
    // The dialog on a database with a tournament, so it opens without a message.
    std::unique_ptr<frmClockSettings> openQuietly()
    {
        // Each call adds another row named "Main Event"; tests call it once per fixture.
        add({"Main Event", 0});
        return open();
    }

    ClockInstall install;
    testsupport::TestDatabase database;
    // The wall clock stands late on the fixed day, so "today" does not change while a test runs.
    WallClockOverride now{QDateTime(Today, QTime(23, 30))};
    // Records every message and file dialog the code under test raises, and gives the answers
    // queued with answer() and choose().
    DialogScript script;
    // Members are built in declaration order, so this time source, the install and the database
    // all exist before the clock that is handed &time below.
    SteppedTime time;
    // Time moves only when a test advances the stepped source, so every remaining-time string
    // checked below is exact.
    frmClock clock{&time};
};

// All item texts in list order, so a whole list can be compared at once, including its order and
// any "(not found)" entry.
QStringList items(const QComboBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// The text matches the pattern whole, "*" standing for any text.
bool matches(const QString &text, const QString &pattern)
{
    QStringList parts = pattern.split(u'*');
    for (QString &part : parts)
        part = QRegularExpression::escape(part);
    // DotMatchesEverything lets a star run over the "\n\n" that the messages hold between their
    // paragraphs.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(parts.join(QStringLiteral(".*"))),
                                   QRegularExpression::DotMatchesEverythingOption);
    return whole.match(text).hasMatch();
}

// Types as a user would: select-all first so the text replaces what is there, then real key
// events. Input filtering shows in countsAndAmounts ("1,500" ends as "1500"), and change tracking
// in closeQuestion.
void type(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

}  // namespace

// Every slot runs once per database engine row added by initTestCase_data, because Qt Test repeats
// each test function for each global data row.
class TestFrmClockSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void tournamentList_data();
    void tournamentList();
    void loadTournament();
    void loadTournamentFailure();
    void emptyTournamentList();
    void fillsAndSavesTheSettings();
    void listsAndChoicesThatNoLongerExist();
    void countsAndAmounts();
    void timeBars();
    void levelsOfHundredMinutesAndMore_data();
    void levelsOfHundredMinutesAndMore();
    void blindsAndLevelSaved_data();
    void blindsAndLevelSaved();
    void runningClockThroughSave_data();
    void runningClockThroughSave();
    void refreshNoticeFits();
    void closeQuestion();
    void logo();
    void editBlinds();
    void opensPausedFromTheClock();
};

void TestFrmClockSettings::tournamentList_data()
{
    // hidePast sets the hide-past option; followed is the tournament the settings follow at open;
    // listed and selected are what the Tournament list should hold and show.
    QTest::addColumn<bool>("hidePast");
    QTest::addColumn<QString>("followed");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("selected");

    const QStringList upcoming{QStringLiteral("Tomorrow"), QStringLiteral("Next Week")};
    // Both past tournaments are hidden, and the list runs by date: Tomorrow (+1) before Next Week
    // (+7), although Next Week is inserted first.
    QTest::newRow("followed upcoming") << true << "Next Week" << upcoming << "Next Week";
    // The followed tournament stays while it is open, even dated before today.
    QTest::newRow("followed of yesterday")
        << true << "Yesterday" << QStringList{"Yesterday", "Tomorrow", "Next Week"} << "Yesterday";
    // A closed tournament is not offered even when followed, so the selection falls to the first
    // one listed, Tomorrow; Save then follows that one.
    QTest::newRow("closed gives way") << true << "Closed" << upcoming << "Tomorrow";
    QTest::newRow("chip count gives way") << true << "Chips" << upcoming << "Tomorrow";
    // With past tournaments shown, Last Week (-7) and Yesterday (-1) come first by date; the
    // closed and chip-count rows still stay out.
    QTest::newRow("past shown") << false << "Last Week"
                                << QStringList{"Last Week", "Yesterday", "Tomorrow", "Next Week"} << "Last Week";
}

// Six tournaments on both sides of today, one closed and one of another type, checked for what the
// list offers and what Save ends up following.
void TestFrmClockSettings::tournamentList()
{
    QFETCH(bool, hidePast);
    QFETCH(QString, followed);
    QFETCH(QStringList, listed);
    QFETCH(QString, selected);
    SettingsFixture f;
    QHash<QString, qint64> ids;
    // Inserted out of date order, so the expected lists show that the dialog sorts by date.
    for (const Tournament &t : {Tournament{"Next Week", 7}, Tournament{"Yesterday", -1}, Tournament{"Tomorrow", 1},
                                Tournament{"Last Week", -7}, Tournament{"Closed", 2, true},
                                Tournament{"Chips", 3, false, "Chip Count"}})
        ids.insert(QString::fromLatin1(t.name), f.add(t));
    mMain::HideTourny = hidePast;
    // A name missing from ids would give id 0; every row's followed name is one inserted above.
    TournamentSettings.Tournament_ID = static_cast<qint32>(ids.value(followed));
    auto dialog = f.open();
    QCOMPARE(items(dialog->cboTourny), listed);
    QCOMPARE(dialog->cboTourny->currentText(), selected);
    // Save stores the selected row's id, so a followed tournament that gave way is replaced by the
    // one shown.
    dialog->SaveClockSettings();
    QCOMPARE(TournamentSettings.Tournament_ID, ids.value(selected));
    // The list is never empty here, so opening and saving show no message at all.
    QVERIFY(f.script.messages().isEmpty());
}

// Load reads players, entries, rebuys and addons from the tables and transactions, and resets the
// level, time and variances.
void TestFrmClockSettings::loadTournament()
{
    SettingsFixture f;
    const qint64 id = f.add({"Main Event", 0});
    {
        db::Connection c = f.database.connect();
        // Players 7 and 8 are seated at one table, so the expected player count is 2. Player 9 has
        // a receipt but no seat.
        const qint64 table = testsupport::Fixture(c).insert(QStringLiteral("tables"), db::Row()
                                                                   .set(QStringLiteral("tournament_id"), id)
                                                                   .set(QStringLiteral("seat_1_pid"), 7)
                                                                   .set(QStringLiteral("seat_3_pid"), 8));
        // Three receipts give 3 entries; one rebuy gives 1 rebuy; two addons give 2. The cancelled
        // receipt for player 5 counts toward none of these.
        for (const auto &[type, player] : QList<QPair<QString, int>>{{"Receipt", 7}, {"Receipt", 8}, {"Receipt", 9},
                                                                     {"Player Rebuy", 7}, {"Player Addon", 8},
                                                                     {"Player Addon", 7}, {"Cancelled Receipt", 5}})
            testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                         .set(QStringLiteral("tournament_id"), id)
                                                         .set(QStringLiteral("type"), type)
                                                         .set(QStringLiteral("player_id"), player)
                                                         .set(QStringLiteral("table_id"), table));
    }
    // Non-zero variances let the test see that a load followed by Save clears them to 0.
    TournamentSettings.Player_Variance = 3;
    TournamentSettings.Addon_Variance = 2;
    auto dialog = f.open();

    // Answering No to the load question must leave the fields as the settings had them.
    f.script.answer(MsgResult::No);
    dialog->cmdLoadTourny->click();
    QCOMPARE(dialog->txtName->text(), QStringLiteral("Sunday Deep Stack"));
    QCOMPARE(dialog->lblTime->text(), QStringLiteral("12:34"));

    // Answering Yes loads the tournament and puts the clock back to level 1 with its full 20
    // minutes.
    f.script.answer(MsgResult::Yes);
    dialog->cmdLoadTourny->click();
    QCOMPARE(f.script.texts().last(),
             QStringLiteral("Do you want to load the Kivor tournament data?\n\nThis will update any existing settings."));
    QCOMPARE(dialog->txtName->text(), QStringLiteral("Main Event"));
    QCOMPARE(dialog->txtBuyin->text(), QStringLiteral("100"));
    QCOMPARE(dialog->txtAddon->text(), QStringLiteral("25.5"));
    QCOMPARE(dialog->Text5->text(), QStringLiteral("5000"));
    QCOMPARE(dialog->Text4->text(), QStringLiteral("0"));  // a Null contribution
    QCOMPARE(dialog->txtPlayers->text(), QStringLiteral("2"));
    QCOMPARE(dialog->txtEntries->text(), QStringLiteral("3"));
    QCOMPARE(dialog->txtRebuys->text(), QStringLiteral("1"));
    QCOMPARE(dialog->txtAddons->text(), QStringLiteral("2"));
    QCOMPARE(dialog->cboLevel->currentText(), QStringLiteral("1"));
    QCOMPARE(dialog->lblTime->text(), QStringLiteral("20:00"));
    // Save applies all of this at once: the variances become 0, the level becomes 1, the buy-in
    // becomes 100, and the clock's title shows the tournament's name.
    dialog->SaveClockSettings();
    QCOMPARE(TournamentSettings.Player_Variance, 0);
    QCOMPARE(TournamentSettings.Addon_Variance, 0);
    QCOMPARE(TournamentSettings.Level, 1);
    QCOMPARE(TournamentSettings.Buyin, Currency::fromWhole(100));
    QCOMPARE(f.clock.lblTitle->text(), QStringLiteral("Main Event"));
}

// The tournament is gone by the time Load is pressed: a message, and nothing changes.
void TestFrmClockSettings::loadTournamentFailure()
{
    SettingsFixture f;
    // The row exists when the dialog opens, so it is listed and selected; deleting it afterward
    // makes Load fail.
    const qint64 id = f.add({"Main Event", 0});
    auto dialog = f.open();
    testsupport::Fixture(f.database.connect()).exec(QStringLiteral("DELETE FROM tournament WHERE id = ?"), {id});
    f.script.answer(MsgResult::Yes);
    dialog->cmdLoadTourny->click();
    // Two messages: the load question, then the failure. The assertions below show that the name,
    // level and time are left alone.
    QCOMPARE(f.script.messages().size(), 2);
    QVERIFY(f.script.texts().last().endsWith(QStringLiteral("Nothing was changed.")));
    QCOMPARE(dialog->txtName->text(), QStringLiteral("Sunday Deep Stack"));
    QCOMPARE(dialog->cboLevel->currentText(), QStringLiteral("2"));
    QCOMPARE(dialog->lblTime->text(), QStringLiteral("12:34"));
}

// With no open tournament, opening shows one information message, and Save stores Tournament_ID 0
// even though 12 was followed.
void TestFrmClockSettings::emptyTournamentList()
{
    SettingsFixture f;
    TournamentSettings.Tournament_ID = 12;
    TournamentSettings.Entries_Variance = 4;
    auto dialog = f.open();
    QCOMPARE(f.script.texts(),
             QStringList{QStringLiteral("Please note; there are currently no active tournaments setup in Kivor.")});
    QCOMPARE(f.script.messages().first().icon, MsgIcon::Information);
    // Load with nothing to read still resets the level to 1 and its full 20:00, but keeps the
    // title, since no tournament supplies one.
    f.script.answer(MsgResult::Yes);
    dialog->cmdLoadTourny->click();
    QCOMPARE(dialog->cboLevel->currentText(), QStringLiteral("1"));
    QCOMPARE(dialog->lblTime->text(), QStringLiteral("20:00"));
    QCOMPARE(dialog->txtName->text(), QStringLiteral("Sunday Deep Stack"));
    dialog->SaveClockSettings();
    QCOMPARE(TournamentSettings.Tournament_ID, 0);
    // Entries_Variance is cleared along with the tournament id.
    QCOMPARE(TournamentSettings.Entries_Variance, 0);
}

// Every setting through the dialog's controls, then the records, pendax.ini and the clock.
void TestFrmClockSettings::fillsAndSavesTheSettings()
{
    // A sound with an upper-case extension checks that the stored name keeps the file's own case.
    SettingsFixture f;
    WriteText(f.install.sound(QStringLiteral("bell.WAV")), "RIFF");
    WriteText(f.install.blinds(QStringLiteral("Test.old.blinds.csv")), "L,SB,BB,Ante,Min,Break\r\n1,5,10,0,20,0\r\n");
    WriteText(f.install.background(QStringLiteral("night.sky.jpg")), QByteArray());
    // A real 40 by 30 image replaces the empty file, so choosing the background draws a pixmap in
    // the dialog and on the clock.
    QImage(40, 30, QImage::Format_RGB32).save(f.install.background(QStringLiteral("night.sky.jpg")));
    // 45 seconds is not one of the refresh choices; the test expects the list to show "10 secs"
    // and the notice to name that interval.
    TournamentSettings.Refresh = 45;
    auto dialog = f.open();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Pendax Settings"));
    QCOMPARE(dialog->cboRefresh->currentText(), QStringLiteral("10 secs"));
    QVERIFY(!dialog->lblKivor->isHidden());
    QCOMPARE(dialog->lblKivor->text(), QStringLiteral("The tournament data will be refreshed\nfrom Kivor every 10 secs"));
    // Blinds files by their names without ".blinds.csv", as written.
    QCOMPARE(items(dialog->cboBlinds),
             (QStringList{QStringLiteral("deep.stack"), QStringLiteral("Test"), QStringLiteral("Test.old")}));
    QCOMPARE(dialog->cboBlinds->currentText(), QStringLiteral("Test"));
    // The sound lists start with "None". bell.WAV appears as "Bell", just as night.sky.jpg appears
    // as "Night" in the Background list.
    QCOMPARE(items(dialog->cboCount), (QStringList{QStringLiteral("None"), QStringLiteral("Bell"),
                                                   QStringLiteral("Count"), QStringLiteral("End")}));
    QCOMPARE(items(dialog->cboBackground), (QStringList{QStringLiteral("None"), QStringLiteral("Night")}));
    QCOMPARE(dialog->optRounding[1]->text(), QStringLiteral("Nearest $10"));
    // Only the first tab's panel is visible at open; SelectTab(1) swaps the panels below.
    QVERIFY(dialog->PicContent[0]->isVisibleTo(dialog.get()));
    QVERIFY(!dialog->PicContent[1]->isVisibleTo(dialog.get()));

    // Index 0 is the never-refresh choice; Save stores it as Refresh 0.
    dialog->cboRefresh->setCurrentIndex(0);
    // Its lines are too wide for the label in the font used: they flow as one paragraph.
    QVERIFY(dialog->lblKivor->text().startsWith(
        QStringLiteral("You have selected to \"never\" refresh the clock from the Kivor database, this means")));
    dialog->SelectTab(1);
    QVERIFY(dialog->PicContent[1]->isVisibleTo(dialog.get()));
    // Colour index 2 shows at once on the Shape2 preview and is stored as Color_Style 2.
    dialog->cboColor->setCurrentIndex(2);
    QCOMPARE(dialog->Shape2->palette().color(QPalette::Window), QColor(124, 134, 55));
    dialog->cboBackground->setCurrentIndex(1);
    QVERIFY(!dialog->Image1->pixmap().isNull());
    // Count at index 2 plays its sound, and End set to "None" plays nothing, so exactly one sound
    // is recorded. Count is then set to Bell so that Bell is what Save stores.
    dialog->cboCount->setCurrentIndex(2);
    dialog->cmdPlayCount->click();
    dialog->cboEnd->setCurrentIndex(0);
    dialog->cmdPlayEnd->click();
    QCOMPARE(f.install.takePlayed(), QStringList{QStringLiteral("Count.wav")});
    dialog->cboCount->setCurrentIndex(1);
    // deep.stack is first in the list. Its single level replaces the three levels, so the chosen
    // level 2 becomes 1.
    dialog->cboBlinds->setCurrentIndex(0);
    // Level 2 of three chosen before: Deep's one level.
    QCOMPARE(items(dialog->cboLevel), QStringList{QStringLiteral("1")});
    QCOMPARE(dialog->cboLevel->currentText(), QStringLiteral("1"));
    // The third rounding button is stored as Prize_Rounding 100.
    dialog->optRounding[2]->setChecked(true);
    type(dialog->txtName, QStringLiteral("Friday Freezeout"));
    // "2500.5" is stored as 25005000 ticks, the same scale as 255000 showing as "25.5" in
    // loadTournament.
    type(dialog->Text5, QStringLiteral("2500.5"));
    dialog->SaveClockSettings();

    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(TournamentSettings.Refresh, 0);
    QCOMPARE(TournamentSettings.Title, QStringLiteral("Friday Freezeout"));
    QCOMPARE(TournamentSettings.Blinds, QStringLiteral("deep.stack.blinds.csv"));
    QCOMPARE(TournamentSettings.Level, 1);
    // The time stays 12:34 because it fits inside deep.stack's 40-minute level.
    QCOMPARE(TournamentSettings.Time, QStringLiteral("12:34"));
    QCOMPARE(TournamentSettings.Prize_Rounding, 100);
    QCOMPARE(TournamentSettings.Prize_Guarantee, Currency::fromTicks(25005000));
    QCOMPARE(DisplaySettings.Color_Style, 2);
    // The files' own names, so they are found again where names differ by case.
    QCOMPARE(DisplaySettings.Tick_Sound, QStringLiteral("bell.WAV"));
    QCOMPARE(DisplaySettings.End_Sound, QString());
    QCOMPARE(DisplaySettings.Background, QStringLiteral("night.sky.jpg"));
    // The settings file is checked line by line, each line ending in "\r\n".
    const QString ini = ReadOutsideTextFile(ClockIniPath());
    for (const char *line : {"Color_Style=2\r\n", "Tick_Sound=bell.WAV\r\n", "End_Sound=\r\n", "Title=Friday Freezeout\r\n",
                             "Refresh=0\r\n", "Level=1\r\n", "Time=12:34\r\n", "Prize_Rounding=100\r\n",
                             "Blinds=deep.stack.blinds.csv\r\n"})
        QVERIFY2(ini.contains(QString::fromLatin1(line)), line);
    QCOMPARE(f.clock.lblTitle->text(), QStringLiteral("Friday Freezeout"));
    QCOMPARE(f.clock.lblLevel->text(), QStringLiteral("1"));
    QCOMPARE(f.clock.lblBlinds->text(), QStringLiteral("25/50"));
    // A one-level file has no next level, so the clock shows "-/-".
    QCOMPARE(f.clock.lblNextLevel->text(), QStringLiteral("-/-"));
    QVERIFY(!f.clock.backgroundImage().isNull());
}

// Sounds that are no longer there select "None"; a running blinds file that is gone stays chosen,
// marked, with the clock's levels.
void TestFrmClockSettings::listsAndChoicesThatNoLongerExist()
{
    // The settings change after the fixture has loaded, so the clock still runs Test's three
    // levels while they name a file that is not there and level 9.
    SettingsFixture f;
    TournamentSettings.Blinds = QStringLiteral("Gone.blinds.csv");
    TournamentSettings.Level = 9;
    DisplaySettings.Tick_Sound = QStringLiteral("Gone.wav");
    DisplaySettings.End_Sound.clear();
    auto dialog = f.open();
    // The missing running file is listed last, marked "(not found)", and stays selected. None of
    // its levels can be listed, so no level is selected.
    QCOMPARE(items(dialog->cboBlinds), (QStringList{"deep.stack", "Test", "Gone (not found)"}));
    QCOMPARE(dialog->cboBlinds->currentText(), QStringLiteral("Gone (not found)"));
    QCOMPARE(dialog->cboCount->currentText(), QStringLiteral("None"));
    QCOMPARE(dialog->cboEnd->currentText(), QStringLiteral("None"));
    QCOMPARE(dialog->cboLevel->currentIndex(), -1);
    f.script.clear();
    dialog->SaveClockSettings();
    QCOMPARE(TournamentSettings.Blinds, QStringLiteral("Gone.blinds.csv"));
    QCOMPARE(DisplaySettings.Tick_Sound, QString());
    // No level chosen: the stored one stays, and the clock's levels have it not: as at a start.
    QCOMPARE(TournamentSettings.Level, 3);
    QCOMPARE(f.script.texts(), QStringList{QStringLiteral("The clock was saved at level 9, but the blinds file "
                                                          "Gone.blinds.csv has 3 level(s).\n\nThe clock starts "
                                                          "at level 3 with its full time.")});
}

// Players can be at most the entries, and amounts take only the characters a number can use.
void TestFrmClockSettings::countsAndAmounts()
{
    SettingsFixture f;
    TournamentSettings.Player_Variance = 1;
    TournamentSettings.Entries_Variance = 2;
    TournamentSettings.Rebuy_Variance = 3;
    TournamentSettings.Addon_Variance = 4;
    auto dialog = f.open();
    // 12 players against 10 entries are saved as 10 players.
    type(dialog->txtPlayers, QStringLiteral("12"));
    type(dialog->txtEntries, QStringLiteral("10"));
    type(dialog->txtBuyin, QStringLiteral("1,500"));
    type(dialog->txtRebuy, QStringLiteral("100abc"));
    // "2.5.5" keeps its first dot only and is saved as 25500 ticks; "2x000" is filtered as typed,
    // leaving 2000.
    type(dialog->txtAddon, QStringLiteral("2.5.5"));
    type(dialog->Text1, QStringLiteral("2x000"));
    QCOMPARE(dialog->txtBuyin->text(), QStringLiteral("1500"));
    QCOMPARE(dialog->Text1->text(), QStringLiteral("2000"));
    dialog->SaveClockSettings();
    QCOMPARE(TournamentSettings.Players, 10);
    QCOMPARE(TournamentSettings.Entries, 10);
    QCOMPARE(TournamentSettings.Buyin, Currency::fromWhole(1500));
    QCOMPARE(TournamentSettings.Rebuy, Currency::fromWhole(100));
    QCOMPARE(TournamentSettings.Addon, Currency::fromTicks(25500));
    QCOMPARE(TournamentSettings.Buyin_Chips, Currency::fromWhole(2000));
    // Rebuy_Variance stays 3 after the first save, where the rebuy count is left as it was.
    QCOMPARE(TournamentSettings.Rebuy_Variance, 3);

    // A second dialog with the entries cleared: the expected result is 0 entries, 0 rebuys (though
    // 5 was typed) and 0 addons, with only the rebuy and addon variances cleared.
    auto again = f.open();
    type(again->txtRebuys, QStringLiteral("5"));
    again->txtEntries->clear();
    again->SaveClockSettings();
    QCOMPARE(TournamentSettings.Entries, 0);
    QCOMPARE(TournamentSettings.Rebuys, 0);
    QCOMPARE(TournamentSettings.Addons, 0);
    QCOMPARE(TournamentSettings.Rebuy_Variance, 0);
    QCOMPARE(TournamentSettings.Addon_Variance, 0);
    QCOMPARE(TournamentSettings.Player_Variance, 1);
    QCOMPARE(TournamentSettings.Entries_Variance, 2);
}

// The minute and second bars follow the level's length: their upper ends, clamping when the level
// changes, and which way up moves.
void TestFrmClockSettings::timeBars()
{
    SettingsFixture f;
    TournamentSettings.Level = 1;
    // "--:--" opens at the level's full 20:00, with the minute bar's upper end at 20.
    TournamentSettings.Time = QStringLiteral("--:--");  // the level's full length
    auto dialog = f.open();
    QCOMPARE(dialog->lblTime->text(), QStringLiteral("20:00"));
    QCOMPARE(dialog->vsMin->upperEnd(), 20);
    dialog->vsSec->setPosition(30);  // at the level's length the seconds stay 00
    QCOMPARE(dialog->lblTime->text(), QStringLiteral("20:00"));
    QCOMPARE(dialog->vsSec->position(), 0);
    // At 19 minutes the seconds can go to 59; moving the minutes back to 20 sets the seconds to
    // 00.
    dialog->vsMin->setPosition(19);
    dialog->vsSec->setPosition(59);
    QCOMPARE(dialog->lblTime->text(), QStringLiteral("19:59"));
    dialog->vsMin->setPosition(20);
    QCOMPARE(dialog->lblTime->text(), QStringLiteral("20:00"));
    dialog->vsMin->setPosition(7);
    dialog->vsSec->setPosition(5);
    // 07:05 fits inside the 15-minute level 2, so it stays.
    dialog->cboLevel->setCurrentIndex(1);  // 15 minutes: 07:05 stays
    QCOMPARE(dialog->lblTime->text(), QStringLiteral("07:05"));
    // Minutes at 15 on a 15-minute level read 15:00; switching to level 1 and back keeps 15:00.
    dialog->vsMin->setPosition(15);
    dialog->cboLevel->setCurrentIndex(0);
    dialog->cboLevel->setCurrentIndex(1);
    QCOMPARE(dialog->lblTime->text(), QStringLiteral("15:00"));
    dialog->vsMin->setPosition(14);
    dialog->vsSec->setPosition(40);
    dialog->cboLevel->setCurrentIndex(0);
    // 20:00 is valid on level 1, then clamped to 15:00 on level 2, with the minute bar's upper end
    // following to 15.
    dialog->vsMin->setPosition(20);
    dialog->cboLevel->setCurrentIndex(1);  // 20:00 on a level of 15: clamped
    QCOMPARE(dialog->lblTime->text(), QStringLiteral("15:00"));
    QCOMPARE(dialog->vsMin->upperEnd(), 15);

    // The upper ends stand at the top, and up raises: the arrows, the arrow keys and the wheel.
    dialog->vsMin->setPosition(10);
    dialog->show();
    const auto arrow = [](TimeBar *bar, bool up) {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, up ? 2 : bar->height() - 3));
    };
    const auto wheel = [](TimeBar *bar, bool up) {
        const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
        QWheelEvent turn(at, bar->mapToGlobal(at), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &turn);
    };
    arrow(dialog->vsMin, true);
    QCOMPARE(dialog->lblTime->text(), QStringLiteral("11:00"));
    arrow(dialog->vsSec, true);
    QCOMPARE(dialog->lblTime->text(), QStringLiteral("11:01"));
    arrow(dialog->vsSec, false);
    arrow(dialog->vsMin, false);
    arrow(dialog->vsMin, false);
    QCOMPARE(dialog->lblTime->text(), QStringLiteral("09:00"));
    // Two Up keys on seconds and one Down on minutes give 08:02; a wheel turn up on minutes and
    // down on seconds gives 09:01.
    QTest::keyClick(dialog->vsSec, Qt::Key_Up);
    QTest::keyClick(dialog->vsSec, Qt::Key_Up);
    QTest::keyClick(dialog->vsMin, Qt::Key_Down);
    QCOMPARE(dialog->lblTime->text(), QStringLiteral("08:02"));
    wheel(dialog->vsMin, true);
    wheel(dialog->vsSec, false);
    QCOMPARE(dialog->lblTime->text(), QStringLiteral("09:01"));
    // Asks the bar's style where the handle is drawn for its current value, so the test can
    // compare handle heights.
    const auto handleTop = [](const TimeBar *bar) {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).top();
    };
    dialog->vsSec->resize(dialog->vsSec->width(), 300);  // room for the handle to move
    // The handle's top at value 0 is recorded; at 59 it must be higher, which shows the upper end
    // is at the top.
    const int atTheBottom = handleTop(dialog->vsSec);
    dialog->vsSec->setPosition(59);
    QVERIFY(handleTop(dialog->vsSec) < atTheBottom);

    // A break longer than its level: the minute bar reaches the running time.
    TournamentSettings.Level = 2;
    TournamentSettings.Time = QStringLiteral("25:00");
    auto onBreak = f.open();
    QCOMPARE(onBreak->lblTime->text(), QStringLiteral("25:00"));
    QCOMPARE(onBreak->vsMin->upperEnd(), 25);
}

// Each refresh notice is drawn whole inside its label, in the font the dialog really uses, and
// the label stays on its panel.
void TestFrmClockSettings::levelsOfHundredMinutesAndMore_data()
{
    // Rows run the Long file, whose times need three minute digits. The "next" column checks the
    // second after Save, where minute digits drop, for example from 100:00 to 99:59.
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("time");      // the clock's remaining time
    QTest::addColumn<int>("run");           // seconds the clock runs from there before the dialog opens
    QTest::addColumn<int>("chosen");        // the level chosen in the dialog; 0: none
    QTest::addColumn<QList<int>>("bars");   // minutes and seconds set with the bars; none: untouched
    QTest::addColumn<QString>("shown");     // when the dialog opens
    QTest::addColumn<QString>("saved");     // what Save stores and the clock shows
    QTest::addColumn<QString>("next");      // the clock a second later
    // Levels of 125, 90 (then a break of 125) and 150 minutes.
    QTest::newRow("125:00") << 1 << "125:00" << 0 << 0 << QList<int>() << "125:00" << "125:00" << "124:59";
    QTest::newRow("110:30") << 1 << "110:30" << 0 << 0 << QList<int>() << "110:30" << "110:30" << "110:29";
    QTest::newRow("110:30 set with the bars")
        << 1 << "125:00" << 0 << 0 << QList<int>{110, 30} << "125:00" << "110:30" << "110:29";
    QTest::newRow("100:00") << 1 << "100:00" << 0 << 0 << QList<int>() << "100:00" << "100:00" << "99:59";
    QTest::newRow("99:59") << 1 << "99:59" << 0 << 0 << QList<int>() << "99:59" << "99:59" << "99:58";
    // One second from 00:01 ends level 2, and the following seconds run into the 125-minute break,
    // which the dialog shows whole as 125:00.
    QTest::newRow("break of 125 after a level of 90")
        << 2 << "00:01" << 3 << 0 << QList<int>() << "125:00" << "125:00" << "124:59";
    QTest::newRow("110:30 set with the bars on a break of 125 after a level of 90")
        << 2 << "00:01" << 3 << 0 << QList<int>{110, 30} << "125:00" << "110:30" << "110:29";
    // 110:00 chosen onto the 90-minute level 2 is clamped to 90:00; onto the 150-minute level 3 it
    // is kept.
    QTest::newRow("110:00 onto a level of 90")
        << 1 << "110:00" << 0 << 2 << QList<int>() << "110:00" << "90:00" << "89:59";
    QTest::newRow("110:00 onto a level of 150")
        << 1 << "110:00" << 0 << 3 << QList<int>() << "110:00" << "110:00" << "109:59";
}

void TestFrmClockSettings::levelsOfHundredMinutesAndMore()
{
    QFETCH(int, level);
    QFETCH(QString, time);
    QFETCH(int, run);
    QFETCH(int, chosen);
    QFETCH(QList<int>, bars);
    QFETCH(QString, saved);
    SettingsFixture f;
    // The engine is set up from the Long file and the row's level and time, so the clock runs them
    // before the dialog opens.
    ClockEngine &engine = f.clock.engine();
    f.writeLong();
    TournamentSettings.Blinds = QStringLiteral("Long.blinds.csv");
    LoadBlinds();
    TournamentSettings.Level = level;
    TournamentSettings.Time = time;
    engine.setUpLevelTime();
    f.runClock(run);

    auto dialog = f.openQuietly();
    QTEST(dialog->lblTime->text(), "shown");
    if (chosen > 0)
        dialog->cboLevel->setCurrentIndex(chosen - 1);
    if (!bars.isEmpty()) {
        dialog->vsMin->setPosition(bars[0]);
        dialog->vsSec->setPosition(bars[1]);
    }
    QCOMPARE(dialog->lblTime->text(), saved);
    // The Apply button, not SaveClockSettings directly, so the button's wiring is covered as well.
    dialog->cmdApply->click();
    QCOMPARE(TournamentSettings.Time, saved);
    QCOMPARE(engine.digitsText(), saved);
    // One more second must count down from the saved time, so Save has to leave the engine running
    // that time and not only store the text.
    f.runClock(1);
    QTEST(engine.digitsText(), "next");
}

void TestFrmClockSettings::blindsAndLevelSaved_data()
{
    // The message column uses %1 for the file's native path and "*" for any middle text; an empty
    // value means Save shows nothing.
    QTest::addColumn<QString>("file");         // the blinds file chosen
    QTest::addColumn<QString>("action");       // "load", "reset", "level N" or "level N, bars at the top"
    QTest::addColumn<QStringList>("levels");   // the dialog's level list
    QTest::addColumn<QString>("time");         // the dialog's time
    QTest::addColumn<QString>("stored");       // the clock's blinds file after Save
    QTest::addColumn<QStringList>("blinds");   // the clock's blinds, this level's and the next
    QTest::addColumn<QString>("timeToBreak");
    QTest::addColumn<QString>("totalTime");
    QTest::addColumn<QString>("message");      // shown at Save, the file's path as %1; none: empty
    // The clock runs Test (20/10, 15/0, 30/0) at level 2 with 12:34 left. Long has levels of 125,
    // 90 (then a break of 125) and 150 minutes.
    const QStringList three{"1", "2", "3"};
    const QStringList test{"50/100", "75/150"};
    const QString test2 = QStringLiteral("Test.blinds.csv");
    const QString keeps = QStringLiteral("\n\nThe clock keeps the blinds file Test.blinds.csv and its levels.");
    // Long's level 1 runs 125 minutes and its break follows level 2's 90, so Time to Break is 3:35
    // (215 minutes) and Total Time is 00:00.
    QTest::newRow("another file chosen, Load Tournament, Save")
        << "Long.blinds.csv" << "load" << three << "125:00" << "Long.blinds.csv" << QStringList{"100/200", "200/400"}
        << "03:35" << "00:00" << QString();
    // Level 2 set to its full 90:00 puts the break 90 minutes away, 01:30, after 125 minutes
    // already played, 02:05.
    QTest::newRow("another file chosen, a level chosen")
        << "Long.blinds.csv" << "level 2, bars at the top" << three << "90:00" << "Long.blinds.csv"
        << QStringList{"200/400", "300/600"} << "01:30" << "02:05" << QString();
    QTest::newRow("another file chosen, Reset Tournament")
        << "Long.blinds.csv" << "reset" << three << "125:00" << "Long.blinds.csv" << QStringList{"100/200", "200/400"}
        << "03:35" << "00:00" << QString();
    QTest::newRow("another file read in part")
        << "Part.blinds.csv" << "" << QStringList{"1"} << "12:34" << "Part.blinds.csv" << QStringList{"100/200", "-/-"}
        << "--:--" << "01:53"
        << "The blinds file %1 cannot be read at line 3: a level needs six fields (level, first blind, second blind, "
           "ante, minutes, break), and the line has 2.\n\nThe clock uses the 1 level(s) before that line.";
    // A file that cannot be read or holds no levels leaves Test and its blinds in place, and names
    // the file and why.
    QTest::newRow("a file that cannot be read")
        << "Unreadable.blinds.csv" << "" << three << "12:34" << test2 << test << "--:--" << "00:33"
        << "The blinds file %1 cannot be read: *." + keeps;
    QTest::newRow("a file that gives no level")
        << "Empty.blinds.csv" << "" << three << "12:34" << test2 << test << "--:--" << "00:33"
        << "The blinds file %1 holds no levels." + keeps;
    QTest::newRow("the same file") << test2 << "" << three << "12:34" << test2 << test << "--:--" << "00:33" << QString();
    QTest::newRow("a level changed and saved")
        << test2 << "level 1" << three << "12:34" << test2 << QStringList{"25/50", "50/100"} << "00:12" << "00:08"
        << QString();
}

// A blinds file chosen in the dialog gives its levels and times, and on Save the clock runs it at
// once, as it would at a start; one that cannot be read changes nothing. A level changed shows its
// Time to Break and Total Time as a start on it shows them.
void TestFrmClockSettings::blindsAndLevelSaved()
{
    // Only these columns are fetched by name; the others go straight to QTEST.
    QFETCH(QString, file);
    QFETCH(QString, action);
    QFETCH(QString, stored);
    QFETCH(QStringList, blinds);
    QFETCH(QString, message);
    SettingsFixture f;
    f.writeLong();
    WriteText(f.install.blinds(QStringLiteral("Part.blinds.csv")), "L,SB,BB,Ante,Min,Break\r\n1,100,200,0,125,0\r\n2,x\r\n");
    WriteText(f.install.blinds(QStringLiteral("Empty.blinds.csv")), "L,SB,BB,Ante,Min,Break\r\n");
    // A file that opens but fails when read, for root as well.
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), f.install.blinds(QStringLiteral("Unreadable.blinds.csv"))));
    auto dialog = f.openQuietly();
    // Item data holds the file's full name, so findData selects by file and not by shown text.
    dialog->cboBlinds->setCurrentIndex(dialog->cboBlinds->findData(file));
    f.script.answer(MsgResult::Yes);
    if (action == QLatin1String("load"))
        dialog->cmdLoadTourny->click();
    else if (action == QLatin1String("reset"))
        dialog->cmdReset->click();
    else if (action.startsWith(QLatin1String("level ")))
        dialog->cboLevel->setCurrentIndex(action.mid(6, 1).toInt() - 1);
    // Rows whose action ends in "bars at the top" put the minute bar at its upper end, the chosen
    // level's full length.
    if (action.endsWith(QLatin1String("bars at the top")))
        dialog->vsMin->setPosition(dialog->vsMin->upperEnd());
    QTEST(items(dialog->cboLevel), "levels");
    QTEST(dialog->lblTime->text(), "time");
    // Only the message raised at Save is kept for the check below.
    f.script.clear();
    dialog->cmdApply->click();

    const QString path = QDir::toNativeSeparators(f.install.blinds(file));
    if (message.isEmpty()) {
        QCOMPARE(f.script.texts(), QStringList());
    } else {
        QCOMPARE(f.script.texts().size(), 1);
        // The expected message is split at its star, so only its start and end have to match.
        const QStringList parts = message.arg(path).split(u'*');
        QVERIFY2(f.script.texts().first().startsWith(parts.first()) && f.script.texts().first().endsWith(parts.last()),
                 qPrintable(f.script.texts().first()));
        QCOMPARE(f.script.messages().first().icon, MsgIcon::Exclamation);
    }
    QCOMPARE(TournamentSettings.Blinds, stored);
    QVERIFY(ReadOutsideTextFile(ClockIniPath()).contains(QStringLiteral("\r\nBlinds=%1\r\n").arg(stored)));
    QTEST(f.clock.engine().digitsText(), "time");
    QCOMPARE((QStringList{f.clock.lblBlinds->text(), f.clock.lblNextLevel->text()}), blinds);
    QTEST(f.clock.lblBreak->text(), "timeToBreak");
    QTEST(f.clock.lblTotalTime->text(), "totalTime");
    // As a start on that level and time shows them.
    SteppedTime time;
    // A fresh engine started from the settings as Save left them must give the same figures as the
    // clock, that is, as if the clock had just started on that level and time.
    ClockEngine started(time);
    started.setUpLevelTime();
    QCOMPARE(f.clock.lblBreak->text(), started.timeToBreak());
    QCOMPARE(f.clock.lblTotalTime->text(), started.totalTime());
}

// Each row starts the clock, changes files outside the dialog or inside it, saves, and then runs
// out the time to see what the clock does next.
void TestFrmClockSettings::runningClockThroughSave_data()
{
    QTest::addColumn<int>("level");            // the clock at the start: level and time
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("storedBreak");     // the start resumes a break kept in pendax.ini
    QTest::addColumn<int>("run");              // seconds it runs before the dialog opens
    QTest::addColumn<QString>("outside");      // what happens before: "rename" or "edit" the running file,
                                               // "write" its levels (lines joined by "|"), "delete pendax.ini"
    QTest::addColumn<QStringList>("steps");    // in the dialog: "file X", "level N", "bars mm:ss", "load",
                                               // "reset", "players N", "delete X", "write" as above
    QTest::addColumn<QString>("chosen");       // the Blinds list before Save
    QTest::addColumn<int>("levels");           // the Current Level list's length
    QTest::addColumn<QString>("shown");        // the dialog's time before Save
    QTest::addColumn<int>("savedLevel");       // the clock after Save
    QTest::addColumn<QString>("savedTime");
    QTest::addColumn<bool>("onBreak");
    QTest::addColumn<QString>("blinds");       // this level's blinds on the wall, or BREAK
    QTest::addColumn<QString>("stored");       // the blinds file in pendax.ini
    QTest::addColumn<QString>("figures");      // Time to Break and Total Time
    QTest::addColumn<QString>("message");      // the one message shown at Save, "*" for any text; none: empty
    QTest::addColumn<QString>("then");         // what the clock runs when the time has run out

    // The clock runs Test (20 minutes then a break of 10, 15, 30); Long has 125, 90 then a break
    // of 125, and 150; Brief 20 then a break of 5, and 10; Short one level of 5.
    const QString test = QStringLiteral("Test.blinds.csv");
    // "broken" takes any reason text; "keeps" adds the standard ending to a pattern.
    const QString broken = QStringLiteral("The blinds file*");
    const QString keeps = QStringLiteral("*\n\nThe clock keeps the blinds file Test.blinds.csv and its levels.");
    // Test's levels with a typo in the minutes of level 2.
    const QString typo2 = QStringLiteral("write 1,25,50,0,20,10|2,50,100,0,1O,0|3,75,150,0,30,0");
    // Into the break after level 1, 07:00 of it left.
    const auto inBreak = [](const char *name) -> QTestData & {
        return QTest::newRow(name) << 1 << "00:01" << false << 183 << "";
    };
    const auto inLevel2 = [](const char *name) -> QTestData & {
        return QTest::newRow(name) << 2 << "12:34" << false << 0 << "";
    };

    // The start resumes a 10-minute break kept in the settings with 07:00 left. Load then puts
    // level 1 in play at 20:00, and its break of 10 comes next.
    QTest::newRow("a break kept through a restart, Load Tournament, Save")
        << 1 << "07:00" << true << 0 << "" << QStringList{"load"} << "Test" << 3 << "20:00" << 1 << "20:00" << false
        << "25/50" << test << "00:20 00:00" << "" << "break of 10 after level 1";
    inBreak("a running break, Reset Tournament, Save")
        << QStringList{"reset"} << "Test" << 3 << "20:00" << 1 << "20:00" << false << "25/50" << test
        << "00:20 00:00" << "" << "break of 10 after level 1";
    inBreak("a running break, a file with a shorter break after the level, Load Tournament, Save")
        << QStringList{"file Brief", "load"} << "Brief" << 2 << "20:00" << 1 << "20:00" << false << "30/60"
        << "Brief.blinds.csv" << "00:20 00:00" << "" << "break of 5 after level 1";
    // Choosing level 2 during the break ends the break: level 2 plays 15:00 and no break lies
    // ahead.
    inBreak("a break, the next level chosen")
        << QStringList{"level 2"} << "Test" << 3 << "15:00" << 2 << "15:00" << false << "50/100" << test
        << "--:-- 00:30" << "" << "level 3 of 30";
    inBreak("a break, a later level chosen")
        << QStringList{"level 3"} << "Test" << 3 << "30:00" << 3 << "30:00" << false << "75/150" << test
        << "--:-- 00:45" << "" << "level 3 ended";
    // Choosing level 3 and then back to 1 keeps the break running with its 07:00, so the clock
    // still shows BREAK.
    inBreak("a break, the level kept")
        << QStringList{"level 3", "level 1"} << "Test" << 3 << "07:00" << 1 << "07:00" << true << "BREAK" << test
        << "--:-- 00:23" << "" << "level 2 of 15";
    // Brief's break after level 1 is 5 minutes, so the running 07:00 is cut to 05:00.
    inBreak("a break, a file with a shorter break after the level")
        << QStringList{"file Brief"} << "Brief" << 2 << "05:00" << 1 << "05:00" << true << "BREAK"
        << "Brief.blinds.csv" << "--:-- 00:20" << "" << "level 2 of 10";
    inBreak("a break, a file with no break after the level")
        << QStringList{"file Long"} << "Long" << 3 << "07:00" << 1 << "07:00" << true << "BREAK" << "Long.blinds.csv"
        << "--:-- 02:08" << "" << "level 2 of 90";
    // Level 2 of Long set to 60:00, above the running break's length, puts the break 60 minutes
    // away, 01:00, after 125 played plus the 30 used, 02:35.
    inBreak("a break, a file with longer levels with the next level, set above the running break's length")
        << QStringList{"file Long", "level 2", "bars 60:00"} << "Long" << 3 << "60:00" << 2 << "60:00" << false
        << "200/400" << "Long.blinds.csv" << "01:00 02:35" << "" << "break of 125 after level 2";
    // Files only looked at in the list leave the clock as it was: Short has one level, yet going
    // back to Test keeps level 2 at 12:34.
    inLevel2("passed over a shorter file and back, Save")
        << QStringList{"file Short", "file Test"} << "Test" << 3 << "12:34" << 2 << "12:34" << false << "50/100"
        << test << "--:-- 00:33" << "" << "level 3 of 30";
    inLevel2("passed over a shorter file on the way to a third file that holds the level and time, Save")
        << QStringList{"file Short", "file Long"} << "Long" << 3 << "12:34" << 2 << "12:34" << false << "200/400"
        << "Long.blinds.csv" << "00:12 03:23" << "" << "break of 125 after level 2";
    // Short has one level of 5 minutes, so level 2 becomes level 1 and 12:34 is cut to 05:00.
    inLevel2("a shorter file chosen, Save")
        << QStringList{"file Short"} << "Short" << 1 << "05:00" << 1 << "05:00" << false << "1/2"
        << "Short.blinds.csv" << "--:-- 00:00" << "" << "level 1 ended";
    // A running file renamed away stays selected as "Test (not found)", and the clock keeps its
    // levels through Save.
    QTest::newRow("the running file renamed, players changed, Save")
        << 2 << "12:34" << false << 0 << "rename" << QStringList{"players 7"} << "Test (not found)" << 3 << "12:34"
        << 2 << "12:34" << false << "50/100" << test << "--:-- 00:33" << "" << "level 3 of 30";
    // The running file edited before opening is read again: level 2 is now 10 minutes with 60/120,
    // so 12:34 becomes 10:00 and there are 2 levels.
    QTest::newRow("the running file edited, Save")
        << 2 << "12:34" << false << 0 << "edit" << QStringList() << "Test" << 2 << "10:00" << 2 << "10:00" << false
        << "60/120" << test << "--:-- 00:30" << "" << "level 2 ended";
    // A file deleted after its level was chosen is refused at Save, and the level and time are not
    // applied either.
    inLevel2("a file deleted before Save, a level of it chosen")
        << QStringList{"file Long", "level 3", "delete Long"} << "Long" << 3 << "12:34" << 2 << "12:34" << false
        << "50/100" << test << "--:-- 00:33"
        << keeps + "\n\nThe level and time chosen were not applied: the clock keeps its level and time."
        << "level 3 of 30";
    // The running file edited to read in part, or without the level in play, is named and not taken.
    QTest::newRow("the running file's level 2 mistyped, players changed, Save")
        << 3 << "12:34" << false << 0 << typo2 << QStringList{"players 7"} << "Test" << 3 << "12:34" << 3 << "12:34"
        << false << "75/150" << test << "--:-- 01:03"
        << "The blinds file*cannot be read at line 3: the minutes must be*" + keeps << "level 3 ended";
    QTest::newRow("the running file's level 2 mistyped in a break after it, Save")
        << 2 << "05:00" << true << 0 << typo2 << QStringList() << "Test" << 3 << "05:00" << 2 << "05:00" << true
        << "BREAK" << test << "--:-- 00:50" << broken + keeps << "level 3 of 30";
    inLevel2("a level with a typo appended to the running file, Save")
        << QStringList{"write 1,25,50,0,20,10|2,50,100,0,15,0|3,75,150,0,30,0|4,100,200,0,6O,0"} << "Test" << 3
        << "12:34" << 2 << "12:34" << false << "50/100" << test << "--:-- 00:33"
        << "The blinds file*cannot be read at line 5*" + keeps << "level 3 of 30";
    QTest::newRow("the running file cut below the level in play, Save")
        << 3 << "12:34" << false << 0 << "write 1,25,50,0,20,10|2,50,100,0,15,0" << QStringList() << "Test" << 3
        << "12:34" << 3 << "12:34" << false << "75/150" << test << "--:-- 01:03"
        << "The blinds file*Test.blinds.csv has 2 level(s), not level 3." + keeps << "level 3 ended";
    QTest::newRow("a level chosen while the running file gives no level, Save")
        << 2 << "12:34" << false << 0 << "write x" << QStringList{"level 3"} << "Test" << 3 << "12:34" << 3 << "12:34"
        << false << "75/150" << test << "--:-- 01:03" << "The blinds file*cannot be read at line 2*" + keeps
        << "level 3 ended";
    // Edited with Edit Blinds while the dialog is open: the level or break runs at most its new length.
    inLevel2("the level cut with the dialog open, Save")
        << QStringList{"write 1,25,50,0,20,10|2,50,100,0,10,0|3,75,150,0,30,0"} << "Test" << 3 << "12:34" << 2
        << "10:00" << false << "50/100" << test << "--:-- 00:30" << "" << "level 3 of 30";
    // The break after level 1 cut to 3 minutes in the file while the dialog is open makes the
    // running break 03:00.
    inBreak("the break cut with the dialog open, Save")
        << QStringList{"write 1,25,50,0,20,3|2,50,100,0,15,0|3,75,150,0,30,0"} << "Test" << 3 << "07:00" << 1
        << "03:00" << true << "BREAK" << test << "--:-- 00:20" << "" << "level 2 of 15";
    // After Load on Long, deleting Long leaves the clock on Test with level 1 at 20:00 in play,
    // and its break of 10 next.
    inBreak("a break, another file chosen, Load Tournament, the file deleted before Save")
        << QStringList{"file Long", "load", "delete Long"} << "Long" << 3 << "125:00" << 1 << "20:00" << false
        << "25/50" << test << "00:20 00:00" << broken + keeps << "break of 10 after level 1";
    // The settings file is removed before the dialog opens; the checks below expect Save to write
    // it again with every line.
    QTest::newRow("pendax.ini deleted, players changed, Save")
        << 2 << "12:34" << false << 0 << "delete pendax.ini" << QStringList{"players 7"} << "Test" << 3 << "12:34"
        << 2 << "12:34" << false << "50/100" << test << "--:-- 00:33" << "" << "level 3 of 30";
}

// The clock keeps one true state through the settings: Load and Reset start level 1 in play, a
// level chosen is played, a break goes on where the level is kept and takes its length from the
// file chosen, the files browsed change nothing, a running file gone is kept and one edited is
// read again, and a file refused at Save leaves the clock's level and time.
void TestFrmClockSettings::runningClockThroughSave()
{
    QFETCH(int, level);
    QFETCH(QString, time);
    QFETCH(bool, storedBreak);
    QFETCH(int, run);
    QFETCH(QString, outside);
    QFETCH(QStringList, steps);
    QFETCH(bool, onBreak);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    // The start's level, time and kept break come from the row, before the clock loads.
    SettingsFixture f([&] {
        TournamentSettings.Level = level;
        TournamentSettings.Time = time;
        TournamentSettings.On_Break = storedBreak;
        TournamentSettings.Break_Minutes = storedBreak ? 10 : 0;
    });
    ClockEngine &engine = f.clock.engine();
    const QString header = QStringLiteral("L,SB,BB,Ante,Min,Break\r\n");
    f.writeLong();
    WriteText(f.install.blinds(QStringLiteral("Brief.blinds.csv")),
              (header + "1,30,60,0,20,5\r\n2,60,120,0,10,0\r\n").toLatin1());
    WriteText(f.install.blinds(QStringLiteral("Short.blinds.csv")), (header + "1,1,2,0,5,0\r\n").toLatin1());
    f.runClock(run);
    const QString running = f.install.blinds(QStringLiteral("Test.blinds.csv"));
    // "write" and the levels' lines joined by "|": the running file as Edit Blinds leaves it.
    const auto write = [&](const QString &levels) {
        // The text after "write " is split at "|" and joined with "\r\n" under the header. For
        // example, "write a|b" writes the header, then a, then b.
        const QString lines = levels.section(u' ', 1).split(u'|').join(QStringLiteral("\r\n"));
        WriteText(running, (header + lines + "\r\n").toLatin1());
    };
    if (outside == QLatin1String("rename"))
        QVERIFY(QFile::rename(running, running + QStringLiteral(".old")));
    else if (outside == QLatin1String("edit"))
        WriteText(running, (header + "1,111,222,0,20,10\r\n2,60,120,0,10,0\r\n").toLatin1());
    else if (outside.startsWith(QLatin1String("write ")))
        write(outside);
    else if (outside == QLatin1String("delete pendax.ini"))
        QVERIFY(QFile::remove(ClockIniPath()));

    auto dialog = f.openQuietly();
    // Each step is acted on in order, so a row's sequence, such as a file, then a level, then
    // bars, matters.
    for (const QString &step : steps) {
        const QString what = step.section(u' ', 1);
        if (step.startsWith(QLatin1String("file "))) {
            // Shown names, such as "Brief", are looked up by text, not by item data.
            dialog->cboBlinds->setCurrentIndex(dialog->cboBlinds->findText(what));
        } else if (step.startsWith(QLatin1String("level "))) {
            dialog->cboLevel->setCurrentIndex(what.toInt() - 1);
        } else if (step.startsWith(QLatin1String("bars "))) {
            dialog->vsMin->setPosition(MinutesOf(what));
            dialog->vsSec->setPosition(SecondsOf(what));
        } else if (step == QLatin1String("load") || step == QLatin1String("reset")) {
            // Load and Reset each ask first; the queued Yes lets them go ahead.
            f.script.answer(MsgResult::Yes);
            (step == QLatin1String("load") ? dialog->cmdLoadTourny : dialog->cmdReset)->click();
        } else if (step.startsWith(QLatin1String("players "))) {
            type(dialog->txtPlayers, what);
        } else if (step.startsWith(QLatin1String("delete "))) {
            QVERIFY(QFile::remove(f.install.blinds(what + QStringLiteral(".blinds.csv"))));
        } else if (step.startsWith(QLatin1String("write "))) {
            write(step);
        }
    }
    QTEST(dialog->cboBlinds->currentText(), "chosen");
    QTEST(dialog->cboLevel->count(), "levels");
    QTEST(dialog->lblTime->text(), "shown");
    // Messages from the steps are dropped, so the check below sees exactly what Save shows.
    f.script.clear();
    dialog->cmdApply->click();

    if (message.isEmpty())
        QCOMPARE(f.script.texts(), QStringList());
    else
        QVERIFY2(f.script.texts().size() == 1 && matches(f.script.texts().first(), message),
                 qPrintable(f.script.texts().join(u'|')));
    QTEST(TournamentSettings.Level, "savedLevel");
    QTEST(engine.digitsText(), "savedTime");
    QCOMPARE(engine.onBreak(), onBreak);
    // The break notice replaces the blinds label on a break, so a visible notice counts as
    // "BREAK".
    QTEST(f.clock.lblBreakNotice->isHidden() ? f.clock.lblBlinds->text() : QStringLiteral("BREAK"), "blinds");
    QCOMPARE(f.clock.lblBlinds->isHidden(), onBreak);
    QTEST(f.clock.lblBreak->text() + u' ' + f.clock.lblTotalTime->text(), "figures");
    // The name the close label stores as well.
    QCOMPARE(TournamentSettings.Blinds, stored);
    const QString ini = ReadOutsideTextFile(ClockIniPath());
    // The settings file must hold each of these exact lines as Save left the clock.
    for (const QString &line : {QStringLiteral("Title=") + dialog->txtName->text(), QStringLiteral("Blinds=") + stored,
                                QStringLiteral("On_Break=%1").arg(int(onBreak)),
                                QStringLiteral("Level=%1").arg(TournamentSettings.Level),
                                QStringLiteral("Time=") + engine.digitsText()})
        QVERIFY2(ini.contains(QStringLiteral("\r\n") + line + QStringLiteral("\r\n")), qPrintable(line));
    if (!onBreak) {
        // In play as a start on that level and time shows it.
        SteppedTime startTime;
        ClockEngine started(startTime);
        started.setUpLevelTime();
        QCOMPARE(f.clock.lblBreak->text(), started.timeToBreak());
        QCOMPARE(f.clock.lblTotalTime->text(), started.totalTime());
    }

    // The time runs out: what comes next, a second after it.
    const int before = TournamentSettings.Level;
    // Runs the saved time plus one second, so the clock is one second past whatever it does next.
    f.runClock(MinutesOf(TournamentSettings.Time) * 60 + SecondsOf(TournamentSettings.Time) + 1);
    QString then;
    // Going from play into a break is named "break of N after level L". A new level is named with
    // its length, and otherwise the level ended with nothing after it.
    if (engine.onBreak() != onBreak && engine.onBreak())
        then = QStringLiteral("break of %1 after level %2").arg(engine.levelLength()).arg(TournamentSettings.Level);
    else if (TournamentSettings.Level != before)
        then = QStringLiteral("level %1 of %2").arg(TournamentSettings.Level).arg(engine.levelLength());
    else
        then = QStringLiteral("level %1 ended").arg(TournamentSettings.Level);
    QTEST(then, "then");
    // Run on to there, the clock shows the figures a start there shows.
    const QStringList ranOn{engine.timeToBreak(), engine.totalTime()};
    SteppedTime startTime;
    ClockEngine started(startTime);
    started.setUpLevelTime();
    QCOMPARE((QStringList{started.timeToBreak(), started.totalTime()}), ranOn);
}

void TestFrmClockSettings::refreshNoticeFits()
{
    SettingsFixture f;
    auto dialog = f.openQuietly();
    dialog->show();
    const QLabel *notice = dialog->lblKivor;
    // For every refresh choice, the rectangle the notice's text needs, with the label's own
    // alignment and wrapping, must fit in the label, and the label must fit on the first tab's
    // panel.
    for (int choice = 0; choice < dialog->cboRefresh->count(); ++choice) {
        dialog->cboRefresh->setCurrentIndex(choice);
        const QRect room = notice->contentsRect();
        const int flags = int(notice->alignment()) | (notice->wordWrap() ? int(Qt::TextWordWrap) : 0);
        const QRect drawn = QFontMetrics(notice->font()).boundingRect(room, flags, notice->text());
        QVERIFY2(room.contains(drawn), qPrintable(dialog->cboRefresh->currentText()));
        QVERIFY(dialog->PicContent[0]->rect().contains(notice->geometry()));
    }
    // When CLOCK_SCREENSHOTS names a folder, the never-refresh notice is saved there as a picture;
    // otherwise nothing is written.
    if (const QString shots = qEnvironmentVariable("CLOCK_SCREENSHOTS"); !shots.isEmpty()) {
        dialog->cboRefresh->setCurrentIndex(0);
        dialog->grab().save(QDir(shots).filePath(QStringLiteral("settings-never.png")));
    }
}

// Cancel asks about unsaved changes only when a tracked control changed; the window's close button
// asks the same question.
void TestFrmClockSettings::closeQuestion()
{
    SettingsFixture f;
    {
        auto dialog = f.openQuietly();
        dialog->optRounding[2]->setChecked(true);  // option buttons are not tracked
        dialog->cmdCancel->click();
        QVERIFY(f.script.messages().isEmpty());
        // The rounding change was not saved, so Prize_Rounding keeps its start value of 0.
        QCOMPARE(TournamentSettings.Prize_Rounding, 0);
    }
    {
        auto dialog = f.open();
        type(dialog->txtName, QStringLiteral("Changed"));
        // No discards the changes: the dialog is rejected and the title stays as it was.
        f.script.answer(MsgResult::No);
        dialog->cmdCancel->click();
        QCOMPARE(f.script.texts(),
                 QStringList{QStringLiteral("The clock settings have been changed!\n\nDo you want to save the changes?")});
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(TournamentSettings.Title, QStringLiteral("Sunday Deep Stack"));
    }
    {
        f.script.clear();
        auto dialog = f.open();
        type(dialog->txtName, QStringLiteral("Changed"));
        // Yes on closing by the window's button saves the typed title.
        f.script.answer(MsgResult::Yes);
        dialog->show();
        dialog->close();  // the window's close button
        QCOMPARE(f.script.messages().size(), 1);
        QCOMPARE(TournamentSettings.Title, QStringLiteral("Changed"));
    }
}

void TestFrmClockSettings::logo()
{
    SettingsFixture f;
    // The logo lives in the clock's own folder; a chosen picture elsewhere is copied over it at
    // Apply.
    const QString own = f.install.clock(QStringLiteral("logo.jpg"));
    const QString chosen = f.install.manager(QStringLiteral("new logo.jpg"));
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // A solid red picture, so the copy can be recognised by a pixel's colour.
    QVERIFY(picture.save(chosen));
    QVERIFY(f.clock.imgLogo->isHidden());

    auto dialog = f.open();
    f.script.choose(own);  // the program folder's own logo: nothing to copy
    dialog->cmdLogo->click();
    QCOMPARE(f.script.fileChoices().last().title, QStringLiteral("Select a logo file"));
    f.script.choose(chosen);
    dialog->cmdLogo->click();
    QVERIFY(!dialog->Image2->pixmap().isNull());
    dialog->cmdApply->click();
    // After Apply the own logo's pixel is red, which shows the chosen picture replaced it, and the
    // clock now shows the logo.
    QVERIFY(QImage(own).pixelColor(5, 5).red() > 200 && QImage(own).pixelColor(5, 5).green() < 50);
    QVERIFY(!f.clock.imgLogo->isHidden());

    auto again = f.open();
    f.script.choose(own);
    again->cmdLogo->click();
    // An empty choice stands for Cancel in the file dialog; the preview keeps the logo already
    // shown.
    f.script.choose(QString());  // Cancel shows the logo there is
    again->cmdLogo->click();
    QVERIFY(!again->Image2->pixmap().isNull());

    // A picture that is gone by the time of Save is named itself; the logo there is stays.
    const QString gone = f.install.manager(QStringLiteral("gone.jpg"));
    QVERIFY(picture.save(gone));
    f.script.choose(gone);
    again->cmdLogo->click();
    // The picture is removed after being chosen, so Save's message names that path and the
    // existing red logo is left as it was.
    QVERIFY(QFile::remove(gone));
    f.script.clear();
    again->cmdApply->click();
    QCOMPARE(f.script.texts(), QStringList{QStringLiteral("The logo could not be read from ") + gone});
    QCOMPARE(f.script.messages()[0].icon, MsgIcon::Exclamation);
    QVERIFY(QImage(own).pixelColor(5, 5).red() > 200);
}

void TestFrmClockSettings::editBlinds()
{
    SettingsFixture f;
    QStringList opened;
    // The opener records each file name instead of launching anything and reports success; the
    // fixture's destructor resets it.
    SetShellOpener([&](const QString &path) {
        opened << QFileInfo(path).fileName();
        return true;
    });
    WriteText(f.install.blinds(QStringLiteral("run.sh")), "#!/bin/sh\n");
    auto dialog = f.openQuietly();
    // Only an existing ".blinds.csv" file is opened. The script and the missing file each give the
    // missing-file message, 2 in all.
    for (const char *name : {"Test.blinds.csv", "run.sh", "Missing.blinds.csv"}) {
        f.script.choose(f.install.blinds(QString::fromLatin1(name)));
        dialog->cmdEditBlinds->click();
    }
    QCOMPARE(opened, QStringList{QStringLiteral("Test.blinds.csv")});
    QCOMPARE(f.script.fileChoices().first().filter, QStringLiteral("CSV Files (*.blinds.csv)"));
    QCOMPARE(f.script.fileChoices().first().title, QStringLiteral("Select a blinds file"));
    QCOMPARE(f.script.messages().size(), 2);
    for (const ShownMessage &shown : f.script.messages()) {
        QVERIFY(shown.text.startsWith(QStringLiteral("File is missing or could not be loaded\n\n")));
        QCOMPARE(shown.icon, MsgIcon::Exclamation);
    }
}

void TestFrmClockSettings::opensPausedFromTheClock()
{
    SettingsFixture f;
    // Install hooks the dialog up to the clock's F2 key; SetSettingsDialog({}) at the end unhooks
    // it so later tests are not affected.
    frmClockSettings::Install();
    f.clock.engine().setPaused(false);
    bool pausedWhileOpen = false;
    // Runs while the modal dialog is open: it records whether the clock is paused, then types a
    // title and applies it.
    f.script.onModal(QStringLiteral("frmClockSettings"), [&](QDialog &dialog) {
        pausedWhileOpen = f.clock.engine().paused();
        dialog.findChild<QLineEdit *>(QStringLiteral("txtName"))->setText(QStringLiteral("From F2"));
        dialog.findChild<QPushButton *>(QStringLiteral("cmdApply"))->click();
    });
    QTest::keyClick(&f.clock, Qt::Key_F2);
    QCOMPARE(f.script.modals(), QStringList{QStringLiteral("frmClockSettings")});
    QVERIFY(pausedWhileOpen);
    // The clock ran before F2 and runs again once the dialog closes, so it is paused only while
    // the dialog is open.
    QVERIFY(!f.clock.engine().paused());
    QCOMPARE(TournamentSettings.Title, QStringLiteral("From F2"));
    frmClock::SetSettingsDialog({});
}

QTEST_MAIN(TestFrmClockSettings)
#include "tst_frmclocksettings.moc"
