/*
 * Reads the first config row into what the options screen shows, and saves the screen back after
 * checks. Both the read and the save walk the same list of settings that have a screen control,
 * and treat each one by its role: ticks for booleans, plain text for money and counts, text
 * otherwise. Payment captions carry markers that UnpackPayments turns into flags and PackPayments
 * writes back. SaveSystemOptions checks the level and the fields first, then writes the row in one
 * write session. Only once that session is done does it set this workstation's printers and write
 * the settings file.
 */
#include "shell/options.h"

#include "database/configsettings.h"
#include "database/database.h"
#include "shared/settings.h"
#include "values/currency.h"
#include "values/mMain.h"

namespace {

// Markers inside a payment caption, matched case-sensitively. "<d>" is part of the caption, not a
// marker.
const QString Default = QStringLiteral("<D>");
const QString Qualifier = QStringLiteral("<Q>");
const QString Rebuy = QStringLiteral("<R>");

// The settings that the screen shows.
QList<const config::Setting *> screenSettings()
{
    // Only settings with a non-empty control are kept, so the read and the save touch exactly the
    // same columns.
    QList<const config::Setting *> settings;
    for (const config::Setting &setting : config::Settings())
        if (!setting.control.isEmpty())
            settings << &setting;
    return settings;
}

// A box's text as the row holds it: a money rate or a count as a plain number, Null as nothing.
QString shownText(const db::Query &row, const config::Setting &setting)
{
    const QString &column = setting.column;
    switch (setting.role) {
    case db::Role::Money:
        // A Null column gives an empty box rather than a zero, and the same holds for counts.
        return row.isNull(column) ? QString() : row.money(column).toShortString();
    case db::Role::WideWhole:
        return row.isNull(column) ? QString() : QString::number(row.integer(column));
    default:
        return row.text(column);
    }
}

// What the save stores for a setting of the screen.
QVariant storedValue(const SystemOptions &options, const config::Setting &setting)
{
    // A column the screen never filled gives empty text, because QHash::value returns a default
    // for a missing key.
    const QString text = options.texts.value(setting.column);
    switch (setting.role) {
    case db::Role::Boolean:
        // A missing tick is stored as false.
        return options.ticks.value(setting.column);
    case db::Role::Money:
        return QVariant::fromValue(Currency::fromTyped(text));
    case db::Role::WideWhole:
        // The count is stored as the text's leading number, widened to qint64 for the column.
        return static_cast<qint64>(LeadingNumber(text));
    default:
        return text;
    }
}

QString paymentColumn(int n)
{
    // For example, n = 3 gives "payment_3".
    return QStringLiteral("payment_%1").arg(n);
}

}  // namespace

PaymentRows UnpackPayments(const QStringList &columns)
{
    PaymentRows rows;
    int defaultRow = -1;
    int qualifierRow = -1;
    // The loop runs over the seven rows, not over the columns. Extra columns are ignored, and
    // missing ones give an empty caption through value(i).
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        QString caption = columns.value(i);
        // A later column overwrites the index, so the last "<D>" wins. With markers in columns 2
        // and 5, only row 5 (index 4) is marked.
        if (caption.contains(Default))
            defaultRow = i;
        if (caption.contains(Qualifier))
            qualifierRow = i;
        // Rebuy is kept on every row that has it; unlike the other two marks, there is no single
        // owner.
        rows[i].rebuy = caption.contains(Rebuy);
        // caption is a copy, so remove strips every occurrence without touching the input. The
        // contains checks must come before this line.
        rows[i].caption = caption.remove(Default).remove(Qualifier).remove(Rebuy);
    }
    // The marks are set after the loop, so at most one row gets each of them.
    if (defaultRow >= 0)
        rows[defaultRow].isDefault = true;
    if (qualifierRow >= 0)
        rows[qualifierRow].qualifier = true;
    return rows;
}

QStringList PackPayments(const PaymentRows &rows)
{
    QStringList columns;
    for (const PaymentRow &row : rows) {
        // Blank rows are dropped and later rows move up. With rows A, blank, C, the columns become
        // "A", "C", then empties, and the marks of the blank row are lost.
        if (row.caption.trimmed().isEmpty())
            continue;
        // The caption is written as typed, untrimmed, with the markers always in the order D, Q,
        // R.
        columns << row.caption + (row.isDefault ? Default : QString()) + (row.qualifier ? Qualifier : QString()) +
                       (row.rebuy ? Rebuy : QString());
    }
    if (columns.isEmpty())
        columns = {QStringLiteral("Non-cash<D><R>"), QStringLiteral("Cash<R>"), QStringLiteral("Qualifier<Q>")};
    // The list is padded to seven so the save can index payments[n - 1] for n from 1 to 7. This
    // padding also covers the three-entry fallback.
    while (columns.size() < static_cast<int>(rows.size()))
        columns << QString();
    return columns;
}

const QStringList &SystemStyleCodes()
{
    // The positions match those ReadSystemOptions gives: 0, 1, 2.
    static const QStringList codes{QStringLiteral("VELD"), QStringLiteral("OTHER"), QStringLiteral("INTSLOTS")};
    return codes;
}

SystemOptions ReadSystemOptions(db::Connection &connection)
{
    // Only the row with the lowest id is read.
    db::Query row = connection.select(QStringLiteral("SELECT * FROM config ORDER BY id"));
    if (!row.next())
        throw db::DbError(QStringLiteral("The config table holds no row."));
    SystemOptions options;
    const QString style = row.text(QStringLiteral("system_style"));
    // Any other value, including empty or Null, maps to 1 ("OTHER"), so a read never leaves the
    // style at -1.
    options.style = style == QLatin1String("VELD") ? 0 : (style == QLatin1String("INTSLOTS") ? 2 : 1);
    for (const config::Setting *setting : screenSettings()) {
        const QString &column = setting->column;
        if (setting->role == db::Role::Boolean)
            options.ticks[column] = !row.isNull(column) && row.boolean(column);
        else
            options.texts[column] = shownText(row, *setting);
    }
    QStringList payments;
    for (int n = 1; n <= 7; ++n)
        payments << row.text(paymentColumn(n));
    options.payments = UnpackPayments(payments);
    return options;
}

OptionsSaveResult SaveSystemOptions(const Actor &actor, SystemOptions &options)
{
    // A refusal carries no code and a single line saying why.
    const auto refused = [](const QString &why) { return OptionsSaveResult::refused(Nothing(), {why}); };
    // The level is checked before anything else, so a caller without the level learns nothing
    // about the fields.
    if (auto refusal = RequireLevel(actor, AccessLevel::Administrator, QStringLiteral("change the system options")))
        return refused(*refusal);
    // With FPP ticked, both the percent and the value must parse to a non-zero amount.
    if (options.tick("use_fpp") && (Currency::fromTyped(options.text("fpp_percent")).isZero() ||
                                    Currency::fromTyped(options.text("fpp_value")).isZero()))
        return refused(QStringLiteral("To use FPP you must complete all details.\nIe. enter the % and $ amounts."));
    const QString nickname = options.text("nickname");
    if (nickname.trimmed().isEmpty())
        return refused(QStringLiteral("You must enter a description to be used\nfor the \"nickname\"."));
    if (options.text("playernumber").trimmed().isEmpty())
        return refused(QStringLiteral("You must enter a description to be used\nfor the \"player number\"."));
    QStringList notices;
    // This changes the caller's options: nickname_blank is forced on and a notice is added.
    if (options.tick("nickname_duplicates") && !options.tick("nickname_blank")) {
        // The name in brackets is left out when it is "NICKNAME" in any case. For example, "Alias"
        // gives "(Alias)".
        const QString named = nickname.toUpper() == QLatin1String("NICKNAME")
                                  ? QString()
                                  : QStringLiteral("(") + nickname + QStringLiteral(")");
        notices << QStringLiteral("Please note: \"Nickname\" ") + named +
                       QStringLiteral(" cannot be\nblank if duplicates are not allowed");
        options.ticks[QStringLiteral("nickname_blank")] = true;
    }
    // A count of digits below one makes no player number: the default of eight.
    if (LeadingNumber(options.text("player_no_digits")) < 1)
        options.texts[QStringLiteral("player_no_digits")] = QStringLiteral("8");

    db::Row row;
    // A style of -1 or out of range leaves system_style out of the row, so the stored value stays.
    if (options.style >= 0 && options.style < SystemStyleCodes().size())
        row.set(QStringLiteral("system_style"), SystemStyleCodes()[options.style]);
    for (const config::Setting *setting : screenSettings())
        row.set(setting->column, storedValue(options, *setting));
    const QStringList payments = PackPayments(options.payments);
    // PackPayments always returns at least seven entries, so this indexing stays in range.
    for (int n = 1; n <= 7; ++n)
        row.set(paymentColumn(n), payments[n - 1]);
    OptionsSaveResult result =
        RunWrite<QStringList, Nothing>([&row, &notices](WriteSession &session) -> WriteStep<QStringList, Nothing> {
            db::Connection &c = session.connection();
            // The first id is read again inside the session. An invalid QVariant means the table
            // is empty.
            const QVariant first = c.scalar(QStringLiteral("SELECT id FROM config ORDER BY id"));
            if (!first.isValid())
                throw db::DbError(QStringLiteral("The config table holds no row."));
            // Only that one row is updated.
            c.update(QStringLiteral("config"), row, QStringLiteral("id = ?"), {first});
            return notices;
        });
    // A refused or unfinished save returns here, before the printers or the settings file change.
    if (!result.done())
        return result;

    mMain::ReceiptPrinter = options.receiptPrinter;
    mMain::CardPrinter = options.cardPrinter;
    // The header says this throws FatalStartupError when the settings file cannot be written.
    IniFile(QStringLiteral("write"));
    // The restart notice always comes last, after any nickname notice.
    result.value << QStringLiteral("In order for changes to take effect ALL\nworkstations should exit and re-start Kivor.");
    return result;
}
