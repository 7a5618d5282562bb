#pragma once
// The workstation's settings file kivor.ini and the loading of every configuration variable at
// start-up.

#include "core/dialogs.h"

#include <QString>

#include <optional>
#include <stdexcept>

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
