#pragma once
// The player dialog: adds a player (EditMode "add") or edits the one in SelectedPlayerId
// (EditMode "edit"). After a stored add, SelectedPlayerId holds the new player's id.

#include "database/database.h"
#include "formkit/formkit.h"
#include "players/playerrecord.h"

#include <QDate>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TaskPane;

class fPlayerProperties : public FormDialog {
    Q_OBJECT
public:
    explicit fPlayerProperties(QWidget *parent = nullptr);
    ~fPlayerProperties() override;

    // Checks the entries and stores the row; false (with the problems shown) leaves the dialog open.
    bool SavePlayer();
    // SavePlayer for a new row; on success SelectedPlayerId holds its id.
    bool SaveNewPlayer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void fillPickList(QComboBox *list, const QString &fileName);
    void applyCaptionsAndStyle();
    void loadPlayer();
    void showPanel(const QString &key);
    void cmdAction_Click(int index);
    void chkPrint_Click();
    void cmdPassport_Click();
    void cmdPrintCard_Click();
    // Prints the card of the row as stored; "Card Printed" shows once it went to the printer.
    void printCard(qint64 playerId);
    PlayerEntries entries() const;
    void showRefusal(const Refusal<PlayerRefusal> &refusal);
    // The street and suburb values: from the pick list when it stands in for the box.
    QString streetValue() const;
    QString suburbValue() const;

    QString m_mode;
    std::optional<db::Connection> m_connection;
    qint64 m_rowId = 0;
    LoadedValues m_loaded;
    qint64 m_savedId = 0;
    // A player stored without a date of birth keeps none unless the user sets one.
    bool m_dobStored = true;
    bool m_dobTouched = false;
    QString m_storedNotes;

    QWidget *picLeft;
    TaskPane *SmartUI1;
    QPushButton *cmdPassport;
    QLabel *Label5;
    QCheckBox *chkPrint;
    QGroupBox *FramePlus1;
    QGroupBox *FramePlus2;
    QLineEdit *txtFirst;
    QLineEdit *txtLast;
    QLineEdit *txtOther;
    QLineEdit *Text1[10];  // 2 to 9 are used
    QLabel *Label1[10];    // 2, 3, 6, 8 and 9 are used
    QComboBox *cboCountry;
    QComboBox *cboNationality;
    QComboBox *Combo1;
    QComboBox *Combo2;
    QComboBox *Combo3;
    QLabel *lblPickup;
    QDateEdit *DTPicker1;
    QLabel *Label2;
    QLabel *Label4;
    QLabel *lblPostCode;
    QPlainTextEdit *Text2;
    QPushButton *cmdAction[3];
};
