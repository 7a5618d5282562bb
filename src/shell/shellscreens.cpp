#include "shell/shellscreens.h"

#include "shell/fConfig.h"
#include "shell/fEmployee.h"
#include "shell/screens.h"

void RegisterShellScreens()
{
    screens::RegisterChild(QStringLiteral("fEmployee"), [] { return new fEmployee; });
    screens::RegisterChild(QStringLiteral("fConfig"), [] { return new fConfig; });
}
