#include "clock/clockini.h"

#include "clock/mClock.h"
#include "shared/settings.h"
#include "values/mMain.h"
#include "values/textfile.h"

#include <QDir>
#include <QFileInfo>

#include <limits>
#include <stdexcept>

namespace pendax {

namespace {

constexpr double Min16 = std::numeric_limits<qint16>::min();
constexpr double Max16 = std::numeric_limits<qint16>::max();

// A 16-bit whole number by the leading-number rule, halves to even; a value beyond 16 bits leaves
// the field as it was.
void readWhole(const QString &value, int &field)
{
    const double number = static_cast<double>(RoundHalfEven(NumberAtStart(value)));
    if (number >= Min16 && number <= Max16)
        field = static_cast<int>(number);
}

void readWhole32(const QString &value, qint32 &field)
{
    const double number = static_cast<double>(RoundHalfEven(NumberAtStart(value)));
    if (number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max())
        field = static_cast<qint32>(number);
}

// The colour style must be a number; anything else keeps the style it had.
void readStyle(const QString &value, int &field)
{
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (ok && number >= Min16 && number <= Max16)
        field = static_cast<int>(RoundHalfEven(number));
}

void setDefaults()
{
    TournamentSettingsRecord defaults;
    // These three keep what they hold (0 at start-up).
    defaults.Refresh = TournamentSettings.Refresh;
    defaults.Rebuy_Variance = TournamentSettings.Rebuy_Variance;
    defaults.Addon_Variance = TournamentSettings.Addon_Variance;
    TournamentSettings = defaults;
    DisplaySettings = {};
}

RefusedSettingsLines refusedLines;

// Reads the file's lines into the settings; answers what it read.
SettingsText readFile()
{
    auto &t = TournamentSettings;
    auto &d = DisplaySettings;
    const SettingsText ini = ParseSettingsText(ReadOutsideTextFile(ClockIniPath()));
    const auto value = [&ini](const char *key) -> const QString * {
        const auto found = ini.values.constFind(QString::fromLatin1(key));
        return found == ini.values.constEnd() ? nullptr : &*found;
    };
    const auto text = [&](const char *key, QString &field) {
        if (const QString *v = value(key))
            field = *v;
    };
    const auto whole = [&](const char *key, int &field) {
        if (const QString *v = value(key))
            readWhole(*v, field);
    };
    const auto money = [&](const char *key, Currency &field) {
        if (const QString *v = value(key))
            field = NumberAtStartMoney(*v);
    };
    if (const QString *v = value("color_style"))
        readStyle(*v, d.Color_Style);
    text("tick_sound", d.Tick_Sound);
    text("end_sound", d.End_Sound);
    text("background", d.Background);
    if (const QString *v = value("tournament_id"))
        readWhole32(*v, t.Tournament_ID);
    text("title", t.Title);
    whole("refresh", t.Refresh);
    text("time", t.Time);
    whole("level", t.Level);
    int onBreak = t.On_Break ? 1 : 0;
    whole("on_break", onBreak);
    t.On_Break = onBreak != 0;
    whole("break_minutes", t.Break_Minutes);
    whole("players", t.Players);
    whole("entries", t.Entries);
    whole("rebuys", t.Rebuys);
    whole("addons", t.Addons);
    whole("player_variance", t.Player_Variance);
    whole("entry_variance", t.Entries_Variance);
    whole("rebuy_variance", t.Rebuy_Variance);
    whole("addon_variance", t.Addon_Variance);
    whole("prize_rounding", t.Prize_Rounding);
    money("prize_guarantee", t.Prize_Guarantee);
    money("prize_contribution", t.Prize_Contribution);
    text("blinds", t.Blinds);
    money("buyin", t.Buyin);
    money("rebuy", t.Rebuy);
    money("addon", t.Addon);
    money("buyin_chips", t.Buyin_Chips);
    money("rebuy_chips", t.Rebuy_Chips);
    money("addon_chips", t.Addon_Chips);
    return ini;
}

// Money is written with "." whatever the locale, so it reads back whole.
QStringList fileLines()
{
    const auto &t = TournamentSettings;
    const auto &d = DisplaySettings;
    const auto n = [](qint64 v) { return QString::number(v); };
    const QString group = QStringLiteral(";");
    return {
        QStringLiteral("Color_Style=") + n(d.Color_Style),
        QStringLiteral("Tick_Sound=") + d.Tick_Sound,
        QStringLiteral("End_Sound=") + d.End_Sound,
        QStringLiteral("Background=") + d.Background,
        group,
        QStringLiteral("Tournament_ID=") + n(t.Tournament_ID),
        QStringLiteral("Title=") + t.Title,
        QStringLiteral("Refresh=") + n(t.Refresh),
        QStringLiteral("Time=") + t.Time,
        QStringLiteral("Level=") + n(t.Level),
        QStringLiteral("On_Break=") + n(t.On_Break ? 1 : 0),
        QStringLiteral("Break_Minutes=") + n(t.Break_Minutes),
        group,
        QStringLiteral("Players=") + n(t.Players),
        QStringLiteral("Entries=") + n(t.Entries),
        QStringLiteral("Rebuys=") + n(t.Rebuys),
        QStringLiteral("Addons=") + n(t.Addons),
        group,
        QStringLiteral("Player_Variance=") + n(t.Player_Variance),
        QStringLiteral("Entry_Variance=") + n(t.Entries_Variance),
        QStringLiteral("Rebuy_Variance=") + n(t.Rebuy_Variance),
        QStringLiteral("Addon_Variance=") + n(t.Addon_Variance),
        group,
        QStringLiteral("Prize_Rounding=") + n(t.Prize_Rounding),
        QStringLiteral("Prize_Guarantee=") + t.Prize_Guarantee.toShortString(),
        QStringLiteral("Prize_Contribution=") + t.Prize_Contribution.toShortString(),
        group,
        QStringLiteral("Blinds=") + t.Blinds,
        group,
        QStringLiteral("Buyin=") + t.Buyin.toShortString(),
        QStringLiteral("Rebuy=") + t.Rebuy.toShortString(),
        QStringLiteral("Addon=") + t.Addon.toShortString(),
        group,
        QStringLiteral("Buyin_Chips=") + t.Buyin_Chips.toShortString(),
        QStringLiteral("Rebuy_Chips=") + t.Rebuy_Chips.toShortString(),
        QStringLiteral("Addon_Chips=") + t.Addon_Chips.toShortString(),
    };
}

void writeFile()
{
    const QStringList lines = refusedLines.restore(ClockIniPath(), fileLines());
    WriteFileAtomically(ClockIniPath(), (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8());
}

// Each refused line's setting has taken its default by now, its file names corrected.
void tellRefusedLines(const SettingsText &read)
{
    refusedLines = RefusedSettingsLines(ClockIniPath(), read, fileLines());
    if (const QString notice = refusedLines.notice(); !notice.isEmpty())
        ClockNotice(notice, MsgIcon::Exclamation);
}

void correctFileNames(bool correctBlinds, bool tellBlinds)
{
    auto &d = DisplaySettings;
    if (FileInFolder(Folders.SoundsPath, d.Tick_Sound).isEmpty())
        d.Tick_Sound.clear();
    if (FileInFolder(Folders.SoundsPath, d.End_Sound).isEmpty())
        d.End_Sound.clear();
    // A missing or empty name falls back to the first blinds file, so a new setup has levels.
    QString &blinds = TournamentSettings.Blinds;
    if (!correctBlinds || !FileInFolder(Folders.BlindsPath, blinds).isEmpty())
        return;
    const QString gone = blinds;
    blinds = FirstBlindsFile();
    // A tournament that comes back on another structure must not do so unseen.
    if (tellBlinds && !gone.isEmpty() && !blinds.isEmpty())
        ClockNotice(QStringLiteral("The blinds file %1 of the clock settings is missing.\n\nThe clock uses %2 "
                                   "instead: check the levels, or choose the blinds in the settings (S).")
                        .arg(gone, blinds),
                    MsgIcon::Exclamation);
}

}  // namespace

void StoreClockState()
{
    try {
        writeFile();
    } catch (const std::runtime_error &error) {
        ClockNoticeAfterTick(QStringLiteral("INI file write error: ") + QString::fromStdString(error.what()),
                             MsgIcon::Exclamation);
    }
}

QString ClockIniPath()
{
    return QDir(mMain::ProgramFolder()).filePath(QStringLiteral("pendax.ini"));
}

QString FirstBlindsFile()
{
    const QStringList files = QDir(Folders.BlindsPath)
                                  .entryList({QStringLiteral("*.blinds.csv")}, QDir::Files, QDir::Name);
    return files.isEmpty() ? QString() : files.first();
}

void ClockIniFile(const QString &requestedMode)
{
    const QString mode = requestedMode.trimmed().toUpper();
    const bool reading = mode == QLatin1String("READ");
    // Only a start that finds no file begins from the defaults. A write stores what the clock holds,
    // also where the file was deleted while the clock ran.
    const bool fresh = reading && !QFileInfo::exists(ClockIniPath());
    if (fresh) {
        FirstRun = true;
        setDefaults();
        refusedLines = {};
    }
    const bool writing = fresh || mode == QLatin1String("WRITE");
    SettingsText read;
    try {
        if (writing)
            writeFile();
        else if (reading)
            read = readFile();
    } catch (const std::runtime_error &error) {
        // The clock runs on with the settings it holds.
        ClockNotice(QStringLiteral("INI file ") + (writing ? QStringLiteral("write") : QStringLiteral("read")) +
                        QStringLiteral(" error: ") + QString::fromStdString(error.what()),
                    MsgIcon::Exclamation);
    }
    // The blinds named by stored settings were the director's choice; the default name of a new
    // settings file was not. A write keeps the name of a running file that is away: its levels run
    // on, and the next start says it is missing.
    correctFileNames(reading, reading && !fresh);
    if (reading && !fresh)
        tellRefusedLines(read);
}

}  // namespace pendax
