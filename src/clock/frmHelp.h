#pragma once
// The clock's help dialog: the list of function keys.

#include <QDialog>

class QLabel;

namespace pendax {

class frmHelp : public QDialog {
    Q_OBJECT
public:
    explicit frmHelp(QWidget *owner);

    QLabel *lblVer = nullptr;
};

}  // namespace pendax
