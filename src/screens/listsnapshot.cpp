#include "screens/listsnapshot.h"

#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <numeric>

namespace {

// Sort keys are made once per sort, so that a sort of many rows compares plain texts: Null first,
// then the texts without regard to case (numbers by value).
bool keyLess(const QString &a, const QString &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    return a < b;
}

// A date or time cell as both engines give it: "2025-03-07", "19:30:00" (possibly with a fraction).
QDate storedDate(const QString &text)
{
    return QDate::fromString(text.left(10), Qt::ISODate);
}

QTime storedTime(const QString &text)
{
    return QTime::fromString(text.left(8), QStringLiteral("HH:mm:ss"));
}

// A date or time cell as the grid shows it; the stored text when it is no date or time.
QString shownText(ListColumn::Kind kind, const QString &stored)
{
    if (kind == ListColumn::Date) {
        if (const QDate date = storedDate(stored); date.isValid())
            return FormatShortDate(date);
    } else if (kind == ListColumn::Time) {
        if (const QTime time = storedTime(stored); time.isValid())
            return time.toString(mMain::Clock24Hour ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm AP"));
    }
    return stored;
}

// The texts that begin with the typed text, without regard to case, "%" and "_" standing for any
// run of characters and any one character as they do in a search of the database.
QRegularExpression shownPattern(const QString &typed)
{
    QString pattern = QStringLiteral("^");
    for (const QChar c : typed) {
        if (c == u'%')
            pattern += QStringLiteral(".*");
        else if (c == u'_')
            pattern += u'.';
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
}

const QString nullText;
const QString emptyText = QStringLiteral("");

// A whole number as a text that orders as the number does: the sign bit flipped, in fixed-width hex.
QString numberKey(qint64 value)
{
    return QString::number(static_cast<quint64>(value) ^ (quint64{1} << 63), 16).rightJustified(16, u'0');
}

// The numbers whose value (a digitsValue expression) begins with the digits: a range of texts of
// digits, so that an index of the expression serves it on both engines.
db::Condition valueBeginsWith(const db::Dialect &dialect, const QString &field, const QString &digits)
{
    // The first text past every one that begins with the digits: trailing nines dropped, the
    // last digit left raised by one ("79" gives "8"); none when all are nines.
    QString past = digits;
    while (past.endsWith(u'9'))
        past.chop(1);
    if (past.isEmpty())
        return {QStringLiteral("%1 >= ?").arg(dialect.digitsValue(field)), {digits}};
    past.back() = QChar(past.back().unicode() + 1);
    return {QStringLiteral("%1 >= ? AND %1 < ?").arg(dialect.digitsValue(field)), {digits, past}};
}

}  // namespace

ListSnapshot::ListSnapshot(const QString &table, const QList<ListColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_table(db::Identifier(table)), m_columns(columns)
{
    for (ListColumn &column : m_columns)
        column.field = db::Identifier(column.field);
}

void ListSnapshot::Refresh(db::Connection &connection, const ListSelection &selection)
{
    read(connection, selection.where, selection.order);
}

void ListSnapshot::Search(db::Connection &connection, int column, const QString &typed)
{
    const int c = qBound(0, column, static_cast<int>(m_columns.size()) - 1);
    const ListColumn &searched = m_columns[c];
    const QString digits = db::DigitsValue(typed);
    if (searched.kind == ListColumn::Digits && !digits.isNull()) {
        read(connection, valueBeginsWith(connection.dialect(), searched.field, digits), {c});
        return;
    }
    // A date or time is matched as the grid shows it ("7/3/25", "07:30 PM"), not as it is stored.
    if (searched.kind == ListColumn::Date || searched.kind == ListColumn::Time) {
        read(connection, {}, {c}, ShownMatch{c, shownPattern(typed)});
        return;
    }
    const QString pattern = db::Dialect::searchPattern(typed);
    // A searched column of the register by its stored folded text, which its index serves.
    if (const QString folded = db::FoldedColumn(m_table, searched.field); !folded.isEmpty()) {
        read(connection, connection.dialect().likeFolded(folded, pattern), {c});
        return;
    }
    // A text column is matched bare, so that its search index serves; any other by its text.
    const bool bare = searched.kind == ListColumn::Text || searched.kind == ListColumn::Digits;
    const QString matched = bare ? searched.field : QStringLiteral("CAST(%1 AS TEXT)").arg(searched.field);
    read(connection, connection.dialect().likeIgnoringCase(matched, pattern), {c});
}

void ListSnapshot::Select(db::Connection &connection, const QString &condition, const QVariantList &params,
                          int orderColumn)
{
    read(connection, {condition, params}, {orderColumn});
}

void ListSnapshot::Clear()
{
    beginResetModel();
    m_ids.clear();
    m_cells.clear();
    m_order.clear();
    m_sortText.clear();
    endResetModel();
}

void ListSnapshot::read(db::Connection &connection, const db::Condition &condition, const QList<int> &order,
                        const std::optional<ShownMatch> &shown)
{
    // The columns are named: a connection held open must not read "*" of a table that another
    // connection may have widened meanwhile.
    QStringList fields{QStringLiteral("id")};
    for (const ListColumn &column : m_columns)
        fields << column.field;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(db::ColumnList(fields), db::Identifier(m_table));
    if (!condition.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition.sql;

    std::vector<qint64> ids;
    std::vector<QString> cells;
    {
        db::Query query = connection.select(sql, condition.params);
        QSqlQuery &raw = query.raw();
        const int width = static_cast<int>(m_columns.size());
        while (raw.next()) {
            if (shown) {
                const QVariant value = raw.value(shown->column + 1);
                if (value.isNull() ||
                    !shown->pattern.match(shownText(m_columns[shown->column].kind, value.toString())).hasMatch())
                    continue;
            }
            ids.push_back(raw.value(0).toLongLong());
            for (int c = 1; c <= width; ++c) {
                const QVariant value = raw.value(c);
                if (value.isNull()) {
                    cells.push_back(nullText);
                } else {
                    QString text = value.toString();
                    cells.push_back(text.isNull() ? emptyText : std::move(text));
                }
            }
        }
    }
    beginResetModel();
    m_ids = std::move(ids);
    m_cells = std::move(cells);
    m_order.resize(m_ids.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    // Rows equal in every order column by id, so that both engines list the same rows in the
    // same order.
    std::vector<std::vector<QString>> keys;
    for (const int column : order)
        keys.push_back(sortKeys(qBound(0, column, static_cast<int>(m_columns.size()) - 1)));
    std::sort(m_order.begin(), m_order.end(), [this, &keys](int a, int b) {
        for (const std::vector<QString> &key : keys) {
            if (keyLess(key[a], key[b]))
                return true;
            if (keyLess(key[b], key[a]))
                return false;
        }
        return m_ids[a] < m_ids[b];
    });
    m_sortText.clear();
    endResetModel();
}

void ListSnapshot::Sort(int column)
{
    if (column < 0 || column >= m_columns.size())
        return;
    const bool descending = m_sortText.contains(QLatin1String("Asc"));
    order(column, descending);
    m_sortText = m_columns[column].field + (descending ? QStringLiteral(" Desc") : QStringLiteral(" Asc"));
}

void ListSnapshot::order(int column, bool descending)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> storedRows;
    for (const QModelIndex &index : before)
        storedRows.push_back(m_order[index.row()]);
    const std::vector<QString> keys = sortKeys(column);
    std::stable_sort(m_order.begin(), m_order.end(), [&keys, descending](int a, int b) {
        return descending ? keyLess(keys[b], keys[a]) : keyLess(keys[a], keys[b]);
    });
    if (!before.isEmpty()) {
        std::vector<int> position(m_order.size());
        for (int row = 0; row < static_cast<int>(m_order.size()); ++row)
            position[m_order[row]] = row;
        QModelIndexList after;
        for (qsizetype i = 0; i < before.size(); ++i)
            after << index(position[storedRows[i]], before[i].column());
        changePersistentIndexList(before, after);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::vector<QString> ListSnapshot::sortKeys(int column) const
{
    const bool number = m_columns[column].kind == ListColumn::Number;
    std::vector<QString> keys;
    keys.reserve(m_ids.size());
    for (size_t row = 0; row < m_ids.size(); ++row) {
        const QString &text = cell(static_cast<int>(row), column);
        if (text.isNull() || text.isEmpty()) {
            keys.push_back(text.isNull() ? nullText : emptyText);
            continue;
        }
        bool whole = false;
        const qint64 value = number ? text.toLongLong(&whole) : 0;
        keys.push_back(whole ? numberKey(value) : text.toCaseFolded());
    }
    return keys;
}

const QString &ListSnapshot::cell(int storedRow, int column) const
{
    return m_cells[static_cast<size_t>(storedRow) * m_columns.size() + column];
}

qint64 ListSnapshot::id(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    return m_ids[m_order[row]];
}

QString ListSnapshot::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns.size())
        return QString();
    return cell(m_order[row], column);
}

QDate ListSnapshot::date(int row, int column) const
{
    return storedDate(text(row, column));
}

QTime ListSnapshot::time(int row, int column) const
{
    return storedTime(text(row, column));
}

bool ListSnapshot::isNull(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns.size())
        return true;
    return cell(m_order[row], column).isNull();
}

QVariant ListSnapshot::value(int row, const QString &field) const
{
    if (row < 0 || row >= rowCount())
        return QVariant();
    if (field.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
        return id(row);
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return isNull(row, c) ? QVariant() : QVariant(text(row, c));
    }
    return QVariant();
}

int ListSnapshot::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int ListSnapshot::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant ListSnapshot::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    return shownText(m_columns[index.column()].kind, text(index.row(), index.column()));
}

QVariant ListSnapshot::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns[section].caption;
}
