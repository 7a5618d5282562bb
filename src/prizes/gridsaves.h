#pragma once
// The saves typed into a grid (slots scores, points places, prize places). Each tries the write
// lock once and never asks "Retry ?" between keystrokes: while another workstation holds the lock
// the edit is kept with what was typed and the game it belongs to. It is tried again with the next
// edit, before the grid is read afresh or its list acted on (which waits while it stays unsaved, so
// a reload never replaces what was typed), and when the screen is left, which names what is lost.

#include "database/writeoperation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QListWidget;
class QWidget;

// The list goes back to the game of the kept edits, without a selection signal, and the user is
// told they are kept until the database is free.
void TellGridEditsKept(QListWidget *games, qint64 game, QWidget *owner);
// The screen is left with these edits unsaved: the user is told each of them.
void TellGridEditsLost(const QStringList &names, QWidget *owner);

// One edit as typed: the input its save takes, kept until it is stored.
template <typename Input>
struct GridEdit {
    qint64 game = 0;  // the tournament, table or heat, as the screen's list carries it
    qint64 cell = 0;  // what the edit changes: a later edit of it replaces this one
    QString name;     // how the user is told of it when it is lost
    Input input;
};

template <typename Input>
class UnsavedGridEdits {
public:
    // Saves one edit and answers how it went; NotLocked keeps it unsaved.
    using Save = std::function<WriteStatus(const Input &)>;

    explicit UnsavedGridEdits(Save save) : m_save(std::move(save)) {}

    // Saves the edit, and every edit still unsaved.
    void save(GridEdit<Input> edit)
    {
        m_unsaved.removeIf([&edit](const GridEdit<Input> &e) { return e.game == edit.game && e.cell == edit.cell; });
        m_unsaved.append(std::move(edit));
        retry();
    }
    // Before the grid is read afresh or its list acted on: true when no edit is left unsaved;
    // otherwise the list shows the edits' game again, the user is told, and the caller stops.
    bool readyToReload(QListWidget *games, QWidget *owner)
    {
        if (retry())
            return true;
        TellGridEditsKept(games, m_unsaved.constFirst().game, owner);
        return false;
    }
    // The screen is left: the last try, and the user told of each edit that could not be saved.
    void leave(QWidget *owner)
    {
        if (retry())
            return;
        QStringList names;
        for (const GridEdit<Input> &edit : std::exchange(m_unsaved, {}))
            names << edit.name;
        TellGridEditsLost(names, owner);
    }

private:
    // Tries the unsaved edits again; true when none is left.
    bool retry()
    {
        const QList<GridEdit<Input>> edits = std::exchange(m_unsaved, {});
        for (const GridEdit<Input> &edit : edits)
            if (m_save(edit.input) == WriteStatus::NotLocked)
                m_unsaved.append(edit);
        return m_unsaved.isEmpty();
    }

    Save m_save;
    QList<GridEdit<Input>> m_unsaved;
};
