/*
 * Sends every message box, modal dialog and text prompt along one path. Each first refuses to run
 * inside a write session, then hands the call to the innermost installed DialogScript if there is
 * one. Without a QApplication it answers with the first button or Rejected, and only otherwise
 * shows a real window. Scripts form a stack through m_previous: the constructor pushes onto
 * activeScript and the destructor pops, so scripts must be destroyed in the reverse order of
 * creation.
 */
#include "core/dialogs.h"

#include "core/fInputBox.h"
#include "core/writelock.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace {
QString programTitle = QStringLiteral("Kivor");
DialogScript *activeScript = nullptr;

// The answer given when nothing is shown is the first button of the set, so YesNoCancel answers
// Yes.
MsgResult firstButton(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgResult::Yes;
    case MsgButtons::RetryCancel:
        return MsgResult::Retry;
    }
    return MsgResult::Ok;
}

QMessageBox::StandardButtons standardButtons(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return QMessageBox::Ok;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Every button not listed here reads as Cancel.
MsgResult fromStandard(int button)
{
    switch (button) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Retry: return MsgResult::Retry;
    default: return MsgResult::Cancel;
    }
}
}  // namespace

QString ProgramTitle()
{
    return programTitle;
}

void SetProgramTitle(const QString &title)
{
    programTitle = title;
}

MsgResult UnicodeMsgBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &caption,
                        QWidget *owner)
{
    RefuseInsideWriteSession("A message box");
    // The recorded message carries the resolved caption, so a script sees the program title when
    // no caption was passed.
    const ShownMessage shown{text, caption.isEmpty() ? ProgramTitle() : caption, buttons, icon};
    if (DialogScript *script = DialogScript::active())
        return script->take(shown);
    // qobject_cast fails when the instance is only a QCoreApplication, which has no screen.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return firstButton(buttons);  // no screen to show it on
    QMessageBox box(standardIcon(icon), shown.caption, text, standardButtons(buttons),
                    owner ? owner : QApplication::activeWindow());
    return fromStandard(box.exec());
}

int ExecModal(QDialog &dialog)
{
    RefuseInsideWriteSession("A modal dialog");
    if (DialogScript *script = DialogScript::active())
        return script->run(dialog);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return QDialog::Rejected;  // no screen to show it on
    return dialog.exec();
}

QString InputText(const QString &prompt, const QString &title, const QString &defaultText)
{
    // A fresh dialog each time, so no earlier answer is left in it.
    fInputBox box(prompt.isEmpty() ? QStringLiteral("Please input some text") : prompt,
                  title.isEmpty() ? ProgramTitle() : title, defaultText);
    // The dialog's result is ignored; Response is empty after Cancel, so a cancelled prompt cannot
    // be told from an empty answer.
    ExecModal(box);
    return box.Response();
}

DialogScript::DialogScript() : m_previous(activeScript)
{
    // This pushes the script onto the stack; until it is destroyed, every message and modal dialog
    // goes to it.
    activeScript = this;
}

DialogScript::~DialogScript()
{
    activeScript = m_previous;
}

DialogScript *DialogScript::active()
{
    return activeScript;
}

QStringList DialogScript::texts() const
{
    QStringList out;
    for (const ShownMessage &m : m_messages)
        out << m.text;
    return out;
}

MsgResult DialogScript::take(const ShownMessage &shown)
{
    m_messages.append(shown);
    // An empty answer queue gives the first button, so a message the test did not script never
    // blocks.
    if (m_answers.isEmpty())
        return firstButton(shown.buttons);
    return m_answers.takeFirst();
}

void DialogScript::onModal(const QString &objectName, ModalHandler handler)
{
    // Handlers are queued per object name and each is used once, in the order they were
    // registered.
    m_handlers[objectName].append(std::move(handler));
}

int DialogScript::run(QDialog &dialog)
{
    m_modals.append(dialog.objectName());
    bool finished = false;
    // The connection records whether the handler closed the dialog. The lambda captures a local,
    // so it is disconnected before returning.
    const QMetaObject::Connection watch =
        QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
    // operator[] creates an empty queue for a name that has no handlers, and such a dialog is then
    // just rejected.
    QList<ModalHandler> &queue = m_handlers[dialog.objectName()];
    if (!queue.isEmpty())
        queue.takeFirst()(dialog);
    // A dialog left open by its handler, or one that had no handler, is rejected, so its result is
    // Rejected.
    if (!finished)
        dialog.reject();  // what the window's close button does
    QObject::disconnect(watch);
    return dialog.result();
}
