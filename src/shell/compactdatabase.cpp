/*
 * Runs Help > Compact database. It asks for confirmation, closes every child screen, flushes their
 * deferred deletions and calls CompactDatabaseFile under a wait cursor. Every outcome ends in a
 * message box, and a failure names the database and the reason.
 */
#include "shell/compactdatabase.h"

#include "database/compaction.h"
#include "formkit/dialogs.h"
#include "shell/fMain.h"
#include "values/mMain.h"

#include <QApplication>

namespace {

void reportFailure(const QString &why)
{
    UnicodeMsgBox(QStringLiteral("Could not compact database!\n") + mMain::DatabaseName + u'\n' + why, MsgButtons::Ok,
                  MsgIcon::Exclamation);
}

}  // namespace

void CompactDatabase(fMain &main)
{
    if (UnicodeMsgBox(QStringLiteral("IMPORTANT:\nPlease ensure that no other workstations are using Kivor\n"
                                     "before proceeding with the compact database utility.\n\n"
                                     "Are you ready to continue and compact the database?"),
                      MsgButtons::YesNo, MsgIcon::Exclamation) != MsgResult::Yes)
        return;
    // The screens' own connections go with them.
    if (!main.CloseAllChildren()) {
        reportFailure(QStringLiteral("A screen that is still busy could not be closed."));
        return;
    }
    // The closed windows go, and their connections with them, before the file is touched.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main.setFocus();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CompactionOutcome outcome = CompactDatabaseFile();
    // The cursor is restored before either message, so no box is shown under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!outcome.done) {
        reportFailure(outcome.error);
        return;
    }
    UnicodeMsgBox(QStringLiteral("Compact database complete!"), MsgButtons::Ok, MsgIcon::Information);
}
