#pragma once
// Small helpers of the player-register tests: the configuration they start from and rows they
// add to the register, the journal and the tables.

#include "database/database.h"
#include "support/testdb.h"
#include "values/mMain.h"

#include <QString>

namespace players_test {

// The site's settings of a plain domestic venue; tests change what they look at.
inline void UsePlayerSettings()
{
    using namespace mMain;
    SystemStyle = QStringLiteral("OTHER");
    NicknameCaption = QStringLiteral("Nickname");
    PlayerNumberCaption = QStringLiteral("player number");
    MobileCaption = QStringLiteral("Mobile / Cell");
    NationalityCaption = QStringLiteral("Nationality");
    PlayerNoDigits = 5;
    AutoPlayerNo = false;
    NicknameRequired = false;
    NicknameUnique = false;
    PrintCards = false;
    MagCards = false;
    mMain::AccessLevel = 3;
    AllPlayerFields = false;
    EditMode.clear();
    SelectedPlayerId = 0;
    PickerColumnSearchLast = false;
}

// The PostgreSQL server goes away under the open screens: every other connection to the test
// database is cut, and a new one finds no server. Answers the settings that reach it again.
inline db::ConnectionSettings CutTheServer(db::Connection &c)
{
    const db::ConnectionSettings server = db::ConnectionString;
    testsupport::EndOtherSessions(c);
    db::ConnectionString.host = QStringLiteral("127.0.0.1");
    db::ConnectionString.port = 1;
    return server;
}

struct NewPlayer {
    QString first;
    QString last;
    QString number;
    QString nickname;
};

// A player row as an import would leave it; a null text is stored as Null.
inline qint64 AddPlayer(db::Connection &c, const NewPlayer &p, db::Row extra = db::Row())
{
    const auto text = [](const QString &value) {
        return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
    };
    db::Row row = extra;
    row.set(QStringLiteral("first_name"), text(p.first))
        .set(QStringLiteral("last_name"), text(p.last))
        .set(QStringLiteral("player_number"), text(p.number))
        .set(QStringLiteral("nickname"), text(p.nickname));
    return testsupport::Fixture(c).insert(QStringLiteral("players"), row);
}

// A journal row of the player at a table's seat.
inline qint64 AddJournalRow(db::Connection &c, qint64 playerId, const QString &name, qint64 tableId, int seat,
                            const QString &type = QStringLiteral("Receipt"))
{
    return testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                        .set(QStringLiteral("player_id"), playerId)
                                                        .set(QStringLiteral("player_name"), name)
                                                        .set(QStringLiteral("table_id"), tableId)
                                                        .set(QStringLiteral("seat"), seat)
                                                        .set(QStringLiteral("type"), type));
}

// A table whose seats hold the given players (0 = empty), with their names in the slots.
inline qint64 AddTable(db::Connection &c, const QList<QPair<qint64, QString>> &seats)
{
    db::Row row;
    row.set(QStringLiteral("name"), QStringLiteral("Table"));
    for (int n = 1; n <= seats.size(); ++n) {
        row.set(QStringLiteral("seat_%1_pid").arg(n), seats[n - 1].first);
        row.set(QStringLiteral("seat_%1_pname").arg(n), seats[n - 1].second);
    }
    return testsupport::Fixture(c).insert(QStringLiteral("tables"), row);
}

inline QString SeatName(db::Connection &c, qint64 tableId, int seat)
{
    return c.scalar(QStringLiteral("SELECT seat_%1_pname FROM tables WHERE id = ?").arg(seat), {tableId}).toString();
}

}  // namespace players_test
