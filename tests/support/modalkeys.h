#pragma once
// Answers real modal windows with a key, as a person at the keyboard would: while it lives, each
// modal window shown (a message box shown for real, say) gets the key on the control that has the
// focus. Message boxes' texts are kept in the order they were answered.

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace testsupport {

class KeyForEachModal {
public:
    explicit KeyForEachModal(Qt::Key key) : m_key(key)
    {
        // The modal window runs its own event loop, in which the timer keeps looking for it.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { pressOnShownModal(); });
        m_timer.start();
    }

    const QStringList &boxTexts() const { return m_boxTexts; }

private:
    void pressOnShownModal()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_answered)
            return;
        m_answered = modal;
        if (const auto *box = qobject_cast<QMessageBox *>(modal))
            m_boxTexts << box->text();
        QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, m_key);
    }

    Qt::Key m_key;
    QTimer m_timer;
    QPointer<QWidget> m_answered;
    QStringList m_boxTexts;
};

}  // namespace testsupport
