#pragma once
// The rule of number boxes: digits, a minus sign in front where the box takes one, and one decimal
// point where it takes decimals. Leading zeros do not count toward the digits, and an edit that
// would give more digits or decimals than the box takes is refused whole (a paste as much as a
// key), with a message saying so once the refused edit is over.

#include <QRegularExpression>
#include <QValidator>

class QLineEdit;

class NumberValidator : public QValidator {
public:
    struct Limits {
        int digits = 9;  // before the decimal point
        int decimals = 0;
        bool negative = false;  // a minus sign in front
    };

    NumberValidator(QLineEdit *box, Limits limits);

    const Limits &limits() const { return m_limits; }
    void setDigits(int digits) { m_limits.digits = digits; }
    // Off while the box writes a text of its own, which is never told as a refused edit.
    void setTelling(bool telling) { m_telling = telling; }

    State validate(QString &input, int &position) const override;

private:
    void tellTooLong() const;
    QString tooLongText() const;

    QLineEdit *m_box;
    Limits m_limits;
    QRegularExpression m_shape;
    bool m_telling = true;
    mutable bool m_tellingNow = false;
};
