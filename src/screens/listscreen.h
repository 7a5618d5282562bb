#pragma once
// The list-screen pattern that the player list and the staff list share: a grid over a read-only
// snapshot of one table, a left-hand column with an "Options" task pane ("  Add New", "  Edit",
// "  Delete") and a "Search" panel ("Text to search for:", "Look in:"), header-click sorting that
// alternates ascending and descending, and one database connection held for the screen's life.
// A list screen derives from ListScreen, calls SetUpList from its constructor and answers the
// three task-pane actions.

#include "database/database.h"
#include "screens/listsnapshot.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QScrollArea;
class QScrollBar;
class QTableView;
class TaskPane;

class ListScreen : public QWidget {
    Q_OBJECT
public:
    explicit ListScreen(QWidget *parent = nullptr);
    ~ListScreen() override;

    // Full re-read: the connection is opened again and the rows of RefreshSelection() listed.
    void RefreshList();
    // Lists the rows matching the search box in the "Look in:" column, on the open connection.
    void SearchList();
    // A header click or a "Look in:" choice: sorts by the column, empties the search box (the rows
    // on screen stay as they are) and makes the column the one searched.
    void SortList(int column);

    ListSnapshot *ListRecordset = nullptr;
    int SearchColumn = 0;

    QScrollArea *Frame1;
    QWidget *Picture1;
    QScrollBar *VScroll1;  // Frame1's own, shown while Picture1 overhangs it
    QGroupBox *xpframe2;
    QWidget *Picture2;
    TaskPane *SmartUI1;
    QGroupBox *xpframe1;
    QLineEdit *txtSearch;
    QComboBox *Combo1;
    QTableView *ssDBgrid1;

protected:
    // Load: the table and the grid's columns (the rows read are the id and those columns); lists
    // every row and fills "Look in:" with the captions, entry 0 chosen.
    void SetUpList(const QString &table, const QList<ListColumn> &columns);
    // The index of the grid's highlighted row, the one Edit and Delete act on; -1 when none is.
    int CurrentRow() const;
    QVariant CurrentValue(const QString &field) const;

    virtual void AddItem() = 0;
    virtual void EditItem() = 0;
    virtual void DeleteItem() = 0;
    // What a refresh lists; every row, ordered by column 0, by default.
    virtual ListSelection RefreshSelection() const;
    // Whether a key typed into the search box is taken; every key by default.
    virtual bool SearchKeyAccepted(const QKeyEvent &key) const;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void LayOut();
    // Runs a read; a failing one is reported and leaves the list without rows.
    template <typename Read>
    void reread(Read read);

    std::optional<db::Connection> ListConnection;
};
