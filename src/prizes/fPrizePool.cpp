#include "prizes/fPrizePool.h"

#include "core/dialogs.h"
#include "core/lists.h"
#include "core/mMain.h"
#include "core/outcomemessages.h"
#include "core/prizepooltemplate.h"
#include "core/texthelpers.h"
#include "core/twips.h"
#include "core/wallclock.h"
#include "tournaments/opentournaments.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>

using namespace mMain;

namespace {

constexpr int FrameWidth = 10500;
constexpr int FrameHeight = 6600;
constexpr int ColumnTwips = 1000;
constexpr int StatusRowTwips = 270;

QString moneyText(Currency amount)
{
    return CurrencySymbol + amount.format(QStringLiteral("###,##0"));
}

QString wholeText(qint64 count)
{
    return QString::number(count);
}

// A caption and its value label on one line of a panel.
QLabel *statusLine(QWidget *panel, const char *name, const QString &caption, int row)
{
    const int top = 540 + row * StatusRowTwips;
    NewLabel(panel, "", caption, {120, top, 2400, 255});
    return NewLabel(panel, name, QString(), {2600, top, 2100, 255});
}

}  // namespace

fPrizePoolRounding::fPrizePoolRounding(QWidget *parent)
    : FormDialog(parent, "fPrizePoolRounding", 3600, 2100, 9, Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Prize Pool"));
    QLabel *caption = NewLabel(this, "Label1", QStringLiteral("Round player prize amounts:"), {240, 180, 3200, 255});
    caption->setFont(ScreenFont(9, true));
    const QStringList captions{QStringLiteral("Nearest $1"), QStringLiteral("Nearest $10"), QStringLiteral("Nearest $100")};
    const int steps[3] = {0, 10, 100};
    for (int i = 0; i < 3; ++i) {
        Option1[i] = new QRadioButton(captions.at(i), this);
        PlaceControl(Option1[i], QStringLiteral("Option1_%1").arg(i), {480, 540 + i * 300, 2600, 285});
        connect(Option1[i], &QRadioButton::clicked, this, [this, step = steps[i]] { m_rounding = step; });
    }
    Option1[0]->setChecked(true);
    Command1 = NewButton(this, "Command1", QStringLiteral("&OK"), {2280, 1560, 1100, 375});
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    SetEnterButton(Command1);
}

fPrizePool::fPrizePool(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fPrizePool"));
    setWindowTitle(QStringLiteral("Prize Pool / Multi"));
    setFont(ScreenFont());
    Frame1 = NewPanel(this, "Frame1", QStringLiteral("Prize Pool / Multi-table"), {0, 0, FrameWidth, FrameHeight});

    lstMultitable = new QListWidget(Frame1);
    PlaceControl(lstMultitable, "lstMultitable", {120, 300, 5160, 6120});
    SetListTabStops(QStringLiteral("100;70"), lstMultitable);
    connect(lstMultitable, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (!item || !item->isSelected())
            return;
        TournamentId = item->data(Qt::UserRole).toLongLong();
        CalculatePrizePool();
    });

    QGroupBox *status = NewPanel(Frame1, "Frame2", QStringLiteral("Status"), {5400, 240, 4980, 2820});
    Label19 = NewLabel(status, "Label19", QString(), {120, 240, 4700, 255});
    Label19->setFont(ScreenFont(9, true));
    Label13 = statusLine(status, "Label13", QStringLiteral("No of Multi-tables:"), 0);
    Label14 = statusLine(status, "Label14", QStringLiteral("No of Seats per Table:"), 1);
    Label7 = statusLine(status, "Label7", QStringLiteral("Prize Pool Guarantee:"), 2);
    const int shortfallTop = 540 + 3 * StatusRowTwips;
    Label9 = NewLabel(status, "Label9", QStringLiteral("Prize Pool Shortfall:"), {120, shortfallTop, 2400, 255});
    Label20 = NewLabel(status, "Label20", QString(), {2600, shortfallTop, 2100, 255});
    PaintText(Label20, QColor(255, 0, 0));
    Label15 = statusLine(status, "Label15", QStringLiteral("No of Entries:"), 4);
    Label8 = statusLine(status, "Label8", QStringLiteral("Seats Available:"), 5);
    Label10 = statusLine(status, "Label10", QStringLiteral("Total Collected:"), 6);
    Label21 = statusLine(status, "Label21", QStringLiteral("Prize Pool Contribution:"), 7);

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
    GridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridView->setSelectionMode(QAbstractItemView::SingleSelection);
    GridView->setSelectionBehavior(QAbstractItemView::SelectItems);
    for (int column = 0; column < 3; ++column)
        GridView->setColumnWidth(column, TwipsToPixels(ColumnTwips));
    GridView->installEventFilter(this);
    connect(GridView, &QTableWidget::cellDoubleClicked, this, [this] { openEditor(); });

    Text1 = new QLineEdit(GridView->viewport());
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFrame(false);
    Text1->setMaxLength(12);
    Text1->hide();
    Text1->installEventFilter(this);
    connect(Text1, &QLineEdit::textChanged, this, &fPrizePool::applyEdit);

    NewLabel(prizes, "Label5", QStringLiteral("No of Places:"), {3480, 240, 1400, 255});
    Text2 = NewBox(prizes, "Text2", {3480, 510, 600, 300}, 3);
    Text2->setAlignment(Qt::AlignRight);
    Text2->setText(QStringLiteral("0"));
    Command1 = NewButton(prizes, "Command1", QStringLiteral("&OK"), {3480, 900, 1380, 375});
    Command3 = NewButton(prizes, "Command3", QStringLiteral("&Auto"), {3480, 1350, 1380, 375});
    Command2 = NewButton(prizes, "Command2", QStringLiteral("&Clear List"), {3480, 1800, 1380, 375});
    connect(Command1, &QPushButton::clicked, this, &fPrizePool::AddPrizePlaces);
    connect(Command3, &QPushButton::clicked, this, &fPrizePool::ApplyPrizePoolTemplate);
    connect(Command2, &QPushButton::clicked, this, &fPrizePool::ClearPrizeList);

    ApplyCurrencySymbol(this);
}

void fPrizePool::ScreenActivated()
{
    MaximiseChildScreen(this);
    show();
    if (!HandOverSelection.isEmpty())
        TournamentId = RoundHalfEven(LeadingNumber(HandOverSelection));
    else if (TournamentId == 0)
        TournamentId = CurrentTournamentId;
    FillList();
    CalculatePrizePool();
}

void fPrizePool::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    CentrePanel(Frame1, this, FrameWidth, FrameHeight);
}

void fPrizePool::FillList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SuspendRedraw(lstMultitable);
    {
        const QSignalBlocker quiet(lstMultitable);
        lstMultitable->clear();
        try {
            db::Connection c(ConnectionString);
            // Past tournaments hidden: yesterday's still shows, its prizes being paid the day after.
            const db::Condition open = OpenTournaments(HideTourny, Now().date().addDays(-1));
            db::Query q = c.select(
                QStringLiteral("SELECT id, event_name, date, time, buy_in FROM tournament WHERE %1 ORDER BY date, id")
                    .arg(open.sql),
                open.params);
            while (q.next()) {
                auto *item = new QListWidgetItem(EventListLine(q.text(QStringLiteral("event_name")),
                                                               q.date(QStringLiteral("date")),
                                                               q.time(QStringLiteral("time")),
                                                               q.money(QStringLiteral("buy_in")), lstMultitable));
                item->setData(Qt::UserRole, q.integer(QStringLiteral("id")));
                lstMultitable->addItem(item);
            }
        } catch (const db::DbError &error) {
            UnicodeMsgBox(error.description(), MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
        }
    }
    ResumeRedraw(lstMultitable);
    if (!HandOverSelection.isEmpty() && !SelectByItemData(lstMultitable, TournamentId)) {
        HandOverSelection.clear();
        UnicodeMsgBox(QStringLiteral("Cannot edit the selected tournament."), MsgButtons::Ok, MsgIcon::Information,
                      QString(), this);
        TournamentId = CurrentTournamentId;
    }
    HandOverSelection.clear();
    if (!SelectByItemData(lstMultitable, TournamentId))
        SelectFirstItem(lstMultitable);
    QApplication::restoreOverrideCursor();
}

void fPrizePool::CalculatePrizePool()
{
    if (TournamentId == 0)
        return;
    Text1->hide();
    try {
        db::Connection c(ConnectionString);
        const TournamentPool t = CalculateTournamentPool(c, TournamentId, SystemStyle);
        Game = PrizeGame{TournamentId, 0, t.eventName, QString()};
        Label19->setText(t.eventName);
        Label13->setText(wholeText(t.tables));
        Label14->setText(wholeText(t.seatsPerTable));
        Label15->setText(wholeText(t.entries));
        Label8->setText(wholeText(t.seatsAvailable()));
        Label10->setText(moneyText(t.totalCollected));
        Label7->setText(moneyText(t.guarantee > Currency() ? t.guarantee : Currency()));
        Label21->setText(moneyText(t.contribution));
        Label20->setText(moneyText(t.shortfall));
        Label9->setVisible(!t.shortfall.isZero());
        Label20->setVisible(!t.shortfall.isZero());
        Grid = PrizeGrid{t.pool, LoadPrizePlaces(c, Game)};
    } catch (const db::DbError &error) {
        UnicodeMsgBox(error.description(), MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
        return;
    }
    Text2->setText(QString::number(Grid.places.size()));
    showGrid();
}

void fPrizePool::showGrid()
{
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

void fPrizePool::showBalance()
{
    Label11->setText(Grid.balance().format(QStringLiteral("###,##0")));
    Label2->setText(Grid.percentLeft().toShortString());
}

void fPrizePool::saveGrid()
{
    try {
        db::Connection c(ConnectionString);
        SavePrizePlaces(c, Game, Grid.places);
    } catch (const db::DbError &error) {
        UnicodeMsgBox(error.description(), MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
    }
}

void fPrizePool::openEditor()
{
    const QModelIndex index = GridView->currentIndex();
    if (!index.isValid())
        return;
    Text1->setGeometry(GridView->visualRect(index));
    Text1->show();
    Text1->raise();
    Text1->setText(GridView->item(index.row(), index.column())->text());
    Text1->selectAll();
    Text1->setFocus();
}

void fPrizePool::closeEditor(int rowStep, int columnStep)
{
    Text1->hide();
    moveCell(rowStep, columnStep);
    GridView->setFocus();
}

void fPrizePool::moveCell(int rowStep, int columnStep)
{
    const int row = std::clamp(GridView->currentRow() + rowStep, 0, std::max(0, GridView->rowCount() - 1));
    const int column = std::clamp(GridView->currentColumn() + columnStep, 0, 2);
    GridView->setCurrentCell(row, column);
}

void fPrizePool::applyEdit(const QString &text)
{
    const int row = GridView->currentRow();
    const int column = GridView->currentColumn();
    if (!Text1->isVisible() || row < 0 || row >= Grid.places.size())
        return;
    const Currency value = NumberAtStartMoney(text);
    PrizePlace &place = Grid.places[row];
    switch (column) {
    case 0:
        place.place = RoundHalfEven(NumberAtStart(text));
        break;
    case 1: {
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
        Grid.amountsFromPercents(RoundingStep);
        break;
    }
    }
    showGrid();
    saveGrid();
}

bool fPrizePool::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == GridView)
            return gridKey(key);
        if (watched == Text1)
            return editorKey(key);
    }
    if (watched == Text1 && event->type() == QEvent::FocusOut)
        Text1->hide();
    return QWidget::eventFilter(watched, event);
}

bool fPrizePool::gridKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: openEditor(); return true;
    // The cell is emptied on the screen only; the next edit of the row stores what it shows.
    case Qt::Key_Delete:
        if (QTableWidgetItem *item = GridView->currentItem())
            item->setText(QString());
        return true;
    case Qt::Key_Down: moveCell(1, 0); return true;
    case Qt::Key_Up: moveCell(-1, 0); return true;
    case Qt::Key_Right: moveCell(0, 1); return true;
    case Qt::Key_Left: moveCell(0, -1); return true;
    default: return false;
    }
}

bool fPrizePool::editorKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down: closeEditor(1, 0); return true;
    case Qt::Key_Up: closeEditor(-1, 0); return true;
    case Qt::Key_Right:
        if (Text1->cursorPosition() != Text1->text().size())
            return false;
        closeEditor(0, 1);
        return true;
    case Qt::Key_Left:
        if (Text1->cursorPosition() != 0)
            return false;
        closeEditor(0, -1);
        return true;
    default: return false;
    }
}

void fPrizePool::AddPrizePlaces()
{
    const qint64 placeCount = Grid.places.size();
    const qint64 wanted = RoundHalfEven(NumberAtStart(Text2->text()));
    if (TournamentId == 0 || wanted == placeCount)
        return;
    if (wanted < placeCount ||
        UnicodeMsgBox(QStringLiteral("Are you sure you want to increase the number\nof places in the prize pool from ") +
                          QString::number(placeCount) + QStringLiteral(" to ") + Text2->text() + QStringLiteral("?"),
                      MsgButtons::OkCancel, MsgIcon::Question, QString(), this) != MsgResult::Ok) {
        Text2->setText(QString::number(placeCount));
        return;
    }
    const auto outcome = ::AddPrizePlaces(Game, Grid.pool, wanted);
    if (outcome.status == WriteStatus::NotLocked)
        return;
    ReportWriteOutcome(outcome, this);
    CalculatePrizePool();
}

void fPrizePool::ClearPrizeList()
{
    if (TournamentId == 0 || NumberAtStart(Text2->text()) == 0)
        return;
    if (UnicodeMsgBox(QStringLiteral("Are you sure you want to clear the prize list"), MsgButtons::OkCancel,
                      MsgIcon::Question, QString(), this) == MsgResult::Ok)
        ReportWriteOutcome(::ClearPrizeList(Game), this);
    CalculatePrizePool();
}

void fPrizePool::ApplyPrizePoolTemplate()
{
    if (TournamentId == 0)
        return;
    if (Grid.pool.isZero()) {
        UnicodeMsgBox(QStringLiteral("Cannot apply the auto prize pool!\n\nThere is no payout balance, there must\n"
                                     "be a balance to create a prize pool."),
                      MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    if (!Grid.places.isEmpty() &&
        UnicodeMsgBox(QStringLiteral("Do you want to auto apply a prize pool\nto ") + Label19->text() +
                          QStringLiteral("?\n\nNOTE: The current prize pool will be changed."),
                      MsgButtons::OkCancel, MsgIcon::Information, QString(), this) != MsgResult::Ok)
        return;
    if (std::any_of(Grid.places.cbegin(), Grid.places.cend(), [](const PrizePlace &p) { return p.isPaid(); })) {
        UnicodeMsgBox(SplitRefusedText(), MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    {
        fPrizePoolRounding rounding(this);
        ExecModal(rounding);
        RoundingStep = rounding.Rounding();
    }
    const QString answer = InputText(QStringLiteral("Please enter the total number\nof players in the tournament"),
                                     QStringLiteral("Prize Pool"), Label15->text());
    const qint64 players = RoundHalfEven(NumberAtStart(answer));
    if (players > 0 && players <= 32767) {
        const QList<Currency> percents = LoadPrizePercentages(static_cast<int>(players));
        if (percents.isEmpty())
            UnicodeMsgBox(QStringLiteral("Cannot apply the auto prize pool!\n\nThe prize pool file does not exist\n"
                                         "or the no of players is not found."),
                          MsgButtons::Ok, MsgIcon::Information, QString(), this);
        else
            ReportWriteOutcome(ApplyPrizeSplit(Game, Grid.pool, percents, RoundingStep), this);
    } else if (players != 0) {
        UnicodeMsgBox(QStringLiteral("Cannot apply the auto prize pool!\n\nThe prize pool file does not exist\n"
                                     "or the no of players is not found."),
                      MsgButtons::Ok, MsgIcon::Information, QString(), this);
    }
    RoundingStep = 0;
    CalculatePrizePool();
}
