#pragma once
// The staff login. While it is up nobody is logged in: the child windows are closed and the menus
// disabled. A good login sets the user, shows the name in the header and enables the menus of the
// user's access level.

#include "formkit/formkit.h"

class fMain;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class fLogin : public FormDialog {
    Q_OBJECT
public:
    explicit fLogin(fMain &main);

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Command1_Click();
    void fillStaffList();

    fMain &m_main;
    QLabel *Picture1;
    QGroupBox *FramePlus1;
    QLabel *Label1;
    QComboBox *cList;
    QLabel *Label2;
    QLineEdit *tPassword;
    QPushButton *Command1;
};
