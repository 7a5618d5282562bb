/*
 * Holds the receipt boxes' key filter and the reading of their number. FilterReceiptNumberKeys
 * creates a ReceiptNumberKeys parented to the box, so the filter lives exactly as long as the box.
 * ReceiptNumberValue turns the box's text into the number to look up.
 */
#include "desk/receiptnumberbox.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class ReceiptNumberKeys : public QObject {
public:
    ReceiptNumberKeys(QLineEdit *box, std::function<void()> lookUp) : QObject(box), m_lookUp(std::move(lookUp)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_lookUp();
            return true;
        }
        const QString typed = key->text();
        // Non-printable text, such as control characters, passes like Backspace; only a printable
        // non-digit is swallowed.
        if (key->key() == Qt::Key_Backspace || typed.isEmpty() || !typed.at(0).isPrint())
            return false;
        return typed.at(0) < u'0' || typed.at(0) > u'9';
    }

private:
    std::function<void()> m_lookUp;
};

}  // namespace

qint64 ReceiptNumberValue(const QString &text)
{
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits) >= u'0' && text.at(digits) <= u'9')
        ++digits;
    bool ok = false;
    // toLongLong fails on an empty prefix and on digits beyond the qint64 range, and both give 0.
    // For example, "12a4" keeps "12" and gives 12.
    const qint64 value = text.left(digits).toLongLong(&ok);
    return ok ? value : 0;
}

void FilterReceiptNumberKeys(QLineEdit *box, std::function<void()> lookUp)
{
    box->installEventFilter(new ReceiptNumberKeys(box, std::move(lookUp)));
}
