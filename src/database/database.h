#pragma once
// The one database layer. Reads go through the connection their thread keeps (ReadConnection);
// they run SELECT text with bound values. Writes go through the write session, which keeps a
// connection of its own (database/writelock.h) and adds and changes rows by column name.
// Every value goes to the engine as a bound parameter; the few differences between SQLite and
// PostgreSQL live in Dialect.

#include "database/connectionsettings.h"
#include "values/currency.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

class WriteSession;
class MarkTableWrites;
struct pg_conn;
typedef struct pg_conn PGconn;
namespace db {
class Connection;
}
namespace schema {
void CreateBaseTables(db::Connection &connection);
}

namespace db {

struct Answer;
class BusyFileWait;
using Engine = db::ConnectionSettings::Engine;

// A failure of the database. description() says in plain words what went wrong with which file or
// server and what to do, with what the engine itself said after it (a PostgreSQL server's words
// only: never the client library's or the driver's own); what() and driverText() carry the text
// of the failure alone.
class DbError : public std::runtime_error {
public:
    DbError(const QString &driverText, const QString &nativeCode = QString(), bool busy = false);
    QString description() const { return m_description; }
    QString driverText() const { return m_driverText; }
    QString nativeCode() const { return m_nativeCode; }
    // Another connection holds what this one asked for (SQLite busy, PostgreSQL lock not available).
    bool isBusy() const { return m_busy; }
    // The server could not be reached, or it ended the session (a restart, an administrator).
    bool isServerUnreachable() const;
    // PostgreSQL: the session's connection is gone (the server ended it, or the driver found it
    // broken), told by the code alone; its open transaction can never commit.
    bool isSessionLost() const;
    // Names the database the failure is about, so the description can say which file or server.
    DbError &about(const db::ConnectionSettings &settings);

private:
    QString m_driverText;
    QString m_description;
    QString m_nativeCode;
    bool m_busy;
};

// What the thread that sent a statement awaited on the server does meanwhile: turn runs each time
// the statement has waited everyMilliseconds more without its answer, and never once it has come.
// Empty, the thread waits as one statement. A statement still unanswered at giveUp (a server
// stopped, a host gone) is given up: its connection is closed and it fails as a server that could
// not be reached. With cancelAtGiveUp (the lock statement, which writes nothing while it waits),
// the server is first asked to cancel it, and given a little longer to take the cancel and as long
// again from then to answer: cancelled, it fails as a lock held (busy); granted, it goes on; granted
// before the server took the cancel, its session is ended (the cancel would stop what it ran next)
// and it fails as a lock held too. A cancel not taken in time, or no answer after it, fails as a
// server that could not be reached.
struct WhileWaiting {
    std::function<void()> turn;
    int everyMilliseconds = 50;
    QDeadlineTimer giveUp{QDeadlineTimer::Forever};
    bool cancelAtGiveUp = false;
};

// The kinds of column a table declares.
enum class Role { Identity, Money, Text, LongText, Whole, WideWhole, Number, Date, Time, Boolean };

// A condition with its bound values, to be joined into a WHERE clause.
struct Condition {
    QString sql;
    QVariantList params;
};

// A statement and its values.
struct Statement {
    QString sql;
    QVariantList params;
};

class Dialect {
public:
    explicit Dialect(Engine engine) : m_engine(engine) {}
    Engine engine() const { return m_engine; }

    // The column type for a role; width applies to Text (0 = unlimited).
    QString typeWord(Role role, int width = 0) const;
    // Texts joined in SQL.
    QString concat(const QStringList &expressions) const;
    // Case is ignored in every alphabet ("öz" finds "Özkaya"), on both engines alike, whatever the
    // server's locale: both sides are folded by the same Unicode lower-casing.
    // The expression's text matches the typed pattern ("%" and "_" keep their pattern meaning,
    // nothing else does). The expression is folded as the statement runs, so no index serves it:
    // a searched column of the register is matched on its stored folded text with likeFolded.
    Condition likeIgnoringCase(const QString &expression, const QString &pattern) const;
    // The same on a column that holds folded text (FoldedColumn): the pattern is folded here. Where
    // it begins with plain text, the look-up is a range on the column, which the index made by
    // searchIndexTerm serves.
    Condition likeFolded(const QString &foldedColumn, const QString &pattern) const;
    // The pattern of a search for texts that begin with what was typed.
    static QString searchPattern(const QString &typed) { return typed + QLatin1Char('%'); }
    // The column's text equals the bound text, without regard to case.
    QString equalsIgnoringCase(const QString &expression) const;
    // A column of folded text (FoldedColumn) equals the text, without regard to case.
    static Condition equalsFolded(const QString &foldedColumn, const QString &text);
    // The index term on a column of folded text that serves likeFolded and equalsFolded.
    QString searchIndexTerm(const QString &foldedColumn) const;
    // A text of digits without its leading zeros, the form in which numbers of any length compare
    // by value ("007" gives "7"); NULL for any other text. Index the same expression to look
    // numbers up by value.
    QString digitsValue(const QString &expression) const;
    // ORDER BY term that puts NULLs last in both directions, as both engines then agree.
    QString orderNullsLast(const QString &expression, bool descending = false) const;

private:
    // The expression's text folded to lower case.
    QString folded(const QString &expression) const;
    // SQLite: the folded term matches the folded pattern, as a range where it begins with plain text.
    Condition likeLowered(const QString &term, const QString &lowered) const;

    Engine m_engine;
};

// The register's searched columns keep their text folded to lower case in a stored column beside
// them ("last_name_folded"), plainly indexed: the folding is the program's, so the database file
// needs no function of ours and any SQLite tool can check and read it. Connection::insert and
// update write the folded text with every value of a searched column they are given.
// The searched columns of a table ("players": first_name, last_name, nickname, player_number).
QStringList FoldedSearchColumns(const QString &table);
// The folded column of a searched one, or the empty text when the column is not searched so.
QString FoldedColumn(const QString &table, const QString &column);
// A text folded as the stored columns hold it (Unicode lower case); a null text stays null.
QString Folded(const QString &text);

// What Dialect::digitsValue gives for a text, to be bound against it: the text without its
// leading zeros when it is all digits, else a null text.
QString DigitsValue(const QString &text);

// The gaming day of a date: 06:00 on that day up to 06:00 on the next.
Condition GamingDay(QDate day, const QString &dateColumn = QStringLiteral("date"),
                    const QString &timeColumn = QStringLiteral("time"));

// Column values by name, in the order assigned (the recordset's add-or-edit, assign, update).
class Row {
public:
    Row &set(const QString &column, const QVariant &value);
    Row &set(const QString &column, Currency value) { return set(column, QVariant::fromValue(value)); }
    const QList<QPair<QString, QVariant>> &fields() const { return m_fields; }
    bool isEmpty() const { return m_fields.isEmpty(); }

private:
    QList<QPair<QString, QVariant>> m_fields;
};

// The rows of a SELECT, read forward; column names are matched without regard to case.
class Query {
public:
    explicit Query(std::shared_ptr<QSqlQuery> query) : m_query(std::move(query)) {}
    ~Query();
    Query(Query &&) = default;
    Query &operator=(Query &&other) noexcept;
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;
    bool next() { return m_query->next(); }
    bool hasColumn(const QString &column) const;
    bool isNull(const QString &column) const;
    QVariant value(const QString &column) const;
    QVariant value(int index) const { return m_query->value(index); }
    QString text(const QString &column) const;
    qint64 integer(const QString &column) const;
    double number(const QString &column) const;
    Currency money(const QString &column) const;
    bool boolean(const QString &column) const;
    QDate date(const QString &column) const;
    QTime time(const QString &column) const;
    QStringList columns() const;
    QSqlQuery &raw() { return *m_query; }

private:
    int indexOf(const QString &column) const;
    const QSqlRecord &record() const;
    // Shared with the connection, which so knows whether rows are still being read from it.
    std::shared_ptr<QSqlQuery> m_query;
    // The names of the result's columns, read once: building them anew for every value read by
    // name costs more than the reads themselves on wide rows.
    mutable std::optional<QSqlRecord> m_record;
    // Each lower-case name's first column: a read by name is one look-up, not a pass over the names.
    mutable QHash<QString, int> m_columnIndex;
};

// Every change of rows or tables, through any call, needs the right to write on its connection:
// the write session grants it to the connection that holds the lock, the creation of the base
// tables to its own, and FixtureWrites to a test's thread. The engine decides what is a change:
// SQLite says of each prepared statement whether it writes; PostgreSQL connections run read-only
// except in a transaction begun with the right (a fixture's statement outside a transaction turns
// its session's default to writing, the next statement without the right turns it back), and the
// server's refusal comes back as the same error. A change without the right throws
// std::logic_error: it is a programming error, never a user's. The layer's own statements
// (transaction control, the journal mode, the timeouts, the compacted copy) need no right.
//
// A PostgreSQL session that the server ended (a restart, an administrator) is opened again in
// place, set up as a new connection's, and a statement that failed on it outside a transaction
// runs once more there; it fails only when the new session does too. Nothing is run again inside
// a transaction, no COMMIT or ROLLBACK, and nothing that may have written: only reads on a
// read-only session and the layer's own BEGIN and settings; nor a statement given up at its bound
// (WhileWaiting), whose time is spent. A connection opened on settings the program has since left
// runs nothing again: its owner opens one on the current settings.
class Connection {
public:
    // Opens a connection; throws DbError with the engine's description when it cannot.
    explicit Connection(const db::ConnectionSettings &settings = db::ConnectionString);
    // For the build's base file and tests: an SQLite file that may not exist yet.
    static Connection createSqliteFile(const QString &path);
    ~Connection();
    Connection(Connection &&other) noexcept;
    Connection &operator=(Connection &&) = delete;
    Connection(const Connection &) = delete;

    const Dialect &dialect() const { return m_dialect; }
    Engine engine() const { return m_dialect.engine(); }

    // Every statement of these runs prepared, its values bound, even when it has none.
    Query select(const QString &sql, const QVariantList &params = {});
    // The first column of the first row, or an invalid value when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // INSERT, UPDATE or DELETE; returns the rows affected. An UPDATE or DELETE without a WHERE is
    // refused: one meant for every row goes through execOnEveryRow.
    int exec(const QString &sql, const QVariantList &params = {});
    // An UPDATE or DELETE meant for every row of its table.
    int execOnEveryRow(const QString &sql, const QVariantList &params = {});
    // The layer's own statements that cannot be prepared: pragmas and settings, DDL and the write
    // lock's waits. Never for data: those take bound values.
    void execUnprepared(const QString &sql);
    // The write lock's wait on its row: a conditional change (its first word UPDATE, DELETE or
    // WITH), or a read (SELECT) such as the upgrade's locks. Returns the first column of what the
    // statement returns (RETURNING), or an invalid value when it changed or read no row. Like every statement its plan is kept, also after a wait given up.
    // PostgreSQL: the statement is sent without waiting for its answer (its value comes back as
    // text), and while it waits in the server, keeping its place in the server's queue, this thread
    // runs whileWaiting's turn every so often, and gives it up at whileWaiting's giveUp. With
    // lockTimeoutMilliseconds (PostgreSQL) the statement waits that long for its locks, and the
    // transaction's later statements as long as the session's setting says again, the settings
    // going in the same send as the statement.
    QVariant execWaiting(const QString &sql, const QVariantList &params = {}, const WhileWaiting &whileWaiting = {},
                         int lockTimeoutMilliseconds = 0);
    // Begins a write transaction, as begin(true) does, and runs execWaiting's statements in it, in
    // order; answers each one's first value. PostgreSQL with whileWaiting's turn: the BEGIN goes in
    // one send with the statements, one round trip for all; a BEGIN that fails (its session ended)
    // fails the call with its own words.
    QVariantList beginAndExecWaiting(const QList<Statement> &statements, const WhileWaiting &whileWaiting);
    // The same in a transaction of their own, committed after them: PostgreSQL with whileWaiting's
    // turn sends its COMMIT in the same send.
    QVariantList execCommittedWaiting(const QList<Statement> &statements, const WhileWaiting &whileWaiting);
    // Adds a row and returns its id. Here and in update, a searched column's folded text goes with it.
    qint64 insert(const QString &table, const Row &row);
    // Changes the rows matching the condition (which must not be empty); returns how many changed.
    int update(const QString &table, const Row &row, const QString &where, const QVariantList &whereParams = {});
    // Changes every row of the table; returns how many changed.
    int updateEveryRow(const QString &table, const Row &row);

    bool tableExists(const QString &table);
    bool columnExists(const QString &table, const QString &column);

    // Transactions: begin(true) starts a write transaction that holds the engine's write lock
    // from its start (SQLite BEGIN IMMEDIATE). PostgreSQL, with whileWaiting's turn: the BEGIN, and
    // the ROLLBACK, are awaited as execWaiting awaits its statement.
    void begin(bool write = false, const WhileWaiting &whileWaiting = {});
    void commit();
    void rollback(const WhileWaiting &whileWaiting = {});
    bool inTransaction() const { return m_inTransaction; }
    // Lets readers (the clock) go on while a workstation writes. The mode stays with the SQLite
    // file, so the start-up sets it once it knows the file is a sound database.
    void useWriteAheadLog();
    // The SQLite file keeps every row in itself again; false when it stayed in the write-ahead log
    // (SQLite allows the change only to the file's one connection).
    bool leaveWriteAheadLog();
    // Writes a compacted copy of the SQLite database to the file; this one is left as it is.
    void copyInto(const QString &file);
    // How long SQLite waits for another connection that keeps the file busy before answering busy,
    // plainly, without turning a wait (a take's tries, which poll on their own). Without it a
    // statement waits for the wait timing's busyFileMilliseconds, on the program's thread outside
    // any other wait as a wait on the server (ServerWait): the program keeps drawing, the wait shown
    // after its time. A read-only connection (the clock's) waits 2 s plainly.
    void setBusyTimeout(int milliseconds);
    // How long PostgreSQL waits for a lock in the open transaction; 0 restores the default.
    void setLockTimeout(int milliseconds);
    // The same for every later transaction of this connection; sent only when it changes, and
    // awaited as begin awaits its BEGIN.
    void setSessionLockTimeout(int milliseconds, const WhileWaiting &whileWaiting = {});

    QSqlDatabase database() const;

    // Whether a SELECT of this connection still has rows to be read: a further statement on the
    // connection must not run meanwhile (PostgreSQL would drop the unread rows).
    bool isReading();
    // Whether the last statement failed: the connection may be broken.
    bool lastStatementFailed() const { return m_lastStatementFailed; }
    // PostgreSQL: whether the server ended the session, a statement given up at its bound cut it, or
    // a reopen failed, and none is open since; nothing is sent on such a session until it is opened
    // again.
    bool sessionLost() const;
    // Whether it is inside a statement or an opening of its own, whose wait turns the event loop:
    // nothing else may use, close or delete it meanwhile, and it refuses a use itself.
    bool inUse() const { return m_inUse; }
    // PostgreSQL, from any thread: cuts the open session from this side, as a statement given up at
    // its bound is cut, whatever the server does. A statement waiting on it, or sent on it later,
    // fails as a server that could not be reached, and nothing runs on it again: its owner opens
    // another connection. Nothing on SQLite, nor while no session is open.
    void cutSession();

private:
    friend class WritePermit;
    Connection(const QString &name, Engine engine);
    // Whether a statement runs checked for the write right, or is one of the layer's own.
    enum class Check { WriteRight, Exempt };
    bool hasWriteRight() const;
    // PostgreSQL: whether the server is to let this connection write now (never the clock's).
    bool serverMayWrite() const;
    // SQLite: throws std::logic_error when the prepared statement writes and nobody granted the right.
    void requireWriteRight(const QSqlQuery &query, const QString &sql) const;
    // PostgreSQL, outside a transaction: the session's default follows the right, so the server
    // refuses a write without it.
    void matchSessionToRight();
    void openSqlite(const db::ConnectionSettings &settings, bool mustExist);
    void openPostgres(const db::ConnectionSettings &settings);
    // Ends the session, rolling back its open transaction, and drops its statements.
    void closeSession();
    // PostgreSQL: opens a session in place of the one the server ended; throws DbError when the
    // server cannot be reached, and the next statement tries again.
    void reopen();
    // Whether the statement may run on a session opened in place of an ended one.
    bool mayRunOnNewSession(const QString &sql) const;
    // Whether a statement that failed as the session ended may run once more on a reopened one.
    bool mayRunAgain(const DbError &error, const QString &sql) const;
    // Runs a statement in the session, reopened first when it was found lost before, and once
    // more when the session ends under it.
    template <typename Run>
    auto inSession(const QString &sql, Run run) -> decltype(run());
    std::shared_ptr<QSqlQuery> prepared(const QString &sql, const QVariantList &params, Check check = Check::WriteRight);
    std::shared_ptr<QSqlQuery> preparedOnce(const QString &sql, const QVariantList &params, Check check);
    std::shared_ptr<QSqlQuery> idleKeptStatement(const QString &sql);
    void keepStatement(const QString &sql, const std::shared_ptr<QSqlQuery> &query);
    // The layer's own statement, without the check; checkedUnprepared checks it.
    QSqlQuery unprepared(const QString &sql);
    QSqlQuery unpreparedOnce(const QString &sql);
    QSqlQuery checkedUnprepared(const QString &sql);
    int updateRows(const QString &table, const Row &row, const QString &condition, const QVariantList &conditionParams);
    void finished(const QSqlQuery &query, bool ok, const QString &sql);
    // The rows a change affected, and the first column of the first row; both free the statement.
    static int changed(const std::shared_ptr<QSqlQuery> &query);
    static QVariant firstValue(const std::shared_ptr<QSqlQuery> &query);
    QVariant bindable(const QVariant &value) const;
    // The layer's own statement, awaited as whileWaiting says where it has a turn (PostgreSQL).
    void ownStatement(const QString &sql, const WhileWaiting &whileWaiting);
    // PostgreSQL: the driver's connection, free for a statement sent without blocking this thread.
    PGconn *awaitableConnection(const QString &sql);
    // beginAndExecWaiting's statements, then last (COMMIT) in the same send where one is given.
    QVariantList inTransactionWaiting(const QList<Statement> &statements, const WhileWaiting &whileWaiting,
                                      const QString &last);
    // PostgreSQL: runs statements on the driver's connection without blocking this thread, all in
    // one send, and answers each one's first value. With first (the BEGIN, or a setting) and last
    // (the COMMIT, or a setting), those statements without values go before and after them in the
    // same send; a transaction begun so stands from the BEGIN's answer until the COMMIT's.
    QVariantList execAnswerAwaited(const QList<Statement> &statements, const WhileWaiting &whileWaiting,
                                   const QString &first = QString(), const QString &last = QString());
    // Sends the statement, prepared on this session under name, into what is being sent; false when
    // it could not.
    bool sendPrepared(PGconn *connection, const QByteArray &name, const Statement &statement);
    // The same for the layer's own statement without values (BEGIN, SET).
    void execOwnAwaited(const QString &sql, const WhileWaiting &whileWaiting);
    // The name the statement is prepared under on this session for execAnswerAwaited.
    QByteArray awaitedStatementName(const QString &sql, const WhileWaiting &whileWaiting);
    // Throws unless the server answered what execAnswerAwaited sent without a failure.
    void requireAnswered(const Answer &answer, const QString &sql);
    // Throws the DbError of a failed statement, or the refusal of a write without the right.
    [[noreturn]] void fail(const QString &text, QString code, bool busy, const QString &sql);

    QString m_name;
    Dialect m_dialect;
    db::ConnectionSettings m_settings;  // what failures name
    bool m_inTransaction = false;
    bool m_lastStatementFailed = false;
    bool m_sessionEnded = false;  // PostgreSQL: the session ended (or was cut) and none opened since
    int m_sessionLockTimeout = 0;
    int m_writePermits = 0;
    bool m_sessionWrites = false;  // PostgreSQL: the session's default is writing (a fixture's)
    bool m_inUse = false;  // inside a statement or an opening of its own, which may turn the event loop
    std::unique_ptr<BusyFileWait> m_busyWait;  // SQLite: the busy handler, until setBusyTimeout's takes its place
    std::vector<std::weak_ptr<QSqlQuery>> m_selects;  // the SELECTs handed out, while they live
    static constexpr qsizetype MaxKeptStatements = 256;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;  // by their text
    QHash<QString, QByteArray> m_awaitedStatements;  // execAnswerAwaited's prepared names, by their text
    // The open session's socket as cutSession reaches it from another thread: a descriptor of its
    // own, so that one the driver has closed meanwhile never names another file.
    struct SessionSocket {
        std::mutex mutex;
        int descriptor = -1;
        std::atomic<bool> cut{false};
    };
    std::unique_ptr<SessionSocket> m_socket = std::make_unique<SessionSocket>();
    // Keeps the socket of the session just opened for cutSession, and lets go of it.
    void keepSessionSocket();
    void dropSessionSocket();
};

// The right to change rows on one connection while it lives. Only the write session (also on the
// connections it opens for its mark table) and the creation of the base tables grant it.
class WritePermit {
public:
    ~WritePermit();
    WritePermit(const WritePermit &) = delete;
    WritePermit &operator=(const WritePermit &) = delete;

private:
    friend class ::WriteSession;
    friend class ::MarkTableWrites;
    friend void ::schema::CreateBaseTables(db::Connection &connection);
    explicit WritePermit(Connection &connection);

    Connection &m_connection;
};

// Rows that tests and benchmarks lay out straight onto a connection as their fixtures, outside any
// write session: while one is in scope on a thread, that thread's writes are allowed on any
// connection, and a transaction it begins may write (on PostgreSQL a transaction begun without it
// stays read-only). The program never takes it; its writes go through a write session, and the
// build's base-database maker writes through the creation of the base tables.
class FixtureWrites {
public:
    FixtureWrites();
    ~FixtureWrites();
    FixtureWrites(const FixtureWrites &) = delete;
    FixtureWrites &operator=(const FixtureWrites &) = delete;

    static bool heldOnThisThread();
};

// This thread's kept connection for reads, opened at its first use and kept while the settings
// stay the same: screens and reports read without opening a connection each time. A read nested
// inside another's unread rows gets a further kept connection. A session the server ended is
// opened again by the connection itself; after a statement that failed all the same the next call
// opens a fresh one; a reference held from before stays usable until the next few renewals.
Connection &ReadConnection();
// Closes this thread's kept read connections; whatever replaces the database under the program
// must call it.
void CloseReadConnection();

// Rolls back unless committed, so every path out of an operation ends its transaction.
class Transaction {
public:
    explicit Transaction(Connection &connection, bool write = true);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &m_connection;
    bool m_done = false;
};

// A savepoint in the open transaction: one step of a batch written in one session stays whole or
// absent. release() keeps the step's rows; rollback() takes them back (and the engine's error
// state with them) and leaves the transaction open for the next step. A savepoint ended neither
// way rolls back.
class Savepoint {
public:
    explicit Savepoint(Connection &connection);
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;
    void release();
    void rollback();

private:
    Connection &m_connection;
    bool m_done = false;
};

// A column name from the program's own fixed lists, checked and lower-cased; throws on anything
// that is not a plain name, so no outside text ever becomes part of a statement.
QString Identifier(const QString &name);
// Names of the program's own lists, each checked as Identifier, joined by ", ".
QString ColumnList(const QStringList &names);

// How many statements this process has sent to the engines so far; benchmarks count a screen's
// queries by the difference.
qint64 StatementsSent();

// The seats of a table row, each with its slot columns (seat_N_pid, seat_N_pname, ...).
constexpr int SeatsPerTableRow = 12;
// A seat's slot column: seat 1 to SeatsPerTableRow and the field ("pid") give "seat_1_pid".
QString SeatColumn(int seat, const QString &field);

}  // namespace db
