#pragma once
// What the desk tests stand in for the world: a recording receipt printer, the cash drawer and the
// dialog layer; and typing at a desk's number box.

#include "formkit/dialogs.h"
#include "output/cashdrawer.h"
#include "output/printing.h"
#include "values/mMain.h"

#include <QLineEdit>
#include <QTest>

namespace desk_test {

// Installed for one test: slips print on "Receipt" into receipt, kicks are recorded.
struct OutputSeams {
    PrintRecording receipt;
    TestPrinters printers;
    CashDrawerRecorder drawer;

    OutputSeams()
    {
        mMain::PrintReceipts = true;
        mMain::ReceiptPrinter = QStringLiteral("Receipt");
        printers.addRecordingPrinter(QStringLiteral("Receipt"), &receipt);
    }
};

// The output seams, and messages recorded and answered by a script.
struct DeskSeams : OutputSeams {
    DialogScript dialogs;
};

// Types a player number into the desk's box and presses Enter.
template <typename Desk>
void TypeNumber(Desk &desk, const QString &number)
{
    desk.tNumber->clear();
    QTest::keyClicks(desk.tNumber, number);
    QTest::keyClick(desk.tNumber, Qt::Key_Return);
}

}  // namespace desk_test
