#pragma once
// The "Players" screen: the player register in a list screen, found by the first characters of
// one column, sorted by any column, and players added, edited and deleted from the task pane.

#include "screens/listscreen.h"

class fPlayer : public ListScreen {
    Q_OBJECT
public:
    explicit fPlayer(QWidget *parent = nullptr);

    // Every player again, ordered by last name, on a newly opened connection.
    void RefreshPlayerList() { RefreshList(); }
    // The players whose search column begins with the text of the search box.
    void SearchPlayerList() { SearchList(); }
    // Sorts by the column (the direction alternates), empties the search box and searches in
    // that column from then on.
    void SortPlayerList(int column) { SortList(column); }
    void AddPlayer();
    void EditPlayer();
    void DeletePlayer();

protected:
    void AddItem() override { AddPlayer(); }
    void EditItem() override { EditPlayer(); }
    void DeleteItem() override { DeletePlayer(); }
    // Letters and too many digits are not typed into a search by player number.
    bool SearchKeyAccepted(const QKeyEvent &key) const override;

private:
    int GridIndex = 1;
};
