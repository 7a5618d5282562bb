#pragma once
// The one rule of money boxes: "." is the decimal point and "," cannot be typed or pasted, since
// money typed is read by Currency::fromTyped, which stops at a ",": "1,500" would be read as 1.
// Control characters are dropped as in every box.

#include "formkit/textfilter.h"

class QLineEdit;

class MoneyValidator : public ControlCharacterFilter {
public:
    using ControlCharacterFilter::ControlCharacterFilter;
    State validate(QString &input, int &position) const override;
};

// Makes the box a money box.
void UseAsMoneyBox(QLineEdit *box);
