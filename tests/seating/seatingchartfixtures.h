#pragma once
// Seated players with their journal rows, for the seating chart's tests.

#include "tournamenttablesfixtures.h"

namespace chart_test {

struct Seated {
    qint64 playerId = 0;
    QString name;
    qint64 receipt = 0;
    QString number = QStringLiteral("1001");
};

// Seats the player as a buy-in does: the slot, the table's counters and a "Receipt" row that
// names the table and seat. A receipt of 0 writes the slot alone.
inline void SeatPlayer(db::Connection &c, qint64 tournamentId, qint64 tableId, int seat, const Seated &p)
{
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE tables SET %1 = ?, %2 = ?, %3 = ?, %4 = ?, no_seated = no_seated + 1, "
                          "no_seats_used = no_seats_used + 1 WHERE id = ?")
               .arg(seatcolumn::pid(seat), seatcolumn::pname(seat), seatcolumn::txid(seat), seatcolumn::pnumber(seat)),
           {p.playerId, p.name, p.receipt, p.number, tableId});
    if (p.receipt == 0)
        return;
    const QString tableName =
        c.scalar(QStringLiteral("SELECT name FROM tables WHERE id = ?"), {tableId}).toString();
    testsupport::Fixture(c).insert(QStringLiteral("transactions"),
             db::Row()
                 .set(QStringLiteral("tournament_id"), tournamentId)
                 .set(QStringLiteral("type"), QStringLiteral("Receipt"))
                 .set(QStringLiteral("transaction_no"), p.receipt)
                 .set(QStringLiteral("player_id"), p.playerId)
                 .set(QStringLiteral("table_id"), tableId)
                 .set(QStringLiteral("table_name"), tableName)
                 .set(QStringLiteral("seat"), seat)
                 .set(QStringLiteral("amount"), Currency::fromWhole(100))
                 .set(QStringLiteral("payment_type"), QStringLiteral("Cash")));
}

inline SeatSlot SlotOf(db::Connection &c, qint64 tableId, int seat)
{
    return ReadTable(c, tableId)->seat(seat);
}

// The table, table name and seat that the receipt's journal row names.
inline QString EntryPlace(db::Connection &c, qint64 receipt)
{
    db::Query q = c.select(QStringLiteral("SELECT table_id, table_name, seat FROM transactions WHERE transaction_no = ?"),
                           {receipt});
    if (!q.next())
        return QString();
    return QStringLiteral("%1 %2 %3")
        .arg(q.integer(QStringLiteral("table_id")))
        .arg(q.text(QStringLiteral("table_name")))
        .arg(q.integer(QStringLiteral("seat")));
}

}  // namespace chart_test
