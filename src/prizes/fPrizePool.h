#pragma once
// "Prize Pool / Multi": a director builds the prize list of one tournament. The pool is worked out
// from the journal (prizes/prizepool.h); the places are edited cell by cell, each accepted edit
// stored at once; "&OK" lengthens the list, "&Clear List" empties it while nothing is paid, and
// "&Auto" replaces it by the template's split for a number of players, rounded to a step.
// Senders hand a tournament over in HandOverSelection.

#include "prizes/prizepoolscreen.h"

class QRadioButton;

// "Prize Pool": how the automatic split rounds the places' amounts.
class fPrizePoolRounding : public FormDialog {
    Q_OBJECT
public:
    explicit fPrizePoolRounding(QWidget *parent = nullptr);
    // 0, 10 or 100: the option chosen so far.
    int Rounding() const { return m_rounding; }

    QRadioButton *Option1[3];
    QPushButton *Command1;

private:
    int m_rounding = 0;
};

class fPrizePool : public PrizePoolScreen {
    Q_OBJECT
public:
    fPrizePool();

    void ScreenActivated() override;
    void FillList();
    void CalculatePrizePool();
    void ApplyPrizePoolTemplate();

    qint64 TournamentId = 0;

    QListWidget *lstMultitable;
    QLabel *Label13, *Label14, *Label7, *Label9, *Label20, *Label15, *Label8, *Label10, *Label21;

protected:
    void GameChosen(qint64 id) override;
    void ApplySplit() override { ApplyPrizePoolTemplate(); }
    void Recalculate() override { CalculatePrizePool(); }
};
