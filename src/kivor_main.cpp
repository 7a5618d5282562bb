#include "core/dialogs.h"
#include "core/settings.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kivor"));
    SetProgramTitle(QStringLiteral("Kivor"));
    try {
        LoadSettings();
    } catch (const FatalStartupError &) {
        return 1;
    }
    return 0;
}
