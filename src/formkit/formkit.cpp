/*
 * Supplies the helpers that every screen uses to build controls placed in twips, and FormDialog,
 * the base of the modal dialogs. Each New function goes through make, which constructs the control
 * on its parent and then names and places it with PlaceControl; text boxes also get a filter for
 * control characters. FormDialog fixes its size and font when it is constructed and sends Enter
 * and Escape to the buttons set by SetEnterButton and SetEscapeButton. It also keeps a refusal
 * message: once RefuseToSave or RefuseToSaveUnread sets it, every later SaveRefused repeats it and
 * returns true.
 */
#include "formkit/formkit.h"

#include "formkit/dialogs.h"
#include "formkit/textfilter.h"
#include "formkit/twips.h"
#include "values/mMain.h"
#include "values/textfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <cmath>

namespace {

template <typename Control, typename... Arguments>
Control *make(QWidget *parent, QAnyStringView name, const TwipsArea &area, Arguments &&...arguments)
{
    // The extra arguments come first and the parent last, matching Qt constructors such as
    // QLabel(text, parent).
    auto *control = new Control(std::forward<Arguments>(arguments)..., parent);
    PlaceControl(control, name, area);
    return control;
}

// Typed keys bring no control character but a tab (Qt inserts only printable ones); pasted and
// dropped text comes in without them.
class NotesBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void insertFromMimeData(const QMimeData *source) override
    {
        // Only the source's text is inserted, so any rich or other content of the paste or drop is
        // dropped along with the control characters.
        QMimeData plain;
        plain.setText(WithoutControlCharacters(source->text(), Lines::Many));
        QPlainTextEdit::insertFromMimeData(&plain);
    }
};

}  // namespace

QFont ScreenFont(double points, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void PaintBackground(QWidget *widget, const QColor &colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

void PaintText(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void PlaceControl(QWidget *control, QAnyStringView name, const TwipsArea &area)
{
    // An empty name leaves objectName as it was.
    if (!name.isEmpty())
        control->setObjectName(name.toString());
    control->setGeometry(TwipsRect(area.left, area.top, area.width, area.height));
}

QLineEdit *NewBox(QWidget *parent, QAnyStringView name, const TwipsArea &area, int maxLength)
{
    auto *box = make<QLineEdit>(parent, name, area);
    // 0 or a negative limit leaves QLineEdit's own default maximum.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    DropControlCharacters(box);
    return box;
}

QPlainTextEdit *NewNotesBox(QWidget *parent, QAnyStringView name, const TwipsArea &area)
{
    QPlainTextEdit *box = make<NotesBox>(parent, name, area);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}

QLabel *NewLabel(QWidget *parent, QAnyStringView name, const QString &text, const TwipsArea &area)
{
    auto *label = make<QLabel>(parent, name, area, text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QGroupBox *NewPanel(QWidget *parent, QAnyStringView name, const QString &caption, const TwipsArea &area)
{
    return make<QGroupBox>(parent, name, area, caption);
}

QWidget *NewColourPanel(QWidget *parent, QAnyStringView name, const QColor &colour, const TwipsArea &area)
{
    auto *panel = make<QWidget>(parent, name, area);
    PaintBackground(panel, colour);
    return panel;
}

QCheckBox *NewTickBox(QWidget *parent, QAnyStringView name, const QString &caption, const TwipsArea &area)
{
    return make<QCheckBox>(parent, name, area, caption);
}

QComboBox *NewCombo(QWidget *parent, QAnyStringView name, const TwipsArea &area)
{
    return make<QComboBox>(parent, name, area);
}

QComboBox *NewEditableCombo(QWidget *parent, QAnyStringView name, const TwipsArea &area)
{
    QComboBox *combo = NewCombo(parent, name, area);
    combo->setEditable(true);
    // NoInsert keeps Enter from appending the typed text to the list as a new entry.
    combo->setInsertPolicy(QComboBox::NoInsert);
    DropControlCharacters(combo->lineEdit());
    return combo;
}

QPushButton *NewButton(QWidget *parent, QAnyStringView name, const QString &caption, const TwipsArea &area)
{
    auto *button = make<QPushButton>(parent, name, area, caption);
    // In a QDialog a push button is otherwise auto-default and would become the default button
    // whenever it takes the focus.
    button->setAutoDefault(false);
    return button;
}

QTableView *NewGrid(QWidget *parent, QAnyStringView name, const TwipsArea &area)
{
    return make<QTableView>(parent, name, area);
}

void MaximiseChildScreen(QWidget *screen)
{
    // A screen that does not sit in an MDI sub-window is left as it is.
    if (auto *window = qobject_cast<QMdiSubWindow *>(screen->parentWidget()))
        window->showMaximized();
}

void CloseChildScreen(QWidget *screen)
{
    if (auto *window = qobject_cast<QMdiSubWindow *>(screen->parentWidget()))
        window->close();
    else
        screen->close();
}

void CentrePanel(QWidget *panel, const QWidget *screen, int widthTwips, int heightTwips)
{
    // Worked: a screen of 9000.4 twips and a panel 6255 wide give round(2745.4) = 2745, then
    // trunc(1372.5) = 1372 twips from the left.
    const double width = std::round(PixelsToTwips(screen->width()) - widthTwips);
    const double height = std::round(PixelsToTwips(screen->height()) - heightTwips);
    panel->move(TwipsToPixels(std::trunc(width / 2)), TwipsToPixels(std::trunc(height / 2)));
}

FormDialog::FormDialog(QWidget *parent, QAnyStringView name, int widthTwips, int heightTwips,
                       double fontPoints, Qt::WindowFlags frame)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | frame)
{
    setObjectName(name.toString());
    setFont(ScreenFont(fontPoints));
    // The size is fixed in pixels here; a subclass may still change it, as fInputBox raises its
    // height for a long prompt.
    setFixedSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
}

void FormDialog::SetEnterButton(QPushButton *button)
{
    m_enter = button;
    // Passing null unbinds Enter, and keyPressEvent then swallows the key.
    if (button)
        button->setDefault(true);
}

void FormDialog::SetEscapeButton(QPushButton *button)
{
    m_escape = button;
}

void FormDialog::RefuseToSave(const QString &why)
{
    refuseToSave(why, why);
}

void FormDialog::RefuseToSaveUnread(const QString &what, const QString &failure)
{
    QString subject = what;
    subject[0] = subject[0].toUpper();
    refuseToSave(failure, subject + QStringLiteral(" could not be read when this window opened.\nClose the window and "
                                                   "open it again to read ") +
                              what + QStringLiteral(" afresh."));
}

void FormDialog::refuseToSave(const QString &shown, const QString &onSave)
{
    // Only the text for the save attempt is kept; the shown text is displayed once, now.
    m_refusal = onSave;
    UnicodeMsgBox(shown, MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
}

bool FormDialog::SaveRefused()
{
    // An empty refusal means saving is allowed, so RefuseToSave with an empty reason never
    // refuses.
    if (m_refusal.isEmpty())
        return false;
    UnicodeMsgBox(m_refusal + QStringLiteral("\n\nNothing was saved."), MsgButtons::Ok, MsgIcon::Exclamation,
                  QString(), this);
    return true;
}

void FormDialog::keyPressEvent(QKeyEvent *event)
{
    QPushButton *button = nullptr;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        button = m_enter;
        break;
    case Qt::Key_Escape:
        button = m_escape;
        break;
    default:
        QDialog::keyPressEvent(event);
        return;
    }
    // A missing or hidden button ignores the key, yet the event is still accepted, so QDialog
    // never turns Escape into reject or Enter into accept.
    if (button && button->isVisible())
        button->click();
    event->accept();
}

void ApplyCurrencySymbol(QWidget *screen)
{
    const auto labels = screen->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        // Only the plain label: widgets derived from it keep their captions.
        if (label->metaObject() != &QLabel::staticMetaObject)
            continue;
        QString caption = label->text();
        // For example, with the symbol £ the caption "Total ($?)" becomes "Total (£)".
        caption.replace(u'$', mMain::CurrencySymbol).remove(u'?');
        // Labels whose caption contains neither character are not touched.
        if (caption != label->text())
            label->setText(caption);
    }
}
