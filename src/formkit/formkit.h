#pragma once
// The form kit: every screen builds its controls with these. A control is made on its parent,
// named (its objectName is the name the screen and the tests use), and placed at an area given in
// twips; it takes the screen's font from its parent. FormDialog is the base of the modal dialogs:
// a fixed size in twips, the screen's font, and Enter and Escape bound to the buttons the dialog
// names.

#include <QAnyStringView>
#include <QColor>
#include <QDialog>
#include <QFont>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// A control's place on its parent, in whole twips.
struct TwipsArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The font every screen is drawn in, at a size in points.
QFont ScreenFont(double points = 9, bool bold = false);
// Fills the widget's background with the colour.
void PaintBackground(QWidget *widget, const QColor &colour);
// Draws the widget's text (a label's caption) in the colour.
void PaintText(QWidget *widget, const QColor &colour);
// Gives the widget its name and places it at the area (in twips) on its parent.
void PlaceControl(QWidget *control, QAnyStringView name, const TwipsArea &area);

// A text box; a limit above 0 caps the characters that can be typed. Every text box of the kit
// drops control characters typed or pasted into it (formkit/textfilter.h); the box of many lines
// keeps tabs and line breaks.
QLineEdit *NewBox(QWidget *parent, QAnyStringView name, const TwipsArea &area, int maxLength = 0);
// A box of many lines (notes, a comment): no line wraps, both scroll bars always shown.
QPlainTextEdit *NewNotesBox(QWidget *parent, QAnyStringView name, const TwipsArea &area);
// A label shows its text as it is: an ampersand is no mnemonic and no markup is read. An empty
// name leaves a plain caption unnamed.
QLabel *NewLabel(QWidget *parent, QAnyStringView name, const QString &text, const TwipsArea &area);
// A captioned panel.
QGroupBox *NewPanel(QWidget *parent, QAnyStringView name, const QString &caption, const TwipsArea &area);
// A plain panel filled with a colour.
QWidget *NewColourPanel(QWidget *parent, QAnyStringView name, const QColor &colour, const TwipsArea &area);
QCheckBox *NewTickBox(QWidget *parent, QAnyStringView name, const QString &caption, const TwipsArea &area);
// A list to choose from, empty and with nothing chosen.
QComboBox *NewCombo(QWidget *parent, QAnyStringView name, const TwipsArea &area);
// The same whose text can also be typed, as in a text box; what is typed is not added to the list.
QComboBox *NewEditableCombo(QWidget *parent, QAnyStringView name, const TwipsArea &area);
// A button never takes Enter because it has the focus: Enter is the dialog's Enter button.
QPushButton *NewButton(QWidget *parent, QAnyStringView name, const QString &caption, const TwipsArea &area);
QTableView *NewGrid(QWidget *parent, QAnyStringView name, const TwipsArea &area);

// A child screen of the main window: maximises the window it lives in.
void MaximiseChildScreen(QWidget *screen);
// Closes the child window the screen lives in (the screen itself when it has none).
void CloseChildScreen(QWidget *screen);
// Keeps a panel of the given size (twips) in the middle of the screen: each difference taken to
// the nearest whole twip and halved without its fraction. Called from the screen's resize.
void CentrePanel(QWidget *panel, const QWidget *screen, int widthTwips, int heightTwips);

// A modal dialog of fixed size. Enter clicks the Enter button and Escape the Escape button, when
// the dialog names one and it is visible; otherwise the key does nothing (it never closes the
// dialog by itself). A control that acts on Enter itself (a text box's returnPressed) still does.
class FormDialog : public QDialog {
    Q_OBJECT
public:
    // The inner size in twips; the font is the screen's at the size given.
    FormDialog(QWidget *parent, QAnyStringView name, int widthTwips, int heightTwips, double fontPoints = 9,
               Qt::WindowFlags frame = Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

protected:
    // The Enter button is drawn as the default one.
    void SetEnterButton(QPushButton *button);
    void SetEscapeButton(QPushButton *button);

    // An edit dialog whose row could not be read (it is gone, the database could not be reached)
    // calls this: it says why, and from then on SaveRefused keeps OK from storing what the
    // dialog never loaded.
    void RefuseToSave(const QString &why);
    // The same for a read that failed while the dialog opened: the failure is shown now; OK then
    // says that what it edits ("the tournament") could not be read when the window opened and
    // that opening it again reads it afresh, since no second OK can read it.
    void RefuseToSaveUnread(const QString &what, const QString &failure);
    // Whether saving is refused; when it is, says so again.
    bool SaveRefused();

    void keyPressEvent(QKeyEvent *event) override;

private:
    void refuseToSave(const QString &shown, const QString &onSave);

    QPushButton *m_enter = nullptr;
    QPushButton *m_escape = nullptr;
    QString m_refusal;
};

// Puts mMain::CurrencySymbol in place of every "$" in the captions of the screen's plain labels
// and removes every "?" from them.
void ApplyCurrencySymbol(QWidget *screen);
