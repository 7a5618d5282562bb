#pragma once
// What the main window's menus, header buttons and pop-up menus open, by name: a child screen, a
// modal dialog or a command. Screens go by their class names ("fPlayer", "fReceipt",
// "fSelectTournament"); the commands are "CheckForUpgrade", "CompactDatabase",
// "TemplateDownload:" followed by the template's file name ("TemplateDownload:prize-pool.csv"), and
// "RecountSeatCounters", which the start-up runs.
// Each subsystem registers its screens before the start-up runs; a name nobody registered opens
// nothing, so a menu item stays in place until its screen exists.

#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace screens {

enum class Kind { Child, Modal, Command };

struct Entry {
    Kind kind;
    std::function<QWidget *()> make;  // Child: a screen; Modal: a QDialog
    std::function<void()> run;        // Command
};

void RegisterChild(const QString &name, std::function<QWidget *()> make);
void RegisterModal(const QString &name, std::function<QDialog *()> make);
void RegisterCommand(const QString &name, std::function<void()> run);
// The entry of a name, or none.
const Entry *Find(const QString &name);
// Shows the modal dialog registered under the name, owned by owner, and answers its result code;
// none when nobody registered it.
std::optional<int> ShowModal(const QString &name, QWidget *owner);
// Forgets every registration (tests start from an empty catalogue).
void Clear();

}  // namespace screens

// A child screen that acts on HandOverSelection implements this. The main window calls
// ScreenActivated() whenever the screen becomes the active child window: when it is opened, when it
// is brought to the front from another child, and when a sender shows it with a value pending. It is
// not called when one of the screen's own message boxes or modal dialogs closes.
class ActivatedScreen {
public:
    virtual ~ActivatedScreen() = default;
    virtual void ScreenActivated() = 0;
};

// What the main window's multi-table seat pop-up calls on the open multi-table seating chart.
class MultiSeatingChart {
public:
    virtual ~MultiSeatingChart() = default;
    virtual void MovePlayer(int tableIndex, const QString &playerName, int receiptNumber, int seatNumber,
                            const QString &playerNumber) = 0;
    virtual void Bust(int tableIndex, int seatNumber) = 0;
};
