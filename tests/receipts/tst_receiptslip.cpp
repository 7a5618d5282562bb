/*
 * Tests how receipt slips are laid out and printed: buy-ins, rebuys, add-ons, chip counts, bulk
 * sales, prizes, cancellations and reprinted copies. Each test fills a slip or stored row and
 * prints it to a recording test printer. The recorded drawing steps are turned into text and
 * compared with a golden file under tests/receipts/golden, and the cash-drawer kicks are checked
 * as well. init puts the shared mMain settings into one known state before every test, and the
 * golden files depend on that state. Test objects that record printers, the drawer, dialogs and
 * the clock are created inside each test before anything is printed. Other tests check picture
 * placement, printer failures with their messages, and a PDF that is read back as text.
 */
#include "database/configsettings.h"
#include "database/wallclock.h"
#include "desk/receiptslip.h"
#include "formkit/dialogs.h"
#include "output/cashdrawer.h"
#include "output/printing.h"
#include "values/mMain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Uses fixed notation with one decimal, so 350 becomes "350.0" and 2948.4 stays "2948.4".
// Coordinates in the golden files and in the picture checks are therefore compared as rounded
// text.
QString number(double value)
{
    return QString::number(value, 'f', 1);
}

// The drawing steps of a recorded job, one line each, as the golden files hold them.
QString Rendered(const RecordedJob &job)
{
    // Gives each text path a one-letter tag at the start of its line. QHash::value returns an
    // empty tag for a path that is not listed here.
    static const QHash<PrintedItem::TextPath, QString> paths{{PrintedItem::TextPath::Line, QStringLiteral("L")},
                                                            {PrintedItem::TextPath::Continuing, QStringLiteral("C")},
                                                            {PrintedItem::TextPath::Unicode, QStringLiteral("U")}};
    // The first line always records the page size in the same one-decimal form as the coordinates.
    QStringList lines{QStringLiteral("page %1 x %2").arg(number(job.pageSize.width()), number(job.pageSize.height()))};
    for (const PrintedItem &item : job.items) {
        // The position is written as "x,y" and shared by every kind of step below.
        const QString at = number(item.at.x()) + u',' + number(item.at.y());
        switch (item.kind) {
        case PrintedItem::Kind::Text:
            // A text step is written as its tag, position, font name, point size, an optional "
            // bold" and the text in quotes, so a change to any of these alters the golden file.
            lines << QStringLiteral("%1 %2 %3 %4%5 \"%6\"")
                         .arg(paths.value(item.path), at, item.fontName, QString::number(item.fontSize),
                              item.bold ? QStringLiteral(" bold") : QString(), item.text);
            break;
        case PrintedItem::Kind::Rule:
            lines << QStringLiteral("rule %1 to %2,%3").arg(at, number(item.end.x()), number(item.end.y()));
            break;
        case PrintedItem::Kind::Picture:
            lines << QStringLiteral("picture %1 %2 %3 x %4")
                         .arg(QFileInfo(item.text).fileName(), at, number(item.size.width()), number(item.size.height()));
            break;
        case PrintedItem::Kind::NewPage:
            lines << QStringLiteral("new page");
            break;
        }
    }
    // A job that was abandoned part-way has no "end" line, so it can never match a complete golden
    // file.
    if (job.ended)
        lines << QStringLiteral("end");
    // The output ends with a trailing newline, so the whole text matches a golden file that ends
    // in one newline.
    return lines.join(u'\n') + u'\n';
}

// The job as the golden file of that name holds it; KIVOR_WRITE_GOLDEN writes the file instead.
void CompareWithGolden(const RecordedJob &job, const QString &golden)
{
    const QString rendered = Rendered(job);
    // The golden files are read from the source tree, not the build directory, through the
    // KIVOR_SOURCE_DIR string joined at compile time.
    QFile file(QStringLiteral(KIVOR_SOURCE_DIR "/tests/receipts/golden/") + golden + QStringLiteral(".txt"));
    // When this variable is set, the current output overwrites the golden file and nothing is
    // compared, so in this mode any slip passes.
    if (qEnvironmentVariableIsSet("KIVOR_WRITE_GOLDEN")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(rendered.toUtf8());
    } else {
        // The file name is the failure message, so a missing golden file can be identified.
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        // A failed QCOMPARE here returns only from this helper, which is why callers check
        // QTest::currentTestFailed afterwards.
        QCOMPARE(rendered, QString::fromUtf8(file.readAll()));
    }
}

// A price of 110 with an admin fee of 10 gives "Entry Cost: $110 ($100+$10)", as the PDF test
// expects. Receipt number 1234 is the number that appears in the failure messages.
BuyInSlip TournamentSlip()
{
    BuyInSlip slip;
    slip.eventName = QStringLiteral("Sunday Special");
    slip.venue = QStringLiteral("Main Room");
    slip.eventDate = QDate(2026, 3, 5);
    slip.eventTime = QTime(19, 30);
    slip.tableName = QStringLiteral("7");
    slip.seatNo = 4;
    slip.receiptNo = 1234;
    slip.entryCost = Currency::fromWhole(110);
    slip.rowAdminFee = Currency::fromWhole(10);
    slip.playerName = QStringLiteral("Ann Lee");
    slip.playerNumber = QStringLiteral("4711");
    return slip;
}

// The stored row of a tournament entry, as the cancellation and the reprint read it.
StoredReceipt StoredTournamentReceipt(const QString &type)
{
    // The values match TournamentSlip, so a cancellation or copy prints the same event, seat and
    // player as the original sale. Only the type chosen by the caller differs.
    StoredReceipt row;
    row.receiptNo = 1234;
    row.type = type;
    row.tournamentId = 3;
    row.eventName = QStringLiteral("Sunday Special");
    row.venue = QStringLiteral("Main Room");
    row.eventDate = QDate(2026, 3, 5);
    row.eventTime = QTime(19, 30);
    row.tableName = QStringLiteral("7");
    row.seatNo = 4;
    row.amount = Currency::fromWhole(110);
    row.adminFee = Currency::fromWhole(10);
    row.playerName = QStringLiteral("Ann Lee");
    row.playerNumber = QStringLiteral("4711");
    row.staffName = QStringLiteral("Cash Ier");
    return row;
}

}  // namespace

class TestReceiptSlip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and sets the settings that the golden files were written
    // with.
    void init();
    // Resets the global settings again so that changes made by the last test do not carry beyond
    // this class.
    void cleanup() { mMain::ResetState(); }

    void entryCostText_data();
    void entryCostText();
    void goldenSlips_data();
    void goldenSlips();
    void slipsOfTheOtherDesks_data();
    void slipsOfTheOtherDesks();
    void cancellationSlips_data();
    void cancellationSlips();
    void copySlips_data();
    void copySlips();
    void picturesOfFilePath();
    void kickOnlyOnTheFirstSlip();
    void printerFailures_data();
    void printerFailures();
    void pdfSlipReadsBack();

private:
    // Lives as long as the test object. FilePath points into it, so the pictures saved by
    // picturesOfFilePath are looked up there.
    QTemporaryDir m_dir;
    // Both recordings are emptied in init, so every test starts counting jobs from zero.
    PrintRecording m_receipt, m_office;
};

void TestReceiptSlip::init()
{
    // The state is reset first so that only the values set below differ from the defaults.
    mMain::ResetState();
    m_receipt = PrintRecording();
    m_office = PrintRecording();
    mMain::ReceiptPrinter = QStringLiteral("Receipt");
    mMain::SystemStyle = QStringLiteral("VELD");
    mMain::CurrencySymbol = QStringLiteral("$");
    mMain::DayMonthShort = QStringLiteral("d/m");
    // The odd capitalisation shows in the PDF check how the caption is printed, as "Player
    // NUMBER".
    mMain::PlayerNumberCaption = QStringLiteral("player NUMBER");
    mMain::ReceiptHeader = QStringLiteral("THE CARD ROOM");
    mMain::ReceiptFooter2 = QStringLiteral("Good luck!");
    mMain::ReceiptFooter = QStringLiteral("Keep this receipt");
    mMain::PrintFees = true;
    mMain::PrintReceivedBy = true;
    mMain::PrintReferenceNo = true;
    mMain::StaffName = QStringLiteral("Cash Ier");
    mMain::VenueName = QStringLiteral("The Card Room");
    // A trailing slash is added because picture paths are built by appending a file name straight
    // onto FilePath.
    mMain::FilePath = m_dir.path() + u'/';
}

void TestReceiptSlip::entryCostText_data()
{
    QTest::addColumn<int>("price");
    QTest::addColumn<int>("admin");
    QTest::addColumn<int>("other");
    QTest::addColumn<bool>("printFees");
    QTest::addColumn<QString>("text");
    // The price is the total and the bracket splits it, so 110 with a fee of 10 shows a base of
    // 110 − 10 = 100. A zero fee is left out, a slip with no fees has no bracket, and 1250 is
    // grouped as "1,250".
    QTest::newRow("admin fee") << 110 << 10 << 0 << true << "Entry Cost: $110 ($100+$10)";
    QTest::newRow("both fees") << 120 << 10 << 10 << true << "Entry Cost: $120 ($100+$10+$10)";
    QTest::newRow("other fee only") << 110 << 0 << 10 << true << "Entry Cost: $110 ($100+$10)";
    QTest::newRow("no fees") << 110 << 0 << 0 << true << "Entry Cost: $110";
    QTest::newRow("fees not printed") << 110 << 10 << 0 << false << "Entry Cost: $110";
    QTest::newRow("thousands") << 1250 << 0 << 0 << true << "Entry Cost: $1,250";
}

void TestReceiptSlip::entryCostText()
{
    QFETCH(int, price);
    QFETCH(int, admin);
    QFETCH(int, other);
    QFETCH(bool, printFees);
    QFETCH(QString, text);
    // entryCostText reads PrintFees, so the setting must be changed before the call.
    mMain::PrintFees = printFees;
    QCOMPARE(ReceiptSlipWriter::entryCostText(Currency::fromWhole(price), Currency::fromWhole(admin),
                                              Currency::fromWhole(other)),
             text);
}

void TestReceiptSlip::goldenSlips_data()
{
    QTest::addColumn<QString>("golden");
    // Each row names a golden file, and goldenSlips derives the slip and settings from that name.
    QTest::newRow("tournament, fees, staff and reference") << "veld-tournament";
    QTest::newRow("points payment and balance in the domestic style") << "other-points";
    QTest::newRow("single table, staff and reference off, empty footer") << "veld-single";
    QTest::newRow("single table in the slots style, reference only") << "intslots-single";
    QTest::newRow("tournament in the slots style, staff only") << "intslots-tournament";
}

void TestReceiptSlip::goldenSlips()
{
    QFETCH(QString, golden);
    BuyInSlip slip = TournamentSlip();
    // The domestic style with payment in points: 1100 points paid, leaving a balance of 2500.
    if (golden == QLatin1String("other-points")) {
        mMain::SystemStyle = QStringLiteral("OTHER");
        slip.paidWithPoints = true;
        slip.fppPointsPaid = 1100;
        slip.fppBalance = 2500;
    } else if (golden.endsWith(QLatin1String("single"))) {
        slip.singleSale = true;
        slip.tableName = QStringLiteral("S1");
        slip.eventTime = QTime(20, 0);
        mMain::PrintReceivedBy = false;
        mMain::PrintReferenceNo = golden.startsWith(QLatin1String("intslots"));
        mMain::ReceiptFooter2.clear();
    } else if (golden == QLatin1String("intslots-tournament")) {
        mMain::PrintReferenceNo = false;
    }
    // The slots style is set after the branches, so it also applies to "intslots-single", which
    // took the single-table branch.
    if (golden.startsWith(QLatin1String("intslots")))
        mMain::SystemStyle = QStringLiteral("INTSLOTS");
    // The printed date and time come from this fixed clock, which holds for as long as the object
    // is in scope.
    const WallClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(19, 12)));
    TestPrinters printers;
    // The name "Receipt" matches mMain::ReceiptPrinter from init, so the slip reaches this
    // recording.
    printers.addRecordingPrinter(QStringLiteral("Receipt"), &m_receipt);
    CashDrawerRecorder drawer;

    // The true argument asks for a drawer kick, as kickOnlyOnTheFirstSlip shows by passing false
    // for the copy.
    QVERIFY(PrintBuyInReceipt(slip, true));
    QCOMPARE(m_receipt.jobs.size(), 1);
    CompareWithGolden(m_receipt.jobs.first(), golden);
    // Stops the test after a golden mismatch, because the failed comparison inside the helper only
    // returned from the helper.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(drawer.kicks(), QStringList{QStringLiteral("Receipt")});
}

void TestReceiptSlip::slipsOfTheOtherDesks_data()
{
    QTest::addColumn<QString>("golden");
    QTest::addColumn<bool>("kick");
    QTest::newRow("rebuy with its fee") << "rebuy" << true;
    QTest::newRow("add-on in the slots style, fees not printed") << "addon-intslots" << true;
    QTest::newRow("chip count") << "chipcount" << false;
    QTest::newRow("chip count without staff and reference lines") << "chipcount-plain" << false;
    QTest::newRow("bulk rebuys only") << "bulk" << true;
    QTest::newRow("prize of a tournament place with points") << "prize-tournament" << true;
    QTest::newRow("points-only place, reference only") << "prize-points-only" << true;
    QTest::newRow("single table in the slots style, staff and reference off") << "prize-single" << true;
}

// The rebuy, add-on, chip-count, bulk and prize slips, each as its golden file holds it.
void TestReceiptSlip::slipsOfTheOtherDesks()
{
    QFETCH(QString, golden);
    QFETCH(bool, kick);
    const WallClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(21, 5)));
    TestPrinters printers;
    printers.addRecordingPrinter(QStringLiteral("Receipt"), &m_receipt);
    CashDrawerRecorder drawer;
    const BuyInSlip sale = TournamentSlip();
    // The seat part shared by every slip in this test, with receipt number 1240 and player number
    // "0047".
    const SeatSlip seat{sale.eventName, sale.venue,  sale.eventDate, sale.eventTime,
                        sale.tableName, sale.seatNo, 1240,           sale.playerName, QStringLiteral("0047")};
    if (golden.startsWith(QLatin1String("rebuy")) || golden.startsWith(QLatin1String("addon"))) {
        RebuySlip slip;
        // Assigning through the base reference copies only the SeatSlip part. Fields specific to
        // the slip keep their defaults until they are set below.
        static_cast<SeatSlip &>(slip) = seat;
        slip.caption = golden.startsWith(QLatin1String("rebuy")) ? QStringLiteral("Rebuy") : QStringLiteral("Addon");
        slip.amount = Currency::fromWhole(50);
        slip.adminFee = Currency::fromWhole(5);
        if (golden.endsWith(QLatin1String("intslots"))) {
            mMain::SystemStyle = QStringLiteral("INTSLOTS");
            mMain::PrintFees = false;
        }
        QVERIFY(PrintRebuyReceipt(slip));
    } else if (golden.startsWith(QLatin1String("chipcount"))) {
        if (golden.endsWith(QLatin1String("plain")))
            mMain::PrintReceivedBy = mMain::PrintReferenceNo = false;
        ChipCountSlip slip;
        static_cast<SeatSlip &>(slip) = seat;
        slip.receiptNo = 1241;
        slip.playerNumber = QStringLiteral("47");
        slip.chips = 1234567;
        QVERIFY(PrintChipCountReceipt(slip));
    } else if (golden.startsWith(QLatin1String("prize"))) {
        PrizeSlip slip;
        static_cast<SeatSlip &>(slip) = seat;
        slip.points = 1500;
        slip.amount = Currency::fromTicks(12345600);  // 1234.56 prints as 1,235
        slip.place = 22;
        if (golden.endsWith(QLatin1String("points-only"))) {
            // The points-only place has no cash amount, so the slip carries just the 1500 points.
            slip.amount = Currency();
            slip.place = 12;
            mMain::PrintReceivedBy = false;
        } else if (golden.endsWith(QLatin1String("single"))) {
            mMain::SystemStyle = QStringLiteral("INTSLOTS");
            mMain::PrintReceivedBy = mMain::PrintReferenceNo = false;
            slip.singleTable = true;
            slip.tableName = QStringLiteral("S1");
            slip.points = 0;
            slip.place = 3;
        }
        QVERIFY(PrintPrizeReceipt(slip, true));
    } else {
        // The bulk slip has the event and venue, an amount of 1500, an empty second amount and
        // receipt number 1242.
        QVERIFY(PrintBulkReceipt({sale.eventName, sale.venue, Currency::fromWhole(1500), Currency(), 1242}));
    }
    QCOMPARE(m_receipt.jobs.size(), 1);
    CompareWithGolden(m_receipt.jobs.first(), golden);
    if (QTest::currentTestFailed())
        return;
    // Chip-count slips expect no kick, while the other rows expect exactly one kick on "Receipt".
    QCOMPARE(drawer.kicks(), kick ? QStringList{QStringLiteral("Receipt")} : QStringList());
}

void TestReceiptSlip::cancellationSlips_data()
{
    QTest::addColumn<QString>("golden");
    QTest::addColumn<bool>("kick");
    QTest::newRow("tournament buy-in, drawer ticked") << "cancel-tournament" << true;
    QTest::newRow("single table in the slots style, staff and reference off") << "cancel-single" << false;
    QTest::newRow("chip count") << "cancel-chipcount" << false;
    QTest::newRow("prize of place 1 with points") << "cancel-prize" << false;
}

// The slip of a cancelled row: its own title and staff line, the kept amount without fees, the
// prize layout of a stored prize, and no style variants.
void TestReceiptSlip::cancellationSlips()
{
    QFETCH(QString, golden);
    QFETCH(bool, kick);
    const WallClockOverride clock(QDateTime(QDate(2026, 3, 6), QTime(10, 15)));
    TestPrinters printers;
    printers.addRecordingPrinter(QStringLiteral("Receipt"), &m_receipt);
    CashDrawerRecorder drawer;
    // A cancellation prints the current staff name, so a name different from the seller's makes
    // its staff line visible in the golden file.
    mMain::StaffName = QStringLiteral("Can Celler");
    CancellationSlip slip;
    StoredReceipt &row = slip.row;
    // By default the kept amount equals the stored amount of 110. The chip-count row replaces it
    // with the chip count.
    row = StoredTournamentReceipt(QStringLiteral("Cancelled Receipt"));
    slip.keptAmount = row.amount;
    // Only the tournament row asks for the drawer, and the kick check at the end follows this
    // flag.
    slip.openDrawer = kick;
    if (golden.endsWith(QLatin1String("single"))) {
        mMain::SystemStyle = QStringLiteral("INTSLOTS");
        mMain::PrintReceivedBy = mMain::PrintReferenceNo = false;
        // A tournament id of 0, together with singleTable and the table date and time, selects the
        // single-table layout.
        row.tournamentId = 0;
        row.eventName = QStringLiteral("SIT-&-GO");
        row.tableName = QStringLiteral("S1");
        slip.singleTable = true;
        slip.tableDate = QDate(2026, 3, 6);
        slip.tableTime = QTime(2, 0);
    } else if (golden.endsWith(QLatin1String("chipcount"))) {
        row.type = QStringLiteral("Cancelled Chip Count");
        row.amount = Currency();
        row.chipCount = 1234567;
        // For a chip count, the kept amount carries the 1234567 chips rather than money.
        slip.keptAmount = Currency::fromWhole(1234567);
    } else if (golden.endsWith(QLatin1String("prize"))) {
        row.type = QStringLiteral("Cancelled Prize");
        row.amount = Currency::fromWhole(500);
        row.place = 1;
        // A cancelled prize with a place and points uses the prize layout.
        slip.points = 50;
    }

    QVERIFY(PrintCancellationReceipt(slip));
    QCOMPARE(m_receipt.jobs.size(), 1);
    CompareWithGolden(m_receipt.jobs.first(), golden);
    QCOMPARE(drawer.kicks(), kick ? QStringList{QStringLiteral("Receipt")} : QStringList());
}

void TestReceiptSlip::copySlips_data()
{
    QTest::addColumn<QString>("golden");
    QTest::newRow("buy-in paid with points, domestic style with the balance") << "copy-points-other";
    QTest::newRow("rebuy in the slots style") << "copy-rebuy-intslots";
    QTest::newRow("single-table prize in the slots style") << "copy-prize-intslots";
    QTest::newRow("cancelled prize without points, staff and reference off") << "copy-cancelled-prize";
}

// A copy rebuilt from its stored row: the title by its type, the cashier who wrote it, the date of
// the reprint, never a kick.
void TestReceiptSlip::copySlips()
{
    QFETCH(QString, golden);
    const WallClockOverride clock(QDateTime(QDate(2026, 3, 7), QTime(9, 40)));
    TestPrinters printers;
    printers.addRecordingPrinter(QStringLiteral("Receipt"), &m_receipt);
    CashDrawerRecorder drawer;
    // "Sold By" differs from the staff name set in init, so the golden file shows which of the two
    // names a copy prints.
    StoredReceipt row = StoredTournamentReceipt(QStringLiteral("Receipt"));
    row.staffName = QStringLiteral("Sold By");
    if (golden == QLatin1String("copy-points-other")) {
        mMain::SystemStyle = QStringLiteral("OTHER");
        row.amount = row.adminFee = Currency();
        // The points are stored as negative because they were spent, while the amount and fee are
        // left empty.
        row.fppPoints = -1100;
        row.fppBalance = 2500;
    } else if (golden == QLatin1String("copy-rebuy-intslots")) {
        mMain::SystemStyle = QStringLiteral("INTSLOTS");
        row.type = QStringLiteral("Player Rebuy");
    } else if (golden == QLatin1String("copy-prize-intslots")) {
        mMain::SystemStyle = QStringLiteral("INTSLOTS");
        row.type = QStringLiteral("Prize");
        row.tournamentId = 0;
        row.tableName = QStringLiteral("S1");
        row.amount = Currency::fromWhole(300);
        row.place = 12;
        row.prizePoints = 40;
    } else {
        mMain::PrintReceivedBy = mMain::PrintReferenceNo = false;
        row.type = QStringLiteral("Cancelled Prize");
        row.amount = Currency::fromWhole(300);
        row.place = 23;
    }
    // Printing a copy takes no kick argument, so the drawer recording must stay empty.
    QVERIFY(PrintReceiptCopy(row));
    QCOMPARE(m_receipt.jobs.size(), 1);
    CompareWithGolden(m_receipt.jobs.first(), golden);
    QVERIFY(drawer.kicks().isEmpty());
}

void TestReceiptSlip::picturesOfFilePath()
{
    // A 2:1 logo and square table and seat pictures.
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::black);
    // The pictures are saved in FilePath under the names that printing looks for: logo.jpg,
    // table.jpg and seat.jpg.
    QVERIFY(wide.save(mMain::FilePath + QStringLiteral("logo.jpg"), "JPG"));
    QImage square(50, 50, QImage::Format_RGB32);
    square.fill(Qt::black);
    QVERIFY(square.save(mMain::FilePath + QStringLiteral("table.jpg"), "JPG"));
    QVERIFY(square.save(mMain::FilePath + QStringLiteral("seat.jpg"), "JPG"));
    TestPrinters printers;
    printers.addRecordingPrinter(QStringLiteral("Receipt"), &m_receipt);
    CashDrawerRecorder drawer;

    // Printing happens after the pictures exist, so the slip can include all three.
    QVERIFY(PrintBuyInReceipt(TournamentSlip(), true));
    QList<PrintedItem> pictures;
    QString tableText, seatText;
    for (const PrintedItem &item : m_receipt.jobs.first().items) {
        if (item.kind == PrintedItem::Kind::Picture)
            pictures << item;
        // Records the x position of the text line, so its distance from the picture can be
        // checked.
        if (item.text.startsWith(QLatin1String("Table: ")))
            tableText = number(item.at.x());
        if (item.text.startsWith(QLatin1String("Seat: ")))
            seatText = number(item.at.x());
    }
    QCOMPARE(pictures.size(), 3);
    // The logo keeps its 2:1 shape at 2430 by 1215. Centring it on x = 2300 puts its left edge at
    // 2300 − 1215 = 1085.
    QCOMPARE(pictures[0].at, QPointF(2300 - 1215, 0));  // the logo, 2430 wide, centred on 2300
    QCOMPARE(pictures[0].size, QSizeF(2430, 1215));
    // The square table picture is 350 by 350 at the left margin, so the table text starts at x =
    // 350.
    QCOMPARE(pictures[1].at, QPointF(0, 2948.4));
    QCOMPARE(pictures[1].size, QSizeF(350, 350));
    QCOMPARE(tableText, QStringLiteral("350.0"));  // the table text follows its picture
    // The seat text starts at 3118.5, so its 350-wide picture starts at 3118.5 − 350 = 2768.5, at
    // the same height as the table picture.
    QCOMPARE(pictures[2].at, QPointF(3118.5 - 350, 2948.4));  // the seat picture ends where its text begins
    QCOMPARE(seatText, QStringLiteral("3118.5"));
}

void TestReceiptSlip::kickOnlyOnTheFirstSlip()
{
    TestPrinters printers;
    printers.addRecordingPrinter(QStringLiteral("Receipt"), &m_receipt);
    CashDrawerRecorder drawer;
    // The first slip asks for a kick and the second does not, so exactly one kick is recorded
    // across two jobs.
    QVERIFY(PrintBuyInReceipt(TournamentSlip(), true));
    QVERIFY(PrintBuyInReceipt(TournamentSlip(), false));
    QCOMPARE(drawer.kicks(), QStringList{QStringLiteral("Receipt")});
    QCOMPARE(m_receipt.jobs.size(), 2);
    // The copy is the same slip.
    QCOMPARE(m_receipt.texts(1), m_receipt.texts(0));
}

void TestReceiptSlip::printerFailures_data()
{
    QTest::addColumn<QString>("receiptPrinter");
    QTest::addColumn<int>("failAtStep");
    // failAtStep makes the recording fail at that output step, and −1 means it never fails. The
    // last two rows fail because no printer with the requested name is installed.
    QTest::newRow("fails at the first output") << "Receipt" << 0;
    QTest::newRow("fails half-way") << "Receipt" << 9;
    QTest::newRow("receipt printer not installed") << "Gone" << -1;
    // The expected failure shows that the printer name "receipt" does not match the installed
    // "Receipt".
    QTest::newRow("name differs in letter case") << "receipt" << -1;
}

void TestReceiptSlip::printerFailures()
{
    QFETCH(QString, receiptPrinter);
    QFETCH(int, failAtStep);
    mMain::ReceiptPrinter = receiptPrinter;
    m_receipt.failAtStep = failAtStep;
    TestPrinters printers;
    printers.addRecordingPrinter(QStringLiteral("Office"), &m_office);
    printers.addRecordingPrinter(QStringLiteral("Receipt"), &m_receipt);
    // With Office selected as the current printer, the final check confirms that a failed receipt
    // is never sent there instead.
    SelectPrinter(QStringLiteral("Office"));
    CashDrawerRecorder drawer;
    // Records messages instead of showing them, so their icon and text can be checked.
    DialogScript dialogs;

    // A print that fails returns false and shows one exclamation message naming the receipt number
    // 1234.
    QVERIFY(!PrintBuyInReceipt(TournamentSlip(), true));
    QCOMPARE(dialogs.messages().size(), 1);
    const ShownMessage shown = dialogs.messages().first();
    QCOMPARE(shown.icon, MsgIcon::Exclamation);
    QVERIFY(shown.text.startsWith(QStringLiteral("There is a problem with your printer and the\nreceipt could not be printed!\n\n")));
    QVERIFY(shown.text.endsWith(QStringLiteral("re-print this receipt (no. 1234).")));
    QVERIFY(drawer.kicks().isEmpty());
    // The slip of a cancellation says what was done instead.
    CancellationSlip cancelled;
    // Only the receipt number is set, and it is the number the message refers to.
    cancelled.row.receiptNo = 77;
    cancelled.openDrawer = true;
    QVERIFY(!PrintCancellationReceipt(cancelled));
    QVERIFY(dialogs.messages().last().text.contains(QStringLiteral("receipt has been cancelled.")));
    QVERIFY(dialogs.messages().last().text.endsWith(QStringLiteral("re-print this receipt receipt (no. 77).")));
    // A failed reprint has its own message and does not mention the receipt number.
    QVERIFY(!PrintReceiptCopy(cancelled.row));
    QCOMPARE(dialogs.messages().last().text,
             QStringLiteral("The receipt could not be re-printed!\nCorrect the printer problem and try again."));
    QVERIFY(drawer.kicks().isEmpty());
    QVERIFY(m_office.jobs.isEmpty());  // never printed elsewhere
    // A failure at step 0 or a missing printer leaves no job, while a failure half-way leaves one
    // job without "end".
    QVERIFY(m_receipt.jobs.isEmpty() || !m_receipt.jobs.first().ended);
}

void TestReceiptSlip::pdfSlipReadsBack()
{
    const QString pdf = m_dir.filePath(QStringLiteral("slip.pdf"));
    TestPrinters printers;
    // The PDF is written into the temporary directory, so no files remain in the source tree.
    printers.addPdfPrinter(QStringLiteral("Receipt"), pdf);
    CashDrawerRecorder drawer;
    QVERIFY(PrintBuyInReceipt(TournamentSlip(), true));
    QProcess pdftotext;
    // pdftotext with -layout keeps lines together, and "-" sends the text to standard output. The
    // process is given 30 seconds to finish.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // These strings cover the header, event, fees, seat, player, staff, reference and footers.
    // "Player NUMBER" comes from the caption "player NUMBER" with its first letter capitalised.
    for (const char *expected : {"THE CARD ROOM", "Sunday Special", "Main Room", "Entry Cost: $110 ($100+$10)",
                                 "Table: 7", "Seat: 4", "Player: Ann Lee", "Player NUMBER: 4711",
                                 "Received By: Cash Ier", "Reference No: 1234", "Good luck!", "Keep this receipt"})
        QVERIFY2(text.contains(QString::fromLatin1(expected)), qPrintable(QString::fromLatin1(expected) + u'\n' + text));
}

// QTEST_MAIN provides main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestReceiptSlip)
#include "tst_receiptslip.moc"
