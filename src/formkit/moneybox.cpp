#include "formkit/moneybox.h"

#include <QLineEdit>

QValidator::State MoneyValidator::validate(QString &input, int &) const
{
    return input.contains(u',') ? Invalid : Acceptable;
}

void UseAsMoneyBox(QLineEdit *box)
{
    box->setValidator(new MoneyValidator(box));
}
