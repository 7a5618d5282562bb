#pragma once
// "Cancel Receipt": the cashier types a receipt number (or a seat's pop-up hands it over), the desk
// shows the row, leading first to what must be cancelled before it, and the cancel button
// cancels it (receipts/receiptcancel.h) and prints the cancellation slip.

#include "receipts/receiptcancel.h"
#include "shell/screens.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class fReceiptCancel : public QWidget, public ActivatedScreen {
    Q_OBJECT
public:
    explicit fReceiptCancel(QWidget *parent = nullptr);

    // Every activation: maximised; a handed-over receipt number is looked up.
    void ScreenActivated() override;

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
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void showRow(const StoredReceipt &row);
    void lookUpAgain(qint64 receiptNo);
    void setButtonsEnabled(bool enabled);

    StoredReceipt m_row;
};
