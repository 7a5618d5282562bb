/*
 * Describes the config table's settings and loads config row values into program variables. Each
 * setting holds its column, role, width, default, an optional international default, the variable
 * it feeds and the screen control that shows it. Settings() builds the list once, and Find,
 * ResetVariables and LoadConfigVariables all walk it. Each value passes through Assign, which
 * converts it for the variable's type and keeps the old value when the input is Null or cannot be
 * converted; user_win_csymbol is read on its own into CurrencySymbol. mMain::ResetState returns
 * every program-wide value to empty or zero.
 */
#include "database/configsettings.h"

#include "values/hosts.h"
#include "values/mMain.h"

#include <limits>
#include <stdexcept>
#include <variant>

namespace config {

namespace {

using db::Role;
using namespace mMain;

// An invalid QVariant, used as the default of columns that start with no value.
const QVariant none;

// The builders below call this with a fixed role and width; inBase, readByClock and international
// then set one more field on the copy they are given.
Setting setting(const char *column, Role role, int width, const QVariant &value, Variable variable,
                const char *control)
{
    Setting s;
    s.column = QString::fromLatin1(column);
    s.role = role;
    s.width = width;
    s.value = value;
    s.variable = variable;
    s.control = QString::fromLatin1(control);
    return s;
}

// Boolean columns carry width 0; the variable and the control default to none and an empty name.
Setting bit(const char *column, const QVariant &value, Variable variable = {}, const char *control = "")
{
    return setting(column, Role::Boolean, 0, value, variable, control);
}

Setting text(const char *column, int width, const QVariant &value, Variable variable = {}, const char *control = "")
{
    return setting(column, Role::Text, width, value, variable, control);
}

Setting inBase(Setting s)
{
    s.base = true;
    return s;
}

Setting readByClock(Setting s)
{
    s.clock = true;
    return s;
}

Setting international(Setting s, const QVariant &value)
{
    s.internationalValue = value;
    return s;
}

// List order is the order every walk uses: for a column listed twice, Find returns only the first
// entry, while LoadConfigVariables would assign both.
QList<Setting> makeSettings()
{
    // Money columns start as a default-constructed Currency rather than as no value.
    const QVariant noMoney = QVariant::fromValue(Currency());
    // An empty string is a valid value, unlike none, so columns that start empty differ from those
    // that start with nothing.
    const QString empty = QStringLiteral("");
    return {
        text("mobile", 50, QStringLiteral("Mobile / Cell"), &MobileCaption, "Text13"),
        inBase(text("system_style", 0, empty, &SystemStyle)),  // the style list is the screen's own
        international(text("nickname", 50, QStringLiteral("Nickname"), &NicknameCaption, "Text5"),
                      QStringLiteral("Trellick ID")),
        bit("nickname_blank", false, &NicknameRequired, "Check8"),
        bit("nickname_duplicates", false, &NicknameUnique, "Check9"),
        text("playernumber", 50, QStringLiteral("Player number"), &PlayerNumberCaption, "Text8"),
        international(bit("auto_player_no", false, &AutoPlayerNo, "Check4"), true),
        setting("player_no_digits", Role::WideWhole, 0, 8, &PlayerNoDigits, "Text7"),
        inBase(bit("print_cards", false, &PrintCards, "Check1")),
        bit("mag_cards", false, &MagCards, "Check15"),
        bit("print_receipts", true, &PrintReceipts, "Check3"),
        text("receipt_header", 30, QStringLiteral("POKER TOURNAMENT RECEIPT"), &ReceiptHeader, "Text11"),
        inBase(text("receipt_footer", 60, empty, &ReceiptFooter, "Text1")),
        text("receipt_footer_2", 60, none, &ReceiptFooter2, "Text9"),
        bit("print_reference_no", true, &PrintReferenceNo, "Check12"),
        bit("print_received_by", true, &PrintReceivedBy, "Check11"),
        bit("print_fees", false, &PrintFees, "Check19"),
        bit("use_fpp", false, &UseFpp, "Check2"),
        setting("fpp_percent", Role::Money, 0, noMoney, &FppPercent, "Text3"),
        setting("fpp_value", Role::Money, 0, noMoney, &FppValue, "Text4"),
        inBase(text("venue", 0, empty, &VenueName, "Text2")),
        text("data_version", 50, none, &DataVersion),
        text("nationality", 50, QStringLiteral("Nationality"), &NationalityCaption, "Text10"),
        bit("stop_single_table_duplicate", false, &StopSingleTableDuplicate, "Check17"),
        bit("datasync", false, &DataSyncEnabled, "Check6"),
        bit("datasync_manual", false, &DataSyncManual, "Check7"),
        readByClock(bit("auto_program_upgrade", true, &AutoProgramUpgrade, "Check5")),
        readByClock(text("upgrade_host", 200, empty, &UpgradeHost)),
        text("template_host", 200, empty, &TemplateHostSetting),
        bit("start_multiseatingchart", false, &StartMultiSeatingChart, "Check10"),
        bit("clock_24hr", false, &Clock24Hour, "Check13"),
        // Read into CurrencySymbol by a rule of its own.
        readByClock(bit("user_win_csymbol", false, {}, "Check14")),
        readByClock(bit("hide_tourny", true, &HideTourny, "Check16")),
        // The columns that screens and the data sync read themselves.
        text("datasync_url", 100, empty, {}, "Text6"),
        setting("datasync_date", Role::Date, 0, QDate(2000, 1, 1), {}, ""),
        // The highest journal id whose points went out in a sync file; Null until the first one.
        setting("datasync_last_id", Role::WideWhole, 0, none, {}, ""),
        bit("webservice_lookup", false, {}, "Check18"),
        text("webservice_url", 80, empty, {}, "Text12"),
        setting("webservice_query", Role::LongText, 0, empty, {}, ""),
        setting("webservice_response", Role::LongText, 0, empty, {}, ""),
        text("payment_1", 33, QStringLiteral("Non-cash")),
        text("payment_2", 33, QStringLiteral("<D>Cash")),
        text("payment_3", 33, QStringLiteral("Satellite")),
        text("payment_4", 33, QStringLiteral("Credit Card")),
        text("payment_5", 33, QStringLiteral("Online Entry")),
        text("payment_6", 33, QStringLiteral("External Satellite")),
        text("payment_7", 33, empty),
        inBase(text("id_file", 0, none)),
        setting("last_import", Role::Date, 0, none, {}, ""),
        setting("last_export", Role::Date, 0, none, {}, ""),
    };
}

}  // namespace

// The international default applies only when one is set and the style is VELD or INTSLOTS; for
// example auto_player_no gives true under VELD and false under any other style or a Null one.
QVariant Setting::valueFor(const QVariant &style) const
{
    return internationalValue.isValid() && IsInternationalStyle(style) ? internationalValue : value;
}

schema::Column Setting::definition() const
{
    return {column, role, width};
}

// Built on the first call and kept for the program's life; the language makes this one-time
// construction hold even when first calls run at the same time.
const QList<Setting> &Settings()
{
    static const QList<Setting> settings = makeSettings();
    return settings;
}

// A linear search with an exact, case-sensitive match; an unknown column counts as a programming
// error and throws instead of returning a placeholder.
const Setting &Find(const QString &column)
{
    for (const Setting &setting : Settings())
        if (setting.column == column)
            return setting;
    throw std::logic_error("config column not in the settings table: " + column.toStdString());
}

// A Null style is never international; otherwise only the exact, case-sensitive text VELD or
// INTSLOTS counts.
bool IsInternationalStyle(const QVariant &style)
{
    if (style.isNull())
        return false;
    const QString code = style.toString();
    return code == QLatin1String("VELD") || code == QLatin1String("INTSLOTS");
}

// Each variable is set to its value-initialised state (empty text, false, 0, a default Currency),
// not to the setting's default; settings whose variable holds std::monostate are passed over by
// the if constexpr.
void ResetVariables()
{
    for (const Setting &setting : Settings())
        std::visit(
            [](auto variable) {
                if constexpr (std::is_pointer_v<decltype(variable)>)
                    *variable = {};
            },
            setting.variable);
}

}  // namespace config

namespace {

// Sets a variable from a column value; Null or a value that cannot be converted keeps it.
struct Assign {
    // Held by reference, so an Assign must not outlive the std::visit call that uses it.
    const QVariant &value;

    void operator()(std::monostate) const {}
    // Any non-null value becomes text, whatever its type.
    void operator()(QString *variable) const { *variable = value.toString(); }
    // When ConfigBoolean returns none, the current value is kept.
    void operator()(bool *variable) const { *variable = ConfigBoolean(value).value_or(*variable); }
    void operator()(qint16 *variable) const
    {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        // An out-of-range number is ignored rather than cut down: 40000 keeps the old value, while
        // -5 is stored.
        if (ok && n >= std::numeric_limits<qint16>::min() && n <= std::numeric_limits<qint16>::max())
            *variable = static_cast<qint16>(n);
    }
    void operator()(Currency *variable) const
    {
        // A value that already holds a Currency is taken as it is; anything else is read as a
        // whole number of ticks, so "150" becomes Currency::fromTicks(150).
        if (value.metaType() == QMetaType::fromType<Currency>()) {
            *variable = value.value<Currency>();
            return;
        }
        bool ok = false;
        const qlonglong ticks = value.toLongLong(&ok);
        if (ok)
            *variable = Currency::fromTicks(ticks);
    }
};

}  // namespace

// Null gives none and a real bool is used directly. Text is compared with true and false after
// trimming and lowering, and otherwise parsed as a number where non-zero means true: " TRUE "
// gives true, "0" false, "2.5" true, "yes" none.
std::optional<bool> ConfigBoolean(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true"))
        return true;
    if (s == QLatin1String("false"))
        return false;
    bool ok = false;
    const double n = s.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return n != 0;
}

void AssignConfigVariable(const config::Setting &setting, const QVariant &value)
{
    // Null is filtered out here, so no Assign branch sees it; a branch that converts may still
    // ignore a value it cannot read.
    if (!value.isNull())
        std::visit(Assign{value}, setting.variable);
}

void LoadConfigVariables(db::Query &row, ConfigReader reader)
{
    // The manager reader takes every listed column and the clock reader only those marked
    // readByClock; a column missing from the row is skipped, so its variable keeps its value.
    for (const config::Setting &setting : config::Settings())
        if ((reader == ConfigReader::Manager || setting.clock) && row.hasColumn(setting.column))
            AssignConfigVariable(setting, row.value(setting.column));
    // Runs after the loop for both readers, because user_win_csymbol has no variable of its own
    // and the loop leaves it alone.
    ReadCurrencySymbolColumn(row);
}

void ReadCurrencySymbolColumn(db::Query &row)
{
    // A missing column sets the symbol to "$" instead of keeping the locale's symbol.
    if (!row.hasColumn(QStringLiteral("user_win_csymbol"))) {
        mMain::CurrencySymbol = QStringLiteral("$");
        return;
    }
    const QVariant v = row.value(QStringLiteral("user_win_csymbol"));
    // Null counts as true here, unlike in ConfigBoolean, so the locale's symbol stays; an
    // unreadable value gives none, which value_or turns into "$".
    const auto useLocale = v.isNull() ? std::optional<bool>(true) : ConfigBoolean(v);
    if (!useLocale.value_or(false))
        mMain::CurrencySymbol = QStringLiteral("$");
}

namespace mMain {

// Returns every program-wide value to empty, zero or false, including the config-backed variables
// and the connection settings; the settings' own defaults are not applied here.
void ResetState()
{
    DatabaseName.clear();
    FilePath.clear();
    CardPrinter.clear();
    ReceiptPrinter.clear();
    DataSync.clear();
    SqlServerName.clear();
    DbUserName.clear();
    DbPassword.clear();
    RefreshInterval = 0;
    SqlServerMode = false;
    DateDelimiter.clear();
    BooleanQuote.clear();
    FirstRun = false;
    DayMonthOrder.clear();
    DayMonthShort.clear();
    CurrencySymbol.clear();
    LastImportFolder.clear();
    VersionText.clear();

    config::ResetVariables();
    db::ConnectionString = {};

    StaffId = 0;
    StaffName.clear();
    AccessLevel = 0;
    AllPlayerFields = false;

    HandOverSelection.clear();
    SelectedPlayerId = 0;
    EditMode.clear();
    EditRecordId = 0;
    CurrentTournamentId = 0;
    CurrentTournamentName.clear();
    PickerColumnSearchLast = false;
    RedrawLockEnabled = false;
}

}  // namespace mMain
