/*
 * Every message box, modal dialog, text prompt, list pick and file choice passes through one path:
 * the innermost DialogScript, when one is installed, records and answers it; otherwise a real Qt
 * widget is shown only when a QApplication exists, and a message box also needs a platform that
 * draws or a RealMessageBoxes. The file-scope state (the program title, the active script and the
 * real-box flag) is shared by every caller. DialogScript and RealMessageBoxes each save the value
 * they replace and put it back when destroyed, so nested ones must end in reverse order. Message
 * boxes and modal dialogs first call RefuseInsideWriteSession, and every chosen path is checked
 * against the database's own files before it is returned.
 */
#include "formkit/dialogs.h"

#include "database/database.h"
#include "database/writelock.h"
#include "formkit/fInputBox.h"
#include "formkit/fList.h"
#include "values/splash.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLabel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QThread>

namespace {
// Caption of any message box, input box or picker given no title; SetProgramTitle changes it for
// every later one.
QString programTitle = QStringLiteral("Kivor");
// The innermost installed script; each script keeps the one it replaced, so nested scripts unwind
// like a stack.
DialogScript *activeScript = nullptr;
// True only while a RealMessageBoxes lives; it overrides the platform test in anybodyToAsk, never
// the screen test.
bool realBoxesWanted = false;

// The button Enter answers unless a box names another: the first.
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
    // Reached only for a value outside the listed enumerators; each switch below ends with the
    // same kind of fallback.
    return MsgResult::Ok;
}

// The answer that lets nothing go ahead.
MsgResult safeButton(MsgButtons buttons)
{
    // For example YesNo gives No and YesNoCancel gives Cancel; this answer is the default in
    // ConfirmDeliberately and is also returned when nobody can see the box or a script has no
    // answers left.
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
        return MsgResult::No;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel:
        return MsgResult::Cancel;
    }
    return MsgResult::Cancel;
}

bool hasScreen()
{
    // A QCoreApplication or QGuiApplication alone has no widgets, so the cast fails and no dialog
    // is shown.
    return qobject_cast<QApplication *>(QCoreApplication::instance());
}

// Whether a person can see a message box and answer it: not without a screen, nor on the
// platforms that draw nowhere (the tests run on one), where it would wait for ever.
bool anybodyToAsk()
{
    const QString platform = QGuiApplication::platformName();
    return hasScreen() &&
           (realBoxesWanted || (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")));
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

QMessageBox::StandardButton standardButton(MsgResult button)
{
    switch (button) {
    case MsgResult::Ok: return QMessageBox::Ok;
    case MsgResult::Cancel: return QMessageBox::Cancel;
    case MsgResult::Yes: return QMessageBox::Yes;
    case MsgResult::No: return QMessageBox::No;
    case MsgResult::Retry: return QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}

MsgResult fromStandard(int button)
{
    switch (button) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Retry: return MsgResult::Retry;
    // Every value not listed, Cancel included, becomes Cancel.
    default: return MsgResult::Cancel;
    }
}

MsgResult showMessage(ShownMessage shown, QWidget *owner)
{
    RefuseInsideWriteSession("A message box");
    const SplashSetAside splash;
    // The owner is settled before the script sees it, so a script records the same owner a real
    // box would get.
    shown.owner = owner ? owner : QApplication::activeWindow();
    // A script takes precedence over a real screen, so scripted tests never block even while
    // RealMessageBoxes is installed.
    if (DialogScript *script = DialogScript::active())
        return script->take(shown);
    // With nobody to ask, the text is logged and the safe answer returned, so an unattended
    // question never goes ahead.
    if (!anybodyToAsk()) {
        qWarning("Message shown to nobody: %s", qUtf8Printable(shown.text));
        return safeButton(shown.buttons);
    }
    QMessageBox box(standardIcon(shown.icon), shown.caption, shown.text, standardButtons(shown.buttons), shown.owner);
    // The default is the first button from messageOf, or the safe button when ConfirmDeliberately
    // set it.
    box.setDefaultButton(standardButton(shown.defaultButton));
    box.setDetailedText(shown.details);
    return fromStandard(box.exec());
}

ShownMessage messageOf(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &caption,
                       const QString &details = QString())
{
    // The default is the first button, such as Yes for YesNoCancel; the owner stays null until
    // showMessage fills it.
    return {text, caption.isEmpty() ? ProgramTitle() : caption, buttons, icon, details, firstButton(buttons), nullptr};
}

}  // namespace

void ShowDataErrors(const QStringList &lines, QWidget *owner)
{
    // Lines {"a", "b"} give the header, one empty line, then "a", "b" and a final line break.
    UnicodeMsgBox(QStringLiteral("The following errors were found in the data:\n\n") + lines.join(u'\n') + u'\n',
                  MsgButtons::Ok, MsgIcon::Exclamation, QString(), owner);
}

void ShowDbError(const db::DbError &error, QWidget *owner, const QString &message, MsgIcon icon)
{
    // With the default "%1" the box shows the description alone; "Save failed: %1" shows it after
    // that prefix.
    UnicodeMsgBox(message.arg(error.description()), MsgButtons::Ok, icon, QString(), owner);
}

QString ProgramTitle()
{
    return programTitle;
}

void SetProgramTitle(const QString &title)
{
    programTitle = title;
}

MsgResult UnicodeMsgBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &caption,
                        QWidget *owner, const QString &details)
{
    return showMessage(messageOf(text, buttons, icon, caption, details), owner);
}

bool ConfirmDeliberately(const QString &question, MsgButtons buttons, MsgIcon icon, QWidget *owner)
{
    ShownMessage shown = messageOf(question, buttons, icon, QString());
    // Enter picks No or Cancel here, and only Yes or Ok counts as consent, so No and Cancel both
    // give false with YesNoCancel.
    shown.defaultButton = safeButton(buttons);
    const MsgResult answer = showMessage(shown, owner);
    return answer == MsgResult::Yes || answer == MsgResult::Ok;
}

void InstallDialogHooks()
{
    InstallStartupMessage([](const QString &message, MsgIcon icon) { UnicodeMsgBox(message, MsgButtons::Ok, icon); });
    InstallLockQuestions({
        [](const QString &question) {
            // Yes retries; any other answer, including the No returned when nobody can be asked,
            // declines.
            return UnicodeMsgBox(question, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
        },
        [](const QString &message) { UnicodeMsgBox(message, MsgButtons::Ok, MsgIcon::Information); },
        [](bool waiting) {
            // The cursor is the screen's: another thread's write leaves it alone.
            const QCoreApplication *program = QCoreApplication::instance();
            // Only a widget program's own thread touches the cursor; each waiting call must be
            // matched by a later one without waiting, because override cursors stack.
            if (!qobject_cast<const QApplication *>(program) || program->thread() != QThread::currentThread())
                return;
            if (waiting)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QApplication::restoreOverrideCursor();
        },
    });
}

int ExecModal(QDialog &dialog)
{
    RefuseInsideWriteSession("A modal dialog");
    if (DialogScript *script = DialogScript::active())
        return script->run(dialog);
    // Checked after the script, so scripted dialogs run even without a screen; without one a real
    // dialog answers Rejected unshown.
    if (!hasScreen())
        return QDialog::Rejected;
    return dialog.exec();
}

QString InputText(const QString &prompt, const QString &title, const QString &defaultText)
{
    // A fresh dialog each time, so no earlier answer is left in it.
    fInputBox box(prompt.isEmpty() ? QStringLiteral("Please input some text") : prompt,
                  title.isEmpty() ? ProgramTitle() : title, defaultText);
    // The result code is not used; the answer is read from the box itself.
    ExecModal(box);
    return box.Response();
}

QString ChooseFromList(const QString &prompt, const QStringList &entries, const QString &title)
{
    fList picker;
    picker.setWindowTitle(title.isEmpty() ? ProgramTitle() : title);
    picker.Label->setText(prompt);
    // Entries {"A", "B"} become {"", "A", "B"}, so "A" sits at index 1.
    picker.List(QStringList{QString()} + entries);  // the picker lists from index 1
    ExecModal(picker);
    return picker.Item();
}

namespace {

// Tells a file's type and icon by its name alone. Qt's own provider reads a file's first bytes to
// tell its type; opening and closing the database's -wal or -shm file that way drops every lock
// SQLite holds on it in this process, and the next program to open the database (the clock, at
// each refresh) then rebuilds the shared memory under this one's connections.
class NameOnlyIconProvider final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isDir())
            return icon(Folder);
        const QMimeType type = typeByName(info);
        // The theme's specific icon is tried first, then its generic one, then the plain file
        // icon.
        return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), icon(File)));
    }

    QString type(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);  // only a file's type is read from its content
        const QMimeType type = typeByName(info);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

private:
    static QMimeType typeByName(const QFileInfo &info)
    {
        // MatchExtension decides by name alone: "rejects.csv" gets its type from ".csv" without
        // the file being opened.
        return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
};

QString showFileDialog(const ShownFileChoice &shown, QWidget *owner)
{
    // Qt's own dialog, never the platform's: a platform dialog is made with every QFileDialog and
    // lists the folder in this process by its own rules, reading files by content.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    NameOnlyIconProvider names;
    QFileDialog dialog(owner, shown.title);
    // Before any folder is set: setting one lists it.
    dialog.setIconProvider(&names);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!shown.filter.isEmpty())
        dialog.setNameFilter(shown.filter);
    const QFileInfo start(shown.start);
    switch (shown.kind) {
    case FileChoice::Open:
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDirectory(shown.start);
        break;
    case FileChoice::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A suggested path such as "/data/out/rejects.csv" opens the folder "/data/out" with
        // "rejects.csv" already filled in; a folder opens as itself with no name.
        dialog.setDirectory(start.isDir() ? shown.start : start.absolutePath());
        if (!start.isDir())
            dialog.selectFile(start.fileName());
        break;
    case FileChoice::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setDirectory(shown.start);
        break;
    }
    // value(0) gives the empty text if nothing is selected.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString chooseFile(const ShownFileChoice &shown, QWidget *owner)
{
    QString path;
    if (DialogScript *script = DialogScript::active())
        path = script->takePath(shown);
    else if (hasScreen())
        path = showFileDialog(shown, owner);
    // Every path, scripted or chosen, is checked; one the database owns is refused with a message
    // and answered as the empty text.
    if (!db::ConnectionString.ownsFile(path))
        return path;
    UnicodeMsgBox(QStringLiteral("The file ") + QDir::toNativeSeparators(path) +
                      QStringLiteral(" belongs to the database and cannot be chosen here."),
                  MsgButtons::Ok, MsgIcon::Exclamation, QString(), owner);
    return QString();
}

}  // namespace

QString ChooseFileToOpen(QWidget *owner, const QString &title, const QString &folder, const QString &filter)
{
    return chooseFile({FileChoice::Open, title, folder, filter}, owner);
}

QString ChooseFileToSave(QWidget *owner, const QString &title, const QString &suggestedPath, const QString &filter)
{
    return chooseFile({FileChoice::Save, title, suggestedPath, filter}, owner);
}

QString BrowseForFolder(QWidget *owner, const QString &title, const QString &initialFolder)
{
    return chooseFile({FileChoice::Folder, title, initialFolder, QString()}, owner);
}

// Keeps the previous flag so a nested instance restores it rather than clearing it.
RealMessageBoxes::RealMessageBoxes() : m_previous(realBoxesWanted)
{
    realBoxesWanted = true;
}

RealMessageBoxes::~RealMessageBoxes()
{
    realBoxesWanted = m_previous;
}

// Pushes this script; the destructor pops it back to the one it replaced.
DialogScript::DialogScript() : m_previous(activeScript)
{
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
    // The message is recorded and the handler called before any answer is taken, and answers are
    // used first in, first out.
    m_messages.append(shown);
    if (m_onMessage)
        m_onMessage(shown);
    if (m_answers.isEmpty())
        return safeButton(shown.buttons);
    return m_answers.takeFirst();
}

QString DialogScript::takePath(const ShownFileChoice &shown)
{
    m_fileChoices.append(shown);
    // An empty queue gives the empty text, the same as Cancel.
    return m_paths.isEmpty() ? QString() : m_paths.takeFirst();
}

void DialogScript::onModal(const QString &objectName, ModalHandler handler)
{
    // Handlers queue per objectName; each dialog of that name takes the next one.
    m_handlers[objectName].append(std::move(handler));
}

int DialogScript::run(QDialog &dialog)
{
    m_modals.append(dialog.objectName());
    bool finished = false;
    const QMetaObject::Connection watch =
        QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
    // Dialogs sharing an objectName share one queue; with no handler queued the dialog is simply
    // rejected.
    QList<ModalHandler> &queue = m_handlers[dialog.objectName()];
    if (!queue.isEmpty())
        queue.takeFirst()(dialog);
    if (!finished)
        dialog.reject();  // what the window's close button does
    // Disconnected before return, since the lambda refers to the local flag that ends with this
    // call.
    QObject::disconnect(watch);
    // Accepted, Rejected, or the code the handler passed to done().
    return dialog.result();
}
