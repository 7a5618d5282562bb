#include "players/fSelectPlayer.h"

#include "core/dialogs.h"
#include "core/mMain.h"
#include "core/twips.h"
#include "players/numberkeys.h"
#include "shell/listgrid.h"
#include "shell/listsnapshot.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>

using namespace mMain;

namespace {

// The dialog and its left-hand column, in twips.
constexpr int FormWidth = 10845;
constexpr int FormHeight = 5820;
constexpr int LeftColumnWidth = 3090;
constexpr int PlayerNumberColumn = 3;

QWidget *panel(QWidget *parent, const QColor &colour, const QRect &geometry)
{
    auto *p = new QWidget(parent);
    p->setGeometry(geometry);
    p->setAutoFillBackground(true);
    QPalette palette = p->palette();
    palette.setColor(QPalette::Window, colour);
    p->setPalette(palette);
    return p;
}

}  // namespace

fSelectPlayer::fSelectPlayer(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fSelectPlayer"));
    setWindowTitle(QStringLiteral("Select Player"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(224, 224, 224));
    setPalette(grey);
    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    ListRecordset = new ListSnapshot(QStringLiteral("players"),
                                     {{QStringLiteral("last_name"), QStringLiteral("Last Name")},
                                      {QStringLiteral("first_name"), QStringLiteral("First Name")},
                                      {QStringLiteral("nickname"), NicknameCaption},
                                      {QStringLiteral("player_number"), PlayerNumberCaption, ListColumn::Digits}},
                                     this);
    buildControls();
    RefreshSelectList();
    for (const ListColumn &column : ListRecordset->columns())
        Combo1->addItem(column.caption);
    Combo1->setCurrentIndex(0);
}

fSelectPlayer::~fSelectPlayer() = default;

void fSelectPlayer::buildControls()
{
    QWidget *column = panel(this, QApplication::palette().color(QPalette::Active, QPalette::Highlight),
                            TwipsRect(0, 0, LeftColumnWidth, FormHeight));
    column->setObjectName(QStringLiteral("picLeft"));

    QWidget *names = panel(column, QColor(255, 255, 192), TwipsRect(120, 120, 2850, 1020));
    names->setObjectName(QStringLiteral("picNames"));
    auto *namesCaption = new QLabel(QStringLiteral("Search for names containing:"), names);
    QFont bold = font();
    bold.setBold(true);
    namesCaption->setFont(bold);
    namesCaption->setWordWrap(true);
    namesCaption->setGeometry(TwipsRect(120, 60, 2610, 480));
    txtSearch2 = new QLineEdit(names);
    txtSearch2->setObjectName(QStringLiteral("txtSearch2"));
    txtSearch2->setGeometry(TwipsRect(120, 570, 2610, 315));

    QWidget *columnSearch = panel(column, Qt::white, TwipsRect(120, 1260, 2850, 1500));
    columnSearch->setObjectName(QStringLiteral("picSearch"));
    (new QLabel(QStringLiteral("Text to search for:"), columnSearch))->setGeometry(TwipsRect(120, 120, 2610, 255));
    txtSearch = new QLineEdit(columnSearch);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setGeometry(TwipsRect(120, 390, 2610, 315));
    (new QLabel(QStringLiteral("Look in:"), columnSearch))->setGeometry(TwipsRect(120, 780, 2610, 255));
    Combo1 = new QComboBox(columnSearch);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(TwipsRect(120, 1050, 2610, 315));

    const QStringList captions{QStringLiteral("&OK"), QStringLiteral("&Cancel"), QStringLiteral("&Add New Player")};
    const QRect places[3] = {TwipsRect(120, 2920, 1365, 375), TwipsRect(1605, 2920, 1365, 375),
                             TwipsRect(120, 3400, 2850, 375)};
    for (int i = 0; i < 3; ++i) {
        cmdAction[i] = new QPushButton(captions[i], column);
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction(%1)").arg(i));
        cmdAction[i]->setGeometry(places[i]);
        cmdAction[i]->setAutoDefault(false);  // no default button: Enter presses nothing
    }

    ssdbgrid1 = new QTableView(this);
    ssdbgrid1->setObjectName(QStringLiteral("ssdbgrid1(0)"));
    ssdbgrid1->setGeometry(TwipsRect(LeftColumnWidth + 60, 60, FormWidth - LeftColumnWidth - 120, FormHeight - 120));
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
    FilterPlayerNumberKeys(txtSearch, [this] { return SearchColumn == PlayerNumberColumn; });
    connect(Combo1, &QComboBox::activated, this, &fSelectPlayer::SortSelectList);
    connect(ssdbgrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &fSelectPlayer::SortSelectList);
    connect(ssdbgrid1->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, &fSelectPlayer::ChoosePlayer);
    connect(ssdbgrid1, &QTableView::doubleClicked, this, &fSelectPlayer::ChoosePlayer);
    connect(cmdAction[0], &QPushButton::clicked, this, &fSelectPlayer::ChoosePlayer);
    connect(cmdAction[1], &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdAction[2], &QPushButton::clicked, this, [this] {
        SelectedPlayerId = 0;
        SelectedPlayerNumber = QStringLiteral("ADD_NEW");
        accept();
    });
}

template <typename Read>
void fSelectPlayer::reread(Read read)
{
    try {
        if (!ListConnection)
            ListConnection.emplace(ConnectionString);
        read(*ListConnection);
    } catch (const db::DbError &) {
        ListRecordset->Clear();
    }
    StandAtFirstRow(ssdbgrid1);
}

void fSelectPlayer::RefreshSelectList()
{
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
    reread([this, &typed](db::Connection &c) {
        ListRecordset->Select(c, c.dialect().prefixMatch(QStringLiteral("(first_name || last_name)")),
                              {QLatin1Char('%') + db::Dialect::searchPattern(typed)}, SearchColumn);
    });
}

void fSelectPlayer::SortSelectList(int column)
{
    ListRecordset->Sort(column);
    txtSearch->clear();  // from here: no search, the rows stay as sorted
    if (column != SearchColumn) {
        SearchColumn = column;
        Combo1->setCurrentIndex(column);
    }
    StandAtFirstRow(ssdbgrid1);
}

void fSelectPlayer::ChoosePlayer()
{
    const QModelIndex current = ssdbgrid1->currentIndex();
    if (!current.isValid() || ListRecordset->isNull(current.row(), PlayerNumberColumn)) {
        // No half answer: both cleared, and the dialog stays.
        SelectedPlayerId = 0;
        SelectedPlayerNumber.clear();
        return;
    }
    SelectedPlayerId = static_cast<qint32>(ListRecordset->id(current.row()));
    SelectedPlayerNumber = ListRecordset->text(current.row(), PlayerNumberColumn);
    m_playerId = SelectedPlayerId;
    m_playerNumber = SelectedPlayerNumber;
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
    return QDialog::eventFilter(watched, event);
}

void fSelectPlayer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        cmdAction[2]->click();  // Escape asks for a new player, as "&Add New Player" does
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void fSelectPlayer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    (PickerColumnSearchLast ? txtSearch : txtSearch2)->setFocus();
}
