#include "receipts/receiptscreens.h"

#include "receipts/fReceipt.h"
#include "shell/screens.h"

void RegisterReceiptScreens()
{
    screens::RegisterChild(QStringLiteral("fReceipt"), [] { return new fReceipt; });
}
