/*
 * Shows the two messages for grid edits that could not be saved because another workstation holds
 * the database.
 */
#include "prizes/gridsaves.h"

#include "formkit/dialogs.h"
#include "formkit/lists.h"

#include <QListWidget>
#include <QSignalBlocker>

void TellGridEditsKept(QListWidget *games, qint64 game, QWidget *owner)
{
    {
        // Signals are blocked so that reselecting the game does not fire the list's chosen
        // handler, which would try to reload again.
        const QSignalBlocker quiet(games);
        SelectByItemData(games, game);
    }
    UnicodeMsgBox(QStringLiteral("Another workstation is using the database: your last change to the list could not "
                                 "be saved yet.\nIt stays on the screen and will be saved when the database is free."),
                  MsgButtons::Ok, MsgIcon::Exclamation, QString(), owner);
}

void TellGridEditsLost(const QStringList &names, QWidget *owner)
{
    UnicodeMsgBox(QStringLiteral("Another workstation is using the database: these changes could not be saved:\n\n") +
                      names.join(QLatin1Char('\n')) + QStringLiteral("\n\nPlease enter them again."),
                  MsgButtons::Ok, MsgIcon::Exclamation, QString(), owner);
}
