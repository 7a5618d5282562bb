// Makes the empty base database shipped beside the program (kivor.md_).
#include "database/database.h"
#include "database/schema.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makebasedb FILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QFile::remove(path);
    try {
        db::Connection connection = db::Connection::createSqliteFile(path);
        schema::CreateBaseTables(connection);
        // A file that is copied around must stand alone: no write-ahead log beside it.
        connection.leaveWriteAheadLog();
    } catch (const db::DbError &error) {
        std::fprintf(stderr, "makebasedb: %s\n", error.what());
        return 1;
    }
    return 0;
}
