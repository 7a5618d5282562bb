/*
 * A fixed-size prompt dialog with a wrapping label, a one-line text box and OK and Cancel buttons,
 * laid out in twips converted to pixels. ok stores the text box's text as the response and
 * accepts, while cancel clears the response and rejects. Enter and Escape reach ok and cancel only
 * through the event filter on the text box, because the dialog's own keyPressEvent ignores them.
 * resizeEvent places the text box along the bottom and fits the label between the left margin and
 * the buttons.
 */
#include "core/fInputBox.h"

#include "core/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The inner area of the dialog, in twips.
constexpr int InnerWidth = 6255;
constexpr int InnerHeight = 1830;
constexpr int TextHeight = 375;
}  // namespace

fInputBox::fInputBox(const QString &prompt, const QString &title, const QString &defaultText, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fInputBox"));
    setWindowTitle(title);
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    // The size is fixed, so resizeEvent lays the controls out once for these dimensions.
    setFixedSize(TwipsToPixels(InnerWidth), TwipsToPixels(InnerHeight));

    Label = new QLabel(prompt, this);
    Label->setObjectName(QStringLiteral("Label"));
    Label->setWordWrap(true);
    Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Text = new QLineEdit(defaultText, this);
    Text->setObjectName(QStringLiteral("Text"));
    // The filter lets Enter and Escape typed in the text box reach eventFilter before the line
    // edit handles them.
    Text->installEventFilter(this);

    const QFont buttonFont(QStringLiteral("Tahoma"), 8);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(5160, 240, 990, 360));
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(TwipsRect(5160, 720, 990, 360));
    for (QPushButton *button : {Command1, Command2}) {
        button->setFont(buttonFont);
        button->setAutoDefault(false);  // Enter acts only in the text box
    }
    connect(Command1, &QPushButton::clicked, this, &fInputBox::ok);
    connect(Command2, &QPushButton::clicked, this, &fInputBox::cancel);
    Text->setFocus();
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
            // Returning true consumes the key, so the line edit and the dialog never see it.
            return true;
        }
        if (key == Qt::Key_Escape) {
            cancel();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void fInputBox::keyPressEvent(QKeyEvent *event)
{
    // Enter and Escape act only in the text box; the dialog has no default or cancel button.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        // Ignoring passes the key to the parent and skips the accept and reject that QDialog does
        // on these keys.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void fInputBox::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const double width = PixelsToTwips(this->width());
    const double height = PixelsToTwips(this->height());
    // With the fixed height of 1830 twips, the text box's top is 1830 - 475 = 1355.
    const double textTop = height - (TextHeight + 100);
    Text->setGeometry(TwipsRect(120, textTop, width - 240, TextHeight));
    const double commandLeft = PixelsToTwips(Command1->x());
    // The label runs from 360 to the buttons' left edge, a width of about 5160 - 360 = 4800 twips,
    // and down to the text box, about 1355 - 240 = 1115 twips high.
    Label->setGeometry(TwipsRect(360, 240, commandLeft - 360, textTop - 240));
}
