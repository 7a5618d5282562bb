#pragma once
// The saves typed into a grid (slots scores, points places, prize places). Each tries the write
// lock once and never asks "Retry ?" between keystrokes: while another workstation holds the lock
// the edit stays unsaved, is tried again with the next one and when the screen is left, and the
// screen says so if it still cannot be saved then.

#include "database/writeoperation.h"
#include "formkit/dialogs.h"

#include <QList>

#include <functional>
#include <utility>

template <typename Key>
class UnsavedGridEdits {
public:
    // Saves one edit and answers how it went; NotLocked keeps it unsaved.
    using Save = std::function<WriteStatus(const Key &)>;

    explicit UnsavedGridEdits(Save save) : m_save(std::move(save)) {}

    // Saves the edit of key, and every edit still unsaved.
    void save(const Key &key)
    {
        if (!m_unsaved.contains(key))
            m_unsaved.append(key);
        retry();
    }
    // Tries the unsaved edits again; true when none is left.
    bool retry()
    {
        const QList<Key> keys = std::exchange(m_unsaved, {});
        for (const Key &key : keys)
            if (m_save(key) == WriteStatus::NotLocked)
                m_unsaved.append(key);
        return m_unsaved.isEmpty();
    }
    // The screen is left: the last try, and the user told of what could not be saved.
    void leave(QWidget *owner)
    {
        if (retry())
            return;
        m_unsaved.clear();
        UnicodeMsgBox(QStringLiteral("Another workstation is using the database: your last changes to the list "
                                     "could not be saved.\nPlease enter them again."),
                      MsgButtons::Ok, MsgIcon::Exclamation, QString(), owner);
    }
    bool isUnsaved(const Key &key) const { return m_unsaved.contains(key); }
    bool isEmpty() const { return m_unsaved.isEmpty(); }

private:
    Save m_save;
    QList<Key> m_unsaved;
};
