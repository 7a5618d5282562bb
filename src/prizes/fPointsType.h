#pragma once
// "Points Series": the series that group tournaments for the leaderboard. A series is chosen in
// the list, renamed and saved; "&New Series" starts a new one, with none highlighted; "&Delete"
// removes the one highlighted when no journal row names it.

#include "screens/screens.h"

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class fPointsType : public QWidget, public ActivatedScreen {
    Q_OBJECT
public:
    fPointsType();

    void ScreenActivated() override;

    void FillPointsSeriesList();
    void SavePointsSeries();
    void DeletePointsSeries();

    // The series highlighted, its name in the name box; 0 while the box holds a new one.
    qint64 SelectedId = 0;

    QGroupBox *FramePlus3;
    QListWidget *List1;
    QLineEdit *Text1;
    QPushButton *Command2, *Command3, *Command4;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void startNewSeries();
};
