/*
 * Reads the points template CSV. LoadPointsStructureNames offers the structure names from its
 * first line. LoadPointsStructure picks one column by name and player count, then reads the points
 * of each place down that column. Both read through templateLines.
 */
#include "prizes/pointstemplate.h"

#include "values/mMain.h"
#include "values/textfile.h"

#include <QFileInfo>

#include <optional>
#include <stdexcept>

namespace {

// The lines of the template; none when it is missing or cannot be read.
QStringList templateLines(const QString &path)
{
    // A missing file and a read error both give an empty list. LoadPointsStructure checks
    // existence again, so a file that exists but gives no lines is malformed there, while a
    // missing one is not.
    if (!QFileInfo::exists(path))
        return {};
    try {
        return SplitLines(ReadOutsideTextFile(path));
    } catch (const std::runtime_error &) {
        return {};
    }
}

QString withoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' '));
}

// A bound of a range: a whole number within 16 bits, blanks around it allowed.
std::optional<int> rangeBound(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    // Bounds outside the signed 16-bit range count as unreadable: "11" gives 11, "40000" gives
    // nothing.
    if (!ok || value < -32768 || value > 32767)
        return std::nullopt;
    return value;
}

}  // namespace

QString PointsTemplatePath()
{
    return mMain::FilePath + QStringLiteral("points.csv");
}

QStringList LoadPointsStructureNames(const QString &path)
{
    const QStringList lines = templateLines(path);
    if (lines.isEmpty())
        return {};
    const QStringList cells = lines.first().split(QLatin1Char(','));
    QStringList names;
    // Every cell but the last is considered, empty cells are skipped, and a later spelling that
    // differs only in case is dropped. For example, ",Main,main,Deep," yields Main and Deep.
    for (qsizetype k = 0; k + 1 < cells.size(); ++k) {
        const QString &cell = cells.at(k);
        if (!cell.isEmpty() && !names.contains(cell, Qt::CaseInsensitive))
            names << cell;
    }
    return names;
}

PointsStructure LoadPointsStructure(const QString &path, int players, const QString &structure)
{
    PointsStructure result;
    const QStringList lines = templateLines(path);
    if (lines.isEmpty() && !QFileInfo::exists(path))
        return result;
    if (lines.size() < 3) {
        result.malformed = true;
        return result;
    }
    const QStringList names = lines.at(0).split(QLatin1Char(','));
    const QStringList ranges = lines.at(2).split(QLatin1Char(','));
    const QString wanted = withoutBlanks(structure);
    qsizetype column = -1;
    for (qsizetype k = 0; k < ranges.size() && column < 0; ++k) {
        if (k >= names.size()) {
            result.malformed = true;
            return result;
        }
        const QString &range = ranges.at(k);
        if (withoutBlanks(names.at(k)).compare(wanted, Qt::CaseInsensitive) != 0 || !range.contains(QLatin1Char('-')))
            continue;
        const std::optional<int> low = rangeBound(range.left(range.indexOf(QLatin1Char('-'))));
        const std::optional<int> high = rangeBound(range.mid(range.lastIndexOf(QLatin1Char('-')) + 1));
        if (!low || !high) {
            result.malformed = true;
            return result;
        }
        if (*low <= players && players <= *high)
            column = k;
    }
    // No matching column, or a match in the label column 0, gives an empty result that is not
    // malformed.
    if (column <= 0)
        return result;
    for (qsizetype line = 3; line < lines.size(); ++line) {
        const QStringList cells = lines.at(line).split(QLatin1Char(','));
        // A place line too short for the column discards the places already read, so the result is
        // either whole or empty.
        if (cells.size() <= column) {
            result.places.clear();
            result.malformed = true;
            return result;
        }
        const Currency points = Currency::fromTyped(cells.at(column));
        // The first place worth 0 ends the list; later lines are never split, so they may be
        // short.
        if (points.isZero())
            break;
        result.places << points;
    }
    return result;
}
