#pragma once
// What the connection's awaited statements share with the rest of the database layer.

#include <QSqlDatabase>
#include <QString>

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace db {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// What the server answered to what was sent: its results, or why it failed.
struct Answer {
    std::vector<Result> results;
    bool gaveUp = false;     // nothing came by the bound: the connection was cut
    bool cancelled = false;  // the server was asked to cancel the statement at the bound
    bool ended = false;      // answered before the server took the cancel: the session was ended
    bool failed = false;
    QString failure;  // the first failed result's text, or the connection's
    QString code;
};

// Counts a statement sent to an engine (StatementsSent).
void CountStatementSent();

// The driver's own connection to the server; none for a connection of another engine.
PGconn *ServerConnection(const QSqlDatabase &db);

}  // namespace db
