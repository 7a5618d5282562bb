#pragma once
// One copy of the program per user and program folder. The first copy listens on a local socket;
// a second copy that reaches it asks it to bring its main window to the front, and ends.

#include <QObject>
#include <QPointer>

class QLocalServer;
class QWidget;

class InstanceGuard : public QObject {
    Q_OBJECT
public:
    explicit InstanceGuard(const QString &key = DefaultKey());

    // True when another copy was already running under the key; it has been asked to come forward.
    bool anotherCopyRuns() const { return m_anotherCopy; }
    // The window a later copy brings to the front (restored when minimised).
    void setMainWindow(QWidget *window) { m_window = window; }

    // The key of this user and program folder.
    static QString DefaultKey();

private:
    bool askOtherCopy(const QString &key);
    void bringToFront();

    QLocalServer *m_server = nullptr;
    QPointer<QWidget> m_window;
    bool m_anotherCopy = false;
};
