/*
 * Starts the program: it names the application and its title, registers each group of screens,
 * then hands Main the command-line arguments without the first one, the program's own name.
 */
#include "exchange/exchangescreens.h"
#include "formkit/dialogs.h"
#include "players/playerscreens.h"
#include "prizes/prizescreens.h"
#include "receipts/receiptscreens.h"
#include "reports/reportscreens.h"
#include "seating/seatingscreens.h"
#include "shell/shellscreens.h"
#include "shell/startup.h"
#include "tournaments/tournamentscreens.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kivor"));
    SetProgramTitle(QStringLiteral("Kivor"));
    RegisterShellScreens();
    RegisterPlayerScreens();
    RegisterTournamentScreens();
    RegisterSeatingScreens();
    RegisterReceiptScreens();
    RegisterReportScreens();
    RegisterPrizeScreens();
    RegisterExchangeScreens();
    KivorProgram program;
    const StartupResult started = Main(program, app.arguments().mid(1));
    // When Main says not to run, its exit code ends the program without entering the event loop.
    if (!started.run)
        return started.exitCode;
    return app.exec();
}
