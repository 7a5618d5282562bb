// Pendax, the tournament clock. It takes no arguments.
#include "clock/clockstartup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pendax"));
    return pendax::Main();
}
