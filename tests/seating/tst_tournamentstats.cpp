// "Tournament Info" on both engines: the seat counts, the receipts by payment type, rebuys, add-ons
// and qualifiers, the lines that move with the payment types, and the closed mark.
#include "seating/tournamenttablesfixtures.h"

#include "formkit/dialogs.h"
#include "formkit/twips.h"
#include "seating/fTournamentStats.h"
#include "seating/tournamentstats.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace tables_test;
using testsupport::TestDatabase;

namespace {

// Gives a control's top edge in whole twips: its y position in pixels goes through PixelsToTwips
// and std::lround. This lets layouts from two windows be compared in the unit the expected offsets
// are written in (240 per moved line below).
int topTwips(const QWidget *control)
{
    return static_cast<int>(std::lround(PixelsToTwips(control->y())));
}

// Finds a label of the window by its object name and returns its text. Per-type labels are reached
// by names with an index, such as "lblPaymentType(0)" for the first payment type.
QString shown(const fTournamentStats &window, const char *name)
{
    return window.findChild<QLabel *>(QString::fromLatin1(name))->text();
}

// Writes one qualifiers row for the tournament. A default QVariant stands for Null and becomes a
// null of bool type, so the used column gets a typed Null.
void addQualifier(db::Connection &c, qint64 tournamentId, const QVariant &used)
{
    testsupport::Fixture(c).insert(QStringLiteral("qualifiers"),
             db::Row()
                 .set(QStringLiteral("tourny_id"), tournamentId)
                 .set(QStringLiteral("used"), used.isValid() ? used : QVariant(QMetaType::fromType<bool>())));
}

}  // namespace

// Every slot runs once per engine row that initTestCase_data adds. init hands each function a
// fresh database with tournaments and cleanup ends it, so no rows carry over from one function to
// the next.
class TestTournamentStats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init() { m_database = tournaments_test::StartWithTournaments(); }
    void cleanup() { tournaments_test::EndWithTournaments(m_database); }

    void tallyPaymentTypes_data();
    void tallyPaymentTypes();
    void countsOfATournament();
    void paymentTypesMoveTheLinesBelow();
    void closedAndWithoutQualifiers();
    void unreadTournamentSaysWhyWhole();

private:
    std::unique_ptr<TestDatabase> m_database;
};

// The expected tally keeps the spelling and order of the first type seen. "Cash", "cash " and
// "CASH" all count toward "Cash", so case and trailing blanks do not split a type, while an empty
// type is not counted.
void TestTournamentStats::tallyPaymentTypes_data()
{
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QStringList>("tally");
    QTest::newRow("case and blanks") << QStringList{"Cash", "cash ", "Credit Card", "CASH"}
                                     << QStringList{"Cash=3", "Credit Card=1"};
    QTest::newRow("empty not counted") << QStringList{"", "Voucher"} << QStringList{"Voucher=1"};
}

void TestTournamentStats::tallyPaymentTypes()
{
    QFETCH(QStringList, read);
    QFETCH(QStringList, tally);
    QList<PaymentTypeCount> counts;
    // Feeds each read type into the same list, then renders each entry as "type=count" so a whole
    // tally compares as one list.
    for (const QString &type : read)
        TallyPaymentType(counts, type);
    QStringList shown;
    for (const PaymentTypeCount &entry : counts)
        shown << entry.paymentType + u'=' + QString::number(entry.count);
    QCOMPARE(shown, tally);
}

void TestTournamentStats::countsOfATournament()
{
    db::Connection c = m_database->connect();
    mMain::CurrencySymbol = QStringLiteral("$");
    const qint64 id = AddTournamentWithTables(c, QStringLiteral("Sunday Deepstack"), 9,
                                              {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    testsupport::Fixture(c).update(QStringLiteral("tournament"),
             db::Row()
                 .set(QStringLiteral("date"), QDate(2025, 7, 3))
                 .set(QStringLiteral("time"), QTime(19, 30))
                 .set(QStringLiteral("buy_in"), Currency::fromWhole(100)),
             QStringLiteral("id = ?"), {id});
    // Seats players 1 to 20 in order: all nine seats of tables 1 and 2, then seats 1 and 2 of
    // table 3. With three tables of nine, lblTotalSeats shows 27.
    int player = 1;
    for (const QString &table : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
        for (int seat = 1; seat <= 9 && player <= 20; ++seat)
            SetSeat(c, TableId(c, id, table), seat, player++);
    // These three calls reserve seats 3 and 4 of table 3 empty and reserve seat 1 of table 1 under
    // player 1. So occupied is 20 - 1 = 19, reserved is 3 and vacant is 27 - 19 - 3 = 5.
    SetSeat(c, TableId(c, id, QStringLiteral("3")), 3, 0, false);
    SetSeat(c, TableId(c, id, QStringLiteral("1")), 1, 1, false);  // reserved and occupied: reserved only
    SetSeat(c, TableId(c, id, QStringLiteral("3")), 4, 0, false);
    // "Cash" and "cash" are tallied as one type, Cash=2, and the cancelled receipt numbered 4 is
    // left out of the tally.
    AddJournalRow(c, id, QStringLiteral("Receipt"), 1, {}, QStringLiteral("Cash"));
    AddJournalRow(c, id, QStringLiteral("Receipt"), 2, {}, QStringLiteral("cash"));
    AddJournalRow(c, id, QStringLiteral("Receipt"), 3, {}, QStringLiteral("Credit Card"));
    AddJournalRow(c, id, QStringLiteral("Cancelled Receipt"), 4, {}, QStringLiteral("Cash"));
    // Rebuys come to 5: two Player Rebuy rows plus the 3 of the counted Rebuy row. Add-ons
    // likewise come to 1 + 4 = 5.
    AddJournalRow(c, id, QStringLiteral("Player Rebuy"), 5);
    AddJournalRow(c, id, QStringLiteral("Player Rebuy"), 6);
    AddCountedRow(c, id, QStringLiteral("Rebuy"), 3);
    AddJournalRow(c, id, QStringLiteral("Player Addon"), 8);
    AddCountedRow(c, id, QStringLiteral("Addon"), 4);
    // Five qualifiers with three used, so lblTotal shows 5 and lblNoShow shows 2: the row with a
    // Null used counts as a no-show along with the false one.
    for (const QVariant &used : {QVariant(true), QVariant(true), QVariant(true), QVariant(false), QVariant()})
        addQualifier(c, id, used);

    fTournamentStats window;
    window.SetTournyID(id);
    QCOMPARE(shown(window, "lblEventName"), QStringLiteral("Sunday Deepstack"));
    // Expected as month/day/two-digit year, the time, then the buy-in behind the currency symbol
    // set above.
    QCOMPARE(shown(window, "lblInfo"), QStringLiteral("7/3/25 19:30 - $100"));
    QCOMPARE(shown(window, "lblTotalSeats"), QStringLiteral("27"));
    QCOMPARE(shown(window, "lblOccupied"), QStringLiteral("19"));
    QCOMPARE(shown(window, "lblReserved"), QStringLiteral("3"));
    QCOMPARE(shown(window, "lblVacant"), QStringLiteral("5"));
    QCOMPARE(window.lblPaymentType.size(), 2);
    QCOMPARE(shown(window, "lblPaymentType(0)") + u'=' + shown(window, "lblPaymentCount(0)"), QStringLiteral("Cash=2"));
    QCOMPARE(shown(window, "lblPaymentType(1)") + u'=' + shown(window, "lblPaymentCount(1)"),
             QStringLiteral("Credit Card=1"));
    QCOMPARE(shown(window, "lblRebuy"), QStringLiteral("5"));
    QCOMPARE(shown(window, "lblAddon"), QStringLiteral("5"));
    QVERIFY(!window.lblQualifiers->isHidden());
    QCOMPARE(shown(window, "lblTotal"), QStringLiteral("5"));
    QCOMPARE(shown(window, "lblNoShow"), QStringLiteral("2"));
    QVERIFY(window.lblClosed->isHidden());
}

// One tournament has one payment type and the other has four, giving three more payment lines. The
// rebuy caption sits 3 * 240 = 720 twips lower and the window grows by the same 720.
void TestTournamentStats::paymentTypesMoveTheLinesBelow()
{
    db::Connection c = m_database->connect();
    const qint64 one = AddTournamentWithTables(c, QStringLiteral("One"), 9, {});
    const qint64 four = AddTournamentWithTables(c, QStringLiteral("Four"), 9, {});
    AddJournalRow(c, one, QStringLiteral("Receipt"), 1, {}, QStringLiteral("Cash"));
    int receipt = 2;
    for (const char *type : {"Cash", "Card", "Voucher", "Points"})
        AddJournalRow(c, four, QStringLiteral("Receipt"), receipt++, {}, QString::fromLatin1(type));
    fTournamentStats withOne;
    withOne.SetTournyID(one);
    fTournamentStats withFour;
    withFour.SetTournyID(four);
    QCOMPARE(topTwips(withFour.lblRebuyCaption) - topTwips(withOne.lblRebuyCaption), 3 * 240);
    QCOMPARE(static_cast<int>(std::lround(PixelsToTwips(withFour.height() - withOne.height()))), 720);
    QCOMPARE(shown(withFour, "lblPaymentType(3)"), QStringLiteral("Points"));
}

void TestTournamentStats::closedAndWithoutQualifiers()
{
    db::Connection c = m_database->connect();
    const qint64 id = AddTournamentWithTables(c, QStringLiteral("Done"), 9, {});
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("closed"), true), QStringLiteral("id = ?"), {id});
    // The script records modal windows and message texts while it lives, and runs the handler
    // given for a named modal when that modal opens.
    DialogScript script;
    ShowTournamentInfo(nullptr, 0);  // no tournament: no window
    // Checks the window while it is up, then clicks OK so the modal call returns.
    script.onModal(QStringLiteral("fTournamentStats"), [](QDialog &dialog) {
        auto &window = static_cast<fTournamentStats &>(dialog);
        QVERIFY(!window.lblClosed->isHidden());
        QVERIFY(window.lblQualifiers->isHidden());
        QCOMPARE(window.lblPaymentType.first()->text(), QStringLiteral("*"));  // no receipts: the placeholder
        window.cmdOK->click();
    });
    ShowTournamentInfo(nullptr, id);
    // Only one modal is recorded, so the call with id 0 opened nothing.
    QCOMPARE(script.modals(), QStringList{"fTournamentStats"});
}

// The database cannot be read: its reason is shown whole in a message box, and no window of "*"
// figures follows it. The reason is of more than one line: the engine's own words follow the
// program's (a PostgreSQL server names the catalogue it does not have).
void TestTournamentStats::unreadTournamentSaysWhyWhole()
{
    db::Connection c = m_database->connect();
    const qint64 id = AddTournamentWithTables(c, QStringLiteral("Away"), 9, {});
    // Puts the working settings back however the function ends, so later functions connect to the
    // real database again.
    const auto restore = qScopeGuard([this] { db::ConnectionString = m_database->settings(); });
    db::ConnectionString = m_database->unreachable();
    if (db::ConnectionString.engine == db::Engine::PostgreSQL) {
        db::ConnectionString = m_database->settings();
        db::ConnectionString.database = QStringLiteral("kivor_never_made");
    }
    QString reason;
    // The expected reason comes from a direct connection attempt with the same settings, so no
    // engine's wording is written into the check.
    try {
        db::Connection away(db::ConnectionString);
    } catch (const db::DbError &error) {
        reason = error.description();
    }
    QVERIFY(!reason.isEmpty());
    DialogScript script;
    ShowTournamentInfo(nullptr, id);
    // Exactly one message, equal to the whole reason, and no window.
    QCOMPARE(script.texts(), QStringList{reason});
    QVERIFY(script.modals().isEmpty());
}

QTEST_MAIN(TestTournamentStats)
#include "tst_tournamentstats.moc"
