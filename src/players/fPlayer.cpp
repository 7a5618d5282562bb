#include "players/fPlayer.h"

#include "core/dialogs.h"
#include "core/mMain.h"
#include "core/twips.h"
#include "players/fPlayerProperties.h"
#include "players/listgrid.h"
#include "players/listsnapshot.h"
#include "players/numberkeys.h"
#include "players/playerrecord.h"
#include "players/taskpane.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

using namespace mMain;

namespace {

constexpr int PlayerNumberColumn = 3;

// The columns of the grid: the extended grid (0) shows all eight, the short grid (1) the first four.
QList<ListColumn> gridColumns(int gridIndex)
{
    const bool international =
        SystemStyle == QLatin1String("VELD") || SystemStyle == QLatin1String("INTSLOTS");
    QList<ListColumn> columns{{QStringLiteral("last_name"), QStringLiteral("Last Name")},
                              {QStringLiteral("first_name"), QStringLiteral("First Name")},
                              {QStringLiteral("nickname"), NicknameCaption},
                              {QStringLiteral("player_number"), PlayerNumberCaption}};
    if (gridIndex == 0)
        columns << ListColumn{QStringLiteral("mobile"), MobileCaption}
                << ListColumn{QStringLiteral("email"), QStringLiteral("Email")}
                << ListColumn{QStringLiteral("street"),
                              international ? QStringLiteral("Residence") : QStringLiteral("Street")}
                << ListColumn{QStringLiteral("suburb"),
                              international ? NationalityCaption : QStringLiteral("Suburb")};
    return columns;
}

}  // namespace

fPlayer::fPlayer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fPlayer"));
    setWindowTitle(QStringLiteral("Players"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    GridIndex = AllPlayerFields ? 0 : 1;
    ListRecordset = new ListSnapshot(QStringLiteral("players"), gridColumns(GridIndex), this);
    buildControls();
    RefreshPlayerList();
    for (const ListColumn &column : ListRecordset->columns())
        Combo1->addItem(column.caption);
    Combo1->setCurrentIndex(0);
}

fPlayer::~fPlayer() = default;

void fPlayer::buildControls()
{
    Frame1 = new QScrollArea(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Picture1 = new QWidget;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto *column = new QVBoxLayout(Picture1);
    column->setContentsMargins(TwipsToPixels(200), TwipsToPixels(1500), TwipsToPixels(50), TwipsToPixels(200));
    column->setSpacing(TwipsToPixels(200));

    xpframe2 = new QGroupBox(QStringLiteral("Options"), Picture1);
    xpframe2->setObjectName(QStringLiteral("xpframe2"));
    auto *options = new QVBoxLayout(xpframe2);
    auto *Picture2 = new QWidget(xpframe2);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setAutoFillBackground(true);
    QPalette white = Picture2->palette();
    white.setColor(QPalette::Window, Qt::white);
    Picture2->setPalette(white);
    auto *pane = new QVBoxLayout(Picture2);
    pane->setContentsMargins(0, 0, 0, 0);
    SmartUI1 = new TaskPane(Picture2);
    SmartUI1->setObjectName(QStringLiteral("SmartUI1"));
    pane->addWidget(SmartUI1);
    options->addWidget(Picture2);
    const QStyle *look = style();
    SmartUI1->addItem(QStringLiteral("add"), QStringLiteral("  Add New"),
                      look->standardIcon(QStyle::SP_FileDialogNewFolder));
    SmartUI1->addItem(QStringLiteral("edit"), QStringLiteral("  Edit"),
                      look->standardIcon(QStyle::SP_FileDialogDetailedView));
    SmartUI1->addItem(QStringLiteral("delete"), QStringLiteral("  Delete"), look->standardIcon(QStyle::SP_TrashIcon));
    connect(SmartUI1, &TaskPane::itemClick, this, [this](const QString &key) {
        if (key == QLatin1String("add"))
            AddPlayer();
        else if (key == QLatin1String("edit"))
            EditPlayer();
        else if (key == QLatin1String("delete"))
            DeletePlayer();
    });
    column->addWidget(xpframe2);

    xpframe1 = new QGroupBox(QStringLiteral("Search"), Picture1);
    xpframe1->setObjectName(QStringLiteral("xpframe1"));
    auto *search = new QVBoxLayout(xpframe1);
    search->addWidget(new QLabel(QStringLiteral("Text to search for:"), xpframe1));
    txtSearch = new QLineEdit(xpframe1);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    search->addWidget(txtSearch);
    search->addWidget(new QLabel(QStringLiteral("Look in:"), xpframe1));
    Combo1 = new QComboBox(xpframe1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    search->addWidget(Combo1);
    column->addWidget(xpframe1);
    column->addStretch(1);
    Picture1->setFixedWidth(TwipsToPixels(3000));
    Frame1->setWidget(Picture1);
    Frame1->setWidgetResizable(true);
    Frame1->setFixedWidth(Picture1->width() + Frame1->verticalScrollBar()->sizeHint().width());

    ssDBgrid1 = new QTableView(this);
    ssDBgrid1->setObjectName(QStringLiteral("ssDBgrid1(%1)").arg(GridIndex));
    SetUpListGrid(ssDBgrid1, ListRecordset, 2000);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, TwipsToPixels(300), TwipsToPixels(150));
    layout->setSpacing(TwipsToPixels(50));
    layout->addWidget(Frame1);
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, TwipsToPixels(500), 0, 0);
    right->addWidget(ssDBgrid1);
    layout->addLayout(right, 1);

    connect(txtSearch, &QLineEdit::textEdited, this, &fPlayer::SearchPlayerList);
    FilterPlayerNumberKeys(txtSearch, [this] { return SearchColumn == PlayerNumberColumn; });
    connect(Combo1, &QComboBox::activated, this, &fPlayer::SortPlayerList);
    connect(ssDBgrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &fPlayer::SortPlayerList);
    connect(ssDBgrid1, &QTableView::doubleClicked, this, &fPlayer::EditPlayer);
}

int fPlayer::currentRow() const
{
    const QModelIndex current = ssDBgrid1->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void fPlayer::standAtFirstRow()
{
    ssDBgrid1->clearSelection();
    if (ListRecordset->rowCount() > 0)
        ssDBgrid1->selectionModel()->setCurrentIndex(ListRecordset->index(0, 0), QItemSelectionModel::NoUpdate);
}

void fPlayer::showDatabaseError(const db::DbError &error)
{
    UnicodeMsgBox(error.description(), MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
}

void fPlayer::RefreshPlayerList()
{
    try {
        ListConnection.reset();
        ListConnection.emplace(ConnectionString);
        ListRecordset->refresh(*ListConnection);
    } catch (const db::DbError &error) {
        ListRecordset->clear();
        showDatabaseError(error);
    }
    standAtFirstRow();
}

void fPlayer::SearchPlayerList()
{
    try {
        if (!ListConnection)
            ListConnection.emplace(ConnectionString);
        ListRecordset->search(*ListConnection, SearchColumn, txtSearch->text());
    } catch (const db::DbError &error) {
        ListRecordset->clear();
        showDatabaseError(error);
    }
    standAtFirstRow();
}

void fPlayer::SortPlayerList(int column)
{
    ListRecordset->toggleSort(column);
    // Emptying the box from here is no search: the rows stay as sorted.
    txtSearch->clear();
    if (column != SearchColumn) {
        SearchColumn = column;
        Combo1->setCurrentIndex(column);
    }
    standAtFirstRow();
}

void fPlayer::AddPlayer()
{
    EditMode = QStringLiteral("add");
    fPlayerProperties dialog(this);
    ExecModal(dialog);
    RefreshPlayerList();
}

void fPlayer::EditPlayer()
{
    const int row = currentRow();
    if (row < 0)
        return;
    SelectedPlayerId = static_cast<qint32>(ListRecordset->id(row));
    EditMode = QStringLiteral("edit");
    fPlayerProperties dialog(this);
    ExecModal(dialog);
    RefreshPlayerList();
}

void fPlayer::DeletePlayer()
{
    const int row = currentRow();
    if (ListRecordset->rowCount() == 0 || row < 0)
        return;
    if (AccessLevel < 2) {
        UnicodeMsgBox(QStringLiteral("Your security level does not allow you to delete"), MsgButtons::Ok,
                      MsgIcon::Information, QString(), this);
        return;
    }
    const QString name = ListRecordset->text(row, 1) + u' ' + ListRecordset->text(row, 0);
    if (UnicodeMsgBox(QStringLiteral("Are you sure you want to permanently delete this player?\n\n") + name,
                      MsgButtons::YesNo, MsgIcon::Question, QString(), this) != MsgResult::Yes)
        return;
    try {
        switch (DeletePlayerRecord(ListRecordset->id(row))) {
        case PlayerDeleteOutcome::Deleted:
            break;
        case PlayerDeleteOutcome::HasTransactions:
            UnicodeMsgBox(name + QStringLiteral(" has transactions listed!\n\nThe player cannot be deleted"),
                          MsgButtons::Ok, MsgIcon::Information, QString(), this);
            return;
        case PlayerDeleteOutcome::Gone:
            UnicodeMsgBox(name + QStringLiteral(" was not deleted: the player is no longer in the register."),
                          MsgButtons::Ok, MsgIcon::Information, QString(), this);
            break;
        case PlayerDeleteOutcome::NotLocked:
            return;  // the write lock has told the user
        }
    } catch (const db::DbError &error) {
        showDatabaseError(error);
        return;
    }
    RefreshPlayerList();
}
