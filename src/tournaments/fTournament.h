#pragma once
// The "Tournament" screen: the tournaments in a list screen (the open ones until "List all" is
// ticked), found by the first characters of one column, sorted by any column, and added, edited
// and deleted from the task pane. After an add it offers to go on to the new tournament's tables.

#include "screens/listscreen.h"

class QCheckBox;

class fTournament : public ListScreen {
    Q_OBJECT
public:
    explicit fTournament(QWidget *parent = nullptr);

    void AddTournament();
    void EditTournament();
    void DeleteTournament();

    QCheckBox *Check1;  // "List all"

protected:
    // The open tournaments, or every one when "List all" is ticked, by date and time.
    ListSelection RefreshSelection() const override;
    void AddItem() override { AddTournament(); }
    void EditItem() override { EditTournament(); }
    void DeleteItem() override { DeleteTournament(); }
};
