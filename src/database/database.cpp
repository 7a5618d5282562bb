#include "database/database.h"

#include "database/awaitedstatement.h"
#include "database/serveropen.h"
#include "database/serverwait.h"
#include "values/textfile.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSemaphore>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>

#include <fcntl.h>
#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <thread>
#include <utility>

namespace db {

QString ConnectionSettings::describe() const
{
    if (engine == Engine::SQLite)
        return QStringLiteral("SQLite database %1").arg(QDir::toNativeSeparators(database));
    QString where = host.isEmpty() ? QStringLiteral("local server") : host;
    if (port > 0)
        where += QStringLiteral(":%1").arg(port);
    return QStringLiteral("PostgreSQL database %1 on %2").arg(database, where);
}

namespace {

// The path with its links resolved as far as it exists: a file not made yet keeps its name in
// its folder's resolved path. Nothing is opened.
QString resolvedPath(const QString &path)
{
    const QFileInfo file(path);
    if (const QString whole = file.canonicalFilePath(); !whole.isEmpty())
        return whole;
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? file.absolutePath() : folder) + u'/' + file.fileName();
}

}  // namespace

bool ConnectionSettings::ownsFile(const QString &path) const
{
    if (engine != Engine::SQLite || database.isEmpty() || path.isEmpty())
        return false;
    const QString file = resolvedPath(database);
    const QString asked = resolvedPath(path);
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        if (asked == file + QLatin1String(suffix))
            return true;
    return false;
}


namespace {

QAtomicInt connectionCounter;
QAtomicInteger<qint64> statementsSent;

QString nextConnectionName()
{
    return QStringLiteral("kivor-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
}

bool isBusyError(const QSqlError &error, Engine engine)
{
    const QString code = error.nativeErrorCode();
    if (engine == Engine::SQLite) {
        // An extended code keeps its primary one in its low byte: busy while another connection
        // recovers the write-ahead log (SQLITE_BUSY_RECOVERY, 261), or after another wrote since
        // this one's snapshot (SQLITE_BUSY_SNAPSHOT, 517), is busy as well.
        const int primary = code.toInt() & 0xff;
        return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    }
    return code == QLatin1String("55P03");  // lock_not_available
}

// A connection's name, taken before anything of it is touched. A PostgreSQL open asked for inside
// a turn of a wait on the server is refused here: a call that Qt runs in a turn of a connection's
// own open may build a connection in the very place that open is filling.
QString nameForOpening(Engine engine)
{
    if (engine == Engine::PostgreSQL && ServerWait::inTurn())
        throw WaitingForServer();
    return nextConnectionName();
}

// SQLite's unicode_lower(text): Qt's Unicode lower-casing, the folding of every case-blind search.
void unicodeLower(sqlite3_context *context, int, sqlite3_value **values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = static_cast<const char16_t *>(sqlite3_value_text16(values[0]));
    const QString lowered = QString::fromUtf16(text, sqlite3_value_bytes16(values[0]) / 2).toLower();
    sqlite3_result_text16(context, lowered.utf16(), static_cast<int>(lowered.size() * 2), SQLITE_TRANSIENT);
}

// The engine's connection behind an SQLite database, or null when the driver gives none.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// Every SQLite connection knows the folding, so the indexes made on it can be kept up to date.
bool addCaseFolding(const QSqlDatabase &db)
{
    sqlite3 *lite = sqliteHandle(db);
    return lite && sqlite3_create_function_v2(lite, "unicode_lower", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr,
                                              unicodeLower, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool onProgramThread()
{
    const QCoreApplication *program = QCoreApplication::instance();
    return program && program->thread() == QThread::currentThread();
}

// The engine's text of a failure. PostgreSQL's driver ends it with the code in brackets, "()"
// when there is none: that is the driver's, not the server's.
QString describe(const QSqlError &error)
{
    static const QRegularExpression codeInBrackets(QStringLiteral("\\((?:[0-9A-Z]{5})?\\)$"));
    QString text = error.databaseText().trimmed().remove(codeInBrackets).trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

// The statement's first word in capitals ("UPDATE").
QString verbOf(const QString &sql)
{
    static const QRegularExpression word(QStringLiteral("^\\s*(\\w+)"));
    return word.match(sql).captured(1).toUpper();
}

bool changesRows(const QString &verb)
{
    return verb == QLatin1String("UPDATE") || verb == QLatin1String("DELETE");
}

// The statement SQLite prepared behind a query, or null when the driver gives none.
sqlite3_stmt *sqliteStatement(const QSqlQuery &query)
{
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

std::logic_error writeRefused(const QString &sql)
{
    return std::logic_error("Rows changed outside a write session: " + sql.left(200).toStdString());
}

// The row with the folded text of every searched column it writes.
Row withFoldedText(const QString &table, const Row &row)
{
    const QStringList searched = FoldedSearchColumns(table);
    if (searched.isEmpty())
        return row;
    Row written = row;
    for (const auto &[name, value] : row.fields())
        if (searched.contains(name))
            written.set(FoldedColumn(table, name),
                        value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(Folded(value.toString())));
    return written;
}

bool hasCondition(const QString &sql)
{
    static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption);
    return where.match(sql).hasMatch();
}

DbError everyRowRefused(const QString &sql)
{
    return DbError(QStringLiteral("Refused: a change without a condition would reach every row: %1").arg(sql));
}

}  // namespace

// SQLite's busy handler of a connection: while another connection keeps the file busy (a writer, or
// one recovering the write-ahead log after a crash), the engine asks again every millisecond up to
// the wait timing's bound. On the program's thread outside any other wait, a statement's wait is a
// wait on the server: the program keeps drawing, and the wait is shown after its time. Inside
// another wait (a take's, whose turns are its own), off the program's thread and for a test's
// fixture it waits plainly.
class BusyFileWait {
public:
    explicit BusyFileWait(sqlite3 *connection) { sqlite3_busy_handler(connection, &BusyFileWait::askAgain, this); }
    // The statement has ended, and its wait with it.
    void ended() { m_waiting.reset(); }

private:
    struct Waiting {
        QDeadlineTimer giveUp{ServerWaitTiming().busyFileMilliseconds};
        QDeadlineTimer shownAt{ServerWaitTiming().shownAfterMilliseconds};
        QDeadlineTimer nextTurn;  // expired: the first busy answer turns at once
        std::optional<ServerWait> wait;
    };
    static int askAgain(void *self, int) { return static_cast<BusyFileWait *>(self)->waited() ? 1 : 0; }
    bool waited();

    std::optional<Waiting> m_waiting;
};

bool BusyFileWait::waited()
{
    if (!m_waiting) {
        Waiting &started = m_waiting.emplace();
        if (onProgramThread() && !ServerWait::onThisThread() && !FixtureWrites::heldOnThisThread())
            started.wait.emplace();
    }
    Waiting &waiting = *m_waiting;
    if (waiting.giveUp.hasExpired())
        return false;
    if (waiting.wait && waiting.nextTurn.hasExpired()) {
        if (waiting.shownAt.hasExpired())
            waiting.wait->show();
        waiting.wait->turn();
        waiting.nextTurn.setRemainingTime(ServerWaitTiming().turnEveryMilliseconds);
    }
    QThread::usleep(1000);
    return true;
}

DbError::DbError(const QString &driverText, const QString &nativeCode, bool busy)
    : std::runtime_error(driverText.toStdString()), m_driverText(driverText), m_description(driverText),
      m_nativeCode(nativeCode), m_busy(busy)
{
}

namespace {

bool mentions(const QString &text, std::initializer_list<const char *> phrases)
{
    return std::any_of(phrases.begin(), phrases.end(),
                       [&](const char *phrase) { return text.contains(QLatin1String(phrase), Qt::CaseInsensitive); });
}

// What went wrong with an SQLite file, in words a cashier can act on; empty when it is no fault of
// the file (a mistake in a statement, say).
QString sqliteProblem(const QString &text, const QString &code, const QString &path)
{
    const QFileInfo file(path);
    const QString name = QDir::toNativeSeparators(file.absoluteFilePath());
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    const bool folderWritable = QFileInfo(file.absolutePath()).isWritable();
    if (code == QLatin1String("26") || mentions(text, {"not a database"}))
        return QStringLiteral("The file \"%1\" is not a database. Check the DataBase setting in kivor.ini, or "
                              "restore the database from a backup.").arg(name);
    if (code == QLatin1String("11") || mentions(text, {"malformed", "corrupt"}))
        return QStringLiteral("The database file \"%1\" is damaged. Restore it from a backup.").arg(name);
    const bool cannotWrite = code == QLatin1String("8") || mentions(text, {"readonly database", "is read-only"});
    const bool cannotOpen = code == QLatin1String("14") || code == QLatin1String("10") ||
                            mentions(text, {"unable to open", "disk I/O error", "Could not find file"});
    if ((cannotWrite || cannotOpen) && file.isFile() && !folderWritable)
        return QStringLiteral("The folder \"%1\" cannot be written, so the database's journal cannot be made "
                              "there. Give this user the right to write the folder.").arg(folder);
    if (cannotWrite)
        return QStringLiteral("The database file \"%1\" cannot be written: it is read-only. Give this user the "
                              "right to write it.").arg(name);
    if (cannotOpen)
        return QStringLiteral("The database file \"%1\" could not be found or opened. Check the DataBase setting "
                              "in kivor.ini.").arg(name);
    return {};
}

// A server shutting down, starting up or recovering refuses a new connection in words alone: the
// driver gives no code for a connection that did not open.
bool serverNotTakingConnections(const QString &text)
{
    return mentions(text, {"the database system is shutting down", "the database system is starting up",
                           "the database system is in recovery mode", "the database system is not yet accepting",
                           "the database system is not accepting"});
}

// The server cannot be reached, or it ended the session (an administrator, a restart or a crash):
// the server's codes, and the driver's texts for a connection it found closed, which carry none.
bool serverUnreachable(const QString &text, const QString &code)
{
    return code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02") ||
           code == QLatin1String("57P03") ||
           mentions(text, {"could not connect", "connection refused", "could not translate host name",
                           "server closed the connection", "no connection to the server", "timeout expired",
                           "terminating connection", "connection is bad", "could not send data to server",
                           "could not receive data from server", "SSL connection has been closed unexpectedly"}) ||
           serverNotTakingConnections(text);
}

// What went wrong with a PostgreSQL server, in words a cashier can act on; empty when it is no fault
// of the server or the login.
QString serverProblem(const QString &text, const QString &code, const db::ConnectionSettings &settings)
{
    QString server = settings.host.trimmed().isEmpty() ? QStringLiteral("on this computer") : settings.host.trimmed();
    if (settings.port > 0)
        server += QStringLiteral(":%1").arg(settings.port);
    // A failed connection names the server first and its reason after: the reasons are read first.
    if (code == QLatin1String("3D000") || (mentions(text, {"database \""}) && mentions(text, {"does not exist"})))
        return QStringLiteral("The database \"%1\" does not exist on the server %2. Check the DataBase setting in "
                              "kivor.ini.").arg(settings.database, server);
    if (code.startsWith(QLatin1String("28")) ||
        mentions(text, {"password authentication failed", "no password", "authentication failed"}))
        return QStringLiteral("The database server %1 refused the login. Check DBUserName and DBPassword in "
                              "kivor.ini.").arg(server);
    if (serverNotTakingConnections(text))
        return QStringLiteral("The database server %1 is shutting down, starting up or recovering, and takes no "
                              "connections just now. Please try again in a moment.").arg(server);
    // A session ended while idle is found closed by the next statement: the driver keeps the
    // server's words, not its code.
    if (code == QLatin1String("57P01") || code == QLatin1String("57P02") || mentions(text, {"terminating connection"}))
        return QStringLiteral("The database server %1 ended this workstation's session: the server is stopping or "
                              "restarting, or the session was ended on the server. Please try again in a moment.")
            .arg(server);
    // Only an open session fails with a connection code: a connection that did not open has none.
    if (code.startsWith(QLatin1String("08")))
        return QStringLiteral("The connection to the database server %1 was lost. Check that the server is running "
                              "and that this workstation can reach it, then try again.").arg(server);
    if (serverUnreachable(text, code))
        return QStringLiteral("The database server %1 could not be reached. Check that the server is running and "
                              "that this workstation can reach it, then try again.").arg(server);
    return {};
}

// What a PostgreSQL server said, in its words: its message, from its severity on but without it,
// and the lines of its DETAIL; nothing where the text holds no severity, as the client library's
// and the driver's own texts do ("connection to server at ... failed: timeout expired"). The
// severity is in the server's language ("FEHLER:  "), known by its shape: one word and a colon
// with two spaces after it, where the client library's own texts have one. The labels after the
// message are the client library's. Where in the statement it stood ("LINE 1: ..."), HINT, QUERY
// and CONTEXT quote the program's SQL or say nothing to the user; the driver's explanations after
// the message are its own.
QString serverSaid(const QString &text)
{
    static const QRegularExpression severity(QStringLiteral("(?:^|\\s)\\p{L}+:  "));
    static const QRegularExpression label(QStringLiteral("^\\p{Lu}[\\p{Lu} ]*:  "));
    static const QString detail = QStringLiteral("DETAIL:  ");
    const QRegularExpressionMatch said = severity.match(text);
    if (!said.hasMatch())
        return {};
    QStringList lines = text.mid(said.capturedEnd()).split(u'\n');
    QStringList kept{lines.takeFirst().trimmed()};
    bool inDetail = false;
    for (const QString &line : std::as_const(lines)) {
        if (label.match(line).hasMatch())
            inDetail = line.startsWith(detail);
        if (inDetail)
            kept << (line.startsWith(detail) ? line.mid(detail.size()) : line);
    }
    return kept.join(u'\n');
}

}  // namespace

bool DbError::isServerUnreachable() const
{
    return serverUnreachable(m_driverText, m_nativeCode);
}

bool DbError::isSessionLost() const
{
    return m_nativeCode.startsWith(QLatin1String("08")) || m_nativeCode == QLatin1String("57P01") ||
           m_nativeCode == QLatin1String("57P02");
}

DbError &DbError::about(const db::ConnectionSettings &settings)
{
    const bool sqlite = settings.engine == Engine::SQLite;
    // The engine's words for a file kept busy ("database is locked") tell a cashier nothing.
    if (sqlite && m_busy) {
        m_description = QStringLiteral("The database file \"%1\" is busy: another workstation or program is writing "
                                       "to it or recovering it after a crash. Please try again in a moment.")
                            .arg(QDir::toNativeSeparators(QFileInfo(settings.database).absoluteFilePath()));
        return *this;
    }
    const QString problem = sqlite ? sqliteProblem(m_driverText, m_nativeCode, settings.database)
                                   : serverProblem(m_driverText, m_nativeCode, settings);
    const QString said = sqlite ? m_driverText : serverSaid(m_driverText);
    if (problem.isEmpty())
        m_description = said.isEmpty() ? m_driverText.section(u'\n', 0, 0).trimmed() : said;
    else if (said.isEmpty())
        m_description = problem;
    else
        m_description = problem + QStringLiteral("\n\nThe database said: ") + said;
    return *this;
}

QString Identifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw DbError(QStringLiteral("Not a column or table name: %1").arg(name));
    return name.toLower();
}

QString ColumnList(const QStringList &names)
{
    QStringList checked;
    for (const QString &name : names)
        checked << Identifier(name);
    return checked.join(QLatin1String(", "));
}

namespace {
thread_local int fixtureWritesHeld = 0;
}  // namespace

WritePermit::WritePermit(Connection &connection) : m_connection(connection)
{
    ++m_connection.m_writePermits;
}

WritePermit::~WritePermit()
{
    --m_connection.m_writePermits;
}

FixtureWrites::FixtureWrites()
{
    ++fixtureWritesHeld;
}

FixtureWrites::~FixtureWrites()
{
    --fixtureWritesHeld;
}

bool FixtureWrites::heldOnThisThread()
{
    return fixtureWritesHeld > 0;
}

void CountStatementSent()
{
    statementsSent.fetchAndAddRelaxed(1);
}

qint64 StatementsSent()
{
    return statementsSent.loadRelaxed();
}

QString SeatColumn(int seat, const QString &field)
{
    const QString name = QStringLiteral("seat_%1_%2").arg(QString::number(seat), field);
    if (seat < 1 || seat > SeatsPerTableRow)
        throw DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(name));
    return Identifier(name);
}

// --- Dialect ---

QString Dialect::typeWord(Role role, int width) const
{
    const bool lite = m_engine == Engine::SQLite;
    switch (role) {
    case Role::Identity:
        return lite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("SERIAL PRIMARY KEY");
    case Role::Money:
    case Role::WideWhole:
        return QStringLiteral("BIGINT");
    case Role::Text:
        if (lite || width <= 0)
            return QStringLiteral("TEXT");
        return QStringLiteral("VARCHAR(%1)").arg(width);
    case Role::LongText:
        return QStringLiteral("TEXT");
    case Role::Whole:
        return QStringLiteral("INTEGER");
    case Role::Number:
        return lite ? QStringLiteral("REAL") : QStringLiteral("DOUBLE PRECISION");
    case Role::Date:
        return lite ? QStringLiteral("TEXT") : QStringLiteral("DATE");
    case Role::Time:
        return lite ? QStringLiteral("TEXT") : QStringLiteral("TIME");
    case Role::Boolean:
        return lite ? QStringLiteral("INTEGER") : QStringLiteral("BOOLEAN");
    }
    return QStringLiteral("TEXT");
}

QString Dialect::concat(const QStringList &expressions) const
{
    QStringList parts;
    for (const QString &e : expressions)
        parts << QStringLiteral("COALESCE(%1, '')").arg(e);
    return QLatin1Char('(') + parts.join(QLatin1String(" || ")) + QLatin1Char(')');
}

QString Dialect::folded(const QString &expression) const
{
    // PostgreSQL's lower() follows the collation it is given; ICU's root collation folds every
    // alphabet whatever the server's own locale. SQLite's lower() knows A to Z only: the layer
    // gives each of its connections the Unicode folding of Qt.
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("lower((%1) COLLATE \"und-x-icu\")").arg(expression);
    return QStringLiteral("unicode_lower(%1)").arg(expression);
}

Condition Dialect::likeIgnoringCase(const QString &expression, const QString &pattern) const
{
    // PostgreSQL treats "\" as an escape in LIKE by default; SQLite has none. Switch it off so a
    // typed backslash means the same on both. The server folds the pattern as it folds the text.
    if (m_engine == Engine::PostgreSQL)
        return {folded(expression) + QStringLiteral(" LIKE ") + folded(QStringLiteral("CAST(? AS TEXT)")) +
                    QStringLiteral(" ESCAPE ''"),
                {pattern}};
    return likeLowered(folded(expression), Folded(pattern));
}

Condition Dialect::likeFolded(const QString &foldedColumn, const QString &pattern) const
{
    const QString column = Identifier(foldedColumn);
    if (m_engine == Engine::PostgreSQL)
        return {column + QStringLiteral(" LIKE ? ESCAPE ''"), {Folded(pattern)}};
    return likeLowered(column, Folded(pattern));
}

Condition Dialect::likeLowered(const QString &term, const QString &lowered) const
{
    // SQLite's LIKE uses no index, so the plain text that the pattern begins with becomes a range
    // on the folded text (ordered by code point, as UTF-8 bytes are).
    const Condition like{term + QStringLiteral(" LIKE ?"), {lowered}};
    static const QRegularExpression wildcard(QStringLiteral("[%_]"));
    const qsizetype plain = lowered.indexOf(wildcard);
    const QString prefix = plain < 0 ? lowered : lowered.left(plain);
    if (prefix.isEmpty())
        return like;
    const QString beyond = prefix + QString::fromUcs4(U"\U0010FFFF");
    return {term + QStringLiteral(" >= ? AND ") + term + QStringLiteral(" < ? AND ") + like.sql,
            {prefix, beyond, lowered}};
}

QString Dialect::equalsIgnoringCase(const QString &expression) const
{
    return folded(expression) + QStringLiteral(" = ") + folded(QStringLiteral("CAST(? AS TEXT)"));
}

Condition Dialect::equalsFolded(const QString &foldedColumn, const QString &text)
{
    return {Identifier(foldedColumn) + QStringLiteral(" = ?"), {Folded(text)}};
}

QString Dialect::searchIndexTerm(const QString &foldedColumn) const
{
    const QString column = Identifier(foldedColumn);
    // Pattern operators let a LIKE with a plain beginning use the index under any collation.
    return m_engine == Engine::PostgreSQL ? column + QStringLiteral(" text_pattern_ops") : column;
}

QStringList FoldedSearchColumns(const QString &table)
{
    if (Identifier(table) != QLatin1String("players"))
        return {};
    return {QStringLiteral("first_name"), QStringLiteral("last_name"), QStringLiteral("nickname"),
            QStringLiteral("player_number")};
}

QString FoldedColumn(const QString &table, const QString &column)
{
    const QString name = Identifier(column);
    return FoldedSearchColumns(table).contains(name) ? name + QStringLiteral("_folded") : QString();
}

QString Folded(const QString &text)
{
    return text.isNull() ? QString() : text.toLower();
}

QString Dialect::digitsValue(const QString &expression) const
{
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("(CASE WHEN %1 ~ '^[0-9]+$' THEN ltrim(%1, '0') END)").arg(expression);
    return QStringLiteral("(CASE WHEN %1 <> '' AND %1 NOT GLOB '*[^0-9]*' THEN ltrim(%1, '0') END)").arg(expression);
}

QString Dialect::orderNullsLast(const QString &expression, bool descending) const
{
    return QStringLiteral("(%1 IS NULL), %1%2").arg(expression, descending ? QStringLiteral(" DESC") : QString());
}

QString DigitsValue(const QString &text)
{
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return QString();
    qsizetype zeros = 0;
    while (zeros < text.size() && text.at(zeros) == u'0')
        ++zeros;
    return text.mid(zeros);
}

Condition GamingDay(QDate day, const QString &dateColumn, const QString &timeColumn)
{
    const QTime six(6, 0);
    return {QStringLiteral("((%1 = ? AND %2 >= ?) OR (%1 = ? AND %2 < ?))")
                .arg(Identifier(dateColumn), Identifier(timeColumn)),
            {day, six, day.addDays(1), six}};
}

// --- Row ---

Row &Row::set(const QString &column, const QVariant &value)
{
    const QString name = Identifier(column);
    for (auto &field : m_fields) {
        if (field.first == name) {
            field.second = value;
            return *this;
        }
    }
    m_fields.append({name, value});
    return *this;
}

// --- Query ---

Query::~Query()
{
    // The rows not read are dropped, so the connection is free for its next statement.
    if (m_query)
        m_query->finish();
}

Query &Query::operator=(Query &&other) noexcept
{
    if (this != &other) {
        if (m_query)
            m_query->finish();
        m_query = std::move(other.m_query);
        m_record = std::move(other.m_record);
        m_columnIndex = std::move(other.m_columnIndex);
    }
    return *this;
}

const QSqlRecord &Query::record() const
{
    // A record read before the engine knows the columns is empty: it is not kept.
    if (!m_record || m_record->isEmpty()) {
        m_record = m_query->record();
        m_columnIndex.clear();
        for (int i = m_record->count() - 1; i >= 0; --i)
            m_columnIndex.insert(m_record->fieldName(i).toLower(), i);
    }
    return *m_record;
}

int Query::indexOf(const QString &column) const
{
    const QSqlRecord &columns = record();
    if (const auto found = m_columnIndex.constFind(column); found != m_columnIndex.cend())
        return *found;
    return columns.indexOf(column);  // other cases and "table.column": QSqlRecord matches those without regard to case
}

bool Query::hasColumn(const QString &column) const
{
    return indexOf(column) >= 0;
}

QVariant Query::value(const QString &column) const
{
    const int index = indexOf(column);
    if (index < 0)
        throw DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(column));
    return m_query->value(index);
}

bool Query::isNull(const QString &column) const
{
    return value(column).isNull();
}

QString Query::text(const QString &column) const
{
    return value(column).toString();
}

qint64 Query::integer(const QString &column) const
{
    return value(column).toLongLong();
}

double Query::number(const QString &column) const
{
    return value(column).toDouble();
}

Currency Query::money(const QString &column) const
{
    return Currency::fromTicks(value(column).toLongLong());
}

bool Query::boolean(const QString &column) const
{
    const QVariant v = value(column);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("true") || (s.toLongLong() != 0);
    }
    return v.toBool();
}

QDate Query::date(const QString &column) const
{
    const QVariant v = value(column);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QTime Query::time(const QString &column) const
{
    const QVariant v = value(column);
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    const QString s = v.toString();
    QTime t = QTime::fromString(s.left(8), QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(s.left(5), QStringLiteral("HH:mm"));
    return t;
}

QStringList Query::columns() const
{
    QStringList names;
    for (int i = 0; i < record().count(); ++i)
        names << record().fieldName(i).toLower();
    return names;
}

// --- Connection ---

Connection::Connection(const QString &name, Engine engine) : m_name(name), m_dialect(engine) {}

Connection::Connection(const db::ConnectionSettings &settings)
    : m_name(nameForOpening(settings.engine)), m_dialect(settings.engine), m_settings(settings)
{
    if (settings.engine == Engine::SQLite)
        openSqlite(settings, true);
    else
        openPostgres(settings);
}

Connection Connection::createSqliteFile(const QString &path)
{
    db::ConnectionSettings settings;
    settings.engine = Engine::SQLite;
    settings.database = path;
    Connection c(nextConnectionName(), Engine::SQLite);
    c.m_settings = settings;
    c.openSqlite(settings, false);
    return c;
}

Connection::Connection(Connection &&other) noexcept
    : m_name(std::move(other.m_name)), m_dialect(other.m_dialect), m_settings(std::move(other.m_settings)),
      m_inTransaction(other.m_inTransaction), m_lastStatementFailed(other.m_lastStatementFailed),
      m_sessionEnded(other.m_sessionEnded), m_sessionLockTimeout(other.m_sessionLockTimeout),
      m_writePermits(other.m_writePermits),
      m_sessionWrites(other.m_sessionWrites), m_busyWait(std::move(other.m_busyWait)),
      m_selects(std::move(other.m_selects)),
      m_statements(std::move(other.m_statements)), m_awaitedStatements(std::move(other.m_awaitedStatements)),
      m_socket(std::exchange(other.m_socket, std::make_unique<SessionSocket>()))
{
    other.m_name.clear();
    other.m_inTransaction = false;
}

Connection::~Connection()
{
    if (m_inUse)
        qFatal("A database connection was deleted inside its own wait on the server.");
    if (!m_name.isEmpty())
        closeSession();
}

void Connection::closeSession()
{
    // The kept statements go after the driver: released before it, each would be released on the
    // server one by one, and fail to be where the server has ended the session.
    const QHash<QString, std::shared_ptr<QSqlQuery>> statements = std::exchange(m_statements, {});
    dropSessionSocket();
    m_selects.clear();
    m_awaitedStatements.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) {
            if (m_inTransaction)
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

void Connection::openSqlite(const db::ConnectionSettings &settings, bool mustExist)
{
    const QFileInfo file(settings.database);
    if (mustExist && !file.isFile())
        throw DbError(QStringLiteral("Could not find file '%1'.").arg(settings.database)).about(settings);
    if (mustExist && !settings.readOnly && !file.isWritable())
        throw DbError(QStringLiteral("The database file '%1' is read-only.").arg(settings.database)).about(settings);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(settings.database);
    db.setConnectOptions(settings.readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000")
                                           : QString());
    if (!db.open())
        throw DbError(describe(db.lastError()), db.lastError().nativeErrorCode()).about(settings);
    if (!addCaseFolding(db))
        throw DbError(QStringLiteral("The SQLite driver gave no handle to add the case folding to."));
    if (!settings.readOnly)
        m_busyWait = std::make_unique<BusyFileWait>(sqliteHandle(db));
    // Touch the file so a file that is not a database fails here, not at the first query.
    scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
}

void Connection::useWriteAheadLog()
{
    if (engine() == Engine::SQLite)
        unprepared(QStringLiteral("PRAGMA journal_mode=WAL"));
}

bool Connection::leaveWriteAheadLog()
{
    if (engine() != Engine::SQLite)
        return true;
    const QVariant mode = firstValue(prepared(QStringLiteral("PRAGMA journal_mode=DELETE"), {}, Check::Exempt));
    return mode.toString().trimmed().toLower() == QLatin1String("delete");
}

void Connection::copyInto(const QString &file)
{
    prepared(QStringLiteral("VACUUM INTO ?"), {QDir::toNativeSeparators(file)}, Check::Exempt);
}

namespace {

constexpr int KeepaliveIdleSeconds = 10;
constexpr int KeepaliveIntervalSeconds = 5;
constexpr int KeepaliveCount = 3;
constexpr int KeepaliveGiveUpSeconds = 25;

// The session's settings, which the server takes with the connection's start: no statement of
// their own follows the connect, so none can wait on a server that stops answering right after it.
QString sessionSettings(int lockTimeout)
{
    QStringList settings{
        // The server's side of the session finds a workstation gone as soon as this side finds it.
        QStringLiteral("tcp_keepalives_idle=%1").arg(KeepaliveIdleSeconds),
        QStringLiteral("tcp_keepalives_interval=%1").arg(KeepaliveIntervalSeconds),
        QStringLiteral("tcp_keepalives_count=%1").arg(KeepaliveCount),
        QStringLiteral("tcp_user_timeout=%1").arg(KeepaliveGiveUpSeconds * 1000),
        QStringLiteral("client_min_messages=warning"),
        // The server would compile a statement it estimates as costly before running it, which
        // costs a report seconds over a statement that itself runs in a fraction of that.
        QStringLiteral("jit=off"),
        // Only a write session's transaction, or a fixture, changes rows: the server refuses the rest.
        QStringLiteral("default_transaction_read_only=on")};
    // A session opened in place of an ended one waits for locks as the ended one did.
    if (lockTimeout != 0)
        settings << QStringLiteral("lock_timeout=%1").arg(lockTimeout);
    return QStringLiteral("-c ") + settings.join(QStringLiteral(" -c "));
}

}  // namespace

void Connection::openPostgres(const db::ConnectionSettings &settings)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    db.setDatabaseName(settings.database);
    if (!settings.host.trimmed().isEmpty())
        db.setHostName(settings.host.trimmed());
    if (settings.port > 0)
        db.setPort(settings.port);
    if (!settings.userName.isEmpty())
        db.setUserName(settings.userName);
    if (!settings.password.isEmpty())
        db.setPassword(settings.password);
    // A host gone from the network is found by the keepalives within about half a minute, in place
    // of the hours the system's own timings take; so too a send that is never acknowledged.
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=%2;keepalives_interval=%3;"
                                        "keepalives_count=%4;tcp_user_timeout=%5;options='%6'")
                             .arg(std::max(settings.connectTimeout, 1))
                             .arg(KeepaliveIdleSeconds)
                             .arg(KeepaliveIntervalSeconds)
                             .arg(KeepaliveCount)
                             .arg(KeepaliveGiveUpSeconds * 1000)
                             .arg(sessionSettings(m_sessionLockTimeout)));
    if (!OpenWithoutFreezing(db))
        throw DbError(describe(db.lastError()), db.lastError().nativeErrorCode()).about(settings);
    keepSessionSocket();
}

void Connection::keepSessionSocket()
{
    const PGconn *connection = ServerConnection(database());
    const std::lock_guard lock(m_socket->mutex);
    // Not handed on to a process the program starts, which would keep the session open.
    m_socket->descriptor = connection ? ::fcntl(PQsocket(connection), F_DUPFD_CLOEXEC, 0) : -1;
}

void Connection::dropSessionSocket()
{
    const std::lock_guard lock(m_socket->mutex);
    if (m_socket->descriptor >= 0)
        ::close(m_socket->descriptor);
    m_socket->descriptor = -1;
    m_socket->cut = false;
}

void Connection::cutSession()
{
    const std::lock_guard lock(m_socket->mutex);
    if (m_socket->descriptor < 0)
        return;
    m_socket->cut = true;
    ::shutdown(m_socket->descriptor, SHUT_RDWR);
}

void Connection::reopen()
{
    closeSession();
    m_name = nextConnectionName();
    m_sessionWrites = false;
    m_sessionEnded = true;
    m_lastStatementFailed = true;
    openPostgres(m_settings);
    m_sessionEnded = false;
}

bool Connection::sessionLost() const
{
    // The driver counts a connection it found broken as closed.
    return engine() == Engine::PostgreSQL && (m_sessionEnded || !database().isOpen());
}

bool Connection::mayRunOnNewSession(const QString &sql) const
{
    // A session cut from this side stays cut: a read it ended midway is not finished on another.
    if (engine() != Engine::PostgreSQL || m_inTransaction || m_socket->cut || !(m_settings == db::ConnectionString))
        return false;
    const QString verb = verbOf(sql);
    return verb != QLatin1String("COMMIT") && verb != QLatin1String("ROLLBACK");
}

bool Connection::mayRunAgain(const DbError &error, const QString &sql) const
{
    // Not after a session that could not be opened again: the server is away; nor after one cut
    // at a statement's bound, which is spent.
    if (m_sessionEnded || !mayRunOnNewSession(sql) ||
        !(serverUnreachable(error.driverText(), error.nativeCode()) || sessionLost()))
        return false;
    const QString verb = verbOf(sql);
    return !m_sessionWrites || verb == QLatin1String("BEGIN") || verb == QLatin1String("SET");
}

template <typename Run>
auto Connection::inSession(const QString &sql, Run run) -> decltype(run())
{
    // Something run inside a turn of this connection's own wait (its opening or its statement)
    // would find the session half set up, or close it under the wait.
    if (m_inUse && ServerWait::inTurn())
        throw WaitingForServer();
    const QScopedValueRollback<bool> inUse(m_inUse, true);
    if (sessionLost() && mayRunOnNewSession(sql))
        reopen();
    try {
        return run();
    } catch (const DbError &error) {
        if (!mayRunAgain(error, sql))
            throw;
    }
    reopen();
    return run();
}

namespace {

// A text holding U+0000 is refused on both engines alike: PostgreSQL refuses the whole statement
// with a driver text that names nothing, and SQLite would keep a text that readers cut short at
// the NUL.
bool holdsNul(const QVariant &value)
{
    return value.typeId() == QMetaType::QString && value.toString().contains(QChar(u'\0'));
}

QString textOf(const Row &row, const QString &column)
{
    for (const auto &[name, value] : row.fields())
        if (name == column)
            return value.toString();
    return QString();
}

// Whom or what a row is about, for a message: a player by number, else by name.
QString ownerOf(const QString &table, const Row &row)
{
    if (table.compare(QLatin1String("players"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("table ") + table;
    const QString number = textOf(row, QStringLiteral("player_number")).trimmed();
    const QString name =
        (textOf(row, QStringLiteral("first_name")) + u' ' + textOf(row, QStringLiteral("last_name"))).trimmed();
    if (number.isEmpty() && name.isEmpty())
        return QStringLiteral("a player");
    return QStringLiteral("player ") + ControlCharactersAsQuestionMarks(number.isEmpty() ? name : number);
}

void refuseNul(const QString &table, const Row &row)
{
    for (const auto &[name, value] : row.fields())
        if (holdsNul(value))
            throw DbError(QStringLiteral("The text for column \"%1\" of %2 holds a NUL character (U+0000), which "
                                         "the database cannot store.")
                              .arg(name, ownerOf(table, row)));
}

void refuseNul(const QVariantList &params)
{
    if (std::any_of(params.begin(), params.end(), holdsNul))
        throw DbError(QStringLiteral("A text holds a NUL character (U+0000), which the database cannot take."));
}

}  // namespace

QVariant Connection::bindable(const QVariant &value) const
{
    const bool lite = engine() == Engine::SQLite;
    if (value.metaType() == QMetaType::fromType<Currency>())
        return QVariant::fromValue<qlonglong>(value.value<Currency>().ticks());
    switch (value.typeId()) {
    case QMetaType::QDate:
        if (value.isNull() || !value.toDate().isValid())
            return lite ? QVariant(QMetaType::fromType<QString>()) : QVariant(QMetaType::fromType<QDate>());
        return lite ? QVariant(value.toDate().toString(Qt::ISODate)) : value;
    case QMetaType::QTime:
        if (value.isNull() || !value.toTime().isValid())
            return lite ? QVariant(QMetaType::fromType<QString>()) : QVariant(QMetaType::fromType<QTime>());
        return lite ? QVariant(value.toTime().toString(QStringLiteral("HH:mm:ss"))) : value;
    case QMetaType::Bool:
        if (value.isNull())
            return QVariant();
        return lite ? QVariant(value.toBool() ? 1 : 0) : value;
    default:
        return value;
    }
}

bool Connection::hasWriteRight() const
{
    return m_writePermits > 0 || FixtureWrites::heldOnThisThread();
}

bool Connection::serverMayWrite() const
{
    return hasWriteRight() && !m_settings.readOnly;
}

void Connection::requireWriteRight(const QSqlQuery &query, const QString &sql) const
{
    if (engine() != Engine::SQLite || hasWriteRight())
        return;
    sqlite3_stmt *statement = sqliteStatement(query);
    if (!statement || !sqlite3_stmt_readonly(statement))
        throw writeRefused(sql);
}

void Connection::matchSessionToRight()
{
    if (engine() != Engine::PostgreSQL || m_inTransaction)
        return;
    const bool writes = serverMayWrite();
    if (writes == m_sessionWrites)
        return;
    unprepared(writes ? QStringLiteral("SET default_transaction_read_only = off")
                      : QStringLiteral("SET default_transaction_read_only = on"));
    m_sessionWrites = writes;
}

std::shared_ptr<QSqlQuery> Connection::prepared(const QString &sql, const QVariantList &params, Check check)
{
    refuseNul(params);
    return inSession(sql, [&] { return preparedOnce(sql, params, check); });
}

std::shared_ptr<QSqlQuery> Connection::preparedOnce(const QString &sql, const QVariantList &params, Check check)
{
    if (check == Check::WriteRight)
        matchSessionToRight();
    std::shared_ptr<QSqlQuery> query = idleKeptStatement(sql);
    const bool kept = query != nullptr;
    if (!kept) {
        query = std::make_shared<QSqlQuery>(database());
        query->setForwardOnly(true);
    }
    const bool planned = kept || query->prepare(sql);
    bool ok = planned;
    if (ok && !kept && check == Check::WriteRight)
        requireWriteRight(*query, sql);
    if (ok) {
        for (int i = 0; i < params.size(); ++i)
            query->bindValue(i, bindable(params.at(i)));
        ok = query->exec();
    }
    // A wait given up (the lock timeout) leaves the plan as good as it was; kept, it is not
    // released inside the aborted transaction, where the release would fail and leave it behind.
    const bool waitGivenUp = !ok && planned && query->lastError().nativeErrorCode() == QLatin1String("55P03");
    if (!ok && kept && !waitGivenUp) {
        const QSqlError error = query->lastError();
        // A session the server ended takes its statements with it.
        if (!serverUnreachable(describe(error), error.nativeErrorCode()))
            m_statements.remove(sql);
        // Another workstation's upgrade changed a table the kept plan read: plan it afresh, where
        // no transaction was aborted by the failure.
        if (error.nativeErrorCode() == QLatin1String("0A000") && !m_inTransaction)
            return preparedOnce(sql, params, check);
    }
    if ((ok || waitGivenUp) && !kept)
        keepStatement(sql, query);
    finished(*query, ok, sql);
    return query;
}

// PostgreSQL plans a kept statement once per connection: running it again with new values saves
// the prepare and the release, two of its three round trips. SQLite's statements are not kept:
// its driver fails on a kept statement once another connection has changed the table's columns.
std::shared_ptr<QSqlQuery> Connection::idleKeptStatement(const QString &sql)
{
    const auto found = m_statements.constFind(sql);
    if (found == m_statements.constEnd() || found->use_count() > 1)
        return nullptr;
    (*found)->finish();
    return *found;
}

void Connection::keepStatement(const QString &sql, const std::shared_ptr<QSqlQuery> &query)
{
    if (engine() != Engine::PostgreSQL || m_statements.contains(sql))
        return;
    if (m_statements.size() >= MaxKeptStatements)
        m_statements.clear();
    m_statements.insert(sql, query);
}

QSqlQuery Connection::unprepared(const QString &sql)
{
    return inSession(sql, [&] { return unpreparedOnce(sql); });
}

QSqlQuery Connection::unpreparedOnce(const QString &sql)
{
    QSqlQuery query(database());
    query.setForwardOnly(true);
    const bool ok = query.exec(sql);
    finished(query, ok, sql);
    return query;
}

QSqlQuery Connection::checkedUnprepared(const QString &sql)
{
    if (engine() == Engine::PostgreSQL) {
        return inSession(sql, [&] {
            matchSessionToRight();
            return unpreparedOnce(sql);
        });
    }
    // SQLite prepares whatever it runs: prepared here first, the engine says whether it writes.
    QSqlQuery query(database());
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    if (ok) {
        requireWriteRight(query, sql);
        ok = query.exec();
    }
    finished(query, ok, sql);
    return query;
}

void Connection::finished(const QSqlQuery &query, bool ok, const QString &sql)
{
    if (m_busyWait)
        m_busyWait->ended();
    statementsSent.fetchAndAddRelaxed(1);
    m_lastStatementFailed = !ok;
    if (!ok) {
        const QSqlError error = query.lastError();
        fail(describe(error), error.nativeErrorCode(), isBusyError(error, engine()), sql);
    }
}

void Connection::fail(const QString &text, QString code, bool busy, const QString &sql)
{
    m_lastStatementFailed = true;
    // Whatever the driver made of a session cut from this side, its bound is what ended it.
    if (m_socket->cut)
        throw DbError(QStringLiteral("timeout expired")).about(m_settings);
    // The server refused a change on a connection running read-only: no write right. With the
    // right held, the server itself takes no writes (a standby): the failure is the server's.
    if (code == QLatin1String("25006") && !serverMayWrite())
        throw writeRefused(sql);
    // A connection the driver found broken, now or before, fails without the server's code, and
    // without any text once it counts as closed: it is told as the lost connection it is.
    if (engine() == Engine::PostgreSQL && code.isEmpty() && !database().isOpen()) {
        code = QStringLiteral("08006");  // connection_failure
        if (text.isEmpty())
            throw DbError(QStringLiteral("no connection to the server"), code).about(m_settings);
    }
    throw DbError(text, code, busy).about(m_settings);
}

int Connection::changed(const std::shared_ptr<QSqlQuery> &query)
{
    const int rows = query->numRowsAffected();
    query->finish();
    return rows;
}

QVariant Connection::firstValue(const std::shared_ptr<QSqlQuery> &query)
{
    const QVariant value = query->next() ? query->value(0) : QVariant();
    query->finish();
    return value;
}

Query Connection::select(const QString &sql, const QVariantList &params)
{
    std::shared_ptr<QSqlQuery> query = prepared(sql, params);
    m_selects.push_back(query);
    return Query(std::move(query));
}

bool Connection::isReading()
{
    std::erase_if(m_selects, [](const std::weak_ptr<QSqlQuery> &select) {
        const std::shared_ptr<QSqlQuery> query = select.lock();
        return !query || !query->isActive() || query->at() == QSql::AfterLastRow;
    });
    return !m_selects.empty();
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    return firstValue(prepared(sql, params));
}

int Connection::exec(const QString &sql, const QVariantList &params)
{
    const QString verb = verbOf(sql);
    if (verb != QLatin1String("INSERT") && !changesRows(verb))
        throw DbError(QStringLiteral("Not a change of rows: %1").arg(sql));
    if (changesRows(verb) && !hasCondition(sql))
        throw everyRowRefused(sql);
    return changed(prepared(sql, params));
}

int Connection::execOnEveryRow(const QString &sql, const QVariantList &params)
{
    if (!changesRows(verbOf(sql)))
        throw DbError(QStringLiteral("Not an UPDATE or DELETE: %1").arg(sql));
    return changed(prepared(sql, params));
}

void Connection::execUnprepared(const QString &sql)
{
    const QString verb = verbOf(sql);
    if (verb == QLatin1String("INSERT") || changesRows(verb))
        throw DbError(QStringLiteral("Rows are changed with bound values: %1").arg(sql));
    // Plans kept from before may read what the statement changes.
    if (verb == QLatin1String("CREATE") || verb == QLatin1String("ALTER") || verb == QLatin1String("DROP"))
        m_statements.clear();
    checkedUnprepared(sql);
}

namespace {

// PostgreSQL's lock timeout for the rest of the open transaction; 0 the server's default.
QString localLockTimeout(int milliseconds)
{
    return milliseconds > 0 ? QStringLiteral("SET LOCAL lock_timeout = %1").arg(milliseconds)
                            : QStringLiteral("SET LOCAL lock_timeout TO DEFAULT");
}

// A statement awaited before the lock: a read (the upgrade's locks are taken by reads), or a change
// with a condition, never one that would reach every row.
void requireAwaitable(const QString &sql)
{
    const QString verb = verbOf(sql);
    if (verb == QLatin1String("SELECT"))
        return;
    if (!(changesRows(verb) || verb == QLatin1String("WITH")) || !hasCondition(sql))
        throw DbError(QStringLiteral("Not a read or a conditional change of rows: %1").arg(sql));
}

}  // namespace

QVariant Connection::execWaiting(const QString &sql, const QVariantList &params, const WhileWaiting &whileWaiting,
                                 int lockTimeoutMilliseconds)
{
    requireAwaitable(sql);
    const bool ownLockTimeout = engine() == Engine::PostgreSQL && lockTimeoutMilliseconds > 0;
    const QString waitedFor = ownLockTimeout ? localLockTimeout(lockTimeoutMilliseconds) : QString();
    const QString sessionsAgain = ownLockTimeout ? localLockTimeout(m_sessionLockTimeout) : QString();
    if (engine() == Engine::PostgreSQL && whileWaiting.turn) {
        refuseNul(params);
        return inSession(sql, [&] {
            return execAnswerAwaited({{sql, params}}, whileWaiting, waitedFor, sessionsAgain).constFirst();
        });
    }
    // SQLite waits in the transaction's BEGIN, not here.
    if (!ownLockTimeout)
        return firstValue(prepared(sql, params));
    unprepared(waitedFor);
    const QVariant value = firstValue(prepared(sql, params));
    unprepared(sessionsAgain);
    return value;
}

QVariantList Connection::beginAndExecWaiting(const QList<Statement> &statements, const WhileWaiting &whileWaiting)
{
    return inTransactionWaiting(statements, whileWaiting, QString());
}

QVariantList Connection::execCommittedWaiting(const QList<Statement> &statements, const WhileWaiting &whileWaiting)
{
    return inTransactionWaiting(statements, whileWaiting, QStringLiteral("COMMIT"));
}

QVariantList Connection::inTransactionWaiting(const QList<Statement> &statements, const WhileWaiting &whileWaiting,
                                              const QString &last)
{
    QVariantList values;
    if (engine() != Engine::PostgreSQL || !whileWaiting.turn || !serverMayWrite()) {
        begin(true, whileWaiting);
        for (const Statement &statement : statements)
            values << execWaiting(statement.sql, statement.params, whileWaiting);
        if (!last.isEmpty())
            commit();
        return values;
    }
    for (const Statement &statement : statements) {
        requireAwaitable(statement.sql);
        refuseNul(statement.params);
    }
    // As for a BEGIN, a session found ended, before or by the BEGIN, is opened again and all
    // sent once more; one that ends after the BEGIN is not: the transaction began in it.
    return inSession(QStringLiteral("BEGIN READ WRITE"),
                     [&] { return execAnswerAwaited(statements, whileWaiting, QStringLiteral("BEGIN READ WRITE"), last); });
}

qint64 Connection::insert(const QString &table, const Row &row)
{
    refuseNul(table, row);
    QStringList names, marks;
    QVariantList values;
    const Row written = withFoldedText(table, row);
    for (const auto &[name, value] : written.fields()) {
        names << QLatin1Char('"') + name + QLatin1Char('"');
        marks << QStringLiteral("?");
        values << value;
    }
    const QString sql = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING id").arg(Identifier(table))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING id")
              .arg(Identifier(table), names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    const QVariant id = firstValue(prepared(sql, values));
    return id.isValid() ? id.toLongLong() : -1;
}

int Connection::update(const QString &table, const Row &row, const QString &where, const QVariantList &whereParams)
{
    if (where.trimmed().isEmpty())
        throw everyRowRefused(QStringLiteral("UPDATE ") + table);
    return updateRows(table, row, QStringLiteral(" WHERE ") + where, whereParams);
}

int Connection::updateEveryRow(const QString &table, const Row &row)
{
    return updateRows(table, row, QString(), {});
}

int Connection::updateRows(const QString &table, const Row &row, const QString &condition,
                           const QVariantList &conditionParams)
{
    if (row.isEmpty())
        return 0;
    refuseNul(table, row);
    QStringList assignments;
    QVariantList values;
    const Row written = withFoldedText(table, row);
    for (const auto &[name, value] : written.fields()) {
        assignments << QStringLiteral("\"%1\" = ?").arg(name);
        values << value;
    }
    values << conditionParams;
    const QString sql = QStringLiteral("UPDATE %1 SET %2").arg(Identifier(table), assignments.join(QLatin1String(", ")));
    return changed(prepared(sql + condition, values));
}

bool Connection::tableExists(const QString &table)
{
    const QString sql = engine() == Engine::SQLite
        ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)")
        : QStringLiteral("SELECT count(*) FROM information_schema.tables "
                         "WHERE table_schema = current_schema() AND lower(table_name) = lower(?)");
    return scalar(sql, {table}).toLongLong() > 0;
}

bool Connection::columnExists(const QString &table, const QString &column)
{
    const QString sql = engine() == Engine::SQLite
        ? QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE lower(name) = lower(?)")
        : QStringLiteral("SELECT count(*) FROM information_schema.columns "
                         "WHERE table_schema = current_schema() AND lower(table_name) = lower(?) "
                         "AND lower(column_name) = lower(?)");
    return scalar(sql, {Identifier(table), column}).toLongLong() > 0;
}

void Connection::begin(bool write, const WhileWaiting &whileWaiting)
{
    // PostgreSQL: the mode is said each time, as a fixture may have left the session's default writing.
    if (engine() == Engine::SQLite)
        unprepared(write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    else if (serverMayWrite())
        ownStatement(QStringLiteral("BEGIN READ WRITE"), whileWaiting);
    else
        ownStatement(QStringLiteral("BEGIN READ ONLY"), whileWaiting);
    m_inTransaction = true;
}

void Connection::ownStatement(const QString &sql, const WhileWaiting &whileWaiting)
{
    if (engine() == Engine::PostgreSQL && whileWaiting.turn)
        inSession(sql, [&] { execOwnAwaited(sql, whileWaiting); });
    else
        unprepared(sql);
}

void Connection::commit()
{
    unprepared(QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

void Connection::rollback(const WhileWaiting &whileWaiting)
{
    m_inTransaction = false;
    ownStatement(QStringLiteral("ROLLBACK"), whileWaiting);
}

void Connection::setBusyTimeout(int milliseconds)
{
    if (engine() != Engine::SQLite)
        return;
    // The engine's own handler takes the place of the connection's.
    unprepared(QStringLiteral("PRAGMA busy_timeout = %1").arg(qMax(0, milliseconds)));
    m_busyWait.reset();
}

void Connection::setLockTimeout(int milliseconds)
{
    if (engine() == Engine::PostgreSQL)
        unprepared(localLockTimeout(milliseconds));
}

void Connection::setSessionLockTimeout(int milliseconds, const WhileWaiting &whileWaiting)
{
    if (engine() != Engine::PostgreSQL || milliseconds == m_sessionLockTimeout)
        return;
    if (m_inTransaction)
        throw DbError(QStringLiteral("A session setting is changed inside a transaction."));
    ownStatement(QStringLiteral("SET lock_timeout = %1").arg(milliseconds), whileWaiting);
    m_sessionLockTimeout = milliseconds;
}

// --- The kept read connections ---

namespace {

struct KeptReads {
    db::ConnectionSettings settings;
    std::vector<std::unique_ptr<Connection>> connections;
    // Renewed connections, kept a little longer for references taken before the renewal.
    std::deque<std::unique_ptr<Connection>> retired;
};

thread_local KeptReads keptReads;

void Retire(std::unique_ptr<Connection> connection)
{
    keptReads.retired.push_back(std::move(connection));
    while (keptReads.retired.size() > 4)
        keptReads.retired.pop_front();
}

}  // namespace

Connection &ReadConnection()
{
    KeptReads &kept = keptReads;
    if (!(kept.settings == db::ConnectionString)) {
        CloseReadConnection();
        kept.settings = db::ConnectionString;
    }
    std::vector<std::unique_ptr<Connection>> &connections = kept.connections;
    for (auto it = connections.begin(); it != connections.end();) {
        if ((*it)->lastStatementFailed() && !(*it)->inUse()) {
            Retire(std::move(*it));
            it = connections.erase(it);
        } else {
            ++it;
        }
    }
    for (const std::unique_ptr<Connection> &connection : connections) {
        if (!connection->inUse() && !connection->isReading() && !connection->inTransaction())
            return *connection;
    }
    connections.push_back(std::make_unique<Connection>(kept.settings));
    return *connections.back();
}

void CloseReadConnection()
{
    keptReads.connections.clear();
    keptReads.retired.clear();
}

// --- Transaction ---

Transaction::Transaction(Connection &connection, bool write) : m_connection(connection)
{
    m_connection.begin(write);
}

Transaction::~Transaction()
{
    if (!m_done && m_connection.inTransaction()) {
        try {
            m_connection.rollback();
        } catch (const DbError &) {
            // The connection is going away with its transaction; nothing more can be done here.
        }
    }
}

void Transaction::commit()
{
    m_connection.commit();
    m_done = true;
}

Savepoint::Savepoint(Connection &connection) : m_connection(connection)
{
    if (!m_connection.inTransaction())
        throw std::logic_error("A savepoint needs an open transaction.");
    m_connection.execUnprepared(QStringLiteral("SAVEPOINT step"));
}

Savepoint::~Savepoint()
{
    if (m_done)
        return;
    try {
        rollback();
    } catch (const DbError &) {
        // The transaction cannot go on; it ends with its session.
    }
}

void Savepoint::release()
{
    m_done = true;
    m_connection.execUnprepared(QStringLiteral("RELEASE SAVEPOINT step"));
}

void Savepoint::rollback()
{
    m_done = true;
    m_connection.execUnprepared(QStringLiteral("ROLLBACK TO SAVEPOINT step"));
    m_connection.execUnprepared(QStringLiteral("RELEASE SAVEPOINT step"));
}

}  // namespace db
