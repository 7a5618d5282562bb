#pragma once
// The start-up of the manager: one copy only, the splash screen, the settings, the main window with
// its menus trimmed, the schema upgrade and the seat-counter recount, the login, and the first-run
// branch or the printer check.

#include <QPrinterInfo>
#include <QStringList>

#include <memory>

class fMain;
class InstanceGuard;

// What lives on after the start-up, for the main loop.
struct KivorProgram {
    KivorProgram();
    ~KivorProgram();
    std::unique_ptr<InstanceGuard> instance;
    std::unique_ptr<fMain> main;
};

struct StartupResult {
    bool run = false;  // false: the program ends with exitCode
    int exitCode = 0;
};

// Runs the start-up with the command-line arguments (those after the program name).
StartupResult Main(KivorProgram &program, const QStringList &arguments);

// Whether the splash screen is shown: not when the whole command line is exactly "nosplash".
bool SplashWanted(const QStringList &arguments);
// Claims this user's and folder's single copy; answers false when another copy runs (it has been
// brought to the front) and this one is to end.
bool CheckPreviousInstance(KivorProgram &program);
// Hides the menu items that the database engine, the system style and the upgrade switch rule out.
void TrimMenus(fMain &main);
// The login dialog, then the multi-table seating chart when so configured.
void ShowLogin(fMain &main);
// Switches printing off for a printer set to "None" (or left empty) and reports a configured printer
// that is not installed: the card printer only while player cards are printed.
void CheckPrinters(const QStringList &installed = QPrinterInfo::availablePrinterNames());
