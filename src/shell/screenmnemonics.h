#pragma once
// The Alt+letters of the screen active in the main window act on that screen's own buttons and
// labelled boxes; the menu bar keeps the letters the screen does not use. Qt counts a button's
// letter and a menu title's as one ambiguous shortcut of the window, and the menu won: Alt+P on
// the buy-in desk opened Reports instead of paying.

#include <QObject>

class QKeyEvent;
class QMdiArea;
class QWidget;

class ScreenMnemonicsFirst final : public QObject {
public:
    // Watches the program's key events for the main window that holds area; a child of area.
    explicit ScreenMnemonicsFirst(QMdiArea *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The active screen's buttons and labelled boxes that the key names, in the screen's order.
    QList<QWidget *> targetsOf(QObject *receiver, const QKeyEvent &key) const;

    QMdiArea *m_area;
};
