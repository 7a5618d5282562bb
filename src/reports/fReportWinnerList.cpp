/*
 * Builds the Winners screen on the shared picker screen, without chip-count tournaments. It wires
 * each button to its winners writer, and both writers are passed to RunSheet as they stand under
 * the "Winners" file stem.
 */
#include "reports/fReportWinnerList.h"

#include "reports/winners.h"

#include <QPushButton>

fReportWinnerList::fReportWinnerList()
    : PickerReportScreen("fReportWinnerList", QStringLiteral("Winners"), QStringLiteral("Winner List"), false)
{
    connect(cmdMulti, &QPushButton::clicked, this, &fReportWinnerList::WriteTournamentWinnersSheet);
    connect(cmdSingle, &QPushButton::clicked, this, &fReportWinnerList::WriteTableWinnersSheet);
}

void fReportWinnerList::WriteTournamentWinnersSheet()
{
    RunSheet(cMultitable, QStringLiteral("Winners"), WriteTournamentWinners);
}

void fReportWinnerList::WriteTableWinnersSheet()
{
    RunSheet(cSingletable, QStringLiteral("Winners"), WriteTableWinners);
}
