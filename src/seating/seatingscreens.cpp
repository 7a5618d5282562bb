#include "seating/seatingscreens.h"

#include "seating/fAddTablesMulti.h"
#include "shell/screens.h"

void RegisterSeatingScreens()
{
    screens::RegisterChild(QStringLiteral("fAddTablesMulti"), [] { return new fAddTablesMulti; });
}
