/*
 * A screen that shows a game list, the chosen game's status panel, the payout balance and an
 * editable prize grid, and sends list changes to the prize-pool writes. Choosing a game, pressing
 * Auto and adding or clearing places all pass EditsSaved first, which goes through m_unsavedGrid.
 * Each cell edit changes Grid in memory, is checked against the balance and hands a PrizeGridSave
 * to m_unsavedGrid; saveGrid writes it. Game and Grid are the state every handler reads, and
 * ForgetGame and ShowPlaces are what reset them. After a write the screen calls Recalculate.
 */
#include "prizes/prizepoolscreen.h"

#include "formkit/dialogs.h"
#include "formkit/lists.h"
#include "formkit/outcomemessages.h"
#include "formkit/twips.h"
#include "prizes/celleditor.h"
#include "prizes/gamelist.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

using namespace mMain;

namespace {

constexpr int FrameWidth = 10500;
constexpr int FrameHeight = 6600;
// Grid column width in twips, turned into pixels with TwipsToPixels.
constexpr int ColumnTwips = 1000;
constexpr int StatusRowTwips = 270;

// The check runs against the grid as last read, so the screen can refuse before asking anything.
// The writes check the rows again in their own session.
bool anyPlacePaid(const PrizeGrid &grid)
{
    return std::any_of(grid.places.cbegin(), grid.places.cend(), [](const PrizePlace &p) { return p.isPaid(); });
}

}  // namespace

QString StatusMoney(Currency amount)
{
    // Formatted with the same whole-unit pattern as the balance label, prefixed with the currency
    // symbol.
    return CurrencySymbol + amount.format(QStringLiteral("###,##0"));
}

PrizePoolScreen::PrizePoolScreen(const QString &name, const QString &caption, const QString &panelCaption,
                                 const char *listName, bool placeEditable)
    : m_placeEditable(placeEditable)
{
    setObjectName(name);
    setWindowTitle(caption);
    setFont(ScreenFont());
    Frame1 = NewPanel(this, "Frame1", panelCaption, {0, 0, FrameWidth, FrameHeight});

    GameList = new QListWidget(Frame1);
    PlaceControl(GameList, listName, {120, 300, 5160, 6120});
    SetListTabStops(QStringLiteral("100;70"), GameList);
    // While a typed edit waits for the lock the list keeps its game highlighted.
    OnItemChosen(GameList, this, [this](qint64 id) { showGame(id); }, [this] { showGame(0); });

    StatusPanel = NewPanel(Frame1, "Frame2", QStringLiteral("Status"), {5400, 240, 4980, 2820});
    Label19 = NewLabel(StatusPanel, "Label19", QString(), {120, 240, 4700, 255});
    Label19->setFont(ScreenFont(9, true));

    QGroupBox *payout = NewPanel(Frame1, "Frame3", QStringLiteral("Payout"), {5400, 3120, 4980, 600});
    NewLabel(payout, "Label3", QStringLiteral("Balance:$"), {120, 270, 1000, 255});
    Label11 = NewLabel(payout, "Label11", QString(), {1140, 270, 1400, 255});
    Label2 = NewLabel(payout, "Label2", QString(), {2800, 270, 1200, 255});
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    NewLabel(payout, "Label4", QStringLiteral("%"), {4020, 270, 300, 255});

    QGroupBox *prizes = NewPanel(Frame1, "Frame4", QStringLiteral("Prizes"), {5400, 3780, 4980, 2700});
    GridView = new QTableWidget(prizes);
    PlaceControl(GridView, "Grid", {120, 240, 3240, 2340});
    GridView->setColumnCount(3);
    GridView->verticalHeader()->hide();
    PrepareEditedGrid(GridView);
    for (int column = 0; column < 3; ++column)
        GridView->setColumnWidth(column, TwipsToPixels(ColumnTwips));
    // The editor's box becomes Text1, and ForgetGame and ShowPlaces hide it. Finished edits arrive
    // at applyEdit.
    auto *editor = new GridCellEditor(GridView, 2);
    Text1 = editor->box();
    connect(editor, &GridCellEditor::edited, this, &PrizePoolScreen::applyEdit);

    NewLabel(prizes, "Label5", QStringLiteral("No of Places:"), {3480, 240, 1400, 255});
    Text2 = NewBox(prizes, "Text2", {3480, 510, 600, 300}, 3);
    Text2->setAlignment(Qt::AlignRight);
    // The box starts at 0. ClearPrizeList returns early while it reads 0.
    Text2->setText(QStringLiteral("0"));
    Command1 = NewButton(prizes, "Command1", QStringLiteral("&OK"), {3480, 900, 1380, 375});
    Command3 = NewButton(prizes, "Command3", QStringLiteral("&Auto"), {3480, 1350, 1380, 375});
    Command2 = NewButton(prizes, "Command2", QStringLiteral("&Clear List"), {3480, 1800, 1380, 375});
    connect(Command1, &QPushButton::clicked, this, &PrizePoolScreen::AddPrizePlaces);
    // Auto first passes EditsSaved, so pending grid edits are dealt with before the split runs.
    connect(Command3, &QPushButton::clicked, this, [this] {
        if (EditsSaved())
            ApplySplit();
    });
    connect(Command2, &QPushButton::clicked, this, &PrizePoolScreen::ClearPrizeList);
}

QLabel *PrizePoolScreen::StatusLine(const char *name, const QString &caption, int row, const char *captionName)
{
    // Status rows sit StatusRowTwips apart below the panel's first line; row 2, for example,
    // starts at 1080.
    const int top = 540 + row * StatusRowTwips;
    NewLabel(StatusPanel, captionName, caption, {120, top, 2400, 255});
    QLabel *value = NewLabel(StatusPanel, name, QString(), {2600, top, 2100, 255});
    // Each value label is collected here so ForgetGame can clear them all without knowing which
    // lines exist.
    m_statusValues << value;
    return value;
}

void PrizePoolScreen::FillGames(const QString &statement, const QVariantList &params, const QString &nameColumn,
                                const QString &priceColumn, bool reversed)
{
    // A database error is shown in a message box and not passed on.
    try {
        db::Connection &c = db::ReadConnection();
        FillGameList(GameList, c, {statement, params}, nameColumn, priceColumn, reversed);
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
}

void PrizePoolScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The frame keeps its designed size and is centred again at each resize.
    CentrePanel(Frame1, this, FrameWidth, FrameHeight);
}

void PrizePoolScreen::ForgetGame()
{
    Text1->hide();
    // An empty Game fails isChosen, so the add and clear buttons return early until another game
    // is shown.
    Game = {};
    Grid = {};
    Label19->clear();
    for (QLabel *value : std::as_const(m_statusValues))
        value->clear();
    Text2->setText(QStringLiteral("0"));
    showGrid();
}

void PrizePoolScreen::ShowPlaces(db::Connection &connection, const PrizeGame &game, Currency pool)
{
    Text1->hide();
    // The grid's pool comes from the caller, while the places come fresh from the database along
    // with the players they hold now.
    Grid = PrizeGrid{pool, LoadPrizePlaces(connection, game)};
    Game = game;
    Text2->setText(QString::number(Grid.places.size()));
    showGrid();
}

void PrizePoolScreen::showGrid()
{
    // The blocker keeps the view from emitting signals while every item is recreated.
    const QSignalBlocker quiet(GridView);
    GridView->setHorizontalHeaderLabels({QStringLiteral("Place"), CurrencySymbol, QStringLiteral("%")});
    GridView->setRowCount(Grid.places.size());
    for (int row = 0; row < Grid.places.size(); ++row) {
        const PrizePlace &p = Grid.places.at(row);
        const QStringList texts{QString::number(p.place), p.amount.toShortString(), p.percent.toShortString()};
        for (int column = 0; column < 3; ++column) {
            auto *item = new QTableWidgetItem(texts.at(column));
            item->setTextAlignment(column == 0 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            GridView->setItem(row, column, item);
        }
    }
    showBalance();
}

void PrizePoolScreen::showBalance()
{
    Label11->setText(Grid.balance().format(QStringLiteral("###,##0")));
    Label2->setText(Grid.percentLeft().toShortString());
}

WriteStatus PrizePoolScreen::saveGrid(const PrizeGridSave &grid)
{
    const auto outcome = SavePrizeGrid(grid);
    ReportWriteOutcome(outcome, this);
    // Places paid on another workstation were left untouched by the save. The message lists them,
    // and Recalculate runs so the grid shows what is stored.
    if (outcome.done() && !outcome.value.isEmpty()) {
        UnicodeMsgBox(PaidMeanwhileText(outcome.value), MsgButtons::Ok, MsgIcon::Information, QString(), this);
        Recalculate();
    }
    return outcome.status;
}

void PrizePoolScreen::showGame(qint64 id)
{
    if (EditsSaved())
        GameChosen(id);
}

bool PrizePoolScreen::EditsSaved()
{
    return m_unsavedGrid.readyToReload(GameList, this);
}

void PrizePoolScreen::closeEvent(QCloseEvent *event)
{
    m_unsavedGrid.leave(this);
    QWidget::closeEvent(event);
}

void PrizePoolScreen::applyEdit(int row, int column, const QString &text)
{
    // An edit for a row past the end of the places is dropped.
    if (row >= Grid.places.size())
        return;
    const Currency value = NumberAtStartMoney(text);
    PrizePlace &place = Grid.places[row];
    switch (column) {
    case 0:
        // A place number is taken as typed and rounded half even; nothing else is worked out
        // again.
        if (!m_placeEditable)
            return;
        place.place = RoundHalfEven(NumberAtStart(text));
        break;
    case 1: {
        // The cap is what is left plus the cell's own amount. Example: pool 1000 with 500, 300 and
        // 100 leaves 100, so the third row may take up to 200. Typing 250 puts 200 into the box
        // and leaves the grid unchanged.
        const Currency cap = Grid.amountCap(row);
        if (value > cap) {
            Text1->setText(cap.toShortString());
            return;
        }
        place.amount = value;
        Grid.percentsFromAmounts();
        break;
    }
    default: {
        const Currency cap = Grid.percentCap(row);
        if (value > cap) {
            Text1->setText(cap.toShortString());
            return;
        }
        place.percent = value;
        // A percentage edit sets every amount from its percentage, rounded by RoundingStep.
        Grid.amountsFromPercents(RoundingStep);
        break;
    }
    }
    showGrid();
    const qint64 game = Game.isSingleTable() ? Game.singleTableId : Game.tournamentId;
    // The pending save records the player each place held when read, so SavePrizeGrid can leave
    // alone any place paid since.
    m_unsavedGrid.save({game, 0, Label19->text() + QStringLiteral(": the prize list"), {LoggedInActor(), Game, Grid.places}});
}

void PrizePoolScreen::AddPrizePlaces()
{
    if (!Game.isChosen() || !EditsSaved())
        return;
    const qint64 wanted = ConfirmedPlaceCount(Text2, Grid.places.size(), QStringLiteral("prize pool"), this);
    // A count of 0 from ConfirmedPlaceCount stops here without a write.
    if (wanted == 0)
        return;
    const auto outcome = ::AddPrizePlaces(LoggedInActor(), Game, Grid.pool, wanted);
    // A lock held elsewhere ends the action with no report and no reload.
    if (outcome.status == WriteStatus::NotLocked)
        return;
    ReportWriteOutcome(outcome, this);
    Recalculate();
}

void PrizePoolScreen::ClearPrizeList()
{
    if (!Game.isChosen() || NumberAtStart(Text2->text()) == 0 || !EditsSaved())
        return;
    // A paid place is refused before the question; the write checks again on the rows it deletes.
    if (anyPlacePaid(Grid))
        UnicodeMsgBox(ClearRefusedText(), MsgButtons::Ok, MsgIcon::Information, QString(), this);
    else if (ConfirmDeliberately(QStringLiteral("Are you sure you want to clear the prize list"), MsgButtons::OkCancel,
                                 MsgIcon::Question, this))
        ReportWriteOutcome(::ClearPrizeList(LoggedInActor(), Game), this);
    // The list is read again whether the clear went ahead, was refused or was cancelled.
    Recalculate();
}

bool PrizePoolScreen::SplitMayReplaceList()
{
    // A pool of 0 refuses the split before any question.
    if (Grid.pool.isZero()) {
        UnicodeMsgBox(QStringLiteral("Cannot apply the auto prize pool!\n\nThere is no payout balance, there must\n"
                                     "be a balance to create a prize pool."),
                      MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return false;
    }
    // The question comes only when the list already has places. An empty list goes on to the paid
    // check without it.
    if (!Grid.places.isEmpty() &&
        !ConfirmDeliberately(QStringLiteral("Do you want to auto apply a prize pool\nto ") + Label19->text() +
                                 QStringLiteral("?\n\nNOTE: The current prize pool will be changed."),
                             MsgButtons::OkCancel, MsgIcon::Information, this))
        return false;
    // The paid check comes after the question, so the user may confirm and still be refused.
    // ApplyPrizeSplit checks again inside its session.
    if (anyPlacePaid(Grid)) {
        UnicodeMsgBox(SplitRefusedText(), MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return false;
    }
    return true;
}
