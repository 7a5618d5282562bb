/*
 * Builds the rows the buy-in tests sell into: tournaments with their tables, single tables,
 * players, qualifiers and earlier journal entries, each inserted straight into the test database.
 * StartWithBuyIns has to come first, since it resets the shared state, makes the database and sets
 * the cashier's settings. TournamentSale and SingleTableSale then fill a BuyInSale from those
 * settings through FillBuyInSettings and add the ids a test gives. Dates default to Now(), so a
 * clock override made before a struct is built sets its date.
 */
#pragma once
// Tournaments, single tables, players and qualifiers the buy-in tests sell into.

#include "support/testdb.h"

#include "database/configsettings.h"
#include "database/database.h"
#include "database/wallclock.h"
#include "receipts/buyin.h"
#include "seating/tablerow.h"
#include "values/mMain.h"

#include <QDate>
#include <QStringList>
#include <QTime>

#include <memory>

namespace buyin_test {

// Expects text that parses as an amount; the parsed value is dereferenced directly.
inline Currency Money(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// A fresh database at the full schema and a cashier's settings.
inline std::unique_ptr<testsupport::TestDatabase> StartWithBuyIns()
{
    // The state is reset before anything else, so no setting from an earlier test carries into
    // this one.
    mMain::ResetState();
    // A fixed seed makes anything random repeat from run to run.
    mMain::SeedRandom(11);
    auto database = std::make_unique<testsupport::TestDatabase>();
    // The schema is upgraded before any fixture inserts rows.
    testsupport::UpgradeToFullSchema(*database);
    mMain::AccessLevel = 1;
    mMain::StaffId = 4;
    mMain::StaffName = QStringLiteral("Cash Ier");
    mMain::VenueName = QStringLiteral("The Card Room");
    mMain::CurrencySymbol = QStringLiteral("$");
    mMain::DayMonthShort = QStringLiteral("d/m");
    mMain::Clock24Hour = false;
    mMain::HideTourny = false;
    mMain::PlayerNumberCaption = QStringLiteral("player number");
    mMain::NicknameCaption = QStringLiteral("Nickname");
    mMain::PlayerNoDigits = 6;
    mMain::SystemStyle = QStringLiteral("VELD");
    return database;
}

// Defaults for a tournament with two tables of nine seats and a 110 buy-in plus a 10 admin fee.
struct NewTournament {
    QString name = QStringLiteral("Sunday Special");
    int seatsPerTable = 9;
    QStringList tables{QStringLiteral("1"), QStringLiteral("2")};
    Currency buyIn = Currency::fromWhole(110);
    Currency adminFee = Currency::fromWhole(10);
    Currency otherFee;
    bool duplicate = false;
    bool manualSeating = false;
    bool printReceipt = true;
    qint64 points = 25;
    qint64 flightId = 0;
    bool closed = false;
    // Now() is read when the struct is built, so a clock override must already be in place.
    QDate date = Now().date();
    QTime time = QTime(19, 30);
};

inline qint64 AddTournament(db::Connection &c, const NewTournament &t = {})
{
    // The table count stored is the number of table names; each name then gets its own table row.
    const qint64 id = testsupport::Fixture(c).insert(QStringLiteral("tournament"),
                               db::Row()
                                   .set(QStringLiteral("event_name"), t.name)
                                   .set(QStringLiteral("date"), t.date)
                                   .set(QStringLiteral("time"), t.time)
                                   .set(QStringLiteral("venue"), QStringLiteral("Main Room"))
                                   .set(QStringLiteral("type"), QStringLiteral("Cash"))
                                   .set(QStringLiteral("tables"), t.tables.size())
                                   .set(QStringLiteral("seats_per_table"), t.seatsPerTable)
                                   .set(QStringLiteral("buy_in"), t.buyIn)
                                   .set(QStringLiteral("admin_fee"), t.adminFee)
                                   .set(QStringLiteral("other_fee"), t.otherFee)
                                   .set(QStringLiteral("duplicate"), t.duplicate)
                                   .set(QStringLiteral("manual_seating"), t.manualSeating)
                                   .set(QStringLiteral("print_receipt"), t.printReceipt)
                                   .set(QStringLiteral("points"), t.points)
                                   .set(QStringLiteral("pointstype"), 2)
                                   .set(QStringLiteral("flight_id"), t.flightId)
                                   .set(QStringLiteral("closed"), t.closed)
                                   .set(QStringLiteral("total_collected"), Currency())
                                   .set(QStringLiteral("no_of_entries"), 0));
    for (const QString &name : t.tables) {
        TableRow table;
        table.name = name;
        table.tournamentId = id;
        table.eventName = t.name;
        table.noOfPlayers = t.seatsPerTable;
        // The table points differ from the tournament's 25, so a test can tell which one a sale
        // credits.
        table.points = 3;  // the table's own points, which the sale does not credit
        // Each table goes in through its own write session.
        testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, table); });
    }
    return id;
}

// Finds a tournament's table by name; the lookup is only unique if names are distinct within a
// tournament.
inline qint64 TableId(db::Connection &c, qint64 tournamentId, const QString &name)
{
    return c.scalar(QStringLiteral("SELECT id FROM tables WHERE tournament_id = ? AND name = ?"), {tournamentId, name})
        .toLongLong();
}

// Defaults for a six-seat single table with a 50 buy-in and 5 and 2 fees.
struct NewSingleTable {
    QString name = QStringLiteral("S1");
    int seats = 6;
    Currency buyIn = Currency::fromWhole(50);
    Currency adminFee = Currency::fromWhole(5);
    Currency otherFee = Currency::fromWhole(2);
    bool duplicate = false;
    QDate date = Now().date();
    QTime time = QTime(20, 0);
};

// Marks the table as single, gives it a fixed event name and sets no tournament id.
inline qint64 AddSingleTable(db::Connection &c, const NewSingleTable &t = {})
{
    TableRow table;
    table.name = t.name;
    table.eventName = QStringLiteral("SIT-&-GO");
    table.single = true;
    table.date = t.date;
    table.time = t.time;
    table.singleBuyIn = t.buyIn;
    table.singleAdminFee = t.adminFee;
    table.singleOtherFee = t.otherFee;
    table.singleDuplicate = t.duplicate;
    table.noOfPlayers = t.seats;
    return testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, table); });
}

// A player with every total at 0 and a points balance.
inline qint64 AddPlayer(db::Connection &c, const QString &number, const QString &first = QStringLiteral("Ann"),
                        const QString &last = QStringLiteral("Lee"), qint64 fppPoints = 0)
{
    return testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row()
                                                   .set(QStringLiteral("player_number"), number)
                                                   .set(QStringLiteral("first_name"), first)
                                                   .set(QStringLiteral("last_name"), last)
                                                   .set(QStringLiteral("points"), 0)
                                                   .set(QStringLiteral("fpp_points"), fppPoints)
                                                   .set(QStringLiteral("total_buyin_to_date"), Currency()));
}

// The qualifier holds its own first and last name next to the player id; used marks it as already
// taken.
inline qint64 AddQualifier(db::Connection &c, qint64 tournamentId, qint64 playerId, const QString &first,
                           const QString &last, bool used = false)
{
    return testsupport::Fixture(c).insert(QStringLiteral("qualifiers"), db::Row()
                                                      .set(QStringLiteral("tourny_id"), tournamentId)
                                                      .set(QStringLiteral("first_name"), first)
                                                      .set(QStringLiteral("last_name"), last)
                                                      .set(QStringLiteral("player_id"), playerId)
                                                      .set(QStringLiteral("used"), used));
}

// A journal row of an earlier entry of the player, as the entry checks read it.
struct Entry {
    qint64 tournamentId = 0;
    qint64 tableId = 0;
    QString tableName;
    int seat = 0;
    QDate date;
    QString type = QStringLiteral("Receipt");
};
// Only the fields set here are written; the other columns are left as the table gives them.
inline void AddEntry(db::Connection &c, qint64 playerId, const Entry &e)
{
    testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                 .set(QStringLiteral("player_id"), playerId)
                                                 .set(QStringLiteral("tournament_id"), e.tournamentId)
                                                 .set(QStringLiteral("table_id"), e.tableId)
                                                 .set(QStringLiteral("table_name"), e.tableName)
                                                 .set(QStringLiteral("seat"), e.seat)
                                                 .set(QStringLiteral("type"), e.type)
                                                 .set(QStringLiteral("date"), e.date));
}

// A sale of a tournament entry to the player, with the settings as the shared variables hold them.
inline BuyInSale TournamentSale(qint64 tournamentId, qint64 playerId, const QString &number,
                                Currency entryCost = Currency::fromWhole(110))
{
    BuyInSale sale;
    // The settings are filled in before the sale's own fields, so these fields win over anything
    // the fill sets.
    FillBuyInSettings(sale);
    sale.tournamentId = tournamentId;
    sale.entryCost = entryCost;
    sale.playerId = playerId;
    sale.playerName = QStringLiteral("Ann Lee");
    sale.playerNumber = number;
    sale.paymentType = QStringLiteral("Cash");
    return sale;
}

inline BuyInSale SingleTableSale(qint64 tableId, qint64 playerId, const QString &number,
                                 Currency entryCost = Currency::fromWhole(50))
{
    // A single-table sale starts as a sale into tournament 0 and then names the table; its default
    // cost is the single table's 50 buy-in.
    BuyInSale sale = TournamentSale(0, playerId, number, entryCost);
    sale.singleTableId = tableId;
    return sale;
}

// Runs a one-value query and returns it as an integer, as used for counting rows.
inline qint64 Count(db::Connection &c, const QString &sql, const QVariantList &params = {})
{
    return c.scalar(sql, params).toLongLong();
}

}  // namespace buyin_test
