#pragma once
// The "Staff" screen: the staff logins in a list screen; adding and editing go through the staff
// dialog, deleting happens here. Only administrators may use it.

#include "screens/listscreen.h"

class fEmployee : public ListScreen {
    Q_OBJECT
public:
    explicit fEmployee(QWidget *parent = nullptr);

    void RefreshStaffList() { RefreshList(); }
    void SearchStaffList() { SearchList(); }
    void SortStaffList(int column) { SortList(column); }
    void AddStaff();
    void EditStaff();
    void DeleteStaff();

protected:
    void AddItem() override { AddStaff(); }
    void EditItem() override { EditStaff(); }
    void DeleteItem() override { DeleteStaff(); }

private:
    bool allowed();
    void showDialog();
};
