#pragma once
// A number box with a display format. While it has the focus it shows the text as typed; without
// the focus it shows the number in its format ("#,##0.00" shows 1500 as "1,500.00"). The number is
// always read from the typed text, never from the shown one. Only digits can be typed, and in a
// money box one decimal point, so "1,500" cannot be typed and read as 1. The box never holds a
// number other than the one typed: leading zeros do not count toward its digits, and an edit that
// would give more digits than the box takes is refused whole, with a message saying so
// (NumberValidator).

#include "values/currency.h"

#include <QLineEdit>

class NumberValidator;

class NumberBox : public QLineEdit {
    Q_OBJECT
public:
    enum class Format {
        Count,  // "0": a whole number as it is
        Whole,  // "#,##0"
        Money,  // "#,##0.00"
    };

    NumberBox(Format format, QWidget *parent);

    // The digits the box takes before the decimal point: 12 in a money box, 9 otherwise unless set.
    int maxDigits() const;
    void setMaxDigits(int digits);

    // The text as typed (empty when nothing is).
    QString typedText() const;
    void setTypedText(const QString &text);

    // The number the typed text begins with; 0 when it is empty.
    Currency money() const;
    qint64 whole() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString formatted() const;
    // Shows a text the box writes itself, which is never told as a refused edit.
    void showOwnText(const QString &text);

    Format m_format;
    NumberValidator *m_validator;
    QString m_typed;
};
