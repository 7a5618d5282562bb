/*
 * Keeps one process-wide table from names to what they open: a child-screen maker, a dialog maker
 * or a command. Registering a name again replaces its earlier entry. Find answers a pointer into
 * the table. ShowModal builds a registered dialog, gives it an owner and runs it.
 */
#include "screens/screens.h"

#include "formkit/dialogs.h"

#include <QDialog>
#include <QHash>

#include <memory>

namespace screens {

namespace {
QHash<QString, Entry> &catalogue()
{
    // A function-local static, so the table exists at the first registration whatever order other
    // statics start in.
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
    // The dialog maker is wrapped to return QWidget so all kinds share one slot; ShowModal casts
    // the result back.
    catalogue().insert(name, Entry{Kind::Modal, [make = std::move(make)]() -> QWidget * { return make(); }, {}});
}

void RegisterCommand(const QString &name, std::function<void()> run)
{
    catalogue().insert(name, Entry{Kind::Command, {}, std::move(run)});
}

const Entry *Find(const QString &name)
{
    const auto found = catalogue().constFind(name);
    // The pointer points into the table, so a later insert that rehashes it, or Clear, can leave
    // it dangling.
    return found == catalogue().constEnd() ? nullptr : &found.value();
}

std::optional<int> ShowModal(const QString &name, QWidget *owner)
{
    const Entry *entry = Find(name);
    if (!entry || entry->kind != Kind::Modal)
        return std::nullopt;
    // The unique_ptr deletes the dialog when ShowModal returns, including the early return when
    // the cast fails.
    std::unique_ptr<QWidget> made(entry->make());
    auto *dialog = qobject_cast<QDialog *>(made.get());
    if (!dialog)
        return std::nullopt;
    // Passing the dialog's own flags keeps it a dialog window; setParent without flags would reset
    // them.
    dialog->setParent(owner, dialog->windowFlags());
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(name);
    return ExecModal(*dialog);
}

void Clear()
{
    catalogue().clear();
}

}  // namespace screens
