#include "shell/userguide.h"

#include "core/filehelpers.h"
#include "core/hosts.h"
#include "core/mMain.h"

#include <QDesktopServices>
#include <QDir>

namespace {
const QString guideName = QStringLiteral("kivor-user-guide.pdf");
}

void OpenUserGuide(const std::function<bool(const QString &)> &openFile,
                   const std::function<bool(const QUrl &)> &openUrl)
{
    if (openFile(QDir(mMain::ProgramFolder()).filePath(guideName)))
        return;
    QUrl online = TemplateHost();
    online.setPath(u'/' + guideName);
    openUrl(online);
}

void OpenUserGuide()
{
    OpenUserGuide([](const QString &path) { return OpenWithAssociatedProgram(path); },
                  [](const QUrl &address) { return QDesktopServices::openUrl(address); });
}
