// The player cards printed from the player dialog: the plain A4 card with its body, name, barcode
// and number, and the magnetic card with its stripe line and upside-down texts, each recorded and
// printed to PDF and read back; the dialog's "Card Printed", "Print another card?" and printing
// after an add; and every way a card can fail.
#include "playerfixtures.h"

#include "support/pdfreading.h"
#include "support/testdb.h"

#include "database/configsettings.h"
#include "formkit/dialogs.h"
#include "output/printing.h"
#include "players/fPlayerProperties.h"
#include "players/playercards.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace players_test;
using namespace testsupport;

namespace {

// This name serves both as the CardPrinter setting and as the test printer that receives the
// cards.
const QString cardPrinter = QStringLiteral("Card Printer");

// A4 in twips, as the card sets it.
constexpr double SheetWidth = 210 / 25.4 * 1440;
// The sheet is 1440 twips per inch over 25.4 mm per inch. So 210 mm comes to about 11905.5 twips
// and 297 mm to about 16837.8.
constexpr double SheetHeight = 297 / 25.4 * 1440;

// The QFile closes as the function returns, so the contents are on disk before the dialog reads
// them.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// A body of the given paragraphs with a small black picture (a PNG) before them.
QByteArray CardBody(int paragraphs)
{
    // Builds an Arial body at \fs24, which is 12 pt in half-points, with the PNG embedded as hex.
    // Sixty "Rule n of the club" paragraphs run onto a second sheet, while three fit on one.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::black);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
    }
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 {\\pict\\pngblip\\picw40\\pich20 " +
                     png.toHex() + "}\\par\n";
    for (int i = 1; i <= paragraphs; ++i)
        rtf += "Rule " + QByteArray::number(i) + " of the club\\par\n";
    return rtf + "}";
}

QPushButton *printCardButton(QWidget &dialog)
{
    // cmdAction(2) is "&Print Card", the button that Escape also presses.
    return dialog.findChild<QPushButton *>(QStringLiteral("cmdAction(2)"));
}

bool cardPrinted(QWidget &dialog)
{
    // Label5 being visible is the dialog's "Card Printed" mark.
    return dialog.findChild<QLabel *>(QStringLiteral("Label5"))->isVisible();
}

}  // namespace

class TestPlayerCards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void plainCardRecorded_data();
    void plainCardRecorded();
    void magneticCardRecorded();
    void plainCardOnPaper_data();
    void plainCardOnPaper();
    void magneticCardOnPaper();
    void printAnotherCard();
    void cardAfterAnAdd_data();
    void cardAfterAnAdd();
    void failures_data();
    void failures();

private:
    // Opens the dialog on the player and presses "&Print Card".
    void printFromDialog(qint64 playerId);
    QString pdf() const { return m_files->filePath(QStringLiteral("card.pdf")); }

    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<QTemporaryDir> m_files;
    // Holds the id of the player added in init, whose name is stored with spaces around it.
    qint64 m_ann = 0;
};

// PrintCards has to be on for the card button to print. Because FilePath and the program folder
// point at the temporary folder, that is where cardbody.rtf is written for the dialog to find.
void TestPlayerCards::init()
{
    mMain::ResetState();
    m_database = std::make_unique<TestDatabase>();
    testsupport::UpgradeToFullSchema(*m_database);
    UsePlayerSettings();
    mMain::PrintCards = true;
    mMain::CardPrinter = cardPrinter;
    m_files = std::make_unique<QTemporaryDir>();
    mMain::FilePath = m_files->path() + u'/';
    mMain::SetProgramFolder(m_files->path());
    db::Connection c = m_database->connect();
    // Stored untrimmed, with letters outside any single code page.
    m_ann = AddPlayer(c, {u" Åsa "_qs, u"Øberg-Łukasz "_qs, QStringLiteral("007"), QString()});
}

void TestPlayerCards::cleanup()
{
    m_database.reset();
    mMain::ResetState();
}

void TestPlayerCards::printFromDialog(qint64 playerId)
{
    // Edit mode with a selected id opens the stored player, as a desk would. The dialog is
    // destroyed when this returns.
    mMain::EditMode = QStringLiteral("edit");
    mMain::SelectedPlayerId = static_cast<qint32>(playerId);
    fPlayerProperties dialog;
    dialog.show();
    QTest::mouseClick(printCardButton(dialog), Qt::LeftButton);
}

void TestPlayerCards::plainCardRecorded_data()
{
    QTest::addColumn<int>("paragraphs");  // of the body; -1: no body
    QTest::newRow("no body") << -1;
    QTest::newRow("body of two sheets") << 60;
}

void TestPlayerCards::plainCardRecorded()
{
    QFETCH(int, paragraphs);
    if (paragraphs >= 0)
        writeFile(m_files->filePath(QStringLiteral("cardbody.rtf")), CardBody(paragraphs));
    PrintRecording recording;
    TestPrinters printers;
    // "Office" is made the current printer so the test can show that the card still goes to the
    // card printer.
    printers.addRecordingPrinter(QStringLiteral("Office"), &recording);
    printers.addRecordingPrinter(cardPrinter, &recording);
    SelectPrinter(QStringLiteral("Office"));
    DialogScript script;
    printFromDialog(m_ann);
    QCOMPARE(script.texts(), QStringList());
    QCOMPARE(recording.jobs.size(), 1);
    const RecordedJob &job = recording.jobs.first();
    QCOMPARE(job.printer, cardPrinter);
    QVERIFY(job.ended);
    QCOMPARE(job.pageSize, QSizeF(SheetWidth, SheetHeight));
    QList<PrintedItem> items = job.items;
    const int sheets = paragraphs < 0 ? 1 : 2;
    // Item 0 is the sheet's first empty line. Items 1 to 3 are the body, a page break and the body
    // again, which remove(1, 3) drops to leave the layout of a body-less card.
    if (paragraphs >= 0) {
        // The body in its rectangle, sheet after sheet, each rule once; the rest on the last sheet.
        QCOMPARE(items[1].kind, PrintedItem::Kind::Body);
        QCOMPARE(items[2].kind, PrintedItem::Kind::NewPage);
        QCOMPARE(items[3].kind, PrintedItem::Kind::Body);
        QStringList rules;
        for (const PrintedItem &body : {items[1], items[3]}) {
            // The body box starts 1984 twips (3.5 cm) from the left and 3969 twips (7 cm) from the
            // top. It keeps the same left margin on the right and 1440 twips (1 inch) at the
            // bottom, so its height is about 16837.8 − 3969 − 1440 = 11428.8.
            QCOMPARE(body.at, QPointF(1984, 3969));
            QCOMPARE(body.size, QSizeF(SheetWidth - 2 * 1984, SheetHeight - 3969 - 1440));
            for (const QString &line : body.text.split(u'\n')) {
                if (line.startsWith(QLatin1String("Rule ")))
                    rules << line;
            }
        }
        QCOMPARE(items[1].page, 1);
        QCOMPARE(items[3].page, 2);
        QCOMPARE(rules.size(), paragraphs);
        QCOMPARE(rules.first(), QStringLiteral("Rule 1 of the club"));
        QCOMPARE(rules.last(), QStringLiteral("Rule 60 of the club"));
        // A count of 0 duplicates shows that no rule was printed on both sheets.
        QCOMPARE(rules.removeDuplicates(), 0);
        items.remove(1, 3);
    }
    QCOMPARE(items.size(), 4);  // the sheet's first empty line, name, barcode, number: no new page after

    const PrintedItem &name = items[1];
    // The name is printed first then last, trimmed and in capitals, through the Unicode text path
    // so that Å, Ø and Ł print as they are.
    QCOMPARE(name.text, u"ÅSA ØBERG-ŁUKASZ"_qs);
    QCOMPARE(name.path, PrintedItem::TextPath::Unicode);
    // The name sits at 4.5 cm from the left and 24.5 cm down. The barcode is 453.6 twips lower,
    // and the number sits 300 twips below the barcode, matching the barcode's height.
    QCOMPARE(name.at, QPointF(2551.5, 13891.5));
    QCOMPARE(name.fontName, QStringLiteral("Arial"));
    QCOMPARE(name.fontSize, 10.0);
    QVERIFY(name.bold);
    const PrintedItem &barcode = items[2];
    QCOMPARE(barcode.kind, PrintedItem::Kind::Picture);
    QCOMPARE(barcode.at, QPointF(2551.5, 14345.1));
    QCOMPARE(barcode.size, QSizeF(1950, 300));
    const PrintedItem &number = items[3];
    QCOMPARE(number.text, QStringLiteral("007"));
    QCOMPARE(number.at, QPointF(2551.5, 14645.1));
    QCOMPARE(number.fontSize, 8.0);
    QVERIFY(number.bold);
    for (const PrintedItem *onLastSheet : {&name, &barcode, &number})
        QCOMPARE(onLastSheet->page, sheets);
    // The printer chosen for the card stays the current one.
    QCOMPARE(CurrentPrinter(), cardPrinter);
}

void TestPlayerCards::magneticCardRecorded()
{
    mMain::MagCards = true;
    PrintRecording recording;
    TestPrinters printers;
    printers.addRecordingPrinter(cardPrinter, &recording);
    DialogScript script;
    printFromDialog(m_ann);
    QCOMPARE(script.texts(), QStringList());
    QCOMPARE(recording.jobs.size(), 1);
    const RecordedJob &job = recording.jobs.first();
    QVERIFY(job.ended);
    // An empty page size means the card printer's own card size is used, not A4.
    QVERIFY(job.pageSize.isEmpty());  // the card printer's own card size
    // The texts are the empty first line, then the stripe line, which wraps the number in ~2; and
    // ?, then the number and the name.
    QCOMPARE(recording.texts(), (QStringList{QString(), QStringLiteral("~2;007?"), QStringLiteral("007"),
                                             u"ÅSA ØBERG-ŁUKASZ"_qs}));
    QCOMPARE(job.items[1].path, PrintedItem::TextPath::Line);
    const PrintedItem &number = job.items[2];
    const PrintedItem &name = job.items[3];
    for (const PrintedItem *rotated : {&number, &name}) {
        QCOMPARE(rotated->path, PrintedItem::TextPath::Rotated);
        QCOMPARE(rotated->angle, 180);
        QCOMPARE(rotated->fontName, QStringLiteral("Arial"));
        QVERIFY(!rotated->bold);
        QCOMPARE(rotated->page, 1);
    }
    // 4139.1 twips is 7.3 cm, and the heights 567 and 850.5 are 1 cm and 1.5 cm. In a 180° turn
    // these are the points where the texts end.
    QCOMPARE(number.at, QPointF(4139.1, 567));
    QCOMPARE(number.fontSize, 8.0);
    QCOMPARE(name.at, QPointF(4139.1, 850.5));
    QCOMPARE(name.fontSize, 10.0);
    QCOMPARE(job.items.size(), 4);
}

void TestPlayerCards::plainCardOnPaper_data()
{
    QTest::addColumn<int>("paragraphs");  // of the body; -1: no body
    QTest::addColumn<int>("sheets");
    QTest::newRow("no body") << -1 << 1;
    QTest::newRow("short body") << 3 << 1;
    QTest::newRow("body of two sheets") << 60 << 2;
}

void TestPlayerCards::plainCardOnPaper()
{
    QFETCH(int, paragraphs);
    QFETCH(int, sheets);
    if (paragraphs >= 0)
        writeFile(m_files->filePath(QStringLiteral("cardbody.rtf")), CardBody(paragraphs));
    TestPrinters printers;
    printers.addPdfPrinter(cardPrinter, pdf());
    DialogScript script;
    printFromDialog(m_ann);
    QCOMPARE(script.texts(), QStringList());

    // PDF units are points, and a twip is 1/20 of a point, so twip values are divided by 20 and
    // compared with a small tolerance.
    QCOMPARE(PdfPageCount(pdf()), sheets);
    const PdfText last = ReadPdfText(pdf(), sheets);
    QVERIFY(qAbs(last.page.width() - SheetWidth / 20) < 0.5);
    QVERIFY(qAbs(last.page.height() - SheetHeight / 20) < 0.5);
    // Name, number: 4.5 cm from the left edge, at 24.5 and 25.83 cm from the top (20 twips a point).
    const PdfWord *first = last.find(u"ÅSA"_qs);
    const PdfWord *second = last.find(u"ØBERG-ŁUKASZ"_qs);
    const PdfWord *number = last.find(QStringLiteral("007"));
    QVERIFY(first && second && number);
    QVERIFY2(qAbs(first->box.left() - 2551.5 / 20) < 1.5, qPrintable(QString::number(first->box.left())));
    QVERIFY(qAbs(first->box.top() - 13891.5 / 20) < 3);
    QVERIFY(qAbs(number->box.left() - 2551.5 / 20) < 1.5);
    QVERIFY(qAbs(number->box.top() - 14645.1 / 20) < 3);
    QVERIFY(first->box.top() < number->box.top());

    // The barcode reads back as the number as stored, leading zeros and all.
    const QString sheet = m_files->filePath(QStringLiteral("sheet"));
    // Renders only the last sheet at 300 dpi and decodes it with only Code 128 enabled. "007"
    // reading back shows that the leading zeros are kept in the barcode.
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"),
                                         QString::number(sheets), QStringLiteral("-l"), QString::number(sheets),
                                         QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf(), sheet});
    QCOMPARE(RunTool(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"),
                                                QStringLiteral("-Sdisable"), QStringLiteral("-Scode128.enable"),
                                                sheet + QStringLiteral(".png")})
                 .trimmed(),
             QByteArray("007"));

    // The body: inside its rectangle, from its first rule on the first sheet to its last on the last.
    const QList<int> pictures = PdfPicturePages(pdf());
    // Without a body, page 1 holds one picture (the barcode) and three words: the two name parts
    // and the number.
    if (paragraphs < 0) {
        QCOMPARE(pictures, QList<int>{1});  // the barcode
        QCOMPARE(last.words.size(), 3);
        return;
    }
    // A picture is listed for each page that holds one: the body's logo on sheet 1 and the barcode
    // on the last sheet.
    QCOMPARE(pictures, (QList<int>{1, sheets}));  // the body's picture, then the barcode
    const PdfText firstSheet = ReadPdfText(pdf(), 1);
    const PdfWord *rule = firstSheet.find(QStringLiteral("Rule"));
    QVERIFY(rule);
    QVERIFY(qAbs(rule->box.left() - 1984.0 / 20) < 1.5);
    QVERIFY(rule->box.top() > 3969.0 / 20);
    // Every rule once and in order, sheet after sheet, on the part of each sheet the body may use
    // (a sheet's PDF also holds the clipped-off lines next to its edges, which do not show).
    QStringList rules;
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        const PdfText text = ReadPdfText(pdf(), sheet);
        // Takes the word after each "Rule" inside the body's vertical band, which is its rule
        // number. Lines clipped at the edges fall outside this band and are not counted.
        for (qsizetype i = 0; i + 1 < text.words.size(); ++i) {
            const QRectF box = text.words[i].box;
            if (text.words[i].text == QLatin1String("Rule") && box.top() < (SheetHeight - 1440) / 20 &&
                box.bottom() > 3969.0 / 20)
                rules << text.words[i + 1].text;
        }
    }
    QStringList expected;
    for (int i = 1; i <= paragraphs; ++i)
        expected << QString::number(i);
    QCOMPARE(rules, expected);
    // With two sheets, the number appears only on the last sheet.
    if (sheets > 1)
        QVERIFY(!firstSheet.find(QStringLiteral("007")));
}

void TestPlayerCards::magneticCardOnPaper()
{
    mMain::MagCards = true;
    TestPrinters printers;
    printers.addPdfPrinter(cardPrinter, pdf());
    DialogScript script;
    printFromDialog(m_ann);
    QCOMPARE(script.texts(), QStringList());
    QCOMPARE(PdfPageCount(pdf()), 1);
    const PdfText card = ReadPdfText(pdf());
    // The stripe line stands at the left edge one empty line down; nothing precedes it.
    const PdfWord *stripe = card.find(QStringLiteral("~2;007?"));
    QVERIFY(stripe);
    // Left below 1 pt means the stripe line starts at the very edge. A top between 5 and 20 pt is
    // one empty line down.
    QVERIFY(stripe->box.left() < 1);
    QVERIFY2(stripe->box.top() > 5 && stripe->box.top() < 20, qPrintable(QString::number(stripe->box.top())));
    // Upside down, the texts end at x = 7.3 cm and hang above y = 1 cm (number) and 1.5 cm
    // (name): turned round, the name stands above the number, both from the same edge.
    const PdfWord *number = card.find(QStringLiteral("007"));
    const PdfWord *name = card.find(u"ÅSA"_qs);
    QVERIFY(number && name && card.find(u"ØBERG-ŁUKASZ"_qs));
    for (const PdfWord *word : {number, name})
        QVERIFY2(qAbs(word->box.right() - 4139.1 / 20) < 1.5, qPrintable(QString::number(word->box.right())));
    QVERIFY(qAbs(number->box.bottom() - 567.0 / 20) < 2);
    QVERIFY(qAbs(name->box.bottom() - 850.5 / 20) < 2);
    // The name's 10 pt font against the number's 8 pt gives it the taller box.
    QVERIFY(name->box.height() > number->box.height());
}

void TestPlayerCards::printAnotherCard()
{
    PrintRecording recording;
    TestPrinters printers;
    printers.addRecordingPrinter(cardPrinter, &recording);
    db::Connection c = m_database->connect();
    mMain::EditMode = QStringLiteral("edit");
    mMain::SelectedPlayerId = static_cast<qint32>(m_ann);
    DialogScript script;
    fPlayerProperties dialog;
    dialog.show();
    QVERIFY(!cardPrinted(dialog));
    // The card shows the row as stored, not what is typed and unsaved.
    dialog.findChild<QLineEdit *>(QStringLiteral("txtFirst"))->setText(QStringLiteral("Unsaved"));
    // The record check shows that the card comes from the stored row, because "Unsaved" is never
    // saved.
    QTest::keyClick(&dialog, Qt::Key_Escape);  // Escape is "&Print Card"
    QCOMPARE(recording.jobs.size(), 1);
    QVERIFY(recording.texts().contains(u"ÅSA ØBERG-ŁUKASZ"_qs));
    QVERIFY(cardPrinted(dialog));
    QVERIFY(dialog.isVisible());

    // Setting the id to 0 lets the test see whether answering Yes puts the player's id back.
    mMain::SelectedPlayerId = 0;
    script.answer(MsgResult::No);
    QTest::mouseClick(printCardButton(dialog), Qt::LeftButton);
    // Once "Card Printed" shows, the button first asks whether to print another card. Answering No
    // prints nothing and leaves the id untouched.
    QCOMPARE(script.texts(), QStringList{QStringLiteral("Print another card?")});
    QCOMPARE(script.messages().first().buttons, MsgButtons::YesNo);
    QCOMPARE(recording.jobs.size(), 1);
    QCOMPARE(mMain::SelectedPlayerId, 0);

    script.answer(MsgResult::Yes);
    QTest::mouseClick(printCardButton(dialog), Qt::LeftButton);
    QCOMPARE(recording.jobs.size(), 2);
    QCOMPARE(mMain::SelectedPlayerId, static_cast<qint32>(m_ann));
}

// In add mode chkPrint starts ticked, so the "not ticked" row clicks it once to clear it. The
// added name prints first then last in capitals, so it reads "ZOË ADAMS".
void TestPlayerCards::cardAfterAnAdd_data()
{
    QTest::addColumn<bool>("magnetic");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("plain card") << false << true << QStringList{QString(), "ZOË ADAMS", "4217"};
    QTest::newRow("magnetic card") << true << true << QStringList{QString(), "~2;4217?", "4217", "ZOË ADAMS"};
    QTest::newRow("not ticked") << false << false << QStringList();
}

void TestPlayerCards::cardAfterAnAdd()
{
    QFETCH(bool, magnetic);
    QFETCH(bool, ticked);
    QFETCH(QStringList, texts);
    mMain::MagCards = magnetic;
    PrintRecording recording;
    TestPrinters printers;
    printers.addRecordingPrinter(cardPrinter, &recording);
    mMain::EditMode = QStringLiteral("add");
    DialogScript script;
    fPlayerProperties dialog;
    dialog.show();
    dialog.findChild<QLineEdit *>(QStringLiteral("txtFirst"))->setText(u"Zoë"_qs);
    dialog.findChild<QLineEdit *>(QStringLiteral("txtLast"))->setText(QStringLiteral("Adams"));
    dialog.findChild<QLineEdit *>(QStringLiteral("Text1(9)"))->setText(QStringLiteral("4217"));
    if (!ticked)
        QTest::mouseClick(dialog.findChild<QCheckBox *>(QStringLiteral("chkPrint")), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdAction(0)")), Qt::LeftButton);
    QCOMPARE(script.texts(), QStringList());
    // The card is printed only after the add is saved and accepted, and only when chkPrint is
    // ticked.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(recording.jobs.size(), ticked ? 1 : 0);
    if (ticked)
        QCOMPARE(recording.texts(), texts);
}

void TestPlayerCards::failures_data()
{
    QTest::addColumn<bool>("magnetic");
    QTest::addColumn<QString>("printer");  // the card printer setting
    QTest::addColumn<int>("failAtStep");
    QTest::addColumn<QByteArray>("body");  // cardbody.rtf, or none when empty
    QTest::addColumn<QString>("reason");   // the message's second part, or its start

    for (const bool magnetic : {false, true}) {
        const char *card = magnetic ? "magnetic" : "plain";
        // "None" gives the same not-installed message as a printer name that does not exist.
        QTest::addRow("%s: printer None", card) << magnetic << "None" << -1 << QByteArray()
                                                << "The card printer None is not installed";
        QTest::addRow("%s: printer not installed", card) << magnetic << "Gone" << -1 << QByteArray()
                                                         << "The card printer Gone is not installed";
        // failAtStep makes the recording printer fail at that print step: 0 fails at the start, 5
        // fails partway through the card, and -1 never fails.
        QTest::addRow("%s: printer fails at the start", card) << magnetic << cardPrinter << 0 << QByteArray()
                                                              << "The printer Card Printer failed";
        QTest::addRow("%s: printer fails as the card is sent", card)
            << magnetic << cardPrinter << 5 << QByteArray() << "The printer Card Printer failed";
    }
    // An empty reason means the message shows the body file's path instead, followed by its own
    // reason.
    QTest::newRow("plain: body is no RTF") << false << cardPrinter << -1 << QByteArray("Dear player,\r\n")
                                           << "" /* the file's path, then why */;
}

void TestPlayerCards::failures()
{
    QFETCH(bool, magnetic);
    QFETCH(QString, printer);
    QFETCH(int, failAtStep);
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);
    mMain::MagCards = magnetic;
    mMain::CardPrinter = printer;
    const QString bodyPath = m_files->filePath(QStringLiteral("cardbody.rtf"));
    if (!body.isEmpty())
        writeFile(bodyPath, body);
    PrintRecording recording;
    recording.failAtStep = failAtStep;
    PrintRecording office;
    TestPrinters printers;
    printers.addRecordingPrinter(QStringLiteral("Office"), &office);
    printers.addRecordingPrinter(cardPrinter, &recording);
    SelectPrinter(QStringLiteral("Office"));

    mMain::EditMode = QStringLiteral("edit");
    mMain::SelectedPlayerId = static_cast<qint32>(m_ann);
    DialogScript script;
    fPlayerProperties dialog;
    dialog.show();
    QTest::mouseClick(printCardButton(dialog), Qt::LeftButton);
    QCOMPARE(script.messages().size(), 1);
    const ShownMessage &shown = script.messages().first();
    // Only the start is compared because more text may follow the reason or the path.
    const QString expected = QStringLiteral("Card could not be printed\n\n") + (reason.isEmpty() ? bodyPath : reason);
    QVERIFY2(shown.text.startsWith(expected), qPrintable(shown.text));
    QCOMPARE(shown.icon, MsgIcon::Exclamation);
    QVERIFY(!cardPrinted(dialog));
    QVERIFY(dialog.isVisible());
    // Never a card on another printer.
    QVERIFY(office.jobs.isEmpty());
    // A failed card may leave a job on the card printer, but that job is never ended.
    for (const RecordedJob &job : recording.jobs)
        QVERIFY(!job.ended);
}

QTEST_MAIN(TestPlayerCards)
#include "tst_playercards.moc"
