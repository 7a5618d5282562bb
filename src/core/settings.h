#pragma once
// The workstation's settings file kivor.ini and the loading of every configuration variable at
// start-up.

#include "core/dialogs.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>

namespace config {
struct Setting;
}
namespace db {
class Query;
}

// A start-up failure that ends the program; its message box has been shown already.
class FatalStartupError : public std::runtime_error {
public:
    explicit FatalStartupError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Closes the splash screen, shows why the start cannot go on and throws FatalStartupError.
[[noreturn]] void EndStartup(const QString &message, MsgIcon icon);

// The settings file's path: kivor.ini in the program's folder.
QString IniFilePath();

// "read" loads kivor.ini into the settings variables, "write" writes them (both compared
// case-insensitively after trimming); a missing file is a first run, which writes the defaults.
// Throws FatalStartupError after its message when the file cannot be read or written.
void IniFile(const QString &mode);

// The locale's day and month order, "dd/mm" or "mm/dd", from its short-date text of 30 Dec 1999.
QString DayMonthOrderOf(const QString &shortDateOf30Dec1999);

// Loads every configuration variable: locale formats, the settings file, the random seed (a fixed
// one for tests), the connection and the config row. Throws FatalStartupError after its message.
void LoadSettings(std::optional<quint32> randomSeed = std::nullopt);

// The connection settings that kivor.ini describes.
void BuildConnectionString();

// The lines of a settings file (kivor.ini, pendax.ini): a line without "=" is skipped; the key is
// the text before the first "=", compared without regard to case and not trimmed; the value is
// all text after it, untrimmed. Keys come back in lower case; a later line wins.
QHash<QString, QString> ParseSettingsText(const QString &text);

// The locale's currency symbol: zero formatted as currency without decimals, the digit removed.
QString LocaleCurrencySymbol();

// SqlServerMode, DateDelimiter and BooleanQuote from SqlServerName.
void SetEngineVariables();

// A config column read as a Boolean; none when it is Null or cannot be read as one.
std::optional<bool> ConfigBoolean(const QVariant &value);

// Sets the setting's variable from a column value; Null or a value that cannot be converted keeps it.
void AssignConfigVariable(const config::Setting &setting, const QVariant &value);

// Reads a config row's settings into their variables (every one, or those the clock reads), each on
// its own: a column that is missing, Null or unconvertible keeps its variable; then the currency
// symbol by its rule.
enum class ConfigReader { Manager, Clock };
void LoadConfigVariables(db::Query &row, ConfigReader reader);

// The column user_win_csymbol of a config row: True or Null keep CurrencySymbol, False, a missing
// or an unreadable column give "$".
void ReadCurrencySymbolColumn(db::Query &row);
