#pragma once
// Rebuys and add-ons: a player's rebuy or add-on in a tournament where the player holds a buy-in,
// within the tournament's limit per player, and the bulk sale of counted rebuys and add-ons
// without a player. Each sale takes its receipt number, writes its journal row, adds the money to
// the tournament's total_collected and posts it to the cash drawer in one write session; the
// desks print the slip after the commit.

#include "database/database.h"
#include "database/writeoperation.h"
#include "desk/receiptslip.h"
#include "tournaments/opentournaments.h"
#include "values/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

enum class RebuyKind { Rebuy, Addon };

// What differs between a rebuy and an add-on besides the tournament's fields: the allow column
// and the journal's words.
struct JournalType;
struct RebuyKindColumns {
    QString allowColumn;   // allow_rebuy / allow_addon
    const JournalType &playerType;  // "Player Rebuy" / "Player Addon"
    const JournalType &bulkType;    // "Rebuy" / "Addon"
    QString caption;       // "Rebuy" / "Addon"
};
const RebuyKindColumns &ColumnsOf(RebuyKind kind);

// The price a desk shows and charges: the stored price in whole units, halves to even.
Currency WholePrice(Currency stored);

// A tournament a player may buy a rebuy (add-on) in: open, allowing it, not hidden as past, and
// holding the player's buy-in.
QList<OpenTournament> EligibleTournaments(db::Connection &connection, RebuyKind kind, qint64 playerId);

// What the desk shows once a tournament is chosen.
struct RebuyChoice {
    bool buyInFound = false;
    int limit = 0;        // 0 = unlimited
    int earlier = 0;      // the player's rebuys (add-ons) so far
    Currency price;       // as charged
    bool limitReached() const { return limit > 0 && earlier >= limit; }
    // "Unlimited", "No 2 of 3" or "Max (3) reached!".
    QString limitText() const;
};
RebuyChoice ReadRebuyChoice(db::Connection &connection, RebuyKind kind, qint64 tournamentId, qint64 playerId);

struct RebuySale {
    RebuyKind kind = RebuyKind::Rebuy;
    Actor actor;  // 1 may sell
    qint64 tournamentId = 0;
    qint64 playerId = 0;
    QString playerName;    // as the desk shows it
    QString playerNumber;  // the number box's text
    QString paymentType;   // the chosen caption, markers removed
};

enum class RebuyRefusal { NotAllowed, Closed, NoBuyIn, LimitReached };

// What a committed sale hands back: its slip, and whether the tournament prints receipts.
struct SoldRebuy {
    bool slipWanted = true;
    RebuySlip slip;
};

using RebuyResult = WriteOutcome<SoldRebuy, RebuyRefusal>;

// Sells one rebuy (add-on). In the write session it checks again that the tournament is open and
// allows it, that the player's buy-in stands and that the limit is not reached, and books the row
// to the buy-in's table and seat as they are then, at the price read then.
RebuyResult SellRebuy(const RebuySale &sale);

// The bulk sale: counts of rebuys and add-ons of one tournament, without a player.
struct BulkRebuySale {
    Actor actor;
    qint64 tournamentId = 0;
    qint64 rebuys = 0;
    qint64 addons = 0;
};

enum class BulkRefusal { NotAllowed, Negative, Nothing, NoRebuyPrice, NoAddonPrice, Closed };

// The first guard of a bulk sale that fails, with its message; none when the sale may go on.
// The prices are the unit prices as known (read in the session for the sale itself).
std::optional<Refusal<BulkRefusal>> BulkGuard(const BulkRebuySale &sale, Currency rebuyPrice, Currency addonPrice);

// What a committed bulk sale hands back: its slip, naming the last receipt taken.
struct SoldBulk {
    BulkSlip slip;
};

using BulkResult = WriteOutcome<SoldBulk, BulkRefusal>;

// Books the counts: one "Rebuy" and one "Addon" row (each only when its count is above 0), each
// amount the count times the unit price read in the session, the fees likewise; the tournament
// must still be open.
BulkResult SellBulkRebuy(const BulkRebuySale &sale);
