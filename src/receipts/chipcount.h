#pragma once
// The chip count of a chip-count event: the player's starting chips entered, the player seated on
// a random vacant seat of the event's least-seated table, the chips added to the event's
// total_collected (which holds chips, not money) and the entry counted, with a numbered "Chip
// Count" journal row of amount 0. No money moves: no payment, no ledger posting, no drawer.

#include "database/database.h"
#include "database/writeoperation.h"
#include "desk/receiptslip.h"

#include <QString>

#include <optional>

struct ChipCountEntry {
    Actor actor;  // 1 may enter chip counts
    qint64 tournamentId = 0;
    qint64 playerId = 0;
    QString playerName;    // as the desk shows it
    QString playerNumber;  // the number box's text
    qint64 chips = 0;
};

enum class ChipCountRefusal {
    NotAllowed,
    NoTournament,   // "No tournament has been selected"
    NoPlayer,
    NoChips,
    Closed,
    AlreadySeated,  // told with an exclamation
    NoTables,
    TableFull,      // told under the desk's caption
    SeatsReserved,
    NoSeat,
};

using ChipCountCheck = std::optional<Refusal<ChipCountRefusal>>;

// The guards of Print Receipt, in order: a tournament, a player, chips.
ChipCountCheck ChipCountGuard(const ChipCountEntry &entry);
// Whether the player may be seated, read on the connection: no live chip count of the player in
// the event, and room on its least-seated table (the only table tried).
ChipCountCheck CheckChipCountSeat(db::Connection &connection, const ChipCountEntry &entry);

// What a committed chip count hands back: its slip, and whether the event prints receipts.
struct EnteredChipCount {
    bool slipWanted = true;
    ChipCountSlip slip;
};

using ChipCountResult = WriteOutcome<EnteredChipCount, ChipCountRefusal>;

// Enters the chip count. In the write session it checks again that the event is open, that the
// player has no live chip count there and that the least-seated table, as read then, has room;
// draws a seat there (a few random draws, then a scan) and writes the seat, the event's totals
// and the journal row.
ChipCountResult EnterChipCount(const ChipCountEntry &entry);

// The message shown instead of a slip when receipts are not printed.
QString ChipCountSeatMessage(const QString &playerName, const QString &tableName, int seatNo);
