#include "shell/options.h"

#include "core/currency.h"
#include "core/database.h"
#include "core/mMain.h"
#include "core/settings.h"

namespace {

const QString Default = QStringLiteral("<D>");
const QString Qualifier = QStringLiteral("<Q>");
const QString Rebuy = QStringLiteral("<R>");

// The ticks of the screen and their columns.
struct FlagColumn {
    const char *column;
    bool SystemOptions::*field;
};
const FlagColumn flagColumns[] = {
    {"print_cards", &SystemOptions::printCards},
    {"mag_cards", &SystemOptions::magCards},
    {"auto_player_no", &SystemOptions::autoPlayerNo},
    {"print_receipts", &SystemOptions::printReceipts},
    {"print_reference_no", &SystemOptions::printReferenceNo},
    {"print_fees", &SystemOptions::printFees},
    {"print_received_by", &SystemOptions::printReceivedBy},
    {"use_fpp", &SystemOptions::useFpp},
    {"datasync", &SystemOptions::datasync},
    {"datasync_manual", &SystemOptions::datasyncManual},
    {"nickname_blank", &SystemOptions::nicknameBlank},
    {"nickname_duplicates", &SystemOptions::nicknameDuplicates},
    {"start_multiseatingchart", &SystemOptions::startMultiSeatingChart},
    {"auto_program_upgrade", &SystemOptions::autoProgramUpgrade},
    {"clock_24hr", &SystemOptions::clock24hr},
    {"user_win_csymbol", &SystemOptions::userWinCsymbol},
    {"hide_tourny", &SystemOptions::hideTourny},
    {"stop_single_table_duplicate", &SystemOptions::stopSingleTableDuplicate},
    {"webservice_lookup", &SystemOptions::webserviceLookup},
};

// The text boxes and their columns.
struct TextColumn {
    const char *column;
    QString SystemOptions::*field;
};
const TextColumn textColumns[] = {
    {"mobile", &SystemOptions::mobile},
    {"playernumber", &SystemOptions::playerNumber},
    {"receipt_header", &SystemOptions::receiptHeader},
    {"receipt_footer", &SystemOptions::receiptFooter},
    {"receipt_footer_2", &SystemOptions::receiptFooter2},
    {"datasync_url", &SystemOptions::datasyncUrl},
    {"nickname", &SystemOptions::nickname},
    {"nationality", &SystemOptions::nationality},
    {"webservice_url", &SystemOptions::webserviceUrl},
    {"venue", &SystemOptions::venue},
};

QString paymentColumn(int n)
{
    return QStringLiteral("payment_%1").arg(n);
}

}  // namespace

PaymentRows UnpackPayments(const QStringList &columns)
{
    PaymentRows rows;
    int defaultRow = -1;
    int qualifierRow = -1;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        QString caption = columns.value(i);
        if (caption.contains(Default))
            defaultRow = i;
        if (caption.contains(Qualifier))
            qualifierRow = i;
        rows[i].rebuy = caption.contains(Rebuy);
        rows[i].caption = caption.remove(Default).remove(Qualifier).remove(Rebuy);
    }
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
        if (row.caption.trimmed().isEmpty())
            continue;
        columns << row.caption + (row.isDefault ? Default : QString()) + (row.qualifier ? Qualifier : QString()) +
                       (row.rebuy ? Rebuy : QString());
    }
    if (columns.isEmpty())
        columns = {QStringLiteral("Non-cash<D><R>"), QStringLiteral("Cash<R>"), QStringLiteral("Qualifier<Q>")};
    while (columns.size() < static_cast<int>(rows.size()))
        columns << QString();
    return columns;
}

const QStringList &SystemStyleCodes()
{
    static const QStringList codes{QStringLiteral("VELD"), QStringLiteral("OTHER"), QStringLiteral("INTSLOTS")};
    return codes;
}

SystemOptions ReadSystemOptions(db::Connection &connection)
{
    db::Query row = connection.select(QStringLiteral("SELECT * FROM config ORDER BY id"));
    if (!row.next())
        throw db::DbError(QStringLiteral("The config table holds no row."));
    SystemOptions options;
    const QString style = row.text(QStringLiteral("system_style"));
    options.style = style == QLatin1String("VELD") ? 0 : (style == QLatin1String("INTSLOTS") ? 2 : 1);
    for (const FlagColumn &flag : flagColumns) {
        const QString column = QString::fromLatin1(flag.column);
        options.*flag.field = !row.isNull(column) && row.boolean(column);
    }
    for (const TextColumn &text : textColumns)
        options.*text.field = row.text(QString::fromLatin1(text.column));
    const auto number = [&row](const char *column, bool money) {
        const QString name = QString::fromLatin1(column);
        if (row.isNull(name))
            return QString();
        return money ? row.money(name).toShortString() : QString::number(row.integer(name));
    };
    options.playerNoDigits = number("player_no_digits", false);
    options.fppPercent = number("fpp_percent", true);
    options.fppValue = number("fpp_value", true);
    QStringList payments;
    for (int n = 1; n <= 7; ++n)
        payments << row.text(paymentColumn(n));
    options.payments = UnpackPayments(payments);
    return options;
}

OptionsSaveResult SaveSystemOptions(int accessLevel, SystemOptions &options)
{
    const auto refused = [](const QString &why) { return OptionsSaveResult::refused(Nothing(), {why}); };
    if (accessLevel < 3)
        return refused(SecurityRefusal(QStringLiteral("change the system options")));
    if (options.useFpp &&
        (Currency::fromLeadingNumber(options.fppPercent).isZero() || Currency::fromLeadingNumber(options.fppValue).isZero()))
        return refused(QStringLiteral("To use FPP you must complete all details.\nIe. enter the % and $ amounts."));
    if (options.nickname.trimmed().isEmpty())
        return refused(QStringLiteral("You must enter a description to be used\nfor the \"nickname\"."));
    if (options.playerNumber.trimmed().isEmpty())
        return refused(QStringLiteral("You must enter a description to be used\nfor the \"player number\"."));
    QStringList notices;
    if (options.nicknameDuplicates && !options.nicknameBlank) {
        const QString named = options.nickname.toUpper() == QLatin1String("NICKNAME")
                                  ? QString()
                                  : QStringLiteral("(") + options.nickname + QStringLiteral(")");
        notices << QStringLiteral("Please note: \"Nickname\" ") + named +
                       QStringLiteral(" cannot be\nblank if duplicates are not allowed");
        options.nicknameBlank = true;
    }
    // A count of digits below one makes no player number: the default of eight.
    qint64 digits = static_cast<qint64>(LeadingNumber(options.playerNoDigits));
    if (digits < 1) {
        options.playerNoDigits = QStringLiteral("8");
        digits = 8;
    }

    db::Row row;
    if (options.style >= 0 && options.style < SystemStyleCodes().size())
        row.set(QStringLiteral("system_style"), SystemStyleCodes()[options.style]);
    for (const FlagColumn &flag : flagColumns)
        row.set(QString::fromLatin1(flag.column), options.*flag.field);
    for (const TextColumn &text : textColumns)
        row.set(QString::fromLatin1(text.column), options.*text.field);
    row.set(QStringLiteral("player_no_digits"), digits);
    row.set(QStringLiteral("fpp_percent"), Currency::fromLeadingNumber(options.fppPercent));
    row.set(QStringLiteral("fpp_value"), Currency::fromLeadingNumber(options.fppValue));
    const QStringList payments = PackPayments(options.payments);
    for (int n = 1; n <= 7; ++n)
        row.set(paymentColumn(n), payments[n - 1]);
    OptionsSaveResult result =
        RunWrite<QStringList, Nothing>([&row, &notices](WriteSession &session) -> WriteStep<QStringList, Nothing> {
            db::Connection &c = session.connection();
            const QVariant first = c.scalar(QStringLiteral("SELECT id FROM config ORDER BY id"));
            if (!first.isValid())
                throw db::DbError(QStringLiteral("The config table holds no row."));
            c.update(QStringLiteral("config"), row, QStringLiteral("id = ?"), {first});
            return notices;
        });
    if (!result.done())
        return result;

    mMain::ReceiptPrinter = options.receiptPrinter;
    mMain::CardPrinter = options.cardPrinter;
    IniFile(QStringLiteral("write"));
    result.value << QStringLiteral("In order for changes to take effect ALL\nworkstations should exit and re-start Kivor.");
    return result;
}
