#pragma once
// "Bulk Rebuy / Addon": books counted rebuys and add-ons of one tournament in a single sale,
// without a player (receipts/rebuysale.h), and prints a short slip with the drawer kick. The rebuy
// desk's task pane opens it; it starts from the current tournament while it has none of its own.

#include "desk/deskscreen.h"
#include "values/currency.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class fReceiptReBuy : public DeskScreen {
    Q_OBJECT
public:
    explicit fReceiptReBuy(QWidget *parent = nullptr);

    // Empties the counts, amounts and prices and refills the list, the chosen tournament kept.
    void ResetBulkForm();
    void ProcessBulkRebuyAddon();

    // The tournament the screen works on; 0 = none.
    qint64 ChosenTournamentId = 0;

    QGroupBox *FramePlus1, *FramePlus3, *FramePlus5;
    QLabel *Label3;
    QComboBox *cMultitable;
    QLabel *lHead;
    QLabel *Label12, *Label7, *lRebuySingle, *Label6, *lRebuy;
    QLabel *Label4, *Label1, *lAddonSingle, *Label2, *lAddon;
    QLineEdit *Text1, *Text2;
    QLabel *Label5;
    QPushButton *cClear, *cReceipt;

protected:
    // Every activation: reset, so counts typed before switching away are gone.
    void Activated() override;

private:
    void buildControls();
    void ShowBulkTournament();
    void showAmounts();

    Currency m_rebuyPrice;
    Currency m_addonPrice;
    bool m_pricesRead = false;  // the prices are those of the chosen tournament
};
