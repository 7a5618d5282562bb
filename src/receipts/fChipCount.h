#pragma once
// "Chip Count Receipt": the desk that enters a player into a chip-count event. The cashier picks
// the event, finds the player and types the starting chips; Print Receipt enters the chip count
// (receipts/chipcount.h) and prints the chip-count slip, or shows the seat when receipts are not
// printed. The table-head pop-up of a chip-count event hands it over as "M" and the tournament id.

#include "desk/deskplayer.h"
#include "desk/deskscreen.h"
#include "receipts/chipcount.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class fChipCount : public DeskScreen, public DeskPlayerControls {
    Q_OBJECT
public:
    explicit fChipCount(QWidget *parent = nullptr);

    void ClearDisplay();
    void UpdateDisplay();
    void ProcessChipCount();

    // Desk state: the chosen event (0 = none).
    qint64 TournamentId = 0;

    QGroupBox *FramePlus3;
    DeskPlayerPanels *player;
    QGroupBox *FramePlus5;  // "Chip Count"
    QLabel *Label3, *Label2;
    QComboBox *cMultiTable;
    QLineEdit *Text1;
    QPushButton *cClear, *cReceipt;

protected:
    // Every activation: cleared and the event list filled afresh.
    void Activated() override;

private:
    void buildControls();
    void fillEventList();
    void showRefusal(const Refusal<ChipCountRefusal> &refusal);
    void afterEntry(const EnteredChipCount &entered);
};
