#pragma once
// The journal: the rows of `transactions` that every sale, payment, import and cancellation
// writes. Its row types are named once here, with what each takes back when it is cancelled; a
// row is described in blocks (event, table and seat, player, staff, money, points, qualifier,
// payment) and written by InsertJournalEntry alone; ReadStoredReceipt is the one look-up of "the
// row of receipt N".

#include "database/database.h"
#include "values/actor.h"
#include "values/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

class WriteSession;

// A journal row as stored, for the slips printed from it afterwards: the cancellation slip and the
// copy of a receipt.
struct StoredReceipt {
    qint64 rowId = 0;     // the journal row's id
    qint64 playerId = 0;
    qint64 tableId = 0;   // a counted rebuy's or add-on's row holds its count here
    qint64 receiptNo = 0;
    QString type;
    qint64 tournamentId = 0;  // 0: a single table's row
    QString eventName;
    QString venue;
    QDate eventDate;
    QTime eventTime;
    QString tableName;
    int seatNo = 0;
    Currency amount;
    Currency adminFee;
    Currency otherFee;
    qint64 chipCount = 0;
    qint64 fppPoints = 0;   // below 0: the entry was paid with points
    qint64 fppBalance = 0;  // freeroll_used: the balance after a buy-in, a cancelled prize's points
    qint64 prizePoints = 0;  // points and freeroll_used together (a cancelled prize keeps them in the latter)
    qint64 place = 0;
    QString playerName;
    QString playerNumber;  // as stored, plain digits; empty when the row holds none
    QString staffName;     // the cashier who wrote the row

    bool isPrize() const;
    // A bulk sale's row: counted rebuys or add-ons, without a player.
    bool isBulk() const;
};

// What the cancellation of a row takes back.
struct JournalTakes {
    bool seat = false;     // the seat it took, and the tournament's entry count
    bool buyIn = false;    // the player's buy-in total, points and FPP
    bool prize = false;    // the player's prize total and points, and the places it filled
    bool chips = false;    // the tournament's total holds chips, not money, and the drawer is untouched
    int drawerSign = 0;    // how the amount moved the drawer when written: +1 in, -1 out, 0 not at all
    bool laterFirst = false;  // the player's add-ons and rebuys of the tournament are cancelled first
};

struct JournalType {
    QString stored;       // the text of the `type` column
    QString description;  // what the row's `description` says
    QString cancelled;    // the type the cancellation gives it; empty: no cancellation is defined
    QString cancelledDescription;
    JournalTakes takes;

    bool isCancellable() const { return !cancelled.isEmpty(); }
};

namespace journal {
const JournalType &Receipt();      // a buy-in, at the desk or imported
const JournalType &PlayerRebuy();  // one player's rebuy
const JournalType &PlayerAddon();  // one player's add-on
const JournalType &Rebuy();        // counted rebuys: the count stands where a player's row holds its table
const JournalType &Addon();        // counted add-ons
const JournalType &ChipCount();
const JournalType &Prize();
const JournalType &Points();  // points credited by the data sync
}  // namespace journal

// The types of the rows that take a game's money in: the buy-ins, and the rebuys and add-ons, a
// player's and the counted ones alike.
const QStringList &TakingsTypes();
// "type IN (?, ...)": the rows of the types, their texts bound.
db::Condition TypeIn(const QStringList &types);

// What a tournament's rebuy and add-on rows sold: a player's row is one, a counted row its count;
// the money is the rows' amounts, fees included.
struct RebuysSold {
    int rebuys = 0;
    Currency rebuyMoney;
    int addons = 0;
    Currency addonMoney;
};
RebuysSold ReadRebuysSold(db::Connection &connection, qint64 tournamentId);

// The type whose stored text this is, or none (a cancelled row, or a kind nobody writes any more).
const JournalType *JournalTypeOf(const QString &stored);
// Whether the text is the cancelled form of a type.
bool IsCancelledJournalType(const QString &stored);

// One row, in blocks. Columns that some writers have always left empty are optional: an absent
// value leaves the column Null, as it always was for those rows.
struct JournalEntry {
    // The row's type; none for the staff report's mark, which holds only its event name (the
    // mark's text), its staff and its moment.
    const JournalType *type = nullptr;
    qint64 receiptNo = 0;

    struct Event {
        qint64 tournamentId = 0;  // 0: a single table, or no game
        QString name;
        QDate date;
        QTime time;
        qint64 venueId = 0;
        QString venueName;
        std::optional<qint64> pointsType;  // the points series; left Null by the single tables and the rebuys
    } event;

    struct Seat {
        qint64 tableId = 0;  // the counted rebuys and add-ons hold their count here
        QString tableName;
        int seat = 0;
    } seat;

    struct Player {
        qint64 id = 0;
        QString name;
        QString number;  // as typed or stored; the row keeps its leading number
    } player;

    Actor staff;

    struct Money {
        Currency amount;
        Currency adminFee;
        Currency otherFee;
    } money;

    struct Points {
        qint64 place = 0;
        double points = 0;  // what the row added to the player, so a cancellation takes back the same
        double chipCount = 0;
        // The frequent-player points and their money value; the counted add-ons leave them Null.
        std::optional<qint64> fpp = 0;
        Currency fppFee;
        // The player's points balance after the row, kept in freeroll_used; the rebuys and chip
        // counts write 0 there, the prizes leave it Null.
        std::optional<qint64> balance;
    } points;

    std::optional<qint64> qualifierId = 0;  // Null on imported prizes and synced points
    std::optional<QString> paymentType = QString();  // Null on counted rebuys and synced points

    // When the row was written: now, unless the writer names another moment.
    struct Moment {
        QDate date;
        QTime time;
    };
    std::optional<Moment> writtenAt;
};

// Writes the row in the session, and notes its receipt number and words there; answers its id.
qint64 InsertJournalEntry(WriteSession &session, const JournalEntry &entry);

// How the cashier is told to find the row in Reprint Receipt, in the words its copy prints: a
// player's row by its kind, its amount, chips or points, and its player ("receipt 412 as a rebuy
// of $50 for Ann Lee"); a counted row, whose copy shows no kind, count or player, by its money line
// ("receipt 9, which Reprint Receipt prints as "Entry Cost: $150" with no player (the 3 rebuys)").
QString ReceiptWords(const JournalEntry &entry);

// The first row of the receipt number (an import can give several rows one number), with the ids
// of its row, player and table; none when no row holds it.
std::optional<StoredReceipt> ReadStoredReceipt(db::Connection &connection, qint64 receiptNo);
// The same of the row with this id.
std::optional<StoredReceipt> ReadStoredRow(db::Connection &connection, qint64 rowId);

// The number of rows of the journal, every type included.
qint32 CountTransactions();
