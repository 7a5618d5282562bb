#pragma once
// The one rule of money boxes: "." is the decimal point and "," cannot be typed or pasted, since
// money typed is read by Currency::fromTyped, which stops at a ",": "1,500" would be read as 1.

#include <QValidator>

class QLineEdit;

class MoneyValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &position) const override;
};

// Makes the box a money box.
void UseAsMoneyBox(QLineEdit *box);
