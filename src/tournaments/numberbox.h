#pragma once
// A number box with a display format. While it has the focus it shows the text as typed; without
// the focus it shows the number in its format ("#,##0.00" shows 1500 as "1,500.00"). The number is
// always read from the typed text, never from the shown one. Only digits can be typed, and in a
// money box one decimal point, so "1,500" cannot be typed and read as 1. The box never holds a
// number other than the one typed: leading zeros do not count toward its digits, and an edit that
// would give more digits than the box takes is refused whole, with a message saying so.

#include "values/currency.h"

#include <QLineEdit>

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
    int maxDigits() const { return m_maxDigits; }
    void setMaxDigits(int digits) { m_maxDigits = digits; }
    // The decimals a money box takes; none in the other formats.
    int maxDecimals() const { return m_format == Format::Money ? 4 : 0; }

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
    friend class NumberValidator;
    QString formatted() const;
    // Shows a text the box writes itself, which is never told as a refused edit.
    void showOwnText(const QString &text);
    // Says, once the refused edit is over, that the number was too long.
    void refusedTooLong();
    QString tooLongText() const;

    Format m_format;
    int m_maxDigits;
    QString m_typed;
    bool m_showingOwnText = false;
    bool m_tellingTooLong = false;
};
