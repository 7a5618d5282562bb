#pragma once
// The rows of a list screen or picker: a read-only snapshot of one table held in memory and shown
// by the screen's grid. A refresh reads every row, a search the rows whose column begins with the
// typed text; sorting works on the snapshot without another query. Nothing is ever written
// through it.

#include "database/database.h"

#include <QAbstractTableModel>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>
#include <vector>

// A column of the grid: the field it shows (from the screen's own fixed list, never typed text),
// its caption and its kind. A Number column holds whole numbers: it is searched by its digits and
// sorted by value. A Digits column holds texts of digits that stand for numbers of any length (a
// player number): typed digits find the numbers whose value begins with them ("007" finds 7 and
// 70), any other typed text is matched as in a Text column. A Date or Time column is sorted by its
// stored text ("2025-03-07", "19:30:00"), and shown and searched as the screens show dates and
// times ("7/3/25", "07:30 PM").
struct ListColumn {
    enum Kind { Text, Number, Digits, Date, Time };
    QString field;
    QString caption;
    Kind kind = Text;
};

// The rows a refresh lists: those matching the condition (its values bound; empty: every row),
// ordered by the columns in turn.
struct ListSelection {
    db::Condition where;
    QList<int> order{0};
};

class ListSnapshot : public QAbstractTableModel {
    Q_OBJECT
public:
    // Reads the table's id and the columns' fields, nothing else.
    ListSnapshot(const QString &table, const QList<ListColumn> &columns, QObject *parent = nullptr);

    const QList<ListColumn> &columns() const { return m_columns; }

    void Refresh(db::Connection &connection, const ListSelection &selection = {});
    // The rows whose column begins with the typed text, ordered by that column. The text is
    // bound, without regard to case; "%" and "_" keep their pattern meaning. Rows whose column is
    // Null never match.
    void Search(db::Connection &connection, int column, const QString &typed);
    // The rows that match a condition of the caller's (its values bound), ordered by the column.
    void Select(db::Connection &connection, const QString &condition, const QVariantList &params, int orderColumn);
    // No rows (a read that failed leaves the list so).
    void Clear();

    // The sort text of the last sort, "<field> Asc" or "<field> Desc"; empty after a read.
    QString SortText() const { return m_sortText; }
    // Sorts by the column: descending when the sort text holds "Asc", otherwise ascending, so the
    // direction alternates with each sort whatever the column.
    void Sort(int column);

    qint64 id(int row) const;
    // A cell's text; a Null cell reads as empty text.
    QString text(int row, int column) const;
    bool isNull(int row, int column) const;
    // A date or time column's cell; invalid when Null or unreadable.
    QDate date(int row, int column) const;
    QTime time(int row, int column) const;
    // A row's value of "id" or of a column's field; Null (and an unknown field) as an invalid value.
    QVariant value(int row, const QString &field) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Only the rows whose column, as the grid shows it, the pattern matches.
    struct ShownMatch {
        int column;
        QRegularExpression pattern;
    };
    void read(db::Connection &connection, const db::Condition &condition, const QList<int> &order,
              const std::optional<ShownMatch> &shown = std::nullopt);
    void order(int column, bool descending);
    const QString &cell(int storedRow, int column) const;
    // The column's sort key of every stored row.
    std::vector<QString> sortKeys(int column) const;

    QString m_table;
    QList<ListColumn> m_columns;
    std::vector<qint64> m_ids;
    std::vector<QString> m_cells;  // row after row; a null QString is a Null cell
    std::vector<int> m_order;      // the stored row shown at each position
    QString m_sortText;
};
