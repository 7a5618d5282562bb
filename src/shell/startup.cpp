/*
 * Runs the manager's start-up in a fixed order: claim the single copy, show the splash screen
 * unless asked not to, load the settings, build and maximise the main window and trim its menus,
 * look for a program upgrade, upgrade the data, queue a seat-counter recount, then log in and take
 * the first-run branch or check the printers. A step that must stop the program returns run false
 * with an exit code: 1 after a failed settings load or data upgrade, 0 when another copy runs, an
 * upgrade took over or a non-administrator starts a first run. KivorProgram keeps the instance
 * guard and the main window alive after Main returns.
 */
#include "shell/startup.h"

#include "database/upgrade.h"
#include "formkit/dialogs.h"
#include "output/printing.h"
#include "shared/settings.h"
#include "shell/fLogin.h"
#include "shell/fMain.h"
#include "shell/fSplash.h"
#include "shell/fUpgrade.h"
#include "shell/instance.h"
#include "values/mMain.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

// Defined here rather than in the header because InstanceGuard and fMain are only forward-declared
// there, and the unique_ptr members need the complete types to be created and destroyed.
KivorProgram::KivorProgram() = default;
KivorProgram::~KivorProgram() = default;

bool SplashWanted(const QStringList &arguments)
{
    // The arguments are joined with single spaces, so only the one argument "nosplash" hides the
    // splash: {"nosplash"} gives "nosplash" and false, {"nosplash", "x"} gives "nosplash x" and
    // true, and no arguments give "" and true.
    return arguments.join(u' ') != QLatin1String("nosplash");
}

bool CheckPreviousInstance(KivorProgram &program)
{
    // The guard is stored in the program, not a local, so the claim lasts as long as the program;
    // Main later gives it the main window.
    program.instance = std::make_unique<InstanceGuard>();
    return !program.instance->anotherCopyRuns();
}

void TrimMenus(fMain &main)
{
    const QString &style = mMain::SystemStyle;
    // The style comparison is exact and case-sensitive. Items 2 and 3 of Results show only for
    // INTSLOTS.
    const bool slots = style == QLatin1String("INTSLOTS");
    main.item(Menu::Results, 2)->setVisible(slots);  // "&Scores" and the separator after it
    main.item(Menu::Results, 3)->setVisible(slots);
    if (mMain::SqlServerMode)
        main.item(Menu::Help, 1)->setVisible(false);  // "&Compact database" is for the embedded file
    // Template items 2 and 3 stay visible only for the INTSLOTS and VELD styles.
    if (!slots && style != QLatin1String("VELD")) {
        main.item(Menu::Template, 2)->setVisible(false);
        main.item(Menu::Template, 3)->setVisible(false);
    }
    if (!mMain::AutoProgramUpgrade)
        main.item(Menu::Help, 0)->setVisible(false);
}

void ShowLogin(fMain &main)
{
    {
        fLogin login(main);
        ExecModal(login);
    }
    // The dialog is destroyed in the inner block first, so this check reads the Seating item as
    // the login left it. The multi-table chart never opens on a first run.
    if (main.item(Menu::Seating, 0)->isEnabled() && mMain::StartMultiSeatingChart && !mMain::FirstRun)
        main.Open(QStringLiteral("fSeatingChartMulti"));
}

void CheckPrinters(const QStringList &installed)
{
    using namespace mMain;
    // Switching the flags off writes the shared settings, so printing stays off for the rest of
    // the run.
    if (IsNoPrinter(ReceiptPrinter))
        PrintReceipts = false;
    if (IsNoPrinter(CardPrinter))
        PrintCards = false;
    if (!PrintReceipts && !PrintCards)
        return;
    const auto report = [&](const QString &what, const QString &printer) {
        // A printer counts as installed only when its name matches an installed name exactly, case
        // included.
        if (IsNoPrinter(printer) || installed.contains(printer, Qt::CaseSensitive))
            return;
        UnicodeMsgBox(what + QStringLiteral("\n\nCheck that ") + printer +
                          QStringLiteral(" is available and online.\nOR select a new printer; File -> System Options"),
                      MsgButtons::Ok, MsgIcon::Information);
    };
    report(QStringLiteral("Receipt printer could not be found!"), ReceiptPrinter);
    if (PrintCards)
        report(QStringLiteral("Card/other printer could not be found!"), CardPrinter);
}

StartupResult Main(KivorProgram &program, const QStringList &arguments)
{
    if (!CheckPreviousInstance(program))
        return {false, 0};
    mMain::RedrawLockEnabled = true;
    InstallDialogHooks();

    // A hidden splash screen still takes the phase texts.
    auto splash = std::make_unique<fSplash>();
    // repaint paints at once, since no event loop runs yet to draw the splash before the settings
    // load.
    if (SplashWanted(arguments)) {
        splash->show();
        splash->repaint();
    }
    try {
        LoadSettings();
    } catch (const FatalStartupError &) {
        return {false, 1};
    }

    program.main = std::make_unique<fMain>();
    program.instance->setMainWindow(program.main.get());
    program.main->showMaximized();
    TrimMenus(*program.main);
    // Before the schema upgrade: a database without upgrade_host yet reads it empty and checks nothing.
    if (mMain::AutoProgramUpgrade && CheckForUpgrade(false, &splash) == UpgradeOutcome::HandedOver)
        return {false, 0};
    try {
        UpgradeData();
    } catch (const FatalStartupError &) {
        return {false, 1};
    }
    // Counters an earlier version left wrong would keep automatic seating off a table.
    program.main->Open(QStringLiteral("RecountSeatCounters"));
    // The splash is destroyed before the login dialog opens.
    splash.reset();

    ShowLogin(*program.main);
    const QString clock = QDir(mMain::ProgramFolder()).filePath(QStringLiteral("clock/pendax"));
    if (QFileInfo::exists(clock))
        program.main->item(Menu::File, 12)->setEnabled(true);  // still hidden
    if (mMain::FirstRun) {
        // Item 10 of File is enabled only for an administrator; anyone else ends the program with
        // exit code 0.
        if (!program.main->item(Menu::File, 10)->isEnabled())
            return {false, 0};  // only an administrator sets up a new workstation
        program.main->Open(QStringLiteral("fConfig"));
    } else {
        CheckPrinters();
    }
    return {true, 0};
}
