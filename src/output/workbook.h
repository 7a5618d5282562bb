#pragma once
// The report workbooks: a report fills a new workbook of one sheet (title, header and data rows,
// totals, number formats, widths), saves it under a new name in the temporary folder and hands it
// to the user with BringExcelToFront, who saves it where they like. Text is always written as a
// text cell, never read as a formula, whatever it starts with.

#include "values/currency.h"

#include <QDate>
#include <QTime>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

class WorkbookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The money format of the reports: the currency symbol, then "0.00" ("$0.00").
QString MoneyNumberFormat();

class Workbook {
public:
    // The saved file is named after the stem ("Report-a1B2c3.xlsx").
    explicit Workbook(const QString &nameStem = QStringLiteral("Report"));

    // Rows and columns count from 1, as the cells of a sheet are named (row 1, column 1 is A1).
    // Writing a cell again replaces it. WorkbookError for a cell outside the sheet.
    void writeText(int row, int column, const QString &text);
    void writeNumber(int row, int column, double value);
    void writeMoney(int row, int column, Currency value);
    // A date cell shown with the format ("dd/mm/yyyy").
    void writeDate(int row, int column, const QDate &date, const QString &format);
    // A time-of-day cell shown with the format ("h:mm").
    void writeTime(int row, int column, const QTime &time, const QString &format);
    // =SUM(X<firstRow>:X<lastRow>) of the cell's own column.
    void writeSum(int row, int column, int firstRow, int lastRow);

    // Bold and vertically centred: titles and header rows.
    void emphasise(int row, int firstColumn, int lastColumn);
    // The number format of a column's cells from firstRow to lastRow ("0", MoneyNumberFormat()).
    void setNumberFormat(int column, int firstRow, int lastRow, const QString &format);
    // Column widths in characters; auto-fit makes each column as wide as its widest cell.
    void setColumnWidth(int firstColumn, int lastColumn, double width);
    void autoFitColumns(int firstColumn, int lastColumn);

    // Writes the workbook to a new file in the temporary folder and answers its path; the file is
    // complete or absent. WorkbookError when it cannot be written.
    QString save() const;

    // The column letters of a column number (1 is "A", 27 is "AA").
    static QString columnName(int column);

private:
    enum class Kind : quint8 { Text, Number, Formula };
    struct Cell {
        quint32 row;  // from 0
        quint16 column;
        Kind kind;
        quint16 format;  // the cell's own number format (dates), 0 for none
        double number;
        QString text;
    };
    struct Range {
        int row1, row2, column1, column2;  // from 0, inclusive
        quint16 format;
        bool contains(quint32 row, quint16 column) const
        {
            return int(row) >= row1 && int(row) <= row2 && column >= column1 && column <= column2;
        }
    };

    Cell &add(int row, int column, Kind kind);
    quint16 formatIndex(const QString &format);
    double displayWidth(const Cell &cell, quint16 numberFormat) const;

    QString m_stem;
    std::vector<Cell> m_cells;
    std::vector<QString> m_formats{QString()};  // index 0: no format
    std::vector<Range> m_bold;
    std::vector<Range> m_numberFormats;
    struct WidthRule {
        int column1, column2;  // from 0, inclusive
        double width;          // below 0: fit to the widest cell
    };
    std::vector<WidthRule> m_widths;  // applied in order, the last one for a column wins
};

// A sheet's title in A1 and its headers in row 3 from column A; A1 and row 3 up to lastColumn are
// made bold and vertically centred (lastColumn may lie beyond the last header).
void WriteTitleAndHeaders(Workbook &book, const QString &title, const QStringList &headers, int lastColumn);
