// A desk whose write the database fails, on both engines: the sale, the rebuy, the chip count,
// the cancellation and the prize payment each end their warning with "No data was updated.
// Please try again!", store nothing, print no slip and leave the drawer shut. A desk whose write
// the server did not confirm forgets it: a second press stores nothing more.
#include "receipts/deskfixtures.h"
#include "receipts/rebuyfixtures.h"

#include "database/writelock.h"
#include "formkit/outcomemessages.h"
#include "prizes/fPrize.h"
#include "receipts/fChipCount.h"
#include "receipts/fReceipt.h"
#include "receipts/fReceiptCancel.h"
#include "receipts/fReceiptRebuyPlayer.h"
#include "support/pgproxy.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace rebuy_test;
using namespace desk_test;

namespace {

enum class Desk { Sale, Rebuy, Addon, ChipCount, Cancellation, PrizePayment };

// A desk made ready for its last click, that click (going ahead with any question it asks), and
// the label that names the player the click acts for.
struct ReadyDesk {
    std::unique_ptr<QWidget> screen;
    std::function<void()> press;
    QLabel *player = nullptr;
};

// The desk's last click, answering its questions with the button that goes ahead.
std::function<void()> PressGoingAhead(QPushButton *button, DialogScript &dialogs, MsgResult goAhead = MsgResult::Ok)
{
    return [button, &dialogs, goAhead] {
        dialogs.answer(goAhead);
        button->click();
    };
}

template <typename Screen>
std::unique_ptr<Screen> Open()
{
    auto desk = std::make_unique<Screen>();
    desk->resize(1400, 900);
    desk->ScreenActivated();
    return desk;
}

// Every row the desks write or move, each table's rows sorted.
QStringList Stored(db::Connection &c)
{
    QStringList rows;
    for (const char *table : {"transactions", "banking", "tables", "tournament", "players", "prizes", "points",
                              "qualifiers", "transactionnumber"}) {
        db::Query q = c.select(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        QStringList tableRows;
        while (q.next()) {
            QStringList values;
            for (int column = 0; column < q.columns().size(); ++column)
                values << q.value(column).toString();
            tableRows << QLatin1String(table) + u':' + values.join(u'|');
        }
        tableRows.sort();
        rows << tableRows;
    }
    return rows;
}

// Every new or changed journal row fails, as on a full disk.
void FailJournalWrites(db::Connection &c)
{
    db::FixtureWrites fixture;
    if (c.engine() == db::Engine::SQLite) {
        for (const char *event : {"INSERT", "UPDATE"})
            c.execUnprepared(QStringLiteral("CREATE TRIGGER full_%1 BEFORE %1 ON transactions "
                                            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                                 .arg(QLatin1String(event)));
        return;
    }
    c.execUnprepared(QStringLiteral("CREATE FUNCTION full_disk() RETURNS trigger AS $$ BEGIN "
                                    "RAISE EXCEPTION 'database or disk is full'; END $$ LANGUAGE plpgsql"));
    c.execUnprepared(QStringLiteral("CREATE TRIGGER full_disk BEFORE INSERT OR UPDATE ON transactions "
                                    "FOR EACH ROW EXECUTE FUNCTION full_disk()"));
}

}  // namespace

Q_DECLARE_METATYPE(Desk)

class TestDeskFailures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void failedWriteSaysNothingWasStored_data();
    void failedWriteSaysNothingWasStored();
    void unconfirmedWriteIsNotLeftForASecondPress_data();
    void unconfirmedWriteIsNotLeftForASecondPress();

private:
    ReadyDesk prepare(Desk desk);

    std::unique_ptr<testsupport::TestDatabase> m_database;
    std::unique_ptr<DeskSeams> m_seams;
};

void TestDeskFailures::init()
{
    m_database = StartWithBuyIns();
    m_seams = std::make_unique<DeskSeams>();
    db::Connection c = m_database->connect();
    testsupport::Fixture(c).updateEveryRow(QStringLiteral("config"),
                                           db::Row().set(QStringLiteral("payment_1"), QStringLiteral("<D><R>Cash")));
}

void TestDeskFailures::cleanup()
{
    m_seams.reset();
    m_database.reset();
    mMain::ResetState();
}

// Player 12 holds a buy-in of a tournament with rebuys and add-ons (the sale sells player 13 one),
// and places of 100 and 60 are open there. The tournament takes duplicate entries and allows a
// second add-on, so only the desk can keep a second press from selling again.
ReadyDesk TestDeskFailures::prepare(Desk desk)
{
    db::Connection c = m_database->connect();
    const qint64 tournament = AddTournament(c);
    Terms terms;
    terms.addonLimit = 2;
    SetTerms(c, tournament, terms);
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("duplicate"), true),
                                   QStringLiteral("id = ?"), {tournament});
    const qint64 player = AddPlayer(c, QStringLiteral("12"));
    const qint64 buyIn = BuyIn(tournament, player, QStringLiteral("12"));
    mMain::CurrentTournamentId = static_cast<qint32>(tournament);
    switch (desk) {
    case Desk::Sale: {
        AddPlayer(c, QStringLiteral("13"), QStringLiteral("Bob"), QStringLiteral("Day"));
        auto screen = Open<fReceipt>();
        TypeNumber(*screen, QStringLiteral("13"));
        screen->cTournamentBuyin->click();
        QLabel *name = screen->lName;
        std::function<void()> press = PressGoingAhead(screen->cReceipt, m_seams->dialogs);
        return {std::move(screen), press, name};
    }
    case Desk::Rebuy:
    case Desk::Addon: {
        std::unique_ptr<RebuyDesk> screen;
        if (desk == Desk::Rebuy)
            screen = Open<fReceiptRebuyPlayer>();
        else
            screen = Open<fReceiptAddonPlayer>();
        TypeNumber(*screen, QStringLiteral("12"));
        screen->cMultitable->setCurrentIndex(screen->cMultitable->findData(tournament));
        QLabel *name = screen->lName;
        std::function<void()> press = PressGoingAhead(screen->cReceipt, m_seams->dialogs);
        return {std::move(screen), press, name};
    }
    case Desk::ChipCount: {
        NewTournament event;
        event.name = QStringLiteral("Big Stack");
        const qint64 id = AddTournament(c, event);
        testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("type"), QStringLiteral("Chip Count")),
                                       QStringLiteral("id = ?"), {id});
        mMain::HandOverSelection = HandOver::tournament(id);
        auto screen = Open<fChipCount>();
        TypeNumber(*screen, QStringLiteral("12"));
        QTest::keyClicks(screen->Text1, QStringLiteral("15000"));
        QLabel *name = screen->lName;
        std::function<void()> press = PressGoingAhead(screen->cReceipt, m_seams->dialogs);
        return {std::move(screen), press, name};
    }
    case Desk::Cancellation: {
        auto screen = Open<fReceiptCancel>();
        QTest::keyClicks(screen->tReceipt, QString::number(buyIn));
        QTest::keyClick(screen->tReceipt, Qt::Key_Return);
        QLabel *name = screen->lPlayer;
        std::function<void()> press = PressGoingAhead(screen->cCancelReceipt, m_seams->dialogs, MsgResult::Yes);
        return {std::move(screen), press, name};
    }
    case Desk::PrizePayment: {
        for (const int place : {1, 2})
            testsupport::Fixture(c).insert(QStringLiteral("prizes"),
                                           db::Row()
                                               .set(QStringLiteral("tournament_id"), tournament)
                                               .set(QStringLiteral("single_table_id"), 0)
                                               .set(QStringLiteral("place"), place)
                                               .set(QStringLiteral("amount"), Currency::fromWhole(place == 1 ? 100 : 60))
                                               .set(QStringLiteral("player_id"), 0)
                                               .set(QStringLiteral("player_name"), QString())
                                               .set(QStringLiteral("transaction_no"), 0));
        mMain::HandOverSelection = HandOver::receipt(buyIn);
        auto screen = Open<fPrize>();
        QLabel *name = screen->lName;
        std::function<void()> press = PressGoingAhead(screen->cReceipt, m_seams->dialogs);
        return {std::move(screen), press, name};
    }
    }
    return {};
}

void TestDeskFailures::failedWriteSaysNothingWasStored_data()
{
    QTest::addColumn<Desk>("desk");
    QTest::newRow("sale") << Desk::Sale;
    QTest::newRow("rebuy") << Desk::Rebuy;
    QTest::newRow("add-on") << Desk::Addon;
    QTest::newRow("chip count") << Desk::ChipCount;
    QTest::newRow("cancellation") << Desk::Cancellation;
    QTest::newRow("prize payment") << Desk::PrizePayment;
}

void TestDeskFailures::failedWriteSaysNothingWasStored()
{
    QFETCH(Desk, desk);
    const ReadyDesk ready = prepare(desk);
    QVERIFY2(m_seams->dialogs.messages().isEmpty(), qPrintable(m_seams->dialogs.texts().join(u'|')));
    db::Connection c = m_database->connect();
    const QStringList before = Stored(c);
    FailJournalWrites(c);

    ready.press();
    const QList<ShownMessage> shown = m_seams->dialogs.messages();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last().icon, MsgIcon::Exclamation);
    QVERIFY2(shown.last().text.contains(QStringLiteral("database or disk is full")), qPrintable(shown.last().text));
    QVERIFY2(shown.last().text.endsWith(QStringLiteral("\n\n") + NothingUpdated()), qPrintable(shown.last().text));
    QCOMPARE(Stored(c), before);
    QVERIFY(m_seams->receipt.jobs.isEmpty());
    QVERIFY(m_seams->drawer.kicks().isEmpty());
}

void TestDeskFailures::unconfirmedWriteIsNotLeftForASecondPress_data()
{
    failedWriteSaysNothingWasStored_data();
}

// The answer to COMMIT lost after the server committed, and no connection to look it up before the
// wait ends: the desk says the write may have been stored, names no player any more, and a second
// press with the server back and every question answered going ahead stores nothing more.
void TestDeskFailures::unconfirmedWriteIsNotLeftForASecondPress()
{
    QFETCH(Desk, desk);
    if (m_database->engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no connection to lose");
    testsupport::PostgresProxy proxy(m_database->settings());
    testsupport::ConnectThroughProxy(proxy.settings());
    const ReadyDesk ready = prepare(desk);
    QVERIFY2(!ready.player->text().isEmpty(), "the desk acts for nobody");
    db::Connection c = m_database->connect();
    const QStringList before = Stored(c);
    m_seams->dialogs.clear();

    proxy.admit(testsupport::PostgresProxy::Admit::Nobody);
    proxy.dropNext(testsupport::PostgresProxy::Drop::CommitAnswer);
    ready.press();
    QVERIFY(proxy.dropped());
    const QList<ShownMessage> shown = m_seams->dialogs.messages();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last().icon, MsgIcon::Exclamation);
    const QString notConfirmed = WriteNotConfirmed(WriteSubject::Record).section(u'\n', 0, 0);
    QVERIFY2(shown.last().text.startsWith(notConfirmed), qPrintable(shown.last().text));
    QVERIFY(ready.player->text().isEmpty());
    const QStringList stored = Stored(c);
    QVERIFY(stored != before);  // the server had committed

    proxy.admit(testsupport::PostgresProxy::Admit::Everyone);
    ready.press();
    QCOMPARE(Stored(c), stored);
    QVERIFY(m_seams->receipt.jobs.isEmpty());
    QVERIFY(m_seams->drawer.kicks().isEmpty());
}

QTEST_MAIN(TestDeskFailures)
#include "tst_deskfailures.moc"
