#pragma once
// Reprinting a receipt from its journal row, and the late registration that gives a player who had
// no player number yet (the row's number 0) a number and a nickname before the copy is printed.
// The copy reads nothing but the row and today's settings and changes nothing; the registration
// writes the player's row and the journal row's number in one write session, checking the number
// and the nickname again there.

#include "database/database.h"
#include "database/writeoperation.h"
#include "desk/receiptslip.h"
#include "players/playerrecord.h"

#include <QString>
#include <QStringList>

#include <optional>

enum class ReprintFinding {
    NotFound,
    NeedsPlayerNumber,  // the row's player had no number yet: register one before the copy
    Ready,
};

// The player of a late registration as the frame shows him.
struct LatePlayer {
    QString firstName;
    QString lastName;
    QString nickname;
};

struct ReprintLookUp {
    ReprintFinding finding = ReprintFinding::NotFound;
    StoredReceipt stored;  // with the ids of its row and player
    LatePlayer player;     // NeedsPlayerNumber: the player as read for the registration
};

// The row of the receipt number (the first stored where several carry it) and whether it can be
// printed at once. A row without a player (a bulk rebuy or add-on) or whose player is no longer in
// the register prints as it is.
ReprintLookUp LookUpReceiptToReprint(db::Connection &connection, qint64 receiptNo);

// "Receipt " the number " not found!"
QString ReceiptNotFoundMessage(qint64 receiptNo);

std::optional<LatePlayer> ReadLatePlayer(db::Connection &connection, qint64 playerId);

struct LateRegistration {
    PlayerOptions options;   // the caller's access level and the register's rules
    qint64 playerId = 0;
    qint64 rowId = 0;        // the journal row that gets the number
    QString storedNickname;  // as it was when the frame opened
    QString nickname;        // as typed
    QString playerNumber;    // as typed
};

// The problems of the entries, one line each, in the order the message lists them.
QStringList ValidateLateRegistration(db::Connection &connection, const LateRegistration &registration);

enum class LateRegistrationRefusal { NotAllowed, Invalid, Gone };

using LateRegistrationResult = WriteOutcome<Nothing, LateRegistrationRefusal>;

// Stores the nickname as typed and the number in its normalised form in the player's row, and the
// number's value in the journal row, after checking both again in the session.
LateRegistrationResult RegisterLatePlayerNumber(const LateRegistration &registration);
