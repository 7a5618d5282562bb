// Help > "&Compact database": the question, the child windows closed, the file compacted in place
// with every row kept, and the refusals that leave the database as it was.
#include "fixtures.h"

#include "database/compaction.h"
#include "database/configsettings.h"
#include "database/database.h"
#include "database/writelock.h"
#include "formkit/dialogs.h"
#include "shell/compactdatabase.h"
#include "shell/fMain.h"
#include "support/testdb.h"
#include "values/mMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QTest>

using testsupport::TestDatabase;

namespace {

// The exact prompt the question box must show; every test compares the scripted dialog texts
// against it, so any change to the prompt's wording has to be made here as well.
const QString Question = QStringLiteral(
    "IMPORTANT:\nPlease ensure that no other workstations are using Kivor\nbefore proceeding with the compact "
    "database utility.\n\nAre you ready to continue and compact the database?");

// A database at the full schema with many players, of whom most are then deleted, so the file
// holds free pages; an administrator is logged in.
struct CompactionFixture {
    // Inserts 3000 players with 200-character last names in one transaction, then deletes every id
    // above 1000, so roughly two thirds of the rows' pages become free; that is what lets the Yes
    // test expect the file to end under half its former size.
    CompactionFixture()
    {
        testsupport::UpgradeToFullSchema(database);
        db::Connection c = database.connect();
        const db::FixtureWrites fixture;  // its transaction writes the rows
        db::Transaction t(c);
        for (int i = 1; i <= 3000; ++i)
            testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row()
                                                    .set(QStringLiteral("player_number"), QString::number(i))
                                                    .set(QStringLiteral("first_name"), QStringLiteral("First %1").arg(i))
                                                    .set(QStringLiteral("last_name"), QString(200, u'x')));
        t.commit();
        // Runs after the commit, outside transaction t, so the deletion is a separate write.
        testsupport::Fixture(c).exec(QStringLiteral("DELETE FROM players WHERE id > ?"), {1000});
        // The refusal messages embed mMain::DatabaseName, so it must name this test database;
        // level 3 is the administrator level that one refusal row lowers to 2.
        mMain::DatabaseName = database.settings().database;
        mMain::AccessLevel = 3;
    }
    // Closes any write connection a WriteSession left kept on this thread; the body runs before
    // the TestDatabase member is destroyed.
    ~CompactionFixture() { CloseKeptWriteConnection(); }
    QString file() const { return database.settings().database; }
    // For a file /tmp/t/kivor.db and prefix "new-", this gives /tmp/t/new-kivor.db, the name the
    // tests check for the compacted copy or the moved-aside original.
    QString sibling(const QString &prefix) const
    {
        return QFileInfo(file()).dir().filePath(prefix + QFileInfo(file()).fileName());
    }
    // Each entry reads like "1 First 1", ordered by id, so comparing before and after checks both
    // which rows survive and their order.
    QStringList players() const
    {
        db::Connection c = database.connect();
        QStringList rows;
        db::Query q = c.select(QStringLiteral("SELECT id, first_name FROM players ORDER BY id"));
        while (q.next())
            rows << q.text(QStringLiteral("id")) + u' ' + q.text(QStringLiteral("first_name"));
        return rows;
    }
    bool sqlite() const { return database.engine() == db::Engine::SQLite; }
    QString journalMode() const
    {
        db::Connection c = database.connect();
        // SQLite counts any journal-mode pragma, even this question, as a write.
        const db::FixtureWrites fixture;
        return c.scalar(QStringLiteral("PRAGMA journal_mode")).toString();
    }

    TestDatabase database;
};

}  // namespace

class TestCompaction : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Adds one data row per engine, so every test runs on each engine and branches on sqlite().
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void cleanup();
    void noChangesNothing();
    void yesShrinksTheFileKeepingEveryRow();
    void refusals_data();
    void refusals();
    void busyScreenRefuses();
};

// Drops the registered screens and resets shared state such as AccessLevel, so one test's
// registrations and login do not carry into the next.
void TestCompaction::cleanup()
{
    screens::Clear();
    mMain::ResetState();
}

// Answering No shows only the question, keeps the open child window, and on SQLite leaves the
// file's size unchanged and creates no new- copy.
void TestCompaction::noChangesNothing()
{
    CompactionFixture f;
    const qint64 size = QFileInfo(f.file()).size();
    RegisterReceivers({"fPlayer"});
    fMain main;
    main.Open(QStringLiteral("fPlayer"));
    DialogScript script;
    script.answer(MsgResult::No);
    CompactDatabase(main);
    QCOMPARE(script.texts(), QStringList{Question});
    QCOMPARE(script.messages()[0].icon, MsgIcon::Exclamation);
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    if (f.sqlite()) {
        QCOMPARE(QFileInfo(f.file()).size(), size);
        QVERIFY(!QFileInfo::exists(f.sibling("new-")));
    }
}

// Yes closes the child windows, and the file shrinks with every row still in it; the write
// connection kept from before is closed and a later write session opens on the new file.
void TestCompaction::yesShrinksTheFileKeepingEveryRow()
{
    CompactionFixture f;
    if (!f.sqlite())
        QSKIP("A PostgreSQL server compacts its tables itself (see refusals)");
    {
        WriteSession session;  // leaves its connection kept on this thread
        QVERIFY(LockDatabase(session, true));
        session.commit();
    }
    const QStringList before = f.players();
    // The write-ahead log is counted too, since the session's committed pages may still sit there
    // rather than in the main file.
    const qint64 size = QFileInfo(f.file()).size() + QFileInfo(f.file() + "-wal").size();
    RegisterReceivers({"fPlayer", "fEmployee"});
    fMain main;
    main.Open(QStringLiteral("fPlayer"));
    main.Open(QStringLiteral("fEmployee"));
    DialogScript script;
    script.answer(MsgResult::Yes);
    CompactDatabase(main);
    QCOMPARE(script.texts(), (QStringList{Question, "Compact database complete!"}));
    QCOMPARE(script.messages()[1].icon, MsgIcon::Information);
    QVERIFY(main.mdiArea()->subWindowList().isEmpty());
    QVERIFY(QFileInfo(f.file()).size() < size / 2);
    QCOMPARE(f.players(), before);
    // The compacted file must come back in write-ahead-log mode, as the refusal test also expects
    // of an untouched file.
    QCOMPARE(f.journalMode(), QStringLiteral("wal"));
    for (const char *left : {"new-", "old-"})
        QVERIFY(!QFileInfo::exists(f.sibling(left)));
    // A fresh session must write to the new file: deleting id 1 leaves exactly one row fewer in
    // what players() reads back.
    WriteSession session;
    QVERIFY(LockDatabase(session, true));
    session.connection().exec(QStringLiteral("DELETE FROM players WHERE id = ?"), {1});
    session.commit();
    QCOMPARE(f.players().size(), before.size() - 1);
}

// On PostgreSQL the first two causes expect the server's own refusal instead; the level check
// applies on both engines.
void TestCompaction::refusals_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("a second connection open") << "connection";
    QTest::newRow("a leftover new- file") << "leftover";
    QTest::newRow("below level 3") << "level";
}

// Each refusal says why, leaves every row and the write-ahead log, and removes no file of its own.
void TestCompaction::refusals()
{
    QFETCH(QString, cause);
    CompactionFixture f;
    const QStringList before = f.players();
    // Stays open through CompactDatabase and is released before the rows are read back.
    std::optional<db::Connection> other;
    QString expected;
    if (cause == "connection") {
        other.emplace(f.database.connect());
        // A query makes the second connection actually touch the database rather than merely
        // exist.
        other->scalar(QStringLiteral("SELECT count(*) FROM players"));
        expected = "Another program or workstation has the database open.";
    } else if (cause == "leftover") {
        QFile leftover(f.sibling("new-"));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write("an earlier copy");
        leftover.close();
        expected = "The file " + f.sibling("new-") + " is already there: move it away and compact again.";
    } else {
        mMain::AccessLevel = 2;
        expected = "Only an administrator may compact the database.";
    }
    // The level refusal wins over the engine one, so a level-2 user on PostgreSQL still gets the
    // administrator message.
    if (!f.sqlite() && cause != "level")
        expected = "The database server compacts its tables itself.";
    fMain main;
    DialogScript script;
    script.answer(MsgResult::Yes);
    CompactDatabase(main);
    // The failure box reads "Could not compact database!", then the database name, then the
    // reason, each on its own line.
    QCOMPARE(script.texts(), (QStringList{Question, "Could not compact database!\n" + mMain::DatabaseName + "\n" + expected}));
    QCOMPARE(script.messages()[1].icon, MsgIcon::Exclamation);
    other.reset();
    QCOMPARE(f.players(), before);
    if (f.sqlite()) {
        QCOMPARE(f.journalMode(), QStringLiteral("wal"));
        // A new- file exists afterwards only when the test placed one there, so a refusal never
        // removes a file it did not create.
        QCOMPARE(QFileInfo::exists(f.sibling("new-")), cause == "leftover");
        QVERIFY(!QFileInfo::exists(f.sibling("old-")));
    }
}

void TestCompaction::busyScreenRefuses()
{
    CompactionFixture f;
    screens::RegisterChild(QStringLiteral("fReportFinancial"), [] { return new BusyScreen; });
    fMain main;
    main.show();  // a hidden window's children count as closed
    main.Open(QStringLiteral("fReportFinancial"));
    DialogScript script;
    script.answer(MsgResult::Yes);
    CompactDatabase(main);
    // value(1) yields an empty string when the second message is missing, so the comparison fails
    // instead of indexing past the end.
    QCOMPARE(script.texts().value(1), "Could not compact database!\n" + mMain::DatabaseName +
                                          "\nA screen that is still busy could not be closed.");
    // The busy report's window is still open, because its close was ignored.
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
}

QTEST_MAIN(TestCompaction)
#include "tst_compaction.moc"
