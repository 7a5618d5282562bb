#include "shared/prizepooltemplate.h"

#include "formkit/dialogs.h"
#include "values/csvfields.h"
#include "values/mMain.h"
#include "values/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

struct FormatFault {
    int line = 0;  // a percentage cell the reader cannot take: where it stands, from 1
    int column = 0;
    PercentCellFault cell = PercentCellFault::NoNumber;
};

// A range bound: a whole number that fits 16 bits, blanks around it allowed.
qint16 rangeBound(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^ *[+-]?[0-9]+ *$"));
    if (!whole.match(text).hasMatch())
        throw FormatFault{};
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        throw FormatFault{};
    return static_cast<qint16>(value);
}

// The column whose range holds the entries; none when no cell matches.
std::optional<qsizetype> rangeColumn(const QStringList &cells, int entries)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString &cell = cells[i];
        const qsizetype first = cell.indexOf(u'-');
        if (first < 0)
            continue;
        const qint16 low = rangeBound(cell.left(first));
        const qint16 high = rangeBound(cell.mid(cell.lastIndexOf(u'-') + 1));
        if (low <= entries && entries <= high)
            return i;
    }
    return std::nullopt;
}

// A cell of blanks and tabs only ends its column like an empty one.
bool isBlankCell(const QString &cell)
{
    return std::all_of(cell.begin(), cell.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

// A place's percentage; none for a cell that ends the column (empty or 0). A cell with text that
// does not begin with a number is a typing mistake, not the end of the column; so is a number
// below zero, which would pay the other places more than the pool, and one with more digits than
// money holds.
std::optional<Currency> placePercent(const QString &cell, qsizetype line, qsizetype column)
{
    if (isBlankCell(cell))
        return std::nullopt;
    const auto fault = [&](PercentCellFault kind) {
        return FormatFault{static_cast<int>(line + 1), static_cast<int>(column + 1), kind};
    };
    const QString number = NumberAtStartText(cell);
    if (number.isEmpty())
        throw fault(PercentCellFault::NoNumber);
    const std::optional<Currency> percent = Currency::parse(number);
    if (!percent)
        throw fault(PercentCellFault::TooLong);
    if (*percent < Currency())
        throw fault(PercentCellFault::BelowZero);
    if (percent->isZero())
        return std::nullopt;
    return percent;
}

QString percentCellFaultText(PercentCellFault fault)
{
    switch (fault) {
    case PercentCellFault::NoNumber:
        return QStringLiteral("does not begin with a number");
    case PercentCellFault::BelowZero:
        return QStringLiteral("holds a percentage below zero");
    case PercentCellFault::TooLong:
        return QStringLiteral("holds a number too long to read");
    }
    return {};
}

}  // namespace

PrizePercentages ReadPrizePoolTemplate(const QString &path, int entries, RangeCells cells)
{
    PrizePercentages result;
    if (!QFileInfo(path).isFile())
        return result;
    try {
        const QStringList lines = SplitLines(ReadOutsideTextFile(path));
        if (lines.size() < 2)
            throw FormatFault{};
        const QStringList ranges = cells == RangeCells::CsvFields ? SplitCsvFields(lines[1]) : lines[1].split(u',');
        const std::optional<qsizetype> column = rangeColumn(ranges, entries);
        // The first cell is the label column: a range there reads nothing.
        if (!column || *column == 0)
            return result;
        Currency sum;
        for (qsizetype line = 2; line < lines.size(); ++line) {
            // An empty line has no cell at all, not even the label.
            if (lines[line].isEmpty())
                throw FormatFault{};
            const QStringList placeCells = lines[line].split(u',');
            if (*column >= placeCells.size())
                throw FormatFault{};
            const std::optional<Currency> percent = placePercent(placeCells[*column], line, *column);
            if (!percent)
                break;
            result.places << *percent;
            // A sum above 100 is the fault whatever follows: it grows no further, so it cannot wrap.
            if (sum <= Currency::fromWhole(100))
                sum += *percent;
        }
        if (sum > Currency::fromWhole(100)) {
            result.places.clear();
            result.fault = PrizePoolTemplateFault::Over100;
        }
    } catch (const FormatFault &fault) {
        result.places.clear();
        result.fault = PrizePoolTemplateFault::Format;
        result.faultLine = fault.line;
        result.faultColumn = fault.column;
        result.faultCell = fault.cell;
    } catch (const std::runtime_error &) {
        result.places.clear();
        result.fault = PrizePoolTemplateFault::Format;
    }
    return result;
}

QString PrizePoolTemplateFaultText(const PrizePercentages &result, const QString &path)
{
    switch (result.fault) {
    case PrizePoolTemplateFault::None:
        return {};
    case PrizePoolTemplateFault::Format: {
        const QString text = QStringLiteral("The prize pool template file is not the correct format");
        if (result.faultLine == 0)
            return text;
        return text + QStringLiteral("\n\n%1\nLine %2, column %3 %4.")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(result.faultLine)
                          .arg(result.faultColumn)
                          .arg(percentCellFaultText(result.faultCell));
    }
    case PrizePoolTemplateFault::Over100:
        return QStringLiteral("The prize pool cannot be applied because it exceeds 100%");
    }
    return {};
}

void ShowPrizePoolTemplateFault(const PrizePercentages &result, const QString &path)
{
    if (result.fault != PrizePoolTemplateFault::None)
        UnicodeMsgBox(PrizePoolTemplateFaultText(result, path), MsgButtons::Ok, MsgIcon::Information);
}

PrizePercentages LoadPrizePercentages(int players)
{
    const QString path = mMain::FilePath + QStringLiteral("prize-pool.csv");
    const PrizePercentages result = ReadPrizePoolTemplate(path, players, RangeCells::Commas);
    ShowPrizePoolTemplateFault(result, path);
    return result;
}
