#pragma once
// "Points Series": the series that group tournaments for the leaderboard. A series is chosen in
// the list, renamed and saved; "&New Series" starts a new one; "&Delete" removes one that no
// journal row names.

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

    // The series in the name box; 0 while it holds a new one.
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
