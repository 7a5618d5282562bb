#pragma once
// "Single / Seats & Tables": the single-table games of the gaming day. The list of the day's tables,
// the status of the one selected with its commands (add a seat, close or reopen, delete), and the
// fields of a new table. The single-table chart's header pop-up hands a table action over in
// HandOverSelection: add a seat, close or open, or delete, with the table's id.

#include "screens/screens.h"
#include "seating/tablerow.h"

#include <optional>

#include <QWidget>

class NumberBox;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimeEdit;

class fAddTables : public QWidget, public ActivatedScreen {
    Q_OBJECT
public:
    explicit fAddTables(QWidget *parent = nullptr);

    // Every activation: the list anew, then the handed-over command, if any.
    void ScreenActivated() override;

    void FillTableList();
    // The selected table read into the status panel; false when it could not be read (the
    // failure shown).
    bool ShowTableStatus();
    void AddSingleTable();
    void AddSeatToSingleTable();
    void ToggleSingleTableClosed();
    void DeleteSingleTable();

    QGroupBox *FramePlus4;
    QListWidget *List1;
    QGroupBox *FramePlus2;  // "Status"
    QLabel *Label17;        // the selected table's header line
    QLabel *Label4, *Label13, *Label16;            // date, time, entry cost
    QLabel *Label14, *Label8, *Label9, *Label10;  // seats, entries, seats available, total collected
    QPushButton *Command4, *Command3, *Command2, *Command5;
    QGroupBox *fSingle;  // "Add a New Table"
    QLineEdit *Text1;    // name / number
    NumberBox *Text2, *Text5, *Text4;  // entry cost, admin fee, other
    NumberBox *Text3;                  // no of seats
    QDateEdit *DTPicker1;
    QTimeEdit *DTPicker2;
    QCheckBox *Check1;
    QPushButton *Command1;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildStatusPanel();
    void buildNewTablePanel();
    void dispatchHandOver();
    void resetPickers();
    // The status panel shows no table, and no command acts on the one shown before.
    void forgetTable();
    // The selected table's id; 0 when no entry is selected.
    qint64 selectedTable() const;
    // The table the status panel shows; when it shows none, says noneShown if an entry is
    // selected, and answers none.
    std::optional<TableRow> shownTable(const QString &noneShown);
    bool confirmed(const QString &question, bool yesNo);
    // The list anew with its first entry shown, and the focus in it: after every change.
    void refillAfterChange();

    std::optional<TableRow> m_shown;  // the table as the status panel shows it; none until read
};
