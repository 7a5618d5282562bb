#pragma once
// The "Players" screen: the player register in a grid, found by the first characters of one
// column, sorted by any column, and players added, edited and deleted from the task pane.

#include "core/database.h"

#include <QWidget>

#include <optional>

class ListSnapshot;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QScrollArea;
class QTableView;
class TaskPane;

class fPlayer : public QWidget {
    Q_OBJECT
public:
    explicit fPlayer(QWidget *parent = nullptr);
    ~fPlayer() override;

    // Every player again, ordered by last name, on a newly opened connection.
    void RefreshPlayerList();
    // The players whose search column begins with the text of the search box.
    void SearchPlayerList();
    // Sorts by the column (the direction alternates), empties the search box and searches in
    // that column from then on.
    void SortPlayerList(int column);
    void AddPlayer();
    void EditPlayer();
    void DeletePlayer();

private:
    void buildControls();
    // The grid's current row, or -1.
    int currentRow() const;
    void standAtFirstRow();
    void showDatabaseError(const db::DbError &error);

    std::optional<db::Connection> ListConnection;
    ListSnapshot *ListRecordset;
    int SearchColumn = 0;
    int GridIndex = 1;

    QScrollArea *Frame1;
    QWidget *Picture1;
    QGroupBox *xpframe2;
    TaskPane *SmartUI1;
    QGroupBox *xpframe1;
    QLineEdit *txtSearch;
    QComboBox *Combo1;
    QTableView *ssDBgrid1;
};
