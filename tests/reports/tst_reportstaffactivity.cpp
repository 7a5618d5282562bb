// "Staff Report" driven as a staff member drives it: the activity since the last marker classified
// into events, single tables and payment types, the slip read back from its PDF, the clearing
// (Yes and No), a row written while the slip prints reported next time, and the failures: no
// receipt printing, a receipt printer that is not installed, nothing in the journal.
#include "reportfixtures.h"

#include "output/printing.h"
#include "reports/fReportStaffActivity.h"

#include <QLabel>
#include <QPushButton>

using namespace reports_test;

namespace {

// The staff id of the logged-in member, which init puts in mMain::StaffId; rows written with any
// other staff id, such as 8 in the data, are left out of the report.
constexpr qint64 Member = 7;

// One journal row as the staff report reads it. The defaults make a Cash row at 10:00 by Member
// for "0", and an invalid tournamentId or tableName is written as Null.
struct StaffRow {
    QString type;
    QVariant tournamentId;  // invalid: Null
    QString eventName;
    QVariant tableName;     // invalid: Null
    const char *amount = "0";
    QString paymentType = QStringLiteral("Cash");
    QTime time = QTime(10, 0);
    qint64 staffId = Member;
};

// The typed null QVariants store Null in tournament_id and table_name, which is how the "Null
// tournament id without table" case reaches the report; the date defaults to Today and the time
// comes from the row.
void addStaffRow(db::Connection &c, const StaffRow &r, const QDate &date = Today)
{
    testsupport::Fixture(c).insert(QStringLiteral("transactions"),
             db::Row()
                 .set(QStringLiteral("type"), r.type)
                 .set(QStringLiteral("tournament_id"), r.tournamentId.isValid() ? r.tournamentId : QVariant(QMetaType::fromType<int>()))
                 .set(QStringLiteral("event_name"), r.eventName)
                 .set(QStringLiteral("table_name"), r.tableName.isValid() ? r.tableName : QVariant(QMetaType::fromType<QString>()))
                 .set(QStringLiteral("amount"), Money(r.amount))
                 .set(QStringLiteral("payment_type"), r.paymentType)
                 .set(QStringLiteral("staff_id"), r.staffId)
                 .set(QStringLiteral("date"), date)
                 .set(QStringLiteral("time"), r.time));
}

// A multi-table tournament row with tournament id 5 and table "T1". The report groups it by event
// name under events, never under tables.
StaffRow tournamentRow(const char *type, const char *event, const char *amount, const char *payment = "Cash")
{
    return {QString::fromLatin1(type), 5, QString::fromLatin1(event), QStringLiteral("T1"), amount, QString::fromLatin1(payment)};
}

// A single-table row with tournament id 0 and event "SIT-&-GO". The report groups it by table name
// under tables.
StaffRow tableRow(const char *type, const char *table, const char *amount, const char *payment = "Cash")
{
    return {QString::fromLatin1(type), 0, QStringLiteral("SIT-&-GO"), QString::fromLatin1(table), amount,
            QString::fromLatin1(payment)};
}

// "name count amount" of each entry, joined by "; ".
QString listed(const QList<ActivityTotal> &totals)
{
    QStringList entries;
    for (const ActivityTotal &total : totals)
        entries << QStringLiteral("%1 %2 %3").arg(total.name).arg(total.count).arg(total.amount.toShortString());
    return entries.join(QStringLiteral("; "));
}

// Each clearing writes one row whose event_name is "<STAFF REPORT>". A run reports only the
// member's rows after the last such marker, so this count shows whether an answer cleared the
// report.
int markers(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM transactions WHERE event_name = ?"), {QStringLiteral("<STAFF REPORT>")}).toInt();
}

// Blank lines are dropped and runs of spaces collapsed, so the slip's columns compare as
// single-spaced lines like "Cash 2 $1,125".
QStringList pdfLines(const QString &pdf)
{
    QStringList lines;
    for (const QString &line : PdfLayoutText(pdf).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    return lines;
}

}  // namespace

using StaffRows = QList<StaffRow>;
// Lets QTest data columns and QFETCH carry a list of rows.
Q_DECLARE_METATYPE(StaffRows)

class TestReportStaffActivity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs each test function once for every global data row that AddEngineRows adds.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void classification_data();
    void classification();
    void slipAndClearing();
    void answerNoReportsAgain();
    void clearingIsOneMarkerOfTheCollection();
    void rowWrittenBeforeYesIsReportedNextTime();
    void printerNotInstalled();
    void longSlipGoesOnOnANewPage();
    void nothingToReport();
    void noReceiptPrinting();

private:
    // Opens the report form through the fixture, by the name that RegisterReportScreens gives it
    // in init.
    fReportStaffActivity &screen() { return m_fixture.open<fReportStaffActivity>("fReportStaffActivity"); }
    // Prints the summary and answers the question, when asked, with the answer.
    void run(MsgResult answer = MsgResult::No);
    ReportFixture m_fixture;
    std::unique_ptr<TestPrinters> m_printers;
    QString m_pdf;
};

// Each test starts with member 7 logged in at access level 1 and receipts on. The receipt printer
// "Receipt" is installed as a PDF printer that writes staff.pdf in the test database's folder, so
// slips can be read back as text.
void TestReportStaffActivity::init()
{
    m_fixture.start();
    RegisterReportScreens();
    mMain::StaffId = Member;
    mMain::StaffName = QStringLiteral("Zoë Cashier");
    mMain::AccessLevel = 1;
    mMain::PrintReceipts = true;
    mMain::ReceiptPrinter = QStringLiteral("Receipt");
    m_printers = std::make_unique<TestPrinters>();
    m_pdf = m_fixture.database->folder() + QStringLiteral("/staff.pdf");
    m_printers->addPdfPrinter(QStringLiteral("Receipt"), m_pdf);
}

void TestReportStaffActivity::cleanup()
{
    m_printers.reset();
    m_fixture.end();
}

// The PDF is removed first, so a missing file afterwards proves nothing printed. The dialog record
// is cleared, so texts() holds only this run's messages. The checks after the click confirm the
// form has finished and re-enabled its button.
void TestReportStaffActivity::run(MsgResult answer)
{
    QFile::remove(m_pdf);
    m_fixture.dialogs->clear();
    m_fixture.dialogs->answer(answer);
    fReportStaffActivity &staff = screen();
    staff.cmdReport->click();
    QVERIFY(staff.cmdReport->isEnabled());
    QVERIFY(!staff.IsBusy());
}

void TestReportStaffActivity::classification_data()
{
    // The expected strings use the format of listed, and are empty when a list has no entries.
    QTest::addColumn<StaffRows>("rows");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("tables");
    QTest::addColumn<QString>("paymentTypes");
    // Events count only receipts with money, so the 0 receipt adds no count. Names differ by case,
    // so Main and main stay apart. Payment types count all three rows: Cash 3 for 100 + 0 + 50 =
    // 150.
    QTest::newRow("receipts and a free entry")
        << StaffRows{tournamentRow("Receipt", "Main", "100"), tournamentRow("Receipt", "Main", "0"),
                     tournamentRow("Receipt", "main", "50")}
        << "Main 1 100; main 1 50" << "" << "Cash 3 150";
    // Only the 2000-chip row counts, and its amount is not added, so the event shows Deep 1 0. An
    // empty payment type adds no payment line.
    QTest::newRow("chip count counts, adds no money")
        << StaffRows{tournamentRow("Chip Count", "Deep", "2000", ""), tournamentRow("Chip Count", "Deep", "0", "")}
        << "Deep 1 0" << "" << "";
    // Cancelled receipts and prizes list their event or table with count 0 and amount 0, and add
    // nothing to payment types.
    QTest::newRow("cancelled receipt and prize list their game only")
        << StaffRows{tournamentRow("Cancelled Receipt", "Main", "100"), tableRow("Prize", "Table 9", "80", ""),
                     tableRow("Cancelled Receipt", "Table 4", "20")}
        << "Main 0 0" << "Table 9 0 0; Table 4 0 0" << "";
    // Unlike events, tables count every receipt. 20 + (-5) gives Table 1 2 15, and a 0 receipt
    // still makes Table 2 1 0.
    QTest::newRow("single tables by name, any amount")
        << StaffRows{tableRow("Receipt", "Table 1", "20"), tableRow("Receipt", "Table 1", "-5"), tableRow("Receipt", "Table 2", "0")}
        << "" << "Table 1 2 15; Table 2 1 0" << "Cash 3 15";
    // " cash" and "CASH " fall into one group, shown with the first spelling and 10 + 5 = 15. The
    // empty type still adds to table T (4 rows, 25) but has no payment line.
    QTest::newRow("payment types by trimmed upper case, empty left out")
        << StaffRows{tableRow("Receipt", "T", "10", " cash"), tableRow("Receipt", "T", "5", "CASH "),
                     tableRow("Receipt", "T", "7", "Card"), tableRow("Receipt", "T", "3", "")}
        << "" << "T 4 25" << " cash 2 15; Card 1 7";
    // With no tournament id and no table, the row lands only in payment types.
    QTest::newRow("Null tournament id without table")
        << StaffRows{{QStringLiteral("Receipt"), QVariant(), QStringLiteral("Odd"), QVariant(), "12", QStringLiteral("Voucher")}}
        << "" << "" << "Voucher 1 12";
    // The staff id 8 row is left out of every list; only the member's own row is counted.
    QTest::newRow("another member's rows")
        << StaffRows{{QStringLiteral("Receipt"), 5, QStringLiteral("Main"), QVariant(), "12", QStringLiteral("Cash"), QTime(9, 0), 8},
                     tableRow("Receipt", "Mine", "1")}
        << "" << "Mine 1 1" << "Cash 1 1";
}

// Runs with the default answer No, so no marker is written before Activity() is read.
void TestReportStaffActivity::classification()
{
    QFETCH(StaffRows, rows);
    QFETCH(QString, events);
    QFETCH(QString, tables);
    QFETCH(QString, paymentTypes);
    db::Connection c = m_fixture.database->connect();
    for (const StaffRow &row : rows)
        addStaffRow(c, row);
    run();
    const StaffActivity &activity = screen().Activity();
    QCOMPARE(listed(activity.events), events);
    QCOMPARE(listed(activity.tables), tables);
    QCOMPARE(listed(activity.paymentTypes), paymentTypes);
}

void TestReportStaffActivity::slipAndClearing()
{
    // The 12-hour clock makes the slip's time read "2:05 PM" for 14:05.
    mMain::Clock24Hour = false;
    db::Connection c = m_fixture.database->connect();
    addStaffRow(c, tournamentRow("Receipt", "Sunday Special", "1100"));
    addStaffRow(c, tournamentRow("Receipt", "Sunday Special", "1100", "Card"));
    addStaffRow(c, tableRow("Receipt", "Table 3", "25"));
    m_fixture.clock->set(QDateTime(Today, QTime(14, 5)));
    // The member's name is on the form before any report runs.
    QCOMPARE(screen().Label2->text(), QStringLiteral("Zoë Cashier"));
    run(MsgResult::Yes);
    QCOMPARE(m_fixture.dialogs->texts(), QStringList{QStringLiteral("Do you want to clear this staff report?")});
    // Cash is 1100 + 25 = $1,125 and Card is $1,100, together $2,225. The tournament total is 2 ×
    // 1100 = $2,200.
    QCOMPARE(pdfLines(m_pdf), (QStringList{"STAFF ACTIVITY REPORT", "Zoë Cashier", "14/3/2026 - 2:05 PM", "Tournament Name",
                                           "Receipts Amount", "Multi-table Tournaments:", "Sunday Special", "2 $2,200",
                                           "Total $2,200", "Single-table Tournaments:", "Table 3", "1 $25", "Total $25",
                                           "Payment Types:", "Cash 2 $1,125", "Card 1 $1,100", "Total $2,225"}));
    // Answering Yes writes exactly one marker, stamped with the clock's 14:05, the member's id and
    // name, and a Null type.
    QCOMPARE(markers(c), 1);
    db::Query marker = c.select(QStringLiteral("SELECT * FROM transactions WHERE event_name = ?"), {QStringLiteral("<STAFF REPORT>")});
    QVERIFY(marker.next());
    QCOMPARE(marker.date(QStringLiteral("date")), Today);
    QCOMPARE(marker.time(QStringLiteral("time")), QTime(14, 5));
    QCOMPARE(marker.integer(QStringLiteral("staff_id")), Member);
    QCOMPARE(marker.text(QStringLiteral("staff_name")), QStringLiteral("Zoë Cashier"));
    QVERIFY(marker.isNull(QStringLiteral("type")));

    // Run again: the marker is the last row, nothing since.
    m_fixture.clock->set(QDateTime(Today, QTime(15, 0)));
    // Nothing follows the marker, so the message replaces the question. The slip still prints,
    // with "No entries processed." and $0 totals, and no second marker is written. mid(4) skips
    // the title, name, time and column header.
    run();
    QCOMPARE(m_fixture.dialogs->texts(), QStringList{QStringLiteral("There were no entries processed since the last report")});
    QCOMPARE(pdfLines(m_pdf).mid(4), (QStringList{"Receipts Amount", "Multi-table Tournaments:", "No entries processed.",
                                                  "Total $0", "Single-table Tournaments:", "No entries processed.",
                                                  "Total $0", "Payment Types:", "Total $0"}));
    QCOMPARE(markers(c), 1);
}

// The clearing is its own write operation: it needs a login, and the same collection cleared twice
// (two answers from one slip) leaves one marker.
void TestReportStaffActivity::clearingIsOneMarkerOfTheCollection()
{
    db::Connection c = m_fixture.database->connect();
    const QDateTime collectedAt(Today, QTime(14, 5));
    const Actor member{AccessLevel::Cashier, Member, QStringLiteral("Zoë Cashier")};
    // A blank Actor is refused as NotAllowed and writes no marker.
    QVERIFY(ClearStaffReport({Actor{}, collectedAt}).refusedFor(StaffReportRefusal::NotAllowed));
    QCOMPARE(markers(c), 0);
    QVERIFY(ClearStaffReport({member, collectedAt}).done());
    // Clearing the same collection time again reports done but adds no second marker.
    QVERIFY(ClearStaffReport({member, collectedAt}).done());
    QCOMPARE(markers(c), 1);
    // A collection one minute later is a new one and gets its own marker.
    QVERIFY(ClearStaffReport({member, collectedAt.addSecs(60)}).done());
    QCOMPARE(markers(c), 2);
}

void TestReportStaffActivity::answerNoReportsAgain()
{
    db::Connection c = m_fixture.database->connect();
    addStaffRow(c, tableRow("Receipt", "Table 3", "25"));
    // No leaves the 25 row unreported, so the next run at 13:00 reports it again together with the
    // new 30 row: Table 3 2 55.
    run(MsgResult::No);
    QCOMPARE(markers(c), 0);
    m_fixture.clock->set(QDateTime(Today, QTime(13, 0)));
    addStaffRow(c, tableRow("Receipt", "Table 3", "30", "Card"), Today);
    run(MsgResult::Yes);
    QCOMPARE(listed(screen().Activity().tables), QStringLiteral("Table 3 2 55"));
    QCOMPARE(markers(c), 1);
}

// The collection at 12:00:00 takes the rows before it; a row stamped in that second, as one
// entered elsewhere while the slip prints, is in the report after the marker.
void TestReportStaffActivity::rowWrittenBeforeYesIsReportedNextTime()
{
    db::Connection c = m_fixture.database->connect();
    addStaffRow(c, tableRow("Receipt", "Before", "10"));
    StaffRow meanwhile = tableRow("Receipt", "Meanwhile", "20");
    meanwhile.time = QTime(12, 0);
    addStaffRow(c, meanwhile);
    run(MsgResult::Yes);
    // The row stamped 12:00 is left out of the first report, even though its second matches the
    // collection.
    QCOMPARE(listed(screen().Activity().tables), QStringLiteral("Before 1 10"));
    QCOMPARE(markers(c), 1);
    // The clock moves on 30 seconds, so the second clearing has its own time and writes a second
    // marker.
    m_fixture.clock->set(QDateTime(Today, QTime(12, 0, 30)));
    run(MsgResult::Yes);
    QCOMPARE(listed(screen().Activity().tables), QStringLiteral("Meanwhile 1 20"));
    QCOMPARE(markers(c), 2);
}

void TestReportStaffActivity::printerNotInstalled()
{
    // "Gone" is not one of the test printers, while Office is the selected printer; the checks
    // show the slip goes to neither.
    mMain::ReceiptPrinter = QStringLiteral("Gone");
    PrintRecording office;
    m_printers->addRecordingPrinter(QStringLiteral("Office"), &office);
    SelectPrinter(QStringLiteral("Office"));
    db::Connection c = m_fixture.database->connect();
    addStaffRow(c, tableRow("Receipt", "Table 3", "25"));
    // The question is still asked after the failed print; Enter (its default, No) keeps the report.
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        // Ok is queued for the failure message, which comes before the question.
        m_fixture.dialogs->answer(MsgResult::Ok);
        run(answer);
        QCOMPARE(m_fixture.dialogs->texts(), (QStringList{QStringLiteral("Check Printer - Could not print report"),
                                                          QStringLiteral("Do you want to clear this staff report?")}));
        QCOMPARE(m_fixture.dialogs->messages().first().icon, MsgIcon::Exclamation);
        QCOMPARE(m_fixture.dialogs->messages().last().defaultButton, MsgResult::No);
        QVERIFY(office.jobs.isEmpty());
        QVERIFY(!QFile::exists(m_pdf));
        // Only Yes writes a marker, even though nothing printed.
        QCOMPARE(markers(c), answer == MsgResult::Yes ? 1 : 0);
    }
}

void TestReportStaffActivity::longSlipGoesOnOnANewPage()
{
    db::Connection c = m_fixture.database->connect();
    // Twenty events of 10 each push the slip onto at least three pages.
    for (int i = 1; i <= 20; ++i)
        addStaffRow(c, tournamentRow("Receipt", qPrintable(QStringLiteral("Event %1").arg(i)), "10"));
    run();
    QVERIFY(testsupport::PdfPageCount(m_pdf) >= 3);
    const QStringList lines = pdfLines(m_pdf);
    // The last event, the 20 × 10 = $200 total and the payment lines must still appear after the
    // page breaks.
    for (const char *expected : {"Event 1", "Event 20", "Total $200", "Payment Types:", "Cash 20 $200"})
        QVERIFY2(lines.contains(QString::fromLatin1(expected)), expected);
}

void TestReportStaffActivity::nothingToReport()
{
    db::Connection c = m_fixture.database->connect();
    // The only row belongs to staff id 8, so the member has nothing in the journal.
    addStaffRow(c, {QStringLiteral("Receipt"), 5, QStringLiteral("Main"), QVariant(), "12", QStringLiteral("Cash"), QTime(9, 0), 8});
    run();
    QCOMPARE(m_fixture.dialogs->texts(), QStringList{QStringLiteral("Nothing to report!")});
    QVERIFY(!QFile::exists(m_pdf));
}

void TestReportStaffActivity::noReceiptPrinting()
{
    // With receipt printing off, the report stops at the message: no slip, no question and no
    // marker.
    mMain::PrintReceipts = false;
    db::Connection c = m_fixture.database->connect();
    addStaffRow(c, tableRow("Receipt", "Table 3", "25"));
    run();
    QCOMPARE(m_fixture.dialogs->texts(),
             QStringList{QStringLiteral("You do not have a receipt printer installed\nor setup, this report cannot be printed!")});
    QCOMPARE(markers(c), 0);
}

QTEST_MAIN(TestReportStaffActivity)
#include "tst_reportstaffactivity.moc"
