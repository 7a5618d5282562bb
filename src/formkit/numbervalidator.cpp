/*
 * Checks each edit against one anchored pattern built from the box's limits, then counts the
 * digits it captured. An edit over the limits is refused, and the user is told once the refused
 * edit is over.
 */
#include "formkit/numbervalidator.h"

#include "database/serverwait.h"
#include "formkit/dialogs.h"

#include <QLineEdit>

NumberValidator::NumberValidator(QLineEdit *box, Limits limits)
    : QValidator(box), m_box(box), m_limits(limits),
      m_shape(QRegularExpression::anchoredPattern(QString(limits.negative ? QStringLiteral("-?") : QString()) +
                                                  QStringLiteral("0*([0-9]*)") +
                                                  (limits.decimals > 0 ? QStringLiteral("(?:\\.([0-9]*))?") : QString())))
{
}

QValidator::State NumberValidator::validate(QString &input, int &) const
{
    const QRegularExpressionMatch number = m_shape.match(input);
    if (!number.hasMatch())
        return Invalid;
    if (number.capturedLength(1) > m_limits.digits || number.capturedLength(2) > m_limits.decimals) {
        tellTooLong();
        return Invalid;
    }
    return Acceptable;
}

QString NumberValidator::tooLongText() const
{
    if (m_limits.decimals == 0)
        return QStringLiteral("This box takes a number of at most %1 digits.").arg(m_limits.digits);
    return QStringLiteral("This box takes a number of at most %1 digits before the decimal point and %2 after it.")
        .arg(m_limits.digits)
        .arg(m_limits.decimals);
}

void NumberValidator::tellTooLong() const
{
    // Nothing is told while setTelling(false) is in force, and a message already waiting is not
    // doubled.
    if (!m_telling || m_tellingNow)
        return;
    // The box is still inside the refused edit: the message waits until that is undone.
    m_tellingNow = true;
    db::ServerWait::later(m_box, [this] {
        UnicodeMsgBox(tooLongText(), MsgButtons::Ok, MsgIcon::Exclamation, QString(), m_box->window());
        m_tellingNow = false;
    });
}
