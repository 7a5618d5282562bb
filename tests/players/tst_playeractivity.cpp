// The "Player Activity" dialog opened as a desk opens it: which journal rows it lists and in what
// order, how it names the game and shows the amount, and what it does without a player or a
// database.
#include "playerfixtures.h"

#include "support/gridtesting.h"
#include "support/testdb.h"

#include "database/configsettings.h"
#include "formkit/dialogs.h"
#include "players/fPlayerActivity.h"
#include "values/currency.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace players_test;
using testsupport::ShownColumn;
using testsupport::TestDatabase;

namespace {

// Describes one journal row for AddActivity. A tournamentId of 0 marks a table game, whose name is
// stored as table_name; any other id stores it as event_name.
struct Journal {
    QString type;
    QDate date;
    QTime time;
    qint64 tournamentId;
    QString name;  // the event's or the table's
    Currency amount;
};

qint64 AddActivity(db::Connection &c, qint64 playerId, const Journal &j)
{
    return testsupport::Fixture(c).insert(QStringLiteral("transactions"),
                    db::Row()
                        .set(QStringLiteral("player_id"), playerId)
                        .set(QStringLiteral("type"), j.type)
                        .set(QStringLiteral("date"), j.date)
                        .set(QStringLiteral("time"), j.time)
                        .set(QStringLiteral("tournament_id"), j.tournamentId)
                        .set(j.tournamentId == 0 ? QStringLiteral("table_name") : QStringLiteral("event_name"), j.name)
                        .set(QStringLiteral("amount"), j.amount));
}

// Parses an amount as typed, such as "12.40". The expected grid shows whole amounts with thousands
// separators, so 12.40 appears as "$12" and 1234567 as "$1,234,567".
Currency money(const char *typed)
{
    return Currency::fromTyped(QString::fromLatin1(typed));
}

struct Shown {
    QString player;
    // Holds the grid's columns 1 to 4. Column 0 is checked to be hidden and is not read.
    QList<QStringList> rows;  // date, game, type, amount
    QStringList messages;
};

// Opens the dialog as a desk's "Player &Activity" does and reads what it shows.
Shown OpenActivity(qint32 playerId)
{
    // The desk passes the player only through SelectedPlayerId, which ShowPlayerActivity reads.
    mMain::SelectedPlayerId = playerId;
    DialogScript script;
    Shown shown;
    // The handler runs while the modal dialog is open: it reads the label and the grid, then
    // presses OK to close it. If the dialog never opens, player and rows stay empty.
    script.onModal(QStringLiteral("fPlayerActivity"), [&shown](QDialog &dialog) {
        dialog.show();
        auto &activity = static_cast<fPlayerActivity &>(dialog);
        shown.player = activity.lblPlayer->text();
        for (int row = 0; row < activity.MSFlexGrid1->model()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 1; column <= 4; ++column)
                cells << activity.MSFlexGrid1->model()->index(row, column).data().toString();
            shown.rows << cells;
        }
        QVERIFY(activity.MSFlexGrid1->isColumnHidden(0));
        activity.cmdOk->click();
    });
    // Messages shown before or after the dialog are collected once ShowPlayerActivity returns.
    ShowPlayerActivity(nullptr);
    shown.messages = script.texts();
    return shown;
}

}  // namespace

class TestPlayerActivity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void listsPlayedAndWonNewestFirst_data();
    void listsPlayedAndWonNewestFirst();
    void playerWithoutActivity();
    void noPlayerChosen();
    void databaseCannotBeRead();

private:
    std::unique_ptr<TestDatabase> m_database;
};

void TestPlayerActivity::init()
{
    mMain::ResetState();
    m_database = std::make_unique<TestDatabase>();
    testsupport::UpgradeToFullSchema(*m_database);
    UsePlayerSettings();
    // These are set after UsePlayerSettings so that the "$" prefix and day-first dates in the
    // expected rows apply.
    mMain::CurrencySymbol = QStringLiteral("$");
    mMain::DayMonthOrder = QStringLiteral("dd/mm");
}

void TestPlayerActivity::cleanup()
{
    m_database.reset();
    mMain::ResetState();
}

void TestPlayerActivity::listsPlayedAndWonNewestFirst_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("dayMonthOrder");
    QTest::addColumn<QList<QStringList>>("rows");
    // This is newest first. On 3 Feb the 20:30 Addon comes before the 20:30 Rebuy because it was
    // written later. Dates show as dd/mm/yy, and table games get " (Sit-N-Go)" only in this style.
    const QList<QStringList> domestic{
        {"03/02/26", "Table 4 (Sit-N-Go)", "Prize", "$1,500"},
        {"03/02/26", "Friday Deepstack", "Player Addon", "$20"},
        {"03/02/26", "Friday Deepstack", "Player Rebuy", "$20"},
        {"03/02/26", "Friday Deepstack", "Player Rebuy", "$20"},
        {"01/02/26", "Table 4 (Sit-N-Go)", "Receipt", "$12"},
        {"31/12/25", "Friday Deepstack", "Receipt", "$1,234,567"},
    };
    QTest::newRow("domestic") << "OTHER" << "dd/mm" << domestic;
    // The slots rows are derived from the domestic ones by dropping the suffix and swapping day
    // and month. For example, "31/12/25" becomes "12/31/25".
    QList<QStringList> slots = domestic;
    for (QStringList &row : slots) {
        row[1].remove(QStringLiteral(" (Sit-N-Go)"));
        const QStringList dayMonth = row[0].split(u'/');
        row[0] = dayMonth[1] + u'/' + dayMonth[0] + u'/' + dayMonth[2];
    }
    QTest::newRow("slots, month first") << "INTSLOTS" << "mm/dd" << slots;
}

void TestPlayerActivity::listsPlayedAndWonNewestFirst()
{
    QFETCH(QString, style);
    QFETCH(QString, dayMonthOrder);
    QFETCH(QList<QStringList>, rows);
    mMain::SystemStyle = style;
    mMain::DayMonthOrder = dayMonthOrder;
    db::Connection c = m_database->connect();
    const qint64 ann = AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("7"), QString()});
    const qint64 bob = AddPlayer(c, {QStringLiteral("Bob"), QStringLiteral("Ray"), QStringLiteral("8"), QString()});
    const QDate friday(2026, 2, 3);
    const QString deepstack = QStringLiteral("Friday Deepstack");
    const QString table = QStringLiteral("Table 4");
    // Written out of order: the dialog sorts by date, then time, then the order of writing.
    AddActivity(c, ann, {"Receipt", QDate(2026, 2, 1), QTime(21, 0), 0, table, money("12.40")});
    AddActivity(c, ann, {"Receipt", QDate(2025, 12, 31), QTime(19, 0), 9, deepstack, money("1234567")});
    AddActivity(c, ann, {"Player Rebuy", friday, QTime(20, 0), 9, deepstack, money("20")});
    AddActivity(c, ann, {"Player Rebuy", friday, QTime(20, 30), 9, deepstack, money("20")});
    AddActivity(c, ann, {"Player Addon", friday, QTime(20, 30), 9, deepstack, money("20")});
    AddActivity(c, ann, {"Prize", friday, QTime(23, 0), 0, table, money("1500")});
    // Rows the dialog leaves out: other kinds, and other players' rows.
    for (const char *type : {"Cancelled Receipt", "Cancelled Prize", "Cancelled Chip Count", "Chip Count", "Rebuy",
                             "Addon", "Points"})
        AddActivity(c, ann, {QString::fromLatin1(type), friday, QTime(22, 0), 9, deepstack, money("5")});
    // Bob's row is at the same time and event, so only the player id keeps it out.
    AddActivity(c, bob, {"Receipt", friday, QTime(22, 0), 9, deepstack, money("5")});

    const Shown shown = OpenActivity(static_cast<qint32>(ann));
    QCOMPARE(shown.messages, QStringList());
    // The label shows the first name, then the last name.
    QCOMPARE(shown.player, QStringLiteral("Ann Lee"));
    QCOMPARE(shown.rows, rows);
}

void TestPlayerActivity::playerWithoutActivity()
{
    db::Connection c = m_database->connect();
    const qint64 ann = AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("7"), QString()});
    Shown shown = OpenActivity(static_cast<qint32>(ann));
    QCOMPARE(shown.player, QStringLiteral("Ann Lee"));
    QVERIFY(shown.rows.isEmpty());

    // A player another workstation deleted: no name, and nothing else goes wrong.
    shown = OpenActivity(static_cast<qint32>(ann + 100));
    QCOMPARE(shown.player, QString());
    QVERIFY(shown.rows.isEmpty());
    QCOMPARE(shown.messages, QStringList());
}

void TestPlayerActivity::noPlayerChosen()
{
    // With no player chosen, only an information message appears and no dialog opens.
    mMain::SelectedPlayerId = 0;
    DialogScript script;
    ShowPlayerActivity(nullptr);
    QCOMPARE(script.texts(), QStringList{QStringLiteral("Select a player first")});
    QCOMPARE(script.messages().first().icon, MsgIcon::Information);
    QVERIFY(script.modals().isEmpty());
}

void TestPlayerActivity::databaseCannotBeRead()
{
    db::Connection c = m_database->connect();
    const qint64 ann = AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("7"), QString()});
    // Dropping the journal table makes the read fail while the players row stays, as the final
    // count confirms.
    testsupport::Fixture(c).execUnprepared(QStringLiteral("DROP TABLE transactions"));
    const Shown shown = OpenActivity(static_cast<qint32>(ann));
    QCOMPARE(shown.messages.size(), 1);
    QVERIFY2(shown.messages.first().startsWith(QStringLiteral("The player's activity could not be read.")),
             qPrintable(shown.messages.first()));
    // Rows stay empty whether the dialog opened empty or never opened.
    QVERIFY(shown.rows.isEmpty());
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM players")).toLongLong(), 1);
}

QTEST_MAIN(TestPlayerActivity)
#include "tst_playeractivity.moc"
