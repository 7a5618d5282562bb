/*
 * Builds the Player Activity screen: a players list snapshot in a grid that can be searched,
 * sorted and multi-selected, and a button that writes the chosen players' activity into a
 * workbook. The choice is held in m_chosen (in the order chosen) and m_chosenSet (for lookups).
 * gridSelectionChanged keeps both up to date from the user's selections. showChosen puts them back
 * on the grid as a selection, with m_showing set so that this is not read back as a user choice.
 * Rereading the list empties the choice; sorting keeps it at the rows' new places. resizeEvent
 * stretches the panel and the grid to fit the window.
 */
#include "reports/fReportPlayerActivity.h"

#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/twips.h"
#include "screens/listgrid.h"
#include "screens/listsnapshot.h"
#include "values/currency.h"
#include "values/mMain.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

namespace {

// The layout constants are in twips, like every position on this screen.
constexpr int PanelHeight = 6015;
constexpr int GridTop = 720;
constexpr int ButtonHeight = 375;

// ChosenPlayers reads these columns by index: 0 last name, 1 first name, 2 nickname, 3 player
// number.
QList<ListColumn> gridColumns()
{
    return {{QStringLiteral("last_name"), QStringLiteral("Last Name"), ListColumn::Text},
            {QStringLiteral("first_name"), QStringLiteral("First Name"), ListColumn::Text},
            {QStringLiteral("nickname"), mMain::NicknameCaption, ListColumn::Text},
            {QStringLiteral("player_number"), QStringLiteral("Player Number"), ListColumn::Digits}};
}

}  // namespace

fReportPlayerActivity::fReportPlayerActivity()
    : ReportScreen("fReportPlayerActivity", QStringLiteral("Player Activity"), QStringLiteral("Player Activity Report"),
                   PanelHeight)
{
    Picture1 = NewColourPanel(FramePlus1, "Picture1", QColor(0xE0, 0xE0, 0xE0), {600, 720, 2655, 1695});
    NewLabel(Picture1, "", QStringLiteral("Text to search for:"), {120, 120, 2415, 255});
    txtSearch = NewBox(Picture1, "txtSearch", {120, 360, 2415, 315});
    NewLabel(Picture1, "", QStringLiteral("Look in:"), {120, 960, 2415, 255});
    Combo1 = NewCombo(Picture1, "Combo1", {120, 1200, 2415, 315});
    ssDBgrid1 = NewGrid(FramePlus1, "ssDBgrid1", {3600, GridTop, 7455, 4455});
    Label3 = NewLabel(FramePlus1, "Label3", QStringLiteral("To select multiple players hold down CTRL and click the left column"),
                      {3600, 5280, 7455, 255});
    cmdSelectALL = NewButton(FramePlus1, "cmdSelectALL", QStringLiteral("&Select ALL"), {1080, 4320, 1455, ButtonHeight});
    cmdClearALL = NewButton(FramePlus1, "cmdClearALL", QStringLiteral("Clear &ALL"), {1080, 4800, 1455, ButtonHeight});
    cmdReport = NewButton(FramePlus1, "cmdReport", QStringLiteral("&Create XLS"), {11280, 720, 1455, ButtonHeight});
    SetPanelFonts();
    Label3->setFont(ScreenFont(8.25));
    PaintText(Label3, QColor(0x80, 0x80, 0x80));

    ActivityPlayers = new ListSnapshot(QStringLiteral("players"), gridColumns(), this);
    SetUpListGrid(ssDBgrid1, ActivityPlayers, 1800);
    ssDBgrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The viewport filter records the choice before each mouse press; SelectActivityPlayer needs
    // it after a double click.
    ssDBgrid1->viewport()->installEventFilter(this);
    // The combo items follow the grid's columns one for one, so a combo index is also a column
    // index in SortActivityPlayers.
    for (const ListColumn &column : ActivityPlayers->columns())
        Combo1->addItem(column.caption);
    Combo1->setCurrentIndex(0);

    connect(Combo1, &QComboBox::activated, this, &fReportPlayerActivity::SortActivityPlayers);
    connect(ssDBgrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &fReportPlayerActivity::SortActivityPlayers);
    // Every keystroke in the search box rereads the rows, which also empties the choice.
    connect(txtSearch, &QLineEdit::textChanged, this, &fReportPlayerActivity::SearchActivityPlayers);
    connect(ssDBgrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { SelectActivityPlayer(index.row()); });
    connect(ssDBgrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &fReportPlayerActivity::gridSelectionChanged);
    connect(cmdSelectALL, &QPushButton::clicked, this, &fReportPlayerActivity::SelectAll);
    connect(cmdClearALL, &QPushButton::clicked, this, &fReportPlayerActivity::ClearAll);
    connect(cmdReport, &QPushButton::clicked, this, &fReportPlayerActivity::CreateReport);

    // The first fill opens the screen's own connection.
    RefreshActivityPlayers();
}

fReportPlayerActivity::~fReportPlayerActivity() = default;

// The grid's highlight is the players chosen for the report: rows read afresh have none chosen,
// and none highlighted.
template <typename Read>
void fReportPlayerActivity::reread(Read read)
{
    // The choice is cleared before the read, so ids chosen earlier are never shown on rows read
    // afresh.
    m_chosen.clear();
    m_chosenSet.clear();
    try {
        read();
    } catch (const db::DbError &error) {
        // After a failed read the grid is emptied rather than left with rows that may be stale.
        ActivityPlayers->Clear();
        ShowDbError(error, this);
    }
}

void fReportPlayerActivity::RefreshActivityPlayers()
{
    reread([this] {
        // A full refresh always starts a new connection, dropping any the searches kept.
        m_connection.reset();
        m_connection.emplace();
        ActivityPlayers->Refresh(*m_connection, {{}, {0}});
    });
}

void fReportPlayerActivity::SearchActivityPlayers()
{
    reread([this] {
        // A search reuses the screen's connection and opens one only when there is none yet.
        if (!m_connection)
            m_connection.emplace();
        ActivityPlayers->Search(*m_connection, SearchColumn, txtSearch->text().trimmed());
    });
}

void fReportPlayerActivity::SortActivityPlayers(int column)
{
    if (column < 0 || column >= ActivityPlayers->columnCount())
        return;
    // After a search the heading lists everyone again (the emptied box searches for all), so
    // Select ALL never picks only the earlier matches; then the rows are sorted.
    txtSearch->clear();
    // The sort moves the rows; the players chosen are shown again where they now stand.
    m_showing = true;
    // m_showing makes gridSelectionChanged ignore this deselection, so the chosen ids stay stored
    // while the rows move.
    ssDBgrid1->clearSelection();
    m_showing = false;
    ActivityPlayers->Sort(column);
    showChosen();
    if (column != SearchColumn) {
        SearchColumn = column;
        // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so
        // this does not call the sort again.
        Combo1->setCurrentIndex(column);
    }
}

void fReportPlayerActivity::gridSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // Selections made by showChosen or ClearAll are not the user's and must not change the choice.
    if (m_showing)
        return;
    for (const QModelIndex &index : deselected.indexes()) {
        // Only cells of the left column choose or drop a player, as the note under the grid says.
        if (index.column() != 0)
            continue;
        const qint64 id = ActivityPlayers->id(index.row());
        // remove returns whether the id was present, so the list is touched only when the set was.
        if (m_chosenSet.remove(id))
            m_chosen.removeOne(id);
    }
    for (const QModelIndex &index : selected.indexes()) {
        if (index.column() != 0)
            continue;
        const qint64 id = ActivityPlayers->id(index.row());
        // An id already chosen is skipped, so each player appears once and keeps the position of
        // its first choosing.
        if (!m_chosenSet.contains(id)) {
            m_chosenSet.insert(id);
            m_chosen.append(id);
        }
    }
}

bool fReportPlayerActivity::eventFilter(QObject *watched, QEvent *event)
{
    // A plain click replaces the selection; the choice before it is kept so a double click can add
    // to it rather than replace it.
    if (watched == ssDBgrid1->viewport() && event->type() == QEvent::MouseButtonPress)
        m_chosenBeforeClick = m_chosen;
    return ReportScreen::eventFilter(watched, event);
}

void fReportPlayerActivity::SelectActivityPlayer(int row)
{
    // The row comes from a model index and is checked against the current row count before its id
    // is read.
    if (row < 0 || row >= ActivityPlayers->rowCount())
        return;
    // The first click of the double click chose this row alone; the others stay chosen.
    m_chosen = m_chosenBeforeClick;
    // The set is rebuilt from the restored list so the two stay in step.
    m_chosenSet = QSet<qint64>(m_chosen.cbegin(), m_chosen.cend());
    const qint64 id = ActivityPlayers->id(row);
    if (!m_chosenSet.contains(id)) {
        m_chosenSet.insert(id);
        m_chosen.append(id);
    }
    // The snapshot is updated so that a second double click builds on this choice.
    m_chosenBeforeClick = m_chosen;
    showChosen();
}

QHash<qint64, int> fReportPlayerActivity::rowsById() const
{
    QHash<qint64, int> rows;
    // The map turns each id into its current row; showChosen and ChosenPlayers look rows up
    // through it after any sort.
    rows.reserve(ActivityPlayers->rowCount());
    for (int row = 0; row < ActivityPlayers->rowCount(); ++row)
        rows.insert(ActivityPlayers->id(row), row);
    return rows;
}

void fReportPlayerActivity::showChosen()
{
    QList<int> rows;
    const QHash<qint64, int> byId = rowsById();
    for (const qint64 id : m_chosen)
        rows << byId.value(id, -1);
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    const int lastColumn = ActivityPlayers->columnCount() - 1;
    // Runs of consecutive rows become one range each, spanning all columns. For example, rows 2,
    // 3, 4 and 7 give the ranges 2–4 and 7–7; the -1 entries sort first and are passed over.
    for (qsizetype i = 0; i < rows.size();) {
        if (rows[i] < 0) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        selection.select(ActivityPlayers->index(rows[i], 0), ActivityPlayers->index(rows[j], lastColumn));
        i = j + 1;
    }
    m_showing = true;
    // ClearAndSelect replaces the whole grid selection with the chosen rows, under m_showing so
    // the change is not read back.
    ssDBgrid1->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_showing = false;
}

void fReportPlayerActivity::setControlsEnabled(bool enabled)
{
    for (QWidget *control : {static_cast<QWidget *>(txtSearch), static_cast<QWidget *>(Combo1),
                             static_cast<QWidget *>(ssDBgrid1), static_cast<QWidget *>(cmdSelectALL),
                             static_cast<QWidget *>(cmdClearALL), static_cast<QWidget *>(cmdReport)})
        control->setEnabled(enabled);
}

void fReportPlayerActivity::SelectAll()
{
    setControlsEnabled(false);
    SetBusy(true);
    // ClearAll also empties the pre-click snapshot, so a later double click does not restore an
    // earlier choice.
    ClearAll();
    const int count = ActivityPlayers->rowCount();
    m_chosen.reserve(count);
    for (int row = 0; row < count; ++row)
        m_chosen.append(ActivityPlayers->id(row));
    m_chosenSet = QSet<qint64>(m_chosen.cbegin(), m_chosen.cend());
    // Repainting is held back while the selection is applied, then switched on again.
    ssDBgrid1->setUpdatesEnabled(false);
    showChosen();
    ssDBgrid1->setUpdatesEnabled(true);
    SetBusy(false);
    setControlsEnabled(true);
    ssDBgrid1->setFocus();
    // fromWhole is used for the thousands format, so 1250 rows read "1,250 players have been
    // selected". An empty grid shows no message.
    if (count > 0)
        UnicodeMsgBox(Currency::fromWhole(count).format(QStringLiteral("###,##0")) +
                          QStringLiteral(" players have been selected"),
                      MsgButtons::Ok, MsgIcon::Information, QString(), this);
}

void fReportPlayerActivity::ClearAll()
{
    m_chosen.clear();
    m_chosenSet.clear();
    // The pre-click snapshot is emptied with the choice, so a double click after Clear ALL starts
    // from nothing.
    m_chosenBeforeClick.clear();
    m_showing = true;
    ssDBgrid1->clearSelection();
    m_showing = false;
}

QList<ChosenPlayer> fReportPlayerActivity::ChosenPlayers() const
{
    const QHash<qint64, int> byId = rowsById();
    QList<ChosenPlayer> players;
    players.reserve(m_chosen.size());
    for (const qint64 id : m_chosen) {
        // A chosen id with no row in the snapshot is left out of the report.
        const int row = byId.value(id, -1);
        if (row >= 0)
            players.append({id, ActivityPlayers->text(row, 3), ActivityPlayers->text(row, 0),
                            ActivityPlayers->text(row, 1), ActivityPlayers->text(row, 2)});
    }
    return players;
}

void fReportPlayerActivity::CreateReport()
{
    const QList<ChosenPlayer> players = ChosenPlayers();
    // The report has no precondition check; with nothing chosen, the writer receives an empty
    // list.
    RunExcelReport({QStringLiteral("PlayerActivity"), nullptr, {cmdReport, ssDBgrid1}, nullptr,
                    [&players](Workbook &book, db::Connection &connection) {
                        WritePlayerActivitySheet(book, connection, players);
                    }});
}

int fReportPlayerActivity::GetSelectedDataGridRowByY(int rowHeight, int gridLineWidth, double y, bool headerShown,
                                                      int headerLineCount)
{
    // A zero row height would divide by zero, so the answer is -1.
    if (rowHeight == 0)
        return -1;
    // Each header line takes 225 off y before the rows are counted.
    const double v = headerShown ? y - 225.0 * headerLineCount : y;
    const qint64 a = RoundHalfEven(v);
    const qint64 rowsAbove = RoundHalfEven(double(a) / rowHeight - 0.5);
    // For example, row height 240, line width 15 and y 1000 with one header line give a = 775 and
    // rowsAbove = RHE(2.729) = 3. The row is then RHE(730 / 240 - 0.5) = RHE(2.54) = 3.
    const qint64 row = RoundHalfEven(double(a - qint64(gridLineWidth) * rowsAbove) / rowHeight - 0.5);
    // A point above the rows, where a or the row is negative, answers -1.
    return (row < 0 || a < 0) ? -1 : int(row);
}

void fReportPlayerActivity::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The window height is in twips; 120 is kept free above and below the panel.
    const double inner = PixelsToTwips(height());
    const double panelHeight = inner - (120 + 120);
    // A window too short for the panel leaves the layout as it is.
    if (panelHeight <= 0)
        return;
    FramePlus1->resize(FramePlus1->width(), TwipsToPixels(panelHeight));
    // The grid keeps its top and leaves 900 below it for the note and the margin.
    const double gridHeight = panelHeight - (GridTop + 900);
    if (gridHeight > 0) {
        ssDBgrid1->resize(ssDBgrid1->width(), TwipsToPixels(gridHeight));
        const double noteTop = GridTop + gridHeight + 35;
        Label3->move(Label3->x(), TwipsToPixels(noteTop));
        // For example, a 7000 height gives a panel of 6760, a grid of 5140 and the note at 5895.
        // Clear ALL then sits at 5485 and Select ALL at 5010.
        const double clearTop = noteTop - (ButtonHeight + 35);
        if (clearTop >= 0)
            cmdClearALL->move(cmdClearALL->x(), TwipsToPixels(clearTop));
        const double selectTop = clearTop - (ButtonHeight + 100);
        if (selectTop >= 0)
            cmdSelectALL->move(cmdSelectALL->x(), TwipsToPixels(selectTop));
    }
    // The panel is centred last, at its new height, with the fixed panel width.
    CentrePanel(FramePlus1, this, PanelWidth, int(panelHeight));
}
