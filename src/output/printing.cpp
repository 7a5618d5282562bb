#include "output/printing.h"

#include "database/writelock.h"
#include "output/cashdrawer.h"
#include "output/richtext.h"
#include "values/currency.h"
#include "values/mMain.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace {

// With 72 points to the inch, 1440 twips per inch gives 20 twips per point; on a 1200-dpi device
// one pixel is 1440 / 1200 = 1.2 twips.
constexpr double TwipsPerInch = 1440.0;
constexpr double TwipsPerPoint = 20.0;
// Recording printers measure text as a 1200-dpi printer does (the resolution of PDF output).
constexpr int RecordingDpi = 1200;

TestPrinters *activeTestPrinters = nullptr;
// Shared by every PrintDocument; written by SelectPrinter, by TestPrinters, and once, lazily, by
// CurrentPrinter.
QString currentPrinter;
bool currentChosen = false;  // false: the platform's default printer, looked up when first asked

}  // namespace

// Only Text items are returned; bodies, rules, pictures and page breaks are skipped. An empty
// recording gives an empty list.
QStringList PrintRecording::texts(int job) const
{
    QStringList out;
    if (jobs.isEmpty())
        return out;
    // Any negative job means the last one, so with three jobs -1 reads jobs[2].
    const RecordedJob &recorded = jobs.at(job < 0 ? jobs.size() - 1 : job);
    for (const PrintedItem &item : recorded.items) {
        if (item.kind == PrintedItem::Kind::Text)
            out << item.text;
    }
    return out;
}

// Saves the state it replaces before overwriting it.
TestPrinters::TestPrinters()
    : m_previous(activeTestPrinters), m_previousCurrent(currentPrinter), m_previousChosen(currentChosen)
{
    activeTestPrinters = this;
    currentPrinter.clear();
    currentChosen = true;
}

TestPrinters::~TestPrinters()
{
    activeTestPrinters = m_previous;
    currentPrinter = m_previousCurrent;
    currentChosen = m_previousChosen;
}

void TestPrinters::addPdfPrinter(const QString &name, const QString &pdfPath)
{
    m_printers.append({name, pdfPath, nullptr});
}

void TestPrinters::addRecordingPrinter(const QString &name, PrintRecording *recording)
{
    m_printers.append({name, QString(), recording});
}

TestPrinters *TestPrinters::active()
{
    return activeTestPrinters;
}

const TestPrinters::StandIn *TestPrinters::find(const QString &name) const
{
    for (const StandIn &printer : m_printers) {
        if (printer.name == name)
            return &printer;
    }
    return nullptr;
}

QStringList TestPrinters::names() const
{
    QStringList out;
    for (const StandIn &printer : m_printers)
        out << printer.name;
    return out;
}

QStringList InstalledPrinters()
{
    if (const TestPrinters *standIns = TestPrinters::active())
        return standIns->names();
    return QPrinterInfo::availablePrinterNames();
}

QString DefaultPrinterName()
{
    if (TestPrinters::active())
        return QString();
    return QPrinterInfo::defaultPrinterName();
}

bool IsNoPrinter(const QString &setting)
{
    // The comparison is case-sensitive: "none" counts as a printer name.
    return setting.isEmpty() || setting == QLatin1String("None");
}

void SelectPrinter(const QString &deviceName)
{
    // With no match, neither variable changes; a default that was never looked up stays
    // unresolved.
    for (const QString &name : InstalledPrinters()) {
        if (name == deviceName) {
            currentPrinter = name;
            currentChosen = true;
            return;
        }
    }
}

namespace {
void SelectInstalledPrinter(const QString &name, const std::string &role)
{
    // SelectPrinter would quietly keep the previous printer on a miss, so the name is checked here
    // first and a miss throws. "None" throws as well, unless an installed printer carries that
    // name.
    if (!InstalledPrinters().contains(name))
        throw PrintError("The " + role + " printer " + name.toStdString() + " is not installed");
    SelectPrinter(name);
}
}  // namespace

void SelectReceiptPrinter()
{
    SelectInstalledPrinter(mMain::ReceiptPrinter, "receipt");
}

void SelectCardPrinter()
{
    SelectInstalledPrinter(mMain::CardPrinter, "card");
}

QString CurrentPrinter()
{
    // The default is looked up only on the first call without a selection; later calls return the
    // cached name even if the system default changes.
    if (!currentChosen) {
        currentPrinter = DefaultPrinterName();
        currentChosen = true;
    }
    return currentPrinter;
}

// Where a document goes: a QPrinter (a platform printer or a PDF file), or a recording.
class PrintDocument::Target {
public:
    QString name;
    std::unique_ptr<QPrinter> printer;
    QPainter painter;
    PrintRecording *recording = nullptr;
    // Index of this document's job in recording->jobs; -1 until start() appends the job.
    qsizetype job = -1;
    // Empty until a page size is set; then sheetSizeTwips uses it instead of the printer's paper.
    QSizeF pageSize;
    QImage metrics;  // measures text for a recording

    // Without a QPrinter (a recording, or no printer at all), text is measured on the 1x1 metrics
    // image, so textWidth and lineHeight always have a device.
    QPaintDevice *device() { return printer ? static_cast<QPaintDevice *>(printer.get()) : &metrics; }
    const QPaintDevice *device() const { return printer ? static_cast<const QPaintDevice *>(printer.get()) : &metrics; }
    double twipsPerPixel() const { return TwipsPerInch / device()->logicalDpiX(); }
    // Valid only after start() has set job.
    RecordedJob &recorded() { return recording->jobs[job]; }
};

PrintDocument::PrintDocument(const QString &title) : m_target(std::make_unique<Target>()), m_title(title)
{
    RefuseInsideWriteSession("A print");
    Target &target = *m_target;
    target.name = CurrentPrinter();
    bool platform = true;
    if (const TestPrinters *standIns = TestPrinters::active()) {
        platform = false;
        if (const TestPrinters::StandIn *standIn = standIns->find(target.name)) {
            if (standIn->recording) {
                target.recording = standIn->recording;
            } else {
                target.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
                target.printer->setOutputFormat(QPrinter::PdfFormat);
                target.printer->setOutputFileName(standIn->pdfPath);
            }
        }
    }
    // An empty current printer also leaves the Target without a device to print on.
    if (platform && !target.name.isEmpty()) {
        target.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        target.printer->setPrinterName(target.name);
    }
    if (target.printer) {
        // A full-page printer counts device pixels from the sheet's corner, so toDevice adds the
        // unprintable margins itself.
        target.printer->setFullPage(true);
        target.printer->setDocName(title);
    } else {
        // qRound(1200 / 0.0254) = 47244 dots per metre, which the image reports back as a logical
        // dpi of 1200.
        const int dotsPerMeter = qRound(RecordingDpi / 0.0254);
        target.metrics = QImage(1, 1, QImage::Format_RGB32);
        target.metrics.setDotsPerMeterX(dotsPerMeter);
        target.metrics.setDotsPerMeterY(dotsPerMeter);
    }
}

PrintDocument::~PrintDocument()
{
    // What was drawn of a document that never reached EndDoc is left to the print system as it
    // stands; its kick is not sent.
    if (m_target->painter.isActive())
        m_target->painter.end();
}

QString PrintDocument::printerName() const
{
    return m_target->name;
}

void PrintDocument::setPageSizeTwips(double width, double height)
{
    // The size is kept in twips for recordings and sheetSizeTwips, and passed to the printer in
    // inches. For example, 4423 x 5670 twips is about 3.07 x 3.94 in. ExactMatch keeps a custom
    // size from being snapped to a nearby standard one.
    m_target->pageSize = QSizeF(width, height);
    if (m_target->printer) {
        m_target->printer->setPageSize(QPageSize(QSizeF(width / TwipsPerInch, height / TwipsPerInch), QPageSize::Inch,
                                                 QString(), QPageSize::ExactMatch));
        m_target->printer->setPageOrientation(QPageLayout::Portrait);
    }
}

void PrintDocument::beginReceiptPage()
{
    // The page must be sized before the empty line, because that line is the first output and
    // starts the document; it also moves y down one line in the current font.
    setPageSizeTwips(4423, ReceiptPageHeight);
    linePrint();
}

void PrintDocument::setPaperA4()
{
    const QSizeF millimetres = QPageSize(QPageSize::A4).definitionSize();
    // A4 is 210 x 297 mm, which is about 11905.5 x 16837.8 twips. Unlike setPageSizeTwips, this
    // leaves the orientation alone.
    m_target->pageSize = QSizeF(millimetres.width() / 25.4 * TwipsPerInch, millimetres.height() / 25.4 * TwipsPerInch);
    if (m_target->printer)
        m_target->printer->setPageSize(QPageSize(QPageSize::A4));
}

QPointF PrintDocument::physicalOffsetTwips() const
{
    const QPointF margins = marginTwips();
    return QPointF(RoundHalfEven(margins.x()), RoundHalfEven(margins.y()));
}

QPointF PrintDocument::marginTwips() const
{
    // A recording has no unprintable margins.
    if (!m_target->printer)
        return {};
    QPageLayout layout = m_target->printer->pageLayout();
    layout.setUnits(QPageLayout::Point);
    // The minimum margins are read in points and turned into twips; for example, 12 pt becomes 240
    // twips.
    return QPointF(layout.minimumMargins().left() * TwipsPerPoint, layout.minimumMargins().top() * TwipsPerPoint);
}

QSizeF PrintDocument::sheetSizeTwips() const
{
    if (!m_target->pageSize.isEmpty())
        return m_target->pageSize;
    // The printer's own paper; a recording without a paper size is on A4.
    const QPageLayout layout = m_target->printer ? m_target->printer->pageLayout() : QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    return layout.fullRect(QPageLayout::Point).size() * TwipsPerPoint;
}

// toDevice subtracts the origin, so setScaleOrigin(physicalOffsetTwips()) cancels the margins and
// coordinates then count from the sheet's corner.
void PrintDocument::setScaleOrigin(double left, double top)
{
    m_originLeft = left;
    m_originTop = top;
}

void PrintDocument::setFontName(const QString &name)
{
    m_fontName = name;
}

void PrintDocument::setFontSize(double points)
{
    m_fontSize = points;
}

void PrintDocument::setFontBold(bool bold)
{
    m_bold = bold;
}

namespace {
QFont MakeFont(const QString &name, double size, bool bold)
{
    QFont font(name);
    font.setPointSizeF(size);
    font.setBold(bold);
    // Unhinted outlines scale linearly, so what is measured is what a printer of any resolution draws.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
}  // namespace

double PrintDocument::textWidth(const QString &text) const
{
    // Measured on the target's own device, so widths follow that device's resolution; at 1200 dpi,
    // an advance of 100 px is 120 twips.
    const QFontMetricsF metrics(MakeFont(m_fontName, m_fontSize, m_bold), m_target->device());
    return metrics.horizontalAdvance(text) * m_target->twipsPerPixel();
}

double PrintDocument::lineHeight() const
{
    const QFontMetricsF metrics(MakeFont(m_fontName, m_fontSize, m_bold), m_target->device());
    // lineSpacing includes the font's leading, so consecutive lines do not touch.
    return metrics.lineSpacing() * m_target->twipsPerPixel();
}

void PrintDocument::start()
{
    if (m_started)
        return;
    // Set before anything can throw, so start runs at most once per document, even when it fails.
    m_started = true;
    Target &target = *m_target;
    if (target.recording) {
        // The job is appended before the failure check, so a failure at step 0 still leaves a job,
        // with ended false, for the test to inspect.
        target.recording->jobs.append(RecordedJob{target.name, m_title, target.pageSize, {}, false});
        target.job = target.recording->jobs.size() - 1;
        if (target.recording->failAtStep == 0)
            throw PrintError("The printer " + target.name.toStdString() + " failed");
        return;
    }
    if (!target.printer)
        throw PrintError("No printer is installed");
    // Beginning the painter on the QPrinter is what opens the print job or PDF file.
    if (!target.painter.begin(target.printer.get()))
        throw PrintError("The printer " + target.name.toStdString() + " could not start the document");
}

// The start counts as step 0 and each output adds one. With failAtStep 2, the first output
// succeeds and the second throws before it draws or records anything.
void PrintDocument::step()
{
    start();
    ++m_steps;
    if (m_target->recording && m_target->recording->failAtStep == m_steps)
        throw PrintError("The printer " + m_target->name.toStdString() + " failed");
}

void PrintDocument::record(PrintedItem item)
{
    // m_page starts at 1, and newPage increments it after recording its NewPage item, so that item
    // carries the page it closes.
    item.page = m_page;
    m_target->recorded().items.append(item);
}

QPointF PrintDocument::toDevice(double x, double y) const
{
    const QPointF offset = marginTwips();
    const double perPixel = m_target->twipsPerPixel();
    // Twips become device pixels after adding the margin and subtracting the origin. For example,
    // with a 240-twip margin, origin 0, x = 1200 and 1200 dpi: (240 + 1200) / 1.2 = 1200 px.
    return QPointF(RoundHalfEven((offset.x() + x - m_originLeft) / perPixel),
                   RoundHalfEven((offset.y() + y - m_originTop) / perPixel));
}

void PrintDocument::drawText(const QString &text, PrintedItem::TextPath path, int angle)
{
    step();
    Target &target = *m_target;
    // A recording keeps even empty text, so recorded steps match calls; the printer path below
    // skips it after the step has been counted.
    if (target.recording) {
        PrintedItem item;
        item.kind = PrintedItem::Kind::Text;
        item.path = path;
        item.text = text;
        item.at = QPointF(m_x, m_y);
        item.fontName = m_fontName;
        item.fontSize = m_fontSize;
        item.bold = m_bold;
        item.angle = angle;
        record(item);
        return;
    }
    if (text.isEmpty())
        return;
    const QFont font = MakeFont(m_fontName, m_fontSize, m_bold);
    // The ascent is measured in the printer's pixels, the same units the painter draws in.
    const double ascent = QFontMetricsF(font, target.printer.get()).ascent();
    target.painter.setFont(font);
    target.painter.setPen(Qt::black);
    const QPointF at = toDevice(m_x, m_y);
    // save/restore keeps this translation and rotation from carrying over to later drawing.
    target.painter.save();
    target.painter.translate(at);
    // Rotation happens about the translated top-left point. With y pointing down, Qt turns
    // positive angles clockwise, so the angle is negated to turn counter-clockwise.
    target.painter.rotate(-angle);
    // drawText places the baseline at y, so the ascent is added to make the current position the
    // text's top-left corner.
    target.painter.drawText(QPointF(0, ascent), text);
    target.painter.restore();
}

void PrintDocument::linePrint(const QString &text)
{
    drawText(text, PrintedItem::TextPath::Line);
    m_x = 0;
    // The line height comes from the font current at this call, after the text is drawn.
    m_y += lineHeight();
}

void PrintDocument::continuingPrint(const QString &text)
{
    drawText(text, PrintedItem::TextPath::Continuing);
    // Only x advances; y stays on the same line.
    m_x += textWidth(text);
}

void PrintDocument::PrintUnicodeText(const QString &text, bool newLine)
{
    drawText(text, PrintedItem::TextPath::Unicode);
    if (newLine) {
        m_x = 0;
        m_y += lineHeight();
    }
}

void PrintDocument::PrintRotatedText(const QString &text, int angle, double x, double y)
{
    // The position is set before drawing and stays at (x, y) afterwards.
    moveTo(x, y);
    drawText(text, PrintedItem::TextPath::Rotated, angle);
}

namespace {
// The plain text of the lines that the layout put on each sheet of the given height (pixels).
QStringList SheetTexts(const QTextDocument &document, double sheetHeight, int sheets)
{
    QList<QStringList> lines(sheets);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const double top = document.documentLayout()->blockBoundingRect(block).top();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // The sheet index comes from a line's vertical position. It is clamped, so a line
            // below the last counted sheet joins the last one. With sheets 1000 px high, a line at
            // 2350 px goes to sheet 2.
            const int sheet = std::clamp(int((top + line.y()) / sheetHeight), 0, sheets - 1);
            // Each line is trimmed, and the lines of a sheet are joined with newlines; a sheet
            // with no lines gives an empty string.
            lines[sheet] << block.text().mid(line.textStart(), line.textLength()).trimmed();
        }
    }
    QStringList out;
    for (const QStringList &sheet : lines)
        out << sheet.join(u'\n');
    return out;
}
}  // namespace

void PrintDocument::PrintRTF(const QString &rtfPath, double leftMargin, double topMargin, double rightMargin,
                             double bottomMargin)
{
    // The file is converted, and the margins checked, before start(), so an unreadable file or
    // margins that leave no room begin no job.
    RtfDocument body(rtfPath);
    const QSizeF sheet = sheetSizeTwips();
    // The margins count from the sheet's edges. On an A4 sheet of about 11906 twips with 1440-twip
    // side margins, the body is about 9026 twips wide.
    const QRectF area(leftMargin, topMargin, sheet.width() - leftMargin - rightMargin,
                      sheet.height() - topMargin - bottomMargin);
    if (area.width() <= 0 || area.height() <= 0)
        throw PrintError("The margins leave no room for the text");
    start();
    Target &target = *m_target;
    QTextDocument &document = body.document();
    // The layout is done for the target device, so line and sheet breaks match what that device
    // prints.
    document.documentLayout()->setPaintDevice(target.device());
    const double perPixel = target.twipsPerPixel();
    const QSizeF pagePixels(area.width() / perPixel, area.height() / perPixel);
    document.setPageSize(pagePixels);
    // An empty document still takes one sheet.
    const int sheets = std::max(document.pageCount(), 1);
    const QStringList texts = target.recording ? SheetTexts(document, pagePixels.height(), sheets) : QStringList();
    for (int i = 0; i < sheets; ++i) {
        // Every sheet after the first begins with a newPage, and the last sheet stays the current
        // page.
        if (i > 0)
            newPage();
        step();
        if (target.recording) {
            PrintedItem item;
            item.kind = PrintedItem::Kind::Body;
            item.text = texts.at(i);
            item.at = area.topLeft();
            item.size = area.size();
            record(item);
            continue;
        }
        // A full-page printer counts its pixels from the sheet's corner.
        const QRectF visible(0, i * pagePixels.height(), pagePixels.width(), pagePixels.height());
        target.painter.save();
        // The document is shifted up by the slice's top, so the slice for sheet i lands in the
        // area. With 8000-px pages, sheet 1 shows document y 8000 at the area's top edge.
        target.painter.translate(RoundHalfEven(area.left() / perPixel), RoundHalfEven(area.top() / perPixel) - visible.top());
        // Only the visible slice is drawn, so text from other sheets does not spill outside the
        // area.
        document.drawContents(&target.painter, visible);
        target.painter.restore();
    }
}

void PrintDocument::drawRule(double x1, double y1, double x2, double y2)
{
    step();
    Target &target = *m_target;
    if (target.recording) {
        PrintedItem item;
        item.kind = PrintedItem::Kind::Rule;
        // A recording keeps the ends in document twips, unconverted.
        item.at = QPointF(x1, y1);
        item.end = QPointF(x2, y2);
        record(item);
        return;
    }
    target.painter.setPen(QPen(Qt::black, 0));  // one device pixel, as thin as the printer draws
    target.painter.drawLine(toDevice(x1, y1), toDevice(x2, y2));
}

void PrintDocument::paintPicture(const QString &path, double x, double y, double width, double height)
{
    // The picture is loaded before step(), so an unreadable file throws without starting the
    // document or counting a step.
    const QImage image(path);
    if (image.isNull())
        throw PrintError("The picture " + path.toStdString() + " could not be read");
    drawImage(image, path, x, y, width, height);
}

void PrintDocument::paintPicture(const QImage &image, double x, double y, double width, double height)
{
    drawImage(image, QString(), x, y, width, height);
}

void PrintDocument::drawImage(const QImage &image, const QString &source, double x, double y, double width,
                              double height)
{
    step();
    Target &target = *m_target;
    if (target.recording) {
        PrintedItem item;
        item.kind = PrintedItem::Kind::Picture;
        // A recording keeps the source path, not the pixels; the path is empty for an in-memory
        // image.
        item.text = source;
        item.at = QPointF(x, y);
        item.size = QSizeF(width, height);
        record(item);
        return;
    }
    // Pictures with no area are counted as steps but not drawn.
    if (width <= 0 || height <= 0)
        return;
    // Both corners are converted and rounded separately, so the drawn size is the difference of
    // two rounded points.
    target.painter.drawImage(QRectF(toDevice(x, y), toDevice(x + width, y + height)), image);
}

void PrintDocument::CashDrawerKick()
{
    // Nothing is drawn and no step is counted; only later text uses this font, and the pulse
    // itself waits for endDoc.
    setFontName(QStringLiteral("control"));
    setFontSize(10);
    m_kick = true;
}

void PrintDocument::newPage()
{
    // A page break as the very first output also starts the document.
    step();
    Target &target = *m_target;
    if (target.recording) {
        PrintedItem item;
        item.kind = PrintedItem::Kind::NewPage;
        record(item);
    } else if (!target.printer->newPage()) {
        throw PrintError("The printer " + target.name.toStdString() + " could not start a new page");
    }
    ++m_page;
    moveTo(0, 0);
}

void PrintDocument::endDoc()
{
    // A second endDoc does nothing, so the document and its kick are sent at most once.
    if (m_ended)
        return;
    if (m_started) {
        // Ending counts as a step, so a recording's failAtStep can make the end itself fail.
        step();
        Target &target = *m_target;
        if (target.recording)
            target.recorded().ended = true;
        else if (!target.painter.end())
            throw PrintError("The printer " + target.name.toStdString() + " could not print the document");
    }
    // If ending throws, this line is not reached and no kick is sent.
    m_ended = true;
    // The kick depends only on CashDrawerKick, so it is sent even when nothing was drawn and no
    // job started.
    if (m_kick)
        CashDrawer::current().kick(m_target->name);
}
