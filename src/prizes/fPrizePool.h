#pragma once
// "Prize Pool / Multi": a director builds the prize list of one tournament. The pool is worked out
// from the journal (prizes/prizepool.h); the places are edited cell by cell, each accepted edit
// stored at once; "&OK" lengthens the list, "&Clear List" empties it while nothing is paid, and
// "&Auto" replaces it by the template's split for a number of players, rounded to a step.
// Senders hand a tournament id over in HandOverSelection.

#include "core/formkit.h"
#include "prizes/prizepool.h"
#include "shell/screens.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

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

class fPrizePool : public QWidget, public ActivatedScreen {
    Q_OBJECT
public:
    explicit fPrizePool(QWidget *parent = nullptr);

    void ScreenActivated() override;
    void FillList();
    void CalculatePrizePool();
    void AddPrizePlaces();
    void ClearPrizeList();
    void ApplyPrizePoolTemplate();

    qint64 TournamentId = 0;
    int RoundingStep = 0;
    PrizeGame Game;
    PrizeGrid Grid;

    QGroupBox *Frame1;
    QListWidget *lstMultitable;
    QLabel *Label19, *Label13, *Label14, *Label7, *Label9, *Label20, *Label15, *Label8, *Label10, *Label21;
    QLabel *Label11, *Label2;
    QTableWidget *GridView;
    QLineEdit *Text1;
    QLineEdit *Text2;
    QPushButton *Command1, *Command2, *Command3;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showGrid();
    void showBalance();
    void openEditor();
    void closeEditor(int rowStep, int columnStep);
    void applyEdit(const QString &text);
    void saveGrid();
    void moveCell(int rowStep, int columnStep);
    bool gridKey(int key);
    bool editorKey(int key);
};
