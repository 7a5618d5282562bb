#pragma once
// "Select a seat": the modal picker in which the cashier chooses the table and seat of a buy-in into
// a tournament with manual seating; it answers the table and seat chosen, or none on Cancel. It
// offers only tables with room and, of the chosen table, only seats that are vacant; the sale checks
// the seat again under the lock.

#include "database/database.h"
#include "formkit/formkit.h"

#include <QList>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

// The tables of the tournament that have room by both counts, in the order of their names.
QList<QPair<qint64, QString>> TablesWithRoom(db::Connection &connection, qint64 tournamentId);
// The seats of the table that are vacant (free and not reserved), in order.
QList<int> VacantSeats(db::Connection &connection, qint64 tableId);

struct ChosenSeat {
    qint64 tableId = 0;
    int seat = 0;
};

class fSelectSeat : public FormDialog {
    Q_OBJECT
public:
    explicit fSelectSeat(qint64 tournamentId, QWidget *parent = nullptr);

    void FillSeats();
    // The table and seat of OK; none after Cancel or before an answer.
    std::optional<ChosenSeat> chosenSeat() const { return m_chosen; }

    QLabel *Label3;
    QLabel *Label1, *Label2;
    QComboBox *cmbTable, *cmbSeat;
    QPushButton *Command1, *Command2;

private:
    void answer();
    void cancel();

    std::optional<ChosenSeat> m_chosen;
};
