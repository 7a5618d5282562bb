/*
 * Finds a receipt's row for a copy and, when its player still has the number 0, lets the desk give
 * that player a number and nickname first. The look-up only reads; the registration validates once
 * on the read connection to refuse early, then again inside the write session, where it updates
 * the player's row and then the journal row, each of which must match exactly one row.
 */
#include "receipts/receiptreprint.h"

#include "journal/journal.h"
#include "values/texthelpers.h"

ReprintLookUp LookUpReceiptToReprint(db::Connection &connection, qint64 receiptNo)
{
    ReprintLookUp lookUp;
    const std::optional<StoredReceipt> row = ReadStoredReceipt(connection, receiptNo);
    if (!row)
        return lookUp;
    lookUp.stored = *row;
    lookUp.finding = ReprintFinding::Ready;
    // The number is compared as text: only the exact text "0" counts as missing, and a player no
    // longer in the register leaves the finding Ready.
    const bool numberMissing = lookUp.stored.playerNumber == QLatin1String("0");
    if (numberMissing && lookUp.stored.playerId > 0) {
        if (const std::optional<LatePlayer> player = ReadLatePlayer(connection, lookUp.stored.playerId)) {
            lookUp.finding = ReprintFinding::NeedsPlayerNumber;
            lookUp.player = *player;
        }
    }
    return lookUp;
}

QString ReceiptNotFoundMessage(qint64 receiptNo)
{
    return QStringLiteral("Receipt ") + QString::number(receiptNo) + QStringLiteral(" not found!");
}

std::optional<LatePlayer> ReadLatePlayer(db::Connection &connection, qint64 playerId)
{
    db::Query q = connection.select(QStringLiteral("SELECT first_name, last_name, nickname FROM players WHERE id = ?"),
                                    {playerId});
    if (!q.next())
        return std::nullopt;
    return LatePlayer{q.text(QStringLiteral("first_name")), q.text(QStringLiteral("last_name")),
                      q.text(QStringLiteral("nickname"))};
}

QStringList ValidateLateRegistration(db::Connection &connection, const LateRegistration &r)
{
    const QString duplicate = QStringLiteral(" has already been used (duplicates not allowed)");
    const QString numberCaption = ProperCaseKeepCapitals(r.options.playerNumberCaption);
    QStringList problems;
    // A value below 1, such as text that does not convert to a number and so gives 0, is reported
    // as not entered and is not checked for duplicates.
    if (PlayerNumberValue(r.playerNumber).toLongLong() < 1)
        problems << numberCaption + QStringLiteral(" not entered");
    else if (PlayerNumberExists(connection, r.playerNumber))
        problems << numberCaption + duplicate;
    const QString nickname = r.nickname.trimmed();
    if (r.options.nicknameRequired && nickname.isEmpty())
        problems << r.options.nicknameCaption + QStringLiteral(" cannot be blank");
    // The player's own row is no duplicate of his nickname.
    if (!nickname.isEmpty() && r.options.nicknameUnique && nickname != r.storedNickname.trimmed() &&
        NicknameExists(connection, nickname, r.playerId))
        problems << QStringLiteral("The ") + r.options.nicknameCaption + duplicate;
    return problems;
}

LateRegistrationResult RegisterLatePlayerNumber(const LateRegistration &r)
{
    if (auto refusal = RequireLevel(r.options.actor, AccessLevel::Cashier, QStringLiteral("save players")))
        return LateRegistrationResult::refused(LateRegistrationRefusal::NotAllowed, {*refusal});
    try {
        db::Connection &connection = db::ReadConnection();
        // Checking first on the read connection refuses bad entries without opening a write
        // session; a database error there is reported as failed.
        if (const QStringList problems = ValidateLateRegistration(connection, r); !problems.isEmpty())
            return LateRegistrationResult::refused(LateRegistrationRefusal::Invalid, problems);
    } catch (const db::DbError &error) {
        return LateRegistrationResult::failed(error.description());
    }
    using Step = WriteStep<Nothing, LateRegistrationRefusal>;
    return RunWrite<Nothing, LateRegistrationRefusal>([&r](WriteSession &session) -> Step {
        db::Connection &c = session.connection();
        // Another workstation may have taken the number or the nickname since.
        if (const QStringList problems = ValidateLateRegistration(c, r); !problems.isEmpty())
            return Refusal<LateRegistrationRefusal>{LateRegistrationRefusal::Invalid, problems};
        const QString number = PlayerNumberValue(r.playerNumber);
        const Refusal<LateRegistrationRefusal> gone{LateRegistrationRefusal::Gone,
                                                    {QStringLiteral("This player is no longer in the register.")}};
        // Anything other than exactly one updated player row refuses the whole registration as
        // Gone.
        if (c.update(QStringLiteral("players"),
                     db::Row()
                         .set(QStringLiteral("nickname"), r.nickname.isNull() ? QStringLiteral("") : r.nickname)
                         .set(QStringLiteral("player_number"), number),
                     QStringLiteral("id = ?"), {r.playerId}) != 1)
            return gone;
        // The journal row keeps the number as a double; matching on both id and player id leaves a
        // row of another player untouched and refused as Gone.
        if (c.update(QStringLiteral("transactions"), db::Row().set(QStringLiteral("player_number"), number.toDouble()),
                     QStringLiteral("id = ? AND player_id = ?"), {r.rowId, r.playerId}) != 1)
            return Refusal<LateRegistrationRefusal>{LateRegistrationRefusal::Gone, {QStringLiteral("Receipt not found!")}};
        return Nothing();
    });
}
