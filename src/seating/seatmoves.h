#pragma once
// Moving, swapping and busting the seated players of a tournament, as the multi-table seating
// chart asks for them. Each runs in one write session that reads both seats again and writes a
// seat only where it still holds what the chart showed: the player, the name and the receipt.
// A seat changed meanwhile (sold, cancelled, moved by another workstation) refuses the whole
// operation and nothing is written.

#include "database/writeoperation.h"

#include <QString>

// A seat as the chart showed it: an empty seat has no name and receipt number 0.
struct ShownSeat {
    qint64 tableId = 0;
    int seat = 0;
    QString playerName;
    qint64 receiptNumber = 0;
};

enum class SeatMoveRefusal {
    NotAllowed,  // the caller's access level does not allow it
    Closed,      // the tournament is closed or gone
    Changed,     // a seat no longer holds what the chart showed, or its entry cannot be found
};

using SeatMoveOutcome = WriteOutcome<Nothing, SeatMoveRefusal>;

// What the chart tells the user when a move or a bust was refused because a seat changed.
QString MoveRefusedMessage();
QString BustRefusedMessage();

// Moves the player of the source seat to the target seat of a table of the same tournament. A
// target shown with a name is a swap: both players change seats, with their names, receipt and
// player numbers; otherwise the target must still be vacant (no player, not reserved) and the
// source seat is cleared, no_seated following the player. Each receipt's journal row is made to
// name its player's new table and seat; a receipt with no journal row, or with several, refuses.
SeatMoveOutcome MoveSeatedPlayer(const Actor &actor, qint64 tournamentId, const ShownSeat &source,
                                 const ShownSeat &target);

// Clears the seat (its player number too) and lowers the table's no_seated and no_seats_used by
// one; the player's journal row stays, as the entry still counts for the tournament.
SeatMoveOutcome BustSeatedPlayer(const Actor &actor, qint64 tournamentId, const ShownSeat &seat);
