#pragma once
// Cancelling a journal row by its receipt number: a buy-in ("Receipt"), a player's rebuy or
// add-on, a chip count or a paid prize. The look-up guides the cashier to undo things in the
// reverse order of their sale: a prize of the player in the same game first, then the add-ons,
// then the rebuys, then the entry. The cancellation re-reads the row in one write session, checks
// the order again, takes back what the row added (the seat while it still holds this receipt, the
// player's, the tournament's and the places' totals, the qualifier), books the refund or the
// returned prize to the cash drawer, gives the row its cancelled type and commits; the screen
// prints the slip it hands back. Rows are never deleted.

#include "database/database.h"
#include "database/writeoperation.h"
#include "desk/receiptslip.h"
#include "values/currency.h"

#include <QString>

// What the look-up found, in the order it looks.
enum class CancelFinding {
    NotFound,
    SeveralRows,       // several rows carry the number: none of them is cancelled here
    AlreadyCancelled,
    NoReversal,        // a row of a kind no cancellation is defined for (counted rebuys, synced points)
    PrizeFirst,        // the player holds a prize in the same game
    AddonFirst,        // the player holds an add-on in the tournament
    RebuyFirst,        // the player holds a rebuy in the tournament
    Ready,
};

struct CancelLookUp {
    CancelFinding finding = CancelFinding::NotFound;
    StoredReceipt row;          // the row found (not for NotFound)
    qint64 firstReceiptNo = 0;  // what to cancel first (PrizeFirst, AddonFirst, RebuyFirst)
};

// Finds the row of the receipt number and what stands against cancelling it. Reads only.
CancelLookUp LookUpReceiptToCancel(db::Connection &connection, qint64 receiptNo);

// What the desk tells the cashier of a finding ("Receipt not found!", the prize question, ...);
// empty for Ready.
QString CancelFindingMessage(const CancelLookUp &lookUp);

// What the cashier asked for, and who.
struct ReceiptCancellation {
    Actor actor;       // 1 may cancel
    qint64 rowId = 0;  // the row the desk showed
    bool openDrawer = false;  // "Open cash drawer" ticked: the slip ends with the kick
};

enum class CancelRefusal {
    NotAllowed,
    Gone,            // the row is no longer in the journal
    SeveralRows,
    AlreadyCancelled,
    NoReversal,
    LaterReceipt,    // a prize, add-on or rebuy to cancel first was written meanwhile
    PlayerGone,
    TournamentGone,
};

// What a committed cancellation hands back.
struct CancelledReceipt {
    bool slipWanted = true;  // a single table's row, or a tournament that prints receipts
    CancellationSlip slip;
};

using CancelResult = WriteOutcome<CancelledReceipt, CancelRefusal>;

CancelResult CancelStoredReceipt(const ReceiptCancellation &cancellation);
