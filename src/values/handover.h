#pragma once
// What a screen hands the screen it opens: one typed value, which the receiving screen reads when
// it comes to the front and then clears.

#include <QMetaType>
#include <QString>

struct HandOver {
    enum class Kind {
        None,
        Tournament,   // id: a multi-table tournament; name: its name where the sender knows it
        SingleTable,  // id: a single table
        Receipt,      // id: a receipt number
        TableAction,  // id: the tournament or single table that a tables screen acts on
    };
    // What a tables screen is opened to do.
    enum class Action { AddTables, AddSeat, CloseOrOpen, Delete, Rearrange };

    Kind kind = Kind::None;
    qint64 id = 0;
    Action action = Action::AddTables;  // TableAction
    QString name;                  // TableAction Delete: the table offered for deletion

    static HandOver tournament(qint64 id, const QString &name = {}) { return {Kind::Tournament, id, Action::AddTables, name}; }
    static HandOver singleTable(qint64 id) { return {Kind::SingleTable, id}; }
    static HandOver receipt(qint64 number) { return {Kind::Receipt, number}; }
    static HandOver tableAction(Action action, qint64 id, const QString &tableName = {})
    {
        return {Kind::TableAction, id, action, tableName};
    }

    bool isEmpty() const { return kind == Kind::None; }
    bool is(Kind wanted) const { return kind == wanted; }
    // The id when the value is of the kind, else 0.
    qint64 idOf(Kind wanted) const { return kind == wanted ? id : 0; }
    void clear() { *this = HandOver(); }
    // Answers the value and leaves none behind.
    HandOver take()
    {
        HandOver taken = *this;
        clear();
        return taken;
    }
    bool operator==(const HandOver &) const = default;
};

Q_DECLARE_METATYPE(HandOver)
