#pragma once
// One write operation: every write of money, seats or the registers goes through RunWrite.
// SavePlayerRecord (src/players/playerrecord.cpp) is the example to follow. The rules:
//  1. The operation takes its inputs as plain values filled at the screen (what was typed, the
//     options it needs, the Actor) and checks the access it requires itself (RequireLevel).
//  2. Checks may run first on the screen's connection to answer at once; they prove nothing.
//  3. RunWrite takes the write lock (its retries and "Retry ?" question included) and runs the
//     body in that session. The body runs every check again on rows it reads in the session,
//     then writes every row on the session's connection: the receipt number, the ledger posting
//     (AddToBanking with the session) and the counters included. A failing check, or an update
//     that changes no row, is a refusal: the body returns a Refusal and nothing is written.
//  4. RunWrite commits, and only a committed outcome hands back what is to be printed or shown.
//     Print, kick the drawer and show messages after RunWrite returns: the dialog and printing
//     layers refuse inside an open session.
//  5. Every path out ends the session: a refusal or an engine failure rolls everything back.
//  6. The body may run twice: when the server ends its session before the COMMIT is stored, it
//     runs again on a new one. So it changes nothing outside its session (no counter, member or list
//     of the caller's, no progress shown): whatever it hands back goes in its value.

#include "database/writelock.h"
#include "values/actor.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <variant>

enum class WriteStatus {
    Done,       // committed; value holds what is to be printed or shown
    Refused,    // a check failed; refusal says why, nothing was written
    NotLocked,  // the lock was not obtained; the lock has told the user, or declined without a word a
                // write started inside another's wait
    Failed,     // the engine failed; failure holds its description, nothing was written
    Unknown,    // the answer to COMMIT was lost and the server could not say whether it committed:
                // it may have been stored; failure holds the lost connection's description,
                // unconfirmedReceipts what to look up, and nothing is to be printed or shown as done
};

template <typename Reason>
struct Refusal {
    Reason reason{};
    QStringList lines;  // what to tell the user, in order
};

// What an operation without a result hands back when it is done.
using Nothing = std::monostate;

template <typename Value, typename Reason>
struct WriteOutcome {
    WriteStatus status = WriteStatus::Failed;
    Value value{};
    Refusal<Reason> refusal;
    QString failure;
    // Unknown: the numbered rows the write would have stored, beside the value, which stays empty.
    QList<ReceiptWritten> unconfirmedReceipts;

    bool done() const { return status == WriteStatus::Done; }
    bool refusedFor(Reason reason) const { return status == WriteStatus::Refused && refusal.reason == reason; }

    static WriteOutcome refused(Reason reason, QStringList lines = {})
    {
        WriteOutcome outcome;
        outcome.status = WriteStatus::Refused;
        outcome.refusal = {reason, std::move(lines)};
        return outcome;
    }
    static WriteOutcome failed(const QString &description)
    {
        WriteOutcome outcome;
        outcome.failure = description;
        return outcome;
    }
};

// What the body answers: the value to hand back after the commit, or a refusal.
template <typename Value, typename Reason>
using WriteStep = std::variant<Value, Refusal<Reason>>;

// wait: TryOnce for housekeeping that nobody asked for, which gives up (NotLocked) without a
// question when another workstation holds the lock.
// A session that the server ended before its COMMIT was stored never commits: the body runs once
// more on a new session, where its checks read fresh rows. That covers a COMMIT lost with its
// session when the look-up (WriteSession::commit) shows that the session ended without it; a
// COMMIT whose outcome nobody can tell is Unknown, and never run again.
template <typename Value, typename Reason>
WriteOutcome<Value, Reason> RunWrite(const std::function<WriteStep<Value, Reason>(WriteSession &)> &body,
                                     LockWait wait = LockWait::AskToRetry)
{
    using Outcome = WriteOutcome<Value, Reason>;
    QList<ReceiptWritten> committing;  // the receipts of the session whose COMMIT was sent
    for (bool firstRun = true;; firstRun = false) {
        try {
            WriteSession session;
            if (!LockDatabase(session, true, wait)) {
                Outcome outcome;
                outcome.status = WriteStatus::NotLocked;
                return outcome;
            }
            WriteStep<Value, Reason> step = body(session);
            if (auto *refusal = std::get_if<Refusal<Reason>>(&step))
                return Outcome::refused(refusal->reason, std::move(refusal->lines));
            committing = session.receiptsWritten();
            session.commit();
            Outcome outcome;
            outcome.status = WriteStatus::Done;
            outcome.value = std::move(std::get<Value>(step));
            return outcome;
        } catch (const CommitUnconfirmed &error) {
            Outcome outcome = Outcome::failed(error.description());
            outcome.status = WriteStatus::Unknown;
            outcome.unconfirmedReceipts = std::move(committing);
            return outcome;
        } catch (const CommitNotStored &error) {
            return Outcome::failed(error.description());
        } catch (const db::DbError &error) {
            if (!firstRun || !error.isSessionLost())
                return Outcome::failed(error.description());
            CloseKeptWriteConnection();
        }
    }
}

// RunWrite for an operation that needs an access level: an actor below it is refused with
// notAllowed and "Your security level does not allow you to <what>", before the lock is taken.
template <typename Value, typename Reason>
WriteOutcome<Value, Reason> RunWriteAs(const Actor &actor, AccessLevel needed, const QString &what, Reason notAllowed,
                                       const std::function<WriteStep<Value, Reason>(WriteSession &)> &body,
                                       LockWait wait = LockWait::AskToRetry)
{
    if (auto refusal = RequireLevel(actor, needed, what))
        return WriteOutcome<Value, Reason>::refused(notAllowed, {*refusal});
    return RunWrite<Value, Reason>(body, wait);
}
