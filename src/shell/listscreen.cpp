/*
 * Lists one table in a grid. ListSnapshot builds its SELECT from a table and select list passed
 * through db::Identifier, reads every row into memory as value lists looked up by lower-case field
 * name, and sorts them in place. ListScreen lays out its panels in twips and holds one optional
 * connection. It wires the task pane, search box, "Look in:" box and header clicks to RefreshList,
 * SearchList and SortList. SetUpList must run before anything can be listed; RefreshList reopens
 * the connection, while SearchList reuses it.
 */
#include "shell/listscreen.h"

#include "core/dialogs.h"
#include "core/lists.h"
#include "core/twips.h"
#include "shell/taskpane.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace {

// The left-hand column's panels, in twips.
constexpr int PanelWidth = 2880;
constexpr int OptionsHeight = 1700;
constexpr int SearchHeight = 2040;

// Bool counts as a number, so it sorts as 0 or 1 among numbers.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Null first; numbers by value; texts without regard to case.
int compareValues(const QVariant &a, const QVariant &b)
{
    // Null against 5 gives -1; two nulls give 0.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    // When only one side is a number, both are compared as text. For example, 10 and 9 as integers
    // give 1, but as text "10" against "9" gives -1.
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

}  // namespace

// --- ListSnapshot ---

ListSnapshot::ListSnapshot(const QString &table, const QString &selectList, const QList<ListColumn> &columns,
                           QObject *parent)
    : QAbstractTableModel(parent), m_table(db::Identifier(table)), m_selectList(selectList), m_columns(columns)
{
    // Each name except "*" only goes through db::Identifier as a check; the result is discarded.
    for (const QString &name : selectList.split(u',')) {
        if (name.trimmed() != QLatin1String("*"))
            db::Identifier(name.trimmed());  // a plain name or nothing
    }
}

void ListSnapshot::Refresh(db::Connection &connection)
{
    // When there are no columns, value(0) yields an empty ListColumn, so the field is empty.
    const QString order = connection.dialect().orderNullsLast(db::Identifier(m_columns.value(0).field));
    read(connection.select(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(m_selectList, m_table, order)));
}

void ListSnapshot::Search(db::Connection &connection, int column, const QString &typed)
{
    const QString field = db::Identifier(m_columns.value(column).field);
    // Compared as text, so a number column matches its digits too.
    const QString match = connection.dialect().prefixMatch(QStringLiteral("CAST(%1 AS TEXT)").arg(field));
    read(connection.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                               .arg(m_selectList, m_table, match, connection.dialect().orderNullsLast(field)),
                           {db::Dialect::searchPattern(typed)}));
}

void ListSnapshot::read(db::Query rows)
{
    beginResetModel();
    // Fields come from the query, not from m_columns; value() lowercases its lookups to match
    // them.
    m_fields = rows.columns();
    m_rows.clear();
    while (rows.next()) {
        QVariantList row;
        row.reserve(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i)
            row << rows.value(i);
        m_rows << row;
    }
    // Clearing the sort text makes the next Sort ascending.
    m_sortText.clear();
    endResetModel();
}

void ListSnapshot::Sort(int column)
{
    const QString field = m_columns.value(column).field;
    // The toggle ignores which column was clicked. Empty text gives ascending and " Asc". The next
    // click on any column gives descending and " Desc", and the one after gives ascending again.
    const bool descending = m_sortText.contains(QLatin1String("Asc"));
    m_sortText = field + (descending ? QStringLiteral(" Desc") : QStringLiteral(" Asc"));
    // The sort text is already updated when the field turns out not to be read; then nothing is
    // reordered.
    const int at = m_fields.indexOf(field.toLower());
    if (at < 0)
        return;
    beginResetModel();
    // A stable sort keeps equal rows in their previous order, such as the order of the SQL query.
    std::stable_sort(m_rows.begin(), m_rows.end(), [at, descending](const QVariantList &a, const QVariantList &b) {
        const int order = compareValues(a[at], b[at]);
        return descending ? order > 0 : order < 0;
    });
    endResetModel();
}

QVariant ListSnapshot::value(int row, const QString &field) const
{
    const int at = m_fields.indexOf(field.toLower());
    // Out-of-range rows, including the -1 of an empty list, and unread fields give an invalid
    // value.
    if (row < 0 || row >= m_rows.size() || at < 0)
        return {};
    return m_rows[row][at];
}

int ListSnapshot::rowCount(const QModelIndex &parent) const
{
    // The model is flat: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ListSnapshot::columnCount(const QModelIndex &parent) const
{
    // The grid shows only the listed columns, however many fields the select list reads.
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant ListSnapshot::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const QVariant v = value(index.row(), m_columns[index.column()].field);
    // A null shows as empty text.
    return v.isNull() ? QString() : v.toString();
}

QVariant ListSnapshot::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < m_columns.size())
        return m_columns[section].caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// --- ListScreen ---

ListScreen::ListScreen(QWidget *parent) : QWidget(parent)
{
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Picture1 = new QWidget(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    VScroll1 = new QScrollBar(Qt::Vertical, Frame1);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    // The scroll bar stays hidden until LayOut finds the panels taller than the frame.
    VScroll1->hide();

    xpframe2 = new QGroupBox(QStringLiteral("Options"), Picture1);
    xpframe2->setObjectName(QStringLiteral("xpframe2"));
    xpframe2->setGeometry(TwipsRect(0, 1500, PanelWidth, OptionsHeight));
    Picture2 = new QWidget(xpframe2);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setAutoFillBackground(true);
    QPalette white = Picture2->palette();
    white.setColor(QPalette::Window, Qt::white);
    Picture2->setPalette(white);
    Picture2->setGeometry(TwipsRect(90, 330, PanelWidth - 180, OptionsHeight - 420));
    SmartUI1 = new TaskPane(Picture2);
    SmartUI1->setObjectName(QStringLiteral("SmartUI1"));
    // The task pane fills Picture2, which is already sized.
    SmartUI1->setGeometry(Picture2->rect());
    SmartUI1->addItem(QStringLiteral("  Add New"), QStringLiteral("add"), TaskPane::picture(QStringLiteral("ADD")));
    SmartUI1->addItem(QStringLiteral("  Edit"), QStringLiteral("edit"), TaskPane::picture(QStringLiteral("EDIT")));
    SmartUI1->addItem(QStringLiteral("  Delete"), QStringLiteral("delete"),
                      TaskPane::picture(QStringLiteral("DELETE")));

    xpframe1 = new QGroupBox(QStringLiteral("Search"), Picture1);
    xpframe1->setObjectName(QStringLiteral("xpframe1"));
    lblSearch = new QLabel(QStringLiteral("Text to search for:"), xpframe1);
    lblSearch->setGeometry(TwipsRect(150, 360, PanelWidth - 300, 255));
    txtSearch = new QLineEdit(xpframe1);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setGeometry(TwipsRect(150, 640, PanelWidth - 300, 330));
    lblLookIn = new QLabel(QStringLiteral("Look in:"), xpframe1);
    lblLookIn->setGeometry(TwipsRect(150, 1110, PanelWidth - 300, 255));
    Combo1 = new QComboBox(xpframe1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(TwipsRect(150, 1390, PanelWidth - 300, 330));

    ssDBgrid1 = new QTableView(this);
    ssDBgrid1->setObjectName(QStringLiteral("ssDBgrid1"));
    ssDBgrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ssDBgrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    ssDBgrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ssDBgrid1->setAlternatingRowColors(true);
    ssDBgrid1->verticalHeader()->setDefaultSectionSize(TwipsToPixels(285));
    ssDBgrid1->horizontalHeader()->setSectionsClickable(true);
    ssDBgrid1->horizontalHeader()->setStretchLastSection(true);
    ssDBgrid1->horizontalHeader()->setDefaultSectionSize(TwipsToPixels(2000));

    connect(SmartUI1, &TaskPane::itemClicked, this, [this](const QString &key) {
        if (key == QLatin1String("add"))
            AddItem();
        else if (key == QLatin1String("edit"))
            EditItem();
        else if (key == QLatin1String("delete"))
            DeleteItem();
    });
    connect(txtSearch, &QLineEdit::textChanged, this, &ListScreen::SearchList);
    // The filter lets SearchKeyAccepted drop typed characters before they reach the box.
    txtSearch->installEventFilter(this);
    // Only a choice of the user sorts: setting the entry from a header click is not a choice.
    connect(Combo1, &QComboBox::activated, this, &ListScreen::SortList);
    // A header section number is the column index, matching the "Look in:" entries.
    connect(ssDBgrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &ListScreen::SortList);
    connect(ssDBgrid1, &QTableView::doubleClicked, this, [this] { EditItem(); });
    // Scrolling moves the panel column up by the scroll value, in pixels.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int value) { Picture1->move(Picture1->x(), -value); });
}

ListScreen::~ListScreen() = default;

void ListScreen::SetUpList(const QString &table, const QString &selectList, const QList<ListColumn> &columns)
{
    // Search column 0 matches "Look in:" entry 0, which is chosen below.
    SearchColumn = 0;
    ListRecordset = new ListSnapshot(table, selectList, columns, this);
    ssDBgrid1->setModel(ListRecordset);
    RefreshList();
    // Filling and setting the box from code does not emit activated, so no sort runs here.
    Combo1->clear();
    for (const ListColumn &column : columns)
        Combo1->addItem(column.caption);
    Combo1->setCurrentIndex(0);
}

void ListScreen::RefreshList()
{
    if (!ListRecordset)
        return;
    SuspendRedraw(this);
    try {
        // The old connection is closed before a new one opens. If emplace throws, the optional
        // stays empty, and SearchList later opens one on demand.
        ListConnection.reset();
        ListConnection.emplace();
        ListRecordset->Refresh(*ListConnection);
    } catch (const db::DbError &error) {
        // Redraw is resumed before the message box, so the screen is not left frozen.
        ResumeRedraw(this);
        reportError(error);
        return;
    }
    positionAtFirstRow();
    ResumeRedraw(this);
}

void ListScreen::SearchList()
{
    if (!ListRecordset)
        return;
    SuspendRedraw(this);
    try {
        if (!ListConnection)
            ListConnection.emplace();
        ListRecordset->Search(*ListConnection, SearchColumn, txtSearch->text());
    } catch (const db::DbError &error) {
        ResumeRedraw(this);
        reportError(error);
        return;
    }
    positionAtFirstRow();
    ResumeRedraw(this);
}

void ListScreen::SortList(int column)
{
    if (!ListRecordset || column < 0 || column >= ListRecordset->columnCount())
        return;
    ListRecordset->Sort(column);
    // The rows stay as they are: emptying the box is not a search.
    {
        // Blocking textChanged keeps clear from starting SearchList. An empty search would list
        // only rows whose field holds a value.
        const QSignalBlocker quiet(txtSearch);
        txtSearch->clear();
    }
    if (column != SearchColumn) {
        SearchColumn = column;
        // setCurrentIndex does not emit activated, so this does not call SortList again.
        Combo1->setCurrentIndex(column);
    }
    positionAtFirstRow();
    // The first row becomes current without being highlighted.
    ssDBgrid1->clearSelection();
}

int ListScreen::CurrentRow() const
{
    if (!ListRecordset || ListRecordset->rowCount() == 0)
        return -1;
    const int row = ssDBgrid1->currentIndex().row();
    // A grid with no current index still answers row 0, like a recordset on its first row.
    return row < 0 ? 0 : row;
}

QVariant ListScreen::CurrentValue(const QString &field) const
{
    return ListRecordset ? ListRecordset->value(CurrentRow(), field) : QVariant();
}

bool ListScreen::SearchKeyAccepted(QChar) const
{
    return true;
}

bool ListScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // Only single-character key texts are checked; keys with empty or longer text pass
        // through.
        if (typed.size() == 1 && !SearchKeyAccepted(typed[0]))
            return true;  // dropped
    }
    return QWidget::eventFilter(watched, event);
}

void ListScreen::positionAtFirstRow()
{
    // As a freshly opened recordset: the first row is the current one.
    if (ListRecordset && ListRecordset->rowCount() > 0)
        ssDBgrid1->selectionModel()->setCurrentIndex(ListRecordset->index(0, 0), QItemSelectionModel::NoUpdate);
}

void ListScreen::reportError(const db::DbError &error)
{
    UnicodeMsgBox(error.description(), MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
}

void ListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void ListScreen::LayOut()
{
    // The checks are in twips: below 600 high or 3000 wide, the layout is left as it was.
    const double height = PixelsToTwips(this->height());
    const double width = PixelsToTwips(this->width());
    if (height < 600 || width < 3000)
        return;
    Frame1->setGeometry(0, 0, Frame1->width(), this->height());
    const int pictureTop = -VScroll1->value();
    const int pictureLeft = TwipsToPixels(200);
    // The search panel sits 200 twips below the options panel. Its bottom sets the height of the
    // panel column.
    const int searchTop = xpframe2->geometry().bottom() + 1 + TwipsToPixels(200);
    xpframe1->setGeometry(0, searchTop, TwipsToPixels(PanelWidth), TwipsToPixels(SearchHeight));
    const int pictureHeight = xpframe1->geometry().bottom() + 1;
    Picture1->setGeometry(pictureLeft, pictureTop, TwipsToPixels(PanelWidth), pictureHeight);
    const int columnWidth = pictureLeft + Picture1->width() + TwipsToPixels(50);
    // When the panels are taller than the frame, the frame widens by the scroll bar and the range
    // covers the overflow. For example, panels 500 px high in a 400 px frame give a range of 0 to
    // 100.
    if (pictureHeight >= Frame1->height()) {
        const int scrollWidth = VScroll1->sizeHint().width();
        Frame1->resize(columnWidth + scrollWidth, this->height());
        VScroll1->setGeometry(Frame1->width() - scrollWidth, TwipsToPixels(880), scrollWidth,
                              std::max(0, Frame1->height() - TwipsToPixels(510)));
        VScroll1->setRange(0, pictureHeight - Frame1->height());
        VScroll1->show();
    } else {
        VScroll1->hide();
        // Resetting to 0 moves Picture1 back to the top through valueChanged.
        VScroll1->setValue(0);
        Frame1->resize(columnWidth, this->height());
    }
    // The grid fills what is right of the column, 500 twips from the top. Its sizes are kept at 0
    // or more for a narrow window.
    ssDBgrid1->setGeometry(Frame1->width() + TwipsToPixels(50), TwipsToPixels(500),
                           std::max(0, this->width() - Frame1->width() - TwipsToPixels(350)),
                           std::max(0, Frame1->height() - TwipsToPixels(650)));
}
