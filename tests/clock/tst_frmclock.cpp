// The clock window offscreen: the display in each colour style, the digits, blinds and break as
// the countdown runs, the keys, the hot corner, the dialogs' paused state, the exit question, the
// background picture and the proportional resizing.
#include "clockfixture.h"

#include "clock/autosizer.h"
#include "clock/background.h"
#include "clock/clockini.h"
#include "clock/clockstartup.h"
#include "clock/clockwidgets.h"
#include "clock/frmClock.h"
#include "clock/frmHelp.h"
#include "database/database.h"
#include "formkit/dialogs.h"
#include "formkit/twips.h"
#include "shared/prizepooltemplate.h"
#include "values/textfile.h"

#include <QApplication>
#include <QDir>
#include <QResizeEvent>
#include <QScreen>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <cstdlib>

using namespace pendax;
using clocktest::ClockInstall;
using clocktest::SteppedTime;
using clocktest::WriteText;

namespace {

// A clock installed with a blinds file of two levels (the first with a break) and a template.
struct OpenClock {
    explicit OpenClock(int style = 3,
                       const QByteArray &blinds = "L,SB,BB,Ante,Min,Break\r\n1,25,50,0,20,10\r\n2,50,100,\"1,000\",15,0\r\n",
                       const QByteArray &paid = "h\r\nx,1-50\r\n1,50\r\n2,30\r\n3,20\r\n")
    {
        WriteText(install.blinds(QStringLiteral("Test.blinds.csv")), blinds);
        WriteText(install.manager(QStringLiteral("prize-pool.csv")), paid);
        TournamentSettings.Blinds = QStringLiteral("Test.blinds.csv");
        TournamentSettings.Title = QStringLiteral("Sunday Deep Stack");
        TournamentSettings.Players = 37;
        TournamentSettings.Entries = 45;
        TournamentSettings.Buyin = Currency::fromWhole(100);
        DisplaySettings.Background.clear();
        DisplaySettings.Color_Style = style;
        clock.Load();
        clock.resize(1280, 720);
    }
    QString digits() const
    {
        QString text;
        for (ClockLabel *digit : clock.lblTimer)
            text += digit->text();
        return text;
    }
    void run(int seconds)
    {
        time.advance(qint64(seconds) * 1000);
        clock.UpdateCountDown();
    }
    ClockInstall install;
    DialogScript script;
    SteppedTime time;
    frmClock clock{&time};
};

int countColor(const QImage &image, const QRect &area, const QColor &color)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixelColor(x, y).rgb() == color.rgb())
                ++count;
    return count;
}

}  // namespace

class TestFrmClock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsOnTheInstalledLayout();
    void startsPausedAndLaidOut();
    void rendersEachColourStyle_data();
    void rendersEachColourStyle();
    void countdownBreakAndNextLevelOnScreen();
    void keysReachTheClock();
    void digitsFitWhenTheirCountChanges();
    void hotCornerAndDialogsPauseTheClock();
    void exitQuestion_data();
    void exitQuestion();
    void backgroundPicture();
    void autoSizerKeepsProportions();
    void takesTheWholeScreen();
    void startupNoticesOnTheScreen_data();
    void startupNoticesOnTheScreen();
    void nothingCutOrOverlapping_data();
    void nothingCutOrOverlapping();
    void tickMeasuresOnlyChangedTexts();
    void adjustBrightness_data();
    void adjustBrightness();
};

// A new installation as the build lays it out: the shipped prize-pool template beside kivor, the
// shipped blinds file, sounds and background, the base database made into kivor.mdb and a kivor.ini naming it, no
// pendax.ini yet. The clock starts with the welcome alone, and the template pays every entry
// count from 2 to 100.
void TestFrmClock::startsOnTheInstalledLayout()
{
    const QDir built(qEnvironmentVariable("KIVOR_PROGRAM_DIR"));
    ClockInstall install;
    for (const QString &folder : {QStringLiteral("clock/blinds/"), QStringLiteral("clock/sounds/"),
                                  QStringLiteral("clock/background/")}) {
        for (const QString &file : QDir(built.filePath(folder)).entryList(QDir::Files)) {
            QFile::remove(install.manager(folder + file));
            QVERIFY(QFile::copy(built.filePath(folder + file), install.manager(folder + file)));
        }
    }
    const QStringList blinds = QDir(install.clock(QStringLiteral("blinds"))).entryList(QDir::Files);
    QVERIFY(QFile::copy(built.filePath(QStringLiteral("prize-pool.csv")), install.manager(QStringLiteral("prize-pool.csv"))));
    QVERIFY(QFile::copy(built.filePath(QStringLiteral("kivor.md_")), install.manager(QStringLiteral("kivor.mdb"))));
    WriteText(install.manager(QStringLiteral("kivor.ini")),
              ("DataBase=" + install.manager(QStringLiteral("kivor.mdb")) + "\r\nSQLServer=\r\n").toUtf8());

    DialogScript script;
    LoadManagerConfig();
    ClockIniFile(QStringLiteral("read"));
    SteppedTime time;
    frmClock clock(&time);
    clock.Load();
    QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'|')));
    QVERIFY(!clock.lblNotice->isHidden());
    QVERIFY2(clock.lblNotice->text().startsWith(QStringLiteral("Welcome to ")), qPrintable(clock.lblNotice->text()));
    QVERIFY(!clock.lblNotice->text().contains(QStringLiteral("blinds")));  // the default name was nobody's choice
    QCOMPARE(TournamentSettings.Blinds, blinds.first());

    for (int entries = 1; entries <= 101; ++entries) {
        const PrizePercentages paid = ReadPrizePoolTemplate(ClockPrizePoolTemplatePath(), entries, RangeCells::CsvFields);
        QCOMPARE(paid.fault, PrizePoolTemplateFault::None);
        Currency sum;
        for (const Currency &percent : paid.places)
            sum += percent;
        QVERIFY2(sum == Currency::fromWhole(entries >= 2 && entries <= 100 ? 100 : 0), qPrintable(QString::number(entries)));
        QVERIFY(paid.places.size() < qMax(entries, 2));  // fewer places than entries
    }
}

void TestFrmClock::startsPausedAndLaidOut()
{
    OpenClock c;
    QVERIFY(c.script.messages().isEmpty());
    QVERIFY(!c.clock.lblPaused->isHidden());
    QCOMPARE(c.digits(), QStringLiteral("20:00"));
    QCOMPARE(c.clock.lblLevel->text(), QStringLiteral("1"));
    QCOMPARE(c.clock.lblBlinds->text(), QStringLiteral("25/50"));
    QCOMPARE(c.clock.lblAnte->text(), QStringLiteral("-"));
    QCOMPARE(c.clock.lblNextLevel->text(), QStringLiteral("50/100"));
    QCOMPARE(c.clock.lblNextAnte->text(), QStringLiteral("1,000"));
    QCOMPARE(c.clock.lblBreak->text(), QStringLiteral("00:20"));
    QCOMPARE(c.clock.lblTotalTime->text(), QStringLiteral("00:00"));
    QCOMPARE(c.clock.lblTitle->text(), QStringLiteral("Sunday Deep Stack"));
    QCOMPARE(c.clock.lblPlayers->text(), QStringLiteral("37/45"));
    QCOMPARE(c.clock.lblPrize->text(), QStringLiteral("$4,500"));
    QCOMPARE(c.clock.lblPrizePool1->text(), QStringLiteral("1st\n2nd\n3rd\n"));
    QCOMPARE(c.clock.lblPrizePool2->text(), QStringLiteral("$2,250\n$1,350\n$900\n"));
    // The digits stand 100 twips apart, centred as a group; the blinds boxes are centred too.
    const int gap = c.clock.lblTimer[1]->x() - (c.clock.lblTimer[0]->x() + c.clock.lblTimer[0]->width());
    QCOMPARE(gap, 7);
    const int left = c.clock.lblTimer[0]->x();
    const int right = c.clock.lblTimer[4]->x() + c.clock.lblTimer[4]->width() + gap;
    QVERIFY(qAbs((left + right) / 2 - c.clock.width() / 2) <= 1);
    QVERIFY(qAbs(c.clock.shpBlinds->x() + c.clock.shpBlinds->width() / 2 - c.clock.width() / 2) <= 1);
    QCOMPARE(c.clock.shpNext->width(), c.clock.shpBlinds->width());
    QCOMPARE(c.clock.lblAnte->x(), c.clock.lblBlinds->x());
    QCOMPARE(c.clock.lblNextLevel->x(), c.clock.lblBlinds->x());
    QCOMPARE(c.clock.shpBlinds->x() + c.clock.shpBlinds->width() - (c.clock.lblBlinds->x() + c.clock.lblBlinds->width()),
             17);  // 250 twips inside the box
}

void TestFrmClock::rendersEachColourStyle_data()
{
    QTest::addColumn<int>("style");
    for (int style = 0; style <= 5; ++style)
        QTest::newRow(qPrintable(QStringLiteral("style %1").arg(style))) << style;
}

void TestFrmClock::rendersEachColourStyle()
{
    QFETCH(int, style);
    OpenClock c(style);
    const QImage image = c.clock.grab().toImage();
    const StyleColors &colors = c.clock.colors();
    QCOMPARE(image.size(), QSize(1280, 720));
    QCOMPARE(image.pixelColor(3, image.height() - 3).rgb(), colors.BackgroundColor.rgb());
    // The title and the digits are drawn in the style's colours.
    QRect digits = c.clock.lblTimer[0]->geometry().united(c.clock.lblTimer[4]->geometry());
    QVERIFY(countColor(image, digits, colors.DigitColor) > 500);
    QVERIFY(countColor(image, c.clock.lblTitle->geometry(), colors.TitleColor) > 50);
    QVERIFY(qAbs(c.clock.lblTitle->x() + c.clock.lblTitle->width() / 2 - image.width() / 2) < 20);
    // The information box: filled, outlined or not there.
    const QRect box = c.clock.Shape3->geometry();
    const QPoint inside(box.right() - 4, box.bottom() - 4);
    const QColor expectedInside = style == 0 || style == 1 ? colors.BackgroundColor : colors.BoxFillColor;
    QCOMPARE(image.pixelColor(inside).rgb(), expectedInside.rgb());
    const QPoint border(box.center().x(), box.top());
    QCOMPARE(image.pixelColor(border) == QColor(192, 192, 192), style != 0);
    // The highlight bar behind the first prize line is filled whenever the boxes show.
    const QRect bar = c.clock.Shape1->geometry().adjusted(c.clock.Shape1->width() / 3, 3, -c.clock.Shape1->width() / 3, -3);
    QCOMPARE(countColor(image, bar, colors.LadderHighlightColor) > bar.width() * bar.height() / 2, style != 0);
    // The figures are written, not left blank.
    QVERIFY(countColor(image, c.clock.lblPrize->geometry(), Qt::black) > 20);
    QVERIFY(countColor(image, c.clock.lblPaused->geometry(), QColor(192, 0, 0)) > 1000);
}

void TestFrmClock::countdownBreakAndNextLevelOnScreen()
{
    OpenClock c;
    QTest::keyRelease(&c.clock, Qt::Key_Space);
    QVERIFY(c.clock.lblPaused->isHidden());
    c.run(1);
    QCOMPARE(c.digits(), QStringLiteral("19:59"));
    c.run(1199);
    QCOMPARE(c.digits(), QStringLiteral("00:00"));
    QCOMPARE(c.clock.lblTimer[0]->foreColor(), c.clock.colors().DigitEndColor);
    c.run(2);
    QCOMPARE(c.digits(), QStringLiteral("10:00"));
    QCOMPARE(c.clock.lblTimer[0]->foreColor(), c.clock.colors().DigitColor);
    QVERIFY(!c.clock.lblBreakNotice->isHidden());
    QVERIFY(c.clock.lblBlinds->isHidden() && c.clock.lblAnte->isHidden() && c.clock.lblBlindsCaption->isHidden());
    QCOMPARE(c.clock.lblBreak->text(), QStringLiteral("--:--"));
    QCOMPARE(c.clock.lblNextLevel->text(), QStringLiteral("50/100"));
    c.run(601);
    QCOMPARE(c.digits(), QStringLiteral("15:00"));
    QVERIFY(c.clock.lblBreakNotice->isHidden());
    QVERIFY(!c.clock.lblBlinds->isHidden());
    QCOMPARE(c.clock.lblLevel->text(), QStringLiteral("2"));
    QCOMPARE(c.clock.lblBlinds->text(), QStringLiteral("50/100"));
    QCOMPARE(c.clock.lblNextLevel->text(), QStringLiteral("-/-"));
    QCOMPARE(c.clock.lblTotalTime->text(), QStringLiteral("00:30"));
    // The cursor went after five running ticks.
    QCOMPARE(c.clock.cursor().shape(), Qt::BlankCursor);
}

void TestFrmClock::keysReachTheClock()
{
    OpenClock c;
    QTest::keyRelease(&c.clock, Qt::Key_F6);
    QCOMPARE(c.clock.lblLevel->text(), QStringLiteral("2"));
    QCOMPARE(c.clock.lblBlinds->text(), QStringLiteral("50/100"));
    QCOMPARE(c.clock.lblTotalTime->text(), QStringLiteral("00:30"));  // the first level and its break
    QTest::keyRelease(&c.clock, Qt::Key_F5);
    QCOMPARE(c.clock.lblLevel->text(), QStringLiteral("1"));
    QTest::keyRelease(&c.clock, Qt::Key_F9);
    QCOMPARE(c.digits(), QStringLiteral("19:00"));
    QTest::keyRelease(&c.clock, Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(c.clock.lblPlayers->text(), QStringLiteral("38/45"));
    QTest::keyRelease(&c.clock, Qt::Key_Plus);  // the plus of the main keyboard is no clock key
    QTest::keyRelease(&c.clock, Qt::Key_Minus);
    QCOMPARE(TournamentSettings.Players, 38);
    QTest::keyRelease(&c.clock, Qt::Key_Right);
    QTest::keyRelease(&c.clock, Qt::Key_6, Qt::KeypadModifier);
    QCOMPARE(TournamentSettings.Rebuys, 2);
    QTest::keyRelease(&c.clock, Qt::Key_Clear);
    QTest::keyRelease(&c.clock, Qt::Key_Slash, Qt::KeypadModifier);
    QCOMPARE(TournamentSettings.Addons, 0);
    // A held key acts once, when it is released.
    QTest::sendKeyEvent(QTest::Release, &c.clock, Qt::Key_F8, QString(), Qt::NoModifier);
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_F8, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&c.clock, &repeat);
    QCOMPARE(TournamentSettings.Entries, 46);
}

// A minute key that changes the number of digits, while paused, fits and centres them at once.
void TestFrmClock::digitsFitWhenTheirCountChanges()
{
    OpenClock c(3, "L,SB,BB,Ante,Min,Break\r\n1,25,50,0,100,0\r\n");
    const auto evenlySpaced = [&c] {
        const auto gap = [&c](int i) {
            return c.clock.lblTimer[i]->x() - (c.clock.lblTimer[i - 1]->x() + c.clock.lblTimer[i - 1]->width());
        };
        const int left = c.clock.lblTimer[0]->x();
        const int right = c.clock.width() - (c.clock.lblTimer[4]->x() + c.clock.lblTimer[4]->width());
        return gap(1) == gap(2) && gap(3) == gap(2) && gap(4) == gap(2) && std::abs(right - left - gap(1)) <= 2;
    };
    QCOMPARE(c.digits(), QStringLiteral("100:00"));
    QVERIFY(evenlySpaced());
    QTest::keyRelease(&c.clock, Qt::Key_F9);
    QCOMPARE(c.digits(), QStringLiteral("99:00"));
    QVERIFY(evenlySpaced());
    QTest::keyRelease(&c.clock, Qt::Key_F10);
    QCOMPARE(c.digits(), QStringLiteral("100:00"));
    QVERIFY(evenlySpaced());
}

void TestFrmClock::hotCornerAndDialogsPauseTheClock()
{
    OpenClock c;
    QMouseEvent corner(QEvent::MouseMove, QPointF(c.clock.width() - 3, 3), QPointF(c.clock.width() - 3, 3),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&c.clock, &corner);
    QVERIFY(!c.clock.shpButton->isHidden() && !c.clock.lblClose->isHidden() && !c.clock.lblHelp->isHidden());
    QVERIFY(c.clock.lblHelp->x() < c.clock.lblSetup->x() && c.clock.lblSetup->x() < c.clock.lblClose->x());
    QMouseEvent away(QEvent::MouseMove, QPointF(300, 300), QPointF(300, 300), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&c.clock, &away);
    QVERIFY(c.clock.shpButton->isHidden());

    QTest::keyRelease(&c.clock, Qt::Key_Space);  // running
    bool pausedWhileOpen = false;
    QString version;
    bool closedByEnter = false;
    DialogScript script;
    script.onModal(QStringLiteral("frmHelp"), [&](QDialog &dialog) {
        pausedWhileOpen = c.clock.engine().paused();
        version = static_cast<frmHelp &>(dialog).lblVer->text();
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Return);
        closedByEnter = dialog.result() == QDialog::Accepted;
    });
    QTest::keyRelease(&c.clock, Qt::Key_F1);
    QCOMPARE(script.modals(), QStringList{QStringLiteral("frmHelp")});
    QVERIFY(pausedWhileOpen);
    QVERIFY(closedByEnter);
    QCOMPARE(version, mMain::ProgramVersion());
    QVERIFY(!c.clock.engine().paused());

    bool settingsShown = false;
    frmClock::SetSettingsDialog([&](QWidget *owner) {
        settingsShown = owner == &c.clock && c.clock.engine().paused() && !c.clock.lblPaused->isHidden();
    });
    QTest::keyRelease(&c.clock, Qt::Key_Space);  // paused before: stays paused after
    QTest::keyRelease(&c.clock, Qt::Key_F2);
    frmClock::SetSettingsDialog({});
    QVERIFY(settingsShown);
    QVERIFY(c.clock.engine().paused());
}

void TestFrmClock::exitQuestion_data()
{
    QTest::addColumn<bool>("iniGone");  // pendax.ini deleted while the clock runs
    QTest::newRow("pendax.ini on disk") << false;
    QTest::newRow("pendax.ini deleted") << true;
}

void TestFrmClock::exitQuestion()
{
    QFETCH(bool, iniGone);
    OpenClock c;
    WriteText(ClockIniPath(), "");
    if (iniGone)
        QVERIFY(QFile::remove(ClockIniPath()));
    const auto stored = [] { return QFile::exists(ClockIniPath()) ? ReadOutsideTextFile(ClockIniPath()) : QString(); };
    QTest::keyRelease(&c.clock, Qt::Key_Space);
    c.run(5);
    c.script.answer(MsgResult::No);
    QVERIFY(!c.clock.close());
    QCOMPARE(c.script.texts().last(), QStringLiteral("Are you sure that you want to exit Pendax?"));
    QCOMPARE(c.script.messages().last().icon, MsgIcon::Question);
    QCOMPARE(c.script.messages().last().buttons, MsgButtons::YesNo);
    QVERIFY(!c.clock.engine().paused());  // it ran before the question, so it runs on
    QCOMPARE(stored(), QString());  // No stores nothing
    QCOMPARE(QFile::exists(ClockIniPath()), !iniGone);

    // The X label stores the running state before it asks, the file there or not; No still leaves
    // it stored, and the clock runs on as it stood.
    c.script.answer(MsgResult::No);
    QMouseEvent corner(QEvent::MouseMove, QPointF(c.clock.width() - 3, 3), QPointF(c.clock.width() - 3, 3),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&c.clock, &corner);
    QTest::mouseClick(c.clock.lblClose, Qt::LeftButton);
    for (const char *line : {"Title=Sunday Deep Stack", "Time=19:55\r\nLevel=1", "Players=37\r\nEntries=45",
                             "Blinds=Test.blinds.csv", "Buyin=100", "Background=\r\n"})
        QVERIFY2(stored().contains(QString::fromLatin1(line)), line);
    QVERIFY(c.clock.isVisible());
    c.run(1);
    QCOMPARE(c.digits(), QStringLiteral("19:54"));
    QCOMPARE(c.clock.lblLevel->text(), QStringLiteral("1"));
    QCOMPARE(c.clock.lblTitle->text(), QStringLiteral("Sunday Deep Stack"));
    QCOMPARE(c.clock.lblPrize->text(), QStringLiteral("$4,500"));
    // Closed another way (Alt+F4) and confirmed: the state is stored as the X label stores it.
    c.run(2);
    c.script.answer(MsgResult::Yes);
    QVERIFY(c.clock.close());
    QVERIFY(stored().contains(QStringLiteral("\r\nTime=19:52\r\nLevel=1\r\n")));
}

void TestFrmClock::backgroundPicture()
{
    ClockInstall install;
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    QVERIFY(picture.save(install.background(QStringLiteral("Red.jpg")), "JPG", 95));
    WriteText(install.background(QStringLiteral("Broken.jpg")), "not a picture");
    const QImage rescaled = LoadRescaledBackground(install.background(QStringLiteral("Red.jpg")), QSize(160, 90));
    QCOMPARE(rescaled.size(), QSize(160, 90));
    QVERIFY(qAbs(rescaled.pixelColor(80, 45).red() - 200) < 8);
    QCOMPARE(LoadRescaledBackground(install.background(QStringLiteral("Red.jpg")), QSize(400, 300)).size(),
             QSize(400, 300));
    QVERIFY(LoadRescaledBackground(install.background(QStringLiteral("Broken.jpg")), QSize(160, 90)).isNull());

    SteppedTime time;
    frmClock clock(&time);
    clock.resize(640, 360);
    DisplaySettings.Background = QStringLiteral("Red.jpg");
    clock.RefreshBackground();
    QCOMPARE(clock.backgroundImage().size(), QSize(640, 360));
    const QImage shown = clock.grab().toImage();
    QVERIFY(qAbs(shown.pixelColor(2, 350).red() - 200) < 8);
    // A name that is not there keeps the picture; an empty name removes it; a broken file shows none.
    DisplaySettings.Background = QStringLiteral("Gone.jpg");
    clock.RefreshBackground();
    QVERIFY(!clock.backgroundImage().isNull());
    DisplaySettings.Background = QStringLiteral("../background/Red.jpg");
    clock.resize(320, 180);
    QCOMPARE(clock.backgroundImage().size(), QSize(640, 360));
    DisplaySettings.Background = QStringLiteral("Broken.jpg");
    clock.RefreshBackground();
    QVERIFY(clock.backgroundImage().isNull());
    DisplaySettings.Background = QStringLiteral("Red.jpg");
    clock.RefreshBackground();
    DisplaySettings.Background.clear();
    clock.RefreshBackground();
    QVERIFY(clock.backgroundImage().isNull());
}

void TestFrmClock::autoSizerKeepsProportions()
{
    QWidget form;
    form.resize(1000, 500);
    form.show();
    auto *digit = new ClockLabel(QStringLiteral("lblTimer(2)"), &form, 180, false);
    digit->setGeometry(100, 50, 200, 100);
    auto *box = new ClockShape(QStringLiteral("Shape2"), &form, false);
    box->setGeometry(10, 20, 30, 40);
    AutoSizer sizer(&form);
    form.resize(800, 400);  // before the proportions are recorded: nothing moves
    QCOMPARE(digit->geometry(), QRect(100, 50, 200, 100));
    form.resize(1000, 500);
    sizer.GetProps();
    const int font = digit->fontPixels();
    QVERIFY(sizer.proportion(QStringLiteral("LBLTIMER(2).fsz")) > 0);
    QCOMPARE(sizer.proportion(QStringLiteral("shape2.fsz")), -1.0);
    auto *later = new ClockLabel(QStringLiteral("lblLater"), &form, 10, false);
    later->setGeometry(5, 6, 7, 8);

    form.resize(3000, 1000);  // wider three times, higher twice
    QCOMPARE(digit->geometry(), QRect(300, 100, 600, 200));
    QCOMPARE(digit->fontPixels(), font * 2);
    QCOMPARE(box->geometry(), QRect(30, 40, 90, 80));
    QCOMPARE(later->geometry(), QRect(5, 6, 7, 8));
    sizer.GetProps();  // a second recording keeps the first values
    form.resize(1000, 500);
    QCOMPARE(digit->geometry(), QRect(100, 50, 200, 100));
    QCOMPARE(digit->fontPixels(), font);
}

// Where no window manager sizes it (a TV box), the window takes the screen's geometry itself.
void TestFrmClock::takesTheWholeScreen()
{
    ClockInstall install;
    WriteText(install.blinds(QStringLiteral("Test.blinds.csv")), "L,SB,BB,Ante,Min,Break\r\n1,25,50,0,20,10\r\n");
    WriteText(install.manager(QStringLiteral("prize-pool.csv")), "h\r\nx,1-50\r\n1,50\r\n");
    TournamentSettings.Blinds = QStringLiteral("Test.blinds.csv");
    DisplaySettings.Background.clear();
    DialogScript script;
    SteppedTime time;
    frmClock clock(&time);
    clock.Load();
    QCOMPARE(clock.geometry(), clock.screen()->geometry());
}

void TestFrmClock::startupNoticesOnTheScreen_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("until a key") << true;
    QTest::newRow("for a while") << false;
}

// A clock that starts unattended after a restart: its settings name a blinds file that is gone, the
// background picture is gone and the database cannot be read. No box waits for an OK: the notices stand on the clock screen while the clock runs, until
// a key or for a minute.
void TestFrmClock::startupNoticesOnTheScreen()
{
    QFETCH(bool, byKey);
    ClockInstall install;
    WriteText(install.blinds(QStringLiteral("Turbo.blinds.csv")), "L,SB,BB,Ante,Min,Break\r\n1,25,50,0,20,0\r\n");
    WriteText(install.manager(QStringLiteral("prize-pool.csv")), "h\r\nx,1-50\r\n1,50\r\n");
    WriteText(ClockIniPath(), "Blinds=Main.blinds.csv\r\nBackground=Gone.jpg\r\nRefresh=5\r\nTournament_ID=7\r\n"
                              "Level=1\r\nTime=12:00\r\n");
    db::ConnectionString.engine = db::Engine::SQLite;
    db::ConnectionString.database = install.manager(QStringLiteral("missing/kivor.mdb"));
    DialogScript script;
    KeepStartupNotices();
    ClockIniFile(QStringLiteral("read"));
    SteppedTime time;
    frmClock clock(&time);
    clock.Load();
    QVERIFY2(script.messages().isEmpty(), qPrintable(script.texts().join(u'|')));
    const QString notice = clock.lblNotice->text();
    QVERIFY(!clock.lblNotice->isHidden());
    for (const QString &part :
         {QStringLiteral("The blinds file Main.blinds.csv of the clock settings is missing.\n\nThe clock uses "
                         "Turbo.blinds.csv instead"),
          QStringLiteral("Background image (") + install.background(QStringLiteral("Gone.jpg")),
          QStringLiteral("There was an error while trying to get data from Kivor")})
        QVERIFY2(notice.contains(part), qPrintable(notice));
    // The notice fits its place on the screen, over the blinds and between the side boxes.
    const QFontMetrics metrics(clock.lblNotice->font());
    const QRect text = clock.lblNotice->contentsRect().adjusted(clock.lblNotice->margin(), clock.lblNotice->margin(),
                                                                -clock.lblNotice->margin(), -clock.lblNotice->margin());
    QVERIFY(text.contains(metrics.boundingRect(text, Qt::TextWordWrap, notice)));
    QVERIFY(clock.rect().contains(clock.lblNotice->geometry()));
    QVERIFY(!clock.lblNotice->geometry().intersects(clock.Shape2->geometry()));
    QVERIFY(!clock.lblNotice->geometry().intersects(clock.Shape3->geometry()));
    if (const QString shots = qEnvironmentVariable("CLOCK_SCREENSHOTS"); !shots.isEmpty())
        clock.grab().save(QDir(shots).filePath(QStringLiteral("clock-notice.png")));

    // The refresh failed: the clock runs behind the notice, on counts kept by hand.
    QVERIFY(!clock.engine().paused());
    QCOMPARE(TournamentSettings.Refresh, 0);
    time.advance(2000);
    clock.UpdateCountDown();
    QCOMPARE(clock.lblTimer[4]->text(), QStringLiteral("8"));
    auto *shown = clock.findChild<QTimer *>(QStringLiteral("tmrNotice"));
    QVERIFY(shown->isActive());
    QCOMPARE(shown->interval(), 60 * 1000);
    if (byKey) {
        QTest::keyRelease(&clock, Qt::Key_Space);  // takes the notice away, and pauses
        QVERIFY(clock.lblNotice->isHidden());
        QVERIFY(clock.engine().paused());
    } else {
        shown->start(0);
        QTRY_VERIFY(clock.lblNotice->isHidden());
    }
    QVERIFY(script.messages().isEmpty());
}

void TestFrmClock::nothingCutOrOverlapping_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("nextBlind");  // the first blind of level 2
    QTest::addColumn<int>("level");             // the level number shown
    QTest::addColumn<bool>("nextCut");          // the next level is cut with an ellipsis
    QTest::addColumn<QString>("time");          // the remaining time, shown whole
    QTest::addColumn<bool>("heightScaled");     // the digits in the size the screen's height gives them
    const QByteArray wide = "\"150,000\"";
    const QByteArray huge(2000, '5');
    QTest::newRow("1280x720") << QSize(1280, 720) << wide << 12345 << false << "88:88" << true;
    QTest::newRow("1600x1000") << QSize(1600, 1000) << wide << 12345 << false << "88:88" << true;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << wide << 12345 << false << "88:88" << true;
    QTest::newRow("3840x2160") << QSize(3840, 2160) << wide << 12345 << false << "88:88" << true;
    QTest::newRow("1280x720, 2,000-character next level") << QSize(1280, 720) << huge << 1 << true << "88:88" << true;
    QTest::newRow("3840x2160, 2,000-character next level") << QSize(3840, 2160) << huge << 1 << true << "88:88" << true;
    QTest::newRow("1280x720, three-digit minutes") << QSize(1280, 720) << wide << 12345 << false << "888:88" << true;
    QTest::newRow("1024x768, three-digit minutes") << QSize(1024, 768) << wide << 12345 << false << "888:88" << true;
    // Screens too narrow for the layout scaled to their height, upright ones among them, and the
    // smallest screen.
    for (const QSize size : {QSize(800, 800), QSize(1080, 1920), QSize(768, 1366)})
        for (const char *time : {"88:88", "888:88", "8888:88"})
            QTest::addRow("%dx%d, %s", size.width(), size.height(), time) << size << wide << 12345 << false << time << false;
    QTest::newRow("800x600, four-digit minutes") << QSize(800, 600) << wide << 12345 << false << "8888:88" << false;
}

// A crowded display: a long title, wide blinds, a ladder of 63 places (a field of 400 on a common
// payout table), a five-digit level, paused. A next level too long for its box at the smallest
// size is cut inside it and moves nothing else. A screen too narrow for the layout at its height
// takes it scaled down; on the others the digits keep the size the height gives them.
void TestFrmClock::nothingCutOrOverlapping()
{
    QFETCH(QSize, size);
    QFETCH(QByteArray, nextBlind);
    QFETCH(int, level);
    QByteArray paid = "h\r\nx,1-500\r\n1,20\r\n";
    for (int place = 2; place <= 63; ++place)
        paid += QByteArray::number(place) + ',' + QByteArray::number((64 - place) * 0.04, 'f', 2) + "\r\n";
    OpenClock c(3,
                "L,SB,BB,Ante,Min,Break\r\n1,\"100,000\",\"200,000\",\"25,000\",20,0\r\n"
                "2," + nextBlind + ",\"300,000\",\"50,000\",20,0\r\n",
                paid);
    TournamentSettings.Title = QStringLiteral("Grand Winter Championship Main Event Day 2 Final Table");
    TournamentSettings.Entries = 400;
    TournamentSettings.Players = 388;
    TournamentSettings.Buyin = Currency::fromWhole(250);
    QFETCH(QString, time);
    TournamentSettings.Time = time;
    c.clock.engine().updateCounters();
    c.clock.engine().prizePool();
    c.clock.CountDown();
    c.clock.SetBlind(level);
    // The test's screen is smaller than the sizes tried: the window is sized hidden.
    c.clock.hide();
    const QSize before = c.clock.size();
    c.clock.resize(size);
    QResizeEvent resized(size, before);
    QApplication::sendEvent(&c.clock, &resized);
    QCOMPARE(c.clock.size(), size);
    c.clock.engine().setPaused(true);
    if (const QString shots = qEnvironmentVariable("CLOCK_SCREENSHOTS"); !shots.isEmpty())
        c.clock.grab().save(QDir(shots).filePath(
            QStringLiteral("clock-%1x%2-%3.png").arg(size.width()).arg(size.height()).arg(time.size() - 3)));
    const frmClock &k = c.clock;
    QVERIFY(!k.lblPaused->isHidden());
    QCOMPARE(k.lblLevel->text(), QString::number(level));
    QCOMPARE(k.lblBlinds->text(), QStringLiteral("100,000/200,000"));
    QTEST(k.lblNextLevel->text().endsWith(QChar(0x2026)), "nextCut");
    QCOMPARE(c.digits(), time);
    // Designed at 150 points on a layout 10,635 twips high.
    if (QFETCH(bool, heightScaled); heightScaled)
        QCOMPARE(k.lblTimer[0]->fontPixels(), qRound(PointsToPixels(150) * double(size.height()) / TwipsToPixels(10635)));
    QCOMPARE(c.clock.engine().ladder().places().count(u'\n'), 63);

    const auto where = [](const QWidget *w) {
        const QRect r = w->geometry();
        return QStringLiteral("%1: %2,%3 %4x%5").arg(w->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    // Every line of a label's text whole inside the label.
    const auto textFits = [](const ClockLabel *l) {
        const QFontMetrics m(l->font());
        int widest = 0;
        const QStringList lines = l->text().split(u'\n', Qt::SkipEmptyParts);
        for (const QString &line : lines)
            widest = std::max(widest, m.horizontalAdvance(line));
        return widest <= l->width() && m.height() + (int(lines.size()) - 1) * m.lineSpacing() <= l->height();
    };
    // Where a label draws: the whole label when it paints its back; else the ink of its one line, or
    // the lines of its text, at its alignment.
    const auto drawn = [](const ClockLabel *l) {
        if (l->autoFillBackground())
            return l->geometry();
        const QFontMetrics m(l->font());
        QRect text = m.boundingRect(QRect(QPoint(0, 0), l->size()), int(l->alignment()), l->text());
        if (!l->text().contains(u'\n'))
            text = m.tightBoundingRect(l->text()).translated(text.left(), text.top() + m.ascent());
        return text.translated(l->pos()).intersected(l->geometry());
    };
    const QList<const ClockShape *> boxes{k.shpLevel, k.Shape2, k.Shape3, k.shpBlinds, k.shpNext};
    const QList<QPair<const ClockLabel *, const ClockShape *>> boxed{
        {k.lblLevelCaption, k.shpLevel},  {k.lblLevel, k.shpLevel},
        {k.lblPrizes, k.Shape2},          {k.lblPrizePool1, k.Shape2},     {k.lblPrizePool2, k.Shape2},
        {k.lblTotalTimeCaption, k.Shape3}, {k.lblTotalTime, k.Shape3},     {k.lblBreakCaption, k.Shape3},
        {k.lblBreak, k.Shape3},           {k.lblStackCaption, k.Shape3},   {k.lblStack, k.Shape3},
        {k.lblPlayersCaption, k.Shape3},  {k.lblPlayers, k.Shape3},        {k.lblPrizeCaption, k.Shape3},
        {k.lblPrize, k.Shape3},           {k.lblBlindsCaption, k.shpBlinds}, {k.lblBlinds, k.shpBlinds},
        {k.lblAnteCaption, k.shpBlinds},  {k.lblAnte, k.shpBlinds},        {k.lblNextLevelCaption, k.shpNext},
        {k.lblNextLevel, k.shpNext},      {k.lblNextAnteCaption, k.shpNext}, {k.lblNextAnte, k.shpNext}};
    for (const auto &[label, box] : boxed) {
        QVERIFY2(box->geometry().contains(label->geometry()), qPrintable(where(label) + u' ' + where(box)));
        QVERIFY2(textFits(label), qPrintable(where(label)));
    }
    for (const ClockLabel *l : {k.lblTitle, k.lblPaused})
        QVERIFY2(textFits(l), qPrintable(where(l)));
    QVERIFY2(k.lblLevel->y() >= k.lblLevelCaption->y() + k.lblLevelCaption->height(), qPrintable(where(k.lblLevel)));
    for (const ClockShape *box : boxes)
        QVERIFY2(k.rect().contains(box->geometry()), qPrintable(where(box)));

    // No two shown labels draw over each other, and no box runs into another.
    QList<const ClockLabel *> shown;
    for (const ClockLabel *l : k.findChildren<ClockLabel *>(QString(), Qt::FindDirectChildrenOnly))
        if (!l->isHidden() && !l->text().isEmpty())
            shown << l;
    // Every text whole inside the window.
    for (const ClockLabel *l : shown) {
        QVERIFY2(k.rect().contains(l->geometry()), qPrintable(where(l)));
        QVERIFY2(textFits(l), qPrintable(where(l)));
    }
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            QVERIFY2(!drawn(shown[i]).intersects(drawn(shown[j])), qPrintable(where(shown[i]) + u' ' + where(shown[j])));
    for (qsizetype i = 0; i < boxes.size(); ++i)
        for (qsizetype j = i + 1; j < boxes.size(); ++j)
            QVERIFY2(!boxes[i]->geometry().intersects(boxes[j]->geometry()), qPrintable(where(boxes[i]) + u' ' + where(boxes[j])));
    for (const ClockShape *box : boxes)
        for (const ClockLabel *l : {k.lblTitle, k.lblPaused, k.lblTimer[0], k.lblTimer[4]})
            QVERIFY2(!box->geometry().intersects(drawn(l)), qPrintable(where(box) + u' ' + where(l)));

    // The ladder shows nine whole lines in the line height of nine, the highlight on its first.
    const QFontMetrics ladder(k.lblPrizePool1->font());
    QCOMPARE(QFontMetrics(k.lblPrizePool2->font()).lineSpacing(), ladder.lineSpacing());
    QCOMPARE(k.lblPrizePool1->text().count(u'\n'), 9);  // each line shown ends with its break
    const int wholeLines = (k.lblPrizePool1->height() - ladder.height()) / ladder.lineSpacing() + 1;
    QCOMPARE(wholeLines, 9);
    QVERIFY2(k.Shape2->geometry().contains(k.Shape1->geometry()), qPrintable(where(k.Shape1)));
    QCOMPARE(k.Shape1->y(), k.lblPrizePool1->y());
    QCOMPARE(k.Shape1->height(), ladder.lineSpacing());
}

// Measuring a text is what fitting it costs: a very long blinds text is measured when it is shown,
// not again at every tick. A tick measures only the digits it changed; one that changes no text
// measures none.
void TestFrmClock::tickMeasuresOnlyChangedTexts()
{
    OpenClock c(3, "L,SB,BB,Ante,Min,Break\r\n1,25,50,0,20,10\r\n2," + QByteArray(2000, '5') + ",100,0,15,0\r\n");
    QVERIFY(c.clock.lblNextLevel->text().endsWith(QChar(0x2026)));
    c.clock.engine().setPaused(false);
    c.run(1);  // 19:59: the first minute has begun, and Time to Break and Total Time moved with it
    TextMeasurements measured;
    for (int second = 0; second < 3; ++second)  // the last also rebuilds the prize ladder
        c.run(1);
    QCOMPARE(c.digits(), QStringLiteral("19:56"));
    QVERIFY(!measured.texts().isEmpty());
    for (const QString &text : measured.texts())
        QVERIFY2(text.size() == 1 && text[0].isDigit(), qPrintable(text.left(20)));
    const qsizetype afterTicks = measured.texts().size();
    c.clock.UpdateCountDown();  // no second has passed: no text changes
    QCOMPARE(measured.texts().size(), afterTicks);
}

void TestFrmClock::adjustBrightness_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<double>("percent");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("shadow") << QColor(128, 0, 0) << -90.0 << QColor(13, 0, 0);
    QTest::newRow("brighter, capped") << QColor(200, 200, 200) << 50.0 << QColor(255, 255, 255);
    QTest::newRow("unchanged") << QColor(12, 34, 56) << 0.0 << QColor(12, 34, 56);
    QTest::newRow("channels apart") << QColor(10, 100, 250) << -50.0 << QColor(5, 50, 125);
}

void TestFrmClock::adjustBrightness()
{
    QFETCH(QColor, color);
    QFETCH(double, percent);
    QTEST(AdjustBrightness(color, percent), "expected");
    QCOMPARE(AdjustBrightness(quint32(0x000080), -90.0), quint32(13));  // red in the low byte
}

QTEST_MAIN(TestFrmClock)
#include "tst_frmclock.moc"
