#pragma once
// The input box behind InputText: a prompt, one line of text, OK and Cancel.

#include "formkit/formkit.h"

class QLabel;
class QLineEdit;
class QPushButton;

class fInputBox : public FormDialog {
    Q_OBJECT
public:
    fInputBox(const QString &prompt, const QString &title, const QString &defaultText, QWidget *parent = nullptr);

    // The line typed, once OK (or Enter) closed the dialog; empty otherwise.
    QString Response() const { return m_response; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitPrompt();
    void ok();
    void cancel();

    QLabel *Label;
    QLineEdit *Text;
    QPushButton *Command1;
    QPushButton *Command2;
    QString m_response;
};
