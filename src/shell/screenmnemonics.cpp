#include "shell/screenmnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

bool usable(const QWidget *widget, const QWidget *screen)
{
    return widget && widget->isEnabled() && widget->isVisibleTo(screen);
}

// The widget an Alt+letter acts on for this child of the screen: a button itself, a label's box.
QWidget *mnemonicTarget(QWidget *child, const QKeySequence &key, const QWidget *screen)
{
    if (auto *button = qobject_cast<QAbstractButton *>(child))
        return usable(button, screen) && QKeySequence::mnemonic(button->text()) == key ? button : nullptr;
    if (auto *label = qobject_cast<QLabel *>(child))
        return usable(label->buddy(), screen) && QKeySequence::mnemonic(label->text()) == key ? label->buddy() : nullptr;
    return nullptr;
}

// As Qt does with its own mnemonics: one owner is acted on, several take the focus in turn.
void actOn(const QList<QWidget *> &targets)
{
    if (targets.size() == 1) {
        if (auto *button = qobject_cast<QAbstractButton *>(targets.first())) {
            button->animateClick();
            return;
        }
    }
    const qsizetype current = targets.indexOf(QApplication::focusWidget());
    targets.at((current + 1) % targets.size())->setFocus(Qt::ShortcutFocusReason);
}

}  // namespace

ScreenMnemonicsFirst::ScreenMnemonicsFirst(QMdiArea *area) : QObject(area), m_area(area)
{
    qApp->installEventFilter(this);
}

bool ScreenMnemonicsFirst::eventFilter(QObject *watched, QEvent *event)
{
    const bool overriding = event->type() == QEvent::ShortcutOverride;
    if (!overriding && event->type() != QEvent::KeyPress)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (key.modifiers() != Qt::AltModifier)
        return false;
    const QList<QWidget *> targets = targetsOf(watched, key);
    if (targets.isEmpty())
        return false;
    if (overriding) {
        // Taken from the shortcuts, so the key comes as a key press: one that the screen's
        // input is dropped with while it waits for the database.
        event->accept();
        return true;
    }
    actOn(targets);
    return true;
}

QList<QWidget *> ScreenMnemonicsFirst::targetsOf(QObject *receiver, const QKeyEvent &key) const
{
    auto *widget = qobject_cast<QWidget *>(receiver);
    const QMdiSubWindow *active = m_area->activeSubWindow();
    if (!widget || !active || !active->widget() || widget->window() != m_area->window())
        return {};
    // A minimised or hidden screen stays the active one; its letters are the menu bar's then.
    QWidget *screen = active->widget();
    if (active->isMinimized() || !screen->isVisible())
        return {};
    const QKeySequence pressed(key.keyCombination());
    QList<QWidget *> targets;
    for (QWidget *child : screen->findChildren<QWidget *>()) {
        if (QWidget *target = mnemonicTarget(child, pressed, screen))
            targets << target;
    }
    return targets;
}
