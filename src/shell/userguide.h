#pragma once
// Help > "&User guide": the guide in the program's folder, or the online copy on the template host
// when that cannot be opened; when no template host is set, a message says so.

#include <QString>
#include <QUrl>

#include <functional>

// openFile answers whether the file was opened with its program; openUrl hands an address to the
// system.
void OpenUserGuide(const std::function<bool(const QString &)> &openFile,
                   const std::function<bool(const QUrl &)> &openUrl);
// The same with the desktop's own handlers.
void OpenUserGuide();
