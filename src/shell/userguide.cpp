/*
 * Opens the user guide from the program's folder, falling back to the template host's copy when
 * the file cannot be opened; the opening steps are passed in as functions.
 */
#include "shell/userguide.h"

#include "formkit/dialogs.h"
#include "formkit/filehelpers.h"
#include "values/hosts.h"
#include "values/mMain.h"

#include <QDesktopServices>
#include <QDir>

namespace {
const QString guideName = QStringLiteral("kivor-user-guide.pdf");
}

void OpenUserGuide(const std::function<bool(const QString &)> &openFile,
                   const std::function<bool(const QUrl &)> &openUrl)
{
    const QString local = QDir(mMain::ProgramFolder()).filePath(guideName);
    if (openFile(local))
        return;
    QUrl online = TemplateHost();
    if (online.isEmpty()) {
        UnicodeMsgBox(QStringLiteral("The user guide ") + local +
                          QStringLiteral(" could not be opened, and no online address is set to open it from."),
                      MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // setPath replaces any path the host address carries, so the guide is always looked for at the
    // host's root, unlike the template files, which are appended to the host's full text.
    online.setPath(u'/' + guideName);
    openUrl(online);
}

void OpenUserGuide()
{
    // The result of openUrl is not checked, so a failed online open shows no message.
    OpenUserGuide([](const QString &path) { return OpenWithAssociatedProgram(path); },
                  [](const QUrl &address) { return QDesktopServices::openUrl(address); });
}
