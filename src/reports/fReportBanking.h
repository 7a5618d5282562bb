#pragma once
// "Banking": the cashier counts the notes and coin of the cash drawer, the dialog sets the count
// against what the computer booked into the open period, and "&Save Banking" closes the period
// (drawercount.h), prints the deposit slip and tells the cashier what to take to the bank.
// "&Open Drawer" kicks the cash drawer. A modal dialog, made anew for every opening.

#include "formkit/formkit.h"
#include "reports/drawercount.h"
#include "values/currency.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class fReportBanking : public FormDialog {
    Q_OBJECT
public:
    explicit fReportBanking(QWidget *parent = nullptr);

    // Empties the count and loads the open period; false (after saying why) when there is none,
    // and the dialog is not to be shown.
    bool Activate();
    // The balance with its label, colour and the comment box's state, from the count and the period.
    void UpdateLabels();
    // "&Save Banking".
    void CloseDrawerPeriod();

    Currency Deposit() const { return m_deposit; }
    Currency Balance() const { return m_deposit - m_period.total(); }

    QLineEdit *Text1, *Text2;
    QLabel *Label7;
    QPushButton *Command1;
    QLabel *Label5, *Label8, *Label10;
    QLabel *Label15;
    QPlainTextEdit *Text3;
    QPushButton *Command2;

private:
    void showPeriod(const DrawerPeriod &period);
    void countChanged();
    void limitComment();

    DrawerPeriod m_period;
    Currency m_deposit;
};

// The dialog as the menu opens it: loaded first, and not shown when the ledger is empty.
fReportBanking *NewBankingDialog();
