#pragma once
// "Prize Pool / Single": the prize list of one single table, kept as a tournament's is, with the
// table's receipts as its pool. "&Auto" splits it by the fixed split for the table's entries and
// leaves the balance of the whole amounts shown. A place keeps its number. Tables of today and
// yesterday are listed, newest first; the table-head pop-up hands a single table over in
// HandOverSelection.

#include "prizes/prizepoolscreen.h"

class fPrizePoolSingle : public PrizePoolScreen {
    Q_OBJECT
public:
    fPrizePoolSingle();

    void ScreenActivated() override;
    void FillList();
    void CalculateSinglePrizePool();
    void ApplySingleTableSplit();

    qint64 TableId = 0;

    QListWidget *List1;
    QLabel *Label14, *Label15, *Label8, *Label10;

protected:
    void GameChosen(qint64 id) override;
    void ApplySplit() override { ApplySingleTableSplit(); }
    void Recalculate() override { CalculateSinglePrizePool(); }
};
