// How a write waits on both engines: for the lock another workstation holds, for a server that is
// slow or does not answer, and what the program draws, takes and refuses meanwhile.
#include "support/paintcounter.h"
#include "support/pgproxy.h"
#include "support/refusedwrites.h"
#include "support/testdb.h"
#include "support/workers.h"

#include "salefixture.h"

#include "database/configsettings.h"
#include "database/serverwait.h"
#include "database/wallclock.h"
#include "database/writeoperation.h"
#include "formkit/dialogs.h"
#include "formkit/outcomemessages.h"
#include "output/cashdrawer.h"
#include "output/printing.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <csignal>
#include <functional>
#include <list>
#include <optional>
#include <thread>

using testsupport::OtherWorkstation;
using testsupport::PostgresProxy;
using testsupport::TestDatabase;
using namespace saletest;

namespace {

// How many sessions wait for a lock on the server.
int waitingOnTheServer(db::Connection &probe)
{
    return probe
        .scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                               "AND wait_event_type = 'Lock'"))
        .toInt();
}

bool waitCursorShown()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// When, inside a sale's wait for the lock, another sale is started.
enum class StartedAt { Turn, Question };

// What keeps a wait on the server going.
enum class Slow { LockAnswer, LockHolder, Opening };

// What uses a connection from inside a turn of the connection's own wait.
enum class UsedFrom { QueuedCall, FocusChange, CallPastTheQueue };

// How the server fails to answer a write. The last ones stop it at the first statement of a write
// that tries the lock once, at the new writer row a write draws in its take when its old one is
// gone, or at the first statement of a write right after a failed session (on the connection it
// opens), for a while or for good.
enum class Fault { NoConnection, LockStatementStalled, SessionStopped, SessionStoppedAWhile, LockHeldPastTheBound,
                   TryingOnceStoppedAWhile, TryingOnceStopped, NewWriterRowStoppedAWhile, NewWriterRowStopped,
                   AfterAFailedSessionStoppedAWhile, AfterAFailedSessionStopped };

}  // namespace

class TestWriteOperation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init() { saletest::shortLockTries(); }
    void cleanup() { saletest::defaultTimings(); }

    void writeStartedInsideAnotherWaitDoesNotRun_data();
    void writeStartedInsideAnotherWaitDoesNotRun();
    void firstTryDropsInputAndKeepsDrawing();
    void connectionUsedInsideItsOwnReopen_data();
    void connectionUsedInsideItsOwnReopen();
    void nothingOfTheProgramRunsInAWait_data();
    void nothingOfTheProgramRunsInAWait();
    void waitingWorkstationsTakeTheLockInTheOrderTheyAsked_data();
    void waitingWorkstationsTakeTheLockInTheOrderTheyAsked();
    void noWindowClosesDuringTheWait_data();
    void noWindowClosesDuringTheWait();
    void slowLockAnswerKeepsInputWithoutAWait_data();
    void slowLockAnswerKeepsInputWithoutAWait();
    void serverThatDoesNotAnswerIsGivenUp_data();
    void serverThatDoesNotAnswerIsGivenUp();
    void lockGrantedBeforeTheServerTookItsCancel_data();
    void lockGrantedBeforeTheServerTookItsCancel();
    void connectionBuiltInsideAnotherOneOpeningIsRefused();
    void writeAfterASessionGivenUpWhileQueued_data();
    void writeAfterASessionGivenUpWhileQueued();
    void failedOpenQuotesOnlyTheServer_data();
    void failedOpenQuotesOnlyTheServer();
};

void TestWriteOperation::writeStartedInsideAnotherWaitDoesNotRun_data()
{
    QTest::addColumn<StartedAt>("startedAt");
    QTest::addColumn<LockWait>("wait");
    QTest::newRow("a turn of the event loop, asking") << StartedAt::Turn << LockWait::AskToRetry;
    QTest::newRow("a turn of the event loop, trying once") << StartedAt::Turn << LockWait::TryOnce;
    QTest::newRow("the lock's question, asking") << StartedAt::Question << LockWait::AskToRetry;
    QTest::newRow("the lock's question, trying once") << StartedAt::Question << LockWait::TryOnce;
}

// A sale started while another waits for the lock (by a timer, or under the "Retry ?" question),
// even once the lock is free, is declined without a word and runs nothing; the waiting sale then
// goes on alone.
void TestWriteOperation::writeStartedInsideAnotherWaitDoesNotRun()
{
    QFETCH(StartedAt, startedAt);
    QFETCH(LockWait, wait);
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    OtherWorkstation other;
    QVERIFY(other.tookLock());
    bool started = false;
    std::optional<WriteStatus> inside;
    int insideRuns = 0;
    const auto releaseAndStartInside = [&] {
        other.finish();
        if (!std::exchange(started, true))
            inside = sale(Ending::Commit, &insideRuns, wait).status;
    };
    // In a pause between tries, or while a try waits (on PostgreSQL the one wait in the server's
    // queue before the question).
    WriteLockTiming().yield = [&] {
        if (startedAt == StartedAt::Turn)
            releaseAndStartInside();
    };
    const db::OnEachTurn turning([&](db::ServerWait &) {
        if (startedAt == StartedAt::Turn)
            releaseAndStartInside();
    });
    DialogScript script;
    script.onMessage([&](const ShownMessage &) { releaseAndStartInside(); });
    script.answer(MsgResult::Yes);  // "Retry ?"
    int outerRuns = 0;
    const SaleOutcome outer = sale(Ending::Commit, &outerRuns);

    QVERIFY(inside);
    QCOMPARE(*inside, WriteStatus::NotLocked);
    QCOMPARE(insideRuns, 0);
    QCOMPARE(outer.status, WriteStatus::Done);
    QCOMPARE(outerRuns, 1);
    QCOMPARE(script.messages().size(), startedAt == StartedAt::Question ? 1 : 0);  // the outer sale's question
    db::Connection c = database.connect();
    requireGaplessReceipts(c, 1);
}

// The holder lets go within the first try, which waits in the server (PostgreSQL) or polls
// (SQLite) for it, once a key has been typed and the window drawn: meanwhile the program shows the
// wait, the key is dropped, and no turn comes once the lock is taken; the sale is done without a
// question.
void TestWriteOperation::firstTryDropsInputAndKeepsDrawing()
{
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    const testsupport::LongLockWaits longWaits;
    db::Connection probe = database.connect();
    QLineEdit box;
    box.show();
    box.activateWindow();
    testsupport::PaintCounter drawn;
    QVERIFY(QTest::qWaitForWindowExposed(&drawn));
    OtherWorkstation holder;
    QVERIFY(holder.tookLock());
    int turns = 0;
    bool cursorShown = false;
    bool turnWithTheLockHeld = false;
    const int paintsBefore = drawn.paints();
    const db::OnEachTurn watching([&](db::ServerWait &) {
        ++turns;
        cursorShown = cursorShown || waitCursorShown();
        if (turns == 2)
            QTest::keyClick(&box, Qt::Key_Q);
        turnWithTheLockHeld = turnWithTheLockHeld || holder.lockTakenHere(probe);
        if (turns >= 2 && cursorShown && drawn.paints() > paintsBefore)
            holder.letGo();
        drawn.update();
    });
    DialogScript script;
    int runs = 0;
    const SaleOutcome outcome = sale(Ending::Commit, &runs);
    const int paintsInTheWait = drawn.paints() - paintsBefore;

    QCOMPARE(outcome.status, WriteStatus::Done);
    QCOMPARE(runs, 1);
    QVERIFY(script.messages().isEmpty());
    QVERIFY2(turns >= 2, qPrintable(QString::number(turns)));
    QVERIFY2(paintsInTheWait >= 1, qPrintable(QString::number(paintsInTheWait)));
    QVERIFY(cursorShown);
    QVERIFY(!waitCursorShown());
    QVERIFY(!turnWithTheLockHeld);
    QCoreApplication::processEvents();
    QCOMPARE(box.text(), QString());
    QTest::keyClick(&box, Qt::Key_Q);  // once the write is done, typing is typing again
    QCOMPARE(box.text(), QStringLiteral("q"));
}

void TestWriteOperation::connectionUsedInsideItsOwnReopen_data()
{
    QTest::addColumn<UsedFrom>("usedFrom");
    QTest::newRow("a call the program queued") << UsedFrom::QueuedCall;
    QTest::newRow("a focus change") << UsedFrom::FocusChange;
    QTest::newRow("a call queued past the program's queue") << UsedFrom::CallPastTheQueue;
}

// PostgreSQL: a connection whose session the server ended opens a new one while the server takes
// no connection, the window drawing meanwhile, until the server gives up on it after a turn. What
// the program does in the first turn of that wait with the same connection does not reach it: a
// queued call and a focus change's reaction run once after the wait, on the session opened again;
// a call that Qt runs in the turn is refused by the connection itself, before anything of its
// session is touched. Nothing crashes or is warned of.
void TestWriteOperation::connectionUsedInsideItsOwnReopen()
{
    QFETCH(UsedFrom, usedFrom);
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no server to end its sessions");
    QTest::failOnWarning(QRegularExpression(QStringLiteral("still in use|does not belong")));
    const QString players = QStringLiteral("SELECT count(*) FROM players");
    PostgresProxy proxy(database.settings());
    db::ConnectionString = proxy.settings();
    db::Connection c(db::ConnectionString);
    QCOMPARE(c.scalar(players).toInt(), 0);
    db::Connection admin = database.connect();
    testsupport::EndOtherSessions(admin);
    proxy.admit(PostgresProxy::Admit::Silent);

    QWidget window;
    auto *left = new QLineEdit(&window);
    auto *next = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(left);
    window.layout()->addWidget(next);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    left->setFocus();
    QTest::keyClick(left, Qt::Key_7);  // an edit that leaving the box finishes
    int uses = 0;
    std::optional<int> read;
    QString refused;
    const auto use = [&] {
        ++uses;
        try {
            read = c.scalar(players).toInt();
        } catch (const db::DbError &error) {
            refused = error.description();
        }
    };
    QObject::connect(left, &QLineEdit::editingFinished, &window, [&] { db::ServerWait::whenFree(&window, use); });
    int turns = 0;
    const db::OnEachTurn watching([&](db::ServerWait &) {
        if (++turns > 1) {
            proxy.closeSilentConnections();
            return;
        }
        if (usedFrom == UsedFrom::QueuedCall)
            db::ServerWait::later(&window, use);
        else if (usedFrom == UsedFrom::FocusChange)
            next->setFocus();
        else
            QMetaObject::invokeMethod(&window, use, Qt::QueuedConnection);
    });
    QVERIFY_THROWS_EXCEPTION(db::DbError, c.scalar(players));
    const int usesInTheWait = uses;
    proxy.admit(PostgresProxy::Admit::Everyone);

    QVERIFY(turns > 1);
    if (usedFrom == UsedFrom::CallPastTheQueue) {
        QCOMPARE(usesInTheWait, 1);
        QVERIFY(!read);
        QCOMPARE(refused, QStringLiteral("The program is waiting for the database server; please try again."));
    } else {
        QCOMPARE(usesInTheWait, 0);
        QTRY_COMPARE(uses, 1);
        QCOMPARE(read, 0);
    }
    QCOMPARE(c.scalar(players).toInt(), 0);
}

void TestWriteOperation::nothingOfTheProgramRunsInAWait_data()
{
    QTest::addColumn<Slow>("slow");
    QTest::newRow("a take whose lock statement is answered late") << Slow::LockAnswer;
    QTest::newRow("a take waiting for another workstation") << Slow::LockHolder;
    QTest::newRow("a connection opening") << Slow::Opening;
}

// A timer that comes due and a call the program queued during a wait on the server run neither
// inside it: each runs once after it. Qt goes on drawing and laying out meanwhile, and the wait
// lasts until it has: a shown widget is painted, and a list in a window resized during the wait
// follows the window's size.
void TestWriteOperation::nothingOfTheProgramRunsInAWait()
{
    QFETCH(Slow, slow);
    TestDatabase database;
    if (slow != Slow::LockHolder && database.engine() != db::Engine::PostgreSQL)
        QSKIP("SQLite answers from the file itself");
    testsupport::UpgradeToFullSchema(database);
    const testsupport::LongLockWaits longWaits;
    PostgresProxy proxy(database.settings());
    if (database.engine() == db::Engine::PostgreSQL)
        db::ConnectionString = proxy.settings();
    std::optional<OtherWorkstation> holder;
    std::function<void()> letGo;
    switch (slow) {
    case Slow::LockAnswer:
        proxy.holdLockAnswers();
        letGo = [&proxy] { proxy.releaseLockAnswers(); };
        break;
    case Slow::LockHolder:
        holder.emplace();
        letGo = [&holder] { holder->letGo(); };
        break;
    case Slow::Opening:
        proxy.holdEverything(true);
        letGo = [&proxy] { proxy.holdEverything(false); };
        break;
    }
    QWidget window;
    auto *list = new QListWidget(&window);
    (new QVBoxLayout(&window))->addWidget(list);
    window.resize(200, 100);
    window.show();
    testsupport::PaintCounter drawn;
    QVERIFY(QTest::qWaitForWindowExposed(&window) && QTest::qWaitForWindowExposed(&drawn));
    int ticks = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
    ticking.start(10);
    int queuedRuns = 0;
    int turns = 0;
    bool laidOut = false;
    const int paintsBefore = drawn.paints();
    const db::OnEachTurn watching([&](db::ServerWait &) {
        if (++turns == 1) {
            db::ServerWait::later(&window, [&] { ++queuedRuns; });
            window.resize(320, 100);
        }
        laidOut = laidOut || list->width() > 250;
        if (turns >= 2 && laidOut && drawn.paints() > paintsBefore)
            letGo();
        drawn.update();
    });
    if (slow == Slow::Opening)
        db::Connection opened(db::ConnectionString);
    else
        QCOMPARE(sale(Ending::Commit).status, WriteStatus::Done);
    const int ticksInTheWait = ticks;
    const int queuedRunsInTheWait = queuedRuns;

    QVERIFY2(turns >= 2, qPrintable(QString::number(turns)));
    QCOMPARE(ticksInTheWait, 0);
    QCOMPARE(queuedRunsInTheWait, 0);
    QVERIFY(drawn.paints() > paintsBefore);
    QVERIFY(laidOut);
    QTRY_VERIFY(ticks > 0);
    QTRY_COMPARE(queuedRuns, 1);
    QCoreApplication::processEvents();
    QCOMPARE(queuedRuns, 1);
}

namespace {

// A workstation beside this program's: a thread of its own runs a sale whose session, once it holds
// the lock, keeps it until let go.
class HeldSale {
public:
    HeldSale()
        : m_thread([this] {
              m_outcome = RunWrite<qint64, Why>([this](WriteSession &session) -> WriteStep<qint64, Why> {
                  const qint64 receipt = session.nextReceiptNumber();
                  session.connection().insert(QStringLiteral("transactions"),
                                              db::Row().set(QStringLiteral("transaction_no"), receipt));
                  m_holding = true;
                  m_letGo.acquire();
                  return receipt;
              });
          })
    {
    }
    ~HeldSale() { finish(); }
    HeldSale(const HeldSale &) = delete;
    HeldSale &operator=(const HeldSale &) = delete;

    bool holding() const { return m_holding; }
    void letGo() { m_letGo.release(); }
    const SaleOutcome &finish()
    {
        if (m_thread.joinable()) {
            letGo();
            m_thread.join();
        }
        return m_outcome;
    }

private:
    std::atomic<bool> m_holding{false};
    QSemaphore m_letGo;
    SaleOutcome m_outcome;
    std::thread m_thread;
};

}  // namespace

// PostgreSQL: this program's sale waits for the lock behind the workstations that hold it and ask
// for it first, turning its event loop; another workstation asks after it. The holder only locks
// the lock row, as every take but the database's first does. This sale keeps its place in the
// server's queue however long the holds before it add up to, and is served in its turn, once,
// without a question: a try's time is short here, its question out of reach.
void TestWriteOperation::waitingWorkstationsTakeTheLockInTheOrderTheyAsked_data()
{
    QTest::addColumn<int>("before");         // workstations queued before this sale, behind the holder
    QTest::addColumn<bool>("longerThanATry");  // each of the holds lasts half a try's time of this sale's wait
    QTest::newRow("one holder, let go at once") << 0 << false;
    QTest::newRow("three holders, together longer than a try") << 2 << true;
}

void TestWriteOperation::waitingWorkstationsTakeTheLockInTheOrderTheyAsked()
{
    QFETCH(int, before);
    QFETCH(bool, longerThanATry);
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("SQLite keeps no queue of waiting writers");
    testsupport::UpgradeToFullSchema(database);
    QCOMPARE(sale(Ending::Commit).status, WriteStatus::Done);  // the database's first take writes the lock row
    constexpr int tryMilliseconds = 200;
    WriteLockTiming().tryWaitMilliseconds = tryMilliseconds;
    WriteLockTiming().giveUpMilliseconds = testsupport::OutOfReachMilliseconds;
    // Pauses of minutes: a question, or a try after one, is out of reach.
    WriteLockTiming().pauseUnitMicroseconds = testsupport::OutOfReachMilliseconds * 1000 / 5000;
    db::Connection probe = database.connect();
    std::optional<OtherWorkstation> holder(std::in_place);
    QVERIFY(holder->tookLock());
    std::list<HeldSale> queuedBefore;
    for (int i = 1; i <= before; ++i) {
        queuedBefore.emplace_back();
        QTRY_COMPARE_WITH_TIMEOUT(waitingOnTheServer(probe), i, testsupport::OutOfReachMilliseconds);
    }
    std::optional<SaleOutcome> after;
    std::thread afterWorkstation;
    const auto joined = qScopeGuard([&] {
        if (afterWorkstation.joinable())
            afterWorkstation.join();
    });
    // Once the sale behind this one waits too, the holds end one after the other: each once this
    // sale has waited half a try's time more.
    std::optional<QElapsedTimer> queued;
    int letGo = 0;
    DialogScript script;  // a question would answer No, and be shown
    int runs = 0;
    const db::OnEachTurn watching([&](db::ServerWait &) {
        const int waiting = waitingOnTheServer(probe);
        if (waiting == before + 1 && !afterWorkstation.joinable())
            afterWorkstation = std::thread([&] { after = sale(Ending::Commit); });
        if (waiting < before + 2 && !queued)
            return;
        if (!queued)
            queued.emplace().start();
        if (longerThanATry && queued->elapsed() < (letGo + 1) * tryMilliseconds / 2)
            return;
        if (letGo == 0) {
            holder.reset();
            ++letGo;
        } else if (letGo <= before) {
            auto next = std::next(queuedBefore.begin(), letGo - 1);
            if (next->holding()) {
                next->letGo();
                ++letGo;
            }
        }
    });
    const SaleOutcome first = sale(Ending::Commit, &runs);
    QVERIFY(afterWorkstation.joinable());
    afterWorkstation.join();

    QCOMPARE(letGo, before + 1);
    QVERIFY2(script.texts().isEmpty(), qPrintable(script.texts().join(u'|')));
    QCOMPARE(runs, 1);
    QCOMPARE(first.status, WriteStatus::Done);
    qint64 receipt = 1;
    for (HeldSale &held : queuedBefore)
        QCOMPARE(held.finish().value, ++receipt);
    QCOMPARE(first.value, receipt + 1);
    QVERIFY(after);
    QCOMPARE(after->status, WriteStatus::Done);
    QCOMPARE(after->value, receipt + 2);
}

void TestWriteOperation::noWindowClosesDuringTheWait_data()
{
    QTest::addColumn<bool>("mainWindow");
    QTest::addColumn<MsgResult>("retry");
    QTest::newRow("the main window, Retry") << true << MsgResult::Yes;
    QTest::newRow("the main window, No") << true << MsgResult::No;
    QTest::newRow("the dialog whose write it is, Retry") << false << MsgResult::Yes;
    QTest::newRow("the dialog whose write it is, No") << false << MsgResult::No;
}

// A close sent to the main window, or to the dialog whose sale waits, during the wait is not acted
// on: the window stays, and the sale ends as the answer to "Retry ?" says. Afterwards it closes.
void TestWriteOperation::noWindowClosesDuringTheWait()
{
    QFETCH(bool, mainWindow);
    QFETCH(MsgResult, retry);
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    QMainWindow *main = new QMainWindow;
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->show();
    QPointer<QMainWindow> mainAlive(main);
    const auto deleted = qScopeGuard([&] { delete mainAlive; });
    QDialog *dialog = new QDialog(main);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    QPointer<QDialog> dialogAlive(dialog);
    QWidget *closed = mainWindow ? static_cast<QWidget *>(main) : dialog;
    std::optional<OtherWorkstation> other(std::in_place);
    QVERIFY(other->tookLock());
    int closesRefused = 0;
    const auto closing = [&] {
        QCoreApplication::processEvents();
        closesRefused += closed->close() ? 0 : 1;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Tried in the pauses between tries, and while a try waits (on PostgreSQL the one wait in the
    // server's queue before the question).
    WriteLockTiming().yield = closing;
    const db::OnEachTurn closingInTheWait([&](db::ServerWait &) { closing(); });
    DialogScript script;
    script.onMessage([&](const ShownMessage &) { other.reset(); });
    script.answer(retry);
    int runs = 0;
    const SaleOutcome outcome = sale(Ending::Commit, &runs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(closesRefused > 0);
    QVERIFY(mainAlive && dialogAlive);
    QVERIFY(main->isVisible() && dialog->isVisible());
    QCOMPARE(script.texts(), QStringList{"A database record has been locked by another user for editing \n Retry ?"});
    QCOMPARE(outcome.status, retry == MsgResult::Yes ? WriteStatus::Done : WriteStatus::NotLocked);
    QCOMPARE(runs, retry == MsgResult::Yes ? 1 : 0);
    db::Connection c = database.connect();
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM transactions")), retry == MsgResult::Yes ? 1 : 0);
    QVERIFY(closed->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialogAlive);
    QCOMPARE(mainAlive.isNull(), mainWindow);
}

void TestWriteOperation::slowLockAnswerKeepsInputWithoutAWait_data()
{
    QTest::addColumn<bool>("turned");
    QTest::newRow("answered after the first turn, the window drawn meanwhile") << true;
    QTest::newRow("answered before a turn would begin") << false;
}

// PostgreSQL: the lock statement answers late with nobody holding the lock. The program draws
// while it waits, but shows no wait: a key typed meanwhile reaches its box after the write, and
// the hook that shows the wait never runs. No turn comes once the answer is in: one that comes
// while the program waits for it, before a turn would begin, turns nothing.
void TestWriteOperation::slowLockAnswerKeepsInputWithoutAWait()
{
    QFETCH(bool, turned);
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("SQLite answers from the file itself");
    testsupport::UpgradeToFullSchema(database);
    PostgresProxy proxy(database.settings());
    db::ConnectionString = proxy.settings();
    QCOMPARE(sale(Ending::Commit).status, WriteStatus::Done);  // the kept connection passes the proxy
    // However slow the machine, the answer comes before the take would give up or show the wait,
    // and, where nothing turns, before a turn would begin.
    WriteLockTiming().giveUpMilliseconds = testsupport::OutOfReachMilliseconds;
    db::ServerWaitTiming().shownAfterMilliseconds = testsupport::OutOfReachMilliseconds;
    if (!turned)
        db::ServerWaitTiming().turnEveryMilliseconds = testsupport::OutOfReachMilliseconds;
    proxy.holdLockAnswers();
    if (!turned)
        proxy.releaseLockAnswers();
    int shown = 0;
    const LockQuestions questions = InstallLockQuestions({{}, {}, [&](bool waiting) { shown += waiting ? 1 : 0; }});
    const auto restoreQuestions = qScopeGuard([&] { InstallLockQuestions(questions); });
    QLineEdit box;
    box.show();
    box.activateWindow();
    testsupport::PaintCounter drawn;
    QVERIFY(QTest::qWaitForWindowExposed(&drawn));
    int turns = 0;
    int turnsAfterTheAnswer = 0;
    const int paintsBefore = drawn.paints();
    const db::OnEachTurn watching([&](db::ServerWait &) {
        turnsAfterTheAnswer += proxy.lockAnswersHandedOver() > 0 ? 1 : 0;
        if (++turns == 1) {
            QTest::keyClick(&box, Qt::Key_Q);
            proxy.releaseLockAnswers();
        }
        drawn.update();
    });
    const SaleOutcome outcome = sale(Ending::Commit);
    const QString typedInTheWrite = box.text();
    const bool drawnInTheWrite = drawn.paints() > paintsBefore;
    QCoreApplication::processEvents();

    QCOMPARE(turnsAfterTheAnswer, 0);
    QCOMPARE(outcome.status, WriteStatus::Done);
    QCOMPARE(shown, 0);
    QVERIFY(!waitCursorShown());
    QCOMPARE(turns > 0, turned);
    QCOMPARE(drawnInTheWrite, turned);
    QCOMPARE(typedInTheWrite, QString());
    QCOMPARE(box.text(), turned ? QStringLiteral("q") : QString());
    db::Connection c = database.connect();
    requireGaplessReceipts(c, 2);
}

namespace {

// The turns of its wait that a write meets a server stopped "a while": about four seconds of them.
constexpr int TurnsStopped = 80;

bool stopsAWhile(Fault fault)
{
    return fault == Fault::TryingOnceStoppedAWhile || fault == Fault::NewWriterRowStoppedAWhile ||
           fault == Fault::AfterAFailedSessionStoppedAWhile;
}

// Lets everything the proxy holds go half a minute after the write began, should it still wait
// then: a write blocked in the driver turns nothing, and would wait on the held traffic for ever.
// Let go sooner than the rows mean, a write that does turn still passes.
class LetGoAtLast {
public:
    explicit LetGoAtLast(PostgresProxy &proxy)
        : m_thread([this, &proxy] {
              if (!m_writeEnded.tryAcquire(1, 30000))
                  proxy.holdEverything(false);
          })
    {
    }
    ~LetGoAtLast()
    {
        m_writeEnded.release();
        m_thread.join();
    }
    LetGoAtLast(const LetGoAtLast &) = delete;
    LetGoAtLast &operator=(const LetGoAtLast &) = delete;

private:
    QSemaphore m_writeEnded;
    std::thread m_thread;
};

}  // namespace

void TestWriteOperation::serverThatDoesNotAnswerIsGivenUp_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<WriteStatus>("status");
    QTest::addColumn<QString>("told");
    const QString unreachable = QStringLiteral("could not be reached");
    const QString retry = QStringLiteral("Retry ?");
    QTest::newRow("a server that takes no connection") << Fault::NoConnection << WriteStatus::Failed << unreachable;
    QTest::newRow("a server that stops answering in the lock statement")
        << Fault::LockStatementStalled << WriteStatus::NotLocked << unreachable;
    QTest::newRow("the session's server process stopped between two writes")
        << Fault::SessionStopped << WriteStatus::NotLocked << unreachable;
    QTest::newRow("the session's server process answering again")
        << Fault::SessionStoppedAWhile << WriteStatus::Done << QString();
    QTest::newRow("another workstation holding the lock past the bound")
        << Fault::LockHeldPastTheBound << WriteStatus::NotLocked << retry;
    QTest::newRow("a write trying the lock once, its server stopped a while")
        << Fault::TryingOnceStoppedAWhile << WriteStatus::Done << QString();
    QTest::newRow("a write trying the lock once, its server stopped for good")
        << Fault::TryingOnceStopped << WriteStatus::Failed << unreachable;
    QTest::newRow("a write drawing a new writer row, its server stopped a while")
        << Fault::NewWriterRowStoppedAWhile << WriteStatus::Done << QString();
    QTest::newRow("a write drawing a new writer row, its server stopped for good")
        << Fault::NewWriterRowStopped << WriteStatus::NotLocked << unreachable;
    QTest::newRow("a write right after a failed session, its server stopped a while")
        << Fault::AfterAFailedSessionStoppedAWhile << WriteStatus::Done << QString();
    QTest::newRow("a write right after a failed session, its server stopped for good")
        << Fault::AfterAFailedSessionStopped << WriteStatus::NotLocked << unreachable;
}

// PostgreSQL: a write whose server does not answer, as it opens its connection, in its BEGIN or in
// the middle of its lock statement, keeps the window drawn, drops what is typed once the wait
// shows, and is given up within its bound with the server told unreachable; nothing is stored. A
// server that answers again within the bound stores the write once. A lock statement still queued
// behind another workstation at the bound is cancelled, and the user asked "Retry ?": the server
// answered all along. Every statement a write sends before it holds the lock waits so, on every path
// to it; a write given up is told within the bound and the seconds a cancelled statement's answer
// is awaited, its statement never sent again on a new connection, and in the program's words alone.
void TestWriteOperation::serverThatDoesNotAnswerIsGivenUp()
{
    QFETCH(Fault, fault);
    QFETCH(WriteStatus, status);
    QFETCH(QString, told);
    const bool givenUp = status != WriteStatus::Done;  // where the bound is what is tested
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no server to lose");
    testsupport::UpgradeToFullSchema(database);
    PostgresProxy proxy(database.settings());
    db::ConnectionString = proxy.settings();
    // A server that takes no connection is given up at the connect timeout; after any other fault a
    // further open would come long after the bound.
    db::ConnectionString.connectTimeout = fault == Fault::NoConnection ? 2 : testsupport::OutOfReachMilliseconds / 1000;
    WriteLockTiming().giveUpMilliseconds = testsupport::OutOfReachMilliseconds;
    WriteLockTiming().tryWaitMilliseconds = 10000;  // the server's lock timeout lies beyond the bound
    QCOMPARE(sale(Ending::Commit).status, WriteStatus::Done);  // the kept connection passes the proxy
    int storedBefore = 1;
    LockWait lockWait = LockWait::AskToRetry;
    std::optional<OtherWorkstation> other;
    switch (fault) {
    case Fault::NoConnection:
        CloseKeptWriteConnection();
        proxy.admit(PostgresProxy::Admit::Silent);
        break;
    case Fault::LockStatementStalled:
        proxy.stallNextLock();
        break;
    case Fault::SessionStopped:
    case Fault::SessionStoppedAWhile:
        proxy.holdEverything(true);
        break;
    case Fault::LockHeldPastTheBound:
        other.emplace();
        QVERIFY(other->tookLock());
        break;
    case Fault::TryingOnceStoppedAWhile:
    case Fault::TryingOnceStopped:
        lockWait = LockWait::TryOnce;
        proxy.holdEverything(true);
        break;
    case Fault::NewWriterRowStoppedAWhile:
    case Fault::NewWriterRowStopped:
        // Its writer row gone, the sale draws a new one in its take, on a connection of its own that
        // prepares the row's statement anew: stopped at it.
        testsupport::Fixture(database.connect()).execOnEveryRow(QStringLiteral("DELETE FROM writemark"));
        CloseKeptWriteConnection();
        proxy.holdFromStatementNaming("INSERT INTO writemark");
        break;
    case Fault::AfterAFailedSessionStoppedAWhile:
    case Fault::AfterAFailedSessionStopped:
        QCOMPARE(sale(Ending::EngineFails).status, WriteStatus::Failed);  // its connection goes with it
        // Stopped once the next write's connection has opened: at its first statement, which sets
        // its lock timeout.
        proxy.holdFromStatementNaming("lock");
        break;
    }
    QLineEdit box;
    box.show();
    box.activateWindow();
    testsupport::PaintCounter drawn;
    QVERIFY(QTest::qWaitForWindowExposed(&drawn));
    bool typed = false;
    int turns = 0;
    QElapsedTimer pressed;
    const int paintsBefore = drawn.paints();
    const db::OnEachTurn watching([&](db::ServerWait &wait) {
        if (wait.shown() && !std::exchange(typed, true))
            QTest::keyClick(&box, Qt::Key_Q);
        if (fault == Fault::SessionStoppedAWhile && typed)
            proxy.holdEverything(false);
        if (++turns == TurnsStopped && stopsAWhile(fault))
            proxy.holdEverything(false);
        drawn.update();
    });
    DialogScript script;
    script.answer(MsgResult::No);  // "Retry ?"
    // A server that answers again does so long before the bound, however slow the machine.
    WriteLockTiming().giveUpMilliseconds = givenUp ? 2000 : testsupport::OutOfReachMilliseconds;
    pressed.start();
    int runs = 0;
    std::optional<LetGoAtLast> letGo(std::in_place, proxy);
    const SaleOutcome outcome = sale(Ending::Commit, &runs, lockWait);
    const qint64 took = pressed.elapsed();
    letGo.reset();
    QCoreApplication::processEvents();
    proxy.holdEverything(false);
    other.reset();

    QCOMPARE(outcome.status, status);
    QVERIFY(drawn.paints() > paintsBefore);  // drawn while it waited
    QCOMPARE(box.text(), QString());
    // Told at the bound and the cancel's seconds, its statement not sent again: a further open would
    // add the connect timeout's minutes. The margin is for a starved machine.
    if (givenUp)
        QVERIFY2(took < WriteLockTiming().giveUpMilliseconds + 2 * db::ServerWaitTiming().cancelAnswerMilliseconds + 60000,
                 qPrintable(QString::number(took)));
    QCOMPARE(runs, status == WriteStatus::Done ? 1 : 0);
    const QString toldNow = outcome.failure + script.texts().join(u'|');
    QVERIFY2(told.isEmpty() ? toldNow.isEmpty() : toldNow.contains(told), qPrintable(toldNow));
    QVERIFY2(!toldNow.contains(QStringLiteral("The database said:")), qPrintable(toldNow));  // the server said nothing
    proxy.admit(PostgresProxy::Admit::Everyone);
    db::Connection c = database.connect();
    requireGaplessReceipts(c, storedBefore + (status == WriteStatus::Done ? 1 : 0));
}

namespace {

// How a server meets a write's new connection.
enum class AtTheOpen { PostmasterStopped, ConnectionClosed, ShuttingDown };

}  // namespace

void TestWriteOperation::failedOpenQuotesOnlyTheServer_data()
{
    QTest::addColumn<AtTheOpen>("atTheOpen");
    QTest::addColumn<QString>("told");  // %1 the server
    const QString unreachable = QStringLiteral("The database server %1 could not be reached. Check that the server "
                                               "is running and that this workstation can reach it, then try again.");
    QTest::newRow("the server's postmaster stopped") << AtTheOpen::PostmasterStopped << unreachable;
    QTest::newRow("the connection closed as it opens") << AtTheOpen::ConnectionClosed << unreachable;
    QTest::newRow("the server shutting down")
        << AtTheOpen::ShuttingDown
        << QStringLiteral("The database server %1 is shutting down, starting up or recovering, and takes no "
                          "connections just now. Please try again in a moment.\n\nThe database said: the database "
                          "system is shutting down");
}

// PostgreSQL: a write whose connection does not open fails with nothing stored, told what happened
// in the program's words; only what the server itself said follows "The database said:", never the
// client library's account of the connection ("connection to server at ... failed: ...").
void TestWriteOperation::failedOpenQuotesOnlyTheServer()
{
    QFETCH(AtTheOpen, atTheOpen);
    QFETCH(QString, told);
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no server to open");
    testsupport::UpgradeToFullSchema(database);
    PostgresProxy proxy(database.settings());
    proxy.admit(atTheOpen == AtTheOpen::ShuttingDown ? PostgresProxy::Admit::ShuttingDown
                                                     : PostgresProxy::Admit::Nobody);
    // Nothing listens on the port of a server whose postmaster has stopped.
    db::ConnectionString = atTheOpen == AtTheOpen::PostmasterStopped ? database.unreachable() : proxy.settings();
    DialogScript script;
    int runs = 0;
    const SaleOutcome outcome = sale(Ending::Commit, &runs);
    ReportWriteOutcome(outcome, nullptr);

    QCOMPARE(outcome.status, WriteStatus::Failed);
    QCOMPARE(runs, 0);
    const db::ConnectionSettings server = db::ConnectionString;
    QCOMPARE(script.texts(), QStringList{told.arg(QStringLiteral("%1:%2").arg(server.host).arg(server.port)) +
                                         QStringLiteral("\n\n") + NothingUpdated()});
    db::Connection c = database.connect();
    requireGaplessReceipts(c, 0);
}

void TestWriteOperation::lockGrantedBeforeTheServerTookItsCancel_data()
{
    QTest::addColumn<MsgResult>("retry");
    QTest::addColumn<WriteStatus>("status");
    QTest::newRow("Retry answered Yes") << MsgResult::Yes << WriteStatus::Done;
    QTest::newRow("Retry answered No") << MsgResult::No << WriteStatus::NotLocked;
}

// PostgreSQL: another workstation lets go of the lock as soon as a sale's wait has been cancelled
// at its bound, while the cancel's own connection has not reached the server: the lock is granted
// before the server takes the cancel. That session is ended, and the user asked "Retry ?", the bound
// being spent; answered Yes, the sale is done once on a new session. The cancel that reaches the
// server later stops nothing: the next sale, waiting for the lock just then, is done.
void TestWriteOperation::lockGrantedBeforeTheServerTookItsCancel()
{
    QFETCH(MsgResult, retry);
    QFETCH(WriteStatus, status);
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("SQLite has no statement to cancel");
    testsupport::UpgradeToFullSchema(database);
    PostgresProxy proxy(database.settings());
    db::ConnectionString = proxy.settings();
    WriteLockTiming().tryWaitMilliseconds = 600000;  // the server's lock timeout lies beyond the test
    // The grant comes while the program still waits for the cancel to be taken, however slow the machine.
    db::ServerWaitTiming().cancelAnswerMilliseconds = testsupport::OutOfReachMilliseconds;
    QCOMPARE(sale(Ending::Commit).status, WriteStatus::Done);  // the kept connection passes the proxy
    WriteLockTiming().giveUpMilliseconds = 2000;
    db::Connection probe = database.connect();
    proxy.holdCancels(true);
    std::optional<OtherWorkstation> other(std::in_place);
    QVERIFY(other->tookLock());
    DialogScript script;
    // The bound of the take that goes on after Yes is not this test's.
    script.onMessage([](const ShownMessage &) { WriteLockTiming().giveUpMilliseconds = 600000; });
    script.answer(retry);
    int runs = 0;
    std::optional<SaleOutcome> outcome;
    {
        const db::OnEachTurn lettingGo([&](db::ServerWait &) {
            if (proxy.cancelRequests() > 0)
                other.reset();
        });
        outcome = sale(Ending::Commit, &runs);
    }
    QCOMPARE(outcome->status, status);
    QCOMPARE(runs, status == WriteStatus::Done ? 1 : 0);
    const QStringList asked{QStringLiteral("A database record has been locked by another user for editing \n Retry ?")};
    QCOMPARE(script.texts(), asked);

    other.emplace();
    QVERIFY(other->tookLock());
    std::optional<SaleOutcome> next;
    {
        const db::OnEachTurn cancelLanding([&](db::ServerWait &) {
            if (!other || waitingOnTheServer(probe) == 0)
                return;
            proxy.holdCancels(false);
            const QDeadlineTimer minutes(std::chrono::minutes(2));
            while (proxy.cancelsTaken() == 0 && !minutes.hasExpired())
                QThread::msleep(10);
            other.reset();
        });
        next = sale(Ending::Commit);
    }
    QCOMPARE(proxy.cancelsTaken(), 1);
    QCOMPARE(next->status, WriteStatus::Done);
    QCOMPARE(script.texts(), asked);
    requireGaplessReceipts(probe, status == WriteStatus::Done ? 3 : 2);
}

// PostgreSQL: a call that Qt runs in a turn of a connection's open, and that builds a connection in
// the very place the open is building its own, is refused before it touches anything: the open goes
// on, succeeds, and reads.
void TestWriteOperation::connectionBuiltInsideAnotherOneOpeningIsRefused()
{
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("a file opens without a wait");
    PostgresProxy proxy(database.settings());
    db::ConnectionString = proxy.settings();
    proxy.holdEverything(true);
    std::optional<db::Connection> c;
    QString refused;
    int turns = 0;
    const db::OnEachTurn watching([&](db::ServerWait &) {
        if (++turns != 1)
            return;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                try {
                    if (!c)
                        c.emplace(db::ConnectionString);
                } catch (const db::DbError &error) {
                    refused = error.description();
                }
                proxy.holdEverything(false);
            },
            Qt::QueuedConnection);
    });
    c.emplace(db::ConnectionString);
    QCOMPARE(refused, QStringLiteral("The program is waiting for the database server; please try again."));
    QCOMPARE(c->scalar(QStringLiteral("SELECT count(*) FROM players")).toInt(), 0);
}

// PostgreSQL: a sale queued for the lock is given up at its bound while its server process is
// stopped, which keeps what its session took, this workstation's writer row among them. Once the
// other workstation has let go, the next sale is done on a new session at once: nobody is asked
// about a lock that is this workstation's own. Its session marks a writer row of its own, so a
// lost answer to its COMMIT is looked up: stored, it is done once; ended before its COMMIT ran, it
// runs once more.
void TestWriteOperation::writeAfterASessionGivenUpWhileQueued_data()
{
    QTest::addColumn<PostgresProxy::Drop>("drop");
    QTest::addColumn<int>("runs");
    QTest::newRow("its COMMIT answered") << PostgresProxy::Drop::Nothing << 1;
    QTest::newRow("its COMMIT's answer lost after the server stored it") << PostgresProxy::Drop::CommitAnswer << 1;
    QTest::newRow("its COMMIT held, its session ended before it ran") << PostgresProxy::Drop::CommitHeld << 2;
}

void TestWriteOperation::writeAfterASessionGivenUpWhileQueued()
{
    QFETCH(PostgresProxy::Drop, drop);
    QFETCH(int, runs);
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no server process to stop");
    testsupport::UpgradeToFullSchema(database);
    PostgresProxy proxy(database.settings());
    db::ConnectionString = proxy.settings();
    db::ConnectionString.connectTimeout = 120;  // the look-up is answered, however slow the machine
    QCOMPARE(sale(Ending::Commit).status, WriteStatus::Done);  // the writer row is made
    db::Connection probe = database.connect();
    pid_t stopped = 0;
    const auto resumed = qScopeGuard([&] {
        if (stopped)
            ::kill(stopped, SIGCONT);
    });
    std::optional<OtherWorkstation> other(std::in_place);
    QVERIFY(other->tookLock());
    // Long enough for the turns to find the queued process and stop it on a starved machine.
    WriteLockTiming().giveUpMilliseconds = 10000;
    WriteLockTiming().tryWaitMilliseconds = 600000;  // the server's lock timeout lies beyond the bound
    DialogScript script;  // answers No to a "Retry ?", which would be the test's failure
    std::optional<SaleOutcome> givenUp;
    {
        const db::OnEachTurn stopping([&](db::ServerWait &) {
            if (stopped || waitingOnTheServer(probe) == 0)
                return;
            const auto pid = static_cast<pid_t>(
                probe
                    .scalar(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
                                           "AND wait_event_type = 'Lock'"))
                    .toLongLong());
            if (::kill(pid, SIGSTOP) == 0)
                stopped = pid;
        });
        givenUp = sale(Ending::Commit);
    }
    QVERIFY(stopped);
    QCOMPARE(givenUp->status, WriteStatus::NotLocked);
    QVERIFY2(!script.texts().join(u'|').contains(QStringLiteral("Retry ?")), qPrintable(script.texts().join(u'|')));
    other.reset();
    script.clear();
    // A try of the next sale that waited for its own session would find it held past each try.
    WriteLockTiming().giveUpMilliseconds = 600000;
    WriteLockTiming().tryWaitMilliseconds = 1000;
    proxy.dropNext(drop);
    std::thread ender;
    const auto endered = qScopeGuard([&] {
        if (ender.joinable())
            ender.join();
    });
    if (drop == PostgresProxy::Drop::CommitHeld)
        ender = std::thread([&] {
            const QDeadlineTimer held(testsupport::OutOfReachMilliseconds);
            while (!proxy.dropped() && !held.hasExpired())
                QThread::msleep(10);
            endSessionWaitingInItsTransaction(database);
        });
    int bodyRuns = 0;
    QCOMPARE(sale(Ending::Commit, &bodyRuns).status, WriteStatus::Done);
    QCOMPARE(bodyRuns, runs);
    QVERIFY2(script.texts().isEmpty(), qPrintable(script.texts().join(u'|')));
    requireGaplessReceipts(probe, 2);
}

QTEST_MAIN(TestWriteOperation)
#include "tst_writeoperation.moc"
