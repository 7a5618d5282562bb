#pragma once
// Files, failures and players for the import tests: bytes written as another system wrote them,
// a database that refuses one row or skips its change, and the register read back.

#include "exchange/importnames.h"
#include "receipts/buyinfixtures.h"
#include "support/refusedwrites.h"

#include <QFile>
#include <QTest>

namespace import_test {

using namespace buyin_test;

inline QString WriteBytes(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// Makes the database refuse to add a row to the table whose column holds the value, as a full
// disk or a lost server would refuse it in the middle of a run.
inline void RefuseInsert(db::Connection &c, const QString &table, const QString &column, const QString &value)
{
    testsupport::RefuseWrites(c, QStringLiteral("INSERT"), table, QStringLiteral("NEW.%1 = '%2'").arg(column, value));
}

// Makes the database skip, without an error, every change of the table's rows whose column holds
// the value: a conditional update then changes no row, as when another workstation got there first.
inline void IgnoreUpdate(db::Connection &c, const QString &table, const QString &column, const QString &value)
{
    db::FixtureWrites fixture;
    if (c.engine() == db::Engine::SQLite) {
        c.execUnprepared(QStringLiteral("CREATE TRIGGER ignore_%1 BEFORE UPDATE ON %1 WHEN CAST(OLD.%2 AS TEXT) = '%3' "
                                        "BEGIN SELECT RAISE(IGNORE); END")
                             .arg(table, column, value));
        return;
    }
    c.execUnprepared(QStringLiteral("CREATE FUNCTION ignore_%1() RETURNS trigger AS $$ BEGIN "
                                    "IF CAST(OLD.%2 AS TEXT) = '%3' THEN RETURN NULL; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                         .arg(table, column, value));
    c.execUnprepared(QStringLiteral("CREATE TRIGGER ignore_%1 BEFORE UPDATE ON %1 FOR EACH ROW "
                                    "EXECUTE FUNCTION ignore_%1()")
                         .arg(table));
}

// "number|first|last" of every player, by id, with the other columns asked for after them.
inline QStringList Players(db::Connection &c, const QStringList &more = {})
{
    QStringList columns{QStringLiteral("player_number"), QStringLiteral("first_name"), QStringLiteral("last_name")};
    columns << more;
    db::Query q = c.select(QStringLiteral("SELECT %1 FROM players ORDER BY id").arg(db::ColumnList(columns)));
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (const QString &column : columns)
            values << q.text(column);
        rows << values.join(u'|');
    }
    return rows;
}

// What keeps a batch after the first from its write lock.
enum class LockAfterFirst { Held, Failing };

// The rows of a run whose lock is not taken after its first batch, and the reason the import
// gives for stopping. Held: the user answers No to "Retry ?".
inline void AddLockAfterFirstRows()
{
    QTest::addColumn<LockAfterFirst>("lock");
    QTest::addColumn<QString>("why");
    QTest::newRow("held by another workstation") << LockAfterFirst::Held << ImportLockDeclined;
    QTest::newRow("failing") << LockAfterFirst::Failing << QStringLiteral("database or disk is full");
}

}  // namespace import_test

Q_DECLARE_METATYPE(import_test::LockAfterFirst)
