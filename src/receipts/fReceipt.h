#pragma once
// "Receipt": the buy-in desk. The cashier finds the player by number (or picks or adds one), takes
// a tournament or a single table as the event, chooses how the player pays and presses Pay, which
// sells the entry (receipts/buyin.h), prints the slip with the drawer kick and clears the desk.
// Senders hand an event over in HandOverSelection: a tournament or a single table.

#include "desk/deskplayer.h"
#include "desk/deskscreen.h"
#include "receipts/buyin.h"
#include "receipts/paymentoptions.h"
#include "values/currency.h"

#include <QList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
struct QualifierRow;

class fReceipt : public DeskScreen, public DeskPlayerControls {
    Q_OBJECT
public:
    explicit fReceipt(QWidget *parent = nullptr);

    void ClearDisplay();
    void UpdateDisplay();
    void TournamentBuyin();
    void SingleTableBuyin();
    void ProcessBuyIn();
    QString SelectedPaymentType() const;
    void FillQualifierList(const QString &filter);

    // Desk state.
    bool EventChosen = false;
    qint64 TournamentId = 0;
    qint64 LastSingleTableId = 0;
    qint64 SingleTableId = 0;
    Currency EntryCost;
    bool DuplicatesAllowed = false;
    qint64 FppBalance = 0;
    qint64 QualifierId = 0;
    int DefaultPaymentIndex = 0;
    std::optional<int> QualifierPaymentIndex;  // none when no type is marked "<Q>"

    QGroupBox *FramePlus1;  // "Receipt"
    QGroupBox *FramePlus5, *FramePlus6;  // "Multi Table", "Single Table"
    DeskPlayerPanels *player;  // with the points balance and New / Edit Player added
    QLabel *Label5;
    QPushButton *cNewPlayer;
    QComboBox *cMultitable, *cSingletable;
    QLabel *Label3, *Label2, *lBuyin, *Label9, *Label10, *lSingleTableBuyin;
    QPushButton *cTournamentBuyin, *cSingleTableBuyin;
    QGroupBox *FramePayment;
    QLabel *Label4, *Label6;
    QList<QRadioButton *> optPayment;
    QWidget *Shape4;
    QCheckBox *chkFPP, *chkPrintCopy;
    QPushButton *cClear, *cReceipt;
    QGroupBox *FramePlus4;  // "Qualifiers"
    QLabel *Label8;
    QLineEdit *txtQualifier;
    QListWidget *lstQualifier;

protected:
    // Every activation: cleared, then the handed-over event taken.
    void Activated() override;
    // The qualifier panel widens the desk while it is shown.
    void PlacePanel() override;

private:
    struct EventPanelNames {
        const char *panel, *title;
        int top;
        const char *caption, *captionText, *list, *costCaption, *cost, *buy, *buyCaption;
    };
    QGroupBox *newEventPanel(const EventPanelNames &names, QLabel *&caption, QComboBox *&list, QLabel *&costCaption,
                             QLabel *&cost, QPushButton *&buy);
    void fillEventList(QComboBox *list, db::Query &rows, const QString &priceColumn,
                       const std::function<QString(const db::Query &)> &describe);
    void buildControls();
    void LoadPaymentTypes(db::Connection &connection);
    void fillTournamentList(db::Connection &connection);
    void fillSingleTableList(db::Connection &connection);
    void takeHandOver();
    void tournamentChosen();
    void singleTableChosen();
    void showFppOffer(bool shown);
    void ShowQualifierFrame(bool shown);
    void showQualifiers(const QList<QualifierRow> &qualifiers);
    void qualifierPicked(qint64 id);
    void newOrEditPlayer();
    void lookUpNumber(const QString &number);
    bool passesPrechecks(BuyInSale &sale);
    void afterSale(const SoldBuyIn &sold);
    void enableSale(bool enabled);

    bool m_paymentTypesRead = false;
};
