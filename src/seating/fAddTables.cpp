/*
 * Builds the single-table screen: a list of the day's tables, a status panel for the selected one
 * with its commands, and a panel for adding a table. FillTableList reloads the list, then either
 * runs a pending hand-over or selects the first entry. ShowTableStatus reads the selected table
 * into m_shown and the labels. Every command acts only on m_shown. forgetTable clears m_shown and
 * disables the commands before each reload or read, so a failed read never leaves a command aimed
 * at the table shown before.
 */
#include "seating/fAddTables.h"

#include "database/wallclock.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/lists.h"
#include "formkit/outcomemessages.h"
#include "seating/singletables.h"
#include "tournaments/numberbox.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimeEdit>

using namespace mMain;

namespace {

// Outer panel size in twips; resizeEvent centres the panel using it.
constexpr int PanelWidth = 13215;
constexpr int PanelHeight = 6855;
const QString DefaultSeats = QStringLiteral("10");

QString wholeMoney(Currency amount, const QString &pattern)
{
    // The symbol always leads. A zero amount is formatted only when the pattern ends in '0', so
    // zero with "####" shows the symbol alone, while zero with "####0" shows a 0 after it.
    return CurrencySymbol + (amount.isZero() && !pattern.endsWith(u'0') ? QString() : amount.format(pattern));
}

QString headerLine(const TableRow &table)
{
    // Name, time and entry cost joined by " - "; it is both the status heading and the first line
    // of each confirmation question.
    return table.name + QStringLiteral(" - ") + FormatTime(table.time) + QStringLiteral(" - ") +
           wholeMoney(table.singleBuyIn, QStringLiteral("####0"));
}

NumberBox *numberBox(QWidget *parent, QAnyStringView name, NumberBox::Format format, const TwipsArea &area, int maxDigits)
{
    auto *box = new NumberBox(format, parent);
    PlaceControl(box, name, area);
    box->setMaxDigits(maxDigits);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// Whether the pending hand-over is one this screen takes: a single table, or a command on one.
// Any other kind is left for the screen it was meant for.
bool tableHandedOver()
{
    return HandOverSelection.is(HandOver::Kind::SingleTable) || HandOverSelection.is(HandOver::Kind::TableAction);
}

}  // namespace

fAddTables::fAddTables(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fAddTables"));
    setWindowTitle(QStringLiteral("Single / Seats && Tables"));  // a title bar reads "&" as a mnemonic
    setFont(ScreenFont(9));
    PaintBackground(this, QColor(192, 192, 192));
    FramePlus4 = NewPanel(this, "FramePlus4", QStringLiteral("Single-table - Tables and seats"),
                          {0, 0, PanelWidth, PanelHeight});
    PaintBackground(FramePlus4, QColor(224, 224, 224));
    List1 = new QListWidget(FramePlus4);
    PlaceControl(List1, "List1", {120, 360, 5415, 5775});
    SetListTabStops(QStringLiteral("100;70"), List1);
    // The first handler ignores the id it is given, because ShowTableStatus reads the selection
    // itself; the second clears the panel.
    OnItemChosen(List1, this, [this](qint64) { ShowTableStatus(); }, [this] { forgetTable(); });
    // Both panels must exist before the fonts below are set, because the loop reaches FramePlus2,
    // fSingle and Label17.
    buildStatusPanel();
    buildNewTablePanel();
    // Only the outer panel's caption is large and bold.
    FramePlus4->setFont(ScreenFont(11.25, true));
    // These are reset to the normal size because otherwise they would inherit the outer panel's
    // large bold font.
    for (QWidget *inner : {static_cast<QWidget *>(List1), static_cast<QWidget *>(FramePlus2),
                           static_cast<QWidget *>(fSingle)})
        inner->setFont(ScreenFont(9));
    Label17->setFont(ScreenFont(9, true));
    ApplyCurrencySymbol(this);
}

void fAddTables::buildStatusPanel()
{
    FramePlus2 = NewPanel(FramePlus4, "FramePlus2", QStringLiteral("Status"), {5655, 360, 7440, 3060});
    Label17 = NewLabel(FramePlus2, "Label17", QString(), {240, 300, 6960, 300});
    NewColourPanel(FramePlus2, {}, QColor(192, 192, 192), {240, 630, 6960, 15});
    // Each pair is a caption followed on the same row by its value label, which starts as "*".
    const auto pair = [this](const QString &caption, QAnyStringView name, int left, int captionWidth, int valueWidth) {
        NewLabel(FramePlus2, {}, caption, {left, 750, captionWidth, 285});
        return NewLabel(FramePlus2, name, QStringLiteral("*"), {left + captionWidth, 750, valueWidth, 285});
    };
    Label4 = pair(QStringLiteral("Date:"), "Label4", 240, 600, 1440);
    Label13 = pair(QStringLiteral("Time:"), "Label13", 2400, 600, 1200);
    Label16 = pair(QStringLiteral("Entry Cost:"), "Label16", 4320, 1080, 1200);
    // Each count is a caption with a right-aligned value in a shared column, one row per figure.
    const auto count = [this](const QString &caption, QAnyStringView name, int top) {
        NewLabel(FramePlus2, {}, caption, {240, top, 2160, 285});
        QLabel *value = NewLabel(FramePlus2, name, QStringLiteral("*"), {2400, top, 1440, 285});
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return value;
    };
    Label14 = count(QStringLiteral("No of Seats:"), "Label14", 1200);
    Label8 = count(QStringLiteral("No of Entries:"), "Label8", 1560);
    Label9 = count(QStringLiteral("Seats Available:"), "Label9", 1920);
    Label10 = count(QStringLiteral("Total Collected:"), "Label10", 2400);
    const auto button = [this](QAnyStringView name, const QString &caption, int top) {
        return NewButton(FramePlus2, name, caption, {4920, top, 2280, 375});
    };
    Command4 = button("Command4", QStringLiteral("Add &Seat"), 1140);
    Command3 = button("Command3", QStringLiteral("&Refresh"), 1560);
    Command2 = button("Command2", QStringLiteral("&Close Table"), 1980);
    Command5 = button("Command5", QStringLiteral("&Delete Table"), 2400);
    connect(Command4, &QPushButton::clicked, this, &fAddTables::AddSeatToSingleTable);
    connect(Command3, &QPushButton::clicked, this, &fAddTables::ShowTableStatus);
    connect(Command2, &QPushButton::clicked, this, &fAddTables::ToggleSingleTableClosed);
    connect(Command5, &QPushButton::clicked, this, &fAddTables::DeleteSingleTable);
}

void fAddTables::buildNewTablePanel()
{
    fSingle = NewPanel(FramePlus4, "fSingle", QStringLiteral("Add a New Table"), {5655, 3540, 7440, 2595});
    const auto caption = [this](const QString &text, int left, int top, int width) {
        NewLabel(fSingle, {}, text, {left, top, width, 255});
    };
    caption(QStringLiteral("Name / Number:"), 240, 330, 2400);
    Text1 = NewBox(fSingle, "Text1", {240, 600, 2400, 315});
    caption(QStringLiteral("No of Seats:"), 2880, 330, 1080);
    Text3 = numberBox(fSingle, "Text3", NumberBox::Format::Count, {2880, 600, 900, 315}, 2);
    Text3->setTypedText(DefaultSeats);
    caption(QStringLiteral("Date:"), 4080, 330, 1500);
    DTPicker1 = new QDateEdit(fSingle);
    PlaceControl(DTPicker1, "DTPicker1", {4080, 600, 1560, 315});
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(DatePickerFormat());
    caption(QStringLiteral("Time:"), 5820, 330, 1380);
    DTPicker2 = new QTimeEdit(fSingle);
    PlaceControl(DTPicker2, "DTPicker2", {5820, 600, 1380, 315});
    caption(QStringLiteral("Entry Cost: $ "), 240, 1050, 1800);
    Text2 = numberBox(fSingle, "Text2", NumberBox::Format::Money, {240, 1320, 1800, 315}, 12);
    caption(QStringLiteral("Admin Fee: $"), 2280, 1050, 1800);
    Text5 = numberBox(fSingle, "Text5", NumberBox::Format::Money, {2280, 1320, 1800, 315}, 12);
    caption(QStringLiteral("Other: $"), 4320, 1050, 1800);
    Text4 = numberBox(fSingle, "Text4", NumberBox::Format::Money, {4320, 1320, 1800, 315}, 12);
    Check1 = NewTickBox(fSingle, "Check1", QStringLiteral("Allow duplicate entries"), {240, 1860, 3000, 285});
    Command1 = NewButton(fSingle, "Command1", QStringLiteral("Add &Table"), {5160, 1800, 2040, 375});
    Command1->setToolTip(QStringLiteral("Add a new single table"));
    connect(Command1, &QPushButton::clicked, this, &fAddTables::AddSingleTable);
}

void fAddTables::ScreenActivated()
{
    // The list is rebuilt on every activation, which is also how a pending hand-over gets run.
    MaximiseChildScreen(this);
    FillTableList();
}

void fAddTables::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the fixed-size outer panel centred as the child window changes size.
    CentrePanel(FramePlus4, this, PanelWidth, PanelHeight);
}

qint64 fAddTables::selectedTable() const
{
    return SelectedItemData(List1);
}

void fAddTables::FillTableList()
{
    // The override cursor is restored on both paths; on the error path it comes off before the
    // message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SuspendRedraw(List1);
    // The old table is forgotten first, so no command can act on it while the list is rebuilt or
    // if the read fails.
    forgetTable();
    {
        // Signals are blocked while clearing and refilling, so the item-chosen handlers do not
        // fire for each change.
        const QSignalBlocker quiet(List1);
        List1->clear();
        try {
            db::Connection &c = db::ReadConnection();
            for (const SingleTableLine &table : ListedSingleTables(c, SystemStyle, Now())) {
                auto *entry = new QListWidgetItem(EventListLine(table.name, table.date, table.time, table.buyIn, this));
                // The table id is kept in UserRole; selectedTable and the hand-over look it up
                // there.
                entry->setData(Qt::UserRole, table.id);
                List1->addItem(entry);
            }
        } catch (const db::DbError &error) {
            ResumeRedraw(List1);
            QApplication::restoreOverrideCursor();
            ShowDbError(error, this);
            // A handed-over command meets no table it could act on: the failure is all it says.
            if (tableHandedOver())
                HandOverSelection.clear();
            return;
        }
    }
    ResumeRedraw(List1);
    QApplication::restoreOverrideCursor();
    // After each reload the pickers show the present date and time as the default for a new table.
    resetPickers();
    // A pending hand-over selects its own table, so the first-entry selection below is skipped.
    if (tableHandedOver()) {
        dispatchHandOver();
        return;
    }
    bool selected;
    {
        const QSignalBlocker quiet(List1);
        // The selection is made with signals blocked, so the status is read just once, by the
        // explicit call below.
        selected = SelectFirstItem(List1);
    }
    if (selected)
        ShowTableStatus();
}

void fAddTables::resetPickers()
{
    DTPicker1->setDate(Now().date());
    DTPicker2->setDisplayFormat(TimePickerFormat());
    DTPicker2->setTime(Now().time());
}

void fAddTables::dispatchHandOver()
{
    // A local copy is taken; everything below works from the copy.
    const HandOver handOver = HandOverSelection.take();
    const qint64 id = handOver.id;
    bool found;
    {
        const QSignalBlocker quiet(List1);
        found = SelectByItemData(List1, id);
    }
    // A handed-over id that is not in the freshly read list ends here, with a message.
    if (!found) {
        UnicodeMsgBox(QStringLiteral("Cannot edit the selected table."), MsgButtons::Ok, MsgIcon::Information,
                      QString(), this);
        return;
    }
    // A table that could not be read is not acted on: the failure has been shown.
    if (!ShowTableStatus() || !handOver.is(HandOver::Kind::TableAction))
        return;
    // A SingleTable hand-over stops before this switch. Only TableAction reaches it, and each
    // action still asks its own confirmation.
    switch (handOver.action) {
    case HandOver::Action::AddSeat: AddSeatToSingleTable(); break;
    case HandOver::Action::CloseOrOpen: ToggleSingleTableClosed(); break;
    case HandOver::Action::Delete: DeleteSingleTable(); break;
    default: break;
    }
}

bool fAddTables::ShowTableStatus()
{
    // An empty list has nothing to show, which does not count as a failure.
    if (List1->count() == 0)
        return true;
    // With no entry selected, the first is selected with signals blocked, so the read below does
    // not use id 0.
    if (selectedTable() == 0) {
        const QSignalBlocker quiet(List1);
        SelectByItemData(List1, List1->item(0)->data(Qt::UserRole).toLongLong());
    }
    // Cleared before reading, so a failed read leaves a blank panel with the commands disabled.
    forgetTable();
    std::optional<TableRow> table;
    try {
        db::Connection &c = db::ReadConnection();
        table = ReadTable(c, selectedTable());
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        return false;
    }
    if (!table)
        return true;  // deleted on another workstation since the list was filled
    m_shown = table;
    Label13->setText(FormatTime(table->time));
    Label4->setText(FormatShortDate(table->date));
    Label16->setText(wholeMoney(table->singleBuyIn, QStringLiteral("####")));
    Label14->setText(QString::number(table->noOfPlayers));
    Label8->setText(QString::number(table->noSeated));
    // Seats available is the difference: 10 seats with 7 seated shows 3.
    Label9->setText(QString::number(table->noOfPlayers - table->noSeated));
    // Total collected is the entry cost times the number seated: 7 seated at 50 shows 350 after
    // the symbol, with a thousands separator once it is large enough.
    Label10->setText(wholeMoney(table->singleBuyIn * table->noSeated, QStringLiteral("###,##0")));
    Label17->setText(headerLine(*table));
    // A seat can be added only below MaxSeats and while singleStart is unset. singleStart set
    // marks a closed table, as the Open/Close caption below shows.
    Command4->setEnabled(table->noOfPlayers != MaxSeats && !table->singleStart);
    Command5->setEnabled(!table->singleStart);
    // Open/Close is enabled for any table that was read.
    Command2->setEnabled(true);
    Command2->setText(table->singleStart ? QStringLiteral("&Open Table") : QStringLiteral("&Close Table"));
    return true;
}

void fAddTables::forgetTable()
{
    m_shown.reset();
    Label17->clear();
    for (QLabel *figure : {Label4, Label13, Label16, Label14, Label8, Label9, Label10})
        figure->setText(QStringLiteral("*"));
    for (QPushButton *command : {Command4, Command2, Command5})
        command->setEnabled(false);
    // The caption is reset so that "Open Table" never stays over an empty panel.
    Command2->setText(QStringLiteral("&Close Table"));
}

bool fAddTables::confirmed(const QString &question, bool yesNo)
{
    // The answer that counts is Yes in a yes/no box and OK in an OK/Cancel box; any other answer
    // means no.
    const MsgResult yes = yesNo ? MsgResult::Yes : MsgResult::Ok;
    return UnicodeMsgBox(question, yesNo ? MsgButtons::YesNo : MsgButtons::OkCancel, MsgIcon::Question, QString(),
                         this) == yes;
}

void fAddTables::refillAfterChange()
{
    // Any hand-over still pending is dropped, so the reload selects the first entry and runs
    // nothing.
    HandOverSelection.clear();
    FillTableList();
    List1->setFocus();
}

void fAddTables::AddSingleTable()
{
    NewSingleTable table;
    table.name = Text1->text();
    table.entryCost = Text2->money();
    table.adminFee = Text5->money();
    table.otherFee = Text4->money();
    table.seats = static_cast<int>(Text3->whole());  // two digits at most
    table.allowDuplicates = Check1->isChecked();
    // Validation runs on the raw field values; only after it passes is the name trimmed and
    // written back, so the question shows the trimmed name.
    if (const QStringList problems = SingleTableProblems(table); !problems.isEmpty()) {
        ShowDataErrors(problems, this);
        Text1->setFocus();
        return;
    }
    table.name = table.name.trimmed();
    Text1->setText(table.name);
    if (!confirmed(QStringLiteral("You are about to add single-table,\n# ") + table.name +
                       QStringLiteral(", please confirm!"),
                   false))
        return;
    try {
        db::Connection &c = db::ReadConnection();
        // A table with the same name still open on the current gaming day needs a second yes, then
        // a reminder is shown. A read failure abandons the add.
        if (OpenSingleTableNamed(c, table.name, CurrentGamingDay())) {
            if (!confirmed(QStringLiteral("Table ") + table.name +
                               QStringLiteral(" is already being used\n\nDo you want to add it anyway?"),
                           true))
                return;
            UnicodeMsgBox(QStringLiteral("Reminder: It is recommended that you close\na table before using it again."),
                          MsgButtons::Ok, MsgIcon::Information, QString(), this);
        }
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        return;
    }
    // The date and time come from the pickers as they stand at the moment of writing;
    // SingleTableProblems never sees them.
    table.date = DTPicker1->date();
    table.time = DTPicker2->time();
    // After a failed or refused write the fields stay filled, so the entry can be corrected and
    // tried again.
    if (!ReportWriteOutcome(::AddSingleTable(LoggedInActor(), table), this))
        return;
    // After success the list is reloaded and the fields go back to empty amounts, the default seat
    // count and no duplicates.
    FillTableList();
    Text1->clear();
    Text2->setTypedText(QString());
    Text5->setTypedText(QString());
    Text3->setTypedText(DefaultSeats);
    Check1->setChecked(false);
}

void fAddTables::AddSeatToSingleTable()
{
    // Acts only on a table read into the panel; the id is copied before the modal question.
    if (!m_shown)
        return;
    const qint64 tableId = m_shown->id;
    if (!confirmed(headerLine(*m_shown) + QStringLiteral("\n\nYou are about to add a seat to the table,\nplease confirm?"),
                   false))
        return;
    // The status is read again whatever the outcome, so the counts show what the database now
    // holds.
    ReportWriteOutcome(::AddSeatToSingleTable(LoggedInActor(), tableId), this);
    ShowTableStatus();
}

std::optional<TableRow> fAddTables::shownTable(const QString &noneShown)
{
    // The message appears only when an entry is selected but its table could not be shown; with
    // nothing selected, none is answered silently.
    if (!m_shown && selectedTable() != 0)
        UnicodeMsgBox(noneShown, MsgButtons::Ok, MsgIcon::Information, QString(), this);
    return m_shown;
}

void fAddTables::ToggleSingleTableClosed()
{
    const std::optional<TableRow> table = shownTable(QStringLiteral("Select a table first"));
    if (!table)
        return;
    // singleStart set means the table is closed, so the action opens it; the write asks for the
    // opposite of the current state.
    const bool opening = table->singleStart;
    if (!confirmed(headerLine(*table) + QStringLiteral("\n\nAre you sure that you want to ") +
                       (opening ? QStringLiteral("open") : QStringLiteral("close")) + QStringLiteral(" the table?"),
                   true))
        return;
    const auto outcome = SetSingleTableClosed(LoggedInActor(), table->id, !opening, SystemStyle);
    if (outcome.status == WriteStatus::NotLocked)
        return;  // the screen stays as it was
    ReportWriteOutcome(outcome, this);
    Label16->clear();
    refillAfterChange();
}

void fAddTables::DeleteSingleTable()
{
    const std::optional<TableRow> table = shownTable(QStringLiteral("Select a table to delete"));
    if (!table)
        return;
    // The permanent delete asks through ConfirmDeliberately instead of the plain confirmation.
    if (!ConfirmDeliberately(headerLine(*table) +
                                 QStringLiteral("\n\nAre you sure that you want to permanently delete the table?"),
                             MsgButtons::YesNo, MsgIcon::Question, this))
        return;
    const auto outcome = ::DeleteSingleTable(LoggedInActor(), table->id);
    ReportWriteOutcome(outcome, this);
    // A refusal because players are seated leaves the list and selection as they were; any other
    // outcome reloads the list.
    if (outcome.refusedFor(SingleTableRefusal::PlayersSeated))
        return;
    refillAfterChange();
}
