#include "screens/listscreen.h"

#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/lists.h"
#include "formkit/twips.h"
#include "screens/listgrid.h"
#include "screens/taskpane.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The left-hand column, in twips: Picture1 holds the panels 200 in from its left and 50 short of
// its right, the "Options" panel 1500 below its top and the "Search" panel 200 below that.
constexpr int PanelWidth = 2880;
constexpr int PanelsLeft = 200;
constexpr int PanelsRight = 50;
constexpr int OptionsTop = 1500;
constexpr int PanelGap = 200;

}  // namespace

ListScreen::ListScreen(QWidget *parent) : QWidget(parent)
{
    // The column and the grid are laid out as the screen is sized, not placed.
    Frame1 = new QScrollArea(this);
    PlaceControl(Frame1, "Frame1", {});
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Frame1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VScroll1 = Frame1->verticalScrollBar();
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    Picture1 = new QWidget;
    PlaceControl(Picture1, "Picture1", {});
    Picture1->setFixedWidth(TwipsToPixels(PanelsLeft + PanelWidth + PanelsRight));
    auto *panels = new QVBoxLayout(Picture1);
    panels->setContentsMargins(TwipsToPixels(PanelsLeft), TwipsToPixels(OptionsTop), TwipsToPixels(PanelsRight), 0);
    panels->setSpacing(TwipsToPixels(PanelGap));

    xpframe2 = NewPanel(Picture1, "xpframe2", QStringLiteral("Options"), {});
    auto *options = new QVBoxLayout(xpframe2);
    Picture2 = NewColourPanel(xpframe2, "Picture2", Qt::white, {});
    auto *pane = new QVBoxLayout(Picture2);
    pane->setContentsMargins(0, 0, 0, 0);
    SmartUI1 = new TaskPane(Picture2);
    PlaceControl(SmartUI1, "SmartUI1", {});
    pane->addWidget(SmartUI1);
    options->addWidget(Picture2);
    SmartUI1->addItem(QStringLiteral("  Add New"), QStringLiteral("add"), TaskPane::picture(QStringLiteral("ADD")));
    SmartUI1->addItem(QStringLiteral("  Edit"), QStringLiteral("edit"), TaskPane::picture(QStringLiteral("EDIT")));
    SmartUI1->addItem(QStringLiteral("  Delete"), QStringLiteral("delete"),
                      TaskPane::picture(QStringLiteral("DELETE")));
    panels->addWidget(xpframe2);

    xpframe1 = NewPanel(Picture1, "xpframe1", QStringLiteral("Search"), {});
    auto *search = new QVBoxLayout(xpframe1);
    search->addWidget(NewLabel(xpframe1, {}, QStringLiteral("Text to search for:"), {}));
    txtSearch = NewBox(xpframe1, "txtSearch", {});
    search->addWidget(txtSearch);
    search->addWidget(NewLabel(xpframe1, {}, QStringLiteral("Look in:"), {}));
    Combo1 = NewCombo(xpframe1, "Combo1", {});
    search->addWidget(Combo1);
    panels->addWidget(xpframe1);
    Frame1->setWidget(Picture1);

    ssDBgrid1 = NewGrid(this, "ssDBgrid1", {});

    connect(SmartUI1, &TaskPane::itemClicked, this, [this](const QString &key) {
        if (key == QLatin1String("add"))
            AddItem();
        else if (key == QLatin1String("edit"))
            EditItem();
        else if (key == QLatin1String("delete"))
            DeleteItem();
    });
    connect(txtSearch, &QLineEdit::textChanged, this, &ListScreen::SearchList);
    txtSearch->installEventFilter(this);
    // Only a choice of the user sorts: setting the entry from a header click is not a choice.
    connect(Combo1, &QComboBox::activated, this, &ListScreen::SortList);
    // A double-click on a header reaches the header alone: it sorts and opens no row.
    connect(ssDBgrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &ListScreen::SortList);
    connect(ssDBgrid1, &QTableView::doubleClicked, this, [this] { EditItem(); });
}

ListScreen::~ListScreen() = default;

void ListScreen::SetUpList(const QString &table, const QList<ListColumn> &columns)
{
    SearchColumn = 0;
    ListRecordset = new ListSnapshot(table, columns, this);
    SetUpListGrid(ssDBgrid1, ListRecordset, 2000);
    RefreshList();
    Combo1->clear();
    for (const ListColumn &column : columns)
        Combo1->addItem(column.caption);
    Combo1->setCurrentIndex(0);
}

template <typename Read>
void ListScreen::reread(Read read)
{
    if (!ListRecordset)
        return;
    SuspendRedraw(this);
    try {
        read();
    } catch (const db::DbError &error) {
        // A failed connection is opened again at the next use: the server may be back by then.
        ListConnection.reset();
        ListRecordset->Clear();
        ResumeRedraw(this);
        ShowDbError(error, this);
        return;
    }
    StandAtFirstRow(ssDBgrid1);
    ResumeRedraw(this);
}

void ListScreen::RefreshList()
{
    reread([this] {
        ListConnection.reset();
        ListConnection.emplace();
        ListRecordset->Refresh(*ListConnection, RefreshSelection());
    });
}

void ListScreen::SearchList()
{
    reread([this] {
        if (!ListConnection)
            ListConnection.emplace();
        ListRecordset->Search(*ListConnection, SearchColumn, txtSearch->text());
    });
}

void ListScreen::SortList(int column)
{
    if (!ListRecordset || column < 0 || column >= ListRecordset->columnCount())
        return;
    ListRecordset->Sort(column);
    // The rows stay as they are: emptying the box is not a search.
    {
        const QSignalBlocker quiet(txtSearch);
        txtSearch->clear();
    }
    if (column != SearchColumn) {
        SearchColumn = column;
        Combo1->setCurrentIndex(column);
    }
    StandAtFirstRow(ssDBgrid1);
}

int ListScreen::CurrentRow() const
{
    return ListRecordset ? HighlightedRow(ssDBgrid1) : -1;
}

QVariant ListScreen::CurrentValue(const QString &field) const
{
    return ListRecordset ? ListRecordset->value(CurrentRow(), field) : QVariant();
}

ListSelection ListScreen::RefreshSelection() const
{
    return {};
}

bool ListScreen::SearchKeyAccepted(const QKeyEvent &) const
{
    return true;
}

bool ListScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSearch && event->type() == QEvent::KeyPress &&
        !SearchKeyAccepted(*static_cast<QKeyEvent *>(event)))
        return true;  // dropped
    return QWidget::eventFilter(watched, event);
}

void ListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void ListScreen::LayOut()
{
    if (PixelsToTwips(height()) < 600 || PixelsToTwips(width()) < 3000)
        return;
    // Picture1 reaches exactly to the bottom of the "Search" panel; the column scrolls it while it
    // reaches the column's bottom, and is wider by the scroll bar then.
    Picture1->resize(Picture1->width(), Picture1->sizeHint().height());
    const bool overhang = Picture1->height() >= height();
    Frame1->setVerticalScrollBarPolicy(overhang ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int columnWidth = Picture1->width() + (overhang ? VScroll1->sizeHint().width() : 0);
    Frame1->setGeometry(0, 0, columnWidth, height());
    ssDBgrid1->setGeometry(columnWidth + TwipsToPixels(50), TwipsToPixels(500),
                           std::max(0, width() - columnWidth - TwipsToPixels(350)),
                           std::max(0, height() - TwipsToPixels(650)));
}
