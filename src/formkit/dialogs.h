#pragma once
// The one dialog layer. Every message box, input box, picker and other modal dialog the program
// shows goes through here, so tests can script the answers and read what was shown instead of
// blocking on a modal window.

#include "values/messages.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;
namespace db {
class DbError;
}

// Shows a message box with the program title as caption when none is given. The owner defaults
// to the active window. Details, when given, sit in the box's scrollable details area, opened by
// its own button: a long list is read there whole (ListedMessage).
MsgResult UnicodeMsgBox(const QString &text, MsgButtons buttons = MsgButtons::Ok,
                        MsgIcon icon = MsgIcon::None, const QString &caption = QString(),
                        QWidget *owner = nullptr, const QString &details = QString());

// A question whose Yes or OK does what an Enter pressed out of habit must not: pay, sell or enter
// once more, refund, delete or remove. Its safe button (No, or Cancel) is the default. Asked with
// Yes/No or OK/Cancel; true when Yes or OK was chosen.
bool ConfirmDeliberately(const QString &question, MsgButtons buttons, MsgIcon icon, QWidget *owner);

// The message of a save whose checks failed: "The following errors were found in the data:", an
// empty line and one line per problem, with the exclamation icon.
void ShowDataErrors(const QStringList &lines, QWidget *owner = nullptr);

// A database failure as the screens show it: the message with the failure's description in
// place of "%1" (by default the description alone), with the exclamation icon unless given.
void ShowDbError(const db::DbError &error, QWidget *owner, const QString &message = QStringLiteral("%1"),
                 MsgIcon icon = MsgIcon::Exclamation);

// Makes the layers below the screens reach the user through message boxes: the write lock asks its
// "Retry ?" (Yes retries) and tells its failures, and a start that cannot go on says why. The
// programs install it at start-up.
void InstallDialogHooks();

// The program title shown as caption of every message box.
QString ProgramTitle();
void SetProgramTitle(const QString &title);

// Shows a dialog modally and answers its result code (QDialog::Accepted, Rejected or what it passed
// to done()). Every modal dialog of the program is shown through here.
int ExecModal(QDialog &dialog);

// Asks for one line of text with the dialog fInputBox: the line typed after OK, or the empty text
// after Cancel, Escape or the window's close button. An empty prompt shows "Please input some text",
// an empty title the program title.
QString InputText(const QString &prompt = QString(), const QString &title = QString(),
                  const QString &defaultText = QString());

// Offers the entries with the picker fList: the entry chosen with OK or a double-click, or the
// empty text after Cancel, the window's close button or OK with nothing chosen. An empty title
// shows the program title.
QString ChooseFromList(const QString &prompt, const QStringList &entries, const QString &title = QString());

// The file choosers: the path chosen, or the empty text when cancelled. A filter is given as
// "Workbooks (*.xlsx)", several separated by ";;". The save chooser opens on the suggested path
// and asks before an existing file is replaced.
QString ChooseFileToOpen(QWidget *owner, const QString &title, const QString &folder,
                         const QString &filter = QString());
QString ChooseFileToSave(QWidget *owner, const QString &title, const QString &suggestedPath,
                         const QString &filter = QString());
// The folder chooser, opening on the initial folder; the empty text when cancelled.
QString BrowseForFolder(QWidget *owner, const QString &title, const QString &initialFolder);

// What a message box showed, for tests.
struct ShownMessage {
    QString text;
    QString caption;
    MsgButtons buttons;
    MsgIcon icon;
    QString details;
    MsgResult defaultButton = MsgResult::Ok;  // what Enter answers
    QPointer<QWidget> owner;  // the owner given, else the active window of the moment; none without either
};

// While one is installed, and no script is, message boxes are shown for real even on the platforms
// that draw nowhere (the tests run on one): a test answers them with keys, as a person would.
// Installing is scoped.
class RealMessageBoxes {
public:
    RealMessageBoxes();
    ~RealMessageBoxes();
    RealMessageBoxes(const RealMessageBoxes &) = delete;
    RealMessageBoxes &operator=(const RealMessageBoxes &) = delete;

private:
    bool m_previous;
};

enum class FileChoice { Open, Save, Folder };

// What a file or folder chooser showed, for tests.
struct ShownFileChoice {
    FileChoice kind;
    QString title;
    QString start;  // the folder or suggested path it opened on
    QString filter;
};

// While a script is installed nothing is shown. Each message is recorded and answered from the
// queue; a message nobody scripted an answer for gets its safe button (Cancel, or No where there
// is no Cancel), so a question a test did not expect never goes ahead or retries for ever. Each
// file or folder chooser is recorded and answered from its own queue (the empty text is Cancel,
// and Cancel when the queue is empty). Each modal dialog is recorded by its
// objectName and handed to the next handler queued for that name, which works the real dialog's
// controls (types, selects, clicks) as a user would; a dialog still open afterwards is closed as by
// its window's close button, and its result is the answer. Installing is scoped.
class DialogScript {
public:
    using ModalHandler = std::function<void(QDialog &)>;
    using MessageHandler = std::function<void(const ShownMessage &)>;

    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript &) = delete;
    DialogScript &operator=(const DialogScript &) = delete;

    void answer(MsgResult result) { m_answers.append(result); }
    void choose(const QString &path) { m_paths.append(path); }
    const QList<ShownFileChoice> &fileChoices() const { return m_fileChoices; }
    const QList<ShownMessage> &messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }

    void onModal(const QString &objectName, ModalHandler handler);
    // Each message from now on is handed to the handler as it is shown, before its answer: the
    // screen behind it can be read as the user sees it then.
    void onMessage(MessageHandler handler) { m_onMessage = std::move(handler); }
    // The objectNames of the modal dialogs shown, in order.
    const QStringList &modals() const { return m_modals; }

    static DialogScript *active();
    MsgResult take(const ShownMessage &shown);
    QString takePath(const ShownFileChoice &shown);
    int run(QDialog &dialog);

private:
    QList<MsgResult> m_answers;
    QList<ShownMessage> m_messages;
    QStringList m_paths;
    QList<ShownFileChoice> m_fileChoices;
    QHash<QString, QList<ModalHandler>> m_handlers;
    MessageHandler m_onMessage;
    QStringList m_modals;
    DialogScript *m_previous;
};
