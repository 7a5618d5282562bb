#pragma once
// The "Linked Tournaments" screen: the open linked tournaments ("flights"), adding one, linking
// tournaments to the selected one and unlinking them, closing a flight with its tournaments and
// deleting a flight. Every activation lists the flights again and selects the first.

#include "screens/screens.h"
#include "tournaments/flights.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class fFlights : public QWidget, public ActivatedScreen {
    Q_OBJECT
public:
    explicit fFlights(QWidget *parent = nullptr);

    void ScreenActivated() override;

    void FillFlights();
    void FillFlightTournaments();
    // Lists the flights of the open tournaments dated on the current gaming day or later, by name
    // only. Nothing calls it: the flights list is filled by FillFlights.
    void FillFlightsFromTournaments();

    void AddLinked();
    void AddTourny();
    void DeleteTourny();
    void CloseFlight();
    void DeleteFlight();

    QGroupBox *FramePlus1;
    QListWidget *lstFlights;
    QPushButton *cmdCloseFlight, *cmdDeleteFlight;
    QLineEdit *txtLinked;
    QPushButton *cmdAddLinked;
    QLabel *lblLinked;
    QListWidget *lstTournaments;
    QPushButton *cmdAddTourny, *cmdDeleteTourny;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The selected flight's id; 0 when no line is selected.
    qint64 selectedFlight() const;
};
