/*
 * Builds the "Select Player" picker: a coloured left column holding two search boxes, a column
 * chooser and three buttons, beside a grid fed by a ListSnapshot of players. Every read of the
 * list goes through reread. It opens a connection when none is held, drops the connection after a
 * database error, and always puts the grid on its first row. The two search boxes exclude each
 * other: a box taking the focus empties the other, and PickerColumnSearchLast records which one
 * took it, so the next showing focuses that box. OK or double-click stores m_choice from the
 * highlighted row before accept, "&Add New Player" stores an addNew choice, and Cancel only
 * rejects.
 */
#include "players/fSelectPlayer.h"

#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "players/numberkeys.h"
#include "screens/listgrid.h"
#include "screens/listsnapshot.h"
#include "values/mMain.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>

#include <utility>

using namespace mMain;

namespace {

// The dialog and its left-hand column, in twips.
constexpr int FormWidth = 10845;
constexpr int FormHeight = 5820;
constexpr int LeftColumnWidth = 3090;
// The index of player_number among the snapshot's four columns: last_name 0, first_name 1,
// nickname 2, player_number 3.
constexpr int PlayerNumberColumn = 3;

}  // namespace

fSelectPlayer::fSelectPlayer(QWidget *parent)
    : FormDialog(parent, "fSelectPlayer", FormWidth, FormHeight)
{
    setWindowTitle(QStringLiteral("Select Player"));
    PaintBackground(this, QColor(224, 224, 224));
    // The order of these columns fixes the indexes used by SearchColumn, Combo1 and
    // PlayerNumberColumn; reordering them breaks all three.
    ListRecordset = new ListSnapshot(QStringLiteral("players"),
                                     {{QStringLiteral("last_name"), QStringLiteral("Last Name")},
                                      {QStringLiteral("first_name"), QStringLiteral("First Name")},
                                      {QStringLiteral("nickname"), NicknameCaption},
                                      {QStringLiteral("player_number"), PlayerNumberCaption, ListColumn::Digits}},
                                     this);
    buildControls();
    RefreshSelectList();
    // Combo1's items follow the snapshot's column order, so an item index equals a column index;
    // SortSelectList relies on this when it sets Combo1 from a clicked header.
    for (const ListColumn &column : ListRecordset->columns())
        Combo1->addItem(column.caption);
    Combo1->setCurrentIndex(0);
}

fSelectPlayer::~fSelectPlayer() = default;

void fSelectPlayer::buildControls()
{
    QWidget *column = NewColourPanel(this, "picLeft",
                                     QApplication::palette().color(QPalette::Active, QPalette::Highlight), 
                                     {0, 0, LeftColumnWidth, FormHeight});

    QWidget *names = NewColourPanel(column, "picNames", QColor(255, 255, 192), {120, 120, 2850, 1020});
    QLabel *namesCaption =
        NewLabel(names, {}, QStringLiteral("Search for names containing:"), {120, 60, 2610, 480});
    namesCaption->setFont(ScreenFont(9, true));
    namesCaption->setWordWrap(true);
    txtSearch2 = NewBox(names, "txtSearch2", {120, 570, 2610, 315});
    // The bold prompt takes two lines; where the font's lines are taller the box moves down
    // rather than cover the second one.
    const int promptBottom = namesCaption->y() + namesCaption->heightForWidth(namesCaption->width());
    if (txtSearch2->y() < promptBottom)
        txtSearch2->move(txtSearch2->x(), promptBottom);

    QWidget *columnSearch = NewColourPanel(column, "picSearch", Qt::white, {120, 1260, 2850, 1500});
    NewLabel(columnSearch, {}, QStringLiteral("Text to search for:"), {120, 120, 2610, 255});
    txtSearch = NewBox(columnSearch, "txtSearch", {120, 390, 2610, 315});
    NewLabel(columnSearch, {}, QStringLiteral("Look in:"), {120, 780, 2610, 255});
    Combo1 = NewCombo(columnSearch, "Combo1", {120, 1050, 2610, 315});

    // No Enter button: Enter presses nothing.
    cmdAction[0] = NewButton(column, "cmdAction(0)", QStringLiteral("&OK"), {120, 2920, 1365, 375});
    cmdAction[1] = NewButton(column, "cmdAction(1)", QStringLiteral("&Cancel"), {1605, 2920, 1365, 375});
    cmdAction[2] = NewButton(column, "cmdAction(2)", QStringLiteral("&Add New Player"), {120, 3400, 2850, 375});
    // Escape asks for a new player, as "&Add New Player" does.
    SetEscapeButton(cmdAction[2]);

    ssdbgrid1 = NewGrid(this, "ssdbgrid1(0)",
                        {LeftColumnWidth + 60, 60, FormWidth - LeftColumnWidth - 120, FormHeight - 120});
    SetUpListGrid(ssdbgrid1, ListRecordset, 1800);

    setTabOrder(txtSearch2, txtSearch);
    setTabOrder(txtSearch, Combo1);
    setTabOrder(Combo1, cmdAction[0]);
    setTabOrder(cmdAction[0], cmdAction[1]);
    setTabOrder(cmdAction[1], cmdAction[2]);
    setTabOrder(cmdAction[2], ssdbgrid1);

    txtSearch->installEventFilter(this);
    txtSearch2->installEventFilter(this);
    connect(txtSearch, &QLineEdit::textEdited, this, &fSelectPlayer::SearchSelectList);
    connect(txtSearch2, &QLineEdit::textEdited, this, &fSelectPlayer::SearchNamesContaining);
    // The lambda reads SearchColumn at each key, so the filter holds only while the player number
    // column is being searched and follows later sorts.
    FilterPlayerNumberKeys(txtSearch, [this] { return SearchColumn == PlayerNumberColumn; });
    connect(Combo1, &QComboBox::activated, this, &fSelectPlayer::SortSelectList);
    connect(ssdbgrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &fSelectPlayer::SortSelectList);
    connect(ssdbgrid1->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, &fSelectPlayer::ChoosePlayer);
    connect(ssdbgrid1, &QTableView::doubleClicked, this, &fSelectPlayer::ChoosePlayer);
    connect(cmdAction[0], &QPushButton::clicked, this, &fSelectPlayer::ChoosePlayer);
    connect(cmdAction[1], &QPushButton::clicked, this, &QDialog::reject);
    // Asking for a new player needs no row: the answer carries addNew, id 0 and an empty number.
    connect(cmdAction[2], &QPushButton::clicked, this, [this] {
        m_choice = PlayerChoice{.addNew = true};
        accept();
    });
}

template <typename Read>
void fSelectPlayer::reread(Read read)
{
    try {
        if (!ListConnection)
            ListConnection.emplace(db::ConnectionString);
        read(*ListConnection);
        // A success re-arms the error box, so the next failure is reported again.
        m_failureShown = false;
    } catch (const db::DbError &error) {
        ListConnection.reset();  // opened again at the next use
        ListRecordset->Clear();
        // The search runs at every keystroke: one box for a failure, not one a key.
        if (!std::exchange(m_failureShown, true))
            ShowDbError(error, this);
    }
    StandAtFirstRow(ssdbgrid1);
}

void fSelectPlayer::RefreshSelectList()
{
    // Dropping the held connection first makes reread open a fresh one.
    ListConnection.reset();
    reread([this](db::Connection &c) { ListRecordset->Refresh(c); });
}

void fSelectPlayer::SearchSelectList()
{
    reread([this](db::Connection &c) { ListRecordset->Search(c, SearchColumn, txtSearch->text()); });
}

void fSelectPlayer::SearchNamesContaining()
{
    // Anywhere in the first name followed directly by the last name: "jo sm" finds Jo Smith. A
    // player missing either name has no joined name and is not found.
    const QString typed = txtSearch2->text().remove(u' ');
    // typed is captured by reference, which holds because reread runs the lambda before returning.
    reread([this, &typed](db::Connection &c) {
        const db::Condition match = c.dialect().likeIgnoringCase(QStringLiteral("(first_name || last_name)"),
                                                                 QLatin1Char('%') + db::Dialect::searchPattern(typed));
        ListRecordset->Select(c, match.sql, match.params, SearchColumn);
    });
}

void fSelectPlayer::SortSelectList(int column)
{
    ListRecordset->Sort(column);
    txtSearch->clear();  // from here: no search, the rows stay as sorted
    // setCurrentIndex does not emit activated, so updating Combo1 here does not call
    // SortSelectList again. The check keeps a header click and the combo in step.
    if (column != SearchColumn) {
        SearchColumn = column;
        Combo1->setCurrentIndex(column);
    }
    StandAtFirstRow(ssdbgrid1);
}

void fSelectPlayer::ChoosePlayer()
{
    const int row = HighlightedRow(ssdbgrid1);
    // A row without a player number is treated as unreadable, because the number is part of the
    // answer.
    if (row < 0 || ListRecordset->isNull(row, PlayerNumberColumn)) {
        // No half answer: none, and the dialog stays.
        m_choice.reset();
        return;
    }
    // The snapshot's id is narrowed to the qint32 that PlayerChoice holds.
    m_choice = PlayerChoice{.playerId = static_cast<qint32>(ListRecordset->id(row)),
                            .playerNumber = ListRecordset->text(row, PlayerNumberColumn)};
    accept();
}

bool fSelectPlayer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Each box empties the other when it takes the focus; that is no search.
        if (watched == txtSearch2) {
            txtSearch->clear();
            PickerColumnSearchLast = false;
        } else if (watched == txtSearch) {
            txtSearch2->clear();
            PickerColumnSearchLast = true;
        }
    }
    // The filter only watches: the event is still passed on, so the box takes the focus as usual.
    return FormDialog::eventFilter(watched, event);
}

void fSelectPlayer::showEvent(QShowEvent *event)
{
    FormDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore from minimised; only
    // the dialog's own showing moves the focus, so a restore leaves it where the user left it.
    if (event->spontaneous())
        return;
    (PickerColumnSearchLast ? txtSearch : txtSearch2)->setFocus();
}
