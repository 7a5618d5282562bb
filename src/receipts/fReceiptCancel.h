#pragma once
// "Cancel Receipt": the cashier types a receipt number (or a seat's pop-up hands it over), the desk
// shows the row, leading first to what must be cancelled before it, and the cancel button
// cancels it (receipts/receiptcancel.h) and prints the cancellation slip.

#include "desk/deskscreen.h"
#include "receipts/receiptcancel.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class fReceiptCancel : public DeskScreen {
    Q_OBJECT
public:
    explicit fReceiptCancel(QWidget *parent = nullptr);

    // Forgets the row on show; the typed number stays.
    void ClearDisplay();
    void FindReceiptToCancel();
    void CancelReceipt();

    // The row on show; rowId 0 = none.
    const StoredReceipt &LoadedRow() const { return m_row; }

    QGroupBox *FramePlus4, *FrameReceipt, *FrameDetail, *FrameCancel;
    QLineEdit *tReceipt;
    QPushButton *cOK;
    QLabel *lPlayer, *lEvent, *lTable, *lSeat, *Label5, *lAmount;
    QCheckBox *chkOpen;
    QPushButton *cCancelReceipt;

protected:
    // Every activation: a handed-over receipt number is looked up.
    void Activated() override;

private:
    void buildControls();
    void showRow(const StoredReceipt &row);
    void lookUpAgain(qint64 receiptNo);
    void setButtonsEnabled(bool enabled);

    StoredReceipt m_row;
};
