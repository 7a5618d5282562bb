#pragma once
// Single tables, seated players and their receipts, for the single-table setup and chart tests.

#include "tournaments/tournamentfixtures.h"

#include "database/database.h"
#include "database/wallclock.h"
#include "seating/seatingscreens.h"
#include "seating/singletables.h"
#include "seating/tablerow.h"
#include "shell/fMain.h"
#include "values/mMain.h"

#include <QTest>

#include <memory>

namespace single_test {

// The day the tests play on; the wall clock starts at 20:00 on it.
inline const QDate Today(2026, 3, 7);

// A database at the full schema, the wall clock on Today at 20:00, the "OTHER" style and "$", the
// seating screens registered and the main window shown.
struct SeatingFloor {
    SeatingFloor()
        : database(tournaments_test::StartWithTournaments()), clock(QDateTime(Today, QTime(20, 0)))
    {
        mMain::CurrencySymbol = QStringLiteral("$");
        mMain::SystemStyle = QStringLiteral("OTHER");
        RegisterSeatingScreens();
        main = std::make_unique<fMain>();
        main->resize(1400, 900);
        main->show();
    }
    ~SeatingFloor()
    {
        // Closed first, as the program closes it; a test may have destroyed it itself.
        if (main)
            main->close();
        main.reset();
        tournaments_test::EndWithTournaments(database);
    }

    std::unique_ptr<testsupport::TestDatabase> database;
    WallClockOverride clock;
    std::unique_ptr<fMain> main;
};

struct NewTable {
    QString name;
    QDate date;
    QTime time{19, 30};
    int seats = 10;
    qint64 buyIn = 55;
    bool closed = false;
};

inline qint64 AddTable(WriteSession &session, const NewTable &t)
{
    TableRow table;
    table.name = t.name;
    table.eventName = SingleTableEvent;
    table.date = t.date;
    table.time = t.time;
    table.single = true;
    table.singleBuyIn = Currency::fromWhole(t.buyIn);
    table.noOfPlayers = t.seats;
    const qint64 id = InsertTable(session, table);
    if (t.closed)
        session.connection().update(QStringLiteral("tables"), db::Row().set(QStringLiteral("single_start"), true),
                                    QStringLiteral("id = ?"), {id});
    return id;
}

inline qint64 AddTable(const NewTable &t)
{
    return testsupport::InWriteSession([&](WriteSession &session) { return AddTable(session, t); });
}

// A player in the seat with the receipt that bought it, and the receipt's journal row.
inline void Seat(db::Connection &c, qint64 tableId, int seat, qint64 receipt, const QString &name,
                 const QVariant &fppFee = QVariant())
{
    QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return TakeSeat(session, tableId, seat, {receipt + 1000, name, receipt, QStringLiteral("77")}); }));
    testsupport::Fixture(c).insert(QStringLiteral("transactions"),
             db::Row()
                 .set(QStringLiteral("tournament_id"), 0)
                 .set(QStringLiteral("table_id"), tableId)
                 .set(QStringLiteral("seat"), seat)
                 .set(QStringLiteral("type"), QStringLiteral("Receipt"))
                 .set(QStringLiteral("transaction_no"), receipt)
                 .set(QStringLiteral("amount"), Currency::fromWhole(55))
                 .set(QStringLiteral("fpp_fee"), fppFee.isValid() ? fppFee : QVariant(QMetaType::fromType<qlonglong>())));
}

inline QVariant Column(db::Connection &c, const QString &column, qint64 tableId)
{
    return c.scalar(QStringLiteral("SELECT %1 FROM tables WHERE id = ?").arg(db::Identifier(column)), {tableId});
}

}  // namespace single_test
