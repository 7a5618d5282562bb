#pragma once
// The "System Options" screen: the site-wide options of the config row and this workstation's two
// printers. It reads the row each time it becomes the active window and writes it on "&Save".

#include "screens/screens.h"
#include "shell/options.h"

#include <QList>
#include <QPair>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class fConfig : public QWidget, public ActivatedScreen {
    Q_OBJECT
public:
    explicit fConfig(QWidget *parent = nullptr);

    // Every activation: maximised, and the row's current values replace what is on the screen.
    void ScreenActivated() override;

    void LoadOptions();
    // Checks and saves what the screen shows (the screen closes afterwards either way).
    void SaveOptions();
    void UpdateFPPControls();
    void UpdateDataSyncControls();
    void UpdateLookupControls();

    QGroupBox *FramePlus4;
    QComboBox *Combo1;
    QLineEdit *Text2;
    QCheckBox *Check10, *Check5, *Check13, *Check14, *Check16, *Check17;
    QPushButton *Command1, *Command2;
    // Receipts
    QGroupBox *FramePlus5;
    QCheckBox *Check3, *Check11, *Check12, *Check19;
    QLineEdit *Text11, *Text9, *Text1;
    // Receipt payment types
    QGroupBox *FramePlus7;
    QList<QLineEdit *> txtPayment;
    QList<QRadioButton *> optPayment;
    QList<QRadioButton *> optPayQ;
    QList<QCheckBox *> chkPayReb;
    // Frequent player points
    QGroupBox *FramePlus1;
    QCheckBox *Check2;
    QLabel *Label1, *Label2;
    QLineEdit *Text3, *Text4;
    // Remote data sync
    QGroupBox *FramePlus2;
    QCheckBox *Check6, *Check7;
    QLabel *Label7;
    QLineEdit *Text6;
    // Printers
    QGroupBox *FramePlus6;
    QComboBox *cboReceipt, *cboCard;
    // Player
    QGroupBox *FramePlus3;
    QLineEdit *Text8, *Text7, *Text5, *Text10, *Text13;
    QCheckBox *Check4, *Check8, *Check9, *Check1, *Check15;
    QLabel *Label12;
    // "Player number" lookup
    QGroupBox *FramePlus10;
    QCheckBox *Check18;
    QLabel *Label20;
    QLineEdit *Text12;
    QPushButton *Command4;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void bindSettings();
    void buildTop();
    void buildReceipts();
    void buildPayments();
    void buildFpp();
    void buildDataSync();
    void buildPrinters();
    void buildPlayer();
    void buildLookup();
    void StyleRule();
    void CardsRule();
    void fillPrinters();
    void display(const SystemOptions &options);
    SystemOptions entered() const;
    void closeScreen();

    QButtonGroup *m_defaultGroup;
    QButtonGroup *m_qualifierGroup;
    // The controls of the config settings, with their columns.
    QList<QPair<QCheckBox *, QString>> m_ticks;
    QList<QPair<QLineEdit *, QString>> m_boxes;
};
