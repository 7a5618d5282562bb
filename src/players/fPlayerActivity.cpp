/*
 * A read-only dialog that lists one player's activity. The constructor lays out a name label, a
 * five-column grid over a QStandardItemModel and an OK button. The caller sets the player with
 * SetPlayerID before the dialog is shown. The first showEvent then calls FillActivity, which reads
 * the rows through ReadPlayerActivity and appends one model row for each. ShowPlayerActivity is
 * the entry point: it checks that a player is chosen and runs the dialog modally.
 */
#include "players/fPlayerActivity.h"

#include "formkit/dialogs.h"
#include "formkit/twips.h"
#include "players/playeractivity.h"
#include "values/mMain.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// In twips, like every other position on the form.
constexpr int FormWidth = 8595;
constexpr int FormHeight = 5250;
constexpr int ButtonStripTop = 4680;

struct Column {
    const char *header;
    int widthTwips;
    Qt::Alignment alignment;
};
// The first column is the grid's fixed one, kept empty and hidden.
const Column columns[] = {{"", 0, Qt::AlignCenter},
                          {"Date", 1000, Qt::AlignCenter},
                          {"Game", 4000, Qt::AlignLeft | Qt::AlignVCenter},
                          {"Type", 1500, Qt::AlignCenter},
                          {"Amount", 1000, Qt::AlignRight | Qt::AlignVCenter}};

// The two-digit-year pattern follows DayMonthOrder: "mm/dd" puts the month first, and any other
// value puts the day first.
QString dateText(const QDate &date)
{
    return date.toString(mMain::DayMonthOrder == QLatin1String("mm/dd") ? QStringLiteral("MM/dd/yy")
                                                                         : QStringLiteral("dd/MM/yy"));
}

QStandardItem *cell(const QString &text, int column)
{
    auto *item = new QStandardItem(text);
    // Items are read-only and take their column's alignment from the columns table, so the index
    // passed must match the item's place in the row.
    item->setEditable(false);
    item->setTextAlignment(columns[column].alignment);
    return item;
}

}  // namespace

fPlayerActivity::fPlayerActivity(QWidget *parent)
    : FormDialog(parent, "fPlayerActivity", FormWidth, FormHeight, 8.25)
{
    setWindowTitle(QStringLiteral("Player Activity"));
    PaintBackground(this, Qt::white);
    lblPlayer = NewLabel(this, "lblPlayer", QString(), {360, 240, 7800, 300});
    lblPlayer->setFont(ScreenFont(8.25, true));

    m_rows = new QStandardItemModel(0, std::size(columns), this);
    for (int i = 0; i < int(std::size(columns)); ++i) {
        auto *header = new QStandardItem(QString::fromLatin1(columns[i].header));
        header->setTextAlignment(Qt::AlignCenter);
        m_rows->setHorizontalHeaderItem(i, header);
    }
    MSFlexGrid1 = NewGrid(this, "MSFlexGrid1", {240, 720, 8055, 3735});
    MSFlexGrid1->setModel(m_rows);
    MSFlexGrid1->verticalHeader()->hide();
    // Each row is the font height plus 6 pixels.
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(MSFlexGrid1->fontMetrics().height() + 6);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    MSFlexGrid1->setWordWrap(false);
    for (int i = 0; i < int(std::size(columns)); ++i)
        MSFlexGrid1->setColumnWidth(i, TwipsToPixels(columns[i].widthTwips));
    MSFlexGrid1->setColumnHidden(0, true);

    QWidget *strip = NewColourPanel(this, "picButtons", palette().color(QPalette::Window),
                                    {0, ButtonStripTop, FormWidth, FormHeight - ButtonStripTop});
    cmdOk = NewButton(strip, "cmdOk", QStringLiteral("&OK"), {FormWidth - 1455, 120, 1215, 375});
    // OK is both the Enter and the Escape button, and either one closes the dialog with accept;
    // nothing is written.
    SetEnterButton(cmdOk);
    SetEscapeButton(cmdOk);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
}

void fPlayerActivity::showEvent(QShowEvent *event)
{
    FormDialog::showEvent(event);
    // m_filled limits the database read to the first show, so later shows, such as after a
    // restore, keep the rows. The flag stays set even when the read fails, so no second attempt is
    // made.
    if (!m_filled) {
        m_filled = true;
        FillActivity();
    }
}

void fPlayerActivity::FillActivity()
{
    // Earlier rows are cleared so that calling this again does not add them twice.
    m_rows->removeRows(0, m_rows->rowCount());
    PlayerActivity activity;
    try {
        db::Connection &connection = db::ReadConnection();
        activity = ReadPlayerActivity(connection, m_playerId, mMain::SystemStyle);
    } catch (const db::DbError &error) {
        ShowDbError(error, this, QStringLiteral("The player's activity could not be read.\n\n%1"));
        return;
    }
    lblPlayer->setText(activity.playerName);
    for (const ActivityRow &row : activity.rows) {
        QStandardItem *date = cell(dateText(row.date), 1);
        date->setBackground(Qt::white);
        // Amounts are shown in whole units with thousands separators, after the currency symbol.
        // Column 0 gets an empty item so that the row lines up with the headers.
        m_rows->appendRow({cell(QString(), 0), date, cell(row.game, 2), cell(row.type, 3),
                           cell(mMain::CurrencySymbol + row.amount.format(QStringLiteral("###,##0")), 4)});
    }
}

void ShowPlayerActivity(QWidget *owner)
{
    // 0 means no player is chosen, so no dialog opens.
    if (mMain::SelectedPlayerId == 0) {
        UnicodeMsgBox(QStringLiteral("Select a player first"), MsgButtons::Ok, MsgIcon::Information, QString(), owner);
        return;
    }
    fPlayerActivity dialog(owner);
    dialog.SetPlayerID(mMain::SelectedPlayerId);
    ExecModal(dialog);
}
