/*
 * Checks the form kit's building blocks: controls named and placed in twips, the Enter and Escape
 * buttons a FormDialog binds, putting the currency symbol into labels, and dropping control
 * characters from pasted text. KeyDialog builds a small form as a screen would, and newKitBox
 * makes one of four text boxes behind a shared handle, so one test covers every kind. cleanup
 * resets mMain after each test because applyCurrencySymbol sets mMain::CurrencySymbol.
 */
#include "database/configsettings.h"
#include "formkit/formkit.h"
#include "formkit/moneybox.h"
#include "formkit/twips.h"
#include "values/mMain.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// A dialog with a box, OK and Cancel, and the keys bound as a screen binds them.
class KeyDialog : public FormDialog {
public:
    // Form size and control rectangles are in twips; the 5 is the box's maximum length, as the
    // first test checks.
    KeyDialog(bool enter, bool escape) : FormDialog(nullptr, "KeyDialog", 4000, 2000)
    {
        text = NewBox(this, "Text", {120, 120, 2000, 315}, 5);
        ok = NewButton(this, "OK", QStringLiteral("&OK"), {120, 600, 1200, 375});
        cancel = NewButton(this, "Cancel", QStringLiteral("&Cancel"), {1440, 600, 1200, 375});
        // The counters show which button a key pressed, without closing the dialog.
        connect(ok, &QPushButton::clicked, this, [this] { ++okClicks; });
        connect(cancel, &QPushButton::clicked, this, [this] { ++cancelClicks; });
        if (enter)
            SetEnterButton(ok);
        if (escape)
            SetEscapeButton(cancel);
    }
    QLineEdit *text;
    QPushButton *ok;
    QPushButton *cancel;
    int okClicks = 0;
    int cancelClicks = 0;
};

// A text box of the kit on the screen: the widget that takes the keys, and its text. (Qt itself
// inserts no typed key whose character is a control one, a tab in the notes aside.)
struct KitBox {
    QWidget *keys;
    std::function<QString()> text;
};

// Any other kind, "text" included, gives a plain box; "money" is that box after UseAsMoneyBox.
KitBox newKitBox(const QString &kind, QWidget *screen)
{
    if (kind == QLatin1String("notes")) {
        QPlainTextEdit *notes = NewNotesBox(screen, "Notes", {});
        return {notes, [notes] { return notes->toPlainText(); }};
    }
    if (kind == QLatin1String("editable list")) {
        QComboBox *list = NewEditableCombo(screen, "List", {});
        // An editable combo takes keys in its line edit, but its text is read through currentText.
        return {list->lineEdit(), [list] { return list->currentText(); }};
    }
    QLineEdit *box = NewBox(screen, "Box", {});
    if (kind == QLatin1String("money"))
        UseAsMoneyBox(box);
    return {box, [box] { return box->text(); }};
}

}  // namespace

class TestFormKit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { mMain::ResetState(); }
    void controlsAreNamedAndPlacedInTwips();
    void enterAndEscape_data();
    void enterAndEscape();
    void applyCurrencySymbol_data();
    void applyCurrencySymbol();
    void controlCharactersAreDropped_data();
    void controlCharactersAreDropped();
};

void TestFormKit::controlsAreNamedAndPlacedInTwips()
{
    KeyDialog dialog(true, true);
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("Text")), dialog.text);
    QCOMPARE(dialog.text->geometry(), TwipsRect(120, 120, 2000, 315));
    QCOMPARE(dialog.text->maxLength(), 5);
    QCOMPARE(dialog.size(), TwipsRect(0, 0, 4000, 2000).size());
    QCOMPARE(dialog.text->font().family(), ScreenFont().family());
    // Only OK is the default button, and autoDefault is off on both, so a focused button does not
    // take Enter by itself.
    QVERIFY(dialog.ok->isDefault() && !dialog.ok->autoDefault() && !dialog.cancel->autoDefault());
}

void TestFormKit::enterAndEscape_data()
{
    QTest::addColumn<bool>("enter");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<bool>("cancelHidden");
    QTest::addColumn<int>("okClicks");
    QTest::addColumn<int>("cancelClicks");
    QTest::newRow("both bound") << true << true << false << 1 << 1;
    QTest::newRow("none bound: the keys do nothing") << false << false << false << 0 << 0;
    // Escape does nothing while Cancel is hidden, but Enter still presses OK.
    QTest::newRow("a hidden Escape button is not pressed") << true << true << true << 1 << 0;
}

void TestFormKit::enterAndEscape()
{
    QFETCH(bool, enter);
    QFETCH(bool, escape);
    QFETCH(bool, cancelHidden);
    KeyDialog dialog(enter, escape);
    dialog.show();
    dialog.cancel->setHidden(cancelHidden);
    // A focused button takes Enter only when it is the Enter button.
    QTest::keyClick(dialog.cancel, Qt::Key_Return);
    QTest::keyClick(dialog.text, Qt::Key_Escape);
    QFETCH(int, okClicks);
    QFETCH(int, cancelClicks);
    QCOMPARE(dialog.okClicks, okClicks);
    QCOMPARE(dialog.cancelClicks, cancelClicks);
    QVERIFY(dialog.isVisible());  // no key closes the dialog by itself
}

// A label derived from the plain one, standing for the other label controls.
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

void TestFormKit::applyCurrencySymbol_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("nested");
    // Each $ becomes the symbol and each ? is removed: "Total $?:" gives "Total €:", and with "CHF
    // " it gives "Total CHF :".
    QTest::newRow("euro") << "€" << "Total €:" << "€€ per chip";
    QTest::newRow("dollar keeps dollars") << "$" << "Total $:" << "$$ per chip";
    QTest::newRow("longer symbol") << "CHF " << "Total CHF :" << "CHF CHF  per chip";
}

void TestFormKit::applyCurrencySymbol()
{
    QFETCH(QString, symbol);
    QFETCH(QString, plain);
    QFETCH(QString, nested);
    mMain::CurrencySymbol = symbol;
    QWidget screen;
    auto *lblTotal = new QLabel(QStringLiteral("Total $?:"), &screen);
    auto *panel = new QWidget(&screen);
    auto *lblChip = new QLabel(QStringLiteral("$$ per? chip?"), panel);
    auto *derived = new CaptionLabel(QStringLiteral("Fee $?"), &screen);
    // Labels inside the nested panel are changed too, but the QLabel subclass keeps its text, so
    // only plain QLabels take the symbol.
    ApplyCurrencySymbol(&screen);
    QCOMPARE(lblTotal->text(), plain);
    QCOMPARE(lblChip->text(), nested);
    QCOMPARE(derived->text(), QStringLiteral("Fee $?"));
}

void TestFormKit::controlCharactersAreDropped_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("held");
    for (const char *kind : {"text", "money", "editable list", "notes"})
        QTest::addRow("%s box", kind) << kind << QStringLiteral("A\u0001B") << QStringLiteral("AB");
    // NUL, U+001F, DEL and the C1 controls U+0080, U+0085 and U+009F.
    const QString controls = QString(QChar(0)) + QStringLiteral("\u001F\u007F\u0080\u0085\u009F");
    QTest::newRow("text box: every control, a tab and line breaks")
        << "text" << "Ann" + controls + "\tLee\r\n" << QStringLiteral("AnnLee");
    // Only the notes box keeps tabs and newlines; the text box also drops the tab, CR and LF.
    QTest::newRow("notes box keeps tabs and line breaks")
        << "notes" << "Ann" + controls + "\tLee\nSmith" << QStringLiteral("Ann\tLee\nSmith");
}

// Pasted with the keys: the box holds the text without the control characters.
void TestFormKit::controlCharactersAreDropped()
{
    QFETCH(QString, kind);
    QFETCH(QString, entered);
    QFETCH(QString, held);
    QWidget screen;
    const KitBox box = newKitBox(kind, &screen);
    QGuiApplication::clipboard()->setText(entered);
    // Ctrl+V pastes the clipboard into the widget that takes the box's keys.
    QTest::keyClick(box.keys, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.text(), held);
}

QTEST_MAIN(TestFormKit)
#include "tst_formkit.moc"
