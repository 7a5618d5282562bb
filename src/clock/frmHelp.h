#pragma once
// The clock's help dialog: the list of function keys.

#include "formkit/formkit.h"

class QLabel;

namespace pendax {

class frmHelp : public FormDialog {
    Q_OBJECT
public:
    explicit frmHelp(QWidget *owner);

    QLabel *lblVer = nullptr;
};

}  // namespace pendax
