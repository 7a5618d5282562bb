/*
 * Builds the screen shared by the three tournament imports and runs its import. The picker is
 * refilled with the open tournaments each time the screen is activated. RunImport checks the
 * selection and asks for a CSV file, which readFile cuts into tab-split fields. After the user
 * confirms the line count, the lines go to the kind's run function while the progress bar follows
 * it. The result decides the messages: a refusal ends the run, a failure is shown, and rejects go
 * to reportRejects, which writes and opens reject.csv.
 */
#include "exchange/fImportTournament.h"

#include "database/writeoperation.h"
#include "formkit/dialogs.h"
#include "formkit/filehelpers.h"
#include "formkit/formkit.h"
#include "formkit/lists.h"
#include "reports/reportcommon.h"
#include "values/currency.h"
#include "values/mMain.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cstring>
#include <stdexcept>

namespace {

// The count is formatted by the pattern; unlike CountText in playercsv.cpp, a count of zero is not
// turned into an empty string here.
QString countText(qint64 count)
{
    return Currency::fromWhole(count).format(QStringLiteral("###,##0"));
}

}  // namespace

// Every control's left edge is moved left by shiftLeft twips, which only the results screen sets
// (to 120); the Import button and the picker are the controls a run disables.
TournamentImportScreen::TournamentImportScreen(const TournamentImportKind &kind, int panelHeight, int shiftLeft)
    : ImportScreen(kind.screen, kind.caption, kind.panelCaption, panelHeight), m_kind(kind)
{
    Label2 = NewLabel(FramePlus1, "Label2", kind.instructions, {3360 - shiftLeft, 1560, 7500, 600});
    Label2->setFont(ScreenFont(8.25, true));
    PaintText(Label2, QColor(16, 84, 197));
    Label3 = NewLabel(FramePlus1, "Label3", QStringLiteral("Multi-table:"), {3360 - shiftLeft, 2640, 2000, 255});
    cMultiTable = NewCombo(FramePlus1, "cMultiTable", {3360 - shiftLeft, 2880, 6135, 405});
    Command1 = NewButton(FramePlus1, "Command1", QStringLiteral("&Import"), {8040 - shiftLeft, 3480, 1455, 375});
    PlaceProgress(3840 - shiftLeft, 4920, {Command1, cMultiTable});
    connect(Command1, &QPushButton::clicked, this, &TournamentImportScreen::RunImport);
}

void TournamentImportScreen::FillImportTournaments()
{
    // Redraw is held for the whole refill, and since the catch does not return, the resume at the
    // end also runs after a database error.
    SuspendRedraw(cMultiTable);
    QList<PickerEntry> tournaments;
    try {
        db::Connection &c = db::ReadConnection();
        tournaments = ReadReportPickers(c, {false, mMain::HideTourny, true}).tournaments;
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
    // The imports name a tournament without the mark of the reports.
    for (PickerEntry &entry : tournaments)
        if (IsChipCountEntry(entry.text))
            entry.text.chop(static_cast<qsizetype>(std::strlen(ChipCountMark)));
    FillPicker(cMultiTable, tournaments);
    SelectByItemData(cMultiTable, mMain::CurrentTournamentId);
    ResumeRedraw(cMultiTable);
}

std::optional<QList<QStringList>> TournamentImportScreen::readFile(const QString &path)
{
    // Lines are parted at CR LF and fields at tabs; a text ending in CR LF splits into its lines
    // plus one empty piece.
    QStringList lines = ReadCsvAsTabText(path).split(QStringLiteral("\r\n"));
    lines.removeLast();  // the empty piece after the last line break
    QList<QStringList> fields;
    for (const QString &line : std::as_const(lines))
        fields << line.split(u'\t');
    // Only the first line's field count is tested, and it must match exactly: with requiredFields
    // 3, a first line of name, table and seat passes, while a first line of four fields is
    // refused, as is an empty file.
    if (m_kind.requiredFields > 0 && (fields.isEmpty() || fields.first().size() != m_kind.requiredFields)) {
        UnicodeMsgBox(QStringLiteral("The selected file cannot be imported because it is the wrong format"),
                      MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return std::nullopt;
    }
    return fields;
}

void TournamentImportScreen::RunImport()
{
    if (!AnyItemSelected(cMultiTable)) {
        UnicodeMsgBox(QStringLiteral("You must select a tournament!"), MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    const qint64 tournamentId = cMultiTable->currentData().toLongLong();
    const QString tournament = cMultiTable->currentText();
    const QString path = ChooseFileToOpen(this, QStringLiteral("Open File"), mMain::LastImportFolder,
                                          QStringLiteral("CSV Files (*.CSV *.csv)"));
    // The folder is stored before the empty check, so cancelling the dialog stores the folder of
    // an empty path, which FolderOfPath gives as empty.
    mMain::LastImportFolder = FolderOfPath(path);
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        UnicodeMsgBox(path + QStringLiteral(" not found"), MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
        return;
    }
    const std::optional<QList<QStringList>> lines = readFile(path);
    if (!lines)
        return;
    // The count covers every line the file split into, a heading line included; any answer but Yes
    // ends the run before anything is written.
    if (UnicodeMsgBox(QStringLiteral("You are about to import ") + countText(lines->size()) + m_kind.countWords +
                          u'\n' + tournament + QStringLiteral("\n\nDo you wish to continue?"),
                      MsgButtons::YesNo, MsgIcon::Question, QString(), this) != MsgResult::Yes)
        return;
    BeginRun(QStringLiteral("Please wait while player details are imported."));
    // Progress is the index passed to the callback over the last index: with 201 lines, last is
    // 200 and index 100 shows 50%. With one line, size minus 1 is 0, so the floor of 1 keeps the
    // division defined.
    const qsizetype last = std::max<qsizetype>(1, lines->size() - 1);
    const TournamentImportResult result =
        m_kind.run(TournamentImportSettingsFromState(), tournamentId, *lines,
                   [this, last](qsizetype index) { ShowProgress(static_cast<int>(index * 100 / last)); });
    // EndRun comes before any message, so the controls are enabled again while the user reads the
    // messages.
    EndRun();
    if (result.refused) {
        UnicodeMsgBox(SecurityRefusal(QStringLiteral("import into tournaments")), MsgButtons::Ok,
                      MsgIcon::Information, QString(), this);
        return;
    }
    // Only a positive id becomes the selected player, narrowed to 32 bits.
    if (result.lastPlayerId > 0)
        mMain::SelectedPlayerId = static_cast<qint32>(result.lastPlayerId);
    // A failure is shown first, and rejects gathered before it are still reported afterwards; the
    // completion message appears only when there is neither a failure nor a reject.
    if (!result.failure.isEmpty())
        UnicodeMsgBox(result.failure, MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
    if (result.rejects.isEmpty()) {
        if (result.failure.isEmpty())
            UnicodeMsgBox(m_kind.completion, MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    reportRejects(result, tournament);
}

void TournamentImportScreen::reportRejects(const TournamentImportResult &result, const QString &tournament)
{
    const QString path = mMain::ProgramFolder() + QStringLiteral("/reject.csv");
    // The path is named here too: a viewer that starts and then fails leaves nothing else.
    UnicodeMsgBox(QStringLiteral("There were ") + countText(result.rejects.size()) + m_kind.noticeWords +
                      QStringLiteral("\ninto ") + tournament + QStringLiteral("\n\nA reject list will now be displayed.\n") +
                      QDir::toNativeSeparators(path),
                  MsgButtons::Ok, MsgIcon::Information, QString(), this);
    // Records whether this run's report exists, so the path notice below is given only for a
    // report that was written.
    bool written = true;
    try {
        RejectReport(path, m_kind.reportTitle, tournament, m_kind.reportHeader, result.rejects);
    } catch (const std::runtime_error &) {
        written = false;
        UnicodeMsgBox(QStringLiteral("Could not create reject file!"), MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
    }
    // An earlier report still on disk is shown when this one could not be written. A report the
    // desktop cannot show is still there to be read: the user is told where.
    if (!OpenWithAssociatedProgram(path) && written)
        UnicodeMsgBox(QStringLiteral("The reject list was written to\n") + QDir::toNativeSeparators(path),
                      MsgButtons::Ok, MsgIcon::Information, QString(), this);
}

// Registrations require exactly three fields on the first line.
fImportRegistrations::fImportRegistrations()
    : TournamentImportScreen({"fImportRegistrations", QStringLiteral("Import Registrations"),
                              QStringLiteral("Import Tournament Registrations"),
                              QStringLiteral("Import tournament registrations into Kivor, please ensure that the CSV file\n"
                                             "is in the correct format. Ie. Three columns containing Name, Table, Seat."),
                              3, QStringLiteral(" registrations for "),
                              QStringLiteral(" players which could not be registered"),
                              QStringLiteral("PLAYERS NOT REGISTERED"), QStringLiteral("Player Name,Table,Seat,Comment"),
                              QStringLiteral("Registration Import Complete"), ImportRegistrations})
{
}

// Qualifiers pass 0, so readFile tests no field count.
fImportQualifiers::fImportQualifiers()
    : TournamentImportScreen({"fImportQualifiers", QStringLiteral("Import Qualifiers"),
                              QStringLiteral("Import Tournament Qualifiers"),
                              QStringLiteral("Import tournament qualifiers into Kivor, please ensure that the\n"
                                             "CSV file is in the correct format. Ie. A single column of names."),
                              0, QStringLiteral(" qualifiers for "), QStringLiteral(" players could not be imported"),
                              QStringLiteral("QUALIFIERS NOT IMPORTED"), QStringLiteral("Player Name,Comment"),
                              QStringLiteral("Import Complete"), ImportQualifiers})
{
}

// Results require two fields, and this screen uses a 6960-twip panel with its controls 120 twips
// further left.
fImportResults::fImportResults()
    : TournamentImportScreen({"fImportResults", QStringLiteral("Import Results"), QStringLiteral("Import Tournament Results"),
                              QStringLiteral("Import tournament results into Kivor, please ensure that the CSV\n"
                                             "file is in the correct format. Ie. Two columns containing Name, Place."),
                              2, QStringLiteral(" results for "), QStringLiteral(" results which could not be imported"),
                              QStringLiteral("RESULTS NOT PROCESSED"), QStringLiteral("Player Name,Place,Comment"),
                              QStringLiteral("Results Import Complete"), ImportResults},
                             6960, 120)
{
}
