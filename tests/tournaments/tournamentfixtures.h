/*
 * Inline helpers shared by the tournament-screen tests. StartWithTournaments resets the global
 * settings, builds a test database at the full schema, and only then sets display and access
 * options, so those values win over what the upgrade changes. EndWithTournaments tears this down
 * in the opposite order. AddTournamentRow inserts one tournament with a fixed venue and table
 * counts.
 */
#pragma once
// Rows the tournament-screen tests start from.

#include "support/daytimeclock.h"
#include "support/testdb.h"

#include "database/configsettings.h"
#include "database/database.h"
#include "database/wallclock.h"
#include "screens/screens.h"

#include <QDate>
#include <QTime>

#include <memory>

namespace tournaments_test {

// A fresh database at the full schema, and the settings the tests start from.
inline std::unique_ptr<testsupport::TestDatabase> StartWithTournaments()
{
    mMain::ResetState();
    auto database = std::make_unique<testsupport::TestDatabase>();
    testsupport::UpgradeToFullSchema(*database);
    mMain::HideTourny = false;  // the upgrade's first start turns it on
    // The expected date texts in the tests, month/day/two-digit year followed by a 24-hour time
    // such as 19:30, depend on these two settings.
    mMain::DayMonthShort = QStringLiteral("m/d");
    mMain::Clock24Hour = true;
    // Tests that call the commands directly pass AccessLevel(2) when the call should be allowed
    // and AccessLevel(1) when it should be refused NotAllowed.
    mMain::AccessLevel = 2;
    return database;
}

inline void EndWithTournaments(std::unique_ptr<testsupport::TestDatabase> &database)
{
    // Open screens are cleared while the database still exists, then the database is dropped, and
    // the settings are reset last for the next test.
    screens::Clear();
    database.reset();
    mMain::ResetState();
}

// The values a test varies per tournament; every other column gets a fixed value in
// AddTournamentRow.
struct NewTournament {
    QString name;
    QDate date;
    QTime time{18, 0};
    QVariant closed = false;  // an invalid QVariant stores Null
    qint64 flightId = 0;
};

// Returns the new id. flightId 0 is what the tests read back as "no flight".
inline qint64 AddTournamentRow(db::Connection &c, const NewTournament &t)
{
    return testsupport::Fixture(c).insert(QStringLiteral("tournament"),
                    db::Row()
                        .set(QStringLiteral("event_name"), t.name)
                        .set(QStringLiteral("date"), t.date)
                        .set(QStringLiteral("time"), t.time)
                        .set(QStringLiteral("venue"), QStringLiteral("Main Room"))
                        .set(QStringLiteral("tables"), 2)
                        .set(QStringLiteral("seats_per_table"), 9)
                        .set(QStringLiteral("closed"), t.closed.isValid() ? t.closed : QVariant(QMetaType::fromType<bool>()))
                        .set(QStringLiteral("flight_id"), t.flightId));
}

// Counts from the date of Now(), which the tests pin with a clock override, so -1 is yesterday on
// that clock.
inline QDate DaysFromToday(int days)
{
    return Now().date().addDays(days);
}

}  // namespace tournaments_test
