#include "clock/blinds.h"

#include "values/csvfields.h"
#include "values/currency.h"
#include "values/textfile.h"

#include <QDir>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace pendax {

namespace {

struct NotALevel {
    QString fault;
};

// A number field of a level line: its name in the notice and the whole numbers it may hold.
struct NumberField {
    const char *name;
    int lowest;
    const char *range;
};
constexpr NumberField LevelNumber{"level number", std::numeric_limits<qint16>::min(), "-32,768 to 32,767"};
constexpr NumberField Minutes{"minutes", 1, "1 to 32,767"};
constexpr NumberField Break{"break", 0, "0 to 32,767"};
constexpr int FieldsOfALevel = 6;

// A number field: a number, rounded to whole with halves to even, within the field's range.
int wholeField(const QString &text, const NumberField &field)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Far beyond every range (or no finite number at all): nothing to round.
    const bool near = ok && std::abs(value) < 65536;
    const qint64 whole = near ? RoundHalfEven(value) : 0;
    if (!near || whole < field.lowest || whole > std::numeric_limits<qint16>::max())
        throw NotALevel{QStringLiteral("the %1 must be a whole number from %2")
                            .arg(QLatin1String(field.name), QLatin1String(field.range))};
    return static_cast<int>(whole);
}

BlindLevel levelOf(const QStringList &fields)
{
    if (fields.size() < FieldsOfALevel)
        throw NotALevel{QStringLiteral("a level needs six fields (level, first blind, second blind, ante, minutes, "
                                       "break), and the line has %1")
                            .arg(fields.size())};
    BlindLevel level;
    level.LevelNo = wholeField(fields[0], LevelNumber);
    level.Blind1 = fields[1];
    level.Blind2 = fields[2];
    level.Ante = fields[3];
    level.Minutes = wholeField(fields[4], Minutes);
    level.BreakMinutes = wholeField(fields[5], Break);
    return level;
}

bool isEmptyLine(const QString &line)
{
    return line.trimmed().isEmpty();
}

// A line holding a control character (a NUL, say) is refused like a malformed one: no blinds text
// shows it. An empty line between levels is refused too: the levels after it would be lost unseen.
BlindLevel levelOfLine(const QString &line)
{
    if (isEmptyLine(line))
        throw NotALevel{QStringLiteral("the line is empty, and more lines follow it")};
    if (HoldsControlCharacter(line))
        throw NotALevel{QStringLiteral("the line holds a control character")};
    return levelOf(SplitCsvFields(line));
}

QString anteShown(const QString &ante)
{
    return ante == QLatin1String("0") ? QStringLiteral("-") : ante;
}

}  // namespace

BlindsFile ReadBlindsFile(const QString &path)
{
    BlindsFile file;
    QStringList lines;
    try {
        lines = SplitLines(ReadOutsideTextFile(path));
    } catch (const std::runtime_error &error) {
        file.unreadable = QString::fromStdString(error.what());
        return file;
    }
    while (!lines.isEmpty() && isEmptyLine(lines.last()))
        lines.removeLast();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        try {
            file.levels << levelOfLine(lines[i]);
        } catch (const NotALevel &notALevel) {
            file.faultLine = static_cast<int>(i + 1);
            file.fault = notALevel.fault;
            break;
        }
    }
    return file;
}

namespace {

// What ended the reading of a file that gave fewer levels than it has lines: the first sentence of
// its notice.
QString readingFault(const QString &path, const BlindsFile &file)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!file.unreadable.isEmpty())
        return QStringLiteral("The blinds file %1 cannot be read: %2.").arg(shown, file.unreadable);
    if (file.faultLine > 0)
        return QStringLiteral("The blinds file %1 cannot be read at line %2: %3.")
            .arg(shown)
            .arg(file.faultLine)
            .arg(file.fault);
    return QStringLiteral("The blinds file %1 holds no levels.").arg(shown);
}

// The levels a file must hold to play level: the running file must hold the level in play as well.
int levelsNeeded(int level, bool running)
{
    return std::max(1, running ? std::max(level, TournamentSettings.Level) : level);
}

// The file's levels become the clock's; a file read in part is said.
void takeLevels(const QString &path, const BlindsFile &file)
{
    Levels = file.levels;
    if (file.faultLine > 0)
        ClockNotice(readingFault(path, file) +
                        QStringLiteral("\n\nThe clock uses the %1 level(s) before that line.").arg(Levels.size()),
                    MsgIcon::Exclamation);
}

}  // namespace

void LoadBlinds()
{
    Levels.clear();
    const QString path = FileInFolder(Folders.BlindsPath, TournamentSettings.Blinds);
    if (path.isEmpty())
        return;
    const BlindsFile file = ReadBlindsFile(path);
    takeLevels(path, file);
    if (!file.unreadable.isEmpty())
        ClockNotice(readingFault(path, file) + QStringLiteral("\n\nThe clock has no blinds to show."),
                    MsgIcon::Exclamation);
    else if (Levels.isEmpty() && file.faultLine == 0)
        ClockNotice(QStringLiteral("The blinds file %1 holds no levels: the clock has no blinds to show.\n\n"
                                   "Every line after the first (the header) is one level.")
                        .arg(QDir::toNativeSeparators(path)),
                    MsgIcon::Exclamation);
}

bool BlindsFit(const BlindsFile &file, int level, bool running)
{
    return (file.whole() || !running) && file.levels.size() >= levelsNeeded(level, running);
}

BlindsChange ChangeBlinds(const QString &name, int level, const QString &refusedNote)
{
    const bool running = name == TournamentSettings.Blinds;
    const QString path = Folders.BlindsPath + name;
    if (running && FileInFolder(Folders.BlindsPath, name).isEmpty())
        return BlindsChange::Kept;
    const BlindsFile file = ReadBlindsFile(path);
    if (running && file.whole() && file.levels == Levels)
        return BlindsChange::Kept;
    if (BlindsFit(file, level, running)) {
        TournamentSettings.Blinds = name;
        takeLevels(path, file);
        return BlindsChange::Taken;
    }
    const QString why = file.whole() && !file.levels.isEmpty()
                            ? QStringLiteral("The blinds file %1 has %2 level(s), not level %3.")
                                  .arg(QDir::toNativeSeparators(path))
                                  .arg(file.levels.size())
                                  .arg(levelsNeeded(level, running))
                            : readingFault(path, file);
    const QString kept =
        QStringLiteral("\n\nThe clock keeps the blinds file %1 and its levels.").arg(TournamentSettings.Blinds);
    ClockNotice(why + kept + refusedNote, MsgIcon::Exclamation);
    return BlindsChange::Refused;
}

QString HoursMinutesText(qint64 minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString TimeToBreakText(int level, std::optional<int> minutesLeft)
{
    // The level, then the levels after it up to the first with a break after it.
    int sum = 0;
    for (int i = level; const BlindLevel *each = LevelAt(i); ++i) {
        sum += each->Minutes;
        if (each->BreakMinutes != 0)
            return HoursMinutesText(qint64(sum) + (minutesLeft ? *minutesLeft - LevelAt(level)->Minutes : 0));
    }
    return QStringLiteral("--:--");
}

int MinutesBeforeLevel(int level)
{
    int total = 0;
    for (int i = 1; i < level && i <= LevelCount(); ++i)
        total += LevelAt(i)->Minutes + LevelAt(i)->BreakMinutes;
    return total;
}

BlindTexts BlindTextsFor(int level)
{
    BlindTexts texts;
    if (const BlindLevel *current = LevelAt(level)) {
        texts.blinds = current->Blind1 + u'/' + current->Blind2;
        texts.ante = anteShown(current->Ante);
    }
    const BlindLevel *next = level >= LevelCount() ? nullptr : LevelAt(level + 1);
    if (next) {
        texts.nextBlinds = next->Blind1 + u'/' + next->Blind2;
        texts.nextAnte = anteShown(next->Ante);
    } else {
        texts.nextBlinds = QStringLiteral("-/-");
        texts.nextAnte = QStringLiteral("-");
    }
    return texts;
}

}  // namespace pendax
