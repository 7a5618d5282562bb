#pragma once
// The player picker "Select Player". An opener shows it modally and reads the answer from
// SelectedPlayerId and SelectedPlayerNumber: OK (or a double-click) gives the row's id and
// number, "&Add New Player" (or Escape) gives 0 and "ADD_NEW", Cancel leaves both as they were.

#include "database/database.h"
#include "formkit/formkit.h"


#include <optional>

class ListSnapshot;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

class fSelectPlayer : public FormDialog {
    Q_OBJECT
public:
    explicit fSelectPlayer(QWidget *parent = nullptr);
    ~fSelectPlayer() override;

    // The last choice of this dialog: 0 and empty until OK chose a row.
    qint32 PlayerID() const { return m_playerId; }
    QString PlayerNumber() const { return m_playerNumber; }

    // Every player, ordered by last name, on a newly opened connection.
    void RefreshSelectList();
    // The players whose search column begins with the column box's text.
    void SearchSelectList();
    // The players whose first name followed by last name holds the names box's text (blanks
    // left out), ordered by the search column.
    void SearchNamesContaining();
    // Sorts by the column (the direction alternates) and searches in it from then on.
    void SortSelectList(int column);
    // Answers the current row and closes; a row that cannot be read clears the answer and stays.
    void ChoosePlayer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    // Runs a read; a failing one leaves the list without rows and says nothing.
    template <typename Read>
    void reread(Read read);

    std::optional<db::Connection> ListConnection;
    ListSnapshot *ListRecordset;
    int SearchColumn = 0;
    qint32 m_playerId = 0;
    QString m_playerNumber;

    QLineEdit *txtSearch2;
    QLineEdit *txtSearch;
    QComboBox *Combo1;
    QPushButton *cmdAction[3];
    QTableView *ssdbgrid1;
};
