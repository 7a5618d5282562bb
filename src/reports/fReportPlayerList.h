#pragma once
// "Player List": the players seated in one tournament or at one single table as a workbook. The
// two pickers are refilled at every activation and when "List all" changes; the tournament picker
// then selects the remembered tournament again.

#include "reports/reportcommon.h"
#include "screens/reportscreen.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The controls and the pickers' refill that the player list and the winners screens share.
class PickerReportScreen : public ReportScreen {
    Q_OBJECT
public:
    PickerReportScreen(QAnyStringView name, const QString &caption, const QString &panelCaption,
                       bool withChipCounts);

    QLabel *Label1, *Label2;
    QComboBox *cMultitable, *cSingletable;
    QPushButton *cmdMulti, *cmdSingle;
    QCheckBox *Check1;

protected:
    void Activated() override;
    // Both pickers anew; the tournament picker selects the remembered tournament.
    void FillPickers();
    // The chosen entry of a picker, or none.
    std::optional<PickerEntry> chosen(const QComboBox *picker) const;
    // Runs a sheet for the picker's chosen entry; nothing happens while none is chosen.
    void RunSheet(QComboBox *picker, const QString &fileStem,
                  const std::function<void(Workbook &, db::Connection &, const PickerEntry &)> &write);

private:
    bool m_withChipCounts;
    qint64 m_rememberedTournament = 0;
};

class fReportPlayerList : public PickerReportScreen {
    Q_OBJECT
public:
    fReportPlayerList();

    void FillPlayerListPickers() { FillPickers(); }
    void WriteTournamentPlayerListSheet();
    void WriteTablePlayerListSheet();
};
