// The statements a write's take sends before it holds the lock: sent on the driver's own
// connection without blocking, with the program's thread turning a wait on the server meanwhile.

#include "database/awaitedstatement.h"
#include "database/database.h"
#include "database/serverwait.h"

#include <QDeadlineTimer>
#include <QSqlDriver>

#include <algorithm>
#include <atomic>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace db {

PGconn *ServerConnection(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver's type name is the struct's, behind libpq's typedef.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

namespace {

// The statement's ? marks as the server's numbered ones; the layer's own statements hold no ? in
// a literal.
QByteArray numberedMarks(const QString &sql)
{
    QString numbered;
    int mark = 0;
    for (const QChar c : sql)
        numbered += c == u'?' ? QStringLiteral("$%1").arg(++mark) : QString(c);
    return numbered.toUtf8();
}

// When the server took a cancel request, in QDeadlineTimer's milliseconds; 0 while it has not, and
// for good when the request could not be sent.
using CancelTaken = std::shared_ptr<std::atomic<qint64>>;

// Asks the server to cancel what the session runs, on a connection of the request's own and off
// this thread, as opens are: a server gone may keep the request in its connect for long.
CancelTaken sendCancel(PGconn *connection)
{
    auto taken = std::make_shared<std::atomic<qint64>>(0);
    PGcancel *cancel = PQgetCancel(connection);
    if (!cancel)
        return taken;
    std::thread([cancel, taken] {
        char error[256];
        // The server closes the request's connection once it has acted on it.
        if (PQcancel(cancel, error, sizeof error))
            *taken = QDeadlineTimer::current().deadline();
        PQfreeCancel(cancel);
    }).detach();
    return taken;
}

// Ends the session from this side: the server finds it closed and rolls its transaction back, and
// the driver counts the connection as broken.
void cut(PGconn *connection)
{
    ::shutdown(PQsocket(connection), SHUT_RDWR);
    PQconsumeInput(connection);
}

// Waits for the socket to be readable up to the bound or a turn's time, whichever is sooner.
void pollOnce(PGconn *connection, const QDeadlineTimer &bound, int everyMilliseconds)
{
    pollfd socket{PQsocket(connection), POLLIN, 0};
    const qint64 left = bound.remainingTime();
    ::poll(&socket, 1, left < 0 ? everyMilliseconds : static_cast<int>(qMin<qint64>(left, everyMilliseconds)));
}

// Every result of what was sent on the connection, read as it comes: the thread turns while none
// has come for whileWaiting's time, and never once one has. At the bound the lock statement is
// cancelled: the server is given a little longer to take the cancel, and as long again from its
// taking to answer. Whatever is still unanswered then has its connection cut, so the driver finds
// it closed. A statement answered before the server took its cancel has its session ended as well:
// the cancel, when it comes, would stop whatever the session ran next. The connection's own failure
// comes as a result.
std::vector<Result> awaitResults(PGconn *connection, const WhileWaiting &whileWaiting, Answer &answer)
{
    // What has come is read before more is taken from the socket: a read that finds the connection
    // closed drops the pipeline's statements still queued, and with them their answers that came
    // just before the end (a server that ends the session says why as it closes).
    const auto answered = [connection] {
        return !PQisBusy(connection) || !PQconsumeInput(connection) || !PQisBusy(connection);
    };
    // In a pipeline each statement's results end with none, and the whole with the sync.
    const bool pipelined = PQpipelineStatus(connection) != PQ_PIPELINE_OFF;
    QDeadlineTimer bound = whileWaiting.giveUp;
    CancelTaken cancelTaken;
    std::vector<Result> results;
    for (;;) {
        while (!answered()) {
            if (const qint64 takenAt = cancelTaken ? cancelTaken->load() : 0)
                bound.setDeadline(takenAt + ServerWaitTiming().cancelAnswerMilliseconds);
            if (bound.hasExpired()) {
                if (whileWaiting.cancelAtGiveUp && !answer.cancelled) {
                    answer.cancelled = true;
                    cancelTaken = sendCancel(connection);
                    bound.setRemainingTime(ServerWaitTiming().cancelAnswerMilliseconds);
                    continue;
                }
                cut(connection);
                answer.gaveUp = true;
                break;
            }
            pollOnce(connection, bound, whileWaiting.everyMilliseconds);
            if (!answered() && whileWaiting.turn)
                whileWaiting.turn();
        }
        Result result(PQgetResult(connection), &PQclear);
        if (!result) {
            if (pipelined && PQstatus(connection) == CONNECTION_OK && !answer.gaveUp)
                continue;
            break;
        }
        if (PQresultStatus(result.get()) == PGRES_PIPELINE_SYNC)
            break;
        results.push_back(std::move(result));
    }
    if (cancelTaken && *cancelTaken == 0 && !answer.gaveUp) {
        cut(connection);
        answer.ended = true;
    }
    return results;
}

Answer awaitAnswer(PGconn *connection, bool sent, const WhileWaiting &whileWaiting)
{
    Answer answer;
    if (sent)
        answer.results = awaitResults(connection, whileWaiting, answer);
    // The first failure is the cause: a statement after it in a pipeline is only aborted.
    const auto failed = std::find_if(answer.results.cbegin(), answer.results.cend(), [](const Result &result) {
        const ExecStatusType status = PQresultStatus(result.get());
        return status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK;
    });
    if (failed != answer.results.cend()) {
        answer.code = QString::fromLatin1(PQresultErrorField(failed->get(), PG_DIAG_SQLSTATE));
        answer.failure = QString::fromUtf8(PQresultErrorMessage(failed->get())).trimmed();
    }
    answer.failed = answer.results.empty() || failed != answer.results.cend();
    if (answer.failed && answer.failure.isEmpty())
        answer.failure = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    return answer;
}

}  // namespace

PGconn *Connection::awaitableConnection(const QString &sql)
{
    PGconn *connection = ServerConnection(database());
    // Sent only on a connection that holds no other statement's rows still to be read. The driver
    // reads the end of a statement's results only as it sends its next: that end is read here.
    if (connection && !isReading() && PQtransactionStatus(connection) == PQTRANS_ACTIVE && PQconsumeInput(connection))
        while (!PQisBusy(connection))
            if (Result rest(PQgetResult(connection), &PQclear); !rest)
                break;
    if (!connection || isReading() || PQisBusy(connection) || PQtransactionStatus(connection) == PQTRANS_ACTIVE)
        throw std::logic_error("A statement awaited on a connection that is still reading: " + sql.toStdString());
    return connection;
}

QByteArray Connection::awaitedStatementName(const QString &sql, const WhileWaiting &whileWaiting)
{
    const auto kept = m_awaitedStatements.constFind(sql);
    if (kept != m_awaitedStatements.constEnd())
        return *kept;
    // A name of its own, which none of the driver's prepared statements takes.
    const QByteArray name = "kivor_awaited_" + QByteArray::number(m_awaitedStatements.size() + 1);
    PGconn *connection = ServerConnection(database());
    const bool sent = PQsendPrepare(connection, name.constData(), numberedMarks(sql).constData(), 0, nullptr);
    WhileWaiting preparing = whileWaiting;
    preparing.cancelAtGiveUp = false;
    requireAnswered(awaitAnswer(connection, sent, preparing), sql);
    m_awaitedStatements.insert(sql, name);
    return name;
}

void Connection::requireAnswered(const Answer &answer, const QString &sql)
{
    // The session cut at the bound is not used again, and what was sent on it is not sent again on
    // a new one: the bound is spent.
    if (answer.gaveUp) {
        m_sessionEnded = true;
        throw DbError(QStringLiteral("timeout expired")).about(m_settings);
    }
    // The lock statement answered after the bound, before its cancel was taken: the lock stayed
    // held past the bound, and the session that got it is ended.
    if (answer.ended)
        throw DbError(QStringLiteral("The lock came after the bound; its session was ended."), QString(), true);
    // The lock statement cancelled at the bound found the lock held all that time.
    const bool busy = answer.code == QLatin1String("55P03") ||
                      (answer.cancelled && answer.code == QLatin1String("57014"));
    if (answer.failed)
        fail(answer.failure, answer.code, busy, sql);
}

namespace {

// A row's first value as the layer hands it back: none without a row, a null text for NULL.
QVariant firstValueOf(const PGresult *rows)
{
    if (PQntuples(rows) == 0)
        return {};
    if (PQgetisnull(rows, 0, 0))
        return QVariant(QMetaType::fromType<QString>());
    return QString::fromUtf8(PQgetvalue(rows, 0, 0));
}

}  // namespace

bool Connection::sendPrepared(PGconn *connection, const QByteArray &name, const Statement &statement)
{
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    texts.reserve(statement.params.size());
    for (const QVariant &param : statement.params) {
        const QVariant value = bindable(param);
        texts.push_back(value.isNull() ? QByteArray() : value.toString().toUtf8());
        values.push_back(value.isNull() ? nullptr : texts.back().constData());
    }
    CountStatementSent();
    return PQsendQueryPrepared(connection, name.constData(), static_cast<int>(values.size()), values.data(), nullptr,
                               nullptr, 0);
}

QVariantList Connection::execAnswerAwaited(const QList<Statement> &statements, const WhileWaiting &whileWaiting,
                                           const QString &first, const QString &last)
{
    const QString &sql = statements.constFirst().sql;
    PGconn *connection = awaitableConnection(sql);
    // A statement new to this session is prepared in a round trip of its own, before the one send.
    QList<QByteArray> names;
    for (const Statement &statement : statements)
        names << awaitedStatementName(statement.sql, whileWaiting);
    // More than one statement go in one send, each answered in its turn.
    const bool pipelined = !first.isEmpty() || !last.isEmpty() || statements.size() > 1;
    if (pipelined && !PQenterPipelineMode(connection))
        throw std::logic_error("A pipeline could not begin for: " + sql.toStdString());
    const auto sendOwn = [connection](const QString &own) {
        CountStatementSent();
        return PQsendQueryParams(connection, own.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    };
    bool sent = first.isEmpty() || sendOwn(first);
    for (qsizetype i = 0; i < statements.size(); ++i)
        sent = sent && sendPrepared(connection, names[i], statements[i]);
    sent = sent && (last.isEmpty() || sendOwn(last));
    if (pipelined)
        sent = sent && PQpipelineSync(connection);
    const Answer answer = awaitAnswer(connection, sent, whileWaiting);
    if (pipelined)
        PQexitPipelineMode(connection);
    const std::size_t valuesAt = first.isEmpty() ? 0 : 1;
    const auto done = [&answer](std::size_t at) {
        return at < answer.results.size() && PQresultStatus(answer.results[at].get()) == PGRES_COMMAND_OK;
    };
    // The transaction stands from its BEGIN's answer: one whose BEGIN did not answer began nothing,
    // and may begin again on a new session; one whose COMMIT answered has ended.
    if (first.startsWith(QLatin1String("BEGIN")))
        m_inTransaction = done(0) && (last.isEmpty() || !done(valuesAt + statements.size()));
    requireAnswered(answer, sql);
    if (answer.results.size() < valuesAt + statements.size())
        throw std::logic_error("Fewer answers than statements for: " + sql.toStdString());
    m_lastStatementFailed = false;
    QVariantList firstValues;
    for (qsizetype i = 0; i < statements.size(); ++i)
        firstValues << firstValueOf(answer.results[valuesAt + i].get());
    return firstValues;
}

void Connection::execOwnAwaited(const QString &sql, const WhileWaiting &whileWaiting)
{
    PGconn *connection = awaitableConnection(sql);
    CountStatementSent();
    const bool sent = PQsendQuery(connection, sql.toUtf8().constData());
    WhileWaiting own = whileWaiting;
    own.cancelAtGiveUp = false;
    requireAnswered(awaitAnswer(connection, sent, own), sql);
    m_lastStatementFailed = false;
}

}  // namespace db
