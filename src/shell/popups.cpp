#include "shell/popups.h"

#include "core/currency.h"

#include <QObject>
#include <QVariant>

namespace {

const char *const tagProperty = "Tag";

// The number in a field: its leading number, rounded halves to even.
int number(const QStringList &tag, int field)
{
    return static_cast<int>(RoundHalfEven(LeadingNumber(tag.value(field))));
}

PopUpCommand show(const QString &handOver, const QString &screen, bool hideSeatingMatrix = false)
{
    PopUpCommand command;
    command.kind = PopUpCommand::Kind::Show;
    command.handOver = handOver;
    command.screen = screen;
    command.hideSeatingMatrix = hideSeatingMatrix;
    return command;
}

}  // namespace

void SetTag(QObject *holder, const QStringList &fields)
{
    holder->setProperty(tagProperty, fields);
}

QStringList Tag(const QObject *holder)
{
    return holder->property(tagProperty).toStringList();
}

PopUpCommand SingleSeatCommand(int index, const QStringList &tag)
{
    const QString receipt = tag.value(0);
    switch (index) {
    case 0: return show(receipt, QStringLiteral("fReceiptReprint"));
    case 1: return show(receipt, QStringLiteral("fReceiptCancel"));
    case 2: return show(receipt, QStringLiteral("fPrize"));
    default: return {};  // "&Add Seat" and "&Close Table" are never visible
    }
}

PopUpCommand MultiSeatCommand(int index, const QStringList &tag)
{
    const QString receipt = tag.value(0);
    switch (index) {
    case 0: return show(receipt, QStringLiteral("fReceiptReprint"));
    case 1: return show(receipt, QStringLiteral("fReceiptCancel"));
    case 3: return show(receipt, QStringLiteral("fPrize"));
    case 4: return show(receipt, QStringLiteral("fReceiptRebuyPlayer"));
    case 5: return show(receipt, QStringLiteral("fReceiptAddonPlayer"));
    case 2: {
        PopUpCommand move;
        move.kind = PopUpCommand::Kind::Move;
        move.tableIndex = number(tag, 2);
        move.playerName = tag.value(5);
        move.receiptNumber = number(tag, 0);
        move.seatNumber = number(tag, 3);
        move.playerNumber = tag.value(4);
        return move;
    }
    case 6: {
        PopUpCommand bust;
        bust.kind = PopUpCommand::Kind::Bust;
        bust.tableIndex = number(tag, 2);
        bust.seatNumber = number(tag, 3);
        return bust;
    }
    default: return {};
    }
}

PopUpCommand MultiHeadCommand(int index, const QStringList &tag)
{
    const QString tournament = tag.value(0);
    const QString addTables = QStringLiteral("fAddTablesMulti");
    switch (index) {
    case 0:
        return show(u'M' + tournament, tag.value(1) == QLatin1String("Chip Count") ? QStringLiteral("fChipCount")
                                                                                     : QStringLiteral("fReceipt"));
    case 1: return show(u'S' + tournament, addTables, true);
    case 2: return show(u'T' + tournament, addTables, true);
    case 3: return show(u'C' + tournament, addTables, true);
    case 4: return show(u'D' + tournament + u',' + tag.value(2), addTables, true);
    case 5: return show(tournament, QStringLiteral("fPrizePool"));
    default: return {};
    }
}

PopUpCommand SingleHeadCommand(int index, const QStringList &tag)
{
    const QString table = tag.value(0);
    switch (index) {
    case 0: return show(u'S' + table, QStringLiteral("fReceipt"));
    case 1: return show(u'S' + table, QStringLiteral("fAddTables"));
    case 2: return show(u'C' + table, QStringLiteral("fAddTables"));
    case 3: return show(u'D' + table, QStringLiteral("fAddTables"));
    case 4: return show(table, QStringLiteral("fPrizePoolSingle"));
    default: return {};
    }
}
