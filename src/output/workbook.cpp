/*
 * Collects a one-sheet workbook in memory and writes it with libxlsxwriter only when save is
 * called. Each write appends a Cell with a 0-based position. Bold ranges, number-format ranges and
 * width rules are kept in separate lists, and number-format patterns are stored once in m_formats,
 * so cells and ranges carry only a small index. save turns each cell's bold flag and format index
 * into a shared lxw_format and writes the cells in the order they were added. It then sizes the
 * columns and writes to a side file, which is renamed over a reserved temporary name, so the
 * result is either complete or removed.
 */
#include "output/workbook.h"

#include "values/mMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <filesystem>
#include <map>

namespace {

// The limits of an .xlsx sheet. Rows and columns are checked against them while still 1-based,
// before they are stored 0-based.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

void CheckCell(int row, int column)
{
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
        throw WorkbookError("The cell at row " + std::to_string(row) + ", column " + std::to_string(column)
                            + " is outside the sheet");
}

// Turns any libxlsxwriter status other than LXW_NO_ERROR into a WorkbookError that carries the
// library's own message. save catches it to remove its files.
void Check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw WorkbookError(std::string("The workbook could not be written: ") + lxw_strerror(error));
}

}  // namespace

QString MoneyNumberFormat()
{
    const QString symbol = mMain::CurrencySymbol;
    // An empty symbol gives "0.00" and "$" gives "$0.00", both unquoted. A symbol such as R gives
    // "R"0.00 in quotes, and any quote inside the symbol is dropped so that it cannot end the
    // literal early.
    if (symbol.isEmpty() || symbol == u"$")
        return symbol + QStringLiteral("0.00");
    // Any other symbol is quoted, so that its letters are shown and never read as format codes.
    return u'"' + QString(symbol).remove(u'"') + QStringLiteral("\"0.00");
}

Workbook::Workbook(const QString &nameStem) : m_stem(nameStem) {}

QString Workbook::columnName(int column)
{
    QString name;
    // Bijective base 26: each step takes the last letter from (n - 1) % 26 and moves on to (n - 1)
    // / 26. For 28, 27 % 26 = 1 gives B and 27 / 26 = 1; then 0 % 26 = 0 gives A and n becomes 0,
    // so the name is "AB". A column below 1 gives an empty name.
    for (int n = column; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

Workbook::Cell &Workbook::add(int row, int column, Kind kind)
{
    CheckCell(row, column);
    // The returned reference points into m_cells and stays valid only until the next add, so
    // callers set the value at once. Writing the same cell twice adds a second entry; save writes
    // the entries in order, so the later one is written last.
    m_cells.push_back(Cell{quint32(row - 1), quint16(column - 1), kind, 0, 0.0, QString()});
    return m_cells.back();
}

quint16 Workbook::formatIndex(const QString &format)
{
    // Index 0 is the "no format" entry and is never matched, so the search starts at 1. An equal
    // pattern reuses its index, and a new pattern is appended.
    for (size_t i = 1; i < m_formats.size(); ++i) {
        if (m_formats[i] == format)
            return quint16(i);
    }
    m_formats.push_back(format);
    return quint16(m_formats.size() - 1);
}

void Workbook::writeText(int row, int column, const QString &text)
{
    add(row, column, Kind::Text).text = text;
}

void Workbook::writeNumber(int row, int column, double value)
{
    add(row, column, Kind::Number).number = value;
}

void Workbook::writeMoney(int row, int column, Currency value)
{
    // The fixed-point ticks are divided by Currency::Scale, so the cell holds the amount as a
    // plain number that the money format then shows.
    add(row, column, Kind::Number).number = double(value.ticks()) / Currency::Scale;
}

void Workbook::writeDate(int row, int column, const QDate &date, const QString &format)
{
    // A sheet's dates are days counted from 30 December 1899.
    Cell &cell = add(row, column, Kind::Number);
    // QDate::daysTo counts whole days, so the cell holds an integer; a date before the base gives
    // a negative number.
    cell.number = double(QDate(1899, 12, 30).daysTo(date));
    cell.format = formatIndex(format);
}

void Workbook::writeTime(int row, int column, const QTime &time, const QString &format)
{
    // A sheet's times are fractions of a day.
    Cell &cell = add(row, column, Kind::Number);
    // A day has 86,400,000 milliseconds, so 12:00 gives 0.5 and 06:00 gives 0.25.
    cell.number = time.msecsSinceStartOfDay() / 86400000.0;
    cell.format = formatIndex(format);
}

void Workbook::writeSum(int row, int column, int firstRow, int lastRow)
{
    // The summed rows are checked here; the target cell itself is checked by add.
    CheckCell(firstRow, column);
    CheckCell(lastRow, column);
    const QString letters = columnName(column);
    // Both occurrences of %1 take the letters, so column 3 with rows 2 to 10 gives =SUM(C2:C10).
    // The formula is stored as text and is computed only when the sheet is opened.
    add(row, column, Kind::Formula).text = QStringLiteral("=SUM(%1%2:%1%3)").arg(letters).arg(firstRow).arg(lastRow);
}

void Workbook::emphasise(int row, int firstColumn, int lastColumn)
{
    CheckCell(row, firstColumn);
    CheckCell(row, lastColumn);
    // Bold is only a recorded range. At save it applies to the cells written inside it; a cell in
    // the range that is never written gets no format.
    m_bold.push_back(Range{row - 1, row - 1, firstColumn - 1, lastColumn - 1, 0});
}

void Workbook::setNumberFormat(int column, int firstRow, int lastRow, const QString &format)
{
    CheckCell(firstRow, column);
    CheckCell(lastRow, column);
    // At save, ranges are searched in order and the last one that contains a cell wins. A later
    // call therefore overrides an earlier one for the rows they share.
    m_numberFormats.push_back(Range{firstRow - 1, lastRow - 1, column - 1, column - 1, formatIndex(format)});
}

void Workbook::setColumnWidth(int firstColumn, int lastColumn, double width)
{
    CheckCell(1, firstColumn);
    CheckCell(1, lastColumn);
    // Widths are clamped to 0 through 255 characters, the widest a sheet column can be.
    m_widths.push_back(WidthRule{firstColumn - 1, lastColumn - 1, qBound(0.0, width, 255.0)});
}

void Workbook::autoFitColumns(int firstColumn, int lastColumn)
{
    CheckCell(1, firstColumn);
    CheckCell(1, lastColumn);
    // A width of -1 marks the rule as auto-fit; save replaces it with the measured width.
    m_widths.push_back(WidthRule{firstColumn - 1, lastColumn - 1, -1});
}

// The width in characters that a cell needs, as a spreadsheet program shows it.
double Workbook::displayWidth(const Cell &cell, quint16 numberFormat) const
{
    // A text cell is as wide as its character count.
    if (cell.kind == Kind::Text)
        return cell.text.size();
    if (cell.kind == Kind::Formula)
        return 0;  // its value is computed when the sheet is opened
    // A cell's own format (a date or a time) takes precedence over the range format, and the cell
    // is as wide as the pattern, so "dd/mm/yyyy" counts 10.
    const QString &format = m_formats[cell.format ? cell.format : numberFormat];
    if (cell.format)
        return format.size();  // a date is as wide as its pattern
    // For a number, the characters after the point give the decimals. Every format character other
    // than 0, #, point, comma and quote counts once as decoration. With "$0.00" and 1234.5 this
    // gives 2 decimals and 1 for the $; "1234.50" has 7 characters, so the width is 8. Without a
    // format the number is written with up to 11 significant digits.
    const qsizetype point = format.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    qsizetype decoration = 0;  // the symbol and other literal characters of the format
    for (QChar c : format) {
        if (c != u'0' && c != u'#' && c != u'.' && c != u',' && c != u'"')
            ++decoration;
    }
    const QString digits = format.isEmpty() ? QString::number(cell.number, 'g', 11)
                                            : QString::number(cell.number, 'f', decimals);
    return double(digits.size() + decoration);
}

QString Workbook::save() const
{
    // XXXXXX is replaced by random characters, and the file is created and kept (auto-remove off).
    // The name therefore stays taken while the workbook is written beside it.
    QTemporaryFile reserved(QDir::temp().filePath(m_stem + QStringLiteral("-XXXXXX.xlsx")));
    reserved.setAutoRemove(false);
    if (!reserved.open())
        throw WorkbookError("No new file could be made in the temporary folder: " + reserved.errorString().toStdString());
    const QString path = reserved.fileName();
    reserved.close();
    // Written beside its final name and renamed over it when complete.
    const QString part = path + QStringLiteral(".part");
    const QByteArray partName = QFile::encodeName(part);

    lxw_workbook *book = workbook_new(partName.constData());
    // If the start fails, whatever was opened is closed and both the reserved name and any partial
    // file are removed.
    lxw_worksheet *sheet = book ? workbook_add_worksheet(book, nullptr) : nullptr;
    if (!sheet) {
        if (book)
            workbook_close(book);
        QFile::remove(part);
        QFile::remove(path);
        throw WorkbookError("The workbook could not be started");
    }

    // One lxw_format exists per pair of bold flag and number-format index. It is created on first
    // use and owned by the workbook. A cell with neither gets nullptr, the sheet's default.
    std::map<std::pair<bool, quint16>, lxw_format *> formats;
    const auto formatFor = [&](bool bold, quint16 number) -> lxw_format * {
        if (!bold && number == 0)
            return nullptr;
        lxw_format *&format = formats[{bold, number}];
        if (!format) {
            format = workbook_add_format(book);
            if (bold) {
                format_set_bold(format);
                // Bold always comes with vertical centring, as emphasise promises.
                format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
            }
            if (number)
                format_set_num_format(format, m_formats[number].toUtf8().constData());
        }
        return format;
    };
    // The last range that contains the cell wins, which follows the order of the setNumberFormat
    // calls; the answer is 0 when no range does.
    const auto rangeFormat = [this](quint32 row, quint16 column) -> quint16 {
        quint16 found = 0;
        for (const Range &range : m_numberFormats) {
            if (range.contains(row, column))
                found = range.format;
        }
        return found;
    };
    const auto isBold = [this](quint32 row, quint16 column) {
        for (const Range &range : m_bold) {
            if (range.contains(row, column))
                return true;
        }
        return false;
    };

    std::map<int, double> widest;
    // Cells are measured only when at least one width rule asks for auto-fit.
    bool fits = false;
    for (const WidthRule &rule : m_widths)
        fits = fits || rule.width < 0;

    try {
        for (const Cell &cell : m_cells) {
            const quint16 columnFormat = rangeFormat(cell.row, cell.column);
            // A date or time cell's own format wins over its range format.
            lxw_format *format = formatFor(isBold(cell.row, cell.column), cell.format ? cell.format : columnFormat);
            switch (cell.kind) {
            case Kind::Text:
                Check(worksheet_write_string(sheet, cell.row, cell.column, cell.text.toUtf8().constData(), format));
                break;
            case Kind::Number:
                Check(worksheet_write_number(sheet, cell.row, cell.column, cell.number, format));
                break;
            case Kind::Formula:
                Check(worksheet_write_formula(sheet, cell.row, cell.column, cell.text.toUtf8().constData(), format));
                break;
            }
            if (fits) {
                double &width = widest[cell.column];
                // A column's width is that of its widest measured cell; each entry in widest
                // starts at 0.
                width = std::max(width, displayWidth(cell, columnFormat));
            }
        }
        std::map<int, double> widths;
        // Rules apply in the order they were added, so a later fixed or auto-fit rule replaces an
        // earlier one for the same column. An auto-fit column gets its widest cell plus 1.5,
        // capped at 255, so a widest cell of 8 gives 9.5. An auto-fit column with no cells keeps
        // the default width.
        for (const WidthRule &rule : m_widths) {
            for (int column = rule.column1; column <= rule.column2; ++column) {
                if (rule.width >= 0)
                    widths[column] = rule.width;
                else if (widest.count(column))
                    widths[column] = std::min(255.0, widest[column] + 1.5);
            }
        }
        for (const auto &[column, width] : widths)
            Check(worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr));
    } catch (const WorkbookError &) {
        workbook_close(book);
        QFile::remove(part);
        QFile::remove(path);
        throw;
    }

    // workbook_close is where the file is actually produced. The part file is renamed over the
    // reserved name only when closing succeeds, so the returned path never holds a half-written
    // workbook.
    const lxw_error closed = workbook_close(book);
    std::error_code renameError;
    if (closed == LXW_NO_ERROR)
        std::filesystem::rename(partName.toStdString(), QFile::encodeName(path).toStdString(), renameError);
    if (closed != LXW_NO_ERROR || renameError) {
        QFile::remove(part);
        QFile::remove(path);
        throw WorkbookError(closed != LXW_NO_ERROR ? std::string("The workbook could not be saved: ") + lxw_strerror(closed)
                                                   : "The workbook could not be saved: " + renameError.message());
    }
    return path;
}

void WriteTitleAndHeaders(Workbook &book, const QString &title, const QStringList &headers, int lastColumn)
{
    for (int column = 0; column < headers.size(); ++column)
        book.writeText(3, column + 1, headers.at(column));
    book.writeText(1, 1, title);
    book.emphasise(1, 1, 1);
    book.emphasise(3, 1, lastColumn);
}
