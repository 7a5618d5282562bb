// Help > "&About": the set-up it shows by engine and refresh, the link to the template host, and
// the link's hover state that follows the mouse pointer.
#include "database/configsettings.h"
#include "formkit/twips.h"
#include "shell/fAbout.h"
#include "values/hosts.h"
#include "values/mMain.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

class TestAbout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void captions_data();
    void captions();
    void linkHover();
};

void TestAbout::cleanup()
{
    fAbout::SetPointerSource({});
    TemplateHostSetting.clear();
    mMain::ResetState();
}

void TestAbout::captions_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<int>("refresh");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("refreshLine");
    QTest::newRow("SQLite, never") << false << 0 << "SQLite" << "Auto Refresh: Never";
    QTest::newRow("PostgreSQL, 2 seconds") << true << 2000 << "PostgreSQL" << "Auto Refresh: 2 seconds";
    QTest::newRow("half seconds") << false << 2500 << "SQLite" << "Auto Refresh: 2.5 seconds";
}

void TestAbout::captions()
{
    QFETCH(bool, server);
    QFETCH(int, refresh);
    QFETCH(QString, engine);
    QFETCH(QString, refreshLine);
    mMain::SqlServerMode = server;
    mMain::RefreshInterval = refresh;
    mMain::VersionText = "2.1.0";
    mMain::DatabaseName = server ? "kivor" : "/srv/kivor/kivor.mdb";
    mMain::FilePath = "/srv/kivor/files/";
    mMain::ReceiptPrinter = "Receipts";
    mMain::CardPrinter = "None";
    fAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About..."));
    QStringList lines;
    for (const QLabel *label : {about.Label8, about.Label7, about.Label1, about.Label3, about.Label5, about.Label6,
                                about.Label9})
        lines << label->text();
    QCOMPARE(lines, (QStringList{"Version: 2.1.0", "Database Type: " + engine, "Database: " + mMain::DatabaseName,
                                 "Files: /srv/kivor/files/", "Receipt Printer: Receipts", "Card Printer: None",
                                 refreshLine}));
    QVERIFY(about.Label4->text().startsWith("App: "));
    QVERIFY(about.lblURL->isHidden());  // no template host set
}

// Over the link it turns red and underlined; within 15 twips of its edges it stays so; beyond
// them it turns back at the next tick.
void TestAbout::linkHover()
{
    TemplateHostSetting = "https://www.example.com/";
    QPoint pointer;
    fAbout::SetPointerSource([&] { return pointer; });
    fAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.lblURL->text(), QStringLiteral("https://www.example.com"));
    QVERIFY(!about.lblURL->isHidden());
    QTRY_VERIFY(!about.Timer1.isActive());  // the first tick stops it: the pointer is elsewhere
    QVERIFY(!about.linkHovered());

    const QRect link = about.lblURL->geometry();
    const int margin = TwipsToPixels(15);
    pointer = about.mapToGlobal(QPoint(link.right() + margin, link.bottom() + margin));
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), about.mapToGlobal(QPointF(1, 1)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(about.lblURL, &move);
    QVERIFY(about.linkHovered());
    QCOMPARE(about.lblURL->palette().color(QPalette::WindowText), QColor(Qt::red));
    QSignalSpy ticks(&about.Timer1, &QTimer::timeout);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 2, 60000);
    QVERIFY(about.linkHovered());  // at the margin's edge it still counts as over
    pointer = about.mapToGlobal(QPoint(link.right() + margin + 2, link.center().y()));
    QTRY_VERIFY_WITH_TIMEOUT(!about.linkHovered(), 60000);
    QCOMPARE(about.lblURL->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QVERIFY(!about.Timer1.isActive());
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
