/*
 * Keeps the Template submenu as a fixed table of file name, whether a spreadsheet program is
 * needed, and the editing note. TemplateDownload checks the index, requires a spreadsheet program
 * for the first two items, fetches the file only when it is missing locally, shows the note and
 * opens the local file.
 */
#include "shell/templatedownload.h"

#include "formkit/dialogs.h"
#include "formkit/filehelpers.h"
#include "shell/fUpgrade.h"
#include "values/hosts.h"
#include "values/mMain.h"

#include <QFileInfo>

#include <array>

namespace {

struct TemplateItem {
    const char *fileName;
    bool needsSpreadsheet;
    const char *note;
};

// The order is the submenu's index order; only the first two entries, the prize pool and the
// points, need the spreadsheet check.
const std::array<TemplateItem, 4> items{{
    {"prize-pool.csv", true,
     "When editing the prize pool please observe:\n\n- Do not change the formatting or it will not work in Kivor\n"
     "- Make sure that column totals are no more than 100%"},
    {"points.csv", true,
     "When editing the points structure please observe:\n\n- Do not change the formatting or it will not work in Kivor"},
    {"countries.csv", false, "When editing the countries list please observe:\n\n- Only one country per line"},
    {"nationalities.csv", false,
     "When editing the nationalities list please observe:\n\n- Only one nationality per line"},
}};

// Fetches the file from the template host when the host has it; nothing happens without a host.
void fetchMissing(const QString &fileName, const QString &local)
{
    const QUrl host = TemplateHost();
    if (host.isEmpty())
        return;
    // The address is the host's text, "/" and the file name; the file is written to the local path
    // given.
    const QString address = host.toString() + u'/' + fileName;
    fUpgrade probe;
    // When the host lacks the file nothing is downloaded, and the note and the open still follow.
    if (probe.DoesHTTPFileExist(address))
        probe.DownloadFile(address, local);
}

}  // namespace

QString TemplateFileName(int index)
{
    // An index outside 0 to 3 gives the empty text.
    return index >= 0 && index < int(items.size()) ? QString::fromLatin1(items[index].fileName) : QString();
}

void TemplateDownload(int index, QWidget *owner)
{
    if (index < 0 || index >= int(items.size()))
        return;
    const TemplateItem &item = items[index];
    if (item.needsSpreadsheet && !IsExcelInstalled(owner))
        return;
    const QString fileName = QString::fromLatin1(item.fileName);
    // FilePath is joined to the name without a separator, so it must carry its own trailing one.
    const QString local = mMain::FilePath + fileName;
    // An existing file is never fetched again: it holds the room's own edits.
    if (!QFileInfo::exists(local))
        fetchMissing(fileName, local);
    UnicodeMsgBox(QString::fromLatin1(item.note), MsgButtons::Ok, MsgIcon::Information);
    OpenWithAssociatedProgram(local);
}
