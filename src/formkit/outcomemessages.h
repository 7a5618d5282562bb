#pragma once
// What a screen tells the user after a write operation: the one way every screen shows an outcome.

#include "database/writeoperation.h"
#include "formkit/dialogs.h"

#include <functional>
#include <type_traits>

// A refusal's lines as information (or what showRefusal makes of it, for screens that word some
// refusals themselves); an engine failure as a warning that ends with what was not done: the
// screen's own line, or the lock's "No data was updated" when it names none; a refused lock has
// already told the user. Answers whether the write was done.
template <typename Value, typename Reason>
bool ReportWriteOutcome(const WriteOutcome<Value, Reason> &outcome, QWidget *owner, const QString &notDone = {},
                        const std::type_identity_t<std::function<void(const Refusal<Reason> &)>> &showRefusal = {})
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
    }
    return false;
}
