/*
 * Reads, checks, saves and deletes player rows. A save passes a permission check and validation,
 * then is validated again inside a write session. There, playerRow builds the column values,
 * NextPlayerNumber hands out an automatic number when adding, and PropagatePlayerName copies a
 * changed name to journal rows and table seats. Player numbers are compared by the digit value
 * PlayerNumberValue gives, and dialog texts are stored as empty strings rather than Null. Deleting
 * needs supervisor level and is refused while the player has any journal row.
 */
#include "players/playerrecord.h"

#include "database/wallclock.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// The player number of the walk-in.
constexpr qint64 WalkInNumber = 1;

// How many candidate numbers NextPlayerNumber reads at once.
constexpr qint64 NumberWindow = 1000;

QString numberCaption(const PlayerOptions &options)
{
    return ProperCaseKeepCapitals(options.playerNumberCaption);
}

// The smallest number with one digit more than the given one (the largest there is past 18 digits).
qint64 nextLength(qint64 number)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    qint64 power = 1;
    // Finds the power of ten with the same number of digits: 123 gives 100 and so returns 1000,
    // while 9 and 0 give 1 and so return 10.
    while (power <= number / 10)
        power *= 10;
    // Past 18 digits the next power of ten would overflow qint64, so the largest value is returned
    // instead.
    return power > largest / 10 ? largest : power * 10;
}

// A box's text as written: an empty box gives empty text, never Null.
QString typed(const QString &text)
{
    // Null text becomes "", so the column gets an empty string.
    return text.isNull() ? QStringLiteral("") : text;
}

// The columns of the save, in the order they are assigned.
db::Row playerRow(const PlayerSave &save)
{
    const PlayerEntries &e = save.entries;
    const LoadedValues &l = save.loaded;
    const QString number = PlayerNumberValue(e.playerNumber);
    const bool numberChanged = number != l.playerNumber;
    // Only the names, contact fields, address boxes, post code or number mark the record as
    // edited. A change to notes, nickname, gender or the other boxes alone leaves the update date
    // and type as they were.
    const bool changed = e.lastName != l.lastName || e.firstName != l.firstName || e.mobile != l.mobile ||
                         e.phone != l.phone || e.email != l.email || e.streetBox != l.street ||
                         e.suburbBox != l.suburb || e.postcode != l.postcode || numberChanged;
    db::Row row;
    // When the value changes, the text the record held before is kept in old_player_number.
    if (numberChanged)
        row.set(QStringLiteral("old_player_number"), typed(l.playerNumberText));
    if (changed) {
        row.set(QStringLiteral("last_update_date"), Now().date());
        row.set(QStringLiteral("last_update_type"), QStringLiteral("EDIT"));
    }
    const QString lastName = ProperCaseName(e.lastName);
    const QString firstName = ProperCaseName(e.firstName);
    row.set(QStringLiteral("last_name"), typed(lastName))
        .set(QStringLiteral("first_name"), typed(firstName))
        .set(QStringLiteral("other_names"), typed(ProperCaseName(e.otherNames)))
        .set(QStringLiteral("mobile"), typed(e.mobile))
        .set(QStringLiteral("nickname"), typed(e.nickname))
        .set(QStringLiteral("phone"), typed(e.phone))
        .set(QStringLiteral("email"), typed(e.email))
        .set(QStringLiteral("street"), typed(ProperCaseName(e.street)))
        .set(QStringLiteral("suburb"), typed(ProperCaseName(e.suburb)))
        .set(QStringLiteral("postcode"), typed(e.postcode))
        .set(QStringLiteral("collect_venue_name"), typed(e.collectVenueName))
        .set(QStringLiteral("notes"), typed(e.notes))
        .set(QStringLiteral("gender"), typed(e.gender))
        .set(QStringLiteral("source"), typed(e.source))
        .set(QStringLiteral("dob"), e.dob);
    // A number is written only when its value changed, so an edit never rewrites a stored "007".
    if (!save.options.autoPlayerNo && numberChanged)
        row.set(QStringLiteral("player_number"), number);
    // Totals are set to zero only for a new player, so an edit never touches them.
    if (save.adding)
        SetNewPlayerTotals(row);
    // The search key is built from the proper-cased names, the same text that is written to the
    // name columns.
    row.set(QStringLiteral("soundex"), PlayerSearchKey(firstName, lastName));
    return row;
}

}  // namespace

std::optional<StoredPlayer> ReadPlayer(db::Connection &connection, qint64 id)
{
    db::Query q = connection.select(
        QStringLiteral("SELECT id, last_name, first_name, other_names, mobile, nickname, phone, email, street, suburb, "
                       "postcode, collect_venue_name, notes, gender, source, player_number, dob, "
                       "last_tournament_play_date FROM players WHERE id = ?"),
        {id});
    if (!q.next())
        return std::nullopt;
    StoredPlayer p;
    p.id = q.integer(QStringLiteral("id"));
    p.lastName = q.text(QStringLiteral("last_name"));
    p.firstName = q.text(QStringLiteral("first_name"));
    p.otherNames = q.text(QStringLiteral("other_names"));
    p.mobile = q.text(QStringLiteral("mobile"));
    p.nickname = q.text(QStringLiteral("nickname"));
    p.phone = q.text(QStringLiteral("phone"));
    p.email = q.text(QStringLiteral("email"));
    p.street = q.text(QStringLiteral("street"));
    p.suburb = q.text(QStringLiteral("suburb"));
    p.postcode = q.text(QStringLiteral("postcode"));
    p.collectVenueName = q.text(QStringLiteral("collect_venue_name"));
    p.notes = q.text(QStringLiteral("notes"));
    p.gender = q.text(QStringLiteral("gender"));
    p.source = q.text(QStringLiteral("source"));
    p.playerNumber = q.text(QStringLiteral("player_number"));
    p.dob = q.date(QStringLiteral("dob"));
    p.lastTournamentPlayDate = q.date(QStringLiteral("last_tournament_play_date"));
    return p;
}

QStringList ValidatePlayer(db::Connection &connection, const PlayerSave &save)
{
    const PlayerEntries &e = save.entries;
    const PlayerOptions &options = save.options;
    const QString duplicate = QStringLiteral(" has already been used (duplicates not allowed)");
    QStringList errors;
    // A name of blanks is no name.
    if (e.lastName.trimmed().isEmpty())
        errors << QStringLiteral("- Last name not entered");
    if (e.firstName.trimmed().isEmpty())
        errors << QStringLiteral("- First name not entered");
    if (!options.autoPlayerNo) {
        // The number is checked against other players only when its digit value differs from the
        // loaded one, so keeping one's own number is not a duplicate.
        const QString number = PlayerNumberValue(e.playerNumber);
        if (number.isEmpty())
            errors << QStringLiteral("- ") + numberCaption(options) + QStringLiteral(" not entered");
        else if (number != save.loaded.playerNumber && PlayerNumberExists(connection, e.playerNumber))
            errors << QStringLiteral("- ") + numberCaption(options) + duplicate;
    }
    // The nickname is compared trimmed, so blanks alone count as empty and a trailing blank is no
    // change.
    const QString nickname = e.nickname.trimmed();
    if (options.nicknameRequired && nickname.isEmpty())
        errors << QStringLiteral("- ") + options.nicknameCaption + QStringLiteral(" cannot be blank");
    // When adding there is no own row yet, so id 0 is passed as the row to skip. An unchanged
    // nickname is not looked up at all.
    if (options.nicknameUnique && !nickname.isEmpty() && nickname != save.loaded.nickname.trimmed() &&
        NicknameExists(connection, nickname, save.adding ? 0 : save.playerId))
        errors << QStringLiteral("- ") + options.nicknameCaption + duplicate;
    if (!e.email.isEmpty() && !IsValidEmail(e.email))
        errors << QStringLiteral("- The email address in not valid");
    return errors;
}

PlayerSaveResult SavePlayerRecord(db::Connection &connection, const PlayerSave &save)
{
    // The permission check comes first, so a refused actor causes no database read.
    if (auto refusal = RequireLevel(save.options.actor, AccessLevel::Cashier, QStringLiteral("save players")))
        return PlayerSaveResult::refused(PlayerRefusal::NotAllowed, {*refusal});
    try {
        // This first validation runs outside the write session, so an error list can come back
        // without entering it. A database error here becomes a failure result.
        if (const QStringList errors = ValidatePlayer(connection, save); !errors.isEmpty())
            return PlayerSaveResult::refused(PlayerRefusal::Invalid, errors);
    } catch (const db::DbError &error) {
        return PlayerSaveResult::failed(error.description());
    }
    return RunWrite<qint64, PlayerRefusal>([&save](WriteSession &session) -> WriteStep<qint64, PlayerRefusal> {
        db::Connection &c = session.connection();
        // What was checked before the lock is no proof: check again on what the session reads.
        if (const QStringList errors = ValidatePlayer(c, save); !errors.isEmpty())
            return Refusal<PlayerRefusal>{PlayerRefusal::Invalid, errors};
        db::Row row = playerRow(save);
        qint64 id = save.playerId;
        if (save.adding) {
            // An automatic number is taken only when adding. An edit keeps the stored number,
            // because playerRow writes none while autoPlayerNo is set.
            if (save.options.autoPlayerNo)
                row.set(QStringLiteral("player_number"), QString::number(NextPlayerNumber(session)));
            id = c.insert(QStringLiteral("players"), row);
        } else if (c.update(QStringLiteral("players"), row, QStringLiteral("id = ?"), {save.playerId}) != 1) {
            return Refusal<PlayerRefusal>{PlayerRefusal::Gone, {}};
        }
        // The name is propagated in the same session as the player's update or insert.
        PropagatePlayerName(session, save.adding, save.playerId, save.loaded.firstName, save.loaded.lastName,
                            save.entries.firstName, save.entries.lastName);
        return id;
    });
}

bool IsValidEmail(const QString &text)
{
    if (text.contains(u' '))
        return false;
    // Exactly one "@" is allowed, so its first and last positions must agree.
    const qsizetype at = text.indexOf(u'@');
    if (at < 0 || at != text.lastIndexOf(u'@'))
        return false;
    if (text.contains(QLatin1String("@.")) || text.contains(QLatin1String(".@")))
        return false;
    const QString afterAt = text.mid(at + 2);  // from the second character after the "@"
    if (!afterAt.contains(u'.') || afterAt.contains(QLatin1String("..")))
        return false;
    return !text.endsWith(u'.');
}

QString PlayerNumberValue(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype digits = 0;
    while (digits < trimmed.size() && trimmed.at(digits) >= u'0' && trimmed.at(digits) <= u'9')
        ++digits;
    // Only the leading digits count: " 0042x" uses "0042", and text that starts with no digit
    // gives an empty value.
    return db::DigitsValue(trimmed.left(digits));
}

bool PlayerNumberExists(db::Connection &connection, const QString &text)
{
    const QString number = PlayerNumberValue(text);
    // An empty value is never looked up, so a number box without digits finds no duplicate.
    return !number.isEmpty() &&
           connection
               .scalar(QStringLiteral("SELECT 1 FROM players WHERE %1 = ? LIMIT 1")
                           .arg(connection.dialect().digitsValue(QStringLiteral("player_number"))),
                       {number})
               .isValid();
}

bool NicknameExists(db::Connection &connection, const QString &nickname, qint64 exceptPlayerId)
{
    // A player's own row is no duplicate of itself, so changing only the capitals of one's own
    // nickname is allowed.
    const db::Condition same = db::Dialect::equalsFolded(QStringLiteral("nickname_folded"), nickname.trimmed());
    return connection
        .scalar(QStringLiteral("SELECT 1 FROM players WHERE %1 AND id <> ? LIMIT 1").arg(same.sql),
                same.params + QVariantList{exceptPlayerId})
        .isValid();
}

void SetNewPlayerTotals(db::Row &row)
{
    // Points and money totals start at zero for players added by the dialog and by import alike.
    row.set(QStringLiteral("points"), 0)
        .set(QStringLiteral("total_buyin_to_date"), Currency())
        .set(QStringLiteral("total_prizes_to_date"), Currency())
        .set(QStringLiteral("fpp_points"), 0);
}

db::Row ImportedPlayerRow(const QDate &dob)
{
    db::Row row;
    row.set(QStringLiteral("gender"), QStringLiteral("Male"))
        .set(QStringLiteral("source"), QStringLiteral("Import"))
        .set(QStringLiteral("dob"), dob);
    SetNewPlayerTotals(row);
    return row;
}

qint64 NextPlayerNumber(WriteSession &session)
{
    db::Connection &connection = session.connection();
    db::Query counter =
        connection.select(QStringLiteral("SELECT id, player_number FROM playernumber ORDER BY id LIMIT 1"));
    if (!counter.next())
        throw db::DbError(QStringLiteral("The playernumber table holds no row."));
    const qint64 counterId = counter.integer(QStringLiteral("id"));
    // "1" stands for the walk-in, whom the desk sells without any entry check: never a player's.
    qint64 candidate = std::max<qint64>(counter.integer(QStringLiteral("player_number")) + 1, WalkInNumber + 1);
    // The numbers in use are read a window at a time, so a long run of them costs few queries. A
    // window holds numbers of one length, which compare as texts as they do as numbers.
    for (;;) {
        const QString first = QString::number(candidate);
        // A window stops at the next length. For example, candidate 995 checks 995 to 999 only,
        // and 1000 then starts a new four-digit window.
        const qint64 end = std::min(candidate + NumberWindow, nextLength(candidate));
        QSet<qint64> used;
        db::Query q = connection.select(
            QStringLiteral("SELECT %1 AS used FROM players WHERE %1 BETWEEN ? AND ? AND length(%1) = ?")
                .arg(connection.dialect().digitsValue(QStringLiteral("player_number"))),
            {first, QString::number(end - 1), first.size()});
        while (q.next())
            used.insert(q.text(QStringLiteral("used")).toLongLong());
        // The first number in the window that is not in use ends the search. A fully used window
        // moves the candidate to end, and the next window is read.
        while (candidate < end && used.contains(candidate))
            ++candidate;
        if (candidate < end)
            break;
    }
    // The counter keeps the number handed out, so the next call starts one past it.
    connection.update(QStringLiteral("playernumber"), db::Row().set(QStringLiteral("player_number"), candidate),
                      QStringLiteral("id = ?"), {counterId});
    return candidate;
}

void PropagatePlayerName(WriteSession &session, bool adding, qint64 playerId, const QString &loadedFirst,
                         const QString &loadedLast, const QString &firstBox, const QString &lastBox)
{
    db::Connection &connection = session.connection();
    // A new player has no journal rows or seats to rename.
    if (adding)
        return;
    // Blanks and capitals are ignored: first "Ann" with last "Lee" and first "ann" with last "LEE"
    // both give "ANNLEE", so no row is rewritten.
    const auto key = [](const QString &first, const QString &last) {
        return QString(first + last).remove(u' ').toUpper();
    };
    if (key(loadedFirst, loadedLast) == key(firstBox, lastBox))
        return;
    const QString name = ProperCaseName(firstBox) + u' ' + ProperCaseName(lastBox);
    connection.exec(QStringLiteral("UPDATE transactions SET player_name = ? WHERE player_id = ?"), {name, playerId});
    // Only the slots this player still holds: a slot an old journal row names may belong to
    // another player by now.
    for (int n = 1; n <= db::SeatsPerTableRow; ++n)
        connection.exec(QStringLiteral("UPDATE tables SET %1 = ? WHERE %2 = ?")
                            .arg(db::SeatColumn(n, QStringLiteral("pname")), db::SeatColumn(n, QStringLiteral("pid"))),
                        {name, playerId});
}

PlayerDeleteResult DeletePlayerRecord(const Actor &actor, qint64 playerId)
{
    if (auto refusal = RequireLevel(actor, AccessLevel::Supervisor, QStringLiteral("delete")))
        return PlayerDeleteResult::refused(PlayerRefusal::NotAllowed, {*refusal});
    return RunWrite<Nothing, PlayerRefusal>([playerId](WriteSession &session) -> WriteStep<Nothing, PlayerRefusal> {
        db::Connection &c = session.connection();
        // Checked in the session, so a buy-in written meanwhile on another workstation is seen.
        if (c.scalar(QStringLiteral("SELECT 1 FROM transactions WHERE player_id = ? LIMIT 1"), {playerId}).isValid())
            return Refusal<PlayerRefusal>{PlayerRefusal::HasTransactions, {}};
        // Deleting no row means the row was already gone, which is reported as Gone.
        if (c.exec(QStringLiteral("DELETE FROM players WHERE id = ?"), {playerId}) != 1)
            return Refusal<PlayerRefusal>{PlayerRefusal::Gone, {}};
        return Nothing();
    });
}

PlayerOptions PlayerOptionsFromSettings()
{
    PlayerOptions options;
    // This is a snapshot of the current settings and logged-in actor, so options made earlier do
    // not see later changes.
    options.actor = mMain::LoggedInActor();
    options.autoPlayerNo = mMain::AutoPlayerNo;
    options.nicknameRequired = mMain::NicknameRequired;
    options.nicknameUnique = mMain::NicknameUnique;
    options.nicknameCaption = mMain::NicknameCaption;
    options.playerNumberCaption = mMain::PlayerNumberCaption;
    return options;
}
