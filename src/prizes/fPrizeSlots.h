#pragma once
// "Single-table Scores": the scores of a slots heat. The recent open single-table games are
// listed; the chosen game's players are shown by seat and each typed score is stored at once in
// the player's receipt. "&Clear" sets every score to 0; "&XLS Report" and "&Print" rank the
// players in a workbook or on a receipt-printer slip.

#include "prizes/gridsaves.h"
#include "prizes/slotsscores.h"
#include "screens/screens.h"

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

class fPrizeSlots : public QWidget, public ActivatedScreen {
    Q_OBJECT
public:
    fPrizeSlots();

    void ScreenActivated() override;
    void FillList();
    void ShowSlotsScores();
    void ClearScores();
    void WriteSheet();
    void PrintScores();

    qint64 SelectedTableId = 0;
    QString GameCaption;

    QGroupBox *FramePlus2, *FramePlus1;
    QListWidget *List1;
    QTableWidget *Grid;
    QLineEdit *Text1;
    QPushButton *cmdClear, *cmdPrint, *cmdXLS;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Stores the score typed into the row's Score cell (see UnsavedGridEdits).
    void saveScore(int row, const QString &text);
    WriteStatus storeScore(const SlotsScoreSave &score);
    // Before the scores are read afresh or acted on: false while a typed score cannot be saved yet.
    bool scoresSaved();
    // The heat highlighted in the list (0: none) shown, once no typed score waits.
    void showHeat(qint64 id);

    UnsavedGridEdits<SlotsScoreSave> m_unsavedScores{[this](const SlotsScoreSave &score) { return storeScore(score); }};
};
