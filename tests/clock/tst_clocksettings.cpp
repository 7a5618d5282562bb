// The clock's files: its own pendax.ini, the manager's kivor.ini as the clock reads it, the start-up
// checks, and the blinds files.
#include "clockfixture.h"

#include "clock/blinds.h"
#include "clock/clockengine.h"
#include "clock/clockini.h"
#include "clock/clockstartup.h"
#include "database/connectionsettings.h"
#include "formkit/dialogs.h"
#include "shared/settings.h"
#include "values/textfile.h"

#include <QLocale>
#include <QStringEncoder>
#include <QTest>

using namespace pendax;
using clocktest::ClockInstall;
using clocktest::WriteText;

namespace {

// Every check of a written file reads it back through this one helper, so all comparisons decode
// the bytes the same way.
QString readFile(const QString &path)
{
    return ReadOutsideTextFile(path);
}

// A text written as UTF-16 (little-endian) with its byte-order mark.
QByteArray utf16(const QByteArray &utf8)
{
    // The WriteBom flag puts the byte-order mark in front of the UTF-16LE bytes; the blinds row
    // built with this shows that a file in that encoding is recognised by its mark and read like a
    // UTF-8 one.
    return QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(QString::fromUtf8(utf8));
}

// The exact text a read writes when it finds no settings file: CRLF line ends, with ";" lines
// between the groups of keys. It is compared whole against the written file, and it is the base
// file of controlCharacterLineTakesItsDefault, where Title is its seventh line and Level its
// tenth.
const char *const DefaultIni =
    "Color_Style=3\r\nTick_Sound=Count.wav\r\nEnd_Sound=End.wav\r\nBackground=Blue.jpg\r\n;\r\n"
    "Tournament_ID=0\r\nTitle=\r\nRefresh=0\r\nTime=--:--\r\nLevel=1\r\nOn_Break=0\r\nBreak_Minutes=0\r\n;\r\n"
    "Players=0\r\nEntries=0\r\nRebuys=0\r\nAddons=0\r\n;\r\n"
    "Player_Variance=0\r\nEntry_Variance=0\r\nRebuy_Variance=0\r\nAddon_Variance=0\r\n;\r\n"
    "Prize_Rounding=0\r\nPrize_Guarantee=0\r\nPrize_Contribution=0\r\n;\r\n"
    "Blinds=Speed.blinds.csv\r\n;\r\n"
    "Buyin=0\r\nRebuy=0\r\nAddon=0\r\n;\r\n"
    "Buyin_Chips=1000\r\nRebuy_Chips=1000\r\nAddon_Chips=1000\r\n";

}  // namespace

// Each private slot is one QtTest case, and each _data slot supplies the rows of the case with the
// same name. The cases work on process-wide records (TournamentSettings, DisplaySettings, Levels,
// FirstRun and the mMain values), so each case sets or clears the fields it checks. Most cases
// first build a ClockInstall, whose blinds(), clock() and manager() give the paths of the files
// the case writes. DialogScript collects the messages the code under test raises, so their texts
// and icons can be compared.
class TestClockSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void missingFileWritesTheDefaults();
    void roundTrip();
    void readingRules_data();
    void readingRules();
    void breakKey_data();
    void breakKey();
    void moneyIsWrittenWithAPointInEveryLocale();
    void fileNamesAreCorrected();
    void controlCharacterLineTakesItsDefault();
    void managerIni_data();
    void managerIni();
    void controlCharacterInManagerIni_data();
    void controlCharacterInManagerIni();
    void missingManagerIniEndsTheStart();
    void connectionForms();
    void requiredFiles();
    void welcomeOnFirstRunOnly();
    void blindsFile_data();
    void blindsFile();
    void unreadableBlindsFileIsNamed();
    void blindTexts();
    void timeToBreakAndElapsed_data();
    void timeToBreakAndElapsed();
};

// A read that finds no settings file sets FirstRun, puts the defaults into the records and writes
// them out, yet Refresh and Rebuy_Variance survive it; they are set to 0 before the second read,
// since otherwise the written file would hold Refresh=5 and Rebuy_Variance=2 and differ from
// DefaultIni.
void TestClockSettings::missingFileWritesTheDefaults()
{
    ClockInstall install;
    // With Speed.blinds.csv present the default blinds name stands; an absent one would be
    // replaced by another file's name, as fileNamesAreCorrected shows.
    WriteText(install.blinds(QStringLiteral("Speed.blinds.csv")), "h\r\n");
    TournamentSettings.Title = QStringLiteral("old");
    TournamentSettings.Refresh = 5;  // kept, as are the rebuy and add-on corrections
    TournamentSettings.Rebuy_Variance = 2;
    ClockIniFile(QStringLiteral("read"));
    // FirstRun set shows the read took the no-file path; Title goes back to its empty default
    // while the two fields below keep their values.
    QVERIFY(FirstRun);
    QCOMPARE(TournamentSettings.Title, QString());
    QCOMPARE(TournamentSettings.Refresh, 5);
    QCOMPARE(TournamentSettings.Rebuy_Variance, 2);
    TournamentSettings.Refresh = 0;
    TournamentSettings.Rebuy_Variance = 0;
    // The first read wrote a file; removing it sends the next read down the no-file path again,
    // now with Refresh and Rebuy_Variance at 0.
    QFile::remove(ClockIniPath());
    // The mode argument is matched without regard to case or surrounding blanks: " Read " acts as
    // "read" does.
    ClockIniFile(QStringLiteral(" Read "));
    // A whole-text comparison: any change in key order, separator lines or line ends breaks it.
    QCOMPARE(readFile(ClockIniPath()), QString::fromLatin1(DefaultIni));
    // The background is not checked here; the sounds and the blinds file exist.
    QCOMPARE(DisplaySettings.Tick_Sound, QStringLiteral("Count.wav"));
    QCOMPARE(TournamentSettings.Blinds, QStringLiteral("Speed.blinds.csv"));
}

// Every field is set to a value unlike its default, written, the records cleared and the file read
// back; each field must come back as it was.
void TestClockSettings::roundTrip()
{
    ClockInstall install;
    WriteText(install.blinds(QStringLiteral("Deep.blinds.csv")), "h\r\n");
    WriteText(ClockIniPath(), "");  // a missing file would be written with the defaults
    auto &t = TournamentSettings;
    auto &d = DisplaySettings;
    d.Color_Style = 5;
    // Empty Background and End_Sound must come back empty, not replaced by a default name.
    d.Background.clear();
    d.End_Sound.clear();
    t.Tournament_ID = 123456;
    // The second "=" must stay in the title, and the ü checks that the file's text encoding
    // survives the write and the read.
    t.Title = QStringLiteral("Main Event = Day 1 ü");
    t.Refresh = 10;
    t.Time = QStringLiteral("12:34");
    t.Level = 7;
    t.Players = 77;
    t.Entries = 117;
    t.Rebuys = 3;
    t.Addons = 4;
    // Negative variances are written and read back with their sign.
    t.Player_Variance = -1;
    t.Entries_Variance = 2;
    t.Rebuy_Variance = -3;
    t.Addon_Variance = 4;
    t.Prize_Rounding = 100;
    t.Prize_Guarantee = *Currency::parse(QStringLiteral("5000"));
    t.Prize_Contribution = *Currency::parse(QStringLiteral("12.5"));
    t.Blinds = QStringLiteral("Deep.blinds.csv");
    t.Buyin = *Currency::parse(QStringLiteral("100.25"));
    // 0.0001 and -2 carry a small fraction and a negative amount through the money format.
    t.Rebuy = *Currency::parse(QStringLiteral("0.0001"));
    t.Addon = *Currency::parse(QStringLiteral("-2"));
    t.Buyin_Chips = *Currency::parse(QStringLiteral("15000"));
    t.Rebuy_Chips = *Currency::parse(QStringLiteral("7500.5"));
    t.Addon_Chips = *Currency::parse(QStringLiteral("0"));
    // Copies taken before the write, since the records themselves are cleared before the read.
    const TournamentSettingsRecord written = t;
    const DisplaySettingsRecord shown = d;
    ClockIniFile(QStringLiteral("write"));
    // A write leaves FirstRun cleared.
    QVERIFY(!FirstRun);
    // Resetting both records to their value-initialised state means every value compared
    // afterwards came from the file.
    t = {};
    d = {};
    ClockIniFile(QStringLiteral("read"));
    QCOMPARE(t.Tournament_ID, written.Tournament_ID);
    QCOMPARE(t.Title, written.Title);
    QCOMPARE(t.Refresh, written.Refresh);
    QCOMPARE(t.Time, written.Time);
    QCOMPARE(t.Level, written.Level);
    // The integers are compared as one list, so a failure shows all of them at once.
    QCOMPARE((QList<int>{t.Players, t.Entries, t.Rebuys, t.Addons, t.Player_Variance, t.Entries_Variance,
                         t.Rebuy_Variance, t.Addon_Variance, t.Prize_Rounding}),
             (QList<int>{77, 117, 3, 4, -1, 2, -3, 4, 100}));
    QCOMPARE((QList<Currency>{t.Prize_Guarantee, t.Prize_Contribution, t.Buyin, t.Rebuy, t.Addon, t.Buyin_Chips,
                              t.Rebuy_Chips, t.Addon_Chips}),
             (QList<Currency>{written.Prize_Guarantee, written.Prize_Contribution, written.Buyin, written.Rebuy,
                              written.Addon, written.Buyin_Chips, written.Rebuy_Chips, written.Addon_Chips}));
    QCOMPARE(t.Blinds, written.Blinds);
    QCOMPARE(d.Color_Style, shown.Color_Style);
    QCOMPARE(d.Background, shown.Background);
    QCOMPARE(d.Tick_Sound, shown.Tick_Sound);
    QCOMPARE(d.End_Sound, shown.End_Sound);
}

// Each row becomes a one-line file and names the value to report as text. Traced: "color_style"
// matches Color_Style, so keys ignore case; "Color_Style =" matches no key and the default 3
// stands; "Level=3.5" gives 4 but "2.5" gives 2, halves rounding to even; blanks inside a number
// are dropped, so "1 2" reads as 12; 40000 does not fit 16 bits and leaves the default 1, while
// "abc" gives 0; a comma ends a money value, so "12,5" reads as 12.
void TestClockSettings::readingRules_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("small letters") << QByteArray("color_style=2") << "style" << "2";
    QTest::newRow("blank before =") << QByteArray("Color_Style =2") << "style" << "3";
    QTest::newRow("style not a number keeps it") << QByteArray("Color_Style=blue") << "style" << "3";
    QTest::newRow("title keeps a further =") << QByteArray("Title=Main Event = Day 1") << "title" << "Main Event = Day 1";
    QTest::newRow("title untrimmed") << QByteArray("Title= A ") << "title" << " A ";
    QTest::newRow("level 2.5") << QByteArray("Level=2.5") << "level" << "2";
    QTest::newRow("level 3.5") << QByteArray("Level=3.5") << "level" << "4";
    QTest::newRow("level abc") << QByteArray("Level=abc") << "level" << "0";
    QTest::newRow("level 1 2") << QByteArray("Level=1 2") << "level" << "12";
    QTest::newRow("level beyond 16 bits") << QByteArray("Level=40000") << "level" << "1";
    // The file's key is Entry_Variance while the record field is Entries_Variance.
    QTest::newRow("entry variance") << QByteArray("Entry_Variance=-4") << "entriesVariance" << "-4";
    QTest::newRow("money with a comma") << QByteArray("Buyin=12,5") << "buyin" << "12";
    QTest::newRow("money with a point") << QByteArray("Buyin=12.5") << "buyin" << "12.5";
    // Two lines of one key differing only in case: the later line's value is the one kept.
    QTest::newRow("later line wins") << QByteArray("Players=3\r\nPLAYERS=9") << "players" << "9";
}

void TestClockSettings::readingRules()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, field);
    ClockInstall install;
    // The row's text gets a CRLF so its last line ends as a written file's would.
    WriteText(ClockIniPath(), line + "\r\n");
    ClockIniFile(QStringLiteral("read"));
    const auto &t = TournamentSettings;
    QString actual;
    // A field name no branch matches leaves actual empty, so a misspelt name fails against any
    // non-empty expected text.
    if (field == QLatin1String("style"))
        actual = QString::number(DisplaySettings.Color_Style);
    else if (field == QLatin1String("title"))
        actual = t.Title;
    else if (field == QLatin1String("level"))
        actual = QString::number(t.Level);
    else if (field == QLatin1String("entriesVariance"))
        actual = QString::number(t.Entries_Variance);
    else if (field == QLatin1String("players"))
        actual = QString::number(t.Players);
    else if (field == QLatin1String("buyin"))
        actual = t.Buyin.toShortString();
    QTEST(actual, "expected");
}

// Each row is a settings file read before the engine starts on the levels built in breakKey;
// "read" is On_Break as read, while started and length are what setUpLevelTime makes of the read
// values.
void TestClockSettings::breakKey_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("started");  // the clock starts in the break
    QTest::addColumn<int>("length");    // of the level or break it starts in
    QTest::addColumn<QString>("time");  // shown at the start
    // Level 1 has a break of 10 minutes after it, level 2 none.
    QTest::newRow("written and read") << QByteArray("Level=1\r\nTime=05:00\r\nOn_Break=1\r\nBreak_Minutes=10\r\n") << true << true << 10 << "05:00";
    // With no On_Break line, On_Break reads false and the clock starts in level 1 with its 20
    // minutes.
    QTest::newRow("a file without it") << QByteArray("Level=1\r\nTime=05:00\r\n") << false << false << 20 << "05:00";
    QTest::newRow("no break") << QByteArray("Level=1\r\nTime=05:00\r\nOn_Break=0\r\n") << false << false << 20 << "05:00";
    // Files written before the break's length was kept: the break after the level, none without.
    QTest::newRow("no length, a level with a break") << QByteArray("Level=1\r\nTime=05:00\r\nOn_Break=1\r\n") << true << true << 10 << "05:00";
    // On_Break reads true, but level 2 has no break to take a length from, so the clock starts in
    // the level itself, 15 minutes long.
    QTest::newRow("no length, a level with no break") << QByteArray("Level=2\r\nTime=05:00\r\nOn_Break=1\r\n") << true << false << 15 << "05:00";
    // F5 or F6 during a break: the break is its own length, whatever the level's.
    QTest::newRow("a break on a level with no break") << QByteArray("Level=2\r\nTime=05:00\r\nOn_Break=1\r\nBreak_Minutes=9\r\n") << true << true << 9 << "05:00";
    // 10:01 is one second past a 10-minute break; the shown time is brought back to 10:00, the
    // break's full length.
    QTest::newRow("closed in the second the break started") << QByteArray("Level=1\r\nTime=10:01\r\nOn_Break=1\r\nBreak_Minutes=10\r\n") << true << true << 10 << "10:00";
    // Break_Minutes is kept even when it is longer than the level's own break of 10.
    QTest::newRow("a break longer than its level's") << QByteArray("Level=1\r\nTime=05:00\r\nOn_Break=1\r\nBreak_Minutes=25\r\n") << true << true << 25 << "05:00";
}

// The running break is kept in the settings file; every write stores the state the clock runs in.
void TestClockSettings::breakKey()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, started);
    QFETCH(int, length);
    ClockInstall install;
    WriteText(ClockIniPath(), ini);
    ClockIniFile(QStringLiteral("read"));
    QTEST(TournamentSettings.On_Break, "read");
    Levels = clocktest::MakeLevels(QStringLiteral("20/10,15/0"));
    clocktest::SteppedTime time;
    ClockEngine engine(time);
    // setUpLevelTime combines the read On_Break, Break_Minutes and Time with these levels to
    // decide where the clock starts.
    engine.setUpLevelTime();
    QCOMPARE(engine.onBreak(), started);
    QCOMPARE(engine.levelLength(), length);
    // Time may be changed by the setup, as in the row where 10:01 becomes 10:00.
    QTEST(TournamentSettings.Time, "time");
    ClockIniFile(QStringLiteral("write"));
    const QString stored = readFile(ClockIniPath());
    // The write stores the state the engine started in, not what was read: in "no length, a level
    // with no break" On_Break=1 was read but the engine is not on a break, so the file gets
    // On_Break=0 and Break_Minutes=0; when started, Break_Minutes holds the length, 10 in the
    // first row.
    QVERIFY(stored.contains(QStringLiteral("\r\nOn_Break=%1\r\nBreak_Minutes=%2\r\n").arg(started ? 1 : 0).arg(started ? length : 0)));
}

void TestClockSettings::moneyIsWrittenWithAPointInEveryLocale()
{
    ClockInstall install;
    // The default locale in force before the test, put back once the read is done.
    const QLocale before;
    WriteText(ClockIniPath(), "");
    // German writes the decimal separator as a comma, so a locale-following write would give
    // "12,5", which readingRules shows reads back as 12.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TournamentSettings.Buyin = *Currency::parse(QStringLiteral("12.5"));
    TournamentSettings.Buyin_Chips = *Currency::parse(QStringLiteral("1500"));
    ClockIniFile(QStringLiteral("write"));
    // The CRLF on both sides proves the whole line holds exactly this value.
    QVERIFY(readFile(ClockIniPath()).contains(QStringLiteral("\r\nBuyin=12.5\r\n")));
    QVERIFY(readFile(ClockIniPath()).contains(QStringLiteral("\r\nBuyin_Chips=1500\r\n")));
    TournamentSettings = {};
    // This read runs while German is still the default, so it too must parse the point.
    ClockIniFile(QStringLiteral("read"));
    // Put back before the last check, since the default locale is process-wide and the other cases
    // read and write under it.
    QLocale::setDefault(before);
    QCOMPARE(TournamentSettings.Buyin, *Currency::parse(QStringLiteral("12.5")));
}

void TestClockSettings::fileNamesAreCorrected()
{
    ClockInstall install;
    // Two blinds files exist, so the replacement must pick one: turbo.blinds.csv sorts before
    // zz.blinds.csv.
    WriteText(install.blinds(QStringLiteral("turbo.blinds.csv")), "h\r\n");
    WriteText(install.blinds(QStringLiteral("zz.blinds.csv")), "h\r\n");
    // outside.wav exists, so End_Sound is refused for where its name points, not for being absent.
    WriteText(install.clock(QStringLiteral("outside.wav")), "RIFF");
    WriteText(ClockIniPath(), "Tick_Sound=Missing.wav\r\nEnd_Sound=../outside.wav\r\nBlinds=Gone.blinds.csv\r\n");
    DialogScript script;
    // Sound names that fail come out empty; a blinds name that fails is replaced and the
    // replacement reported.
    ClockIniFile(QStringLiteral("read"));
    QCOMPARE(DisplaySettings.Tick_Sound, QString());
    QCOMPARE(DisplaySettings.End_Sound, QString());  // a name cannot reach outside the sounds folder
    QCOMPARE(TournamentSettings.Blinds, QStringLiteral("turbo.blinds.csv"));  // the real name, first by name
    // The director hears which structure replaced the one of the settings.
    QCOMPARE(script.texts(), QStringList{QStringLiteral("The blinds file Gone.blinds.csv of the clock settings is "
                                                        "missing.\n\nThe clock uses turbo.blinds.csv instead: check "
                                                        "the levels, or choose the blinds in the settings (S).")});
    QCOMPARE(script.messages()[0].icon, MsgIcon::Exclamation);
    // A write stores the names as they stand in memory; the corrections are in memory only. An
    // empty name was nobody's choice: it is replaced without a word.
    script.clear();
    WriteText(ClockIniPath(), "Blinds=\r\n");
    ClockIniFile(QStringLiteral("read"));
    QCOMPARE(TournamentSettings.Blinds, QStringLiteral("turbo.blinds.csv"));
    QVERIFY(script.messages().isEmpty());
    // FileInFolder gives an empty result for "..", the name of the folder above BlindsPath, rather
    // than a path.
    QCOMPARE(FileInFolder(Folders.BlindsPath, QStringLiteral("..")), QString());
}

void TestClockSettings::controlCharacterLineTakesItsDefault()
{
    ClockInstall install;
    WriteText(install.blinds(QStringLiteral("Speed.blinds.csv")), "h\r\n");
    // DefaultIni with the Title and Level lines replaced by lines holding a control character.
    QByteArray ini(DefaultIni);
    // QByteArrayLiteral keeps the embedded NUL; a QByteArray built from a plain char pointer would
    // end the text at it.
    ini.replace("Title=\r\n", QByteArrayLiteral("Title=Main\0 Event\r\n"));
    ini.replace("Level=1\r\n", "Level=3\x01\r\n");
    WriteText(ClockIniPath(), ini);
    DialogScript script;
    ClockIniFile(QStringLiteral("read"));
    // Both affected fields take their defaults, an empty title and level 1, not partial values
    // such as "Main" or 3.
    QCOMPARE(TournamentSettings.Title, QString());
    QCOMPARE(TournamentSettings.Level, 1);
    QCOMPARE(TournamentSettings.Buyin_Chips, *Currency::parse(QStringLiteral("1000")));  // the other lines are read
    // Title is DefaultIni's seventh line and Level its tenth; both are named in one message.
    QCOMPARE(script.texts(), QStringList{QStringLiteral("The settings file %1 holds a control character in:\n"
                                                        "line 7 (Title)\nline 10 (Level)\n\nEach of these settings takes "
                                                        "its default. The file keeps the line as it stands until the "
                                                        "setting is changed.")
                                             .arg(QDir::toNativeSeparators(ClockIniPath()))});
    QCOMPARE(script.messages()[0].icon, MsgIcon::Exclamation);

    // The clock stops with the X label: the lines stand as they were.
    ClockIniFile(QStringLiteral("write"));
    // A write with unchanged values leaves both faulty lines byte for byte as read.
    QCOMPARE(readFile(ClockIniPath()), QString::fromUtf8(ini));
    // The clock moved on a level: the line holds the level now; the title's still stands.
    TournamentSettings.Level = 2;
    // Once its value changed, only the Level line is rewritten; the title line with its NUL stays
    // as it was.
    ClockIniFile(QStringLiteral("write"));
    ini.replace("Level=3\x01\r\n", "Level=2\r\n");
    QCOMPARE(readFile(ClockIniPath()), QString::fromUtf8(ini));
    // Neither write raises a second message.
    QCOMPARE(script.texts().size(), 1);
}

void TestClockSettings::managerIni_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("expected");  // database, server, user, password
    QTest::addColumn<bool>("serverMode");
    // Keys in kivor.ini ignore case too.
    QTest::newRow("small letters") << QByteArray("database=/x/kivor.mdb\r\n") << QStringList{"/x/kivor.mdb", "", "", ""} << false;
    // A blank before the key or before "=" makes a line match no key, and DatabaseName ends empty
    // rather than keeping the "before" set in managerIni.
    QTest::newRow("blank before =") << QByteArray(" DataBase=/x\r\nDataBase =/y\r\n") << QStringList{"", "", "", ""} << false;
    // The value is everything after the first "=", trailing blank included.
    QTest::newRow("password keeps its =") << QByteArray("DBPassword=a=b \r\n") << QStringList{"", "", "", "a=b "} << false;
    // A server of blanks only is kept as written, but server mode stays off.
    QTest::newRow("blank server is the file")
        << QByteArray("DataBase=kv\r\nSQLServer=   \r\n") << QStringList{"kv", "   ", "", ""} << false;
    // Lines may end in LF, CR or CRLF; the later DataBase line wins, and a non-blank server turns
    // server mode on.
    QTest::newRow("server") << QByteArray("SQLServer=db:5432\nDBUserName=u\rDataBase=kv\r\nDataBase=kv2")
                            << QStringList{"kv2", "db:5432", "u", ""} << true;
    // Unknown keys and lines with no "=" are passed over.
    QTest::newRow("other keys ignored") << QByteArray("FilePath=/f\r\nnothing here\r\n") << QStringList{"", "", "", ""} << false;
}

void TestClockSettings::managerIni()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, expected);
    ClockInstall install;
    // Set beforehand so that an empty expected value proves the read replaced it.
    mMain::DatabaseName = QStringLiteral("before");
    WriteText(install.manager(QStringLiteral("kivor.ini")), ini);
    ReadManagerIni(QStringLiteral("read"));
    QCOMPARE((QStringList{mMain::DatabaseName, mMain::SqlServerName, mMain::DbUserName, mMain::DbPassword}), expected);
    QTEST(mMain::SqlServerMode, "serverMode");
    // The date delimiter follows the mode: "'" with a server, "#" without.
    QCOMPARE(mMain::DateDelimiter, mMain::SqlServerMode ? QStringLiteral("'") : QStringLiteral("#"));
}

// The clock reads the database's lines alone: a control character in one of them ends the start.
void TestClockSettings::controlCharacterInManagerIni_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("named");  // as the message names the line; none: the start goes on
    // QByteArrayLiteral keeps the NUL inside the value.
    QTest::newRow("NUL in the database") << QByteArrayLiteral("DataBase=/x/kiv\0or.mdb\r\n") << "line 1 (DataBase)";
    QTest::newRow("U+0001 in the password") << QByteArray("DataBase=kv\r\nDBPassword=se\x01\r\n")
                                            << "line 2 (DBPassword)";
    QTest::newRow("in the server") << QByteArray("SQLServer=\x1F\r\n") << "line 1 (SQLServer)";
    // DEL (0x7F) counts as a control character too.
    QTest::newRow("in the user name") << QByteArray("DBUserName=u\x7F\r\n") << "line 1 (DBUserName)";
    // A control character in a line the clock does not read raises nothing, and the database line
    // is still read.
    QTest::newRow("a line the clock does not read") << QByteArray("Card_Printer=\x01\r\nDataBase=kv\r\n") << "";
}

void TestClockSettings::controlCharacterInManagerIni()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, named);
    ClockInstall install;
    const QString path = install.manager(QStringLiteral("kivor.ini"));
    WriteText(path, ini);
    DialogScript script;
    // Rows naming no line take the path where the read succeeds without a message.
    if (named.isEmpty()) {
        ReadManagerIni(QStringLiteral("read"));
        QCOMPARE(mMain::DatabaseName, QStringLiteral("kv"));
        QCOMPARE(script.texts(), QStringList());
        return;
    }
    // Each named row ends the start with FatalStartupError after one message naming the line
    // number, key and native path.
    QVERIFY_THROWS_EXCEPTION(FatalStartupError, ReadManagerIni(QStringLiteral("read")));
    QCOMPARE(script.texts(), QStringList{QStringLiteral("INI file read error: %1 of %2 holds a control character")
                                             .arg(named, QDir::toNativeSeparators(path))});
    // This error is shown with no icon, unlike the Exclamation of a missing kivor.ini.
    QCOMPARE(script.messages()[0].icon, MsgIcon::None);
}

void TestClockSettings::missingManagerIniEndsTheStart()
{
    ClockInstall install;
    DialogScript script;
    // In a fresh install kivor.ini is absent, so loading throws after exactly one message, whose
    // text begins with the full path where the file was looked for.
    QVERIFY_THROWS_EXCEPTION(FatalStartupError, LoadManagerConfig());
    QCOMPARE(script.messages().size(), 1);
    QCOMPARE(script.messages()[0].icon, MsgIcon::Exclamation);
    QCOMPARE(script.messages()[0].caption, QStringLiteral("Pendax"));
    QCOMPARE(script.texts()[0], install.manager(QStringLiteral("kivor.ini")) +
                                    QStringLiteral(" is missing!\n\nPlease make sure that you install and setup "
                                                   "Kivor\ncompletely before trying to use Pendax."));
}

void TestClockSettings::connectionForms()
{
    ClockInstall install;
    DialogScript script;
    // A database that cannot be opened ends the start with the engine's description.
    WriteText(install.manager(QStringLiteral("kivor.ini")), "DataBase=" + install.manager("none.mdb").toUtf8() + "\r\n");
    QVERIFY_THROWS_EXCEPTION(FatalStartupError, LoadManagerConfig());
    // The failed open's message is Critical and names the file.
    QCOMPARE(script.messages().last().icon, MsgIcon::Critical);
    QVERIFY(script.texts().last().contains(QStringLiteral("none.mdb")));
    // The connection settings are filled before the open fails: read-only, with the clock's own
    // timeout.
    QVERIFY(db::ConnectionString.readOnly);
    QCOMPARE(db::ConnectionString.connectTimeout, ClockConnectTimeout());

    // The server forms: both blank is the trusted login; a password alone is a login with no name.
    WriteText(install.manager(QStringLiteral("kivor.ini")), "SQLServer=127.0.0.1:1\r\nDataBase=kv\r\nDBPassword=pw\r\n");
    // The load still ends with FatalStartupError, but by then ConnectionString has been filled
    // from these lines.
    QVERIFY_THROWS_EXCEPTION(FatalStartupError, LoadManagerConfig());
    // A server line selects PostgreSQL, and the number after ":" becomes the port.
    QCOMPARE(db::ConnectionString.engine, db::ConnectionSettings::Engine::PostgreSQL);
    QCOMPARE(db::ConnectionString.port, 1);
    // With no DBUserName line the user name stays empty while the password is kept.
    QCOMPARE(db::ConnectionString.userName, QString());
    QCOMPARE(db::ConnectionString.password, QStringLiteral("pw"));
    // A password of one blank counts as none.
    WriteText(install.manager(QStringLiteral("kivor.ini")), "SQLServer=127.0.0.1:1\r\nDataBase=kv\r\nDBPassword= \r\n");
    QVERIFY_THROWS_EXCEPTION(FatalStartupError, LoadManagerConfig());
    QCOMPARE(db::ConnectionString.password, QString());
}

void TestClockSettings::requiredFiles()
{
    ClockInstall install;
    {
        // Each DialogScript lives in its own block so the messages of each stage are counted
        // apart.
        DialogScript script;
        // A fresh install has neither a blinds file nor a prize-pool template, so the check throws
        // after one Critical message listing both, with both places the template may lie.
        QVERIFY_THROWS_EXCEPTION(FatalStartupError, CheckRequiredFiles());
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages()[0].icon, MsgIcon::Critical);
        QCOMPARE(script.texts()[0],
                 QStringLiteral("Pendax cannot start!\nRequired file(s) are missing:\n\nBlinds (") +
                     Folders.BlindsPath + QStringLiteral("*.blinds.csv)\nPrize Pool (") + install.manager() +
                     QStringLiteral("prize-pool.csv or ") + install.clock() + QStringLiteral("prize-pool.csv)\n"));
    }
    // The template in the clock's own folder is enough; a missing background only warns.
    WriteText(install.blinds(QStringLiteral("A.blinds.csv")), "h\r\n");
    WriteText(install.clock(QStringLiteral("prize-pool.csv")), "h\r\n");
    // A template in the clock's folder alone is enough.
    QCOMPARE(ClockPrizePoolTemplatePath(), install.clock(QStringLiteral("prize-pool.csv")));
    // A named background file that does not exist is reported but does not end the start.
    DisplaySettings.Background = QStringLiteral("Gone.jpg");
    {
        DialogScript script;
        // No exception here: a blinds file and a template exist.
        CheckRequiredFiles();
        QCOMPARE(script.texts(), QStringList{QStringLiteral("File(s) are missing:\n\nBackground image (") +
                                             Folders.BackgroundPath + QStringLiteral("Gone.jpg)\n")});
        QCOMPARE(script.messages()[0].icon, MsgIcon::Exclamation);
    }
    // The manager's template comes first.
    WriteText(install.manager(QStringLiteral("prize-pool.csv")), "h\r\n");
    // With both templates present, the manager's path is returned.
    QCOMPARE(ClockPrizePoolTemplatePath(), install.manager(QStringLiteral("prize-pool.csv")));
    // An empty background name is not checked, so this last run gives no message at all.
    DisplaySettings.Background.clear();
    DialogScript script;
    CheckRequiredFiles();
    QVERIFY(script.messages().isEmpty());
}

void TestClockSettings::welcomeOnFirstRunOnly()
{
    ClockInstall install;
    DialogScript script;
    // Called before this case sets FirstRun, it shows nothing.
    ShowWelcome();
    QVERIFY(script.messages().isEmpty());
    // Setting FirstRun is enough for the next call to show the welcome, once, with no icon.
    FirstRun = true;
    ShowWelcome();
    QCOMPARE(script.messages().size(), 1);
    QVERIFY(script.texts()[0].startsWith(QStringLiteral("Welcome to Pendax!\n\nPendax integrates with Kivor")));
    QVERIFY(script.texts()[0].endsWith(QStringLiteral("? to view the function key list or X to close.")));
    QCOMPARE(script.messages()[0].icon, MsgIcon::None);
}

void TestClockSettings::blindsFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("levels");  // blind1/blind2 ante minutes break
    QTest::addColumn<QString>("notice");      // a part of the notice given; empty: none
    // Every row but the empty file starts with this header, so the first level is the file's
    // second line, and the notices count lines from the header.
    const QByteArray header = "Level,SB,BB,Ante,Minutes,Break\r\n";
    // Blanks around a field (" 50 ") are trimmed; blinds and ante are kept as text.
    QTest::newRow("good") << header + "1,25,50,0,20,0\r\n2, 50 , 100 ,10,20,15\r\n"
                          << QStringList{"25/50 0 20 0", "50/100 10 20 15"} << QString();
    QTest::newRow("header only") << header << QStringList() << QStringLiteral("holds no levels");
    // An empty file gives the same notice as a header alone.
    QTest::newRow("empty file") << QByteArray() << QStringList() << QStringLiteral("holds no levels");
    // A quoted field keeps its comma and loses its quotes, and a bare LF ends a line as CRLF does.
    QTest::newRow("quoted thousands stay text") << header + "1,\"1,000\",\"2,000\",\"0\",30,0\n"
                                                << QStringList{"1,000/2,000 0 30 0"} << QString();
    // The level column neither orders nor selects levels: 1, 2, 2, 5 give four levels in file
    // order.
    QTest::newRow("numbers skip and repeat") << header + "1,1,2,0,5,0\r\n2,1,2,0,6,0\r\n2,1,2,0,7,0\r\n5,1,2,0,8,0\r\n"
                                             << QStringList{"1/2 0 5 0", "1/2 0 6 0", "1/2 0 7 0", "1/2 0 8 0"} << QString();
    // Minutes and break round halves to even: 20.5 gives 20, 2.5 gives 2.
    QTest::newRow("halves to even") << header + "1,1,2,0,20.5,2.5\r\n" << QStringList{"1/2 0 20 2"} << QString();
    const QString fields = QStringLiteral(": a level needs six fields (level, first blind, second blind, ante, minutes, "
                                          "break), and the line has %1.");
    const QString minutes = QStringLiteral(": the minutes must be a whole number from 1 to 32,767.");
    const QString breaks = QStringLiteral(": the break must be a whole number from 0 to 32,767.");
    // Reading stops at the first bad line and keeps the levels before it; the short line is the
    // file's third, with four fields, and the valid line after it is dropped.
    QTest::newRow("short line ends the reading") << header + "1,1,2,0,5,0\r\n2,1,2,0\r\n3,1,2,0,5,0\r\n"
                                                 << QStringList{"1/2 0 5 0"} << " at line 3" + fields.arg(4);
    QTest::newRow("minutes not a number ends it") << header + "1,1,2,0,5,0\r\n2,1,2,0,x,0\r\n" << QStringList{"1/2 0 5 0"} << " at line 3" + minutes;
    // A bad first level leaves no levels at all.
    QTest::newRow("negative minutes end it") << header + "1,1,2,0,-5,0\r\n" << QStringList() << " at line 2" + minutes;
    QTest::newRow("minutes of 0 end it") << header + "1,1,2,0,10,0\r\n2,1,2,0,0,0\r\n" << QStringList{"1/2 0 10 0"} << " at line 3" + minutes;
    // 1000000000 exceeds 32,767, so the minutes notice is given for it.
    QTest::newRow("minutes beyond 16 bits") << header + "1,25,50,0,1000000000,0\r\n" << QStringList() << " at line 2" + minutes;
    // The minutes of 1 pass, so the notice is about the break.
    QTest::newRow("a negative break is the break's") << header + "1,25,50,0,1,-10\r\n" << QStringList() << " at line 2" + breaks;
    QTest::newRow("break beyond 16 bits") << header + "1,25,50,0,20,32768\r\n" << QStringList() << " at line 2" + breaks;
    // 32767 is the largest value accepted for both.
    QTest::newRow("the largest minutes and break") << header + "1,25,50,0,32767,32767\r\n"
                                                   << QStringList{"25/50 0 32767 32767"} << QString();
    // The level number is range-checked even though it does not order the levels.
    QTest::newRow("level number not a number") << header + "1,25,50,0,20,0\r\nx,50,100,0,20,0\r\n" << QStringList{"25/50 0 20 0"}
                                               << QStringLiteral(" at line 3: the level number must be a whole number from "
                                                                 "-32,768 to 32,767.");
    // The char '\0' is appended by operator+, so the NUL lands inside the first blind's text of
    // the second level.
    QTest::newRow("a NUL in a blinds text") << header + "1,25,50,0,20,0\r\n2,5" + '\0' + "0,100,0,20,0\r\n"
                                            << QStringList{"25/50 0 20 0"}
                                            << QStringLiteral(" at line 3: the line holds a control character.");
    // The byte-order mark selects UTF-16, and "½" survives as the ante's text.
    QTest::newRow("UTF-16 with its byte-order mark")
        << utf16(header + "1,25,50,\xC2\xBD,20,0\r\n2,50,100,0,15,5\r\n")
        << QStringList{QStringLiteral("25/50 \u00BD 20 0"), "50/100 0 15 5"} << QString();
    // Empty or blank lines at the end are dropped without a notice.
    QTest::newRow("trailing empty line") << header + "1,1,2,0,5,0\r\n\r\n" << QStringList{"1/2 0 5 0"} << QString();
    QTest::newRow("empty and blank lines at the end") << header + "1,1,2,0,5,0\r\n\r\n \t\r\n\n\r\n"
                                                      << QStringList{"1/2 0 5 0"} << QString();
    const QString empty = QStringLiteral(": the line is empty, and more lines follow it.");
    // An empty line followed by more lines stops the reading there; the notice gives the count of
    // levels kept.
    QTest::newRow("empty line between levels") << header + "1,1,2,0,5,0\r\n\r\n2,1,2,0,6,0\r\n3,1,2,0,7,0\r\n"
                                               << QStringList{"1/2 0 5 0"}
                                               << " at line 3" + empty + "\n\nThe clock uses the 1 level(s) before that line.";
    // A line of blanks and a tab counts as empty; the first such line, the fourth, is the one
    // named.
    QTest::newRow("blank lines between levels: the first is named")
        << header + "1,1,2,0,5,0\r\n2,1,2,0,6,0\r\n \t\r\n\r\n3,1,2,0,7,0\r\n\r\n"
        << QStringList{"1/2 0 5 0", "1/2 0 6 0"} << " at line 4" + empty;
    // An empty line right after the header leaves no levels.
    QTest::newRow("empty line after the header") << header + "\r\n1,1,2,0,5,0\r\n" << QStringList() << " at line 2" + empty;
    // The empty line is named, not the malformed one after it, since reading stops at the first.
    QTest::newRow("a malformed line after an empty one") << header + "1,1,2,0,5,0\r\n\r\nnotes\r\n"
                                                         << QStringList{"1/2 0 5 0"} << " at line 3" + empty;
    // Fields beyond the sixth are ignored.
    QTest::newRow("extra fields ignored") << header + "1,1,2,0,5,0,note\r\n" << QStringList{"1/2 0 5 0"} << QString();
}

void TestClockSettings::blindsFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, notice);
    ClockInstall install;
    DialogScript script;
    WriteText(install.blinds(QStringLiteral("Test.blinds.csv")), file);
    // LoadBlinds reads the file named by TournamentSettings.Blinds.
    TournamentSettings.Blinds = QStringLiteral("Test.blinds.csv");
    LoadBlinds();
    // At most one message; a notice must name the file's path and hold the row's expected part.
    QCOMPARE(script.messages().size(), notice.isEmpty() ? 0 : 1);
    if (!notice.isEmpty()) {
        QVERIFY(script.texts().first().contains(install.blinds(QStringLiteral("Test.blinds.csv"))));
        QVERIFY2(script.texts().first().contains(notice), qPrintable(script.texts().first()));
    }
    QStringList levels;
    for (const BlindLevel &l : Levels)
        levels << QStringLiteral("%1/%2 %3 %4 %5").arg(l.Blind1, l.Blind2, l.Ante).arg(l.Minutes).arg(l.BreakMinutes);
    QTEST(levels, "levels");
    // With no blinds name, LoadBlinds leaves no levels, whatever the row loaded before.
    TournamentSettings.Blinds.clear();
    LoadBlinds();
    QCOMPARE(LevelCount(), 0);
}

void TestClockSettings::unreadableBlindsFileIsNamed()
{
    ClockInstall install;
    DialogScript script;
    // A file that opens but fails when read, for root as well.
    const QString path = install.blinds(QStringLiteral("Test.blinds.csv"));
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
    TournamentSettings.Blinds = QStringLiteral("Test.blinds.csv");
    LoadBlinds();
    // A failed read leaves no levels and one message.
    QCOMPARE(LevelCount(), 0);
    QCOMPARE(script.messages().size(), 1);
    const QString text = script.texts().first();
    const QString start = QStringLiteral("The blinds file %1 cannot be read: ").arg(QDir::toNativeSeparators(path));
    const QString end = QStringLiteral(".\n\nThe clock has no blinds to show.");
    QVERIFY2(text.startsWith(start) && text.endsWith(end), qPrintable(text));
    // The reason is what lies between the fixed start and end; only that it is not blank is
    // checked, since its wording comes from the failed read.
    const QString reason = text.mid(start.size()).chopped(end.size());
    QVERIFY2(!reason.trimmed().isEmpty(), "the reason is told");
    QCOMPARE(script.messages().first().icon, MsgIcon::Exclamation);
}

void TestClockSettings::blindTexts()
{
    ClockInstall install;
    Levels = clocktest::MakeLevels(QStringLiteral("20/0,20/0,30/0"));
    // Level 2's ante is a zero not written as "0".
    Levels[1].Ante = QStringLiteral("00");
    BlindTexts first = BlindTextsFor(1);
    QCOMPARE(*first.blinds, QStringLiteral("100/200"));
    QCOMPARE(*first.ante, QStringLiteral("-"));  // "0" shows as "-"
    QCOMPARE(first.nextBlinds, QStringLiteral("200/400"));
    // "00" is shown as given, since only "0" turns into "-".
    QCOMPARE(first.nextAnte, QStringLiteral("00"));
    const BlindTexts last = BlindTextsFor(3);
    // After the last level there is nothing next: "-/-" and "-".
    QCOMPARE(last.nextBlinds, QStringLiteral("-/-"));
    QCOMPARE(last.nextAnte, QStringLiteral("-"));
    const BlindTexts beyond = BlindTextsFor(9);
    // Past the last level the current blinds and ante hold no value at all, while the next texts
    // still show the dashes.
    QVERIFY(!beyond.blinds && !beyond.ante);
    QCOMPARE(beyond.nextBlinds, QStringLiteral("-/-"));
}

void TestClockSettings::timeToBreakAndElapsed_data()
{
    QTest::addColumn<QString>("levels");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("toBreak");
    QTest::addColumn<int>("before");
    // Level 1 plays 20 minutes and its own break follows, so the time to the break is 00:20.
    QTest::newRow("own break counts its own length") << "20/10,20/0" << 1 << "00:20" << 0;
    // From level 1, 60 + 75 minutes pass before the break after level 2: 135 minutes, shown as
    // 02:15.
    QTest::newRow("hours") << "60/0,75/5,20/0" << 1 << "02:15" << 0;
    // Level 1's break lies behind level 2 and none lies ahead, so "--:--"; before level 2 come 20
    // minutes played plus the 10-minute break, 30.
    QTest::newRow("no break ahead, one played") << "20/10,20/0,30/0" << 2 << "--:--" << 30;
    // 20 + 30 = 50 minutes to the break after level 3.
    QTest::newRow("only break after the last") << "20/0,20/0,30/5" << 2 << "00:50" << 20;
    QTest::newRow("elapsed before level 3") << "20/0,20/0,30/0" << 3 << "--:--" << 40;
    // Level 4 is past the end, so all three levels count: 20 + 20 + 30 = 70.
    QTest::newRow("elapsed before a level past the end") << "20/0,20/0,30/0" << 4 << "--:--" << 70;
    // 20 + 10 + 20 + 5 = 55: the breaks after levels 1 and 2 count as elapsed.
    QTest::newRow("elapsed with breaks played") << "20/10,20/5,30/0" << 3 << "--:--" << 55;
}

void TestClockSettings::timeToBreakAndElapsed()
{
    QFETCH(QString, levels);
    QFETCH(int, level);
    ClockInstall install;
    Levels = clocktest::MakeLevels(levels);
    // TimeToBreakText counts from the start of the given level to the next break, as hh:mm;
    // MinutesBeforeLevel sums the minutes and breaks of every earlier level.
    QTEST(TimeToBreakText(level), "toBreak");
    QTEST(MinutesBeforeLevel(level), "before");
}

// QTEST_MAIN builds the application object and runs every slot; the moc include compiles the
// meta-object code for a QObject class defined in a .cpp file.
QTEST_MAIN(TestClockSettings)
#include "tst_clocksettings.moc"
