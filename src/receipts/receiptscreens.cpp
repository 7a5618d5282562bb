/*
 * Binds each receipts screen name to a factory that builds a new instance whenever the screen
 * catalogue asks for that name. RegisterReceiptScreens has to run before any of these names is
 * requested, or the catalogue has nothing to build for them.
 */
#include "receipts/receiptscreens.h"

#include "receipts/fChipCount.h"
#include "receipts/fReceipt.h"
#include "receipts/fReceiptCancel.h"
#include "receipts/fReceiptReBuy.h"
#include "receipts/fReceiptRebuyPlayer.h"
#include "receipts/fReceiptReprint.h"
#include "screens/screens.h"

void RegisterReceiptScreens()
{
    screens::RegisterChild(QStringLiteral("fReceipt"), [] { return new fReceipt; });
    screens::RegisterChild(QStringLiteral("fReceiptRebuyPlayer"), [] { return new fReceiptRebuyPlayer; });
    screens::RegisterChild(QStringLiteral("fReceiptAddonPlayer"), [] { return new fReceiptAddonPlayer; });
    screens::RegisterChild(QStringLiteral("fChipCount"), [] { return new fChipCount; });
    screens::RegisterChild(QStringLiteral("fReceiptReBuy"), [] { return new fReceiptReBuy; });
    screens::RegisterChild(QStringLiteral("fReceiptCancel"), [] { return new fReceiptCancel; });
    screens::RegisterChild(QStringLiteral("fReceiptReprint"), [] { return new fReceiptReprint; });
}
