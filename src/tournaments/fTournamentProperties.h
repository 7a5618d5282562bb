#pragma once
// The tournament dialog: adds a tournament (EditMode "add") or edits the one in EditRecordId
// (EditMode "edit"). When it ends, HandOverSelection holds the tournament it added (its id and
// trimmed name), and is empty otherwise.

#include "database/database.h"
#include "formkit/formkit.h"
#include "tournaments/tournamentrecord.h"

#include <optional>

class NumberBox;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

class fTournamentProperties : public FormDialog {
    Q_OBJECT
public:
    explicit fTournamentProperties(QWidget *parent = nullptr);
    ~fTournamentProperties() override;

    // Checks the entries and stores the row; false (with the problems shown) leaves the dialog open.
    bool SaveTournament();
    // SaveTournament for a new row.
    bool SaveNewTournament();

    void done(int result) override;

private:
    void buildControls();
    bool fillLists();
    bool loadTournament();
    void applyLocks(bool rowRead);
    void cmdAction_Click(int index);
    // The type rule: what "Cash", "Satellite" and "Chip Count" enable.
    void Combo2_Click();
    // The rebuy and add-on rules.
    void Check5_Click();
    void Check6_Click();
    void zeroFeesOfZeroPrices();
    TournamentRecord entries() const;
    bool showOutcome(const TournamentSaveResult &result);
    void showRefusal(const Refusal<TournamentRefusal> &refusal);

    QString m_mode;
    std::optional<db::Connection> m_connection;
    bool m_closedAtOpening = false;
    qint64 m_savedId = 0;
    QString m_savedName;

    QWidget *picLeft;
    QGroupBox *Frame1;
    QLineEdit *txtName;
    QComboBox *Combo1;  // venue
    QComboBox *Combo2;  // type
    QComboBox *Combo3;  // points series
    QComboBox *Combo4;  // open or closed
    QComboBox *Combo5;  // rebuys per player
    QComboBox *Combo6;  // add-ons per player
    QDateEdit *DTPicker1;
    QTimeEdit *DTPicker2;
    NumberBox *MaskEdBox1[15];
    QLabel *lblMaskEdBox1[15];
    QLabel *lblCombo5;
    QLabel *lblCombo6;
    QCheckBox *Check1;  // non-cash entries (hidden)
    QCheckBox *Check2;  // duplicate entries
    QCheckBox *Check3;  // print receipts
    QCheckBox *Check4;  // manual seating
    QCheckBox *Check5;  // rebuys
    QCheckBox *Check6;  // add-ons
    QPushButton *cmdAction[2];
};
