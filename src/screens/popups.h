#pragma once
// The seating charts' pop-up menus hand the seat or table that was right-clicked to the screen that
// an item opens. A chart fills the Tag (a list of fields, so that a name holding a comma arrives
// whole) and shows the pop-up; choosing an item turns the Tag into a PopUpCommand, which the main
// window runs: a value left in HandOverSelection and a screen shown, or a call of the multi-table
// chart's MovePlayer or Bust.
//
// Tag fields:
//   mnuPlayerName1 (single-table seat):  0 receipt number, 1 table id, 2 player name
//   mnuPlayerName2 (multi-table seat):   0 receipt number, 1 tournament id, 2 table index within the
//                                        chart, 3 seat number, 4 player number, 5 player name
//   mnuPopUp_MultiHead (table header):   0 tournament id, 1 tournament type, 2 table name
//   mnuPopUp_SingleHead (table header):  0 table id

#include "values/handover.h"

#include <QString>
#include <QStringList>

class QObject;
class QPoint;
class QWidget;

void SetTag(QObject *holder, const QStringList &fields);
QStringList Tag(const QObject *holder);

struct PopUpCommand {
    enum class Kind { Nothing, Show, Move, Bust };
    Kind kind = Kind::Nothing;
    HandOver handOver;               // Show: the value left in HandOverSelection
    QString screen;                  // Show: the screen shown
    bool hideSeatingMatrix = false;  // Show: hide the screen's fraSeatingMatrix once shown
    int tableIndex = 0;              // Move, Bust
    int seatNumber = 0;              // Move, Bust
    int receiptNumber = 0;           // Move
    QString playerName;              // Move
    QString playerNumber;            // Move
};

// A value left in HandOverSelection and the screen then shown; hideSeatingMatrix hides the
// screen's fraSeatingMatrix once it is shown.
PopUpCommand ShowCommand(const HandOver &handOver, const QString &screen, bool hideSeatingMatrix = false);
// The prize-pool screen of the game handed over: a tournament's or a single table's.
PopUpCommand PrizePoolCommand(const HandOver &game);

// The items of the pop-ups (mnuPopUp1 .. mnuPopUp4), in their menus' order.
enum class SingleSeatItem { Reprint, Cancel, Prize, AddSeat, CloseTable };
enum class MultiSeatItem { Reprint, Cancel, Move, Prize, Rebuy, Addon, Bust };
enum class MultiHeadItem { Receipt, AddSeat, AddTable, CloseTournament, DeleteTable, PrizePool };
enum class SingleHeadItem { Receipt, AddSeat, CloseTable, DeleteTable, PrizePool };

// The item chosen, with the Tag of its pop-up.
PopUpCommand SingleSeatCommand(SingleSeatItem item, const QStringList &tag);
PopUpCommand MultiSeatCommand(MultiSeatItem item, const QStringList &tag);
PopUpCommand MultiHeadCommand(MultiHeadItem item, const QStringList &tag);
PopUpCommand SingleHeadCommand(SingleHeadItem item, const QStringList &tag);

// What the seating charts switch on the pop-ups' items with before showing one.
class ChartPopUpItems {
public:
    virtual ~ChartPopUpItems() = default;
    virtual void enable(SingleSeatItem item, bool enabled) = 0;
    virtual void enable(MultiSeatItem item, bool enabled) = 0;
    virtual void enable(MultiHeadItem item, bool enabled) = 0;
    virtual void enable(SingleHeadItem item, bool enabled) = 0;
};

// The charts' four pop-up menus.
enum class PopUpMenu { SingleSeat, MultiSeat, MultiHead, SingleHead };

// What the screens ask of the main window that holds them.
class ScreenHost : public ChartPopUpItems {
public:
    // Opens what a name stands for (see screens.h); answers the child screen shown, if any.
    virtual QWidget *Open(const QString &name) = 0;
    // Runs what a pop-up item (or a chart button that does the same) stands for.
    virtual void RunPopUp(const PopUpCommand &command) = 0;
    // Shows the current tournament's caption in the header strip.
    virtual void ShowCurrentTournament(const QString &caption) = 0;
    // Shows a pop-up at a point on the screen with its Tag; a seat pop-up's first item shows the
    // player's name (and holds the Tag).
    virtual void PopUp(PopUpMenu menu, const QStringList &tag, const QPoint &at, const QString &playerName = {}) = 0;
};

// The main window holding the widget, if any.
ScreenHost *HostOf(const QWidget *widget);
