#include "players/numberkeys.h"

#include "core/mMain.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class PlayerNumberKeys : public QObject {
public:
    PlayerNumberKeys(QLineEdit *box, std::function<bool()> applies)
        : QObject(box), m_box(box), m_applies(std::move(applies))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || (m_applies && !m_applies()))
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return false;
        default:
            break;
        }
        const QString typed = key->text();
        if (typed.isEmpty())
            return false;  // arrows, Delete and the like type no character
        const QChar c = typed.at(0);
        if (c < u'0' || c > u'9')
            return true;
        return m_box->text().size() == mMain::PlayerNoDigits;
    }

private:
    QLineEdit *m_box;
    std::function<bool()> m_applies;
};

}  // namespace

void FilterPlayerNumberKeys(QLineEdit *box, std::function<bool()> applies)
{
    box->installEventFilter(new PlayerNumberKeys(box, std::move(applies)));
}
