/*
 * Runs the poppler command-line tools on a printed file and parses what they write, for tests to
 * check. RunTool is the one way out to a tool, and it ends the test on any failure. ReadPdfText,
 * PdfPageCount and PdfPicturePages match regular expressions or fixed columns against the text the
 * tools print. Rasterise leaves a greyscale image file at the prefix for InkBox to measure.
 */
#include "support/pdfreading.h"

#include <QProcess>
#include <QRegularExpression>

namespace testsupport {

QByteArray RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished counts milliseconds, so a tool gets a minute; a timeout or a nonzero exit
    // code stops the test with the tool's error output.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// Linear scan that answers the first word in the list with that exact text; nullptr when there is
// none.
const PdfWord *PdfText::find(const QString &text) const
{
    for (const PdfWord &word : words) {
        if (word.text == text)
            return &word;
    }
    return nullptr;
}

QStringList PdfText::texts() const
{
    QStringList out;
    for (const PdfWord &word : words)
        out << word.text;
    return out;
}

PdfText ReadPdfText(const QString &pdf, int page)
{
    // The same number for -f and -l reads that one page only; "-" sends the output to standard
    // output for RunTool.
    const QString number = QString::number(page);
    const QString html = QString::fromUtf8(RunTool(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf, QStringLiteral("-")}));
    PdfText out;
    const QRegularExpression pageSize(QStringLiteral(R"x(<page width="([\d.]+)" height="([\d.]+)")x"));
    const auto pageMatch = pageSize.match(html);
    // Without a page element, page stays an empty QSizeF.
    if (pageMatch.hasMatch())
        out.page = QSizeF(pageMatch.captured(1).toDouble(), pageMatch.captured(2).toDouble());
    const QRegularExpression word(
        QStringLiteral(R"x(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)x"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Only &amp; is unescaped; any other entity stays as written. xMin 10, yMin 20, xMax 30,
        // yMax 28 gives a 20 by 8 box at (10, 20).
        out.words.append({m.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&")),
                          QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                 QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

int PdfPageCount(const QString &pdf)
{
    const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {pdf}));
    const auto match = QRegularExpression(QStringLiteral(R"(^Pages:\s+(\d+))"), QRegularExpression::MultilineOption)
                           .match(info);
    // 0 when pdfinfo prints no Pages line.
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QList<int> PdfPicturePages(const QString &pdf)
{
    // "page num type ..." heading, a rule, then one line per picture starting with its page.
    const QStringList lines = QString::fromUtf8(RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}))
                                  .split(u'\n', Qt::SkipEmptyParts);
    QList<int> pages;
    // Starting at 2 skips the heading and the rule; simplified collapses the padding so the first
    // field is the page.
    for (qsizetype i = 2; i < lines.size(); ++i)
        pages << lines[i].simplified().section(u' ', 0, 0).toInt();
    return pages;
}

QImage Rasterise(const QString &pdf, const QString &prefix)
{
    // -singlefile writes only the first page, with no page-number suffix, which is why the image
    // is read back from prefix.pgm.
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
                                         QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".pgm"));
}

QRectF InkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A grey level below 128 counts as ink. With no dark pixel the box stays a null QRect
            // and the answer is an empty rectangle at 0,0.
            if (qGray(image.pixel(x, y)) < 128)
                box = box.united(QRect(x, y, 1, 1));
        }
    }
    // 1440 twips to the inch over 72 dots gives 20; a single dark pixel at (3, 5) becomes (60,
    // 100, 20, 20).
    return QRectF(box.x() * 20.0, box.y() * 20.0, box.width() * 20.0, box.height() * 20.0);
}

}  // namespace testsupport
