#pragma once
// The open tournaments that the tournament pickers and lists offer.

#include "core/database.h"

#include <QDate>

// Tournaments not closed and, when past ones are hidden (HideTourny), dated today or later. A
// tournament whose closed flag is Null counts as closed, as the tournament dialog shows it.
db::Condition OpenTournaments(bool hidePast, const QDate &today);
