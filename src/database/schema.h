#pragma once
// The base tables that a new database starts with: the empty base file kivor.md_ shipped beside
// the program, and a new PostgreSQL catalogue. Later columns and tables come from the schema
// upgrade at the first start, as they do for an old database.

#include "database/database.h"

namespace schema {

struct Column {
    QString name;
    db::Role role;
    int width = 0;
};

struct Table {
    QString name;
    QList<Column> columns;
};

// The base tables with their columns.
const QList<Table> &BaseTables();

// The DDL of one table for the connection's engine.
QString CreateTableSql(const db::Dialect &dialect, const Table &table);
// The DDL that adds a column to a table.
QString AddColumnSql(const db::Dialect &dialect, const QString &table, const Column &column);
// The DDL of an index unless it exists; terms are plain names or the Dialect's index terms.
QString CreateIndexSql(const QString &name, const QString &table, const QString &terms);

// Creates the base tables and their single rows (config, transactionnumber, playernumber and the
// "Administrator" staff row) in one transaction.
void CreateBaseTables(db::Connection &connection);

// The site's master password, kept as a hash in config.master_password.
QString DefaultMasterPassword();

}  // namespace schema
