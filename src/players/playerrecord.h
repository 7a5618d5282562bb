#pragma once
// The work behind the player dialog and the player list: reading a player, the validation rules,
// numbering, the duplicate look-ups, saving under the write lock with the renaming of the
// player's journal rows and seat slots, and deleting. No screen is needed: the dialog hands its
// entries over as plain values and shows what comes back.

#include "database/writelock.h"
#include "database/writeoperation.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// A player's row as the dialog shows it; a Null column reads as empty text (dob: an invalid date).
struct StoredPlayer {
    qint64 id = 0;
    QString lastName, firstName, otherNames, mobile, nickname, phone, email, street, suburb, postcode;
    QString collectVenueName, notes, gender, source, playerNumber;
    QDate dob;
    QDate lastTournamentPlayDate;
};

// The player with this id, or none.
std::optional<StoredPlayer> ReadPlayer(db::Connection &connection, qint64 id);

// What the dialog's boxes hold when OK is pressed.
struct PlayerEntries {
    QString lastName, firstName, otherNames, mobile, nickname, phone, email;
    // The country of residence (or street) and nationality (or suburb) as the style shows them:
    // from the pick list when it is shown, else from the box.
    QString street, suburb;
    // The texts of the street and suburb boxes themselves, for the change test.
    QString streetBox, suburbBox;
    QString postcode, collectVenueName, notes, gender, source;
    QDate dob;  // invalid: none
    QString playerNumber;  // the player-number box's text
};

// The texts of the dialog's boxes at the end of an edit-mode load, for the change test; all empty
// (number 0) on an add. street and suburb are those of the boxes, which stay empty while the pick
// lists stand in for them.
struct LoadedValues {
    QString lastName, firstName, mobile, phone, email, street, suburb, postcode, playerNumberText;
    QString playerNumber;  // PlayerNumberValue of playerNumberText
    QString nickname;
};

// What the save and the delete need of the site's options and of the caller, filled at the screen.
struct PlayerOptions {
    Actor actor;  // 1 may add and edit, 2 may delete
    bool autoPlayerNo = false;
    bool nicknameRequired = false;
    bool nicknameUnique = false;
    QString nicknameCaption;
    QString playerNumberCaption;
};

// The options as the shared variables hold them, for the screens.
PlayerOptions PlayerOptionsFromSettings();

struct PlayerSave {
    PlayerOptions options;
    bool adding = false;
    qint64 playerId = 0;  // the row edited; 0 on an add
    PlayerEntries entries;
    LoadedValues loaded;
};

// Why a save or a delete was refused. Invalid: the refusal's lines are the validation message's.
enum class PlayerRefusal { NotAllowed, Invalid, Gone, HasTransactions };

// Done: the value is the row's id.
using PlayerSaveResult = WriteOutcome<qint64, PlayerRefusal>;
using PlayerDeleteResult = WriteOutcome<Nothing, PlayerRefusal>;

// The validation rules in their order; each failing rule gives one line beginning with "- ".
// The look-ups run on the given connection.
QStringList ValidatePlayer(db::Connection &connection, const PlayerSave &save);

// Checks the caller's access and validates on the given connection, then takes the write lock
// and, inside that one session, validates again (another workstation may have taken the number or
// nickname meanwhile), issues the automatic number on an add, writes the row, renames the
// player's journal rows and seat slots, and commits. Shows no message box but the lock's own.
PlayerSaveResult SavePlayerRecord(db::Connection &connection, const PlayerSave &save);

// The e-mail test of the player dialog.
bool IsValidEmail(const QString &text);

// A player number's value: the digits at the start of its text (after blanks) without their
// leading zeros, exact at any length; empty when there are none or all are zeros.
QString PlayerNumberValue(const QString &text);

// Whether a player has the number of this text, numbers compared by value ("007" is 7).
bool PlayerNumberExists(db::Connection &connection, const QString &text);

// Whether a player other than exceptPlayerId has the nickname (trimmed), without regard to case.
bool NicknameExists(db::Connection &connection, const QString &nickname, qint64 exceptPlayerId = 0);

// Sets the running totals of a new player's row to 0 (points, buy-ins, prizes, frequent-player
// points): every path that adds a player calls it, so the sales and prizes have totals to add to.
void SetNewPlayerTotals(db::Row &row);

// The row of a player an import adds to the register: what the file does not give, with the date
// of birth the import stands in for the unknown one; each import adds its own columns.
db::Row ImportedPlayerRow(const QDate &dob);

// Issues the next automatic player number: the counter in playernumber plus one (never "1", the
// walk-in's), stepped past numbers in use (compared by value), written back to the counter. Run it
// inside the write session of the save.
qint64 NextPlayerNumber(WriteSession &session);

// After an edit that changed the name (not only its capitals or blanks): the new name, first
// name, one blank and last name as stored, goes into the player's journal rows and into the seat
// slots that this player holds. Nothing on an add.
void PropagatePlayerName(WriteSession &session, bool adding, qint64 playerId, const QString &loadedFirst,
                         const QString &loadedLast, const QString &firstBox, const QString &lastBox);

// Deletes a player that has no journal row, checked inside the write session of the delete.
// The caller needs access level 2.
PlayerDeleteResult DeletePlayerRecord(const Actor &actor, qint64 playerId);
