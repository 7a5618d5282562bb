#pragma once
// The workstation's settings file kivor.ini and the loading of every configuration variable at
// start-up.

#include "formkit/dialogs.h"
#include "values/splash.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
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

// One line of a settings file as it stands.
struct SettingsLine {
    int number = 0;  // from 1
    QString key;     // as written
    QString text;    // the whole line
};

// The lines of a settings file (kivor.ini, pendax.ini): a line without "=" is skipped; the key is
// the text before the first "=", compared without regard to case and not trimmed; the value is
// all text after it, untrimmed. Keys come back in lower case; a later line wins. A line holding a
// control character gives no value: its setting takes its default, and the line is refused (its
// key is read without the control characters, so a damaged key still names its setting).
struct SettingsText {
    QHash<QString, QString> values;
    QHash<QString, SettingsLine> refused;
};
SettingsText ParseSettingsText(const QString &text);

// Throws std::runtime_error naming the line and the file when the line of one of the keys (in
// lower case) was refused: these settings have no default to fall back on.
void RequireReadableLines(const SettingsText &text, const QString &path, std::initializer_list<const char *> keys);

// The refused lines of a settings file among the lines the program writes to it. Each setting
// keeps the default it took while the file keeps the line as it stands: it is no default that
// anyone chose. A line that holds another value by the time of the write is written as it holds.
class RefusedSettingsLines {
public:
    RefusedSettingsLines() = default;
    // written: the lines the program would write to the file right after reading it.
    RefusedSettingsLines(const QString &path, const SettingsText &read, const QStringList &written);
    // The one notice naming the file and the lines; empty when there are none.
    QString notice() const;
    // The lines to write to the file at path: a line that still holds its default is the refused
    // line again; a refused line whose setting was changed is forgotten.
    QStringList restore(const QString &path, const QStringList &written);

private:
    QString m_path;
    QList<std::pair<QString, SettingsLine>> m_lines;  // the line holding the default, the line refused
};

// The locale's currency symbol: zero formatted as currency without decimals, the digit removed.
QString LocaleCurrencySymbol();

// SqlServerMode, DateDelimiter and BooleanQuote from SqlServerName.
void SetEngineVariables();

