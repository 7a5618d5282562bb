#pragma once
// Closing a game squares the frequent-player fees of its buy-ins: in the "OTHER" system style the
// fee total of a tournament's or a single table's receipts is rounded up to a multiple of five and
// the difference is booked onto one of those receipts. Tournament and single-table closes both go
// through this, inside their own write session.

#include "database/writelock.h"
#include "values/currency.h"

#include <QString>

// Only the style "OTHER" itself squares fees; any other value, unknown ones included, does not.
bool SquaresFeesOnClose(const QString &systemStyle);

// Whose receipts a close squares.
enum class ClosedGame { Tournament, SingleTable };

// Adds to the fee of the game's lowest-numbered "Receipt" row what the fee total of its receipts
// (a Null fee read as 0) falls short of the next multiple of five, so the total becomes one.
// Because the amount lands on a receipt, a total once squared stays squared and closing the game
// again adds nothing. Answers the amount added (0 when there are no receipts). Runs on the
// caller's connection, inside the close's session.
Currency SquareFrequentPlayerFees(WriteSession &session, ClosedGame game, qint64 id);
