#pragma once
// The list-screen pattern that the player list and the staff list share: a grid over a read-only
// snapshot of one table, a left-hand column with an "Options" task pane ("  Add New", "  Edit",
// "  Delete") and a "Search" panel ("Text to search for:", "Look in:"), header-click sorting that
// alternates ascending and descending, and one database connection held for the screen's life.
// A list screen derives from ListScreen, calls SetUpList from its constructor and answers the
// three task-pane actions.

#include "core/database.h"

#include <QAbstractTableModel>
#include <QList>
#include <QWidget>

#include <optional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTableView;
class TaskPane;

struct ListColumn {
    QString field;  // a column name from the screen's fixed list, never typed text
    QString caption;
};

// The rows a list screen shows: read into memory by a full refresh or a search and sorted there.
// Nothing is ever written through it.
class ListSnapshot : public QAbstractTableModel {
public:
    // selectList: the columns read, from the screen's fixed list ("id, firstname, ...").
    ListSnapshot(const QString &table, const QString &selectList, const QList<ListColumn> &columns,
                 QObject *parent = nullptr);

    // Every row, ordered by the field of column 0.
    void Refresh(db::Connection &connection);
    // The rows whose field of the column begins with the typed text, without regard to case,
    // ordered by that field. The text goes to the engine as a bound LIKE pattern with "%" appended,
    // so "%" and "_" typed keep their pattern meaning and nothing typed changes the statement. An
    // empty text lists every row whose field holds a value.
    void Search(db::Connection &connection, int column, const QString &typed);
    // Sorts the rows in memory by the column's field: descending when the current sort text
    // contains "Asc", otherwise ascending. A refresh or a search drops the sort.
    void Sort(int column);
    QString SortText() const { return m_sortText; }

    const QList<ListColumn> &columns() const { return m_columns; }
    // A row's value of a field that the select list reads (Null as an invalid value).
    QVariant value(int row, const QString &field) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void read(db::Query rows);

    QString m_table;
    QString m_selectList;
    QList<ListColumn> m_columns;
    QStringList m_fields;  // the names of the columns read, lower case
    QList<QVariantList> m_rows;
    QString m_sortText;
};

class ListScreen : public QWidget {
    Q_OBJECT
public:
    explicit ListScreen(QWidget *parent = nullptr);
    ~ListScreen() override;

    // Full re-read: the connection is opened again and every row listed, ordered by column 0.
    void RefreshList();
    // Lists the rows matching the search box in the "Look in:" column, on the open connection.
    void SearchList();
    // A header click or a "Look in:" choice: sorts by the column, empties the search box (the rows
    // on screen stay as they are) and makes the column the one searched.
    void SortList(int column);

    ListSnapshot *ListRecordset = nullptr;
    int SearchColumn = 0;

    QFrame *Frame1;
    QWidget *Picture1;
    QScrollBar *VScroll1;
    QGroupBox *xpframe2;
    QWidget *Picture2;
    TaskPane *SmartUI1;
    QGroupBox *xpframe1;
    QLabel *lblSearch;
    QLineEdit *txtSearch;
    QLabel *lblLookIn;
    QComboBox *Combo1;
    QTableView *ssDBgrid1;

protected:
    // Load: the table, what is read of it and the grid's columns; lists every row and fills
    // "Look in:" with the captions, entry 0 chosen.
    void SetUpList(const QString &table, const QString &selectList, const QList<ListColumn> &columns);
    // The index of the grid's current row, or -1 when the list is empty.
    int CurrentRow() const;
    QVariant CurrentValue(const QString &field) const;

    virtual void AddItem() = 0;
    virtual void EditItem() = 0;
    virtual void DeleteItem() = 0;
    // Whether a character typed into the search box is taken; every character by default.
    virtual bool SearchKeyAccepted(QChar typed) const;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void LayOut();
    void positionAtFirstRow();
    void reportError(const db::DbError &error);

    std::optional<db::Connection> ListConnection;
};
