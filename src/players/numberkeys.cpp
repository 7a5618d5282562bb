/*
 * Enforces the player-number key rule on a line edit through an event filter. The filter asks
 * PlayerNumberKeyAccepted about each key press and swallows the keys it rejects, but only while
 * the applies callback answers true.
 */
#include "players/numberkeys.h"

#include "values/mMain.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class PlayerNumberKeys : public QObject {
public:
    // The filter is parented to the box, so it is destroyed together with the box it watches.
    PlayerNumberKeys(QLineEdit *box, std::function<bool()> applies)
        : QObject(box), m_box(box), m_applies(std::move(applies))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || (m_applies && !m_applies()))
            return false;
        // Returning true stops the key from ever reaching the box.
        return !PlayerNumberKeyAccepted(*static_cast<QKeyEvent *>(event), m_box->text());
    }

private:
    QLineEdit *m_box;
    std::function<bool()> m_applies;
};

}  // namespace

bool PlayerNumberKeyAccepted(const QKeyEvent &key, const QString &boxText)
{
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        break;
    }
    const QString typed = key.text();
    if (typed.isEmpty())
        return true;  // arrows, Delete and the like type no character
    const QChar c = typed.at(0);
    if (c < u'0' || c > u'9')
        return false;
    // Only the first typed character is judged, and a digit passes as long as the box's length
    // differs from PlayerNoDigits.
    return boxText.size() != mMain::PlayerNoDigits;
}

void FilterPlayerNumberKeys(QLineEdit *box, std::function<bool()> applies)
{
    box->installEventFilter(new PlayerNumberKeys(box, std::move(applies)));
}
