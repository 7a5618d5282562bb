// Reprinting on both engines: a copy of every row type as the desks wrote it, and the late
// registration of a player number, from the operation and from the desk.
#include "receipts/deskfixtures.h"
#include "receipts/rebuyfixtures.h"

#include "database/configsettings.h"
#include "formkit/outcomemessages.h"
#include "journal/journal.h"
#include "prizes/prizepayment.h"
#include "prizes/prizepool.h"
#include "receipts/chipcount.h"
#include "receipts/fReceiptReprint.h"
#include "receipts/receiptcancel.h"
#include "receipts/receiptreprint.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

// Drives receipt reprinting end to end against a fresh database per test, with each test run once
// for every row that AddEngineRows supplies as global data. Rows are created through the real
// sale, prize, chip-count, cancel and journal-write calls, then reached either directly through
// LookUpReceiptToReprint and RegisterLatePlayerNumber or through an fReceiptReprint desk driven
// with simulated keys and clicks. The mMain globals are shared state: init sets the print options
// the expected lines depend on, tests change others, and cleanup restores them. Each desk test
// creates its DeskSeams before the desk, and the checks read the print jobs, dialog texts and
// drawer kicks collected there.
Q_DECLARE_METATYPE(JournalEntry)

using namespace rebuy_test;

namespace {

// The lines of a copy that tell its kind: the header, the money or prize line, the number line
// and the staff line.
QStringList KeyLines(const QStringList &texts)
{
    // Keeps the matching lines in the copy's order, each at most once because of the break.
    // "Player Number: 4711" does not start with "Number", so it is kept through the "Player
    // Number" prefix, while "Number: 0" on a bulk copy is kept through "Number".
    QStringList lines;
    for (const QString &text : texts) {
        // Static, so the prefix list is built on the first pass only and reused on every later
        // call.
        static const QStringList starts{QStringLiteral("THE CARD ROOM"), QStringLiteral("PRIZE"),
                                        QStringLiteral("CANCELLED RECEIPT"), QStringLiteral("Entry Cost"),
                                        QStringLiteral("Rebuy:"), QStringLiteral("Addon:"), QStringLiteral("Chip Count"),
                                        QStringLiteral("Prize:"), QStringLiteral("Points:"), QStringLiteral("Number"),
                                        QStringLiteral("Player Number"), QStringLiteral("Received By")};
        for (const QString &start : starts) {
            if (text.startsWith(start)) {
                lines << text;
                break;
            }
        }
    }
    return lines;
}

// Types the receipt's number at the desk and presses Enter, as the cashier asks for a copy.
void AskForCopy(fReceiptReprint &desk, qint64 receipt)
{
    // Activation comes first, as when the desk opens; Enter then submits the typed number along
    // the same path the cashier's key takes.
    desk.ScreenActivated();
    QTest::keyClicks(desk.tReceipt, QString::number(receipt));
    QTest::keyClick(desk.tReceipt, Qt::Key_Return);
}

// A journal row of the tournament as a desk writes it: Ann Lee's, or a counted row's without a
// player, which holds its count where a player's row holds its table.
JournalEntry EntryOf(const JournalType &type, Currency amount, qint64 count = 0)
{
    JournalEntry e;
    e.type = &type;
    e.money.amount = amount;
    // A counted row keeps its count in tableId. For example, EntryOf(journal::Rebuy(), 150, 3)
    // gives tableId 3 and leaves the player at its default, so its copy prints "Player: " with
    // nothing after it.
    e.seat.tableId = count;
    if (count == 0)
        e.player = {0, QStringLiteral("Ann Lee"), QStringLiteral("4711")};
    e.staff.staffName = QStringLiteral("Cash Ier");
    return e;
}

qint64 NumberOnRow(db::Connection &c, qint64 receiptNo)
{
    return static_cast<qint64>(
        c.scalar(QStringLiteral("SELECT player_number FROM transactions WHERE transaction_no = ?"), {receiptNo}).toDouble());
}

}  // namespace

class TestReceiptReprint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Global data: every test function below runs once for each engine row added here.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init()
    {
        // Each test starts from a new database, so receipt numbers and row counts never carry over
        // between rows.
        m_database = StartWithBuyIns();
        // The header, the fee brackets and the "Received By" line are part of the expected copy
        // lines, so these three settings must hold for every test.
        mMain::ReceiptHeader = QStringLiteral("THE CARD ROOM");
        mMain::PrintFees = true;
        mMain::PrintReceivedBy = true;
    }
    void cleanup()
    {
        // The database goes first, then the globals are put back so the next row starts from the
        // same settings.
        m_database.reset();
        mMain::ResetState();
    }

    void copyOfEveryRowType_data();
    void copyOfEveryRowType();
    void unconfirmedWriteNamedAsItsCopy_data();
    void unconfirmedWriteNamedAsItsCopy();
    void lateRegistration_data();
    void lateRegistration();
    void deskRegistersAndReprints();

private:
    std::unique_ptr<testsupport::TestDatabase> m_database;
};

// "kind" is the type name the copy stands for, or a marker the test branches on. Defaults give a
// $110 buy-in with a $10 fee, a $50 rebuy with a $5 fee and a $100 add-on. Three bulk rebuys
// therefore print $150 ($135+$15), and bulk rows print "Number: 0" because they have no player.
void TestReceiptReprint::copyOfEveryRowType_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("lines");
    const QString staff = QStringLiteral("Received By: Cash Ier");
    QTest::newRow("buy-in") << "Receipt"
                            << QStringList{"THE CARD ROOM", "Entry Cost: $110 ($100+$10)", "Player Number: 4711", staff};
    QTest::newRow("buy-in paid with points")
        << "Points paid" << QStringList{"THE CARD ROOM", "Entry Cost: 110 Points", "Player Number: 4711", staff};
    QTest::newRow("rebuy") << "Player Rebuy" << QStringList{"THE CARD ROOM", "Rebuy: $50 ($45+$5)", "Number: 4711", staff};
    QTest::newRow("add-on") << "Player Addon" << QStringList{"THE CARD ROOM", "Addon: $100", "Number: 4711", staff};
    QTest::newRow("bulk rebuys") << "Rebuy" << QStringList{"THE CARD ROOM", "Entry Cost: $150 ($135+$15)", "Number: 0", staff};
    // Terms of 12.40 with a 1.15 fee, times three: 37.20 in all, a 3.45 fee, and 37.20 − 3.45 =
    // 33.75 left.
    QTest::newRow("bulk rebuys charged with cents")
        << "Rebuy at 12.40" << QStringList{"THE CARD ROOM", "Entry Cost: $37.20 ($33.75+$3.45)", "Number: 0", staff};
    QTest::newRow("chip count") << "Chip Count" << QStringList{"THE CARD ROOM", "Chip Count: 25,000", "Number: 4711", staff};
    // Prize and cancelled copies replace the room header with their own first line and print
    // "Number:" rather than "Player Number:".
    QTest::newRow("prize") << "Prize" << QStringList{"PRIZE", "Points: 50", "Prize: $100", "Number: 4711", staff};
    QTest::newRow("cancelled buy-in")
        << "Cancelled Receipt" << QStringList{"CANCELLED RECEIPT", "Entry Cost: $110 ($100+$10)", "Number: 4711", staff};
    QTest::newRow("cancelled prize")
        << "Cancelled Prize" << QStringList{"CANCELLED RECEIPT", "Points: 50", "Prize: $100", "Number: 4711", staff};
    QTest::newRow("synced points") << "Points" << QStringList{"THE CARD ROOM", "Entry Cost: $0", "Number: 4711", staff};
}

// Each copy is rebuilt from its row alone: the cashier who sold it, never a kick, nothing written.
void TestReceiptReprint::copyOfEveryRowType()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, lines);
    db::Connection c = m_database->connect();
    const qint64 tournament = AddTournament(c);
    Terms terms;
    // Only the cents case changes the terms; every other row sells at the defaults.
    if (kind == QLatin1String("Rebuy at 12.40")) {
        terms.rebuy = Money("12.40");
        terms.rebuyAdmin = Money("1.15");
    }
    SetTerms(c, tournament, terms);
    const qint64 player = AddPlayer(c, QStringLiteral("4711"), QStringLiteral("Ann"), QStringLiteral("Lee"), 500);
    // With points worth one each, the buy-in paid with points shows the same figure as its dollar
    // cost, 110.
    mMain::FppValue = Currency::fromWhole(1);
    BuyInSale sale = TournamentSale(tournament, player, QStringLiteral("4711"));
    sale.payWithPoints = kind == QLatin1String("Points paid");
    // Every case sells this buy-in first. The cancelled buy-in keeps its receipt, and the other
    // kinds replace it with a later sale.
    qint64 receipt = SellBuyIn(sale).value.receiptNo;
    if (kind == QLatin1String("Player Rebuy") || kind == QLatin1String("Player Addon")) {
        // "Player Rebuy" ends in "Rebuy" and becomes a rebuy; "Player Addon" becomes an add-on.
        const RebuyKind rebuyKind = kind.endsWith(QLatin1String("Rebuy")) ? RebuyKind::Rebuy : RebuyKind::Addon;
        receipt = SellRebuy(Sale(rebuyKind, tournament, player, QStringLiteral("4711"))).value.slip.receiptNo;
    } else if (kind.startsWith(QLatin1String("Rebuy"))) {
        BulkRebuySale bulk;
        bulk.actor.level = AccessLevel(1);
        bulk.tournamentId = tournament;
        bulk.rebuys = 3;
        bulk.actor.staffName = QStringLiteral("Cash Ier");
        receipt = SellBulkRebuy(bulk).value.slip.receiptNo;
    } else if (kind == QLatin1String("Chip Count")) {
        ChipCountEntry entry;
        entry.actor.level = AccessLevel(1);
        // The chip count goes to a second tournament, not the one holding the buy-in.
        entry.tournamentId = AddTournament(c);
        entry.playerId = player;
        entry.playerName = QStringLiteral("Ann Lee");
        entry.playerNumber = QStringLiteral("4711");
        entry.chips = 25000;
        entry.actor.staffName = QStringLiteral("Cash Ier");
        receipt = EnterChipCount(entry).value.slip.receiptNo;
    } else if (kind.endsWith(QLatin1String("Prize"))) {
        PrizeGame game;
        game.tournamentId = tournament;
        // A $100 pool split into a single $100 place, by a supervisor, so the payment below has a
        // place to draw on.
        ApplyPrizeSplit({AccessLevel::Supervisor}, game, Currency::fromWhole(100), {Currency::fromWhole(100)}, 0);
        // A 50-point row for place 1, inserted with player 0 and receipt 0, whose id the payment
        // takes as its points place.
        const qint64 pointsPlace = testsupport::Fixture(c).insert(QStringLiteral("points"), db::Row()
                                                                          .set(QStringLiteral("tournament_id"), tournament)
                                                                          .set(QStringLiteral("place"), 1)
                                                                          .set(QStringLiteral("points"), 50)
                                                                          .set(QStringLiteral("player_id"), 0)
                                                                          .set(QStringLiteral("transaction_no"), 0));
        PrizePayment p;
        p.playerId = player;
        p.playerName = QStringLiteral("Ann Lee");
        p.playerNumber = QStringLiteral("4711");
        p.tournamentId = tournament;
        p.prizePlaceId = LoadPrizePlaces(c, game).first().id;
        p.pointsPlaceId = pointsPlace;
        p.actor.staffName = QStringLiteral("Cash Ier");
        p.actor.level = AccessLevel(1);
        receipt = PayPrize(p).value.receiptNo;
    } else if (kind == QLatin1String("Points")) {
        // The synced points row is written straight to the table with a fixed number and a zero
        // amount, which prints "Entry Cost: $0".
        receipt = 900;
        testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                     .set(QStringLiteral("transaction_no"), receipt)
                                                     .set(QStringLiteral("type"), QStringLiteral("Points"))
                                                     .set(QStringLiteral("tournament_id"), tournament)
                                                     .set(QStringLiteral("player_id"), player)
                                                     .set(QStringLiteral("player_number"), 4711)
                                                     .set(QStringLiteral("staff_name"), QStringLiteral("Cash Ier"))
                                                     .set(QStringLiteral("amount"), Currency()));
    }
    // Cancels under a different staff name, then sets staff_name back to Cash Ier on the rows with
    // that number, so the expected "Received By" line is the same in every case.
    if (kind.startsWith(QLatin1String("Cancelled"))) {
        const CancelLookUp lookUp = LookUpReceiptToCancel(c, receipt);
        ReceiptCancellation order;
        order.actor.level = AccessLevel(1);
        order.rowId = lookUp.row.rowId;
        order.actor.staffName = QStringLiteral("Can Celler");
        QVERIFY(CancelStoredReceipt(order).done());
        testsupport::Fixture(c).exec(QStringLiteral("UPDATE transactions SET staff_name = ? WHERE transaction_no = ?"),
               {QStringLiteral("Cash Ier"), receipt});
    }
    // A copy that took the logged-in name would print "Some One Else" and fail the staff line, so
    // this proves the name comes from the row.
    mMain::StaffName = QStringLiteral("Some One Else");
    // Counted before the reprint; the final check proves the copy wrote no row.
    const qint64 rows = Count(c, QStringLiteral("SELECT count(*) FROM transactions"));

    desk_test::DeskSeams seams;
    fReceiptReprint desk;
    AskForCopy(desk, receipt);
    // On failure, the dialog texts are joined into the message to show what the desk complained
    // about.
    QVERIFY2(seams.dialogs.messages().isEmpty(), qPrintable(seams.dialogs.texts().join(u'\n')));
    QCOMPARE(seams.receipt.jobs.size(), 1);
    QCOMPARE(KeyLines(seams.receipt.texts()), lines);
    QVERIFY(seams.drawer.kicks().isEmpty());
    // After a successful copy the receipt box is cleared, ready for the next number.
    QVERIFY(desk.tReceipt->text().isEmpty());
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), rows);
}

// Each entry is built by EntryOf. "printed" holds the lines of its copy whose values the
// unconfirmed-write box must also name.
void TestReceiptReprint::unconfirmedWriteNamedAsItsCopy_data()
{
    QTest::addColumn<JournalEntry>("entry");
    QTest::addColumn<QStringList>("printed");  // the copy's lines that show what the box names
    const QString ann = QStringLiteral("Player: Ann Lee");
    const QString nobody = QStringLiteral("Player: ");
    JournalEntry buyIn = EntryOf(journal::Receipt(), Currency::fromWhole(110));
    buyIn.money.adminFee = Currency::fromWhole(10);
    QTest::newRow("buy-in") << buyIn << QStringList{"Entry Cost: $110", ann};
    QTest::newRow("rebuy") << EntryOf(journal::PlayerRebuy(), Currency::fromWhole(50)) << QStringList{"Rebuy: $50", ann};
    QTest::newRow("add-on") << EntryOf(journal::PlayerAddon(), Currency::fromWhole(100)) << QStringList{"Addon: $100", ann};
    JournalEntry rebuys = EntryOf(journal::Rebuy(), Currency::fromWhole(150), 3);
    rebuys.money.adminFee = Currency::fromWhole(15);
    QTest::newRow("bulk rebuys") << rebuys << QStringList{"Entry Cost: $150", nobody};
    QTest::newRow("bulk add-ons charged with cents")
        << EntryOf(journal::Addon(), Money("37.20"), 3) << QStringList{"Entry Cost: $37.20", nobody};
    JournalEntry chips = EntryOf(journal::ChipCount(), Currency());
    chips.points.chipCount = 15000;
    QTest::newRow("chip count") << chips << QStringList{"Chip Count: 15,000", ann};
    JournalEntry prize = EntryOf(journal::Prize(), Currency::fromWhole(500));
    prize.points.points = 20;
    // The balance is cleared, so only the prize and points lines are expected to name it.
    prize.points.balance.reset();
    QTest::newRow("prize with points") << prize << QStringList{"Prize: $500", "Points: 20", ann};
    // The copy of a player's row prints whole units.
    QTest::newRow("rebuy with cents") << EntryOf(journal::PlayerRebuy(), Money("12.40")) << QStringList{"Rebuy: $12", ann};
}

// The box of a write the server did not confirm names each receipt in what its copy prints: the
// amount or chips, and the player, or no player for a counted row, whose copy shows only its
// "Entry Cost" amount. Whatever else the cashier reads there is another write.
void TestReceiptReprint::unconfirmedWriteNamedAsItsCopy()
{
    QFETCH(JournalEntry, entry);
    QFETCH(QStringList, printed);
    db::Connection c = m_database->connect();
    entry.event.tournamentId = AddTournament(c);
    // The lambda takes the receipt number from the session and writes the entry. Because entry is
    // captured by reference, the desk is later asked for that same number.
    const QList<ReceiptWritten> written = testsupport::InWriteSession([&entry](WriteSession &session) {
        entry.receiptNo = session.nextReceiptNumber();
        InsertJournalEntry(session, entry);
        return session.receiptsWritten();
    });
    // The box text is built only from what the session reports as written.
    const QString box = WriteNotConfirmed(WriteSubject::PlayerActivity, written);

    desk_test::DeskSeams seams;
    fReceiptReprint desk;
    AskForCopy(desk, entry.receiptNo);
    QCOMPARE(seams.receipt.jobs.size(), 1);
    const QStringList copy = seams.receipt.texts();
    for (const QString &line : printed) {
        // The fees may follow the amount in brackets.
        QVERIFY2(copy.contains(line) || !copy.filter(QRegularExpression(u'^' + QRegularExpression::escape(line) + " \\(")).isEmpty(),
                 qPrintable(line + " not in: " + copy.join(u'|')));
        // The value is the text after ": ". "Player: " gives an empty value, which requires the
        // box to say "with no player".
        const QString shown = line.section(QStringLiteral(": "), 1);
        if (shown.isEmpty())
            QVERIFY2(box.contains(QStringLiteral("with no player")), qPrintable(box));
        else  // the whole amount, not the start of a longer one
            QVERIFY2(box.contains(QRegularExpression(QRegularExpression::escape(shown) + "(?![.,]?\\d)")), qPrintable(box));
    }
}

// The fixture has player 12 nicknamed "Dealer" and player 13 nicknamed "Shark". The number 12 is
// refused even though it belongs to the player being registered. Blank input yields both problem
// lines in this order.
void TestReceiptReprint::lateRegistration_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QStringList>("problems");
    QTest::newRow("007 stored as 7") << "007" << "Ace" << QStringList();
    QTest::newRow("own nickname in other capitals") << "8" << "dealer" << QStringList();
    QTest::newRow("number in use, even by this player")
        << "12" << "Ace" << QStringList{"Player Number has already been used (duplicates not allowed)"};
    QTest::newRow("another player's nickname")
        << "8" << "Shark" << QStringList{"The Nickname has already been used (duplicates not allowed)"};
    QTest::newRow("nothing entered")
        << "" << " " << QStringList{"Player Number not entered", "Nickname cannot be blank"};
}

void TestReceiptReprint::lateRegistration()
{
    QFETCH(QString, number);
    QFETCH(QString, nickname);
    QFETCH(QStringList, problems);
    // PlayerOptionsFromSettings reads these globals at registration time, so they must be set
    // first. The caption is the "Player Number" that starts two of the expected messages.
    mMain::NicknameRequired = true;
    mMain::NicknameUnique = true;
    mMain::PlayerNumberCaption = QStringLiteral("Player Number");
    db::Connection c = m_database->connect();
    const qint64 tournament = AddTournament(c);
    const qint64 player = AddPlayer(c, QStringLiteral("12"));
    testsupport::Fixture(c).update(QStringLiteral("players"), db::Row().set(QStringLiteral("nickname"), QStringLiteral("Dealer")), QStringLiteral("id = ?"), {player});
    const qint64 other = AddPlayer(c, QStringLiteral("13"), QStringLiteral("Bob"), QStringLiteral("Ray"));
    testsupport::Fixture(c).update(QStringLiteral("players"), db::Row().set(QStringLiteral("nickname"), QStringLiteral("Shark")), QStringLiteral("id = ?"), {other});
    // Sold while the player had no number.
    const qint64 receipt = SellBuyIn(TournamentSale(tournament, player, QStringLiteral("0"))).value.receiptNo;

    const ReprintLookUp lookUp = LookUpReceiptToReprint(c, receipt);
    QCOMPARE(lookUp.finding, ReprintFinding::NeedsPlayerNumber);
    LateRegistration registration;
    registration.options = PlayerOptionsFromSettings();
    registration.playerId = lookUp.stored.playerId;
    registration.rowId = lookUp.stored.rowId;
    // The stored nickname is what lets "dealer" in other capitals pass as the player's own rather
    // than a duplicate.
    registration.storedNickname = QStringLiteral("Dealer");
    registration.nickname = nickname;
    registration.playerNumber = number;
    const LateRegistrationResult outcome = RegisterLatePlayerNumber(registration);
    if (!problems.isEmpty()) {
        QVERIFY(outcome.refusedFor(LateRegistrationRefusal::Invalid));
        QCOMPARE(outcome.refusal.lines, problems);
        // A refused registration leaves the receipt row's number at 0.
        QCOMPARE(NumberOnRow(c, receipt), 0);
        return;
    }
    QVERIFY2(outcome.done(), qPrintable(outcome.failure));
    db::Query p = c.select(QStringLiteral("SELECT player_number, nickname FROM players WHERE id = ?"), {player});
    QVERIFY(p.next());
    // toLongLong then number gives the stored form: "007" becomes "7".
    QCOMPARE(p.text(QStringLiteral("player_number")), QString::number(number.toLongLong()));
    QCOMPARE(p.text(QStringLiteral("nickname")), nickname);
    QCOMPARE(NumberOnRow(c, receipt), number.toLongLong());
    // Once the row has its number, the same receipt looks up as Ready.
    QCOMPARE(LookUpReceiptToReprint(c, receipt).finding, ReprintFinding::Ready);
}

// The desk opens the frame for a row without a number, and prints once the number is saved; a
// bulk row (no player) prints at once; with printing off the number is saved all the same.
void TestReceiptReprint::deskRegistersAndReprints()
{
    db::Connection c = m_database->connect();
    const qint64 tournament = AddTournament(c);
    SetTerms(c, tournament, Terms());
    const qint64 player = AddPlayer(c, QStringLiteral("12"));
    // A buy-in sold with number "0" leaves its row with no player number, so the desk must ask for
    // one.
    const qint64 receipt = SellBuyIn(TournamentSale(tournament, player, QStringLiteral("0"))).value.receiptNo;
    BulkRebuySale bulk;
    bulk.actor.level = AccessLevel(1);
    bulk.tournamentId = tournament;
    // Two bulk add-ons at the default $100 each give the "Entry Cost: $200" checked below.
    bulk.addons = 2;
    const qint64 bulkReceipt = SellBulkRebuy(bulk).value.slip.receiptNo;
    mMain::AccessLevel = 1;
    // Three digits is the limit the player-number box enforces below.
    mMain::PlayerNoDigits = 3;

    desk_test::DeskSeams seams;
    fReceiptReprint desk;
    // The handed-over receipt is taken up on activation, without typing. The player frame opens,
    // the receipt box is locked and nothing prints.
    mMain::HandOverSelection = HandOver::receipt(receipt);
    desk.ScreenActivated();
    QVERIFY(!desk.fraPlayer->isHidden());
    QVERIFY(!desk.tReceipt->isEnabled());
    QCOMPARE(desk.lblFirstName->text(), QStringLiteral("Ann"));
    QVERIFY(seams.receipt.jobs.isEmpty());
    // "0x071": the x is rejected, and after "007" the fourth digit 1 does not fit, which leaves
    // "007".
    QTest::keyClicks(desk.txtPlayerNo, QStringLiteral("0x071"));
    QCOMPARE(desk.txtPlayerNo->text(), QStringLiteral("007"));  // a fourth digit does not fit
    // With printing off, OK shows the disabled message but still saves 7 on the row, closes the
    // frame and frees the empty receipt box.
    mMain::PrintReceipts = false;
    desk.cmdPlayerOk->click();
    QCOMPARE(seams.dialogs.texts(), QStringList{"Printing of receipts has been disabled!\n"
                                                "This can be changed in File -> System Options."});
    QCOMPARE(NumberOnRow(c, receipt), 7);
    QVERIFY(desk.fraPlayer->isHidden());
    QVERIFY(desk.tReceipt->isEnabled());
    QVERIFY(desk.tReceipt->text().isEmpty());

    mMain::PrintReceipts = true;
    // Cleared so the next comparison sees only the dialogs that follow.
    seams.dialogs.clear();
    desk.tReceipt->setText(QString::number(bulkReceipt));
    desk.cOK->click();
    QVERIFY(desk.fraPlayer->isHidden());
    QCOMPARE(seams.receipt.jobs.size(), 1);
    QVERIFY(seams.receipt.texts().contains(QStringLiteral("Entry Cost: $200")));

    // The message names 77 with the leading zeros dropped, and a failed lookup leaves the typed
    // text in the box.
    desk.tReceipt->setText(QStringLiteral("0077"));
    desk.cOK->click();
    QCOMPARE(seams.dialogs.texts(), QStringList{"Receipt 77 not found!"});
    QCOMPARE(desk.tReceipt->text(), QStringLiteral("0077"));
}

// Supplies main, which runs every test slot of TestReceiptReprint.
QTEST_MAIN(TestReceiptReprint)
#include "tst_receiptreprint.moc"
