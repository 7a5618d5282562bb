#pragma once
// "Tournament Info": a small modal window that sums up one tournament at a glance: its tables and
// seats, its receipts by payment type, its rebuys, add-ons and qualifiers, and whether it is
// closed. It only reads.

#include "formkit/formkit.h"

#include <QList>

class QLabel;
class QPushButton;
class QWidget;
struct TournamentStats;

class fTournamentStats : public FormDialog {
    Q_OBJECT
public:
    explicit fTournamentStats(QWidget *parent = nullptr);

    // The tournament to show; setting it fills the window (0 shows nothing). False when the
    // tournament could not be read: the reason has been shown in a message box.
    bool SetTournyID(qint64 id);

    QLabel *lblEventName, *lblInfo;
    QLabel *lblTables, *lblSeatsPerTable, *lblTotalSeats, *lblOccupied, *lblReserved, *lblVacant;
    QList<QLabel *> lblPaymentType, lblPaymentCount;
    QLabel *lblRebuyCaption, *lblRebuy, *lblAddonCaption, *lblAddon;
    QLabel *lblQualifiers, *lblTotalCaption, *lblTotal, *lblNoShowCaption, *lblNoShow;
    QWidget *linReceipts, *linQualifiers;
    QLabel *lblClosed;
    QWidget *picButtons;
    QPushButton *cmdOK;

private:
    bool ShowTournamentStats();
    void showFigures(const TournamentStats &stats);
    void layOutReceipts(const TournamentStats &stats);
    void setInnerHeight(int twips);

    qint64 m_tournyId = 0;
    QList<QWidget *> m_qualifierSection;  // shown only when the tournament has qualifiers
};

// What the multi-table chart's "&Info" does: shows the window for the tournament, unless it is 0 or
// could not be read.
void ShowTournamentInfo(QWidget *owner, qint64 tournamentId);
