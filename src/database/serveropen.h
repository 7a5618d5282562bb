#pragma once
// Opening a PostgreSQL connection from the program's thread without freezing the window.

#include "database/database.h"

namespace db {

// Opens the connection. On the program's thread it opens on a thread of its own meanwhile, and the
// program's thread turns a wait on the server (db::ServerWait) for the connection timeout a server
// that does not answer takes; the wait is shown after a second. The driver then goes to the
// program's thread, where the connection is used. A connection asked for inside a turn of another
// wait is not opened: that wait must end first (WaitingForServer is thrown).
bool OpenWithoutFreezing(QSqlDatabase &db);

// The refusal of what was asked for inside a wait on the server that it would have to wait on
// itself: a busy answer, so a take that tries once gives up without a word.
DbError WaitingForServer();

}  // namespace db
