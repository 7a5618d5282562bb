// "Banking" driven as a cashier drives it: the count typed into the real dialog, its figures and
// colours, the three checks in their order, the close of the period with the next one appended and
// the deposit slip read back; a posting made from another connection while the dialog is open
// refuses the save and shows the new figures; two workstations closing the same period at once
// close it once.
#include "reportfixtures.h"

#include "books/banking.h"
#include "database/writeoperation.h"
#include "output/cashdrawer.h"
#include "output/printing.h"
#include "reports/drawercount.h"
#include "reports/fReportBanking.h"
#include "values/currency.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <thread>

using namespace reports_test;

namespace {

// The open period as the desks leave it: credit and debit posted.
qint64 addOpenPeriod(db::Connection &c, const char *credit, const char *debit)
{
    // An earlier, already closed period three days back, with a deposit and zero balance; its id
    // is not kept.
    testsupport::Fixture(c).insert(QStringLiteral("banking"), db::Row()
                                            .set(QStringLiteral("bdate"), Today.addDays(-3))
                                            .set(QStringLiteral("btime"), QTime(18, 0))
                                            .set(QStringLiteral("bank_amount"), Money("500"))
                                            .set(QStringLiteral("credit"), Money("900"))
                                            .set(QStringLiteral("debit"), Money("400"))
                                            .set(QStringLiteral("balance"), Money("0")));
    // The open period from the day before: every counted figure empty and only credit and debit
    // taken from the caller. Its id is returned, and with the row above the ledger holds two rows
    // before any save.
    return testsupport::Fixture(c).insert(QStringLiteral("banking"), db::Row()
                                                   .set(QStringLiteral("bdate"), Today.addDays(-1))
                                                   .set(QStringLiteral("btime"), QTime(18, 0))
                                                   .set(QStringLiteral("bank_amount"), Currency())
                                                   .set(QStringLiteral("float"), Currency())
                                                   .set(QStringLiteral("drawer"), Currency())
                                                   .set(QStringLiteral("credit"), Money(credit))
                                                   .set(QStringLiteral("debit"), Money(debit))
                                                   .set(QStringLiteral("balance"), Currency())
                                                   .set(QStringLiteral("comment"), QStringLiteral(""))
                                                   .set(QStringLiteral("staff_id"), 0)
                                                   .set(QStringLiteral("staff_name"), QStringLiteral("")));
}

// notes and coin are typed into Text1 and Text2; comment goes into Text3.
struct Count {
    QString notes, coin, comment;
};

void typeCount(fReportBanking &dialog, const Count &count)
{
    // keyClicks sends each character through the box's input handling, so characters the box
    // refuses are dropped, as they are for a cashier.
    QTest::keyClicks(dialog.Text1, count.notes);
    QTest::keyClicks(dialog.Text2, count.coin);
    // An empty comment leaves Text3 as the dialog set it, so tests can check whether the dialog
    // enabled it.
    if (!count.comment.isEmpty()) {
        dialog.Text3->setEnabled(true);  // typed while the balance was not 0
        dialog.Text3->setPlainText(count.comment);
        dialog.UpdateLabels();
    }
}

struct PeriodRow {
    QDate bdate;
    QTime btime;
    Currency bankAmount, drawer, credit, debit, balance;
    QString comment, staffName;
    qint64 staffId = 0;
};

// Rows are read in id order: index 0 is the earlier closed period, 1 the period that was open, and
// 2 the one a close appends.
QList<PeriodRow> ledger(db::Connection &c)
{
    db::Query q = c.select(QStringLiteral("SELECT * FROM banking ORDER BY id"));
    QList<PeriodRow> rows;
    while (q.next())
        rows.append({q.date(QStringLiteral("bdate")), q.time(QStringLiteral("btime")), q.money(QStringLiteral("bank_amount")),
                     q.money(QStringLiteral("drawer")), q.money(QStringLiteral("credit")), q.money(QStringLiteral("debit")),
                     q.money(QStringLiteral("balance")), q.text(QStringLiteral("comment")), q.text(QStringLiteral("staff_name")),
                     q.integer(QStringLiteral("staff_id"))});
    return rows;
}

// A posting of a desk on another workstation: its own write session.
void postElsewhere(Currency amount)
{
    // A separate write session, apart from the dialog's connection, posts the amount into the open
    // period, as a desk on another workstation would.
    const auto outcome = RunWrite<Nothing, int>([amount](WriteSession &session) -> WriteStep<Nothing, int> {
        AddToBanking(session, amount);
        return Nothing();
    });
    QVERIFY(outcome.done());
}

}  // namespace

class TestReportBanking : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test function runs once for every row AddEngineRows adds.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup() { m_fixture.end(); }

    void figures_data();
    void figures();
    void countKeptAsTyped_data();
    void countKeptAsTyped();
    void checks_data();
    void checks();
    void closeWithSlip_data();
    void closeWithSlip();
    void closeWithoutReceiptPrinting();
    void emptyLedger();
    void postingWhileOpenIsRefusedAndShown();
    void twoWorkstationsCloseAtOnce();

private:
    // Opens the dialog from the menu's name and hands it to the handler while it is open.
    void withDialog(const std::function<void(fReportBanking &)> &handler);
    ReportFixture m_fixture;
};

// Staff and access level are set after start() because start() resets the mMain state; level 1
// replaces the 2 that start() sets.
void TestReportBanking::init()
{
    m_fixture.start();
    mMain::StaffId = 7;
    mMain::StaffName = QStringLiteral("Cash Ier");
    mMain::AccessLevel = 1;
    RegisterReportScreens();
}

// The handler is installed before Open because the dialog is modal: Open returns only after the
// dialog closes, and the handler runs while it is shown. shown fails the test when Open returned
// without the dialog.
void TestReportBanking::withDialog(const std::function<void(fReportBanking &)> &handler)
{
    bool shown = false;
    m_fixture.dialogs->onModal(QStringLiteral("fReportBanking"), [&](QDialog &dialog) {
        shown = true;
        handler(static_cast<fReportBanking &>(dialog));
    });
    m_fixture.main->Open(QStringLiteral("fReportBanking"));
    QVERIFY(shown);
}

void TestReportBanking::figures_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("coin");
    QTest::addColumn<QString>("deposit");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("commentEnabled");
    // The button face is the balance label's colour at 0; green marks a surplus and red a
    // shortfall.
    const QColor face = QApplication::palette().color(QPalette::Button);
    const QColor surplus(0xC0, 0xFF, 0xC0), shortfall(0xFF, 0xC0, 0xC0);
    // The computer's total is 1,234.50 - 34.50 = 1,200.
    QTest::newRow("exact") << "1150" << "50" << "1,200" << "0" << face << false;
    QTest::newRow("over") << "1300" << "" << "1,300" << "100" << surplus << true;
    // "12-5" loses its minus (after digits), giving 125, and a lone "-" counts as nothing, so 125
    // - 1,200 = -1,075.
    QTest::newRow("short, a minus sign after digits not taken") << "12-5" << "-" << "125" << "-1,075" << shortfall
                                                                << true;
    QTest::newRow("letters are not taken") << "1a2" << "" << "12" << "-1,188" << shortfall << true;
    QTest::newRow("negative") << "-100" << "" << "-100" << "-1,300" << shortfall << true;
    QTest::newRow("coin in cents") << "1199" << "0.20" << "1,199.20" << "-0.80" << shortfall << true;
    QTest::newRow("cents over") << "1150" << "50.2" << "1,200.20" << "0.20" << surplus << true;
    // "1199.9.99" loses its second point and its third decimal, leaving 1,199.99; against 1,200
    // that gives -0.01.
    QTest::newRow("second point and third decimal not taken") << "1199.9.99" << "" << "1,199.99" << "-0.01"
                                                               << shortfall << true;
}

void TestReportBanking::figures()
{
    QFETCH(QString, notes);
    QFETCH(QString, coin);
    QFETCH(QString, deposit);
    QFETCH(QString, balance);
    QFETCH(QColor, colour);
    QFETCH(bool, commentEnabled);
    db::Connection c = m_fixture.database->connect();
    addOpenPeriod(c, "1234.50", "34.50");
    withDialog([&](fReportBanking &dialog) {
        // Label5 shows the credit, Label8 the debit, Label10 their difference, and Label15 the
        // balance, which starts at -1,200 before anything is counted. Label7 shows the counted
        // deposit.
        QCOMPARE(dialog.Label5->text(), QStringLiteral("1,234.50"));
        QCOMPARE(dialog.Label8->text(), QStringLiteral("34.50"));
        QCOMPARE(dialog.Label10->text(), QStringLiteral("1,200"));
        QCOMPARE(dialog.Label15->text(), QStringLiteral("-1,200"));
        typeCount(dialog, {notes, coin, {}});
        QCOMPARE(dialog.Label7->text(), deposit);
        QCOMPARE(dialog.Label15->text(), balance);
        QCOMPARE(dialog.Label15->palette().color(QPalette::Window), colour);
        QCOMPARE(dialog.Text3->isEnabled(), commentEnabled);
    });
}

void TestReportBanking::countKeptAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");  // inserted after the typing, as a paste is
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("message");
    const QString tooLong =
        QStringLiteral("This box takes a number of at most 12 digits before the decimal point and 2 after it.");
    QTest::newRow("a minus sign only in front") << "-5-3" << "" << "-53" << "";
    QTest::newRow("a paste with a minus sign inside refused") << "5" << "-3" << "5" << "";
    // The box is limited to 12 digits before the point; 13 characters are accepted here, so the
    // leading zeros are not counted toward that limit.
    QTest::newRow("leading zeros take no digit") << "-0000000000050" << "" << "-0000000000050" << "";
    QTest::newRow("thirteenth digit refused") << "1234567890123" << "" << "123456789012" << tooLong;
    QTest::newRow("third decimal refused") << "1.234" << "" << "1.23" << tooLong;
    // 55 with 15 pasted digits would be 17 digits, so the paste is refused whole and "55" stays.
    QTest::newRow("too long a paste refused whole") << "55" << "123456789012345" << "55" << tooLong;
}

// Each count box keeps the number typed, whole: what it would not take is refused, not cut.
void TestReportBanking::countKeptAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    QFETCH(QString, message);
    db::Connection c = m_fixture.database->connect();
    addOpenPeriod(c, "100", "0");
    withDialog([&](fReportBanking &dialog) {
        for (QLineEdit *box : {dialog.Text1, dialog.Text2}) {
            // Messages are cleared per box, so each box must show its own refusal message.
            m_fixture.dialogs->clear();
            QTest::keyClicks(box, typed);
            box->insert(pasted);
            QCoreApplication::processEvents();  // the refusal is told once the edit is over
            QCOMPARE(box->text(), kept);
            QCOMPARE(m_fixture.dialogs->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        }
        // Both boxes hold the same kept text, so the deposit is twice it; for example, "-53" in
        // each gives -106.
        const Currency each = Currency::fromTyped(kept);
        QCOMPARE(dialog.Label7->text(), (each + each).unitsOrCentsText());
    });
}

void TestReportBanking::checks_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("coin");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("message");  // its first line; empty: the save goes through
    // The computer's total is -200: more paid out than taken.
    QTest::newRow("nothing counted beats the difference") << "" << "-" << "" << "You have not entered any amounts for notes";
    QTest::newRow("difference without comment") << "150" << "" << "" << "You must enter an explanation why the cash\ndrawer";
    // A comment of only blanks is taken as an explanation, and the save goes through.
    QTest::newRow("difference with blanks") << "150" << "" << "   " << "";
    // -300 + 100 = -200 matches the computer's total, so the balance is 0, yet a negative count
    // still needs an explanation.
    QTest::newRow("negative count at balance 0") << "-300" << "100" << ""
                                                 << "You must enter an explanation why the cash\namount";
    QTest::newRow("negative count explained") << "-300" << "100" << "float taken out" << "";
}

void TestReportBanking::checks()
{
    QFETCH(QString, notes);
    QFETCH(QString, coin);
    QFETCH(QString, comment);
    QFETCH(QString, message);
    db::Connection c = m_fixture.database->connect();
    addOpenPeriod(c, "100", "300");
    bool accepted = false;
    withDialog([&](fReportBanking &dialog) {
        typeCount(dialog, {notes, coin, comment});
        dialog.Command2->click();
        accepted = dialog.result() == QDialog::Accepted;
    });
    QCOMPARE(accepted, message.isEmpty());
    const QStringList shown = m_fixture.dialogs->texts();
    // A save also shows a message, so the list is never empty in either case.
    QVERIFY(!shown.isEmpty());
    if (!message.isEmpty()) {
        QVERIFY2(shown.last().startsWith(message), qPrintable(shown.last()));
        // A refused save writes nothing: the ledger keeps its two rows, and the open period has no
        // comment.
        QCOMPARE(ledger(c).size(), 2);
        QCOMPARE(ledger(c).last().comment, QString());
    } else {
        QVERIFY2(shown.last().startsWith(QStringLiteral("Banking details saved!")), qPrintable(shown.last()));
        QCOMPARE(ledger(c).size(), 3);
        QCOMPARE(ledger(c)[1].comment, comment);
    }
}

void TestReportBanking::closeWithSlip_data()
{
    QTest::addColumn<QString>("credit");
    QTest::addColumn<QString>("debit");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("coin");
    QTest::addColumn<QString>("comment");  // typed after the count
    QTest::addColumn<QString>("deposit");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("shownBalance");
    // Credit 1,000.25 less debit 200 leaves 800.25; a count of 775 is 25.25 short, and the
    // 250-character comment is stored as its first 200.
    QTest::newRow("short by cents, explained") << "1000.25" << "200" << "750" << "25" << QString(250, u'x') << "775"
                                               << "-25.25" << "-25.25";
    // 37 + 0.20 matches the 37.20 credit exactly, so the balance is 0 and Text3 stays disabled.
    QTest::newRow("cents counted") << "37.20" << "0" << "37" << "0.20" << "" << "37.20" << "0" << "0";
}

void TestReportBanking::closeWithSlip()
{
    QFETCH(QString, credit);
    QFETCH(QString, debit);
    QFETCH(QString, notes);
    QFETCH(QString, coin);
    QFETCH(QString, comment);
    QFETCH(QString, deposit);
    QFETCH(QString, balance);
    QFETCH(QString, shownBalance);
    const auto amount = [](const QString &text) { return Money(text.toLatin1().constData()); };
    const QString pdf = m_fixture.database->folder() + QStringLiteral("/deposit.pdf");
    TestPrinters printers;
    printers.addPdfPrinter(QStringLiteral("Receipt"), pdf);
    // Records each drawer kick by printer name; only the Command1 click below should kick.
    CashDrawerRecorder drawer;
    mMain::ReceiptPrinter = QStringLiteral("Receipt");
    mMain::PrintReceipts = true;
    // The close is stamped with this time; with the 24-hour clock off, the slip shows 2:35 PM.
    m_fixture.clock->set(QDateTime(Today, QTime(14, 35, 10)));
    mMain::Clock24Hour = false;
    db::Connection c = m_fixture.database->connect();
    addOpenPeriod(c, credit.toLatin1().constData(), debit.toLatin1().constData());
    withDialog([&](fReportBanking &dialog) {
        // Command1 is enabled because receipt printing is on; closeWithoutReceiptPrinting checks
        // that it is disabled when printing is off.
        QVERIFY(dialog.Command1->isEnabled());
        dialog.Command1->click();
        typeCount(dialog, {notes, coin, {}});
        QCOMPARE(dialog.Label15->text(), shownBalance);
        QCOMPARE(dialog.Text3->isEnabled(), shownBalance != QLatin1String("0"));
        dialog.Text3->setPlainText(comment);
        QCOMPARE(dialog.Text3->toPlainText(), comment.left(200));
        dialog.Command2->click();
    });
    QCOMPARE(drawer.kicks(), QStringList{QStringLiteral("Receipt")});  // "&Open Drawer" only
    const QList<PeriodRow> rows = ledger(c);
    QCOMPARE(rows.size(), 3);
    // The period that was open becomes the closed row: stamped now, with deposit and drawer both
    // equal to the count, and the staff taken from init().
    const PeriodRow &closed = rows[1];
    QCOMPARE(closed.bdate, Today);
    QCOMPARE(closed.btime, QTime(14, 35, 10));
    QCOMPARE(closed.bankAmount, amount(deposit));
    QCOMPARE(closed.drawer, amount(deposit));
    QCOMPARE(closed.credit, amount(credit));  // left as posted
    QCOMPARE(closed.debit, amount(debit));
    QCOMPARE(closed.balance, amount(balance));
    QCOMPARE(closed.comment, comment.left(200));
    QCOMPARE(closed.staffId, qint64(7));
    QCOMPARE(closed.staffName, QStringLiteral("Cash Ier"));
    // The close appends a new open period with the same stamp, all figures zero and no staff.
    const PeriodRow &open = rows[2];
    QCOMPARE(open.bdate, Today);
    QCOMPARE(open.btime, QTime(14, 35, 10));
    for (const Currency figure : {open.bankAmount, open.drawer, open.credit, open.debit, open.balance})
        QCOMPARE(figure, Currency());
    QCOMPARE(open.staffName, QString());
    // Saved at the first try: no check asked for an explanation.
    const QString regionalDeposit = RegionalMoneyText(amount(deposit));
    QCOMPARE(m_fixture.dialogs->texts(), QStringList{QStringLiteral("Banking details saved!\n\nPlease deposit ") +
                                                     regionalDeposit + QStringLiteral(" at the bank.")});
    // Only the digits are checked, so the test does not depend on the locale's grouping separator.
    QVERIFY(RegionalMoneyText(Money("1234.5")).contains(QStringLiteral("234")));

    const QString text = PdfLayoutText(pdf);
    QStringList lines;
    // Lines are trimmed and blank lines dropped, so only the slip's text and order are compared:
    // rule, heading, amount, date and time, rule.
    for (const QString &line : text.split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    QCOMPARE(lines, (QStringList{QString(23, u'-'), QStringLiteral("BANK DEPOSIT"), regionalDeposit,
                                 QStringLiteral("14/3/2026 - 2:35 PM"), QString(23, u'-')}));
    QVERIFY2(regionalDeposit.contains(amount(deposit).toPlainString()), qPrintable(regionalDeposit));
    QCOMPARE(testsupport::PdfPageCount(pdf), 1);

    // After the close the count starts again from the new, empty period.
    withDialog([](fReportBanking &dialog) { QCOMPARE(dialog.Label10->text(), QStringLiteral("0")); });
}

void TestReportBanking::closeWithoutReceiptPrinting()
{
    PrintRecording recording;
    TestPrinters printers;
    printers.addRecordingPrinter(QStringLiteral("Receipt"), &recording);
    mMain::ReceiptPrinter = QStringLiteral("Receipt");
    mMain::PrintReceipts = false;
    db::Connection c = m_fixture.database->connect();
    addOpenPeriod(c, "100", "0");
    withDialog([](fReportBanking &dialog) {
        // With PrintReceipts off, Command1 is disabled and no print job is made, yet the save
        // still closes the period.
        QVERIFY(!dialog.Command1->isEnabled());
        typeCount(dialog, {QStringLiteral("100"), {}, {}});
        dialog.Command2->click();
    });
    QCOMPARE(ledger(c).size(), 3);
    QVERIFY(recording.jobs.isEmpty());
    QVERIFY(m_fixture.dialogs->texts().last().startsWith(QStringLiteral("Banking details saved!")));
}

void TestReportBanking::emptyLedger()
{
    // With no banking rows, Open shows the message and opens no dialog, and nothing is inserted.
    m_fixture.main->Open(QStringLiteral("fReportBanking"));
    QCOMPARE(m_fixture.dialogs->texts(), QStringList{QStringLiteral("There is no banking information")});
    QVERIFY(m_fixture.dialogs->modals().isEmpty());
    db::Connection c = m_fixture.database->connect();
    QVERIFY(ledger(c).isEmpty());
}

// A desk on another workstation takes 50 while the count is open: the save is refused, the
// dialog shows the new figures, and the next save closes the period with them.
void TestReportBanking::postingWhileOpenIsRefusedAndShown()
{
    db::Connection c = m_fixture.database->connect();
    // The total is 300 - 100 = 200, so a count of 200 balances until the posting of 50 raises the
    // credit to 350 and the total to 250.
    addOpenPeriod(c, "300", "100");
    withDialog([&](fReportBanking &dialog) {
        typeCount(dialog, {QStringLiteral("200"), {}, {}});
        postElsewhere(Money("50"));
        dialog.Command2->click();
        QVERIFY(dialog.result() != QDialog::Accepted);
        QVERIFY2(m_fixture.dialogs->texts().last().startsWith(QStringLiteral("The cash drawer has changed")),
                 qPrintable(m_fixture.dialogs->texts().last()));
        QCOMPARE(dialog.Label5->text(), QStringLiteral("350"));
        QCOMPARE(dialog.Label10->text(), QStringLiteral("250"));
        QCOMPARE(dialog.Label15->text(), QStringLiteral("-50"));
        QCOMPARE(ledger(c).size(), 2);
        // setText replaces the whole count, where keyClicks would add to the 200 already typed.
        dialog.Text1->setText(QStringLiteral("250"));
        dialog.Command2->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    });
    const QList<PeriodRow> rows = ledger(c);
    QCOMPARE(rows.size(), 3);
    // The closed row carries the credit as it stood after the other posting, and a zero balance.
    QCOMPARE(rows[1].credit, Money("350"));
    QCOMPARE(rows[1].balance, Currency());
}

void TestReportBanking::twoWorkstationsCloseAtOnce()
{
    db::Connection c = m_fixture.database->connect();
    addOpenPeriod(c, "300", "100");
    const DrawerPeriod loaded = *ReadOpenDrawerPeriod(c);
    // Both closes carry the same loaded snapshot of the open period, as two workstations that read
    // it at once would.
    const DrawerClose close{{AccessLevel::Cashier, 7, QStringLiteral("Cash Ier")}, loaded, Money("200"), QString()};
    DrawerCloseResult results[2];
    std::thread first([&] { results[0] = CloseDrawerPeriod(close); });
    std::thread second([&] { results[1] = CloseDrawerPeriod(close); });
    first.join();
    second.join();
    // Exactly one close goes through; the other is refused because the period moved, so the ledger
    // gains only one closed row and one new period.
    QCOMPARE(int(results[0].done()) + int(results[1].done()), 1);
    QVERIFY(results[0].refusedFor(DrawerCloseRefusal::PeriodMoved) || results[1].refusedFor(DrawerCloseRefusal::PeriodMoved));
    const QList<PeriodRow> rows = ledger(c);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1].bankAmount, Money("200"));
    QCOMPARE(rows[2].bankAmount, Currency());
    QCOMPARE(rows[2].staffName, QString());
}

QTEST_MAIN(TestReportBanking)
#include "tst_reportbanking.moc"
