/*
 * Puts the shell's screens and commands into the screen catalogue by name. Each command finds the
 * main window only when it runs, by searching the top-level widgets.
 */
#include "shell/shellscreens.h"

#include "screens/screens.h"
#include "shell/compactdatabase.h"
#include "shell/fAbout.h"
#include "shell/fConfig.h"
#include "shell/fEmployee.h"
#include "shell/fMain.h"
#include "shell/fUpgrade.h"
#include "shell/templatedownload.h"

#include <QApplication>

namespace {

// The main window a command acts on.
fMain *mainWindow()
{
    // Returns the first fMain among the top-level widgets, or nullptr when there is none.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<fMain *>(window))
            return main;
    return nullptr;
}

}  // namespace

void RegisterShellScreens()
{
    screens::RegisterChild(QStringLiteral("fEmployee"), [] { return new fEmployee; });
    screens::RegisterChild(QStringLiteral("fConfig"), [] { return new fConfig; });
    screens::RegisterModal(QStringLiteral("fAbout"), [] { return new fAbout; });
    screens::RegisterCommand(QStringLiteral("CheckForUpgrade"), CheckForUpgradeFromMenu);
    screens::RegisterCommand(QStringLiteral("CompactDatabase"), [] {
        // With no main window, the compaction is skipped.
        if (fMain *main = mainWindow())
            CompactDatabase(*main);
    });
    // Registers one command per template index until TemplateFileName gives an empty name. The
    // index is captured by value, and TemplateDownload can receive a null window.
    for (int index = 0; !TemplateFileName(index).isEmpty(); ++index)
        screens::RegisterCommand(QStringLiteral("TemplateDownload:") + TemplateFileName(index),
                                 [index] { TemplateDownload(index, mainWindow()); });
}
