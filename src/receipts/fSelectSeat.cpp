/*
 * Builds the modal seat picker and its two database reads. The constructor fills the table list
 * from TablesWithRoom with signals blocked, then selects the first table and fills its seats from
 * VacantSeats; each later change of table refills the seats. OK stores the chosen table id and
 * seat number for chosenSeat(), and Cancel leaves none.
 */
#include "receipts/fSelectSeat.h"

#include "formkit/dialogs.h"
#include "formkit/lists.h"
#include "seating/tablerow.h"
#include "tournaments/tournamentrecord.h"
#include "values/mMain.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

using namespace mMain;

QList<QPair<qint64, QString>> TablesWithRoom(db::Connection &connection, qint64 tournamentId)
{
    QList<QPair<qint64, QString>> tables;
    for (const TableRow &table : ReadTournamentTables(connection, tournamentId)) {
        // A table is listed only when its seated count is below its player count and hasRoom()
        // also agrees.
        if (table.noSeated < table.noOfPlayers && table.hasRoom())
            tables.append({table.id, table.name});
    }
    return tables;
}

QList<int> VacantSeats(db::Connection &connection, qint64 tableId)
{
    QList<int> seats;
    const std::optional<TableRow> table = ReadTable(connection, tableId);
    // A table that cannot be read yields no seats.
    if (!table)
        return seats;
    // Seats run from 1 up to the table's player count, capped at MaxSeats so that no seat beyond
    // the table's slots is asked for.
    for (int seat = 1; seat <= qMin(table->noOfPlayers, MaxSeats); ++seat) {
        if (table->seat(seat).isVacant())
            seats << seat;
    }
    return seats;
}

fSelectSeat::fSelectSeat(qint64 tournamentId, QWidget *parent)
    : FormDialog(parent, "fSelectSeat", 5490, 2175, 9, Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Select a seat"));
    PaintBackground(this, Qt::white);
    auto *icon = NewLabel(this, "Image1", QString(), {120, 120, 480, 480});
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(icon->size()));
    Label3 = NewLabel(this, "Label3", QString(), {720, 150, 4600, 285});
    Label3->setFont(ScreenFont(9, true));
    auto *line = NewColourPanel(this, "Line1", QColor(128, 128, 128), {720, 480, 4600, 15});
    line->setFixedHeight(1);
    Label1 = NewLabel(this, "Label1", QStringLiteral("Table:"), {720, 690, 600, 255});
    cmbTable = NewCombo(this, "cmbTable", {1320, 645, 1800, 315});
    Label2 = NewLabel(this, "Label2", QStringLiteral("Seat:"), {3300, 690, 500, 255});
    cmbSeat = NewCombo(this, "cmbSeat", {3840, 645, 1000, 315});
    QWidget *bar = NewColourPanel(this, "picBottom", QColor(224, 224, 224), {0, 1545, 5490, 630});
    Command1 = NewButton(bar, "Command1", QStringLiteral("&OK"), {2790, 120, 1215, 375});
    Command2 = NewButton(bar, "Command2", QStringLiteral("&Cancel"), {4110, 120, 1215, 375});
    SetEnterButton(Command1);
    SetEscapeButton(Command2);
    connect(cmbTable, &QComboBox::currentIndexChanged, this, &fSelectSeat::FillSeats);
    connect(Command1, &QPushButton::clicked, this, &fSelectSeat::answer);
    connect(Command2, &QPushButton::clicked, this, &fSelectSeat::cancel);

    try {
        db::Connection &connection = db::ReadConnection();
        // A tournament that cannot be read leaves the title blank.
        if (const auto tournament = ReadTournament(connection, tournamentId))
            Label3->setText(tournament->eventName);
        // Blocked so that adding each table does not refill the seats once per item; the blocker
        // ends with the try block.
        const QSignalBlocker quiet(cmbTable);
        for (const auto &[id, name] : TablesWithRoom(connection, tournamentId))
            cmbTable->addItem(name, id);
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
    // The first item became current silently while signals were blocked, so setting index 0 emits
    // nothing and the seats are filled explicitly.
    if (cmbTable->count() > 0) {
        cmbTable->setCurrentIndex(0);
        FillSeats();
    }
}

void fSelectSeat::FillSeats()
{
    cmbSeat->clear();
    // No current table, as with an empty list, leaves the seat list empty.
    if (cmbTable->currentIndex() < 0)
        return;
    try {
        db::Connection &connection = db::ReadConnection();
        // Each table's id rides as its item data.
        for (const int seat : VacantSeats(connection, cmbTable->currentData().toLongLong()))
            cmbSeat->addItem(QString::number(seat));
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
    if (cmbSeat->count() > 0)
        cmbSeat->setCurrentIndex(0);
}

// A table whose counters claimed room that its slots do not have offers no seat: that answers as
// Cancel, never as a table without a seat.
void fSelectSeat::answer()
{
    if (cmbTable->currentIndex() < 0 || cmbSeat->currentIndex() < 0) {
        cancel();
        return;
    }
    // The seat number is parsed back from the item text, which FillSeats wrote with
    // QString::number.
    m_chosen = ChosenSeat{cmbTable->currentData().toLongLong(), cmbSeat->currentText().toInt()};
    accept();
}

void fSelectSeat::cancel()
{
    // Reset so that an earlier answer is never reported after Cancel.
    m_chosen.reset();
    reject();
}
