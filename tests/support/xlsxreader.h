#pragma once
// Reads back the first sheet of a saved workbook, for tests of what the reports write.

#include <QHash>
#include <QMap>
#include <QString>

namespace testsupport {

struct SheetCell {
    enum class Kind { Text, Number, Formula };
    Kind kind = Kind::Text;
    QString text;     // a text cell's text, or a formula without its "="
    double number = 0;
    QString numberFormat;  // "General" when none
    bool bold = false;
    bool centredVertically = false;
};

class XlsxSheet {
public:
    // Fails the calling test (qFatal) when the file cannot be read as a workbook.
    explicit XlsxSheet(const QString &path);

    QString sheetName;
    QHash<QString, SheetCell> cells;  // by reference ("A1")
    QMap<int, double> columnWidths;   // by column number from 1, where set

    bool has(const QString &reference) const { return cells.contains(reference); }
    SheetCell cell(const QString &reference) const { return cells.value(reference); }
};

}  // namespace testsupport
