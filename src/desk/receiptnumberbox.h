#pragma once
// The receipt number boxes of the cancellation and reprint desks: digits and Backspace only, and
// Enter looks the number up.

#include <QString>

#include <functional>

class QLineEdit;

// The number a text stands for: its leading digits ("007" is 7, "12a4" is 12); 0 when it begins
// with none.
qint64 ReceiptNumberValue(const QString &text);

// Enter runs lookUp and leaves nothing behind; every other key that types a character other than
// a digit is dropped. Keys that type nothing (Backspace, arrows, Tab) pass.
void FilterReceiptNumberKeys(QLineEdit *box, std::function<void()> lookUp);
