/*
 * Maps the tournament table to TournamentRecord: TournamentFrom reads a row by column name, and
 * SaveTournamentRecord checks the access level and ValidateTournament, then inserts or updates in
 * one RunWrite and copies the name, date, time and points onto the tournament's receipt rows.
 * Insert and update share editorColumns, so both write the same edited columns.
 * ReadTournamentLocks reports whether receipts, rebuys, add-ons or tables exist for a tournament,
 * and SetFlightClosed changes a flight only when its closed mark really flips.
 */
#include "tournaments/tournamentrecord.h"

#include "journal/journal.h"

namespace {

bool exists(db::Connection &connection, const QString &sql, const QVariantList &params)
{
    // A valid scalar means the query found a row; each caller's LIMIT 1 stops at the first.
    return connection.scalar(sql, params).isValid();
}

bool hasJournalRows(db::Connection &connection, qint64 tournamentId, const QString &type)
{
    return exists(connection, QStringLiteral("SELECT 1 FROM transactions WHERE tournament_id = ? AND type = ? LIMIT 1"),
                  {tournamentId, type});
}

bool hasTables(db::Connection &connection, qint64 tournamentId)
{
    return exists(connection, QStringLiteral("SELECT 1 FROM tables WHERE tournament_id = ? LIMIT 1"), {tournamentId});
}

// The columns the dialog edits, but for the tables count and the seats per table.
db::Row editorColumns(const TournamentRecord &t)
{
    db::Row row;
    row.set(QStringLiteral("event_name"), t.eventName)
        .set(QStringLiteral("date"), t.date)
        .set(QStringLiteral("time"), t.time)
        .set(QStringLiteral("venue"), t.venue)
        .set(QStringLiteral("admin_fee"), t.adminFee)
        .set(QStringLiteral("buy_in"), t.buyIn)
        .set(QStringLiteral("other_fee"), t.otherFee)
        .set(QStringLiteral("type"), t.type)
        .set(QStringLiteral("prize_guarantee"), t.prizeGuarantee)
        .set(QStringLiteral("prize_contribution"), t.prizeContribution)
        .set(QStringLiteral("re_buy"), t.reBuy)
        .set(QStringLiteral("rebuy_admin"), t.rebuyAdmin)
        .set(QStringLiteral("rebuy_other"), t.rebuyOther)
        .set(QStringLiteral("addon"), t.addon)
        .set(QStringLiteral("addon_admin"), t.addonAdmin)
        .set(QStringLiteral("addon_other"), t.addonOther)
        .set(QStringLiteral("non_cash"), t.nonCash)
        .set(QStringLiteral("duplicate"), t.duplicate)
        .set(QStringLiteral("print_receipt"), t.printReceipt)
        .set(QStringLiteral("manual_seating"), t.manualSeating)
        .set(QStringLiteral("points"), t.points)
        .set(QStringLiteral("total_points"), t.totalPoints)
        .set(QStringLiteral("allow_rebuy"), t.allowRebuy)
        .set(QStringLiteral("re_buy_round"), t.reBuyRound)
        .set(QStringLiteral("allow_addon"), t.allowAddon)
        .set(QStringLiteral("addon_no"), t.addonNo)
        .set(QStringLiteral("pointstype"), t.pointstype)
        .set(QStringLiteral("closed"), t.closed);
    return row;
}

qint64 insertTournament(WriteSession &session, const TournamentRecord &t)
{
    db::Connection &connection = session.connection();
    db::Row row = editorColumns(t);
    // A new row gets counts and totals of 0, rake_percent 10 and flight_id 0, so it is linked to
    // no flight; only here are tables and seats_per_table written unconditionally.
    row.set(QStringLiteral("tables"), t.tables)
        .set(QStringLiteral("seats_per_table"), t.seatsPerTable)
        .set(QStringLiteral("rake_percent"), 10)
        .set(QStringLiteral("total_collected"), Currency())
        .set(QStringLiteral("total_paid"), 0)
        .set(QStringLiteral("no_of_entries"), 0)
        .set(QStringLiteral("banked"), 0)
        .set(QStringLiteral("flight_id"), 0);
    // insert answers the new row's id.
    return connection.insert(QStringLiteral("tournament"), row);
}

// Stores an edit; false when the row is gone. Tables and seats that another workstation added
// while the dialog was open are kept: the tables count is never written back, and the seats per
// table only while the tournament has no table, checked here in the session.
bool updateTournament(WriteSession &session, const TournamentRecord &t)
{
    db::Connection &connection = session.connection();
    db::Row row = editorColumns(t);
    // The check and the update run in the same session, so seats_per_table keeps its stored value
    // once any table row exists.
    if (!hasTables(connection, t.id))
        row.set(QStringLiteral("seats_per_table"), t.seatsPerTable);
    // One affected row means the tournament was still there; 0 makes the save refused as Gone.
    return connection.update(QStringLiteral("tournament"), row, QStringLiteral("id = ?"), {t.id}) == 1;
}

// The buy-in rows carry the tournament's name, date, time, entry points and points series.
void copyOntoBuyIns(WriteSession &session, const TournamentRecord &t, qint64 id)
{
    db::Connection &connection = session.connection();
    // Only rows of the receipt kind are updated; rebuy and add-on rows keep what they had.
    connection.exec(QStringLiteral("UPDATE transactions SET event_name = ?, event_date = ?, event_time = ?, "
                                   "points = ?, pointstype = ? WHERE tournament_id = ? AND type = ?"),
                    {t.eventName, t.date, t.time, t.points, t.pointstype, id, journal::Receipt().stored});
}

}  // namespace

std::optional<TournamentRecord> ReadTournament(db::Connection &connection, qint64 id)
{
    // SELECT * lets TournamentFrom read every column it needs by name.
    db::Query q = connection.select(QStringLiteral("SELECT * FROM tournament WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return TournamentFrom(q);
}

TournamentRecord TournamentFrom(const db::Query &q)
{
    TournamentRecord t;
    t.id = q.integer(QStringLiteral("id"));
    t.eventName = q.text(QStringLiteral("event_name"));
    t.date = q.date(QStringLiteral("date"));
    t.time = q.time(QStringLiteral("time"));
    t.venue = q.text(QStringLiteral("venue"));
    t.venueId = q.integer(QStringLiteral("venueid"));
    t.type = q.text(QStringLiteral("type"));
    t.tables = static_cast<int>(q.integer(QStringLiteral("tables")));
    t.seatsPerTable = static_cast<int>(q.integer(QStringLiteral("seats_per_table")));
    t.buyIn = q.money(QStringLiteral("buy_in"));
    t.adminFee = q.money(QStringLiteral("admin_fee"));
    t.otherFee = q.money(QStringLiteral("other_fee"));
    t.reBuy = q.money(QStringLiteral("re_buy"));
    t.rebuyAdmin = q.money(QStringLiteral("rebuy_admin"));
    t.rebuyOther = q.money(QStringLiteral("rebuy_other"));
    t.addon = q.money(QStringLiteral("addon"));
    t.addonAdmin = q.money(QStringLiteral("addon_admin"));
    t.addonOther = q.money(QStringLiteral("addon_other"));
    t.prizeGuarantee = q.money(QStringLiteral("prize_guarantee"));
    t.prizeContribution = q.money(QStringLiteral("prize_contribution"));
    t.allowRebuy = q.boolean(QStringLiteral("allow_rebuy"));
    t.reBuyRound = static_cast<int>(q.integer(QStringLiteral("re_buy_round")));
    t.allowAddon = q.boolean(QStringLiteral("allow_addon"));
    t.addonNo = static_cast<int>(q.integer(QStringLiteral("addon_no")));
    t.nonCash = q.boolean(QStringLiteral("non_cash"));
    t.duplicate = q.boolean(QStringLiteral("duplicate"));
    t.printReceipt = q.boolean(QStringLiteral("print_receipt"));
    t.manualSeating = q.boolean(QStringLiteral("manual_seating"));
    t.points = RoundHalfEven(q.number(QStringLiteral("points")));
    t.totalPoints = q.integer(QStringLiteral("total_points"));
    t.pointstype = q.integer(QStringLiteral("pointstype"));
    t.totalCollected = q.money(QStringLiteral("total_collected"));
    t.noOfEntries = static_cast<int>(q.integer(QStringLiteral("no_of_entries")));
    t.closed = q.isNull(QStringLiteral("closed")) || q.boolean(QStringLiteral("closed"));
    t.flightId = q.integer(QStringLiteral("flight_id"));
    return t;
}

QStringList TournamentVenues(db::Connection &connection)
{
    QStringList venues;
    // There is no ORDER BY, so the distinct venues come in whatever order the database returns.
    db::Query q = connection.select(QStringLiteral("SELECT DISTINCT venue FROM tournament WHERE venue IS NOT NULL"));
    while (q.next())
        venues << q.text(QStringLiteral("venue"));
    return venues;
}

QList<QPair<qint64, QString>> PointsSeries(db::Connection &connection)
{
    QList<QPair<qint64, QString>> series;
    db::Query q = connection.select(QStringLiteral("SELECT id, points_name FROM pointstype ORDER BY id"));
    while (q.next())
        series.append({q.integer(QStringLiteral("id")), q.text(QStringLiteral("points_name"))});
    return series;
}

TournamentLocks ReadTournamentLocks(db::Connection &connection, qint64 tournamentId)
{
    TournamentLocks locks;
    // Four separate queries, each stopping at its first row.
    locks.hasReceipts = hasJournalRows(connection, tournamentId, journal::Receipt().stored);
    locks.hasRebuys = hasJournalRows(connection, tournamentId, journal::PlayerRebuy().stored);
    locks.hasAddons = hasJournalRows(connection, tournamentId, journal::PlayerAddon().stored);
    locks.hasTables = hasTables(connection, tournamentId);
    return locks;
}

void ZeroFeesOfZeroPrices(TournamentRecord &t)
{
    // A zero price clears both its fees, so the price check in ValidateTournament then passes.
    // Example: a rebuy of 0 with admin 2 and other 1 becomes 0, 0 and 0, and 0 < 0 is false.
    const auto zeroFees = [](Currency price, Currency &admin, Currency &other) {
        if (price.isZero())
            admin = other = Currency();
    };
    zeroFees(t.buyIn, t.adminFee, t.otherFee);
    zeroFees(t.reBuy, t.rebuyAdmin, t.rebuyOther);
    zeroFees(t.addon, t.addonAdmin, t.addonOther);
}

QStringList ValidateTournament(const TournamentRecord &t)
{
    // Every failed rule adds its line, so all errors show at once; an empty list means the record
    // may be saved.
    QStringList errors;
    if (t.eventName.isEmpty())
        errors << QStringLiteral("- You must enter a name");
    // Example: 0 or 13 seats fail, while 1 and 12 pass.
    if (t.seatsPerTable < 1 || t.seatsPerTable > 12)
        errors << QStringLiteral("- No of seats must be between 1 and 12");
    // A price equal to its two fees passes; the rebuy and add-on prices are checked even when
    // rebuys and add-ons are not allowed.
    if (t.buyIn < t.adminFee + t.otherFee)
        errors << QStringLiteral("- ENTRY COST: Admin Fee + Other, must be less than Entry Cost");
    // Example: a rebuy of 100 with fees 10 and 90 passes, as 100 < 100 is false; with 10 and 91 it
    // fails.
    if (t.reBuy < t.rebuyAdmin + t.rebuyOther)
        errors << QStringLiteral("- REBUY: Admin Fee + Other, must be less than Rebuy");
    if (t.addon < t.addonAdmin + t.addonOther)
        errors << QStringLiteral("- ADD-ON: Admin Fee + Other, must be less than Add-on");
    return errors;
}

TournamentSaveResult SaveTournamentRecord(const TournamentSave &save)
{
    // Access and validation are checked before any write session opens; the fees are validated as
    // given, since ZeroFeesOfZeroPrices is not applied here.
    if (auto refusal = RequireLevel(save.actor, AccessLevel::Supervisor, QStringLiteral("save tournaments")))
        return TournamentSaveResult::refused(TournamentRefusal::NotAllowed, {*refusal});
    const TournamentRecord &t = save.entries;
    if (const QStringList errors = ValidateTournament(t); !errors.isEmpty())
        return TournamentSaveResult::refused(TournamentRefusal::Invalid, errors);
    using Step = WriteStep<StoredTournament, TournamentRefusal>;
    return RunWrite<StoredTournament, TournamentRefusal>([&save, &t](WriteSession &session) -> Step {
        db::Connection &c = session.connection();
        StoredTournament stored;
        // When adding, t.id is not used; the id comes from the insert.
        if (save.adding) {
            stored.id = insertTournament(session, t);
        } else {
            if (!updateTournament(session, t))
                return Refusal<TournamentRefusal>{TournamentRefusal::Gone, {}};
            stored.id = t.id;
            // Only a closed tournament opened again reopens its linked tournament; closing one
            // never closes the linked tournament.
            if (save.closedAtOpening && !t.closed) {
                // The link is read from the row in this session rather than from t.flightId, so a
                // link changed since the dialog read the record counts.
                const qint64 flightId =
                    c.scalar(QStringLiteral("SELECT flight_id FROM tournament WHERE id = ?"), {t.id}).toLongLong();
                // flightReopened is true only when the tournament has a flight and SetFlightClosed
                // actually changed it.
                stored.flightReopened = flightId > 0 && SetFlightClosed(session, flightId, false);
            }
        }
        // This also runs for a new tournament, where no receipt row carries its id yet, so nothing
        // changes.
        copyOntoBuyIns(session, t, stored.id);
        return stored;
    });
}

bool SetFlightClosed(WriteSession &session, qint64 flightId, bool closed)
{
    db::Connection &connection = session.connection();
    // closed = !closed in the WHERE makes the update match only a flight whose mark differs.
    // Example: reopening a closed flight matches and answers true; reopening an open one matches
    // no row and answers false.
    return connection.exec(QStringLiteral("UPDATE flights SET closed = ? WHERE id = ? AND closed = ?"),
                           {closed, flightId, !closed}) == 1;
}

