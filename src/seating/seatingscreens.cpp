/*
 * Registers the four seating screens by name, each with a factory that constructs it when opened,
 * and the seat-counter recount command.
 */
#include "seating/seatingscreens.h"

#include "screens/screens.h"
#include "seating/fAddTables.h"
#include "seating/fAddTablesMulti.h"
#include "seating/fSeatingChartMulti.h"
#include "seating/fSeatingChartSingle.h"
#include "seating/tablerow.h"

void RegisterSeatingScreens()
{
    screens::RegisterChild(QStringLiteral("fAddTablesMulti"), [] { return new fAddTablesMulti; });
    screens::RegisterChild(QStringLiteral("fAddTables"), [] { return new fAddTables; });
    screens::RegisterChild(QStringLiteral("fSeatingChartSingle"), [] { return new fSeatingChartSingle; });
    screens::RegisterChild(QStringLiteral("fSeatingChartMulti"), [] { return new fSeatingChartMulti; });
    // A busy or failing database leaves the recount to the next start.
    screens::RegisterCommand(QStringLiteral("RecountSeatCounters"), [] { RecountSeatCounters(); });
}
