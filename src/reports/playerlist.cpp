#include "reports/playerlist.h"

#include "core/mMain.h"
#include "core/texthelpers.h"
#include "core/workbook.h"
#include "reports/reportscreen.h"

namespace {

constexpr int FirstRow = 4;

struct SeatedPlayer {
    QString tableName;
    int seat = 0;
    RegisterFields fields;
    QString entry;      // date and time of the player's first journal row in the tournament
    double chips = 0;   // the first chip count
};

// The occupied seats of the tables the condition chooses (its text refers to the tables row, its
// values bound), one branch per seat slot.
db::Condition occupiedSeats(const db::Condition &tables)
{
    db::Condition seats{QString(), {}};
    QStringList branches;
    for (int seat = 1; seat <= db::SeatsPerTableRow; ++seat) {
        branches << QStringLiteral("SELECT sort, id AS table_id, name AS table_name, CAST(? AS INTEGER) AS seat, "
                                   "%1 AS pid FROM tables WHERE %2 AND %1 > 0")
                        .arg(db::SeatColumn(seat, QStringLiteral("pid")), tables.sql);
        seats.params << seat;
        seats.params += tables.params;
    }
    seats.sql = branches.join(QStringLiteral(" UNION ALL "));
    return seats;
}

// The entry moment (the earliest journal row of the player in the tournament by date, time and id)
// and the first chip count by id, as columns beside the seat of player s.pid.
db::Condition journalColumns(const db::Dialect &dialect, qint64 tournamentId)
{
    return {QStringLiteral(", (SELECT e.date FROM transactions e WHERE e.tournament_id = ? AND e.player_id = s.pid "
                           "ORDER BY %1, %2, e.id LIMIT 1) AS entry_date, "
                           "(SELECT e.time FROM transactions e WHERE e.tournament_id = ? AND e.player_id = s.pid "
                           "ORDER BY %1, %2, e.id LIMIT 1) AS entry_time, "
                           "(SELECT e.chip_count FROM transactions e WHERE e.tournament_id = ? "
                           "AND e.player_id = s.pid AND e.type = ? ORDER BY e.id LIMIT 1) AS chips")
                .arg(dialect.orderNullsLast(QStringLiteral("e.date")), dialect.orderNullsLast(QStringLiteral("e.time"))),
            {tournamentId, tournamentId, tournamentId, QStringLiteral("Chip Count")}};
}

// The seated players with their register rows in one statement, in the tables' order and seat by
// seat; with a tournament id also their entry moments and chip counts.
QList<SeatedPlayer> readSeatedPlayers(db::Connection &c, const db::Condition &tables, qint64 tournamentId)
{
    const db::Condition seats = occupiedSeats(tables);
    const db::Dialect &dialect = c.dialect();
    db::Condition journal{QString(), {}};
    if (tournamentId > 0)
        journal = journalColumns(dialect, tournamentId);
    db::Query q = c.select(QStringLiteral("SELECT s.table_name, s.seat, %1%2 FROM (%3) s "
                                          "LEFT JOIN players ON players.id = s.pid ORDER BY %4, s.table_id, s.seat")
                               .arg(db::ColumnList(RegisterColumns()), journal.sql, seats.sql,
                                    dialect.orderNullsLast(QStringLiteral("s.sort"))),
                           journal.params + seats.params);
    QList<SeatedPlayer> players;
    while (q.next()) {
        SeatedPlayer player;
        player.tableName = q.text(QStringLiteral("table_name"));
        player.seat = int(q.integer(QStringLiteral("seat")));
        player.fields = ReadRegisterFields(q);
        if (tournamentId > 0) {
            const QDate date = q.date(QStringLiteral("entry_date"));
            if (date.isValid())
                player.entry = date.toString(DatePickerFormat()) + u' ' + FormatTime(q.time(QStringLiteral("entry_time")));
            player.chips = q.number(QStringLiteral("chips"));
        }
        players.append(player);
    }
    return players;
}

void writeFieldHeaders(QStringList &headers, const QList<FieldColumn> &columns)
{
    for (const FieldColumn &column : columns)
        headers << FieldHeader(column.field);
}

void setWidths(Workbook &book, const QList<FieldColumn> &columns, int firstColumn)
{
    book.setColumnWidth(1, 2, 20);
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].width > 0)
            book.setColumnWidth(firstColumn + i, firstColumn + i, columns[i].width);
    }
}

QList<FieldColumn> tournamentColumns()
{
    if (InternationalLayout())
        return {{Field::OtherNames, 20}, {Field::Street, 20}, {Field::Suburb, 20}, {Field::PlayerNumber, 15},
                {Field::Nickname, 15}, {Field::Entry, 20}, {Field::Dob, 12}, {Field::Email, 20},
                {Field::Mobile, 20}};
    return {{Field::Street, 20}, {Field::Suburb, 20}, {Field::PlayerNumber, 20}, {Field::Nickname, 15},
            {Field::Entry, 20}, {Field::Email, 20}, {Field::Mobile, 20}};
}

QList<FieldColumn> tableColumns()
{
    if (InternationalLayout())
        return {{Field::Street, 20}, {Field::Suburb, 20}, {Field::PlayerNumber, 15}, {Field::Nickname, 15},
                {Field::Dob, 15}, {Field::Email, 20}, {Field::Mobile, 20}};
    return {{Field::Street, 20}, {Field::Suburb, 20}, {Field::PlayerNumber, 15}, {Field::Nickname, 15},
            {Field::Email, 20}, {Field::Mobile, 20}};
}

// Columns A to C of a seat's row: last name, first name, table.
void writeNames(Workbook &book, int row, const SeatedPlayer &player)
{
    book.writeText(row, 1, player.fields.lastName);
    book.writeText(row, 2, player.fields.firstName);
    book.writeText(row, 3, player.tableName);
}

void writeFields(Workbook &book, int row, const SeatedPlayer &player, const QList<FieldColumn> &columns)
{
    for (int i = 0; i < columns.size(); ++i)
        book.writeText(row, 5 + i, FieldText(player.fields, columns[i].field, player.entry));
}

}  // namespace

void WriteTournamentPlayerList(Workbook &book, db::Connection &connection, const PickerEntry &tournament)
{
    constexpr int LastHeaderColumn = 14;  // N, in either layout
    const bool chipCount = IsChipCountEntry(tournament.text);
    const QList<FieldColumn> columns = tournamentColumns();
    const int chipColumn = InternationalLayout() ? 14 : 12;
    QStringList headers{QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Table"),
                        QStringLiteral("Seat")};
    writeFieldHeaders(headers, columns);
    if (chipCount)
        headers << QStringLiteral("Chip Count");  // right after the last field: L or N
    WriteTitleAndHeaders(book, tournament.text, headers, LastHeaderColumn);

    const QList<SeatedPlayer> players =
        readSeatedPlayers(connection, {QStringLiteral("tournament_id = ?"), {tournament.id}}, tournament.id);
    int row = FirstRow - 1;
    for (const SeatedPlayer &player : players) {
        ++row;
        writeNames(book, row, player);
        book.writeNumber(row, 4, player.seat);
        writeFields(book, row, player, columns);
        if (chipCount)
            book.writeNumber(row, chipColumn, player.chips);
    }
    if (chipCount && row >= FirstRow) {
        book.writeSum(row + 1, chipColumn, FirstRow, row);
        book.setNumberFormat(chipColumn, FirstRow, row + 1, QStringLiteral("0"));
    }
    setWidths(book, columns, 5);
}

void WriteTablePlayerList(Workbook &book, db::Connection &connection, qint64 tableId)
{
    constexpr int LastHeaderColumn = 11;  // K, in either layout
    const QList<FieldColumn> columns = tableColumns();
    QStringList headers{QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Table"),
                        QStringLiteral("Seat")};
    writeFieldHeaders(headers, columns);
    db::Query table = connection.select(QStringLiteral("SELECT time, single_buy_in FROM tables WHERE id = ?"), {tableId});
    QString title = QStringLiteral("Single [");
    if (table.next())
        title += FormatTime(table.time(QStringLiteral("time"))) + QStringLiteral(" - ") + mMain::CurrencySymbol +
                 table.money(QStringLiteral("single_buy_in")).format(QStringLiteral("####0"));
    title += u']';
    WriteTitleAndHeaders(book, title, headers, LastHeaderColumn);

    int row = FirstRow - 1;
    for (const SeatedPlayer &player : readSeatedPlayers(connection, {QStringLiteral("id = ?"), {tableId}}, 0)) {
        ++row;
        writeNames(book, row, player);
        book.writeText(row, 4, QString::number(player.seat));
        writeFields(book, row, player, columns);
    }
    setWidths(book, columns, 5);
}
