#pragma once
// The Seating Matrix of a tournament: one line per table, one column per seat number, each seat
// vacant, reserved or occupied. A click reserves or frees one seat, every free seat of a table or
// every free seat of a seat number; occupied seats never change.

#include "database/database.h"
#include "seating/tablerow.h"
#include "seating/tournamenttables.h"

#include <QList>
#include <QString>

// A seat as the matrix paints it: a player makes it occupied whatever its use_seat_N; otherwise a
// stored true makes it vacant, and false or Null reserved.
enum class SeatState { Vacant, Reserved, Occupied };

struct MatrixLine {
    qint64 tableId = 0;
    QString name;
    QList<SeatState> seats;  // seats 1 to the shown seat count
};

// The tournament's tables in the order of their sort values, with seats 1 to seatCount.
QList<MatrixLine> ReadMatrixLines(db::Connection &connection, qint64 tournamentId, int seatCount);

// The legend: reserved and occupied as the seat counts take them (a seat reserved and occupied
// is reserved), vacant the rest of the tournament's tables x seats per table.
struct MatrixLegend {
    int vacant = 0;
    int reserved = 0;
    int occupied = 0;
};
MatrixLegend ReadMatrixLegend(db::Connection &connection, qint64 tournamentId, int seatCount);

// What a click names: a seat of a table, a whole table (seat 0) or a seat number at every table
// (table 0).
struct MatrixClick {
    qint64 tableId = 0;
    int seat = 0;
};

// Reserves or frees the seats the click names, decided on the seats as they are in the write
// session: a line with a vacant seat is reserved whole, a line without one freed whole; one seat
// changes between vacant and reserved, an occupied one refuses. Only the seats 1 to seatCount (the
// count shown) are touched; no_seats_used is recounted on every table of the tournament.
TablesOutcome ToggleSeatReservation(const Actor &actor, qint64 tournamentId, int seatCount, const MatrixClick &click);
