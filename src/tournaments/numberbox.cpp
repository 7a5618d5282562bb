#include "tournaments/numberbox.h"

#include <QFocusEvent>
#include <QRegularExpressionValidator>

NumberBox::NumberBox(Format format, QWidget *parent) : QLineEdit(parent), m_format(format)
{
    // Long enough for any amount or count the columns hold, short enough never to overflow them.
    const QString typable = format == Format::Money ? QStringLiteral("[0-9]{0,12}(\\.[0-9]{0,4})?")
                                                    : QStringLiteral("[0-9]{0,9}");
    setValidator(new QRegularExpressionValidator(QRegularExpression(typable), this));
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) { m_typed = text; });
}

QString NumberBox::typedText() const
{
    return m_typed;
}

void NumberBox::setTypedText(const QString &text)
{
    m_typed = text;
    setText(hasFocus() ? m_typed : formatted());
}

Currency NumberBox::money() const
{
    return Currency::fromTyped(m_typed);
}

qint64 NumberBox::whole() const
{
    return money().toWholeRounded(Rounding::HalfEven);
}

QString NumberBox::formatted() const
{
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

void NumberBox::focusInEvent(QFocusEvent *event)
{
    setText(m_typed);
    QLineEdit::focusInEvent(event);
}

void NumberBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    setText(formatted());
}
