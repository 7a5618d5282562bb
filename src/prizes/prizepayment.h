#pragma once
// Paying a place at the results desk: in one write session the place's prize row and points row
// are re-read and must both still be open, the player's totals grow, the receipt number is taken,
// the "Prize" row is journalled, the rows are marked paid and the prize money leaves the drawer.
// The slip is printed after the commit. A finisher who was busted (no seat any more) is paid all
// the same: the journal row takes the table and seat of the player's buy-in.

#include "books/placerows.h"
#include "database/database.h"
#include "database/writeoperation.h"
#include "desk/receiptslip.h"
#include "journal/journal.h"
#include "values/currency.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

struct PrizePayment {
    qint64 playerId = 0;
    QString playerName;    // as the desk shows it: first name, one blank, last name
    QString playerNumber;  // the desk's number box
    qint64 tournamentId = 0;
    qint64 singleTableId = 0;
    qint64 prizePlaceId = 0;   // 0 = the place has no prize row
    qint64 pointsPlaceId = 0;  // 0 = no points row
    Actor actor;  // 1 may pay

    bool isSingleTable() const { return singleTableId != 0; }
};

// The questions asked before paying when the player already holds a prize or points in the game.
QStringList PriorAwardQuestions(db::Connection &connection, const PrizePayment &payment);

enum class PrizePaymentRefusal { NotAllowed, NothingChosen, PlaceGone, AlreadyPaid, PlayerGone, GameGone };

// What a committed payment hands back: its slip, and the seat's table.
struct PaidPrize : PrizeSlip {
    qint64 tableId = 0;
    bool slipWanted = true;  // a single table, or a tournament that prints receipts
};

WriteOutcome<PaidPrize, PrizePaymentRefusal> PayPrize(const PrizePayment &payment);

// A place given to a player, as the results desk and the results import give it.
struct PlaceAward {
    std::optional<PlaceRow> prize;   // the place's prize row, open when read in the session
    std::optional<PlaceRow> points;  // its points row
    // The row's event, seat, player, staff and admin fee, and its moment when not now.
    JournalEntry entry;
};

enum class PlaceRefusal { PlayerGone, AlreadyPaid };

struct GivenPlace {
    qint64 receiptNo = 0;
    qint64 place = 0;
};

// Gives the place in the session: the player's prize total and points grow, the receipt number
// is taken, the "Prize" row is written, the place's rows are marked given (refused when another
// gave them meanwhile) and the prize money leaves the drawer.
std::variant<GivenPlace, PlaceRefusal> GivePlace(WriteSession &session, PlaceAward award);
