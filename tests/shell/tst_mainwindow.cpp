/*
 * A Qt Test suite that builds the main window fMain and checks its menu bar, its captions and
 * submenus, and which items the mMain settings hide. It also checks how items open MDI children or
 * modal dialogs, how the tournament button and Data Sync close children first, the header layout
 * in twips, how the user guide is found, and how the clock is started. Each test makes its own
 * fMain after registering named screen factories through screens or the fixtures. cleanup then
 * clears those factories and resets mMain after every test, so settings such as SqlServerMode or
 * DataSyncManual never carry into the next one.
 */
#include "fixtures.h"

#include "database/configsettings.h"
#include "formkit/dialogs.h"
#include "formkit/twips.h"
#include "shell/fMain.h"
#include "shell/startup.h"
#include "shell/userguide.h"
#include "values/hosts.h"
#include "values/mMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Lets Menu serve as a QTest data column, so addColumn<Menu> and QFETCH(Menu, ...) compile.
Q_DECLARE_METATYPE(Menu)

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void menuBarOrder();
    void menuItems_data();
    void menuItems();
    void itemsHiddenByDesign();
    void trimming_data();
    void trimming();
    void menuItemOpensItsScreenOnce();
    void itemOfAScreenNotBuiltOpensNothing();
    void modalItems_data();
    void modalItems();
    void windowMenuListsChildren();
    void tournamentButtonClosesChildrenFirst();
    void tournamentButtonStopsAtABusyChild();
    void dataSyncClosesChildrenFirst();
    void headerFollowsTheWidth_data();
    void headerFollowsTheWidth();
    void userGuide();
    void shippedUserGuide();
    void clockItemStartsTheClock();
    void exitClosesTheWindow();
};

// Qt Test runs this after every test function and every data row.
// itemOfAScreenNotBuiltOpensNothing depends on it, because it expects no factory left over from an
// earlier test.
void TestMainWindow::cleanup()
{
    screens::Clear();
    mMain::ResetState();
}

void TestMainWindow::menuBarOrder()
{
    fMain main;
    QStringList titles;
    for (QAction *menu : main.menuBar()->actions())
        titles << menu->text();
    // The top-level menu titles in bar order, each with its mnemonic ampersand.
    QCOMPARE(titles, (QStringList{"&File", "&Seating", "&Receipts", "R&esults", "Re&ports", "&Window", "&Help"}));
}

void TestMainWindow::menuItems_data()
{
    // items(menu) counts separators as entries, so indices run through the "-" rows. In File,
    // Players is 0, Data Sync is 6, Import/Export is 7, Template is 9, Clock is 12 and Exit is 14.
    // The other tests address items by these numbers.
    QTest::addColumn<Menu>("menu");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("File") << Menu::File
                          << QStringList{"&Players", "&Tournament", "&Linked Tournaments", "&Staff", "P&oints Series",
                                         "-", "&Data Sync", "&Import/Export", "-", "T&emplate", "System &Options", "-",
                                         "&Clock", "-", "&Exit"};
    QTest::newRow("Import/Export") << Menu::Import
                                   << QStringList{"&Import/Export Players", "Import &Registrations", "Import Resul&ts",
                                                  "Import &Qualifiers"};
    QTest::newRow("Template") << Menu::Template << QStringList{"&Prize Pool", "P&oints", "&Countries", "&Nationalities"};
    // Seats / Tables is index 3 in Seating and owns the AddTable submenu.
    QTest::newRow("Seating") << Menu::Seating << QStringList{"&Multi-table", "&Single-table", "-", "S&eats / Tables"};
    QTest::newRow("Seats / Tables") << Menu::AddTable << QStringList{"&Multi-table", "&Single-table"};
    QTest::newRow("Receipts") << Menu::Receipts
                              << QStringList{"&Receipts", "R&ebuy", "&Addon", "&Chip Count", "-", "Re&print", "C&ancel"};
    // In Results, the separator is 1, Scores is 2, the separator after Scores is 3 and Prize Pool
    // is 4, which owns the PrizePool submenu.
    QTest::newRow("Results") << Menu::Results
                             << QStringList{"&Results / Prize", "-", "&Scores", "-", "&Prize Pool", "P&oints"};
    QTest::newRow("Prize Pool") << Menu::PrizePool << QStringList{"&Multi-table", "&Single-table"};
    QTest::newRow("Reports") << Menu::Reports
                             << QStringList{"&Player List", "&Winners", "&Staff Report", "Player &Activity",
                                            "&Leaderboard", "&Financial", "&Banking", "Slots &Totals"};
    QTest::newRow("Help") << Menu::Help
                          << QStringList{"Check for &new version", "&Compact database", "&User guide", "&About"};
}

void TestMainWindow::menuItems()
{
    QFETCH(Menu, menu);
    QFETCH(QStringList, captions);
    fMain main;
    QStringList actual;
    for (QAction *item : main.items(menu))
        actual << Caption(item);
    QCOMPARE(actual, captions);
    // The submenus hang under their parent items.
    QCOMPARE(main.item(Menu::File, 7)->menu()->actions(), main.items(Menu::Import));
    QCOMPARE(main.item(Menu::File, 9)->menu()->actions(), main.items(Menu::Template));
    QCOMPARE(main.item(Menu::Seating, 3)->menu()->actions(), main.items(Menu::AddTable));
    QCOMPARE(main.item(Menu::Results, 4)->menu()->actions(), main.items(Menu::PrizePool));
}

void TestMainWindow::itemsHiddenByDesign()
{
    fMain main;
    // mnuFile is the File menu as actually shown. It holds 13 of the 15 entries in
    // items(Menu::File).
    const QList<QAction *> shown = main.menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"))->actions();
    // Clock (12) and the separator after it (13) are left out of the shown menu, which makes 15 -
    // 2 = 13. Clock is also disabled, so a trigger on it does nothing until it is enabled.
    QVERIFY(!shown.contains(main.item(Menu::File, 12)));
    QVERIFY(!main.item(Menu::File, 12)->isEnabled());
    QVERIFY(!shown.contains(main.item(Menu::File, 13)));
    QCOMPARE(shown.size(), 13);
    // Reports index 7 is Slots Totals.
    QVERIFY(!main.item(Menu::Reports, 7)->isVisible());
    // The header labels start hidden and are only shown when text is set, as headerFollowsTheWidth
    // does.
    QVERIFY(main.LabHeader->isHidden());
    QVERIFY(main.lStaffName->isHidden());
    QVERIFY(main.lblMessage->isHidden());
    QVERIFY(main.xWidth->isHidden());
    QCOMPARE(main.mdiArea()->viewMode(), QMdiArea::TabbedView);
}

void TestMainWindow::trimming_data()
{
    QTest::addColumn<bool>("sqlServer");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("autoUpgrade");
    QTest::addColumn<bool>("scores");
    QTest::addColumn<bool>("countries");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<bool>("checkVersion");
    // The rows encode these rules. Scores shows only for the exact style INTSLOTS. Countries and
    // Nationalities show for VELD and INTSLOTS. Compact database shows only when not in SQL Server
    // mode. Check for new version follows AutoProgramUpgrade. The blank style behaves like OTHER,
    // and lowercase intslots matches nothing.
    QTest::newRow("embedded, OTHER") << false << "OTHER" << false << false << false << true << false;
    QTest::newRow("embedded, VELD") << false << "VELD" << false << false << true << true << false;
    QTest::newRow("embedded, INTSLOTS") << false << "INTSLOTS" << false << true << true << true << false;
    QTest::newRow("blank style acts as OTHER") << false << "" << true << false << false << true << true;
    QTest::newRow("style is compared exactly") << false << "intslots" << false << false << false << true << false;
    QTest::newRow("server, VELD, upgrades on") << true << "VELD" << true << false << true << false << true;
    QTest::newRow("server, INTSLOTS") << true << "INTSLOTS" << false << true << true << false << false;
}

void TestMainWindow::trimming()
{
    QFETCH(bool, sqlServer);
    QFETCH(QString, style);
    QFETCH(bool, autoUpgrade);
    QFETCH(bool, scores);
    QFETCH(bool, countries);
    QFETCH(bool, compact);
    QFETCH(bool, checkVersion);
    // These statics are set before fMain is built, and cleanup resets them afterwards.
    mMain::SqlServerMode = sqlServer;
    mMain::SystemStyle = style;
    mMain::AutoProgramUpgrade = autoUpgrade;
    fMain main;
    TrimMenus(main);
    // Results 2 and 3 are Scores and the separator after it, so both hide together and leave no
    // doubled separator.
    QCOMPARE(main.item(Menu::Results, 2)->isVisible(), scores);
    QCOMPARE(main.item(Menu::Results, 3)->isVisible(), scores);
    QCOMPARE(main.item(Menu::Template, 2)->isVisible(), countries);
    QCOMPARE(main.item(Menu::Template, 3)->isVisible(), countries);
    QCOMPARE(main.item(Menu::Help, 1)->isVisible(), compact);
    QCOMPARE(main.item(Menu::Help, 0)->isVisible(), checkVersion);
    // Prize Pool and Points in Template, and the separator before Scores in Results, stay visible
    // in every row.
    for (int i : {0, 1})
        QVERIFY(main.item(Menu::Template, i)->isVisible());
    QVERIFY(main.item(Menu::Results, 1)->isVisible());
}

void TestMainWindow::menuItemOpensItsScreenOnce()
{
    RegisterReceivers({"fPlayer", "fReceipt"});
    fMain main;
    main.show();
    main.item(Menu::File, 0)->trigger();
    main.item(Menu::Receipts, 0)->trigger();
    // Each trigger opens its screen as an MDI subwindow whose widget objectName is the registered
    // screen name. The screen opened last is active.
    QCOMPARE(main.mdiArea()->subWindowList().size(), 2);
    QCOMPARE(main.mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("fReceipt"));
    main.item(Menu::File, 0)->trigger();  // already open: brought to the front, not opened twice
    QCOMPARE(main.mdiArea()->subWindowList().size(), 2);
    QCOMPARE(main.mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("fPlayer"));
}

// No screens are registered here, so every leaf item must open nothing and show neither a modal
// nor a message.
void TestMainWindow::itemOfAScreenNotBuiltOpensNothing()
{
    fMain main;
    DialogScript script;
    for (Menu menu : {Menu::File, Menu::Import, Menu::Template, Menu::Seating, Menu::AddTable, Menu::Receipts,
                      Menu::Results, Menu::PrizePool, Menu::Reports})
        for (QAction *item : main.items(menu))
            if (!item->menu() && Caption(item) != QLatin1String("&Exit") && Caption(item) != QLatin1String("&Clock"))
                item->trigger();
    // Help index 2, the user guide, is not triggered here. OpenUserGuide is exercised in userGuide
    // instead.
    main.item(Menu::Help, 0)->trigger();
    main.item(Menu::Help, 1)->trigger();
    main.item(Menu::Help, 3)->trigger();
    QVERIFY(main.mdiArea()->subWindowList().isEmpty());
    QVERIFY(script.modals().isEmpty());
    QVERIFY(script.messages().isEmpty());
}

void TestMainWindow::modalItems_data()
{
    QTest::addColumn<Menu>("menu");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("manualSync");
    QTest::addColumn<QString>("shown");
    // File index 6 is Data Sync. mMain::DataSyncManual selects which dialog it shows, fDataSync
    // when manual and fDataSyncAuto otherwise. Reports index 6 is Banking and Help index 3 is
    // About.
    QTest::newRow("Data Sync, automatic") << Menu::File << 6 << false << "fDataSyncAuto";
    QTest::newRow("Data Sync, manual") << Menu::File << 6 << true << "fDataSync";
    QTest::newRow("Banking") << Menu::Reports << 6 << false << "fReportBanking";
    QTest::newRow("About") << Menu::Help << 3 << false << "fAbout";
}

void TestMainWindow::modalItems()
{
    QFETCH(Menu, menu);
    QFETCH(int, index);
    QFETCH(bool, manualSync);
    QFETCH(QString, shown);
    RegisterModals({"fDataSync", "fDataSyncAuto", "fReportBanking", "fAbout"});
    mMain::DataSyncManual = manualSync;
    fMain main;
    DialogScript script;
    main.item(menu, index)->trigger();
    // The dialog must appear as exactly one modal and never as an MDI child.
    QCOMPARE(script.modals(), QStringList{shown});
    QVERIFY(main.mdiArea()->subWindowList().isEmpty());
}

void TestMainWindow::windowMenuListsChildren()
{
    screens::RegisterChild("fPlayer", [] {
        auto *screen = new Receiver;
        screen->setWindowTitle(QStringLiteral("Players"));
        return screen;
    });
    screens::RegisterChild("fReceipt", [] {
        auto *screen = new Receiver;
        screen->setWindowTitle(QStringLiteral("Receipt"));
        return screen;
    });
    fMain main;
    main.show();
    main.Open("fPlayer");
    main.Open("fReceipt");
    auto *windowMenu = main.menuBar()->findChild<QMenu *>(QStringLiteral("mnuWindow"));
    // The menu is never popped up in the test, so aboutToShow is emitted by hand. The Window menu
    // rebuilds its entries from the open subwindows when that signal fires.
    Q_EMIT windowMenu->aboutToShow();
    QStringList entries;
    for (QAction *entry : windowMenu->actions())
        entries << entry->text() + (entry->isChecked() ? QStringLiteral(" *") : QString());
    // Each entry shows a child's window title. Only the active child, Receipt because it was
    // opened last, is checked.
    QCOMPARE(entries, (QStringList{"Players", "Receipt *"}));
    windowMenu->actions().first()->trigger();
    QCOMPARE(main.mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("fPlayer"));
}

void TestMainWindow::tournamentButtonClosesChildrenFirst()
{
    RegisterReceivers({"fPlayer", "fReceipt"});
    // Starts at -1, so the compare below fails if the picker factory is never called.
    int childrenWhenPicked = -1;
    fMain main;
    // The factory runs when the picker is about to be shown. It counts the children still visible
    // at that moment, so 0 proves they were closed before the picker came up.
    screens::RegisterModal("fSelectTournament", [&] {
        childrenWhenPicked = 0;
        for (QMdiSubWindow *child : main.mdiArea()->subWindowList())
            childrenWhenPicked += child->isVisible() ? 1 : 0;
        return new QDialog;
    });
    main.show();
    main.Open("fPlayer");
    main.Open("fReceipt");
    DialogScript script;
    QTest::mouseClick(main.cTournament, Qt::LeftButton);
    QCOMPARE(childrenWhenPicked, 0);
    QCOMPARE(script.modals(), QStringList{"fSelectTournament"});
    // Again with nothing open: the picker at once.
    QTest::mouseClick(main.cTournament, Qt::LeftButton);
    // With no child left, the second click goes straight to the picker, and script.modals() now
    // holds two entries.
    QCOMPARE(script.modals().size(), 2);
}

void TestMainWindow::dataSyncClosesChildrenFirst()
{
    RegisterReceivers({"fPlayer"});
    // BusyScreen is registered under a report name as a child that refuses to close.
    screens::RegisterChild("fReportFinancial", [] { return new BusyScreen; });
    RegisterModals({"fDataSync"});
    mMain::DataSyncManual = true;
    fMain main;
    main.show();
    main.Open("fPlayer");
    DialogScript script;
    main.item(Menu::File, 6)->trigger();
    QCOMPARE(script.modals(), QStringList{"fDataSync"});
    // The ordinary child is closed before the sync dialog opens, leaving no subwindows.
    QVERIFY(main.mdiArea()->subWindowList().isEmpty());
    // A busy screen that refuses to close keeps the sync shut, with one message and no waiting.
    main.Open("fReportFinancial");
    // The second attempt must neither open fDataSync again nor wait for the busy screen. It shows
    // a single message and leaves the busy child on screen.
    main.item(Menu::File, 6)->trigger();
    QCOMPARE(script.modals().size(), 1);
    QCOMPARE(script.messages().size(), 1);
    QVERIFY(script.messages().first().text.startsWith(QStringLiteral("The Data Sync cannot start while a screen is busy.")));
    QVERIFY(main.mdiArea()->subWindowList().first()->isVisible());
}

void TestMainWindow::tournamentButtonStopsAtABusyChild()
{
    RegisterReceivers({"fPlayer"});
    screens::RegisterChild("fReportFinancial", [] { return new BusyScreen; });
    RegisterModals({"fSelectTournament"});
    fMain main;
    main.show();
    // The busy screen is opened first, so subWindowList().first() below is that busy child.
    main.Open("fReportFinancial");
    main.Open("fPlayer");
    DialogScript script;
    QTest::mouseClick(main.cTournament, Qt::LeftButton);
    // The picker is never shown when a child refuses to close, and the busy child stays visible.
    QVERIFY(script.modals().isEmpty());
    QVERIFY(main.mdiArea()->subWindowList().first()->isVisible());
}

void TestMainWindow::headerFollowsTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("wide") << 1200;
    QTest::newRow("narrow") << 640;
}

void TestMainWindow::headerFollowsTheWidth()
{
    QFETCH(int, width);
    fMain main;
    // The window is first laid out at 1000 pixels, then resized to the row's width. The header
    // therefore has to follow a widening to 1200 and a narrowing to 640.
    main.resize(1000, 500);
    main.show();
    main.lStaffName->setText(QStringLiteral(" Anna Smith "));
    main.lStaffName->show();
    main.LabHeader->setText(QStringLiteral("Main Event 12/03/24 7:00 PM"));
    main.LabHeader->show();
    main.resize(width, 500);
    // Resizes reach the layout through the event loop, so this waits until the header spans the
    // central widget.
    QTRY_COMPARE(main.PicHeader->width(), main.centralWidget()->width());
    const int gap = TwipsToPixels(150);
    // Layout rules checked below, all in twips. The login button sits flush right at 735 wide with
    // the full header height. The staff name ends 150 before the login button. The tournament
    // button sits at the origin, 1260 wide. The header label starts 150 after that button. The
    // header is 375 high.
    QCOMPARE(main.cLogin->x() + main.cLogin->width(), main.PicHeader->width());  // flush right
    QCOMPARE(main.cLogin->y(), 0);
    QCOMPARE(main.cLogin->height(), main.PicHeader->height());
    QCOMPARE(main.cLogin->width(), TwipsToPixels(735));
    QCOMPARE(main.lStaffName->x() + main.lStaffName->width() + gap, main.cLogin->x());
    QCOMPARE(main.cTournament->geometry(), QRect(0, 0, TwipsToPixels(1260), main.PicHeader->height()));
    QCOMPARE(main.LabHeader->x(), main.cTournament->width() + gap);
    QCOMPARE(main.PicHeader->height(), TwipsToPixels(375));
}

void TestMainWindow::userGuide()
{
    QTemporaryDir folder;
    mMain::SetProgramFolder(folder.path());
    const QString local = QDir(folder.path()).filePath("kivor-user-guide.pdf");
    QStringList files;
    QList<QUrl> addresses;
    // Records every address it is given and reports success, so no browser is opened.
    const auto openUrl = [&](const QUrl &address) {
        addresses << address;
        return true;
    };
    // The first callback opens a local file path and the second opens a URL. Each returns whether
    // it worked. The local file under the program folder is tried first.
    OpenUserGuide(
        [&](const QString &path) {
            files << path;
            return true;
        },
        openUrl);
    QCOMPARE(files, QStringList{local});
    QVERIFY(addresses.isEmpty());  // the local copy only

    // Without the local copy: the online one where an address is set, else a message.
    const auto missing = [](const QString &) { return false; };
    {
        DialogScript script;
        // With the file callback failing and no host set, the only result is one message naming
        // the local path.
        TemplateHostSetting.clear();
        OpenUserGuide(missing, openUrl);
        QVERIFY(addresses.isEmpty());
        QCOMPARE(script.texts(), QStringList{"The user guide " + local +
                                             " could not be opened, and no online address is set to open it from."});
    }
    TemplateHostSetting = "https://guide.test";
    OpenUserGuide(missing, openUrl);
    TemplateHostSetting.clear();
    QCOMPARE(addresses, QList<QUrl>{QUrl("https://guide.test/kivor-user-guide.pdf")});
    mMain::SetProgramFolder(QString());
}

// The guide ships beside the program, made from its Markdown at build time.
void TestMainWindow::shippedUserGuide()
{
    // The program folder comes from an environment variable the test run has to provide.
    const QString guide = QDir(qEnvironmentVariable("KIVOR_PROGRAM_DIR")).filePath("kivor-user-guide.pdf");
    QProcess text;
    // The "-" argument sends the extracted text to standard output. If the tool cannot start,
    // waitForFinished returns false and the test fails.
    text.start(QStringLiteral("pdftotext"), {guide, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    QCOMPARE(text.exitCode(), 0);
    const QString output = QString::fromUtf8(text.readAllStandardOutput());
    for (const char *heading : {"Kivor user guide", "Logging in", "Players", "Staff", "System options", "The clock"})
        QVERIFY2(output.contains(QLatin1String(heading)), heading);
    // No heading markers may survive in the extracted text.
    QVERIFY(!output.contains(u'#'));  // the Markdown was laid out, not copied
}

void TestMainWindow::clockItemStartsTheClock()
{
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("clock"));
    const QString clock = QDir(folder.path()).filePath(QStringLiteral("clock/pendax"));
    QFile script(clock);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The stand-in clock notes its arguments and its working folder.
    script.write("#!/bin/sh\necho \"$# $(pwd)\" > started.txt\n");
    script.close();
    // Owner execute permission is needed for the script to run as a program.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    mMain::SetProgramFolder(folder.path());
    fMain main;
    // Clock is disabled by design, and trigger does nothing on a disabled action, so it is enabled
    // first.
    main.item(Menu::File, 12)->setEnabled(true);
    main.item(Menu::File, 12)->trigger();
    QFile started(QDir(folder.path()).filePath(QStringLiteral("clock/started.txt")));
    // The process runs on its own, so this polls. A nonzero size is required because the file can
    // exist before echo has written into it.
    QTRY_VERIFY(started.exists() && started.size() > 0);
    QVERIFY(started.open(QIODevice::ReadOnly));
    // "0" means no arguments were passed, and the folder must be the clock subfolder. The
    // canonical path is compared so that a temporary folder reached through a symbolic link still
    // matches.
    QCOMPARE(QString::fromUtf8(started.readAll()).trimmed(),
             QStringLiteral("0 ") + QDir(folder.path()).canonicalPath() + QStringLiteral("/clock"));
    mMain::SetProgramFolder(QString());
}

void TestMainWindow::exitClosesTheWindow()
{
    RegisterReceivers({"fPlayer"});
    fMain main;
    main.show();
    main.Open("fPlayer");
    // File index 14 is Exit. It hides the window even with a child open.
    main.item(Menu::File, 14)->trigger();
    QVERIFY(!main.isVisible());
}

// Creates the application object and runs every private slot in turn. The moc include is needed
// because this Q_OBJECT class is defined in the .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
