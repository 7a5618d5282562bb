#pragma once
// The one printing layer. A printer is chosen by its device name (the CUPS queue name) and stays
// the program's current printer until the next SelectPrinter. A PrintDocument draws on the current
// printer in twips (1440 to the inch, 567 to the centimetre) on a full-page QPrinter, keeping a
// current position and a current font as the slips and cards expect. Tests stand in printers of
// their own that print to a PDF file or into a recording.

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

// Any failure of a printer, a print job or a picture to print.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The installed printers by device name, in the platform's order.
QStringList InstalledPrinters();
// The printer the system names as its default; none while test stand-ins stand for the printers.
QString DefaultPrinterName();

// Makes the first installed printer whose device name equals the name exactly (letter case
// counts) the current printer; with no match the current printer stays.
void SelectPrinter(const QString &deviceName);

// Whether a printer setting names no printer: "None", or nothing at all (an empty line in the
// settings file reads as None).
bool IsNoPrinter(const QString &setting);

// Make the receipt printer (mMain::ReceiptPrinter) or the card printer (mMain::CardPrinter) of the
// settings the current printer for a slip, the cash drawer or a player card. A name that matches no
// installed printer ("None" among them) is a PrintError: a receipt, a drawer pulse or a card never
// goes to another printer.
void SelectReceiptPrinter();
void SelectCardPrinter();

// The device name of the current printer: the platform's default printer until a SelectPrinter
// matches; empty when there is none.
QString CurrentPrinter();

// What a recording printer keeps of each drawing step.
struct PrintedItem {
    // Body: the part of a rich-text body laid on one sheet; text is its plain text, line by line.
    enum class Kind { Text, Rule, Picture, Body, NewPage };
    // Line print: x returns to 0 and y moves down a line. Continuing print: x moves to the end of
    // the text. Unicode (PrintUnicodeText) and rotated text leave the position where it was.
    enum class TextPath { None, Line, Continuing, Unicode, Rotated };

    Kind kind = Kind::Text;
    TextPath path = TextPath::None;
    QString text;      // the text, or the picture's file (empty for a picture given as an image)
    QPointF at;        // twips, in the document's coordinates (a body's: from the sheet's corner)
    QPointF end;       // a rule's end point
    QSizeF size;       // a picture's or a body's width and height in twips
    QString fontName;  // the font of a text
    double fontSize = 0;
    bool bold = false;
    int angle = 0;     // rotated text: degrees, counter-clockwise
    int page = 1;
};

struct RecordedJob {
    QString printer;
    QString title;
    QSizeF pageSize;  // twips; empty when the printer's own paper was used
    QList<PrintedItem> items;
    bool ended = false;  // EndDoc reached the printer
};

class PrintRecording {
public:
    QList<RecordedJob> jobs;
    // The drawing step (counted from 1; the document's start is step 0) at which a PrintError
    // is raised, for tests of printer failures; -1 never.
    int failAtStep = -1;

    // Every text of a job, in the order drawn (the last job by default).
    QStringList texts(int job = -1) const;
};

// While installed, these printers stand in for the platform's: InstalledPrinters lists them, none
// is the default, the current printer starts as none, and documents print to a PDF file (written
// anew by each document) or into a recording. Installing is scoped; the previous current printer
// comes back.
class TestPrinters {
public:
    TestPrinters();
    ~TestPrinters();
    TestPrinters(const TestPrinters &) = delete;
    TestPrinters &operator=(const TestPrinters &) = delete;

    void addPdfPrinter(const QString &name, const QString &pdfPath);
    void addRecordingPrinter(const QString &name, PrintRecording *recording);

    struct StandIn {
        QString name;
        QString pdfPath;
        PrintRecording *recording = nullptr;
    };
    static TestPrinters *active();
    const StandIn *find(const QString &name) const;
    QStringList names() const;

private:
    QList<StandIn> m_printers;
    TestPrinters *m_previous;
    QString m_previousCurrent;
    bool m_previousChosen;
};

// One document on the current printer. Nothing reaches the printer before the first output, so
// the page is set up first; EndDoc sends it. What was drawn of a document destroyed without EndDoc
// goes to the print system as it stands, without its kick. Every step raises PrintError when the
// printer fails.
class PrintDocument {
public:
    explicit PrintDocument(const QString &title = QString());
    ~PrintDocument();
    PrintDocument(const PrintDocument &) = delete;
    PrintDocument &operator=(const PrintDocument &) = delete;

    QString printerName() const;

    // Page set-up, before the first output.
    void setPageSizeTwips(double width, double height);
    void setPaperA4();
    // The receipt printer's page: 7.8 x 10 cm, opened by the blank first line in the printer's
    // own font that every slip begins with. Before the first output.
    void beginReceiptPage();
    static constexpr double ReceiptPageWidth = 4422.6;  // 7.8 cm, what slips centre their lines on
    static constexpr double ReceiptPageHeight = 5670;   // 10 cm

    // The printer's unprintable margins (left, top) in twips, rounded half to even.
    QPointF physicalOffsetTwips() const;
    // Gives the printable area's top-left corner these coordinates; (0, 0) until set. With the
    // physical offsets, coordinates count from the corner of the sheet.
    void setScaleOrigin(double left, double top);

    double currentX() const { return m_x; }
    double currentY() const { return m_y; }
    void setCurrentX(double x) { m_x = x; }
    void setCurrentY(double y) { m_y = y; }
    void moveTo(double x, double y) { m_x = x; m_y = y; }

    // The current font: "Arial" 10 point, not bold, until changed. Setting it moves nothing.
    void setFontName(const QString &name);
    void setFontSize(double points);
    void setFontBold(bool bold);
    QString fontName() const { return m_fontName; }
    double fontSize() const { return m_fontSize; }
    bool fontBold() const { return m_bold; }

    // In twips, in the current font as the printer measures it.
    double textWidth(const QString &text) const;
    double lineHeight() const;

    // Draws the text with its top-left corner at the current position, then x to 0 and y down by
    // the line height. The empty text only moves to the next line.
    void linePrint(const QString &text = QString());
    // Draws the text at the current position, then x moves to the end of the text.
    void continuingPrint(const QString &text);
    // Draws the text at the current position, which it leaves where it was; with newLine the line
    // ends afterwards (x to 0, y down by the line height).
    void PrintUnicodeText(const QString &text, bool newLine);
    // Draws the text turned counter-clockwise by the angle about its reference point (x, y), the
    // top-left corner of the unturned text, in the current font; the current position becomes
    // (x, y). At 180 degrees the text runs to the left of the point, upside down, above it.
    void PrintRotatedText(const QString &text, int angle, double x, double y);

    // Prints a rich-text (RTF) file into the rectangle that the margins (twips from the sheet's
    // edges, whatever the origin) leave, exactly as the file holds it, pictures included, and goes
    // on on new sheets while text remains; the last sheet stays the current one. A file that is no
    // RTF or cannot be converted, and a rectangle with no room, are PrintErrors.
    void PrintRTF(const QString &rtfPath, double leftMargin, double topMargin, double rightMargin,
                  double bottomMargin);

    // A black line of the printer's default width.
    void drawRule(double x1, double y1, double x2, double y2);
    // Draws the picture stretched to the rectangle; a file that cannot be read is a PrintError.
    void paintPicture(const QString &path, double x, double y, double width, double height);
    void paintPicture(const QImage &image, double x, double y, double width, double height);

    // The cash-drawer kick of a money slip: the font becomes "control" 10 point, as the slips
    // expect, and the drawer pulse goes to this document's printer right after EndDoc has sent
    // the document.
    void CashDrawerKick();

    // A new sheet; the position returns to (0, 0).
    void newPage();
    // Sends the document (and then a kick asked for). A document without output sends nothing.
    void endDoc();

private:
    class Target;
    void start();
    void step();
    void record(PrintedItem item);
    void drawText(const QString &text, PrintedItem::TextPath path, int angle = 0);
    void drawImage(const QImage &image, const QString &source, double x, double y, double width, double height);
    QPointF marginTwips() const;
    QSizeF sheetSizeTwips() const;
    QPointF toDevice(double x, double y) const;

    std::unique_ptr<Target> m_target;
    QString m_title;
    double m_x = 0;
    double m_y = 0;
    double m_originLeft = 0;
    double m_originTop = 0;
    QString m_fontName = QStringLiteral("Arial");
    double m_fontSize = 10;
    bool m_bold = false;
    int m_page = 1;
    int m_steps = 0;
    bool m_started = false;
    bool m_ended = false;
    bool m_kick = false;
};
