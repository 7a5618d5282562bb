/*
 * The "Manual Data Sync" dialog and the "Data Sync" dialog that does nothing. "&Go" asks for the
 * shared folder, writes it to the settings file and runs the whole sync, showing each progress
 * text in Label2. It then shows the run's messages, the completion summary and the reason the day
 * was not stamped, in that order, and closes. m_running is set only during the run, so that close
 * requests that arrive through the progress event loop are ignored.
 */
#include "exchange/fDataSync.h"

#include "database/writelock.h"
#include "exchange/datasync.h"
#include "formkit/dialogs.h"
#include "shared/settings.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// This limits how often the label is drawn, not how often its text is set: the text is replaced on
// every progress call.
constexpr qint64 ProgressMilliseconds = 100;

// A separator line in the system's dark shadow colour, from left to right (twips) at a height.
void newLine(QWidget *parent, int left, int right, int top)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Dark));
    line->setPalette(palette);
    // The height of 15 twips makes a thin rule, and the colour set above draws it in the palette's
    // dark shade.
    PlaceControl(line, "Line1", {left, top, right - left, 15});
}

}  // namespace

// The notes are listed first under their own heading, then the unwritable values under theirs.
ListedMessage DataSyncCompletedText(const QStringList &notes, const QStringList &unwritable)
{
    return ListedMessage{QStringLiteral("DataSync completed")}
        .add(QStringLiteral("Passed over:"), notes)
        .add(QStringLiteral("Sent with \"?\" for the characters the sync file cannot carry:"), unwritable);
}

fDataSync::fDataSync(QWidget *parent) : FormDialog(parent, "fDataSync", 8475, 2460, 8.25)
{
    setWindowTitle(QStringLiteral("Manual Data Sync"));
    PaintBackground(this, Qt::white);
    Label1 = NewLabel(this, "Label1", QStringLiteral("Synchronize multiple venue data"), {240, 840, 7095, 255});
    newLine(this, 240, 8160, 1320);
    Label2 = NewLabel(this, "Label2", QString(), {240, 1560, 5775, 375});
    Label2->setFont(ScreenFont(8.25, true));
    Command1 = NewButton(this, "Command1", QStringLiteral("&Go"), {6720, 1560, 1215, 375});
    connect(Command1, &QPushButton::clicked, this, &fDataSync::RunDataSync);
}

void fDataSync::RunDataSync()
{
    // Disabled at once so that a click delivered while progress pumps events cannot start a second
    // run. It is never re-enabled, because every path below ends in accept().
    Command1->setEnabled(false);
    const QString folder =
        BrowseForFolder(this, QStringLiteral("Select data sync files location"), mMain::DataSync);
    mMain::DataSync = folder;
    // Cancelling the folder choice closes the dialog without a run.
    if (folder.isEmpty()) {
        accept();
        return;
    }
    // The sync settings expect the shared folder to end in "/", so one is added when the chosen
    // path lacks it.
    if (!mMain::DataSync.endsWith(u'/'))
        mMain::DataSync += u'/';
    try {
        // This writes the settings file so the folder is remembered. If it fails, nothing is
        // synced.
        IniFile(QStringLiteral("write"));
    } catch (const FatalStartupError &) {
        // Its message has been shown; the program goes on without the folder remembered.
        accept();
        return;
    }
    // The flag covers only the call to the sync, which is where showProgress may run the event
    // loop.
    m_running = true;
    const DataSyncResult result =
        ::RunDataSync(SyncSettingsFromState(mMain::DataSync), [this](const QString &text) { showProgress(text); });
    m_running = false;
    // The run's messages come first, in the order the run recorded them; the summary and the
    // not-stamped reason follow.
    for (const SyncMessage &message : result.messages)
        UnicodeMsgBox(message.text, MsgButtons::Ok, message.icon, QString(), this);
    if (result.completed) {
        // The last progress text is cleared before the summary appears.
        Label2->clear();
        const ListedMessage completed = DataSyncCompletedText(result.notes, result.unwritable);
        UnicodeMsgBox(completed.text, MsgButtons::Ok, MsgIcon::Information, QString(), this, completed.details);
    }
    if (result.notStamped)
        UnicodeMsgBox(result.notStamped->text, MsgButtons::Ok, result.notStamped->icon, QString(), this);
    accept();
}

void fDataSync::showProgress(const QString &text)
{
    Label2->setText(text);
    // Drawn a few times a second: a file of many thousand records is not held up by its progress.
    if (m_drawn.isValid() && m_drawn.elapsed() < ProgressMilliseconds)
        return;
    m_drawn.start();
    // Inside a write session nothing else may run: only the label is drawn.
    if (WriteSession::heldOnThisThread())
        Label2->repaint();
    else
        QCoreApplication::processEvents();
}

void fDataSync::closeEvent(QCloseEvent *event)
{
    // A close request during a run is ignored; otherwise the dialog closes normally.
    if (m_running)
        event->ignore();
    else
        FormDialog::closeEvent(event);
}

// Escape is ignored during a run in the same way.
void fDataSync::reject()
{
    if (!m_running)
        FormDialog::reject();
}

// No button is connected to anything, and Download starts disabled.
fDataSyncAuto::fDataSyncAuto(QWidget *parent) : FormDialog(parent, "fDataSyncAuto", 6720, 2760, 8.25)
{
    setWindowTitle(QStringLiteral("Data Sync"));
    PaintBackground(this, Qt::white);
    cmdUpload = NewButton(this, "cmdUpload", QStringLiteral("&Upload"), {120, 240, 1455, 495});
    Label1 = NewLabel(this, "Label1", QStringLiteral("There are no details to upload"), {2880, 360, 3135, 495});
    newLine(this, 120, 6480, 1320);
    cmdDownload = NewButton(this, "cmdDownload", QStringLiteral("&Download"), {120, 2040, 1455, 495});
    cmdDownload->setEnabled(false);
}
