#pragma once
// The player picker "Select Player". An opener shows it modally and reads its answer after it
// closes: OK (or a double-click) chooses the row's player, "&Add New Player" (or Escape) asks for a
// new player, Cancel answers nothing.

#include "database/database.h"
#include "formkit/formkit.h"


#include <optional>

class ListSnapshot;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

// The picker's answer: a chosen player, or the wish to add a new one.
struct PlayerChoice {
    bool addNew = false;
    qint32 playerId = 0;   // of the chosen player
    QString playerNumber;  // as stored
};

class fSelectPlayer : public FormDialog {
    Q_OBJECT
public:
    explicit fSelectPlayer(QWidget *parent = nullptr);
    ~fSelectPlayer() override;

    // The answer; none after Cancel, before an answer, or after a row that could not be read.
    std::optional<PlayerChoice> choice() const { return m_choice; }

    // Every player, ordered by last name, on a newly opened connection.
    void RefreshSelectList();
    // The players whose search column begins with the column box's text.
    void SearchSelectList();
    // The players whose first name followed by last name holds the names box's text (blanks
    // left out), ordered by the search column.
    void SearchNamesContaining();
    // Sorts by the column (the direction alternates) and searches in it from then on.
    void SortSelectList(int column);
    // Answers the current row's player and closes; a row that cannot be read clears the answer
    // and stays.
    void ChoosePlayer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    // Runs a read; a failing one leaves the list without rows and says why, once until a read
    // succeeds again.
    template <typename Read>
    void reread(Read read);

    std::optional<db::Connection> ListConnection;
    ListSnapshot *ListRecordset;
    int SearchColumn = 0;
    std::optional<PlayerChoice> m_choice;
    bool m_failureShown = false;  // the last read failed and the user was told

    QLineEdit *txtSearch2;
    QLineEdit *txtSearch;
    QComboBox *Combo1;
    QPushButton *cmdAction[3];
    QTableView *ssdbgrid1;
};
