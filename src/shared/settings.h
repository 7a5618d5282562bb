#pragma once
// The workstation's settings file kivor.ini and the loading of every configuration variable at
// start-up.

#include "formkit/dialogs.h"
#include "values/splash.h"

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

