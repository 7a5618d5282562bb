#pragma once
// "Player Activity": one player's buy-ins, rebuys, add-ons and prizes, newest first, so the cashier
// sees what the player has played and won before selling or paying. It only reads.

#include "formkit/formkit.h"

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

class fPlayerActivity : public FormDialog {
    Q_OBJECT
public:
    explicit fPlayerActivity(QWidget *parent = nullptr);

    // The player whose activity is listed; set before the dialog is shown.
    void SetPlayerID(qint64 id) { m_playerId = id; }
    // Fills the name and the grid once, when the dialog is first shown.
    void FillActivity();

    QLabel *lblPlayer;
    QTableView *MSFlexGrid1;
    QPushButton *cmdOk;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStandardItemModel *m_rows;
    qint64 m_playerId = 0;
    bool m_filled = false;
};

// What a desk's "Player &Activity" does: "Select a player first" while no player is chosen
// (SelectedPlayerId 0), otherwise the activity of that player.
void ShowPlayerActivity(QWidget *owner);
