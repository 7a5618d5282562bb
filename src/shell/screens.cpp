/*
 * Keeps one catalogue of named entries: child screens, modal dialogs and plain commands, which the
 * rest of the program looks up with Find. Registering a name again replaces its entry, and Clear
 * empties the catalogue.
 */
#include "shell/screens.h"

#include <QDialog>
#include <QHash>

namespace screens {

namespace {
QHash<QString, Entry> &catalogue()
{
    // This is a function-local static, so it is built on first use.
    static QHash<QString, Entry> entries;
    return entries;
}
}  // namespace

void RegisterChild(const QString &name, std::function<QWidget *()> make)
{
    catalogue().insert(name, Entry{Kind::Child, std::move(make), {}});
}

void RegisterModal(const QString &name, std::function<QDialog *()> make)
{
    // The dialog factory is wrapped to return QWidget, so every entry holds one factory type.
    catalogue().insert(name, Entry{Kind::Modal, [make = std::move(make)]() -> QWidget * { return make(); }, {}});
}

void RegisterCommand(const QString &name, std::function<void()> run)
{
    catalogue().insert(name, Entry{Kind::Command, {}, std::move(run)});
}

const Entry *Find(const QString &name)
{
    const auto found = catalogue().constFind(name);
    // The pointer points into the hash and may dangle after a later register or Clear.
    return found == catalogue().constEnd() ? nullptr : &found.value();
}

void Clear()
{
    catalogue().clear();
}

}  // namespace screens
