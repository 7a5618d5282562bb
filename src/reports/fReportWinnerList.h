#pragma once
// "Winners": the paid places of one tournament or one single table as a workbook. Its pickers are
// the player list's, without chip-count tournaments.

#include "reports/fReportPlayerList.h"

class fReportWinnerList : public PickerReportScreen {
    Q_OBJECT
public:
    fReportWinnerList();

    void FillWinnerListPickers() { FillPickers(); }
    void WriteTournamentWinnersSheet();
    void WriteTableWinnersSheet();
};
