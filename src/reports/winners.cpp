/*
 * Writes a winners sheet: a title and headers, one row per prize row with the winner's register
 * fields, place and prize, then a sum of the prizes and the column widths. layoutOf picks the
 * field columns around Place and Prize from InternationalLayout and the kind of sheet. The two
 * public writers differ only in their row filter: a tournament takes amounts above zero, a single
 * table every prize row.
 */
#include "reports/winners.h"

#include "journal/journal.h"
#include "output/workbook.h"

namespace {

constexpr int FirstRow = 4;
constexpr int PlaceColumn = 7;  // G, and the prize in H
constexpr int LastHeaderColumn = 11;  // K, in every layout

// The columns around Place and Prize: A and B are the names, C to F and I to K the fields.
struct WinnersLayout {
    QList<FieldColumn> beforePlace;  // C to F
    QList<FieldColumn> afterPrize;   // I onward
};

// Without the international layout the kind of sheet makes no difference. Every layout has four
// fields before Place, so Place always lands in G.
WinnersLayout layoutOf(bool tournamentSheet)
{
    if (!InternationalLayout())
        return {{{Field::Street, 20}, {Field::Suburb, 20}, {Field::PlayerNumber, 15}, {Field::Nickname, 15}},
                {{Field::Email, 20}, {Field::Mobile, 20}}};
    if (tournamentSheet)
        return {{{Field::OtherNames, 20}, {Field::Street, 20}, {Field::Suburb, 15}, {Field::PlayerNumber, 15}},
                {{Field::Dob, 12}, {Field::Email, 20}, {Field::Mobile, 20}}};
    return {{{Field::Street, 20}, {Field::Suburb, 20}, {Field::PlayerNumber, 15}, {Field::Nickname, 15}},
            {{Field::Dob, 15}, {Field::Email, 20}, {Field::Mobile, 20}}};
}

void writeWinners(Workbook &book, db::Connection &c, const QString &title, const db::Condition &prizes,
                  bool tournamentSheet)
{
    const WinnersLayout layout = layoutOf(tournamentSheet);
    QStringList headers{QStringLiteral("Last Name"), QStringLiteral("First Name")};
    for (const FieldColumn &column : layout.beforePlace)
        headers << FieldHeader(column.field);
    headers << QStringLiteral("Place") << QStringLiteral("Prize");
    for (const FieldColumn &column : layout.afterPrize)
        headers << FieldHeader(column.field);
    WriteTitleAndHeaders(book, title, headers, LastHeaderColumn);

    // A prize row whose player is gone keeps its row, without the player's columns.
    db::Query q = c.select(QStringLiteral("SELECT t.place, t.amount, %1 FROM (SELECT id, place, amount, player_id "
                                          "FROM transactions WHERE %2 AND type = ?) t "
                                          "LEFT JOIN players ON players.id = t.player_id ORDER BY t.place, t.id")
                               .arg(db::ColumnList(RegisterColumns()), prizes.sql),
                           prizes.params + QVariantList{journal::Prize().stored});
    // Starts one row above FirstRow, so the first ++row writes row 4.
    int row = FirstRow - 1;
    while (q.next()) {
        ++row;
        const RegisterFields fields = ReadRegisterFields(q);
        book.writeText(row, 1, fields.lastName);
        book.writeText(row, 2, fields.firstName);
        for (int i = 0; i < layout.beforePlace.size(); ++i)
            book.writeText(row, 3 + i, FieldText(fields, layout.beforePlace[i].field));
        book.writeNumber(row, PlaceColumn, double(q.integer(QStringLiteral("place"))));
        const Currency amount = q.money(QStringLiteral("amount"));
        // The prize is written as its absolute value: −50 and 50 both show as 50.
        book.writeMoney(row, PlaceColumn + 1, amount < Currency() ? -amount : amount);
        for (int i = 0; i < layout.afterPrize.size(); ++i)
            book.writeText(row, PlaceColumn + 2 + i, FieldText(fields, layout.afterPrize[i].field));
    }
    // With three rows (4 to 6), the sum of H4:H6 goes in H7 and the "0" format covers H4:H7. With
    // no rows, row stays 3 and neither step runs.
    int formatted = row;
    if (row >= FirstRow)
        book.writeSum(++formatted, PlaceColumn + 1, FirstRow, row);
    if (formatted >= FirstRow)
        book.setNumberFormat(PlaceColumn + 1, FirstRow, formatted, QStringLiteral("0"));

    book.setColumnWidth(1, 2, 20);
    for (int i = 0; i < layout.beforePlace.size(); ++i)
        book.setColumnWidth(3 + i, 3 + i, layout.beforePlace[i].width);
    // Place (G) keeps the default width; only the Prize column is set.
    book.setColumnWidth(PlaceColumn + 1, PlaceColumn + 1, 10);
    for (int i = 0; i < layout.afterPrize.size(); ++i)
        book.setColumnWidth(PlaceColumn + 2 + i, PlaceColumn + 2 + i, layout.afterPrize[i].width);
}

}  // namespace

void WriteTournamentWinners(Workbook &book, db::Connection &connection, const PickerEntry &tournament)
{
    writeWinners(book, connection, tournament.text,
                 {QStringLiteral("tournament_id = ? AND amount > ?"), {tournament.id, QVariant::fromValue(Currency())}},
                 true);
}

void WriteTableWinners(Workbook &book, db::Connection &connection, const PickerEntry &table)
{
    writeWinners(book, connection, table.text, {QStringLiteral("table_id = ?"), {table.id}}, false);
}
