#pragma once
// A fresh database at the full schema, a single table of six seats with its entries seated and
// a receipt for each, as the single-table prize pool reads them, and what the grids say of an edit
// another workstation's lock keeps unsaved.

#include "support/testdb.h"
#include "support/workers.h"

#include "database/configsettings.h"
#include "database/database.h"
#include "seating/tablerow.h"
#include "values/mMain.h"

#include <QDate>
#include <QListWidget>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QTime>

#include <functional>
#include <memory>
#include <optional>

namespace prize_test {

// The program's state reset and a new database of the running engine at the full schema.
inline std::unique_ptr<testsupport::TestDatabase> StartFullDatabase()
{
    mMain::ResetState();
    auto database = std::make_unique<testsupport::TestDatabase>();
    testsupport::UpgradeToFullSchema(*database);
    return database;
}

struct SingleTableGame {
    QString name = QStringLiteral("S1");
    QDate date;
    QTime time = QTime(20, 0);
    int entries = 0;
    Currency price = Currency::fromWhole(50);
    Currency adminFee = Currency::fromWhole(5);
    Currency otherFee = Currency::fromWhole(2);
    Currency fppFee;
};

inline qint64 AddSingleTableGame(db::Connection &c, const SingleTableGame &g)
{
    TableRow table;
    table.name = g.name;
    table.eventName = QStringLiteral("SIT-&-GO");
    table.single = true;
    table.date = g.date;
    table.time = g.time;
    table.singleBuyIn = g.price;
    table.noOfPlayers = 6;
    const qint64 id = testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, table); });
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE tables SET no_seated = ? WHERE id = ?"), {g.entries, id});
    for (int n = 0; n < g.entries; ++n)
        testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                     .set(QStringLiteral("table_id"), id)
                                                     .set(QStringLiteral("tournament_id"), 0)
                                                     .set(QStringLiteral("type"), QStringLiteral("Receipt"))
                                                     .set(QStringLiteral("amount"), g.price)
                                                     .set(QStringLiteral("admin_fee"), g.adminFee)
                                                     .set(QStringLiteral("other_fee"), g.otherFee)
                                                     .set(QStringLiteral("fpp_fee"), g.fppFee));
    return id;
}

// A grid's list is read afresh or acted on while an edit waits for the lock.
inline const QString KeptEditText = QStringLiteral(
    "Another workstation is using the database: your last change to the list could not be saved yet.\nIt stays on "
    "the screen and will be saved when the database is free.");

// A grid's screen is left with these edits unsaved.
inline QString LostEditsText(const QStringList &names)
{
    return QStringLiteral("Another workstation is using the database: these changes could not be saved:\n\n") +
           names.join(QLatin1Char('\n')) + QStringLiteral("\n\nPlease enter them again.");
}

// The id of the other of a list's first two games.
inline qint64 OtherGame(const QListWidget &games)
{
    return games.item(1 - games.currentRow())->data(Qt::UserRole).toLongLong();
}

// The game a list shows highlighted; 0 when none is.
inline qint64 SelectedGame(const QListWidget &games)
{
    const QList<QListWidgetItem *> selected = games.selectedItems();
    return selected.isEmpty() ? 0 : selected.first()->data(Qt::UserRole).toLongLong();
}

// A click on the other of a list's first two games, as a user chooses one.
inline void ClickOtherGame(QListWidget &games)
{
    QListWidgetItem *other = games.item(1 - games.currentRow());
    QTest::mouseClick(games.viewport(), Qt::LeftButton, {}, games.visualItemRect(other).center());
}

// Types while another workstation holds the lock, frees it unless held, and closes the screen.
inline void TypeThenLeave(QWidget &screen, bool held, const std::function<void()> &type)
{
    std::optional<testsupport::OtherWorkstation> other(std::in_place);
    type();
    if (!held)
        other.reset();
    screen.close();
}

}  // namespace prize_test
