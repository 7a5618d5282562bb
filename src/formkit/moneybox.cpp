/*
 * Filters control characters first, then refuses any edit that leaves a comma in the text.
 */
#include "formkit/moneybox.h"

#include <QLineEdit>

QValidator::State MoneyValidator::validate(QString &input, int &position) const
{
    ControlCharacterFilter::validate(input, position);
    return input.contains(u',') ? Invalid : Acceptable;
}

void UseAsMoneyBox(QLineEdit *box)
{
    box->setValidator(new MoneyValidator(box));
}
