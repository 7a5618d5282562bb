#pragma once
// "Reprint Receipt": the cashier types a receipt number (or a seat's pop-up hands it over) and a
// copy of the receipt prints from its journal row (receipts/receiptreprint.h). A row sold to a
// player who had no number yet first opens the frame "New player registration", whose OK stores
// the number and the nickname and then prints the copy.

#include "desk/deskscreen.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct ReprintLookUp;

class fReceiptReprint : public DeskScreen {
    Q_OBJECT
public:
    explicit fReceiptReprint(QWidget *parent = nullptr);

    void FindReceiptToReprint();
    // Prints the copy of the receipt whose number is in the box.
    void ReprintReceipt();
    void RegisterLatePlayerNumber();

    QGroupBox *FramePlus2, *FramePlus1;
    QLabel *Label1;
    QLineEdit *tReceipt;
    QPushButton *cOK;
    QGroupBox *fraPlayer;
    QLabel *Label2, *lblFirstName, *Label4, *lblLastName, *Label6, *Label7;
    QLineEdit *txtNickname, *txtPlayerNo;
    QPushButton *cmdPlayerOk, *cmdPlayerCancel;

protected:
    // Every activation: back to the look-up; a handed-over receipt number is looked up.
    void Activated() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void openRegistration(const ReprintLookUp &lookUp);
    void closeRegistration();
    void showLookUp();

    // The registration's row, its player and the nickname as stored when the frame opened.
    qint64 m_rowId = 0;
    qint64 m_playerId = 0;
    QString m_storedNickname;
};
