/*
 * Keeps the user's own text in m_typed, taken from textEdited, and swaps what the line edit shows
 * between that text while focused and formatted() otherwise; money() and whole() always parse
 * m_typed.
 */
#include "tournaments/numberbox.h"

#include "formkit/numbervalidator.h"

#include <QFocusEvent>

NumberBox::NumberBox(Format format, QWidget *parent)
    : QLineEdit(parent), m_format(format),
      m_validator(new NumberValidator(this, format == Format::Money ? NumberValidator::Limits{12, 4}
                                                                    : NumberValidator::Limits{9, 0}))
{
    setValidator(m_validator);
    // textEdited fires only on user edits, not on setText, so the box's own formatted text never
    // overwrites m_typed.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) { m_typed = text; });
}

int NumberBox::maxDigits() const
{
    return m_validator->limits().digits;
}

void NumberBox::setMaxDigits(int digits)
{
    m_validator->setDigits(digits);
}

QString NumberBox::typedText() const
{
    return m_typed;
}

void NumberBox::setTypedText(const QString &text)
{
    m_typed = text;
    showOwnText(hasFocus() ? m_typed : formatted());
}

Currency NumberBox::money() const
{
    return Currency::fromTyped(m_typed);
}

qint64 NumberBox::whole() const
{
    // Half-even rounding: 2.5 gives 2 and 3.5 gives 4.
    return money().toWholeRounded(Rounding::HalfEven);
}

QString NumberBox::formatted() const
{
    // Nothing typed shows nothing rather than 0.
    if (m_typed.isEmpty())
        return QString();
    switch (m_format) {
    case Format::Count:
        return QString::number(whole());
    case Format::Whole:
        return money().format(QStringLiteral("#,##0"));
    case Format::Money:
        return money().format(QStringLiteral("#,##0.00"));
    }
    return m_typed;
}

void NumberBox::showOwnText(const QString &text)
{
    m_validator->setTelling(false);
    setText(text);
    m_validator->setTelling(true);
}

void NumberBox::focusInEvent(QFocusEvent *event)
{
    showOwnText(m_typed);
    QLineEdit::focusInEvent(event);
}

void NumberBox::focusOutEvent(QFocusEvent *event)
{
    // The base class handles the event first, then the formatted text replaces the typed one.
    QLineEdit::focusOutEvent(event);
    showOwnText(formatted());
}
