/*
 * Sends the drawer pulse to a CUPS printer queue as a raw job of its own, and lets a recorder
 * stand in for the drawer while it lives. current() answers the installed drawer or else the
 * ESC/POS one, and OpenCashDrawer selects the receipt printer and kicks whichever current()
 * answers.
 */
#include "output/cashdrawer.h"

#include "database/writelock.h"
#include "output/printing.h"
#include "values/mMain.h"

#include <cups/cups.h>

namespace {
CashDrawer *installedDrawer = nullptr;
}  // namespace

CashDrawer &CashDrawer::current()
{
    static EscPosCashDrawer escPos;
    return installedDrawer ? *installedDrawer : escPos;
}

CashDrawer *CashDrawer::install(CashDrawer *drawer)
{
    // The previous drawer is handed back so each recorder restores it when destroyed; nested
    // recorders must therefore end in the reverse order of their creation.
    CashDrawer *previous = installedDrawer;
    installedDrawer = drawer;
    return previous;
}

void EscPosCashDrawer::kick(const QString &printer)
{
    if (printer.isEmpty())
        throw PrintError("No printer to open the cash drawer on");
    static const char pulse[] = {0x1B, 'p', 0, 25, static_cast<char>(250)};
    const QByteArray name = printer.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), "Cash drawer", 0, nullptr);
    if (job == 0)
        throw PrintError(std::string("The cash drawer could not be opened: ") + cupsLastErrorString());
    // The write runs only if the document started, but the document is finished either way.
    const bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, "Cash drawer", CUPS_FORMAT_RAW, 1)
                          == HTTP_STATUS_CONTINUE
                      && cupsWriteRequestData(CUPS_HTTP_DEFAULT, pulse, sizeof pulse) == HTTP_STATUS_CONTINUE;
    const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
    if (!sent || finished > IPP_STATUS_OK_EVENTS_COMPLETE) {
        // The reason is read before cupsCancelJob2, which may replace the last error.
        const std::string reason = cupsLastErrorString();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        throw PrintError("The cash drawer could not be opened: " + reason);
    }
}

void OpenCashDrawer()
{
    // This stands outside the try, so whatever it throws is not swallowed by the catch below.
    RefuseInsideWriteSession("A drawer kick");
    try {
        SelectReceiptPrinter();
        CashDrawer::current().kick(CurrentPrinter());
    } catch (const std::exception &) {
        // Without its printer the drawer stays shut; the pulse never goes to another queue.
    }
}
