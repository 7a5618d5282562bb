#include "tournaments/numberbox.h"

#include "formkit/dialogs.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QValidator>

// Digits, and in a money box one decimal point; the digits counted without leading zeros.
class NumberValidator : public QValidator {
public:
    explicit NumberValidator(NumberBox *box)
        : QValidator(box), m_box(box),
          m_shape(QRegularExpression::anchoredPattern(box->maxDecimals() > 0 ? QStringLiteral("0*([0-9]*)(?:\\.([0-9]*))?")
                                                                             : QStringLiteral("0*([0-9]*)")))
    {
    }

    State validate(QString &input, int &) const override
    {
        const QRegularExpressionMatch number = m_shape.match(input);
        if (!number.hasMatch())
            return Invalid;
        if (number.capturedLength(1) > m_box->maxDigits() || number.capturedLength(2) > m_box->maxDecimals()) {
            m_box->refusedTooLong();
            return Invalid;
        }
        return Acceptable;
    }

private:
    NumberBox *m_box;
    QRegularExpression m_shape;
};

NumberBox::NumberBox(Format format, QWidget *parent)
    : QLineEdit(parent), m_format(format), m_maxDigits(format == Format::Money ? 12 : 9)
{
    setValidator(new NumberValidator(this));
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) { m_typed = text; });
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
    return money().toWholeRounded(Rounding::HalfEven);
}

QString NumberBox::tooLongText() const
{
    if (maxDecimals() == 0)
        return QStringLiteral("This box takes a number of at most %1 digits.").arg(m_maxDigits);
    return QStringLiteral("This box takes a number of at most %1 digits before the decimal point and %2 after it.")
        .arg(m_maxDigits)
        .arg(maxDecimals());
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

void NumberBox::showOwnText(const QString &text)
{
    m_showingOwnText = true;
    setText(text);
    m_showingOwnText = false;
}

void NumberBox::refusedTooLong()
{
    if (m_showingOwnText || m_tellingTooLong)
        return;
    // The box is still inside the refused edit: the message waits until that is undone.
    m_tellingTooLong = true;
    QTimer::singleShot(0, this, [this] {
        UnicodeMsgBox(tooLongText(), MsgButtons::Ok, MsgIcon::Exclamation, QString(), window());
        m_tellingTooLong = false;
    });
}

void NumberBox::focusInEvent(QFocusEvent *event)
{
    showOwnText(m_typed);
    QLineEdit::focusInEvent(event);
}

void NumberBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    showOwnText(formatted());
}
