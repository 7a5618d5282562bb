/*
 * Turns a chosen entry of one of four popup menus into a PopUpCommand, using the fields stored on
 * the clicked widget. The fields are a QStringList held in the widget's "Tag" dynamic property,
 * written by SetTag and read back by Tag. Most entries become Show commands: a hand-over string,
 * often a letter put before the tag's first field, plus a screen name. The multi-seat menu also
 * builds Move and Bust commands from numbered fields. An index without a case gives a
 * default-constructed command.
 */
#include "shell/popups.h"

#include "core/currency.h"

#include <QObject>
#include <QVariant>

namespace {

// A holder without this property gives an empty list, so every tag.value(i) below gives an empty
// string.
const char *const tagProperty = "Tag";

// The number in a field: its leading number, rounded halves to even.
int number(const QStringList &tag, int field)
{
    // The leading number is rounded half to even: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(RoundHalfEven(LeadingNumber(tag.value(field))));
}

}  // namespace

PopUpCommand ShowCommand(const QString &handOver, const QString &screen, bool hideSeatingMatrix)
{
    // Any field not set here keeps its default.
    PopUpCommand command;
    command.kind = PopUpCommand::Kind::Show;
    command.handOver = handOver;
    command.screen = screen;
    command.hideSeatingMatrix = hideSeatingMatrix;
    return command;
}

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
    case 0: return ShowCommand(receipt, QStringLiteral("fReceiptReprint"));
    case 1: return ShowCommand(receipt, QStringLiteral("fReceiptCancel"));
    case 2: return ShowCommand(receipt, QStringLiteral("fPrize"));
    default: return {};  // "&Add Seat" and "&Close Table" are never visible
    }
}

PopUpCommand MultiSeatCommand(int index, const QStringList &tag)
{
    const QString receipt = tag.value(0);
    // The order differs from the single-seat menu: index 2 is Move here, and the prize screen is
    // at 3.
    switch (index) {
    case 0: return ShowCommand(receipt, QStringLiteral("fReceiptReprint"));
    case 1: return ShowCommand(receipt, QStringLiteral("fReceiptCancel"));
    case 3: return ShowCommand(receipt, QStringLiteral("fPrize"));
    case 4: return ShowCommand(receipt, QStringLiteral("fReceiptRebuyPlayer"));
    case 5: return ShowCommand(receipt, QStringLiteral("fReceiptAddonPlayer"));
    case 2: {
        PopUpCommand move;
        move.kind = PopUpCommand::Kind::Move;
        // Tag layout for a seat: 0 receipt, 2 table index, 3 seat, 4 player number, 5 player name.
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
        // Field 1 equal to "Chip Count" opens fChipCount; anything else opens fReceipt.
        return ShowCommand(u'M' + tournament, tag.value(1) == QLatin1String("Chip Count") ? QStringLiteral("fChipCount")
                                                                                     : QStringLiteral("fReceipt"));
    case 1: return ShowCommand(u'S' + tournament, addTables, true);
    case 2: return ShowCommand(u'T' + tournament, addTables, true);
    case 3: return ShowCommand(u'C' + tournament, addTables, true);
    // Field 2 follows a comma. For example, tournament "12" and field 2 "3" give "D12,3".
    case 4: return ShowCommand(u'D' + tournament + u',' + tag.value(2), addTables, true);
    // The tournament field goes over without a letter.
    case 5: return ShowCommand(tournament, QStringLiteral("fPrizePool"));
    default: return {};
    }
}

PopUpCommand SingleHeadCommand(int index, const QStringList &tag)
{
    const QString table = tag.value(0);
    switch (index) {
    // Indices 0 and 1 hand over the same "S" string to different screens.
    case 0: return ShowCommand(u'S' + table, QStringLiteral("fReceipt"));
    case 1: return ShowCommand(u'S' + table, QStringLiteral("fAddTables"));
    case 2: return ShowCommand(u'C' + table, QStringLiteral("fAddTables"));
    case 3: return ShowCommand(u'D' + table, QStringLiteral("fAddTables"));
    case 4: return ShowCommand(table, QStringLiteral("fPrizePoolSingle"));
    default: return {};
    }
}
