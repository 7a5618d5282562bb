/*
 * Works out a game's prize pool from the journal and keeps its places in `prizes`, with the grid
 * arithmetic the prize-pool screens use between a read and a save. Every write goes through
 * runPrizeListChange, so each change first needs PrizeListLevel and then runs in one write
 * session. gameRows is the one filter all reads and writes share, so a tournament's list never
 * touches a single table's rows. The grid helpers work on an in-memory PrizeGrid. SavePrizeGrid,
 * ClearPrizeList and ApplyPrizeSplit check player_id again inside their session, because a place
 * can be paid on another workstation after the grid was read.
 */
#include "prizes/prizepool.h"

#include "journal/journal.h"
#include "values/texthelpers.h"

namespace {

const QString prizesTable = QStringLiteral("prizes");

// The condition selecting a game's rows.
db::Condition gameRows(const PrizeGame &game)
{
    // A single table is matched by its own id. A tournament is matched by its id only where
    // single_table_id is 0, so rows that carry both ids belong to the table and stay out of the
    // tournament's list.
    if (game.isSingleTable())
        return {QStringLiteral("single_table_id = ?"), {game.singleTableId}};
    return {QStringLiteral("tournament_id = ? AND single_table_id = 0"), {game.tournamentId}};
}

bool anyPaid(db::Connection &connection, const PrizeGame &game)
{
    const db::Condition rows = gameRows(game);
    // Any row with a player counts, so a single paid place is enough to block clearing or
    // replacing the list.
    return connection
        .scalar(QStringLiteral("SELECT COUNT(*) FROM prizes WHERE ") + rows.sql + QStringLiteral(" AND player_id <> 0"),
                rows.params)
        .toLongLong() > 0;
}

void deleteGameRows(WriteSession &session, const PrizeGame &game)
{
    db::Connection &connection = session.connection();
    const db::Condition rows = gameRows(game);
    connection.exec(QStringLiteral("DELETE FROM prizes WHERE ") + rows.sql, rows.params);
}

qint64 addOpenPlace(WriteSession &session, const PrizeGame &game, Currency pool, qint64 place, Currency amount,
                    Currency percent)
{
    db::Connection &connection = session.connection();
    // A new place is always open: player 0, blank name and no receipt. The pool at the time is
    // stored with it in total_pool.
    return connection.insert(prizesTable, db::Row()
                                              .set(QStringLiteral("place"), place)
                                              .set(QStringLiteral("amount"), amount)
                                              .set(QStringLiteral("percent"), percent)
                                              .set(QStringLiteral("tournament_id"), game.tournamentId)
                                              .set(QStringLiteral("event_name"), game.eventName)
                                              .set(QStringLiteral("single_table_id"), game.singleTableId)
                                              .set(QStringLiteral("single_table_name"), game.tableName)
                                              .set(QStringLiteral("total_pool"), pool)
                                              .set(QStringLiteral("player_id"), 0)
                                              .set(QStringLiteral("player_name"), QStringLiteral(""))
                                              .set(QStringLiteral("transaction_no"), 0));
}

// Runs the change in a write session once the caller may keep prize lists.
template <typename Value>
WriteOutcome<Value, PrizeListRefusal> runPrizeListChange(
    const Actor &actor, const std::function<WriteStep<Value, PrizeListRefusal>(WriteSession &)> &change,
    LockWait wait = LockWait::AskToRetry)
{
    // The label and the NotAllowed refusal are used when the actor is below PrizeListLevel. By
    // default a held lock asks to retry; SavePrizeGrid passes TryOnce instead.
    return RunWriteAs<Value, PrizeListRefusal>(
        actor, PrizeListLevel, QStringLiteral("change prize lists"), PrizeListRefusal::NotAllowed,
        change, wait);
}

// A sum over the journal rows of the tournament; Null (no rows) gives 0.
Currency journalSum(db::Connection &connection, const QString &sql, const QVariantList &params)
{
    const QVariant sum = connection.scalar(sql, params);
    // SUM gives Null when no row matches. The stored sum is read as ticks, not whole units.
    return sum.isNull() ? Currency() : Currency::fromTicks(sum.toLongLong());
}

// The frequent-player fees of the game's receipts, by the game's column of the journal.
Currency fppFees(db::Connection &connection, const QString &gameColumn, qint64 gameId)
{
    // gameColumn is passed through db::Identifier because a column name cannot be a bound
    // parameter. Only Receipt rows are summed.
    return journalSum(connection,
                      QStringLiteral("SELECT SUM(fpp_fee) FROM transactions WHERE ") + db::Identifier(gameColumn) +
                          QStringLiteral(" = ? AND type = ?"),
                      {gameId, journal::Receipt().stored});
}

// The tournament's takings net of their fees: receipts, and rebuys and add-ons, a player's and the
// counted ones; cancelled rows, chip counts and prizes do not count.
Currency netEntries(db::Connection &connection, qint64 tournamentId)
{
    const db::Condition takings = TypeIn(TakingsTypes());
    // COALESCE turns a missing fee into 0, so a row with no fees counts at its full amount instead
    // of dropping out of the sum as Null.
    return journalSum(connection,
                      QStringLiteral("SELECT SUM(amount - (COALESCE(admin_fee, 0) + COALESCE(other_fee, 0))) "
                                     "FROM transactions WHERE tournament_id = ? AND ") +
                          takings.sql,
                      QVariantList{tournamentId} + takings.params);
}

}  // namespace

TournamentPool CalculateTournamentPool(db::Connection &connection, qint64 tournamentId, const QString &systemStyle)
{
    TournamentPool t;
    db::Query row = connection.select(
        QStringLiteral("SELECT event_name, tables, seats_per_table, no_of_entries, total_collected, prize_guarantee, "
                       "prize_contribution FROM tournament WHERE id = ?"),
        {tournamentId});
    // An unknown tournament returns found = false with every figure at 0.
    if (!row.next())
        return t;
    t.found = true;
    t.eventName = row.text(QStringLiteral("event_name"));
    t.tables = row.integer(QStringLiteral("tables"));
    t.seatsPerTable = row.integer(QStringLiteral("seats_per_table"));
    t.entries = row.integer(QStringLiteral("no_of_entries"));
    t.totalCollected = row.money(QStringLiteral("total_collected"));
    t.guarantee = row.money(QStringLiteral("prize_guarantee"));
    t.contribution = row.money(QStringLiteral("prize_contribution"));
    if (systemStyle == QLatin1String("OTHER"))
        t.fppDeduction = RoundUpToFive(fppFees(connection, QStringLiteral("tournament_id"), tournamentId));
    t.netEntries = netEntries(connection, tournamentId);
    t.pool = t.netEntries + t.contribution - t.fppDeduction;
    // The guarantee only raises the pool, and a guarantee of 0 never does. Example: net 900,
    // contribution 100 and no deduction give 1000; a guarantee of 1500 sets shortfall to 500 and
    // pool to 1500.
    if (t.guarantee > Currency() && t.pool < t.guarantee) {
        t.shortfall = t.guarantee - t.pool;
        t.pool = t.guarantee;
    }
    return t;
}

SingleTablePool CalculateSingleTablePool(db::Connection &connection, qint64 tableId, const QString &systemStyle)
{
    SingleTablePool t;
    db::Query row = connection.select(QStringLiteral("SELECT name, event_name, time, no_of_players, no_seated, "
                                                     "single_buy_in FROM tables WHERE id = ?"),
                                      {tableId});
    if (!row.next())
        return t;
    t.found = true;
    t.name = row.text(QStringLiteral("name"));
    t.eventName = row.text(QStringLiteral("event_name"));
    t.time = row.time(QStringLiteral("time"));
    t.seats = row.integer(QStringLiteral("no_of_players"));
    t.entries = row.integer(QStringLiteral("no_seated"));
    t.buyIn = row.money(QStringLiteral("single_buy_in"));
    const QVariant net = connection.scalar(
        QStringLiteral("SELECT SUM(amount - (COALESCE(admin_fee, 0) + COALESCE(other_fee, 0))) FROM transactions "
                       "WHERE table_id = ? AND type = ?"),
        {tableId, journal::Receipt().stored});
    // When the table has no receipts, the panel fields are filled but the pool stays 0 and no
    // deduction is worked out.
    if (net.isNull())
        return t;
    Currency fpp;
    if (systemStyle == QLatin1String("OTHER"))
        fpp = RoundUpToFive(fppFees(connection, QStringLiteral("table_id"), tableId));
    t.pool = Currency::fromTicks(net.toLongLong()) - fpp;
    return t;
}

QList<Currency> SingleTableSplit(qint64 entries)
{
    // Seven or more entries split three ways, and anything up to six (0 included) splits two ways.
    // The figures are whole percents.
    if (entries > 6)
        return {Currency::fromWhole(50), Currency::fromWhole(30), Currency::fromWhole(20)};
    return {Currency::fromWhole(65), Currency::fromWhole(35)};
}

Currency PercentOf(Currency total, Currency amount)
{
    // A zero total gives 0 here instead of dividing by zero.
    if (total.isZero())
        return {};
    // Hundredths of a percent: amount / total x 10000, halves up.
    const qint64 hundredths = DivideRounded(static_cast<__int128>(amount.ticks()) * 10000, total.ticks(), Rounding::HalfUp);
    return Currency::fromTicks(hundredths * (Currency::Scale / 100));
}

Currency PrizeOfPercent(Currency pool, Currency percent)
{
    // Pool ticks times percent ticks carry two Currency scales and the percent's factor 100, so
    // dividing by Scale·Scale·100 yields whole units. Example: pool 1000 at 12.55 percent is
    // 125.5, which rounds half up to 126.
    const __int128 scale = static_cast<__int128>(Currency::Scale) * Currency::Scale * 100;
    return Currency::fromWhole(
        DivideRounded(static_cast<__int128>(pool.ticks()) * percent.ticks(), scale, Rounding::HalfUp));
}

Currency RoundToStep(Currency amount, int step)
{
    // Only 10 and 100 round; 0 and any other step return the amount as it is.
    if (step != 10 && step != 100)
        return amount;
    // Example with step 10: 333 becomes 33.3 tens, rounds to 33 and gives 330; 335 becomes 33.5
    // tens, rounds to 34 and gives 340.
    return Currency::fromWhole(DivideRounded(amount.ticks(), static_cast<__int128>(step) * Currency::Scale,
                                             Rounding::HalfUp) * step);
}

QList<PrizePlace> LoadPrizePlaces(db::Connection &connection, const PrizeGame &game)
{
    const db::Condition rows = gameRows(game);
    // Places that share a number keep a fixed order by row id.
    db::Query q = connection.select(QStringLiteral("SELECT id, place, amount, percent, player_id, player_name, "
                                                   "transaction_no FROM prizes WHERE ") +
                                        rows.sql + QStringLiteral(" ORDER BY place, id"),
                                    rows.params);
    QList<PrizePlace> places;
    while (q.next()) {
        PrizePlace p;
        p.id = q.integer(QStringLiteral("id"));
        p.place = q.integer(QStringLiteral("place"));
        p.amount = q.money(QStringLiteral("amount"));
        p.percent = q.money(QStringLiteral("percent"));
        p.playerId = q.integer(QStringLiteral("player_id"));
        p.playerName = q.text(QStringLiteral("player_name"));
        p.transactionNo = q.integer(QStringLiteral("transaction_no"));
        places << p;
    }
    return places;
}

Currency PrizeGrid::balance() const
{
    // Nothing clamps the result, so it turns negative when the amounts exceed the pool.
    Currency left = pool;
    for (const PrizePlace &p : places)
        left -= p.amount;
    return left;
}

void PrizeGrid::percentsFromAmounts()
{
    for (PrizePlace &p : places)
        p.percent = PercentOf(pool, p.amount);
}

void PrizeGrid::amountsFromPercents(int step)
{
    for (PrizePlace &p : places)
        p.amount = RoundToStep(PrizeOfPercent(pool, p.percent), step);
    // With any step above 0 the percentages are worked out again from the rounded amounts, so each
    // percentage matches what its place is paid.
    if (step > 0)
        percentsFromAmounts();
}

void PrizeGrid::settleRemainder(int step)
{
    // An empty grid has no last place to take the remainder.
    if (places.isEmpty())
        return;
    // The balance as shown, in whole units.
    const Currency shown = Currency::fromWhole(balance().toWholeRounded(Rounding::HalfEven));
    // A negative balance always goes onto the last place. A positive one goes there only when
    // there is no step. Example with step 100 and pool 1250 at 50/30/20: 600, 400 and 300 leave
    // -50, so the last place becomes 250. With pool 1050 the result is 500, 300 and 200, and the
    // +50 stays shown as the balance.
    if (shown < Currency() || (!shown.isZero() && step == 0)) {
        // percentLeft is read before the amount changes, while it still reflects the balance being
        // moved.
        const Currency left = percentLeft();
        places.last().amount += shown;
        places.last().percent += left;
    }
}

WriteOutcome<QList<qint64>, PrizeListRefusal> SavePrizeGrid(const PrizeGridSave &save)
{
    using Step = WriteStep<QList<qint64>, PrizeListRefusal>;
    return runPrizeListChange<QList<qint64>>(
        save.actor,
        [&save](WriteSession &session) -> Step {
            db::Connection &c = session.connection();
            const db::Condition rows = gameRows(save.game);
            QList<qint64> paidMeanwhile;
            for (const PrizePlace &p : save.places) {
                db::Row row;
                // A single table's place numbers are never written from the grid; only its amount
                // and percent are.
                if (!save.game.isSingleTable())
                    row.set(QStringLiteral("place"), p.place);
                row.set(QStringLiteral("amount"), p.amount).set(QStringLiteral("percent"), p.percent);
                // The update needs the player the grid read, so a place paid since then matches no
                // row. A zero count whose id still exists is listed as paid meanwhile. A row that
                // no longer exists is skipped without being listed.
                if (c.update(prizesTable, row, QStringLiteral("id = ? AND player_id = ? AND ") + rows.sql,
                             QVariantList{p.id, p.playerId} + rows.params) == 0 &&
                    c.scalar(QStringLiteral("SELECT 1 FROM prizes WHERE id = ?"), {p.id}).isValid())
                    paidMeanwhile << p.place;
            }
            return paidMeanwhile;
        },
        LockWait::TryOnce);
}

WriteOutcome<Nothing, PrizeListRefusal> AddPrizePlaces(const Actor &actor, const PrizeGame &game, Currency pool,
                                                       qint64 places)
{
    // The check, the count and the inserts all run in one session, so the numbering follows the
    // rows as they stand at the time of the write.
    return runPrizeListChange<Nothing>(actor, [&](WriteSession &session) -> WriteStep<Nothing, PrizeListRefusal> {
        db::Connection &c = session.connection();
        const db::Condition rows = gameRows(game);
        const qint64 count = c.scalar(QStringLiteral("SELECT COUNT(*) FROM prizes WHERE ") + rows.sql, rows.params)
                                 .toLongLong();
        // New places are numbered from the row count, not from the highest place number. Example:
        // with 3 rows and places = 5, places 4 and 5 are added with zero amount and percent. When
        // places is at or below the count, nothing is added.
        for (qint64 place = count + 1; place <= places; ++place)
            addOpenPlace(session, game, pool, place, Currency(), Currency());
        return Nothing{};
    });
}

WriteOutcome<Nothing, PrizeListRefusal> ClearPrizeList(const Actor &actor, const PrizeGame &game)
{
    return runPrizeListChange<Nothing>(actor, [&](WriteSession &session) -> WriteStep<Nothing, PrizeListRefusal> {
        db::Connection &c = session.connection();
        // The check runs again inside the session, so a prize paid since the screen read the list
        // is never deleted.
        if (anyPaid(c, game))
            return Refusal<PrizeListRefusal>{PrizeListRefusal::PrizeGiven, {ClearRefusedText()}};
        deleteGameRows(session, game);
        return Nothing{};
    });
}

WriteOutcome<Nothing, PrizeListRefusal> ApplyPrizeSplit(const Actor &actor, const PrizeGame &game, Currency pool,
                                                        const QList<Currency> &percents, int step, Remainder remainder)
{
    // An empty split is refused at once, before any access check or session.
    if (percents.isEmpty())
        return WriteOutcome<Nothing, PrizeListRefusal>::refused(PrizeListRefusal::NoPlaces);
    // The grid is worked out before the session starts and only written inside it. Place numbers
    // run 1..n in the order of the percentages.
    PrizeGrid grid{pool, {}};
    for (qsizetype i = 0; i < percents.size(); ++i) {
        PrizePlace p;
        p.place = i + 1;
        p.percent = percents.at(i);
        grid.places << p;
    }
    grid.amountsFromPercents(step);
    if (remainder == Remainder::OnLastPlace)
        grid.settleRemainder(step);
    return runPrizeListChange<Nothing>(actor, [&](WriteSession &session) -> WriteStep<Nothing, PrizeListRefusal> {
        db::Connection &c = session.connection();
        if (anyPaid(c, game))
            return Refusal<PrizeListRefusal>{PrizeListRefusal::PrizeGiven, {SplitRefusedText()}};
        // The list is replaced whole: the old rows are deleted and the split's places are inserted
        // as open places carrying this pool.
        deleteGameRows(session, game);
        for (const PrizePlace &p : grid.places)
            addOpenPlace(session, game, pool, p.place, p.amount, p.percent);
        return Nothing{};
    });
}

QString PaidMeanwhileText(const QList<qint64> &places)
{
    QStringList numbers;
    for (const qint64 place : places)
        numbers << QString::number(place);
    // Example: places 3 and 5 give "… place 3, 5".
    return QStringLiteral("Paid on another workstation meanwhile, and so not changed: place ") + numbers.join(QStringLiteral(", "));
}

QString ClearRefusedText()
{
    return QStringLiteral("Cannot clear list because a prize has been given.");
}

QString SplitRefusedText()
{
    return QStringLiteral("Cannot apply prize pool because a prize has been given.");
}
