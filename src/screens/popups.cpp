/*
 * Turns the Tag of a right-clicked seat or table header into the PopUpCommand that the main window
 * runs. The Tag lives on the menu's holder as a dynamic property, so SetTag must run before Tag
 * reads it. Each item function reads its fields by position, as laid out in the header, and turns
 * numeric fields from text into numbers. Items that open a screen go through ShowCommand. Move and
 * Bust carry the seat's fields instead, and an item that has no command gives the default command,
 * of kind Nothing.
 */
#include "screens/popups.h"

#include "values/currency.h"

#include <QObject>
#include <QVariant>
#include <QWidget>

namespace {

// The one property name shared by SetTag and Tag; the two must agree, or every Tag reads empty.
const char *const tagProperty = "Tag";

// The number in a field: its leading number, rounded halves to even.
qint64 number(const QStringList &tag, int field)
{
    // QStringList::value gives empty text for a field past the end of a short Tag, rather than
    // reading out of range.
    return RoundHalfEven(LeadingNumber(tag.value(field)));
}

// Narrowed to int for the table index, seat and receipt fields of a PopUpCommand.
int smallNumber(const QStringList &tag, int field)
{
    return static_cast<int>(number(tag, field));
}

}  // namespace

PopUpCommand ShowCommand(const HandOver &handOver, const QString &screen, bool hideSeatingMatrix)
{
    PopUpCommand command;
    command.kind = PopUpCommand::Kind::Show;
    command.handOver = handOver;
    command.screen = screen;
    command.hideSeatingMatrix = hideSeatingMatrix;
    return command;
}

// Only a game handed over as a single table opens fPrizePoolSingle; any other opens the
// tournament's fPrizePool.
PopUpCommand PrizePoolCommand(const HandOver &game)
{
    return ShowCommand(game, game.is(HandOver::Kind::SingleTable) ? QStringLiteral("fPrizePoolSingle")
                                                                  : QStringLiteral("fPrizePool"));
}

void SetTag(QObject *holder, const QStringList &fields)
{
    // setProperty with an undeclared name makes a dynamic property, replacing any Tag the holder
    // had before.
    holder->setProperty(tagProperty, fields);
}

QStringList Tag(const QObject *holder)
{
    // A holder never tagged gives an invalid QVariant, which converts to an empty list.
    return holder->property(tagProperty).toStringList();
}

PopUpCommand SingleSeatCommand(SingleSeatItem item, const QStringList &tag)
{
    // Field 0 is the receipt number in both seat pop-ups' Tags, so it is read before the switch.
    const HandOver receipt = HandOver::receipt(number(tag, 0));
    switch (item) {
    case SingleSeatItem::Reprint: return ShowCommand(receipt, QStringLiteral("fReceiptReprint"));
    case SingleSeatItem::Cancel: return ShowCommand(receipt, QStringLiteral("fReceiptCancel"));
    case SingleSeatItem::Prize: return ShowCommand(receipt, QStringLiteral("fPrize"));
    case SingleSeatItem::AddSeat:
    case SingleSeatItem::CloseTable: break;  // never visible
    }
    // Reached by AddSeat and CloseTable: a default command, of kind Nothing.
    return {};
}

PopUpCommand MultiSeatCommand(MultiSeatItem item, const QStringList &tag)
{
    const HandOver receipt = HandOver::receipt(number(tag, 0));
    switch (item) {
    case MultiSeatItem::Reprint: return ShowCommand(receipt, QStringLiteral("fReceiptReprint"));
    case MultiSeatItem::Cancel: return ShowCommand(receipt, QStringLiteral("fReceiptCancel"));
    case MultiSeatItem::Prize: return ShowCommand(receipt, QStringLiteral("fPrize"));
    case MultiSeatItem::Rebuy: return ShowCommand(receipt, QStringLiteral("fReceiptRebuyPlayer"));
    case MultiSeatItem::Addon: return ShowCommand(receipt, QStringLiteral("fReceiptAddonPlayer"));
    // The fields are read by position: 2 table index, 5 name, 0 receipt, 3 seat, 4 player number.
    // The player number is kept as text, so "0077" stays "0077".
    case MultiSeatItem::Move: {
        PopUpCommand move;
        move.kind = PopUpCommand::Kind::Move;
        move.tableIndex = smallNumber(tag, 2);
        move.playerName = tag.value(5);
        move.receiptNumber = smallNumber(tag, 0);
        move.seatNumber = smallNumber(tag, 3);
        move.playerNumber = tag.value(4);
        return move;
    }
    // A bust needs only the table and the seat; every other field keeps its default.
    case MultiSeatItem::Bust: {
        PopUpCommand bust;
        bust.kind = PopUpCommand::Kind::Bust;
        bust.tableIndex = smallNumber(tag, 2);
        bust.seatNumber = smallNumber(tag, 3);
        return bust;
    }
    default: return {};
    }
}

PopUpCommand MultiHeadCommand(MultiHeadItem item, const QStringList &tag)
{
    // The tournament id in field 0 is handed over by every item.
    const qint64 tournament = number(tag, 0);
    const QString addTables = QStringLiteral("fAddTablesMulti");
    using Action = HandOver::Action;
    switch (item) {
    case MultiHeadItem::Receipt:
        // The comparison is case-sensitive: only a type that is exactly "Chip Count" opens
        // fChipCount, and any other opens fReceipt.
        return ShowCommand(HandOver::tournament(tournament), tag.value(1) == QLatin1String("Chip Count")
                                                                 ? QStringLiteral("fChipCount")
                                                                 : QStringLiteral("fReceipt"));
    case MultiHeadItem::AddSeat: return ShowCommand(HandOver::tableAction(Action::AddSeat, tournament), addTables, true);
    case MultiHeadItem::AddTable: return ShowCommand(HandOver::tableAction(Action::AddTables, tournament), addTables, true);
    case MultiHeadItem::CloseTournament: return ShowCommand(HandOver::tableAction(Action::CloseOrOpen, tournament), addTables, true);
    // Only a delete also hands over the table name from field 2. All four table actions open
    // fAddTablesMulti with its seating matrix hidden.
    case MultiHeadItem::DeleteTable: return ShowCommand(HandOver::tableAction(Action::Delete, tournament, tag.value(2)), addTables, true);
    case MultiHeadItem::PrizePool: return PrizePoolCommand(HandOver::tournament(tournament));
    default: return {};
    }
}

PopUpCommand SingleHeadCommand(SingleHeadItem item, const QStringList &tag)
{
    // This header's Tag holds nothing but the table id.
    const qint64 table = number(tag, 0);
    using Action = HandOver::Action;
    switch (item) {
    case SingleHeadItem::Receipt: return ShowCommand(HandOver::singleTable(table), QStringLiteral("fReceipt"));
    case SingleHeadItem::AddSeat: return ShowCommand(HandOver::tableAction(Action::AddSeat, table), QStringLiteral("fAddTables"));
    case SingleHeadItem::CloseTable: return ShowCommand(HandOver::tableAction(Action::CloseOrOpen, table), QStringLiteral("fAddTables"));
    case SingleHeadItem::DeleteTable: return ShowCommand(HandOver::tableAction(Action::Delete, table), QStringLiteral("fAddTables"));
    case SingleHeadItem::PrizePool: return PrizePoolCommand(HandOver::singleTable(table));
    default: return {};
    }
}

ScreenHost *HostOf(const QWidget *widget)
{
    // window() is the widget's top-level window; the cast gives null when that window is no
    // ScreenHost.
    return widget ? dynamic_cast<ScreenHost *>(widget->window()) : nullptr;
}
