#pragma once
// The staff dialog: an administrator adds a staff login or edits one. EditMode ("add" or "edit")
// and EditRecordId say which; the staff list shows it modally and re-reads its grid afterwards.

#include "formkit/formkit.h"
#include "shell/staff.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class fEmployeeProperties : public FormDialog {
    Q_OBJECT
public:
    explicit fEmployeeProperties(QWidget *parent = nullptr);
    ~fEmployeeProperties() override;

    // Validates the fields and, when they pass, writes the edited row or adds the new one (nothing
    // is added while they fail); true when stored.
    bool SaveStaff();

    QGroupBox *FramePlus1;
    QLineEdit *txtFirst;
    QLineEdit *txtLast;
    QLineEdit *Text1_2;  // "Login ID:"
    QLineEdit *Text1_3;  // "Password:"
    QLineEdit *Text1_4;  // "Title:"
    QComboBox *Combo1;
    QCheckBox *Check1;
    QCheckBox *Check2;
    QLabel *Label2;
    QPushButton *cmdAction_0;  // "&OK"
    QPushButton *cmdAction_1;  // "&Cancel"

private:
    StaffFields fields() const;

    // The row being changed (0 when adding); none while nothing could be loaded, so OK stores nothing.
    std::optional<qint32> m_editedId;
};
