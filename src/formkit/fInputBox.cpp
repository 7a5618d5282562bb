#include "formkit/fInputBox.h"

#include "formkit/formkit.h"
#include "formkit/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The inner area of the dialog, in twips, when the prompt fits its standard area.
constexpr int InnerWidth = 6255;
constexpr int InnerHeight = 1830;
constexpr int TextHeight = 375;
constexpr int TextBelow = 100;  // from the text box to the bottom
constexpr int PromptLeft = 360;
constexpr int PromptTop = 240;
constexpr int CommandLeft = 5160;
}  // namespace

fInputBox::fInputBox(const QString &prompt, const QString &title, const QString &defaultText, QWidget *parent)
    : FormDialog(parent, "fInputBox", InnerWidth, InnerHeight)
{
    // Enter and Escape act only in the text box: the dialog has no Enter or Escape button.
    setWindowTitle(title);
    // The label and the box are placed as the dialog is sized.
    Label = NewLabel(this, "Label", prompt, {});
    Label->setWordWrap(true);
    Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Text = NewBox(this, "Text", {});
    Text->setText(defaultText);
    Text->installEventFilter(this);

    Command1 = NewButton(this, "Command1", QStringLiteral("OK"), {CommandLeft, 240, 990, 360});
    Command2 = NewButton(this, "Command2", QStringLiteral("Cancel"), {CommandLeft, 720, 990, 360});
    for (QPushButton *button : {Command1, Command2})
        button->setFont(ScreenFont(8));
    connect(Command1, &QPushButton::clicked, this, &fInputBox::ok);
    connect(Command2, &QPushButton::clicked, this, &fInputBox::cancel);
    Text->setFocus();
    fitPrompt();
}

void fInputBox::fitPrompt()
{
    // A prompt of more lines than the standard area holds makes the box taller, so that every
    // line stands above the text box.
    const int promptHeight = Label->heightForWidth(TwipsToPixels(CommandLeft - PromptLeft));
    const int height = TwipsToPixels(PromptTop + TextHeight + TextBelow) + promptHeight;
    if (height > this->height())
        setFixedHeight(height);
}

void fInputBox::ok()
{
    m_response = Text->text();
    accept();
}

void fInputBox::cancel()
{
    m_response.clear();
    reject();
}

bool fInputBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ok();
            return true;
        }
        if (key == Qt::Key_Escape) {
            cancel();
            return true;
        }
    }
    return FormDialog::eventFilter(watched, event);
}

void fInputBox::resizeEvent(QResizeEvent *event)
{
    FormDialog::resizeEvent(event);
    const double width = PixelsToTwips(this->width());
    const double height = PixelsToTwips(this->height());
    const double textTop = height - (TextHeight + TextBelow);
    Text->setGeometry(TwipsRect(120, textTop, width - 240, TextHeight));
    const double commandLeft = PixelsToTwips(Command1->x());
    Label->setGeometry(TwipsRect(PromptLeft, PromptTop, commandLeft - PromptLeft, textTop - PromptTop));
}
