#pragma once
// "Player Activity": the player register in a searchable, sortable grid; the players chosen in it,
// in the order they were chosen, go into the player activity workbook (playeractivitysheet.h). A
// sort keeps the players chosen; a search lists other rows and starts with none chosen. The screen
// holds one database connection from its load to its close.

#include "database/database.h"
#include "reports/playeractivitysheet.h"
#include "screens/reportscreen.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

class ListSnapshot;
class QComboBox;
class QItemSelection;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class fReportPlayerActivity : public ReportScreen {
    Q_OBJECT
public:
    fReportPlayerActivity();
    ~fReportPlayerActivity() override;

    // Opens the connection anew and lists every player, by last name.
    void RefreshActivityPlayers();
    // A heading click or a "Look in:" choice: sorts by the column (directions alternate), empties
    // the search box without a search and makes the column the one searched.
    void SortActivityPlayers(int column);
    // Lists the players whose search column begins with the search box's text.
    void SearchActivityPlayers();
    // A double click: the row is chosen too, beside those chosen before.
    void SelectActivityPlayer(int row);
    void SelectAll();
    void ClearAll();
    // "&Create XLS".
    void CreateReport();

    // The players chosen, in the order they were chosen.
    QList<ChosenPlayer> ChosenPlayers() const;

    // The data row under a point Y twips below the grid's top edge, 0 being the first below the
    // heading; -1 above the rows or for a row height of 0.
    static int GetSelectedDataGridRowByY(int rowHeight, int gridLineWidth, double y, bool headerShown,
                                         int headerLineCount);

    QWidget *Picture1;
    QLineEdit *txtSearch;
    QComboBox *Combo1;
    QTableView *ssDBgrid1;
    QLabel *Label3;
    QPushButton *cmdSelectALL, *cmdClearALL, *cmdReport;
    ListSnapshot *ActivityPlayers;
    int SearchColumn = 0;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <typename Read>
    void reread(Read read);
    void gridSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    // Shows the chosen players as the grid's selection.
    void showChosen();
    QHash<qint64, int> rowsById() const;
    void setControlsEnabled(bool enabled);

    std::optional<db::Connection> m_connection;
    QList<qint64> m_chosen;
    QSet<qint64> m_chosenSet;
    QList<qint64> m_chosenBeforeClick;  // a double click keeps what its first click replaced
    bool m_showing = false;             // the grid's selection is being set from the chosen players
};
