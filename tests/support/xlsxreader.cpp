/*
 * Reads back a saved workbook by running the external unzip tool once per archive entry and
 * parsing each entry with QXmlStreamReader. The constructor first reads two lookup tables. Styles
 * come from styles.xml, indexed by the number each cell gives in its s attribute, and shared
 * strings come from sharedStrings.xml, indexed by the value a cell of type s stores. It then takes
 * the first sheet name listed in workbook.xml and walks sheet1.xml. The cell reference, the type
 * attribute and a SheetCell being built carry over from each c start element through its f, v and
 * t children, and the cell is stored when c ends. Any entry unzip cannot deliver stops the process
 * through qFatal.
 */
#include "support/xlsxreader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace testsupport {
namespace {

// Pipes one entry to standard output with unzip -p and returns those bytes. A run that does not
// finish within 60000 ms, or that exits non-zero, ends the process through qFatal, so a caller
// only gets output from a run that succeeded.
QByteArray Entry(const QString &path, const QString &entry)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, entry});
    if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0)
        qFatal("cannot read %s from %s", qPrintable(entry), qPrintable(path));
    return unzip.readAllStandardOutput();
}

// The built-in number formats that a writer refers to by number alone.
QString BuiltInFormat(int id)
{
    // Ids outside this table come back as "builtin 9" or "builtin 22", so a test can still see
    // which built-in the writer chose without this reader knowing its pattern.
    static const QHash<int, QString> formats{{0, QStringLiteral("General")}, {1, QStringLiteral("0")},
                                             {2, QStringLiteral("0.00")},    {3, QStringLiteral("#,##0")},
                                             {4, QStringLiteral("#,##0.00")}, {14, QStringLiteral("m/d/yy")}};
    return formats.value(id, QStringLiteral("builtin %1").arg(id));
}

// One cell format, an xf under cellXfs, reduced to the three properties SheetCell copies. Its
// position in the list ReadStyles returns is the style number that cells give.
struct Style {
    QString numberFormat;
    bool bold = false;
    bool centred = false;
};

// Makes a single pass. numFmt entries fill the custom table wherever they appear. Each font inside
// fonts appends a false flag, and a b inside that font sets it. Each xf inside cellXfs appends a
// Style whose format comes from the custom table, or else from BuiltInFormat, and whose bold flag
// is looked up at fontId. Because those lookups happen as the xf is read, the number formats and
// fonts must come earlier in the file.
QList<Style> ReadStyles(const QByteArray &xml)
{
    QHash<int, QString> custom;
    QList<bool> fontBold;
    QList<Style> styles;
    QXmlStreamReader reader(xml);
    // The flags keep font and xf elements of other sections, such as the xf entries of
    // cellStyleXfs, from being counted; each flag clears when its section ends.
    bool inFonts = false, inCellXfs = false;
    while (!reader.atEnd()) {
        reader.readNext();
        const auto name = reader.name();
        if (reader.isStartElement()) {
            if (name == u"numFmt")
                custom.insert(reader.attributes().value(QLatin1StringView("numFmtId")).toInt(),
                              reader.attributes().value(QLatin1StringView("formatCode")).toString());
            else if (name == u"fonts")
                inFonts = true;
            else if (name == u"cellXfs")
                inCellXfs = true;
            else if (inFonts && name == u"font")
                fontBold.append(false);
            else if (inFonts && name == u"b")
                fontBold.last() = true;
            else if (inCellXfs && name == u"xf") {
                // A missing attribute reads as 0. A fontId past the fonts that were read gives
                // false from value().
                const int format = reader.attributes().value(QLatin1StringView("numFmtId")).toInt();
                const int font = reader.attributes().value(QLatin1StringView("fontId")).toInt();
                styles.append({custom.value(format, BuiltInFormat(format)), fontBold.value(font), false});
            } else if (inCellXfs && name == u"alignment") {
                // Applies to the xf just appended, since alignment is its child. Only
                // vertical="center" counts; horizontal alignment is not read.
                styles.last().centred = reader.attributes().value(QLatin1StringView("vertical")) == u"center";
            }
        } else if (reader.isEndElement()) {
            if (name == u"fonts")
                inFonts = false;
            else if (name == u"cellXfs")
                inCellXfs = false;
        }
    }
    return styles;
}

// Each si starts a new string, and the text of every t inside it is appended. Rich text split over
// several runs therefore joins into one string, and the list index matches the number a type s
// cell stores.
QStringList ReadSharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"si")
            strings.append(QString());
        else if (reader.isStartElement() && reader.name() == u"t")
            strings.last() += reader.readElementText();
    }
    return strings;
}

}  // namespace

XlsxSheet::XlsxSheet(const QString &path)
{
    const QList<Style> styles = ReadStyles(Entry(path, QStringLiteral("xl/styles.xml")));
    // Read even when no cell uses shared strings, so a workbook without this entry ends the run
    // through Entry's qFatal.
    const QByteArray shared = Entry(path, QStringLiteral("xl/sharedStrings.xml"));
    const QStringList strings = ReadSharedStrings(shared);

    QXmlStreamReader book(Entry(path, QStringLiteral("xl/workbook.xml")));
    while (!book.atEnd()) {
        book.readNext();
        // Only the first sheet element is taken; the loop stops there.
        if (book.isStartElement() && book.name() == u"sheet") {
            sheetName = book.attributes().value(QLatin1StringView("name")).toString();
            break;
        }
    }

    // Cell data always comes from the entry named sheet1.xml, whichever sheet the workbook lists
    // first.
    QXmlStreamReader sheet(Entry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    // These carry state from a c start element to its f, v and t children and then to its end
    // element; each new c overwrites them.
    QString reference;
    SheetCell current;
    QString type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement()) {
            const auto name = sheet.name();
            const QXmlStreamAttributes attributes = sheet.attributes();
            if (name == u"col") {
                // One col element covers columns min through max inclusive with one width. Min 2,
                // max 4, width 12.5 stores 12.5 under 2, 3 and 4. A missing max reads as 0, so
                // nothing is stored.
                for (int c = attributes.value(QLatin1StringView("min")).toInt(); c <= attributes.value(QLatin1StringView("max")).toInt(); ++c)
                    columnWidths.insert(c, attributes.value(QLatin1StringView("width")).toDouble());
            } else if (name == u"c") {
                reference = attributes.value(QLatin1StringView("r")).toString();
                type = attributes.value(QLatin1StringView("t")).toString();
                current = SheetCell();
                // A missing s reads as 0 and takes the first xf. An s past the end of the list
                // gives General, not bold and not centred.
                const Style style = styles.value(attributes.value(QLatin1StringView("s")).toInt(), Style{QStringLiteral("General")});
                current.numberFormat = style.numberFormat;
                current.bold = style.bold;
                current.centredVertically = style.centred;
                // Any type other than s or inlineStr, including an absent one, counts as Number.
                // An f child read later overrides the kind to Formula.
                current.kind = type == u"s" || type == u"inlineStr" ? SheetCell::Kind::Text : SheetCell::Kind::Number;
            } else if (name == u"f") {
                // The formula replaces the text. Its cached result in the following v is then
                // skipped by the kind check below, so a formula cell's number stays 0.
                current.kind = SheetCell::Kind::Formula;
                current.text = sheet.readElementText();
            } else if (name == u"v" && current.kind != SheetCell::Kind::Formula) {
                // For type s the value is an index into the shared strings, and an index past the
                // end gives empty text. Any other value is parsed as a double, and one that is not
                // a number gives 0.
                const QString value = sheet.readElementText();
                if (type == u"s")
                    current.text = strings.value(value.toInt());
                else
                    current.number = value.toDouble();
            } else if (name == u"t" && type == u"inlineStr") {
                // The type check keeps t elements of other cell types from overwriting the text.
                current.text = sheet.readElementText();
            }
        } else if (sheet.isEndElement() && sheet.name() == u"c") {
            // Stored at the c end element, after all its children have been applied. A later c
            // with the same reference replaces the earlier one.
            cells.insert(reference, current);
        }
    }
}

}  // namespace testsupport
