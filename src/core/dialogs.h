#pragma once
// The one message-box layer. Every message the program shows goes through here, so tests can
// script the answers and read what was shown instead of blocking on a modal box.

#include <QList>
#include <QString>

#include <functional>

class QWidget;

enum class MsgIcon { None, Information, Exclamation, Question, Critical };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

// Shows a message box with the program title as caption when none is given. The owner defaults
// to the active window.
MsgResult UnicodeMsgBox(const QString &text, MsgButtons buttons = MsgButtons::Ok,
                        MsgIcon icon = MsgIcon::None, const QString &caption = QString(),
                        QWidget *owner = nullptr);

// The program title shown as caption of every message box.
QString ProgramTitle();
void SetProgramTitle(const QString &title);

// What a message box showed, for tests.
struct ShownMessage {
    QString text;
    QString caption;
    MsgButtons buttons;
    MsgIcon icon;
};

// While a script is installed no box is shown: each message is recorded and answered from the
// queue (or with the first button when the queue is empty). Installing is scoped.
class DialogScript {
public:
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript &) = delete;
    DialogScript &operator=(const DialogScript &) = delete;

    void answer(MsgResult result) { m_answers.append(result); }
    const QList<ShownMessage> &messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }

    static DialogScript *active();
    MsgResult take(const ShownMessage &shown);

private:
    QList<MsgResult> m_answers;
    QList<ShownMessage> m_messages;
    DialogScript *m_previous;
};
