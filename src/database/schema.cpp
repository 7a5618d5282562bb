/*
 * Describes the base schema as plain data and turns it into DDL for whichever engine the
 * connection uses. makeBaseTables builds each table as a list of Column values (a name and a
 * db::Role), and BaseTables keeps that list for the life of the process. CreateTableSql renders
 * any Table through Dialect::typeWord, so one description serves both engines. CreateBaseTables
 * creates every base table in list order and then seeds the single rows that later code reads. All
 * of this runs under one write permit and one db::Transaction, which is committed only after the
 * last insert.
 */
#include "database/schema.h"

#include "database/configsettings.h"
#include "values/passwords.h"

namespace schema {

namespace {

using db::Role;

// Three columns for each seat from 1 to db::SeatsPerTableRow, in seat order: pid and txid as whole
// numbers and pname as text, each named by db::SeatColumn. For N seats this gives 3N columns, for
// example 36 when N is 12.
QList<Column> seatSlots()
{
    QList<Column> columns;
    for (int n = 1; n <= db::SeatsPerTableRow; ++n) {
        columns << Column{db::SeatColumn(n, QStringLiteral("pid")), Role::Whole}
                << Column{db::SeatColumn(n, QStringLiteral("pname")), Role::Text}
                << Column{db::SeatColumn(n, QStringLiteral("txid")), Role::Whole};
    }
    return columns;
}

// Tables come out in the order they are appended, and CreateBaseTables creates them in that order.
// Within each Table, the column order is the order of its CREATE TABLE.
QList<Table> makeBaseTables()
{
    // Every table's first column is this identity id.
    const Column id{QStringLiteral("id"), Role::Identity};
    // Names are converted from Latin-1 literals, and the width stays 0, so typeWord gets each
    // role's default width.
    auto col = [](const char *name, Role role) { return Column{QString::fromLatin1(name), role}; };

    QList<Table> tables;
    // The single-row tables carry an id too, so that "the first row" is the lowest id on both engines.
    QList<Column> config{id};
    // Only settings marked base get a column here; the upgrade's addConfig adds the other
    // settings' columns later, checking first whether each one exists.
    for (const config::Setting &setting : config::Settings())
        if (setting.base)
            config << setting.definition();
    // master_password comes after every base setting, so it is the config table's last column.
    config << col("master_password", Role::Text);
    tables << Table{QStringLiteral("config"), config};
    tables << Table{QStringLiteral("staff"),
                    {id, col("firstname", Role::Text), col("lastname", Role::Text), col("title", Role::Text),
                     col("loginid", Role::Text), col("password", Role::Text), col("accesslevel", Role::Whole),
                     col("inactive", Role::Boolean), col("lastlogin", Role::Text)}};
    tables << Table{QStringLiteral("players"),
                    {id,
                     col("player_number", Role::Text),
                     col("first_name", Role::Text),
                     col("last_name", Role::Text),
                     col("nickname", Role::Text),
                     col("street", Role::Text),
                     col("suburb", Role::Text),
                     col("postcode", Role::Text),
                     col("mobile", Role::Text),
                     col("phone", Role::Text),
                     col("email", Role::Text),
                     col("gender", Role::Text),
                     col("source", Role::Text),
                     col("dob", Role::Date),
                     col("notes", Role::LongText),
                     col("collect_venue_name", Role::Text),
                     col("consent_signed", Role::Boolean),
                     col("points", Role::Number),
                     col("last_tournament_play_date", Role::Date),
                     col("last_tournament_id", Role::Whole),
                     col("last_tournament_buyin", Role::Money),
                     col("last_single_play_date", Role::Date),
                     col("last_single_id", Role::Whole),
                     col("last_single_buyin", Role::Money),
                     col("total_buyin_to_date", Role::Money),
                     col("last_prize_date", Role::Date),
                     col("last_prize_amount", Role::Money),
                     col("last_prize_tournament_id", Role::Whole),
                     col("total_prizes_to_date", Role::Money)}};
    // tables.last() is players only because players was appended just above; putting another table
    // between the two would attach the folded columns to the wrong table.
    for (const QString &searched : db::FoldedSearchColumns(QStringLiteral("players")))
        tables.last().columns << Column{db::FoldedColumn(QStringLiteral("players"), searched), Role::Text};
    // A single-row counter that CreateBaseTables seeds with 0.
    tables << Table{QStringLiteral("playernumber"), {id, col("player_number", Role::WideWhole)}};
    tables << Table{QStringLiteral("tournament"),
                    {id,
                     col("event_name", Role::Text),
                     col("date", Role::Date),
                     col("time", Role::Time),
                     col("venue", Role::Text),
                     col("venueid", Role::Whole),
                     col("type", Role::Text),
                     col("tables", Role::Whole),
                     col("seats_per_table", Role::Whole),
                     col("buy_in", Role::Money),
                     col("admin_fee", Role::Money),
                     col("re_buy", Role::Money),
                     col("rebuy_admin", Role::Money),
                     col("rebuy_other", Role::Money),
                     col("addon", Role::Money),
                     col("addon_admin", Role::Money),
                     col("addon_other", Role::Money),
                     col("prize_guarantee", Role::Money),
                     col("allow_rebuy", Role::Boolean),
                     col("re_buy_round", Role::Whole),
                     col("non_cash", Role::Boolean),
                     col("points", Role::Number),
                     col("total_collected", Role::Money),
                     col("no_of_entries", Role::Whole),
                     col("closed", Role::Boolean),
                     col("rake_percent", Role::Number),
                     col("total_paid", Role::Number),
                     col("banked", Role::Number)}};
    // Kept as a named local so that the seat columns can be appended after its own columns before
    // it joins the list.
    Table tablesTable{QStringLiteral("tables"),
                      {id,
                       col("name", Role::Text),
                       col("sort", Role::Text),
                       col("tournament_id", Role::Whole),
                       col("event_name", Role::Text),
                       col("date", Role::Date),
                       col("time", Role::Time),
                       col("single", Role::Boolean),
                       col("single_start", Role::Boolean),
                       col("single_buy_in", Role::Money),
                       col("single_admin_fee", Role::Money),
                       col("single_other_fee", Role::Money),
                       col("no_of_players", Role::Whole),
                       col("no_seated", Role::Whole),
                       col("points", Role::Number)}};
    // The seat columns follow points, so every seat column comes after the table's fixed columns.
    tablesTable.columns << seatSlots();
    tables << tablesTable;
    tables << Table{QStringLiteral("transactions"),
                    {id,
                     col("transaction_no", Role::Whole),
                     col("event_name", Role::Text),
                     col("tournament_id", Role::Whole),
                     col("event_date", Role::Date),
                     col("event_time", Role::Time),
                     col("admin_fee", Role::Money),
                     col("other_fee", Role::Money),
                     col("venue_id", Role::Whole),
                     col("venue_name", Role::Text),
                     col("table_id", Role::Whole),
                     col("table_name", Role::Text),
                     col("seat", Role::Whole),
                     col("player_id", Role::Whole),
                     col("player_name", Role::Text),
                     col("player_number", Role::Number),
                     col("staff_id", Role::Whole),
                     col("staff_name", Role::Text),
                     col("amount", Role::Money),
                     col("type", Role::Text),
                     col("description", Role::Text),
                     col("date", Role::Date),
                     col("time", Role::Time),
                     col("place", Role::Whole),
                     col("points", Role::Number),
                     col("chip_count", Role::Number),
                     col("freeroll_used", Role::Money)}};
    // The transaction number counter, a single row seeded with 0 like playernumber.
    tables << Table{QStringLiteral("transactionnumber"), {id, col("number", Role::WideWhole)}};
    tables << Table{QStringLiteral("prizes"),
                    {id, col("place", Role::Whole), col("amount", Role::Money), col("percent", Role::Money),
                     col("tournament_id", Role::Whole), col("event_name", Role::Text),
                     col("single_table_id", Role::Whole), col("single_table_name", Role::Text),
                     col("total_pool", Role::Money), col("player_id", Role::Whole),
                     col("player_name", Role::Text), col("transaction_no", Role::Whole)}};
    tables << Table{QStringLiteral("banking"),
                    {id, col("bdate", Role::Date), col("btime", Role::Time), col("bank_amount", Role::Money),
                     col("float", Role::Money), col("drawer", Role::Money), col("debit", Role::Money),
                     col("credit", Role::Money), col("balance", Role::Money), col("comment", Role::Text),
                     col("staff_id", Role::Whole), col("staff_name", Role::Text)}};
    return tables;
}

}  // namespace

// The list is a function-local static, so it is built on the first call (C++ makes that
// initialisation thread-safe), and every later call returns the same list by reference.
const QList<Table> &BaseTables()
{
    static const QList<Table> tables = makeBaseTables();
    return tables;
}

// Column names are wrapped in double quotes here, while the table name goes through
// db::Identifier. For example, staff with id and firstname gives CREATE TABLE followed by the
// quoted staff name and ("id" typeWord(Identity, 0), "firstname" typeWord(Text, 0)).
QString CreateTableSql(const db::Dialect &dialect, const Table &table)
{
    QStringList columns;
    for (const Column &c : table.columns)
        columns << QStringLiteral("\"%1\" %2").arg(c.name, dialect.typeWord(c.role, c.width));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(db::Identifier(table.name), columns.join(QLatin1String(", ")));
}

// There is no existence check in the statement, so callers test ColumnExists first, as the
// upgrade's addColumns does.
QString AddColumnSql(const db::Dialect &dialect, const QString &table, const Column &column)
{
    return QStringLiteral("ALTER TABLE %1 ADD \"%2\" %3")
        .arg(db::Identifier(table), db::Identifier(column.name), dialect.typeWord(column.role, column.width));
}

// terms are inserted exactly as given, so they can be Dialect expressions. IF NOT EXISTS lets the
// upgrade run this again on every start without failing.
QString CreateIndexSql(const QString &name, const QString &table, const QString &terms)
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(db::Identifier(name), db::Identifier(table), terms);
}

// Returns plain text; both callers (CreateBaseTables and the upgrade) store only HashPassword of
// it.
QString DefaultMasterPassword()
{
    return QStringLiteral("pinecot8");
}

// The permit is taken before the transaction, so the transaction is destroyed before the permit.
void CreateBaseTables(db::Connection &connection)
{
    db::WritePermit permit(connection);
    db::Transaction transaction(connection);
    // DDL goes through execUnprepared with no bound values.
    for (const Table &table : BaseTables())
        connection.execUnprepared(CreateTableSql(connection.dialect(), table));
    // Only settings that are base and have a valid default value are written; the rest of the
    // config columns stay unset in this first row.
    db::Row config;
    for (const config::Setting &setting : config::Settings())
        if (setting.base && setting.value.isValid())
            config.set(setting.column, setting.value);
    config.set(QStringLiteral("master_password"), HashPassword(DefaultMasterPassword()));
    // This first insert is the row that the upgrade's Upgrader later finds as min(id) of config.
    connection.insert(QStringLiteral("config"), config);
    connection.insert(QStringLiteral("transactionnumber"), db::Row().set(QStringLiteral("number"), 0));
    connection.insert(QStringLiteral("playernumber"), db::Row().set(QStringLiteral("player_number"), 0));
    // The Administrator gets access level 3. Its password is a QVariant that has the QString type
    // but no value, which differs from the empty QString() given to the other text fields.
    connection.insert(QStringLiteral("staff"),
                      db::Row()
                          .set(QStringLiteral("firstname"), QStringLiteral("Administrator"))
                          .set(QStringLiteral("lastname"), QString())
                          .set(QStringLiteral("title"), QString())
                          .set(QStringLiteral("loginid"), QString())
                          .set(QStringLiteral("password"), QVariant(QMetaType::fromType<QString>()))
                          .set(QStringLiteral("accesslevel"), 3)
                          .set(QStringLiteral("inactive"), false)
                          .set(QStringLiteral("lastlogin"), QString()));
    // Commits only after every table and all four seed rows are in place.
    transaction.commit();
}

}  // namespace schema
