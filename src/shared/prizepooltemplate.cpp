#include "shared/prizepooltemplate.h"

#include "formkit/dialogs.h"
#include "values/csvfields.h"
#include "values/mMain.h"
#include "values/textfile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <limits>
#include <optional>
#include <stdexcept>

namespace {

struct FormatFault {};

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
            const Currency percent = NumberAtStartMoney(placeCells[*column]);
            if (percent.isZero())
                break;
            result.places << percent;
            sum += percent;
        }
        if (sum > Currency::fromWhole(100)) {
            result.places.clear();
            result.fault = PrizePoolTemplateFault::Over100;
        }
    } catch (const FormatFault &) {
        result.places.clear();
        result.fault = PrizePoolTemplateFault::Format;
    } catch (const std::runtime_error &) {
        result.places.clear();
        result.fault = PrizePoolTemplateFault::Format;
    }
    return result;
}

QString PrizePoolTemplateFaultText(PrizePoolTemplateFault fault)
{
    switch (fault) {
    case PrizePoolTemplateFault::None:
        return {};
    case PrizePoolTemplateFault::Format:
        return QStringLiteral("The prize pool template file is not the correct format");
    case PrizePoolTemplateFault::Over100:
        return QStringLiteral("The prize pool cannot be applied because it exceeds 100%");
    }
    return {};
}

void ShowPrizePoolTemplateFault(PrizePoolTemplateFault fault)
{
    if (fault != PrizePoolTemplateFault::None)
        UnicodeMsgBox(PrizePoolTemplateFaultText(fault), MsgButtons::Ok, MsgIcon::Information);
}

QList<Currency> LoadPrizePercentages(int players)
{
    const PrizePercentages result =
        ReadPrizePoolTemplate(mMain::FilePath + QStringLiteral("prize-pool.csv"), players, RangeCells::Commas);
    ShowPrizePoolTemplateFault(result.fault);
    return result.places;
}
