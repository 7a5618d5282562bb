#include "clock/blinds.h"

#include "values/csvfields.h"
#include "values/currency.h"
#include "values/textfile.h"

#include <QDir>

#include <limits>
#include <stdexcept>

namespace pendax {

namespace {

struct NotALevel {};

// A number field: a number, rounded to whole with halves to even, within 16 bits; lengths must
// not be negative.
int wholeField(const QString &text, int lowest = 0)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw NotALevel{};
    const qint64 whole = RoundHalfEven(value);
    if (whole < lowest || whole > std::numeric_limits<qint16>::max())
        throw NotALevel{};
    return static_cast<int>(whole);
}

QString anteShown(const QString &ante)
{
    return ante == QLatin1String("0") ? QStringLiteral("-") : ante;
}

}  // namespace

QList<BlindLevel> ReadBlindsFile(const QString &path, int *faultLine)
{
    QList<BlindLevel> levels;
    if (faultLine)
        *faultLine = 0;
    QStringList lines;
    try {
        lines = SplitLines(ReadOutsideTextFile(path));
    } catch (const std::runtime_error &) {
        return levels;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            break;
        const QStringList fields = SplitCsvFields(lines[i]);
        try {
            if (fields.size() < 6)
                throw NotALevel{};
            BlindLevel level;
            level.LevelNo = wholeField(fields[0], std::numeric_limits<qint16>::min());
            level.Blind1 = fields[1];
            level.Blind2 = fields[2];
            level.Ante = fields[3];
            level.Minutes = wholeField(fields[4], 1);
            level.BreakMinutes = wholeField(fields[5]);
            levels << level;
        } catch (const NotALevel &) {
            if (faultLine)
                *faultLine = static_cast<int>(i + 1);
            break;
        }
    }
    return levels;
}

void LoadBlinds()
{
    Levels.clear();
    const QString path = FileInFolder(Folders.BlindsPath, TournamentSettings.Blinds);
    if (path.isEmpty())
        return;
    int faultLine = 0;
    Levels = ReadBlindsFile(path, &faultLine);
    if (faultLine > 0)
        ClockNotice(QStringLiteral("The blinds file %1 cannot be read at line %2: the minutes must be a whole number "
                                   "of 1 or more, and every line needs six fields.\n\nThe clock uses the %3 "
                                   "level(s) before that line.")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(faultLine)
                        .arg(Levels.size()),
                    MsgIcon::Exclamation);
    else if (Levels.isEmpty())
        ClockNotice(QStringLiteral("The blinds file %1 holds no levels: the clock has no blinds to show.\n\n"
                                   "Every line after the first (the header) is one level.")
                        .arg(QDir::toNativeSeparators(path)),
                    MsgIcon::Exclamation);
}

QString HoursMinutesText(int minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString TimeToBreakText(int level)
{
    if (!LevelAt(level))
        return QStringLiteral("--:--");
    int sum = 0;
    for (int i = level; i <= LevelCount(); ++i) {
        sum += LevelAt(i)->Minutes;
        if (LevelAt(i)->BreakMinutes != 0)
            return HoursMinutesText(sum);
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
