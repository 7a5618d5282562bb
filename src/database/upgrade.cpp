#include "database/upgrade.h"

#include "database/configsettings.h"
#include "database/schema.h"
#include "database/writelock.h"
#include "values/mMain.h"
#include "values/passwords.h"
#include "values/splash.h"
#include "values/textfile.h"
#include "values/texthelpers.h"

#include <QDir>
#include <QFileInfo>

using namespace mMain;
using db::Role;
using schema::Column;

namespace {

// The column types of the upgrade, by the words the tables are described with.
namespace type {
Column bit(const char *name) { return {QString::fromLatin1(name), Role::Boolean}; }
Column text(const char *name, int width) { return {QString::fromLatin1(name), Role::Text, width}; }
Column wide(const char *name) { return {QString::fromLatin1(name), Role::WideWhole}; }
Column whole(const char *name) { return {QString::fromLatin1(name), Role::Whole}; }
Column money(const char *name) { return {QString::fromLatin1(name), Role::Money}; }
Column date(const char *name) { return {QString::fromLatin1(name), Role::Date}; }
Column identity() { return {QStringLiteral("id"), Role::Identity}; }
}  // namespace type

// One column for each of the twelve seats: the prefix, the seat number and the suffix.
QList<Column> seatColumns(const QString &prefix, const QString &suffix, Role role, int width = 0)
{
    QList<Column> columns;
    for (int n = 1; n <= db::SeatsPerTableRow; ++n)
        columns << Column{prefix + QString::number(n) + suffix, role, width};
    return columns;
}

// The steps, run in order on the one connection of the upgrade's write session. Each step asks
// whether its first column or its table is there and acts only when it is not, so the list runs
// on a database of any age and a second run changes nothing but the stamp.
class Upgrader {
public:
    explicit Upgrader(db::Connection &connection) : m_c(connection)
    {
        const QVariant id = m_c.scalar(QStringLiteral("SELECT min(id) FROM config"));
        if (id.isNull())
            throw db::DbError(QStringLiteral("The config table holds no row."));
        m_configId = id.toLongLong();
        if (ColumnExists(QStringLiteral("config"), QStringLiteral("data_version"), m_c))
            m_dataVersion = configValue(QStringLiteral("data_version")).toString();
        if (ColumnExists(QStringLiteral("config"), QStringLiteral("system_style"), m_c))
            m_style = configValue(QStringLiteral("system_style"));
    }

    void run()
    {
        addConfig({"print_fees"});
        addConfig({"stop_single_table_duplicate"});
        addConfig({"mobile"});
        addConfig({"webservice_lookup", "webservice_url", "webservice_query", "webservice_response"});
        addColumns(QStringLiteral("tournament"), {type::bit("allow_addon")});
        if (addColumns(QStringLiteral("tournament"), {type::wide("addon_no")}))
            fillAll(QStringLiteral("tournament"), db::Row().set(QStringLiteral("addon_no"), 0));
        if (dataVersionAgainst("1.3.8") >= 0 && dataVersionAgainst("1.4.9") <= 0)
            markPaymentTypes();
        addConfig({"receipt_header"});
        if (dataVersionAgainst("1.4.3") < 0)
            renewQualifiers();
        addConfig({"hide_tourny"});
        addConfig({"payment_1", "payment_2", "payment_3", "payment_4", "payment_5", "payment_6", "payment_7"});
        if (addColumns(QStringLiteral("transactions"), {type::text("payment_type", 30)}))
            fillAll(QStringLiteral("transactions"), db::Row().set(QStringLiteral("payment_type"), QStringLiteral("Cash")));
        addTable({QStringLiteral("flights"), {type::identity(), type::text("name", 50), type::bit("closed")}});
        if (addTable({QStringLiteral("lock"), {type::identity(), type::bit("lock")}}))
            m_c.insert(QStringLiteral("lock"), db::Row().set(QStringLiteral("lock"), false));
        addColumns(QStringLiteral("staff"), {type::bit("all_player_fields")});
        addColumns(QStringLiteral("tables"), {type::bit("single_duplicate")});
        if (addColumns(QStringLiteral("tables"), seatColumns(QStringLiteral("use_seat_"), QString(), Role::Boolean))) {
            db::Row usable;
            for (int n = 1; n <= db::SeatsPerTableRow; ++n)
                usable.set(QStringLiteral("use_seat_%1").arg(n), true);
            fillAll(QStringLiteral("tables"), usable);
        }
        addColumns(QStringLiteral("tables"), {type::whole("no_seats_used")});
        if (addColumns(QStringLiteral("tables"), seatColumns(QStringLiteral("seat_"), QStringLiteral("_pnumber"), Role::Text, 50)))
            markOccupiedSeats();
        addColumns(QStringLiteral("tournament"), {type::bit("duplicate")});
        addColumns(QStringLiteral("tournament"), {type::money("prize_contribution")});
        addColumns(QStringLiteral("tournament"), {type::bit("print_receipt")});
        addColumns(QStringLiteral("tournament"), {type::bit("random_seating")});
        addColumns(QStringLiteral("tournament"), {type::bit("manual_seating")});
        addColumns(QStringLiteral("tournament"), {type::money("other_fee")});
        if (addColumns(QStringLiteral("tournament"), {type::wide("flight_id")}))
            fillAll(QStringLiteral("tournament"), db::Row().set(QStringLiteral("flight_id"), 0));
        addColumns(QStringLiteral("players"), {type::text("last_update_type", 4)});
        addColumns(QStringLiteral("players"), {type::date("last_update_date")});
        addColumns(QStringLiteral("players"), {type::text("old_player_number", 50)});
        addColumns(QStringLiteral("players"), {type::text("other_names", 60)});
        if (addColumns(QStringLiteral("players"), {type::text("soundex", 8)}))
            fillSoundex();
        addConfig({"data_version"});
        addConfig({"last_import"});
        addConfig({"last_export"});
        addConfig({"player_no_digits"});
        addConfig({"datasync_date"});
        addConfig({"start_multiseatingchart"});
        addConfig({"nationality"});
        addConfig({"mag_cards"});
        addConfig({"print_reference_no", "print_received_by"});
        addConfig({"user_win_csymbol"});
        addConfig({"nickname_duplicates"});
        addConfig({"nickname_blank"});
        addConfig({"clock_24hr"});
        addConfig({"print_receipts"});
        addConfig({"auto_program_upgrade"});
        addConfig({"auto_player_no"});
        addConfig({"use_fpp", "fpp_percent", "fpp_value"});
        addConfig({"nickname"});
        addConfig({"receipt_footer_2"});
        addConfig({"playernumber"});
        addConfig({"datasync", "datasync_manual", "datasync_url"});
        addColumns(QStringLiteral("transactions"), {type::money("fpp_fee")});
        addColumns(QStringLiteral("transactions"), {type::wide("fpp_points")});
        if (addColumns(QStringLiteral("players"), {type::wide("fpp_points")}))
            fillAll(QStringLiteral("players"), db::Row().set(QStringLiteral("fpp_points"), 0));
        addColumns(QStringLiteral("tournament"), {type::bit("use_points")});
        addColumns(QStringLiteral("tournament"), {type::wide("total_points")});
        addTable({QStringLiteral("points"),
                  {type::identity(), type::wide("tournament_id"), type::text("event_name", 50), type::wide("place"),
                   type::wide("points"), type::wide("total_pool"), type::wide("player_id"),
                   type::text("player_name", 50), type::wide("transaction_no")}});
        if (addTable({QStringLiteral("pointstype"),
                      {type::identity(), type::whole("points_id"), type::text("points_name", 50)}}))
            addPointsSeries();
        addTable({QStringLiteral("import_log"), {type::identity(), type::text("file_name", 50)}});
        // Databases made without the master password keep the site's default one.
        if (addColumns(QStringLiteral("config"), {type::text("master_password", 0)}))
            writeConfig(db::Row().set(QStringLiteral("master_password"), HashPassword(schema::DefaultMasterPassword())));
        addConfig({"upgrade_host"});
        addConfig({"template_host"});
        addConfig({"datasync_last_id"});
        // Each writer's mark, by which a write whose answer to COMMIT was lost is looked up.
        addTable({QStringLiteral("writemark"), {type::identity(), type::wide("mark"), type::date("marked_on")}});
        zeroEmptyTotals();
        addFoldedSearchText();
        addSearchIndexes();
    }

    void stamp()
    {
        writeConfig(db::Row().set(QStringLiteral("data_version"), ProgramVersion()));
    }

private:
    std::strong_ordering dataVersionAgainst(const char *version) const
    {
        return CompareVersions(m_dataVersion, QString::fromLatin1(version));
    }

    void addColumn(const QString &table, const Column &column)
    {
        m_c.execUnprepared(schema::AddColumnSql(m_c.dialect(), table, column));
    }

    // Adds the columns when the first of them is missing; true when they were added.
    bool addColumns(const QString &table, const QList<Column> &columns)
    {
        if (ColumnExists(table, columns.first().name, m_c))
            return false;
        for (const Column &column : columns)
            addColumn(table, column);
        return true;
    }

    // Adds config settings when the first of them is missing, writes their values into the config
    // row in one update and sets their variables to those values, so this run works with them.
    void addConfig(std::initializer_list<const char *> columns)
    {
        QList<const config::Setting *> settings;
        QList<Column> definitions;
        for (const char *column : columns) {
            settings << &config::Find(QString::fromLatin1(column));
            definitions << settings.last()->definition();
        }
        if (!addColumns(QStringLiteral("config"), definitions))
            return;
        db::Row row;
        for (const config::Setting *setting : settings) {
            const QVariant value = setting->valueFor(m_style);
            if (!value.isValid())
                continue;
            row.set(setting->column, value);
            AssignConfigVariable(*setting, value);
        }
        if (!row.isEmpty())
            writeConfig(row);
    }

    bool addTable(const schema::Table &table)
    {
        if (TableExists(table.name, m_c))
            return false;
        m_c.execUnprepared(schema::CreateTableSql(m_c.dialect(), table));
        return true;
    }

    // Columns are named, never "*": SQLite's driver in Qt 6.4 misreads a "*" whose columns another
    // connection changed since this one last read the schema.
    QVariant configValue(const QString &column)
    {
        return m_c.scalar(QStringLiteral("SELECT %1 FROM config WHERE id = ?").arg(db::Identifier(column)), {m_configId});
    }

    void writeConfig(const db::Row &row)
    {
        m_c.update(QStringLiteral("config"), row, QStringLiteral("id = ?"), {m_configId});
    }

    void fillAll(const QString &table, const db::Row &row)
    {
        m_c.updateEveryRow(table, row);
    }

    // Data of versions 1.3.8 to 1.4.9 predates the payment-type markers.
    void markPaymentTypes()
    {
        const QList<QPair<QString, QString>> markers = {{QStringLiteral("payment_1"), QStringLiteral("<R>")},
                                                        {QStringLiteral("payment_2"), QStringLiteral("<R>")},
                                                        {QStringLiteral("payment_4"), QStringLiteral("<R>")},
                                                        {QStringLiteral("payment_5"), QStringLiteral("<Q>")}};
        db::Row row;
        for (const auto &[column, marker] : markers) {
            const QString caption = configValue(column).toString();
            if (!caption.isEmpty())
                row.set(column, marker + caption);
        }
        writeConfig(row);
    }

    // Data older than 1.4.3 has no usable qualifiers.
    void renewQualifiers()
    {
        if (TableExists(QStringLiteral("qualifiers"), m_c))
            m_c.execUnprepared(QStringLiteral("DROP TABLE qualifiers"));
        addTable({QStringLiteral("qualifiers"),
                  {type::identity(), type::wide("tourny_id"), type::text("first_name", 50),
                   type::text("last_name", 50), type::wide("player_id"), type::bit("used")}});
        if (addColumns(QStringLiteral("transactions"), {type::wide("qualifier_id")}))
            fillAll(QStringLiteral("transactions"), db::Row().set(QStringLiteral("qualifier_id"), 0));
    }

    // The folded text of the register's searched columns, for rows written before the columns were
    // there or by other tools: every row whose name is there without its folded text. A control
    // character in a name is written as "?", as the player dialog shows it: earlier versions stored
    // a NUL on SQLite, which the layer now refuses, and one name must not keep the database shut.
    void addFoldedSearchText()
    {
        const QString players = QStringLiteral("players");
        const QStringList searched = db::FoldedSearchColumns(players);
        QStringList unfolded;
        for (const QString &column : searched) {
            const QString folded = db::FoldedColumn(players, column);
            if (!ColumnExists(players, folded, m_c))
                addColumn(players, {folded, Role::Text});
            unfolded << QStringLiteral("(%1 IS NOT NULL AND %2 IS NULL)").arg(db::Identifier(column), db::Identifier(folded));
        }
        const db::Condition missing{unfolded.join(QStringLiteral(" OR ")), {}};
        QList<QPair<qint64, db::Row>> rows;
        db::Query q = m_c.select(
            QStringLiteral("SELECT id, %1 FROM players WHERE %2").arg(db::ColumnList(searched), missing.sql));
        while (q.next()) {
            db::Row names;
            for (const QString &column : searched)
                names.set(column, q.isNull(column) ? q.value(column)
                                                   : QVariant(ControlCharactersAsQuestionMarks(q.text(column))));
            rows.append({q.integer(QStringLiteral("id")), names});
        }
        // The layer writes the folded text with the names.
        for (const auto &[id, names] : rows)
            m_c.update(players, names, QStringLiteral("id = ?"), {id});
    }

    // Rows made before every path wrote its running totals hold Null there, which the sales'
    // additions would keep. The journal stays the record the reports read.
    void zeroEmptyTotals()
    {
        const QList<QPair<QString, QStringList>> totals = {
            {QStringLiteral("players"),
             {QStringLiteral("points"), QStringLiteral("total_buyin_to_date"), QStringLiteral("total_prizes_to_date"),
              QStringLiteral("fpp_points")}},
            {QStringLiteral("tournament"), {QStringLiteral("total_collected"), QStringLiteral("no_of_entries")}}};
        for (const auto &[table, columns] : totals)
            for (const QString &column : columns)
                m_c.update(table, db::Row().set(column, 0), db::Identifier(column) + QStringLiteral(" IS NULL"));
    }

    void markOccupiedSeats()
    {
        for (int n = 1; n <= db::SeatsPerTableRow; ++n)
            m_c.exec(QStringLiteral("UPDATE tables SET %1 = ? WHERE %2 > 0")
                         .arg(db::SeatColumn(n, QStringLiteral("pnumber")), db::SeatColumn(n, QStringLiteral("pid"))),
                     {QStringLiteral("1")});
    }

    // The search key of every player; a Null name is coded as an empty text.
    void fillSoundex()
    {
        QList<QPair<qint64, QString>> keys;
        {
            db::Query players = m_c.select(QStringLiteral("SELECT id, first_name, last_name FROM players"));
            while (players.next()) {
                keys.append({players.integer(QStringLiteral("id")),
                             PlayerSearchKey(players.text(QStringLiteral("first_name")),
                                             players.text(QStringLiteral("last_name")))});
            }
        }
        for (const auto &[id, key] : keys)
            m_c.update(QStringLiteral("players"), db::Row().set(QStringLiteral("soundex"), key), QStringLiteral("id = ?"),
                       {id});
    }

    void addPointsSeries()
    {
        for (int n = 1; n <= 5; ++n)
            m_c.insert(QStringLiteral("pointstype"), db::Row()
                                                         .set(QStringLiteral("points_id"), n)
                                                         .set(QStringLiteral("points_name"),
                                                              QStringLiteral("Points Series %1").arg(n)));
        addColumn(QStringLiteral("tournament"), type::whole("pointstype"));
        addColumn(QStringLiteral("transactions"), type::whole("pointstype"));
        fillAll(QStringLiteral("transactions"), db::Row().set(QStringLiteral("pointstype"), 1));
    }

    // The register grows to many thousands of players: its searches and look-ups go through
    // indexes (the typed prefix of a name or number, a number by value, a nickname, the Soundex
    // key), and so do the journal rows of one player and the seats' entries of one tournament,
    // which the seating chart checks at every refresh.
    void addSearchIndexes()
    {
        const db::Dialect &dialect = m_c.dialect();
        const auto index = [this](const char *name, const QString &table, const QString &terms) {
            m_c.execUnprepared(schema::CreateIndexSql(QString::fromLatin1(name), table, terms));
        };
        // Indexes that the look-ups no longer use: those of expressions (the ones on the folding
        // function made the file one that other SQLite tools could not check) and the journal's
        // plain date and staff indexes, which wider ones replace.
        for (const char *retired : {"players_number_value", "players_last_name_search", "players_first_name_search",
                                    "players_nickname_search", "players_number_search", "players_last_name_lower",
                                    "players_first_name_lower", "players_nickname_lower", "players_number_lower",
                                    "transactions_date", "transactions_staff_moment"})
            m_c.execUnprepared(QStringLiteral("DROP INDEX IF EXISTS %1").arg(db::Identifier(QString::fromLatin1(retired))));
        const QString players = QStringLiteral("players");
        for (const QString &searched : db::FoldedSearchColumns(players)) {
            const QString folded = db::FoldedColumn(players, searched);
            m_c.execUnprepared(schema::CreateIndexSql(players + u'_' + folded, players, dialect.searchIndexTerm(folded)));
        }
        index("players_number_digits", players, dialect.digitsValue(QStringLiteral("player_number")));
        index("players_soundex", players, QStringLiteral("soundex"));
        index("transactions_player_id", QStringLiteral("transactions"), QStringLiteral("player_id"));
        index("transactions_tournament_seats", QStringLiteral("transactions"),
              QStringLiteral("tournament_id, table_id, player_id"));
        // The staff report's collection, and its last marker found in the index alone.
        index("transactions_staff_rows", QStringLiteral("transactions"), QStringLiteral("staff_id, date, time, event_name"));
        // The financial reports' sums over gaming days read this index alone, not the journal's rows.
        index("transactions_day_totals", QStringLiteral("transactions"),
              QStringLiteral("date, time, type, payment_type, amount, admin_fee, other_fee"));
        // The leaderboard's totals over a period: its rows' columns, so the journal itself is not read.
        index("transactions_points_period", QStringLiteral("transactions"),
              QStringLiteral("event_date, type, pointstype, player_id, points, id"));
        // A tournament's tables, with the counts that automatic seating chooses by.
        index("tables_tournament_seats", QStringLiteral("tables"), QStringLiteral("tournament_id, no_seats_used, no_of_players, id"));
    }

    db::Connection &m_c;
    qint64 m_configId = 0;
    QString m_dataVersion;  // empty when the column is missing or empty: older than any version
    QVariant m_style;
};

void makeFolder(const QString &path)
{
    if (!QFileInfo::exists(path))
        QDir().mkdir(path);
}

}  // namespace

bool TableExists(const QString &table, db::Connection &connection)
{
    try {
        return connection.tableExists(table);
    } catch (const db::DbError &) {
        return false;
    }
}

bool ColumnExists(const QString &table, const QString &column, db::Connection &connection)
{
    return connection.columnExists(table, column);
}

void UpgradeData()
{
    const QString programVersion = ProgramVersion();
    if (!DataVersion.isEmpty() && CompareVersions(programVersion, DataVersion) < 0)
        EndStartup(QStringLiteral("Cannot continue because the data and program do not match!\n\n"
                                  "The data version is: ") +
                       DataVersion + QStringLiteral("\nThe program version is: ") + programVersion +
                       QStringLiteral("\n\nTo resolve this problem please upgrade Kivor"),
                   MsgIcon::Exclamation);
    SetSplashNotice(QStringLiteral("Check database"));
    try {
        WriteSession session;
        if (!LockDatabaseForUpgrade(session)) {
            // The user has been told, or chose not to wait: the program cannot go on un-upgraded.
            CloseSplashScreen();
            throw FatalStartupError(QStringLiteral("The schema upgrade did not get the write lock."));
        }
        Upgrader upgrader(session.connection());
        upgrader.run();
        upgrader.stamp();
        session.commit();
    } catch (const db::DbError &error) {
        EndStartup(QStringLiteral("Upgrade data error: ") + error.description(), MsgIcon::Critical);
    }
    makeFolder(FilePath + QStringLiteral("in"));
    makeFolder(FilePath + QStringLiteral("out"));
}
