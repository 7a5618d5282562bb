#pragma once
// What a screen tells the user after a write operation that was not done.

#include "core/dialogs.h"
#include "core/writeoperation.h"

// A refusal's lines as information and an engine failure as a warning; a refused lock has already
// told the user. Answers whether the operation was done.
template <typename Value, typename Reason>
bool ReportWriteOutcome(const WriteOutcome<Value, Reason> &outcome, QWidget *owner)
{
    if (outcome.status == WriteStatus::Refused && !outcome.refusal.lines.isEmpty())
        UnicodeMsgBox(outcome.refusal.lines.join(u'\n'), MsgButtons::Ok, MsgIcon::Information, QString(), owner);
    else if (outcome.status == WriteStatus::Failed)
        UnicodeMsgBox(outcome.failure, MsgButtons::Ok, MsgIcon::Exclamation, QString(), owner);
    return outcome.done();
}
