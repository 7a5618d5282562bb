/*
 * Checks the printing layer against printers registered through TestPrinters, which either record
 * each job's items or write a PDF that is read back or rasterised. SelectPrinter picks a printer
 * by exact name, and that printer stays current for later PrintDocument objects. Positions are
 * given in twips and compared with the PDF in points, 20 twips to a point, within a small
 * tolerance. A failing printer step throws PrintError, and a job is marked ended only when endDoc
 * succeeds. The cash drawer tests read the global mMain::ReceiptPrinter, which each of them sets
 * itself.
 */
#include "formkit/dialogs.h"
#include "output/cashdrawer.h"
#include "output/printing.h"
#include "support/pdfreading.h"
#include "values/mMain.h"

#include <QImage>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

class TestPrinting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void selectPrinter_data();
    void selectPrinter();
    void platformPrinters();
    void testPageTextAtTwipsPositions();
    void a4SheetWithMovedOrigin();
    void drawnShapes_data();
    void drawnShapes();
    void currentPositionRules();
    void printerFailures_data();
    void printerFailures();
    void openCashDrawer_data();
    void openCashDrawer();
    void openCashDrawerReportsNothing();

private:
    // Temporary folder that lives as long as the test object; each row of a data-driven test
    // writes its PDF under the same name, replacing the previous row's file.
    QTemporaryDir m_dir;
};

// Three printers are registered and "Card Printer" is selected before each row; matching is exact,
// so a name differing in letter case or by a trailing blank, an unknown name or an empty one
// leaves "Card Printer" current.
void TestPrinting::selectPrinter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("current");
    QTest::newRow("exact name") << "TM-T88 Receipt" << "TM-T88 Receipt";
    QTest::newRow("letter case differs") << "tm-t88 receipt" << "Card Printer";
    QTest::newRow("trailing blank") << "TM-T88 Receipt " << "Card Printer";
    QTest::newRow("not installed") << "None" << "Card Printer";
    QTest::newRow("empty name") << "" << "Card Printer";
    QTest::newRow("second printer") << "Office" << "Office";
}

void TestPrinting::selectPrinter()
{
    QFETCH(QString, name);
    QFETCH(QString, current);
    PrintRecording receipt, card, office;
    TestPrinters printers;
    printers.addRecordingPrinter(QStringLiteral("TM-T88 Receipt"), &receipt);
    printers.addRecordingPrinter(QStringLiteral("Card Printer"), &card);
    printers.addRecordingPrinter(QStringLiteral("Office"), &office);
    // With only registered printers there is no default, so nothing is current before the first
    // selection.
    QCOMPARE(CurrentPrinter(), QString());
    SelectPrinter(QStringLiteral("Card Printer"));

    SelectPrinter(name);
    QCOMPARE(CurrentPrinter(), current);
    // The chosen printer stays current for every later document.
    for (int i = 0; i < 2; ++i) {
        PrintDocument document;
        document.linePrint(QStringLiteral("line %1").arg(i));
        document.endDoc();
    }
    // Maps the expected current name to its recording; the last branch is reached only for "TM-T88
    // Receipt", the one other name the data gives.
    PrintRecording *expected = current == u"Office" ? &office : current == u"Card Printer" ? &card : &receipt;
    QCOMPARE(expected->jobs.size(), 2);
    QCOMPARE(expected->jobs.last().printer, current);
    // Both documents land on one printer: the total over all three recordings is 2.
    QCOMPARE(receipt.jobs.size() + card.jobs.size() + office.jobs.size(), 2);
}

void TestPrinting::platformPrinters()
{
    // Without stand-ins the printers are the ones Qt lists.
    const QStringList listed = QPrinterInfo::availablePrinterNames();
    QCOMPARE(InstalledPrinters(), listed);
    const QString before = CurrentPrinter();
    QCOMPARE(before, QPrinterInfo::defaultPrinterName());
    // The timestamp makes a name no installed printer has, so the current printer must stay as it
    // was.
    SelectPrinter(QStringLiteral("No such printer ") + QString::number(QDateTime::currentMSecsSinceEpoch()));
    QCOMPARE(CurrentPrinter(), before);
    for (const QString &name : listed) {
        SelectPrinter(name);
        QCOMPARE(CurrentPrinter(), name);
        // Upper-casing is only tried when it changes the name and the result is not itself a
        // listed printer; selecting it must then leave the just-selected name current, since the
        // match does not ignore case.
        if (name.toUpper() != name && !listed.contains(name.toUpper())) {
            SelectPrinter(name.toUpper());
            QCOMPARE(CurrentPrinter(), name);
        }
    }
}

void TestPrinting::testPageTextAtTwipsPositions()
{
    const QString pdf = m_dir.filePath(QStringLiteral("test page.pdf"));
    TestPrinters printers;
    printers.addPdfPrinter(QStringLiteral("Receipt"), pdf);
    SelectPrinter(QStringLiteral("Receipt"));

    struct Placed {
        QString word;
        double x, y;
    };
    // Positions in twips where each word is placed; "Żółć" checks that non-Latin text reaches the
    // PDF at its place.
    const QList<Placed> placed{{QStringLiteral("Header"), 1500, 1304.1},
                               {QStringLiteral("Żółć"), 0, 1814.4},
                               {QStringLiteral("Table:"), 567, 2948.4},
                               {QStringLiteral("Seat:"), 3118.5, 2948.4},
                               {QStringLiteral("Footer"), 2211, 4252.5}};
    PrintDocument document(QStringLiteral("Receipt"));
    document.setPageSizeTwips(4423, 5670);
    document.linePrint();
    document.setFontName(QStringLiteral("Arial"));
    document.setFontBold(true);
    document.setFontSize(12);
    for (const Placed &p : placed) {
        document.moveTo(p.x, p.y);
        // moveTo sets an absolute position before every word, so the line move that true asks for
        // never affects where the next word lands.
        document.PrintUnicodeText(p.word, true);
    }
    document.setFontBold(false);
    document.setFontSize(10);
    document.moveTo(0, 3458.7);
    document.continuingPrint(QStringLiteral("Reference "));
    const double afterReference = document.currentX();
    document.continuingPrint(QStringLiteral("No: "));
    document.linePrint(QStringLiteral("Next"));
    document.linePrint(QStringLiteral("Below"));
    document.drawRule(0, 1701, 4252.5, 1701);
    document.endDoc();

    const PdfText text = ReadPdfText(pdf);
    // The page's size is kept in whole points.
    QVERIFY(qAbs(text.page.width() - 4423 / 20.0) <= 1);
    QVERIFY(qAbs(text.page.height() - 5670 / 20.0) <= 1);
    // Converts the PDF position in points to twips; 30 twips is a tolerance of 1.5 points.
    const auto near = [](double points, double twips) { return qAbs(points * 20 - twips) <= 30; };
    for (const Placed &p : placed) {
        const PdfWord *word = text.find(p.word);
        QVERIFY2(word, qPrintable(p.word));
        QVERIFY2(near(word->box.left(), p.x) && near(word->box.top(), p.y),
                 qPrintable(QStringLiteral("%1 at %2, %3 pt").arg(p.word).arg(word->box.left()).arg(word->box.top())));
    }
    const PdfWord *reference = text.find(QStringLiteral("Reference"));
    const PdfWord *number = text.find(QStringLiteral("No:"));
    const PdfWord *next = text.find(QStringLiteral("Next"));
    const PdfWord *below = text.find(QStringLiteral("Below"));
    QVERIFY(reference && number && next && below);
    // A continuing print goes on where the previous text ended, on the same line; a line print
    // then starts the next line at the left edge.
    QVERIFY(near(number->box.left(), afterReference));
    QVERIFY(near(number->box.top(), 3458.7));
    // "Next" comes from linePrint after the two continuing prints, so it starts where "No: " ends:
    // afterReference plus the width of "No: ".
    QVERIFY(near(next->box.left(), afterReference + document.textWidth(QStringLiteral("No: "))));
    QVERIFY(near(below->box.left(), 0));
    // "Below" is on a later line, at least 8 points lower than "Next".
    QVERIFY(below->box.top() > next->box.top() + 8);
}

void TestPrinting::a4SheetWithMovedOrigin()
{
    const QString pdf = m_dir.filePath(QStringLiteral("card.pdf"));
    TestPrinters printers;
    printers.addPdfPrinter(QStringLiteral("Cards"), pdf);
    SelectPrinter(QStringLiteral("Cards"));
    PrintDocument document;
    document.setPaperA4();
    // With no physical offset on this printer, the only shift applied to the coordinates is the
    // origin set below.
    QCOMPARE(document.physicalOffsetTwips(), QPointF(0, 0));
    document.linePrint();
    // The printable area's corner gets the coordinates (567, 1134): (2551.5, 13891.5) is then
    // 1984.5 twips from the left edge and 12757.5 from the top.
    document.setScaleOrigin(567, 1134);
    document.moveTo(2551.5, 13891.5);
    document.PrintUnicodeText(QStringLiteral("NAME"), false);
    document.newPage();
    document.endDoc();

    const PdfText text = ReadPdfText(pdf);
    // A4 is 210 × 297 mm, about 595.3 × 841.9 points.
    QVERIFY(qAbs(text.page.width() - 595.3) <= 1);
    QVERIFY(qAbs(text.page.height() - 841.9) <= 1);
    const PdfWord *name = text.find(QStringLiteral("NAME"));
    QVERIFY(name);
    QVERIFY(qAbs(name->box.left() * 20 - 1984.5) <= 30);
    QVERIFY(qAbs(name->box.top() * 20 - 12757.5) <= 30);
}

void TestPrinting::drawnShapes_data()
{
    // What is drawn at the reference point (2880, 2880), the box its ink must lie in and the
    // length of the ink's longer side, in twips. "WWWWW" in 16 point is about 1500 twips long.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QRectF>("inside");
    QTest::addColumn<double>("length");

    // Turned text: counter-clockwise about the top-left corner of the unturned text.
    QTest::newRow("text at 0 degrees") << "0" << QRectF(2880, 2880, 1700, 420) << 1300.0;
    // At 90 degrees the text runs upward from the reference point: x 2880 to 3300, y 1180 to 2880.
    QTest::newRow("text at 90 degrees") << "90" << QRectF(2880, 1180, 420, 1700) << 1300.0;
    // At 180 degrees the text runs left and lies above the reference point: x 1180 to 2880, y 2460
    // to 2880.
    QTest::newRow("text at 180 degrees") << "180" << QRectF(1180, 2460, 1700, 420) << 1300.0;
    // At 270 degrees the text runs downward and lies left of the reference point: x 2460 to 2880,
    // y 2880 to 4580.
    QTest::newRow("text at 270 degrees") << "270" << QRectF(2460, 2880, 420, 1700) << 1300.0;
    QTest::newRow("picture") << "picture" << QRectF(2880, 2880, 720, 360) << 720.0;
    // A rule from x 2880 to 4320 is 1440 twips long; its box is a 20-twip band centred on y 2880.
    QTest::newRow("rule") << "rule" << QRectF(2880, 2870, 1440, 20) << 1440.0;
}

void TestPrinting::drawnShapes()
{
    QFETCH(QString, what);
    QFETCH(QRectF, inside);
    QFETCH(double, length);
    const QString pdf = m_dir.filePath(QStringLiteral("shape.pdf"));
    TestPrinters printers;
    printers.addPdfPrinter(QStringLiteral("Cards"), pdf);
    SelectPrinter(QStringLiteral("Cards"));
    {
        PrintDocument document;
        document.setPageSizeTwips(5760, 5760);
        document.setFontSize(16);
        if (what == u"picture") {
            QImage black(40, 20, QImage::Format_RGB32);
            black.fill(Qt::black);
            document.paintPicture(black, 2880, 2880, 720, 360);
        } else if (what == u"rule") {
            document.drawRule(2880, 2880, 4320, 2880);
        } else {
            document.PrintRotatedText(QStringLiteral("WWWWW"), what.toInt(), 2880, 2880);
            // PrintRotatedText leaves the current position at the point it was given, whatever the
            // angle.
            QCOMPARE(document.currentX(), 2880.0);
            QCOMPARE(document.currentY(), 2880.0);
        }
        document.endDoc();
    }
    // The box of inked pixels must fit inside the expected one widened by 40 twips on each side
    // and be at least the given length on its longer side, so missing, misplaced or shrunk ink
    // fails.
    const QRectF ink = InkBox(Rasterise(pdf, m_dir.filePath(QStringLiteral("shape"))));
    QVERIFY2(!ink.isEmpty() && inside.adjusted(-40, -40, 40, 40).contains(ink)
                 && qMax(ink.width(), ink.height()) >= length,
             qPrintable(QStringLiteral("ink at %1, %2, %3 x %4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
}

void TestPrinting::currentPositionRules()
{
    PrintRecording recording;
    TestPrinters printers;
    printers.addRecordingPrinter(QStringLiteral("Receipt"), &recording);
    SelectPrinter(QStringLiteral("Receipt"));
    PrintDocument document(QStringLiteral("Slip"));
    document.setPageSizeTwips(4423, 5670);
    const double small = document.lineHeight();
    document.setFontSize(14);
    const double large = document.lineHeight();
    // lineHeight follows the font size: at 14 points it must exceed 1.3 times the height before
    // the size was set.
    QVERIFY(large > small * 1.3);
    const double plain = document.textWidth(QStringLiteral("Entry Cost"));
    document.setFontBold(true);
    QVERIFY(document.textWidth(QStringLiteral("Entry Cost")) > plain);

    document.moveTo(100, 200);
    document.PrintUnicodeText(QStringLiteral("Zoë"), false);
    // With false, PrintUnicodeText leaves the position where it was.
    QCOMPARE(QPointF(document.currentX(), document.currentY()), QPointF(100, 200));
    document.continuingPrint(QStringLiteral("Ref: "));
    // continuingPrint advances only X, by the width of its text, and keeps Y.
    QCOMPARE(document.currentX(), 100 + document.textWidth(QStringLiteral("Ref: ")));
    QCOMPARE(document.currentY(), 200.0);
    document.PrintUnicodeText(QStringLiteral("Ünïcode"), true);
    // With true the position goes to the left edge, one line height lower: (0, 200 + large).
    QCOMPARE(QPointF(document.currentX(), document.currentY()), QPointF(0, 200 + large));
    document.linePrint();
    document.linePrint(QStringLiteral("last"));
    QCOMPARE(QPointF(document.currentX(), document.currentY()), QPointF(0, 200 + 3 * large));
    document.endDoc();

    QCOMPARE(recording.jobs.size(), 1);
    const RecordedJob &job = recording.jobs.first();
    QCOMPARE(job.title, QStringLiteral("Slip"));
    QCOMPARE(job.pageSize, QSizeF(4423, 5670));
    QVERIFY(job.ended);
    using Path = PrintedItem::TextPath;
    // Each item records where it was printed, not where the position went afterwards: the empty
    // linePrint is at 200 + large and "last" at 200 + 2 × large, leaving the position at 200 + 3 ×
    // large.
    const QList<std::tuple<QString, Path, QPointF>> expected{
        {QStringLiteral("Zoë"), Path::Unicode, QPointF(100, 200)},
        {QStringLiteral("Ref: "), Path::Continuing, QPointF(100, 200)},
        {QStringLiteral("Ünïcode"), Path::Unicode, QPointF(100 + document.textWidth(QStringLiteral("Ref: ")), 200)},
        {QString(), Path::Line, QPointF(0, 200 + large)},
        {QStringLiteral("last"), Path::Line, QPointF(0, 200 + 2 * large)}};
    QCOMPARE(job.items.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const PrintedItem &item = job.items.at(i);
        QCOMPARE(item.text, std::get<0>(expected.at(i)));
        QCOMPARE(item.path, std::get<1>(expected.at(i)));
        QCOMPARE(item.at, std::get<2>(expected.at(i)));
        // No font name was ever set, so every item carries "Arial", together with the size and
        // bold set before the first item.
        QCOMPARE(item.fontName, QStringLiteral("Arial"));
        QCOMPARE(item.fontSize, 14.0);
        QVERIFY(item.bold);
    }
}

void TestPrinting::printerFailures_data()
{
    QTest::addColumn<int>("failAtStep");
    // -1 never fails; 2 lets "first" through and fails on "second"; 4 fails only after all three
    // texts are recorded.
    QTest::addColumn<int>("items");  // recorded before the failure
    QTest::addColumn<bool>("ended");
    // The drawer pulse is recorded only when the whole document prints; any failure, even after
    // the three texts, leaves no kick.
    QTest::addColumn<bool>("kicked");

    QTest::newRow("no failure") << -1 << 3 << true << true;
    QTest::newRow("printer fails to start") << 0 << 0 << false << false;
    QTest::newRow("fails at the second line") << 2 << 1 << false << false;
    QTest::newRow("fails when the document ends") << 4 << 3 << false << false;
}

void TestPrinting::printerFailures()
{
    QFETCH(int, failAtStep);
    QFETCH(int, items);
    QFETCH(bool, ended);
    QFETCH(bool, kicked);
    PrintRecording recording;
    recording.failAtStep = failAtStep;
    TestPrinters printers;
    printers.addRecordingPrinter(QStringLiteral("Receipt"), &recording);
    SelectPrinter(QStringLiteral("Receipt"));
    CashDrawerRecorder drawer;

    bool failed = false;
    try {
        // Built inside the try so that a PrintError from any call, endDoc included, lands in the
        // catch with the job left as recorded so far.
        PrintDocument document;
        document.linePrint(QStringLiteral("first"));
        document.linePrint(QStringLiteral("second"));
        document.PrintUnicodeText(QStringLiteral("third"), true);
        document.CashDrawerKick();
        // CashDrawerKick leaves the document on the "control" font at size 10.
        QCOMPARE(document.fontName(), QStringLiteral("control"));
        QCOMPARE(document.fontSize(), 10.0);
        document.endDoc();
    } catch (const PrintError &) {
        failed = true;
    }
    QCOMPARE(failed, failAtStep >= 0);
    // Even a failure at the start leaves one recorded job, with no items in it.
    QCOMPARE(recording.jobs.size(), 1);
    QCOMPARE(recording.jobs.first().items.size(), items);
    QCOMPARE(recording.jobs.first().ended, ended);
    QCOMPARE(drawer.kicks(), kicked ? QStringList{QStringLiteral("Receipt")} : QStringList());
}

void TestPrinting::openCashDrawer_data()
{
    QTest::addColumn<QString>("receiptPrinter");
    QTest::addColumn<QString>("kicked");
    // A receipt printer that is not installed opens nothing: the pulse never goes to another queue.
    QTest::newRow("receipt printer") << "Receipt" << "Receipt";
    QTest::newRow("None: no kick") << "None" << "";
    QTest::newRow("letter case differs: no kick") << "receipt" << "";
}

void TestPrinting::openCashDrawer()
{
    QFETCH(QString, receiptPrinter);
    QFETCH(QString, kicked);
    PrintRecording receipt, cards;
    TestPrinters printers;
    printers.addRecordingPrinter(QStringLiteral("Receipt"), &receipt);
    printers.addRecordingPrinter(QStringLiteral("Cards"), &cards);
    // "Cards" is current before the kick, so the check after it shows whether OpenCashDrawer
    // switched to the receipt printer, which happens only when the receipt name matches a
    // registered printer exactly.
    SelectPrinter(QStringLiteral("Cards"));
    // mMain::ReceiptPrinter is global and keeps its value between tests, so each cash drawer test
    // sets it first.
    mMain::ReceiptPrinter = receiptPrinter;
    CashDrawerRecorder drawer;

    OpenCashDrawer();
    QCOMPARE(drawer.kicks(), kicked.isEmpty() ? QStringList() : QStringList{kicked});
    QCOMPARE(CurrentPrinter(), kicked.isEmpty() ? QStringLiteral("Cards") : kicked);
    // The kick is a pulse of its own: no page is printed for it.
    QVERIFY(receipt.jobs.isEmpty() && cards.jobs.isEmpty());
}

void TestPrinting::openCashDrawerReportsNothing()
{
    // The real drawer, with a receipt printer that the print system does not know.
    PrintRecording receipt;
    TestPrinters printers;
    printers.addRecordingPrinter(QStringLiteral("Receipt"), &receipt);
    mMain::ReceiptPrinter = QStringLiteral("Receipt");
    // DialogScript collects the messages that would be shown to the user; none may appear.
    DialogScript dialogs;
    OpenCashDrawer();
    QVERIFY(dialogs.messages().isEmpty());
    // The receipt printer stays current after the kick.
    QCOMPARE(CurrentPrinter(), QStringLiteral("Receipt"));
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
