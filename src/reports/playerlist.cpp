/*
 * Builds the tournament and single-table player lists from the seats stored on the tables rows.
 * occupiedSeats turns each seat slot into one SELECT branch joined by UNION ALL. readSeatedPlayers
 * joins that to the players register and, for a tournament, attaches each player's entry moment
 * and first chip count from one read of the tournament's journal. The two writers then place
 * names, table, seat and the layout's field columns from column E, one row per seat from FirstRow.
 */
#include "reports/playerlist.h"

#include "journal/journal.h"
#include "output/workbook.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QHash>

namespace {

// Row of the first seat; the chip total's range starts here.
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
    // Each branch binds its seat number and then the condition's values again, in the order of its
    // placeholders; with tournament_id = ? every branch binds two values.
    for (int seat = 1; seat <= db::SeatsPerTableRow; ++seat) {
        // A slot counts as occupied only when its pid column is above 0.
        branches << QStringLiteral("SELECT sort, id AS table_id, name AS table_name, CAST(? AS INTEGER) AS seat, "
                                   "%1 AS pid FROM tables WHERE %2 AND %1 > 0")
                        .arg(db::SeatColumn(seat, QStringLiteral("pid")), tables.sql);
        seats.params << seat;
        seats.params += tables.params;
    }
    seats.sql = branches.join(QStringLiteral(" UNION ALL "));
    return seats;
}

// A seated player's entry moment (his earliest journal row in the tournament by date, time and
// id, missing dates and times last) and his first chip count by id.
struct EntryAndChips {
    QDate entryDate;
    QTime entryTime;
    qint64 chipsId = 0;
    double chips = 0;
};

// The journal columns of every player of the tournament, from one pass over its rows in entry
// order: one look-up per seat costs more than reading the whole tournament.
QHash<qint64, EntryAndChips> readEntryAndChips(db::Connection &c, qint64 tournamentId)
{
    const db::Dialect &dialect = c.dialect();
    db::Query q = c.select(QStringLiteral("SELECT id, player_id, date, time, type, chip_count FROM transactions "
                                          "WHERE tournament_id = ? ORDER BY %1, %2, id")
                               .arg(dialect.orderNullsLast(QStringLiteral("date")),
                                    dialect.orderNullsLast(QStringLiteral("time"))),
                           {tournamentId});
    QHash<qint64, EntryAndChips> players;
    while (q.next()) {
        const qint64 playerId = q.integer(QStringLiteral("player_id"));
        // By the ORDER BY, the first row seen for a player is his earliest, so it fixes the entry
        // moment and later rows leave it alone.
        auto player = players.find(playerId);
        if (player == players.end())
            player = players.insert(playerId, {q.date(QStringLiteral("date")), q.time(QStringLiteral("time"))});
        const qint64 id = q.integer(QStringLiteral("id"));
        // Rows come in date order, not id order, so the chip count is taken only from the
        // lowest-id chip-count row; chipsId 0 means none found yet.
        if (q.text(QStringLiteral("type")) == journal::ChipCount().stored && (player->chipsId == 0 || id < player->chipsId)) {
            player->chipsId = id;
            player->chips = q.number(QStringLiteral("chip_count"));
        }
    }
    return players;
}

// The seated players with their register rows in one statement, in the tables' order and seat by
// seat; with a tournament id also their entry moments and chip counts.
QList<SeatedPlayer> readSeatedPlayers(db::Connection &c, const db::Condition &tables, qint64 tournamentId)
{
    const db::Condition seats = occupiedSeats(tables);
    QHash<qint64, EntryAndChips> journal;
    // A tournament id of 0, as the single table list passes, reads no journal, so entries stay
    // empty and chips 0.
    if (tournamentId > 0)
        journal = readEntryAndChips(c, tournamentId);
    // The LEFT JOIN keeps a seat whose player row is missing, with empty register fields; tables
    // with a Null sort go last, ties broken by table id then seat.
    db::Query q = c.select(QStringLiteral("SELECT s.table_name, s.seat, s.pid, %1 FROM (%2) s "
                                          "LEFT JOIN players ON players.id = s.pid ORDER BY %3, s.table_id, s.seat")
                               .arg(db::ColumnList(RegisterColumns()), seats.sql,
                                    c.dialect().orderNullsLast(QStringLiteral("s.sort"))),
                           seats.params);
    QList<SeatedPlayer> players;
    while (q.next()) {
        SeatedPlayer player;
        player.tableName = q.text(QStringLiteral("table_name"));
        player.seat = int(q.integer(QStringLiteral("seat")));
        player.fields = ReadRegisterFields(q);
        // A pid absent from the journal gives a default EntryAndChips: an invalid date, so no
        // entry text, and chips 0.
        const EntryAndChips entry = journal.value(q.integer(QStringLiteral("pid")));
        if (entry.entryDate.isValid())
            player.entry = entry.entryDate.toString(DatePickerFormat()) + u' ' + FormatTime(entry.entryTime);
        player.chips = entry.chips;
        players.append(player);
    }
    return players;
}

// Appends the field headers after the four fixed ones, so field i sits in column 5 + i.
void writeFieldHeaders(QStringList &headers, const QList<FieldColumn> &columns)
{
    for (const FieldColumn &column : columns)
        headers << FieldHeader(column.field);
}

void setWidths(Workbook &book, const QList<FieldColumn> &columns, int firstColumn)
{
    // The last and first name columns always get width 20; a field column with width 0 keeps the
    // sheet default.
    book.setColumnWidth(1, 2, 20);
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].width > 0)
            book.setColumnWidth(firstColumn + i, firstColumn + i, columns[i].width);
    }
}

// International layout: nine field columns, E to M; otherwise seven, E to K.
QList<FieldColumn> tournamentColumns()
{
    if (InternationalLayout())
        return {{Field::OtherNames, 20}, {Field::Street, 20}, {Field::Suburb, 20}, {Field::PlayerNumber, 15},
                {Field::Nickname, 15}, {Field::Entry, 20}, {Field::Dob, 12}, {Field::Email, 20},
                {Field::Mobile, 20}};
    return {{Field::Street, 20}, {Field::Suburb, 20}, {Field::PlayerNumber, 20}, {Field::Nickname, 15},
            {Field::Entry, 20}, {Field::Email, 20}, {Field::Mobile, 20}};
}

// International layout: seven field columns, E to K; otherwise six, E to J.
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
    // 5 + 9 fields gives column 14 in the international layout and 5 + 7 gives 12 otherwise,
    // matching where the Chip Count header lands.
    const int chipColumn = InternationalLayout() ? 14 : 12;
    QStringList headers{QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Table"),
                        QStringLiteral("Seat")};
    writeFieldHeaders(headers, columns);
    if (chipCount)
        headers << QStringLiteral("Chip Count");  // right after the last field: L or N
    WriteTitleAndHeaders(book, tournament.text, headers, LastHeaderColumn);

    const QList<SeatedPlayer> players =
        readSeatedPlayers(connection, {QStringLiteral("tournament_id = ?"), {tournament.id}}, tournament.id);
    // row ends on the last seat's row, or on FirstRow - 1 when no seat is occupied.
    int row = FirstRow - 1;
    for (const SeatedPlayer &player : players) {
        ++row;
        writeNames(book, row, player);
        book.writeNumber(row, 4, player.seat);
        writeFields(book, row, player, columns);
        if (chipCount)
            book.writeNumber(row, chipColumn, player.chips);
    }
    // With seats on rows 4 to 6 the total goes on row 7 as the sum of 4 to 6, and rows 4 to 7 take
    // the whole-number format; with no seats nothing is written.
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
    // When the table row is found the title reads Single [time - symbol and buy-in as a whole
    // number]; otherwise it is just Single [].
    if (table.next())
        title += FormatTime(table.time(QStringLiteral("time"))) + QStringLiteral(" - ") + mMain::CurrencySymbol +
                 table.money(QStringLiteral("single_buy_in")).format(QStringLiteral("####0"));
    title += u']';
    WriteTitleAndHeaders(book, title, headers, LastHeaderColumn);

    int row = FirstRow - 1;
    for (const SeatedPlayer &player : readSeatedPlayers(connection, {QStringLiteral("id = ?"), {tableId}}, 0)) {
        ++row;
        writeNames(book, row, player);
        // Here the seat is written as text, unlike the tournament sheet's number.
        book.writeText(row, 4, QString::number(player.seat));
        writeFields(book, row, player, columns);
    }
    setWidths(book, columns, 5);
}
