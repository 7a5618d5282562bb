#pragma once
// A tournament with tables, seated players and journal rows, for the tournament tables tests.

#include "tournaments/tournamentfixtures.h"

#include "database/database.h"
#include "seating/tablerow.h"

#include <QStringList>

namespace tables_test {

// An open tournament dated today with the seats per table and tables of these names.
inline qint64 AddTournamentWithTables(db::Connection &c, const QString &name, int seatsPerTable,
                                      const QStringList &tableNames)
{
    const qint64 id = tournaments_test::AddTournamentRow(c, {name, tournaments_test::DaysFromToday(0)});
    testsupport::Fixture(c).update(QStringLiteral("tournament"),
             db::Row()
                 .set(QStringLiteral("tables"), tableNames.size())
                 .set(QStringLiteral("seats_per_table"), seatsPerTable)
                 .set(QStringLiteral("no_of_entries"), 0)
                 .set(QStringLiteral("total_collected"), Currency()),
             QStringLiteral("id = ?"), {id});
    for (const QString &tableName : tableNames) {
        TableRow table;
        table.name = tableName;
        table.tournamentId = id;
        table.eventName = name;
        table.noOfPlayers = seatsPerTable;
        testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, table); });
    }
    return id;
}

inline qint64 TableId(db::Connection &c, qint64 tournamentId, const QString &name)
{
    return c.scalar(QStringLiteral("SELECT id FROM tables WHERE tournament_id = ? AND name = ?"), {tournamentId, name})
        .toLongLong();
}

// Writes a seat slot's player and use flag as they stand (an invalid use stores Null).
inline void SetSeat(db::Connection &c, qint64 tableId, int seat, qint64 playerId, const QVariant &usable = true)
{
    testsupport::Fixture(c).update(QStringLiteral("tables"),
             db::Row()
                 .set(seatcolumn::pid(seat), playerId)
                 .set(seatcolumn::use(seat), usable.isValid() ? usable : QVariant(QMetaType::fromType<bool>())),
             QStringLiteral("id = ?"), {tableId});
}

inline void AddJournalRow(db::Connection &c, qint64 tournamentId, const QString &type, qint64 receipt,
                          Currency amount = Currency(), const QString &paymentType = QStringLiteral("Cash"),
                          const QVariant &fppFee = QVariant())
{
    testsupport::Fixture(c).insert(QStringLiteral("transactions"),
             db::Row()
                 .set(QStringLiteral("tournament_id"), tournamentId)
                 .set(QStringLiteral("type"), type)
                 .set(QStringLiteral("transaction_no"), receipt)
                 .set(QStringLiteral("amount"), amount)
                 .set(QStringLiteral("payment_type"), paymentType)
                 .set(QStringLiteral("fpp_fee"), fppFee.isValid() ? fppFee : QVariant(QMetaType::fromType<qlonglong>())));
}

// A counted rebuy or add-on row ("Rebuy", "Addon"): its count stands where a player's row holds its table.
inline void AddCountedRow(db::Connection &c, qint64 tournamentId, const QString &type, qint64 count,
                          Currency amount = Currency())
{
    testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                 .set(QStringLiteral("tournament_id"), tournamentId)
                                                 .set(QStringLiteral("type"), type)
                                                 .set(QStringLiteral("table_id"), count)
                                                 .set(QStringLiteral("amount"), amount));
}

}  // namespace tables_test
