#pragma once
// "Rebuy" and "Addon": the twin desks that sell one player a rebuy or an add-on in a tournament
// where the player holds a buy-in. The cashier finds the player, chooses one of the player's
// tournaments that allow it (the desk shows the price and where the player stands against the
// limit) and presses Pay, which sells it (receipts/rebuysale.h) and prints the slip with the
// drawer kick. A seat's pop-up hands over the receipt of the buy-in in HandOverSelection.
// The rebuy desk's task pane opens the bulk rebuy and add-on screen.

#include "desk/deskplayer.h"
#include "desk/deskscreen.h"
#include "receipts/rebuysale.h"

#include <QList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TaskPane;

class RebuyDesk : public DeskScreen, public DeskPlayerControls {
    Q_OBJECT
public:
    RebuyDesk(RebuyKind kind, QAnyStringView name, QWidget *parent);

    void ClearDisplay();
    // The typed player looked up and the tournaments open to them listed; false when either could
    // not be read (the reason shown).
    bool UpdateDisplay();
    QString SelectedPaymentType() const;

    // Desk state: the chosen tournament (0 = none).
    qint64 TournamentId = 0;

    QGroupBox *FramePlus1;
    DeskPlayerPanels *player;
    QGroupBox *FramePlus3;  // "Multi Table"
    QLabel *Label3, *Label10, *lAmt, *Label2, *lRebuy;
    QComboBox *cMultitable;
    QGroupBox *FramePlus4;  // the payment panel
    QLabel *Label5, *Label6;
    QList<QRadioButton *> optPayment;
    QPushButton *cClear, *cReceipt;
    TaskPane *SmartUI1 = nullptr;  // the rebuy desk's only: it leads to the bulk screen

protected:
    // Every activation: cleared, then the handed-over buy-in taken.
    void Activated() override;

private:
    void buildControls();
    void LoadPaymentTypes();
    bool ok();
    void takeHandOver();
    void tournamentChosen();
    void showLimit(const RebuyChoice &choice);
    void ProcessSale();

    RebuyKind m_kind;
    bool m_paymentTypesRead = false;
};

class fReceiptRebuyPlayer : public RebuyDesk {
    Q_OBJECT
public:
    explicit fReceiptRebuyPlayer(QWidget *parent = nullptr);
};

class fReceiptAddonPlayer : public RebuyDesk {
    Q_OBJECT
public:
    explicit fReceiptAddonPlayer(QWidget *parent = nullptr);
};
