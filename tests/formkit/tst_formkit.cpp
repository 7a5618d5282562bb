#include "database/configsettings.h"
#include "formkit/formkit.h"
#include "formkit/twips.h"
#include "values/mMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A dialog with a box, OK and Cancel, and the keys bound as a screen binds them.
class KeyDialog : public FormDialog {
public:
    KeyDialog(bool enter, bool escape) : FormDialog(nullptr, "KeyDialog", 4000, 2000)
    {
        text = NewBox(this, "Text", {120, 120, 2000, 315}, 5);
        ok = NewButton(this, "OK", QStringLiteral("&OK"), {120, 600, 1200, 375});
        cancel = NewButton(this, "Cancel", QStringLiteral("&Cancel"), {1440, 600, 1200, 375});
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
};

void TestFormKit::controlsAreNamedAndPlacedInTwips()
{
    KeyDialog dialog(true, true);
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("Text")), dialog.text);
    QCOMPARE(dialog.text->geometry(), TwipsRect(120, 120, 2000, 315));
    QCOMPARE(dialog.text->maxLength(), 5);
    QCOMPARE(dialog.size(), TwipsRect(0, 0, 4000, 2000).size());
    QCOMPARE(dialog.text->font().family(), ScreenFont().family());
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
    ApplyCurrencySymbol(&screen);
    QCOMPARE(lblTotal->text(), plain);
    QCOMPARE(lblChip->text(), nested);
    QCOMPARE(derived->text(), QStringLiteral("Fee $?"));
}

QTEST_MAIN(TestFormKit)
#include "tst_formkit.moc"
