/*
 * Builds the picker screen that the player list and winners screens share, and the player list
 * screen on top of it. Each activation refills a tournament picker and a single-table picker from
 * one read of the database, and ticking "List all" refills them again. After each refill the
 * tournament picker reselects the remembered tournament. Each "Create XLS" button hands RunSheet
 * its picker, the workbook's file stem and a writer. RunSheet then passes the picker's chosen text
 * and id on to that writer.
 */
#include "reports/fReportPlayerList.h"

#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/lists.h"
#include "reports/playerlist.h"
#include "values/mMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

PickerReportScreen::PickerReportScreen(QAnyStringView name, const QString &caption, const QString &panelCaption,
                                       bool withChipCounts)
    : ReportScreen(name, caption, panelCaption), m_withChipCounts(withChipCounts)
{
    Label1 = NewLabel(FramePlus1, "Label1", QStringLiteral("Multi-table:"), {1920, 2400, 1000, 255});
    cMultitable = NewCombo(FramePlus1, "cMultitable", {3000, 2280, 6135, 405});
    cmdMulti = NewButton(FramePlus1, "cmdMulti", QStringLiteral("&Create XLS"), {9360, 2280, 1335, 375});
    Label2 = NewLabel(FramePlus1, "Label2", QStringLiteral("Single-table:"), {1800, 3240, 1120, 255});
    cSingletable = NewCombo(FramePlus1, "cSingletable", {3000, 3120, 6135, 405});
    cmdSingle = NewButton(FramePlus1, "cmdSingle", QStringLiteral("Create &XLS"), {9360, 3120, 1335, 375});
    Check1 = NewTickBox(FramePlus1, "Check1", QStringLiteral("List all"), {9360, 3840, 975, 255});
    // The frame's bold font is set first and reaches its children through Qt's font inheritance,
    // so the labels, pickers and tick box are given the plain screen font explicitly after it, and
    // the buttons a smaller one.
    FramePlus1->setFont(ScreenFont(11.25, true));
    for (QWidget *control : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(cMultitable),
                             static_cast<QWidget *>(Label2), static_cast<QWidget *>(cSingletable),
                             static_cast<QWidget *>(Check1)})
        control->setFont(ScreenFont());
    for (QPushButton *button : {cmdMulti, cmdSingle})
        button->setFont(ScreenFont(8.25));
    connect(Check1, &QCheckBox::clicked, this, &PickerReportScreen::FillPickers);
}

void PickerReportScreen::Activated()
{
    // The current tournament is taken only while the remembered one is still 0. Once it is set,
    // later activations keep it.
    if (m_rememberedTournament == 0)
        m_rememberedTournament = mMain::CurrentTournamentId;
    FillPickers();
}

void PickerReportScreen::FillPickers()
{
    ReportPickerLists lists;
    try {
        db::Connection &connection = db::ReadConnection();
        lists = ReadReportPickers(connection, {Check1->isChecked(), mMain::HideTourny, m_withChipCounts});
    } catch (const db::DbError &error) {
        // On a database error the message is shown, but the pickers are still filled, from the
        // default-constructed lists.
        ShowDbError(error, this);
    }
    FillPicker(cMultitable, lists.tournaments);
    SelectByItemData(cMultitable, m_rememberedTournament);
    FillPicker(cSingletable, lists.tables);
}

std::optional<PickerEntry> PickerReportScreen::chosen(const QComboBox *picker) const
{
    if (!AnyItemSelected(picker))
        return std::nullopt;
    return PickerEntry{picker->currentText(), picker->currentData().toLongLong()};
}

void PickerReportScreen::RunSheet(QComboBox *picker, const QString &fileStem,
                                  const std::function<void(Workbook &, db::Connection &, const PickerEntry &)> &write)
{
    // entry lives in this call's frame, and both lambdas capture it by reference. The writer
    // dereferences it, so it relies on running only after the check has filled it and answered
    // true, and before RunSheet returns.
    std::optional<PickerEntry> entry;
    RunExcelReport({fileStem,
                    [&] {
                        entry = chosen(picker);
                        return entry.has_value();
                    },
                    {cmdMulti, cmdSingle},
                    picker,
                    [&](Workbook &book, db::Connection &connection) { write(book, connection, *entry); }});
}

fReportPlayerList::fReportPlayerList()
    : PickerReportScreen("fReportPlayerList", QStringLiteral("Player List"), QStringLiteral("Player List"), true)
{
    connect(cmdMulti, &QPushButton::clicked, this, &fReportPlayerList::WriteTournamentPlayerListSheet);
    connect(cmdSingle, &QPushButton::clicked, this, &fReportPlayerList::WriteTablePlayerListSheet);
}

void fReportPlayerList::WriteTournamentPlayerListSheet()
{
    RunSheet(cMultitable, QStringLiteral("PlayerList"), WriteTournamentPlayerList);
}

void fReportPlayerList::WriteTablePlayerListSheet()
{
    // WriteTablePlayerList takes only the table's id, so this lambda drops the entry's text. The
    // tournament writer above takes the whole entry and is passed as it stands.
    RunSheet(cSingletable, QStringLiteral("PlayerList"),
             [](Workbook &book, db::Connection &connection, const PickerEntry &table) {
                 WriteTablePlayerList(book, connection, table.id);
             });
}
