/*
 * Runs the slots-heat score screen. FillList loads the heats and picks one, ShowSlotsScores
 * rebuilds the grid for SelectedTableId, and each score typed into the Score cell goes through
 * m_unsavedScores to storeScore. Every step that reloads or acts on the grid first calls
 * scoresSaved. That call retries kept edits and blocks the step while any is still unsaved.
 * GameCaption is cleared before each read and names the heat on the question, the workbook and the
 * slip. An empty caption therefore stops Clear, Print and XLS.
 */
#include "prizes/fPrizeSlots.h"

#include "database/database.h"
#include "database/wallclock.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/lists.h"
#include "formkit/outcomemessages.h"
#include "formkit/twips.h"
#include "output/printing.h"
#include "prizes/celleditor.h"
#include "prizes/gamelist.h"
#include "prizes/slotsscores.h"
#include "screens/reportscreen.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

using namespace mMain;

namespace {

// The panel's size is in the same units as the rectangles passed to NewPanel; resizeEvent centres
// the panel by these values.
constexpr int FrameWidth = 10500;
constexpr int FrameHeight = 6600;
// Only this column is editable, and its edits are the only ones saved.
constexpr int ScoreColumn = 2;
// A hidden column that carries each row's receipt id, which saveScore reads to know which receipt
// the score belongs to.
constexpr int ReceiptColumn = 3;

}  // namespace

fPrizeSlots::fPrizeSlots()
{
    setObjectName(QStringLiteral("fPrizeSlots"));
    setWindowTitle(QStringLiteral("Single-table Scores"));
    setFont(ScreenFont());
    FramePlus2 = NewPanel(this, "FramePlus2", QStringLiteral("Single-table Scores"), {0, 0, FrameWidth, FrameHeight});
    List1 = new QListWidget(FramePlus2);
    PlaceControl(List1, "List1", {120, 300, 5160, 6120});
    SetListTabStops(QStringLiteral("100;70"), List1);
    // While a typed score waits for the lock the list keeps its heat highlighted.
    OnItemChosen(List1, this, [this](qint64 id) { showHeat(id); }, [this] { showHeat(0); });

    FramePlus1 = NewPanel(FramePlus2, "FramePlus1", QString(), {5400, 240, 4980, 6180});
    Grid = new QTableWidget(FramePlus1);
    PlaceControl(Grid, "Grid", {120, 300, 4000, 5200});
    PrepareEditedGrid(Grid);
    auto *editor = new GridCellEditor(Grid, ScoreColumn, [](int, int column) { return column == ScoreColumn; });
    editor->takeNumbersOnly();
    Text1 = editor->box();
    // The editor is built for the score column alone; the column test still guards each edit
    // before it is saved.
    connect(editor, &GridCellEditor::edited, this, [this](int row, int column, const QString &text) {
        if (column == ScoreColumn)
            saveScore(row, text);
    });
    // An emptied cell is saved the same way as a typed empty score.
    connect(editor, &GridCellEditor::emptied, this, [this](int row, int) { saveScore(row, QString()); });

    cmdClear = NewButton(FramePlus1, "cmdClear", QStringLiteral("&Clear"), {120, 5640, 1200, 375});
    cmdPrint = NewButton(FramePlus1, "cmdPrint", QStringLiteral("&Print"), {1440, 5640, 1200, 375});
    cmdXLS = NewButton(FramePlus1, "cmdXLS", QStringLiteral("&XLS Report"), {2760, 5640, 1360, 375});
    connect(cmdClear, &QPushButton::clicked, this, &fPrizeSlots::ClearScores);
    connect(cmdPrint, &QPushButton::clicked, this, &fPrizeSlots::PrintScores);
    connect(cmdXLS, &QPushButton::clicked, this, &fPrizeSlots::WriteSheet);
    ApplyCurrencySymbol(this);
    // At construction SelectedTableId is 0, so this call only lays out the empty grid and returns.
    ShowSlotsScores();
}

void fPrizeSlots::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The panel is recentred after the base class has applied the new size.
    CentrePanel(FramePlus2, this, FrameWidth, FrameHeight);
}

void fPrizeSlots::ScreenActivated()
{
    // When a typed score is still waiting, the list is put back on that heat and nothing is
    // reloaded.
    if (scoresSaved()) {
        FillList();
        ShowSlotsScores();
    } else {
        HandOverSelection.clear();  // declined: no screen opened later may act on it
    }
    MaximiseChildScreen(this);
    show();
}

void fPrizeSlots::FillList()
{
    try {
        db::Connection &c = db::ReadConnection();
        FillGameList(List1, c, SlotsGamesStatement(Now().date()), QStringLiteral("name"),
                     QStringLiteral("single_buy_in"));
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
    // take() empties HandOverSelection here whatever its kind.
    const HandOver value = HandOverSelection.take();
    // A refused hand-over leaves nothing selected, because the refill cleared the list's
    // selection.
    if (!value.is(HandOver::Kind::SingleTable))
        SelectFirstItem(List1);
    else if (!SelectByItemData(List1, value.id))
        UnicodeMsgBox(QStringLiteral("Cannot edit the selected table."), MsgButtons::Ok, MsgIcon::Information, QString(),
                      this);
    // The heat acted on is the one highlighted: none when the list came back without it.
    SelectedTableId = SelectedItemData(List1);
}

void fPrizeSlots::ShowSlotsScores()
{
    // The editor box is hidden before the rows are rebuilt, so a box left from the previous heat
    // does not sit over the new rows.
    Text1->hide();
    Grid->setColumnCount(4);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Seat"), QStringLiteral("Player"), QStringLiteral("Score"), QString()});
    const int widths[3] = {500, 2300, 900};
    for (int column = 0; column < 3; ++column)
        Grid->setColumnWidth(column, TwipsToPixels(widths[column]));
    Grid->hideColumn(ReceiptColumn);
    Grid->setRowCount(0);
    // Until the chosen heat is read no caption names it: an earlier heat's must never stand over
    // its scores, on the question or on paper.
    GameCaption.clear();
    FramePlus1->setTitle(GameCaption);
    if (SelectedTableId < 1)
        return;
    // If the read throws, the grid stays with no rows; the caption may still have been read.
    QList<SlotsScore> scores;
    try {
        db::Connection &c = db::ReadConnection();
        GameCaption = SlotsGameCaption(c, SelectedTableId);
        scores = LoadSlotsScores(c, SelectedTableId);
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
    FramePlus1->setTitle(GameCaption);
    Grid->setRowCount(scores.size());
    for (int row = 0; row < scores.size(); ++row) {
        const SlotsScore &s = scores.at(row);
        // The fourth text is the receipt id, which stays hidden in ReceiptColumn.
        const QStringList texts{QString::number(s.seat), s.playerName, ScoreText(s.score), QString::number(s.receiptId)};
        const Qt::Alignment alignments[4] = {Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter,
                                             Qt::AlignRight | Qt::AlignVCenter, Qt::AlignLeft};
        for (int column = 0; column < 4; ++column) {
            auto *item = new QTableWidgetItem(texts.at(column));
            item->setTextAlignment(alignments[column]);
            Grid->setItem(row, column, item);
        }
    }
}

void fPrizeSlots::showHeat(qint64 id)
{
    // While a score stays unsaved, readyToReload has already put the list back on the heat of the
    // kept edit.
    if (!scoresSaved())
        return;
    SelectedTableId = id;
    ShowSlotsScores();
}

void fPrizeSlots::saveScore(int row, const QString &text)
{
    // The edited row may no longer exist after a reload shrank the grid, so such an edit is
    // dropped.
    if (row >= Grid->rowCount())
        return;
    // The cell takes the typed text first, so it keeps showing that text even while the save waits
    // for the lock.
    Grid->item(row, ScoreColumn)->setText(text);
    const qint64 receiptId = Grid->item(row, ReceiptColumn)->text().toLongLong();
    const double score = NumberAtStart(text);
    // For example, seat 3 held by Ann becomes the caption followed by ": seat 3, Ann, score " and
    // the score text; this is how the edit is named if it is lost.
    const QString name = QStringLiteral("%1: seat %2, %3, score %4")
                             .arg(GameCaption, Grid->item(row, 0)->text(), Grid->item(row, 1)->text(), ScoreText(score));
    // The receipt id is the edit's cell, so a second score typed for the same receipt in the same
    // heat replaces a kept one.
    m_unsavedScores.save({SelectedTableId, receiptId, name, {LoggedInActor(), SelectedTableId, receiptId, score}});
}

WriteStatus fPrizeSlots::storeScore(const SlotsScoreSave &score)
{
    const auto outcome = SaveSlotsScore(score);
    ReportWriteOutcome(outcome, this);
    // The status is returned to UnsavedGridEdits; NotLocked keeps the score for the next try.
    return outcome.status;
}

bool fPrizeSlots::scoresSaved()
{
    return m_unsavedScores.readyToReload(List1, this);
}

void fPrizeSlots::closeEvent(QCloseEvent *event)
{
    // The last try at saving kept scores happens before the close; any score still unsaved is
    // listed to the user as lost.
    m_unsavedScores.leave(this);
    QWidget::closeEvent(event);
}

void fPrizeSlots::ClearScores()
{
    // Kept scores are tried before the question is asked. An empty caption means the heat was not
    // read, so the user is never asked without the heat being named.
    if (SelectedTableId < 1 || !scoresSaved() || GameCaption.isEmpty() ||
        !ConfirmDeliberately(QStringLiteral("Are you sure you want to clear all scores?\n\n") + GameCaption,
                             MsgButtons::YesNo, MsgIcon::Question, this))
        return;
    ReportWriteOutcome(ClearSlotsScores(LoggedInActor(), SelectedTableId), this);
    // The grid is reread so that it shows the scores as they are stored after the clear.
    ShowSlotsScores();
}

void fPrizeSlots::WriteSheet()
{
    if (!scoresSaved() || GameCaption.isEmpty())
        return;
    // The heat and caption are copied into the callback, so the report does not read the screen's
    // fields when it runs.
    const qint64 tableId = SelectedTableId;
    const QString caption = GameCaption;
    RunExcelReport(this, {QStringLiteral("Scores"), {}, {cmdXLS}, nullptr,
                          [tableId, caption](Workbook &book, db::Connection &connection) {
                              WriteSlotsScoresSheet(book, connection, tableId, caption);
                          }});
}

void fPrizeSlots::PrintScores()
{
    if (!scoresSaved() || GameCaption.isEmpty())
        return;
    try {
        db::Connection &c = db::ReadConnection();
        // The ranking is read before a printer is chosen, so a database error prints nothing.
        const QList<SlotsScore> ranked = RankSlotsScores(c, SelectedTableId);
        SelectReceiptPrinter();
        PrintSlotsScores(GameCaption, ranked);
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    } catch (const PrintError &) {
        UnicodeMsgBox(QStringLiteral("Check Printer - Could not print report"), MsgButtons::Ok, MsgIcon::Exclamation,
                      QString(), this);
    }
}
