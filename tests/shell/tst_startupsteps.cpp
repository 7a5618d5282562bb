/*
 * Qt Test cases for the start-up steps that run without a database. They cover whether the
 * arguments ask for a splash screen, phase texts sent to the splash screen and its closing, and
 * the splash screen hidden while a question box is answered through a DialogScript. They also
 * cover a second InstanceGuard on the same key bringing back the first copy's window, and
 * CheckPrinters reporting missing printers and switching printing off. Each data-driven test has a
 * _data function whose rows QFETCH reads. cleanup runs after every test function and resets mMain,
 * because checkPrinters writes its printer fields.
 */
#include "database/configsettings.h"
#include "formkit/dialogs.h"
#include "shell/fSplash.h"
#include "shell/instance.h"
#include "shell/startup.h"
#include "values/mMain.h"
#include "values/splash.h"

#include <QEvent>
#include <QTest>
#include <QWidget>

// The start-up steps that need no database.
class TestStartupSteps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every test function, so the printer names and switches set by one
    // row of checkPrinters do not carry into the next.
    void cleanup() { mMain::ResetState(); }
    void splashWanted_data();
    void splashWanted();
    void splashTakesThePhaseTexts();
    void splashSetAsideWhileAsked_data();
    void splashSetAsideWhileAsked();
    void secondCopyRestoresTheFirst();
    void checkPrinters_data();
    void checkPrinters();
};

void TestStartupSteps::splashWanted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no arguments") << QStringList() << true;
    // Only a single argument spelled exactly "nosplash" hides the splash screen: capitals, a
    // trailing blank or a second argument all leave it shown.
    QTest::newRow("nosplash") << QStringList{"nosplash"} << false;
    QTest::newRow("capitals") << QStringList{"NOSPLASH"} << true;
    QTest::newRow("a blank behind") << QStringList{"nosplash "} << true;
    QTest::newRow("a further argument") << QStringList{"nosplash", "x"} << true;
}

void TestStartupSteps::splashWanted()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, shown);
    QCOMPARE(SplashWanted(arguments), shown);
}

void TestStartupSteps::splashTakesThePhaseTexts()
{
    {
        fSplash splash;
        QCOMPARE(splash.notice(), QString());
        SetSplashNotice(QStringLiteral("Initialize"));  // hidden, as with "nosplash": the text still goes there
        QCOMPARE(splash.notice(), QStringLiteral("Initialize"));
        splash.show();
        SetSplashNotice(QStringLiteral("Check database"));
        QCOMPARE(splash.notice(), QStringLiteral("Check database"));
        CloseSplashScreen();  // before a fatal message
        QVERIFY(!splash.isVisible());
        // The top-most flag stays set on the closed splash screen; closing only hides it.
        QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    }
    SetSplashNotice(QStringLiteral("Check database"));  // unloaded: nobody listens
    // With no splash screen loaded, both calls must return without effect; the test passes if they
    // do not crash.
    CloseSplashScreen();
}

void TestStartupSteps::splashSetAsideWhileAsked_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("changes");
    // The hide comes before the question is recorded (0 asked) and the show after it (1 asked); a
    // splash screen never shown gets neither event.
    QTest::newRow("shown") << true << QStringList{"hidden with 0 asked", "shown with 1 asked"};
    QTest::newRow("nosplash") << false << QStringList();
}

// The top-most splash screen is out of the way while the start asks "Retry ?" and back after Yes;
// one that was never shown stays hidden.
void TestStartupSteps::splashSetAsideWhileAsked()
{
    QFETCH(bool, shown);
    QFETCH(QStringList, changes);
    fSplash splash;
    splash.setVisible(shown);
    DialogScript script;
    // Each change of the splash screen, with the questions asked by then.
    struct Watch : QObject {
        const DialogScript *script = nullptr;
        QStringList seen;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
                seen << QStringLiteral("%1 with %2 asked")
                            .arg(event->type() == QEvent::Show ? QStringLiteral("shown") : QStringLiteral("hidden"))
                            .arg(script->messages().size());
            // False lets every event still reach the splash screen; the filter only watches.
            return false;
        }
    } watch;
    // Set before the filter is installed, because eventFilter dereferences script on the first
    // Show or Hide.
    watch.script = &script;
    splash.installEventFilter(&watch);
    // The scripted Yes is what UnicodeMsgBox must return, as after a user's Yes to "Retry ?".
    script.answer(MsgResult::Yes);
    QCOMPARE(UnicodeMsgBox(QStringLiteral("A database record has been locked by another user for editing \n Retry ?"),
                           MsgButtons::YesNo, MsgIcon::Question),
             MsgResult::Yes);
    QCOMPARE(watch.seen, changes);
    QCOMPARE(splash.isVisible(), shown);
}

void TestStartupSteps::secondCopyRestoresTheFirst()
{
    // The process id keeps this key apart from that of any other test process running at the same
    // time.
    const QString key = QStringLiteral("kivor-test-%1").arg(QCoreApplication::applicationPid());
    QWidget window;
    InstanceGuard first(key);
    first.setMainWindow(&window);
    // Minimized first, so the first guard bringing the window back can be seen.
    window.showMinimized();
    QVERIFY(window.isMinimized());
    {
        // The inner scope ends the second guard at the brace, as a second copy that finds the
        // first and quits.
        InstanceGuard second(key);
        QVERIFY(second.anotherCopyRuns());
    }
    // The restore arrives through the event loop, so QTRY_VERIFY keeps processing events until the
    // window is no longer minimized or the timeout runs out.
    QTRY_VERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
    // Another program folder is another key: both run.
    InstanceGuard elsewhere(key + QStringLiteral("-other"));
    QVERIFY(!elsewhere.anotherCopyRuns());
}

void TestStartupSteps::checkPrinters_data()
{
    QTest::addColumn<QString>("receiptPrinter");
    QTest::addColumn<QString>("cardPrinter");
    QTest::addColumn<bool>("printReceipts");
    QTest::addColumn<bool>("printCards");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("reported");  // "receipt", "card"
    QTest::addColumn<bool>("receiptsAfter");
    QTest::addColumn<bool>("cardsAfter");
    // The rows show the rules: "None" or an empty name switches that printing off without a
    // message. A printer missing from installed is reported, but its switch is kept. Both printers
    // are looked for once either switch is on, none when both are off. For example, "one switch on
    // looks for both" reports "Gone" and "Lost", and the switches stay false and true.
    const QStringList installed{"Till", "Cards"};
    QTest::newRow("receipt None, cards on and missing")
        << "None" << "Badge" << true << true << installed << QStringList{"card"} << false << true;
    QTest::newRow("both None") << "None" << "None" << true << true << installed << QStringList() << false << false;
    QTest::newRow("both lines empty") << "" << "" << true << true << installed << QStringList() << false << false;
    QTest::newRow("cards off: their printer not looked for")
        << "Till" << "Gone" << true << false << installed << QStringList() << true << false;
    QTest::newRow("both switched off") << "Gone" << "Gone" << false << false << installed << QStringList() << false
                                       << false;
    QTest::newRow("one switch on looks for both")
        << "Gone" << "Lost" << false << true << installed << QStringList{"receipt", "card"} << false << true;
    QTest::newRow("both found") << "Till" << "Cards" << true << true << installed << QStringList() << true << true;
    QTest::newRow("names compared exactly") << "till" << "Cards" << true << false << installed
                                            << QStringList{"receipt"} << true << false;
}

void TestStartupSteps::checkPrinters()
{
    QFETCH(QString, receiptPrinter);
    QFETCH(QString, cardPrinter);
    QFETCH(bool, printReceipts);
    QFETCH(bool, printCards);
    QFETCH(QStringList, installed);
    QFETCH(QStringList, reported);
    QFETCH(bool, receiptsAfter);
    QFETCH(bool, cardsAfter);
    mMain::ReceiptPrinter = receiptPrinter;
    mMain::CardPrinter = cardPrinter;
    mMain::PrintReceipts = printReceipts;
    mMain::PrintCards = printCards;
    DialogScript script;
    CheckPrinters(installed);
    QStringList expected;
    // The receipt message is expected before the card message, so the order of the reports is
    // checked too.
    if (reported.contains(QStringLiteral("receipt")))
        expected << QStringLiteral("Receipt printer could not be found!\n\nCheck that ") + receiptPrinter +
                        QStringLiteral(" is available and online.\nOR select a new printer; File -> System Options");
    if (reported.contains(QStringLiteral("card")))
        expected << QStringLiteral("Card/other printer could not be found!\n\nCheck that ") + cardPrinter +
                        QStringLiteral(" is available and online.\nOR select a new printer; File -> System Options");
    QCOMPARE(script.texts(), expected);
    // Every report uses the Information icon; with no reports the loop checks nothing.
    for (const ShownMessage &shown : script.messages())
        QCOMPARE(shown.icon, MsgIcon::Information);
    QCOMPARE(mMain::PrintReceipts, receiptsAfter);
    QCOMPARE(mMain::PrintCards, cardsAfter);
}

QTEST_MAIN(TestStartupSteps)
#include "tst_startupsteps.moc"
