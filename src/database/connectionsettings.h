#pragma once
// How the program reaches its database: the engine and where, as every connection is opened.

#include <QString>

namespace db {

// How connections are opened. Each part goes to the driver as a field of its own.
struct ConnectionSettings {
    enum class Engine { SQLite, PostgreSQL };
    Engine engine = Engine::SQLite;
    QString database;  // SQLite: the file; PostgreSQL: the catalogue
    QString host;      // PostgreSQL only
    int port = -1;     // PostgreSQL only; -1 = the driver's default
    QString userName;  // PostgreSQL only; blank with a blank password: trusted login
    QString password;
    bool readOnly = false;  // the clock only reads
    int connectTimeout = 10;  // seconds a PostgreSQL connection may take to open

    // A description for messages; never shows the password.
    QString describe() const;
    // Whether the path names the SQLite file or a file SQLite keeps beside it (-wal, -shm,
    // -journal). Only SQLite may open these: closing any other descriptor on one of them drops
    // every lock SQLite holds on it in this process.
    bool ownsFile(const QString &path) const;
    bool operator==(const ConnectionSettings &) const = default;
};

// The program's own connection, set when the workstation's settings are loaded.
inline ConnectionSettings ConnectionString;

}  // namespace db
