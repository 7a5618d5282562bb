#pragma once
// What a screen tells the user after a write operation: the one way every screen shows an outcome.

#include "database/writeoperation.h"
#include "formkit/dialogs.h"

#include <functional>
#include <type_traits>

// What the user is to look at before doing again a write the server did not confirm, when it
// wrote no numbered row: the player's activity after money or chips changed hands, else the
// record opened again.
enum class WriteSubject { Record, PlayerActivity };

// A write that took receipt numbers names them as Reprint Receipt shows them: it tells whether the
// write was stored. The numbers of a write not stored go to the next sale, so one not found, or
// shown as something else, means not stored. One session stores all of its rows or none: the
// first number tells.
inline QString ReceiptsToLookUp(const QList<ReceiptWritten> &receipts)
{
    QStringList taken;
    for (const ReceiptWritten &receipt : receipts)
        taken << receipt.named;
    const QString first = QString::number(receipts.constFirst().number);
    return QStringLiteral("It took ") + taken.join(QStringLiteral(", and ")) +
           QStringLiteral(".\n\nIt was stored only if Reprint Receipt shows receipt ") + first +
           QStringLiteral(" as that. If it finds no receipt ") + first +
           QStringLiteral(", or shows it as something else, the write was not stored and the next sale takes ") +
           (receipts.size() == 1 ? QStringLiteral("that number") : QStringLiteral("those numbers")) +
           QStringLiteral(": only then do it again.");
}

inline QString WriteNotConfirmed(WriteSubject subject, const QList<ReceiptWritten> &receipts = {})
{
    QString lookUp;
    if (!receipts.isEmpty())
        lookUp = ReceiptsToLookUp(receipts);
    else if (subject == WriteSubject::PlayerActivity)
        lookUp = QStringLiteral("Look at the player's activity to see whether it is there before doing it again.");
    else
        lookUp = QStringLiteral("Open the record again to see whether it was saved before doing it again.");
    return QStringLiteral("The database server did not confirm this write: it may have been stored.\n\n") + lookUp;
}

// A refusal's lines as information (or what showRefusal makes of it, for screens that word some
// refusals themselves); an engine failure as a warning that ends with what was not done: the
// screen's own line, or the lock's "No data was updated" when it names none; a refused lock has
// already told the user; a write the server did not confirm says so and what to look at (the
// receipts it took, else its subject), never that nothing was updated. Answers whether the write
// was done.
template <typename Value, typename Reason>
bool ReportWriteOutcome(const WriteOutcome<Value, Reason> &outcome, QWidget *owner, const QString &notDone = {},
                        const std::type_identity_t<std::function<void(const Refusal<Reason> &)>> &showRefusal = {},
                        WriteSubject subject = WriteSubject::Record)
{
    switch (outcome.status) {
    case WriteStatus::Done:
        return true;
    case WriteStatus::NotLocked:
        return false;
    case WriteStatus::Refused:
        if (showRefusal)
            showRefusal(outcome.refusal);
        else if (!outcome.refusal.lines.isEmpty())
            UnicodeMsgBox(outcome.refusal.lines.join(u'\n'), MsgButtons::Ok, MsgIcon::Information, QString(), owner);
        return false;
    case WriteStatus::Failed:
        UnicodeMsgBox(outcome.failure + QStringLiteral("\n\n") + (notDone.isEmpty() ? NothingUpdated() : notDone),
                      MsgButtons::Ok, MsgIcon::Exclamation, QString(), owner);
        return false;
    case WriteStatus::Unknown:
        UnicodeMsgBox(WriteNotConfirmed(subject, outcome.unconfirmedReceipts), MsgButtons::Ok, MsgIcon::Exclamation,
                      QString(), owner);
        return false;
    }
    return false;
}

// Whether a desk forgets the sale, payment or cancellation it made: it was stored, or the server did
// not confirm it and it may have been. Either way it is not left for a second press, which would
// store it again; Reprint Receipt tells what was stored.
template <typename Value, typename Reason>
bool StoredOrUnconfirmed(const WriteOutcome<Value, Reason> &outcome)
{
    return outcome.done() || outcome.status == WriteStatus::Unknown;
}
