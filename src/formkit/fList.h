#pragma once
// The list picker: the caller sets the caption and the text of Label, assigns List, shows the
// picker with ExecModal and reads Item.

#include "formkit/formkit.h"

class QLabel;
class QListWidget;
class QPushButton;

class fList : public FormDialog {
    Q_OBJECT
public:
    explicit fList(QWidget *parent = nullptr);

    // The entries to offer, from index 1 on: index 0 is not listed (callers fill arrays from 1).
    void List(const QStringList &entries);
    // The chosen entry once OK or a double-click closed the picker; empty otherwise.
    QString Item() const { return m_item; }

    QLabel *const Label;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void choose();

    QListWidget *lstList;
    QPushButton *Command1;
    QPushButton *Command2;
    QString m_item;
};
