/*
 * The "Import/Export Players" child screen, which moves players between the database and a CSV
 * file. Import reads the chosen file into lines and counts the players it holds. It asks for
 * confirmation, imports with a percentage progress bar, and then reports the refusal, the failure,
 * the count and the lines passed over or found short. Export counts the players in the database
 * and asks for confirmation. It writes kivor.csv into the chosen folder and reports the count, the
 * path and the values written with "?". The expected column layout depends on whether the system
 * style is international.
 */
#include "exchange/fImport.h"

#include "database/configsettings.h"
#include "database/writeoperation.h"
#include "exchange/playercsv.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "values/mMain.h"
#include "values/textfile.h"
#include "values/texthelpers.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <stdexcept>

namespace {

// The international style expects five columns headed by the nickname caption; every other style
// expects nine columns headed by the player number caption.
QString instructions()
{
    QString text = QStringLiteral("Import or Export players, select your option below. If you are importing players then\n"
                                  "the CSV file must be in the correct format.\n\n");
    if (config::IsInternationalStyle(mMain::SystemStyle))
        return text + QStringLiteral("Five columns; ") + mMain::NicknameCaption +
               QStringLiteral(", First Name, Last Name, Email, Residence");
    return text + QStringLiteral("Nine columns; ") + mMain::PlayerNumberCaption +
           QStringLiteral(", First Name, Last Name, Street, Suburb, Postcode,\nMobile, Email, Phone");
}

// The heading gives the imported count, followed by the unreadable lines and the short lines, each
// list under its own heading.
ListedMessage importedText(const PlayerImportResult &result)
{
    return ListedMessage{CountText(result.imported) + QStringLiteral(" players imported!")}
        .add(QStringLiteral("These lines could not be read and were passed over:"), result.passedOver)
        .add(QStringLiteral("These lines had fewer fields than the layout:"), result.shortLines);
}

}  // namespace

fImport::fImport() : ImportScreen("fImport", QStringLiteral("Import/Export Players"), QStringLiteral("Import/Export  Players"))
{
    Label3 = NewLabel(FramePlus1, "Label3", instructions(), {2400, 1440, 8500, 1100});
    Label3->setFont(ScreenFont(8.25, true));
    PaintText(Label3, QColor(16, 84, 197));
    auto *line = new QFrame(FramePlus1);
    line->setFrameShape(QFrame::HLine);
    PlaceControl(line, "Line1", {2280, 2640, 8640, 15});
    Command1 = NewButton(FramePlus1, "Command1", QStringLiteral("&Import"), {7800, 2760, 1455, 375});
    Command2 = NewButton(FramePlus1, "Command2", QStringLiteral("&Export"), {9360, 2760, 1455, 375});
    PlaceProgress(3960, 4440, {Command1, Command2});
    connect(Command1, &QPushButton::clicked, this, &fImport::Import);
    connect(Command2, &QPushButton::clicked, this, &fImport::Export);
}

void fImport::Import()
{
    // The file dialog starts in the program folder. The folder of the chosen file is remembered
    // and used as the start of Export's folder choice.
    const QString path = ChooseFileToOpen(this, QStringLiteral("Open File"), mMain::ProgramFolder(),
                                          QStringLiteral("CSV Files (*.CSV *.csv)"));
    if (path.isEmpty())
        return;
    mMain::LastImportFolder = FolderOfPath(path);
    QStringList lines;
    try {
        // If the file cannot be read, its path and the error text are shown and nothing is
        // imported.
        lines = SplitLines(ReadOutsideTextFile(path));
    } catch (const std::runtime_error &error) {
        UnicodeMsgBox(QStringLiteral("Could not read ") + path + QStringLiteral("\n\n") +
                          QString::fromStdString(error.what()),
                      MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
        return;
    }
    PlayerImport settings;
    settings.actor = mMain::LoggedInActor();
    settings.international = config::IsInternationalStyle(mMain::SystemStyle);
    // The players are counted before asking for confirmation, so the question can state the
    // number; a count of zero ends the import here.
    const qint64 players = PlayersToImport(lines, settings.international);
    if (players == 0) {
        UnicodeMsgBox(QStringLiteral("Nothing to import"), MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    if (UnicodeMsgBox(QStringLiteral("Ready to import ") + CountText(players) + QStringLiteral(" players"),
                      MsgButtons::YesNo, MsgIcon::Question, QString(), this) != MsgResult::Yes)
        return;
    BeginRun(QStringLiteral("Please wait while player details are imported."));
    // Progress is measured in lines, not players. For example, 250 of 1000 lines done gives 25%.
    // The players counted above came from these lines, so total is not zero.
    const qint64 total = lines.size();
    const PlayerImportResult result = ImportPlayers(settings, lines, [this, total](qint64 done) {
        ShowProgress(static_cast<int>(done * 100 / total));
    });
    EndRun();
    // A security refusal is the only message shown: no count follows.
    if (result.refused) {
        UnicodeMsgBox(SecurityRefusal(QStringLiteral("import players")), MsgButtons::Ok, MsgIcon::Information,
                      QString(), this);
        return;
    }
    // The last imported player becomes the selected player, narrowed to 32 bits.
    if (result.lastPlayerId > 0)
        mMain::SelectedPlayerId = static_cast<qint32>(result.lastPlayerId);
    // The failure text is shown first; the count and the lists still follow it.
    if (!result.failure.isEmpty())
        UnicodeMsgBox(result.failure, MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
    const ListedMessage imported = importedText(result);
    UnicodeMsgBox(imported.text, MsgButtons::Ok, MsgIcon::Information, QString(), this, imported.details);
}

void fImport::Export()
{
    QString folder = BrowseForFolder(this, QStringLiteral("Select Folder"), mMain::LastImportFolder);
    if (folder.isEmpty())
        return;
    mMain::LastImportFolder = folder;
    // The trailing "/" is dropped so the file name is joined with exactly one separator.
    if (folder.endsWith(u'/'))
        folder.chop(1);
    const QString path = folder + QStringLiteral("/kivor.csv");
    qint64 players = 0;
    try {
        // The count comes from the read connection. A database error is shown and nothing is
        // exported.
        db::Connection &c = db::ReadConnection();
        players = c.scalar(QStringLiteral("SELECT COUNT(*) FROM players")).toLongLong();
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        return;
    }
    if (players == 0) {
        UnicodeMsgBox(QStringLiteral("No players to export"), MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    if (UnicodeMsgBox(QStringLiteral("Ready to export ") + CountText(players) + QStringLiteral(" players"),
                      MsgButtons::YesNo, MsgIcon::Question, QString(), this) != MsgResult::Yes)
        return;
    BeginRun(QStringLiteral("Please wait while player details are exported."));
    const PlayerExportResult result = ExportPlayers({mMain::LoggedInActor(), config::IsInternationalStyle(mMain::SystemStyle),
                                                     mMain::PlayerNumberCaption, mMain::NicknameCaption},
                                                    path);
    EndRun();
    if (result.refused) {
        UnicodeMsgBox(SecurityRefusal(QStringLiteral("export players")), MsgButtons::Ok, MsgIcon::Information,
                      QString(), this);
        return;
    }
    // Unlike a failed import, a failed export also closes the screen after its message.
    if (!result.failure.isEmpty()) {
        UnicodeMsgBox(result.failure, MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
        CloseChildScreen(this);
        return;
    }
    // The summary gives the exported count, then the file path, then any values written with "?".
    const ListedMessage exported =
        ListedMessage{CountText(result.read) + QStringLiteral(" players exported!\n\n") + path}.add(
            QStringLiteral("These values hold characters the file cannot carry and were written with \"?\" for them:"),
            result.unwritable);
    UnicodeMsgBox(exported.text, MsgButtons::Ok, MsgIcon::Information, QString(), this, exported.details);
}
