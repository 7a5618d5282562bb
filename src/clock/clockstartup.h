#pragma once
// The clock's start-up: the manager's settings (../kivor.ini and the config row, both only read),
// the welcome on the first run and the check for the files the clock cannot run without.

#include <QString>

namespace pendax {

// Seconds a PostgreSQL connection of the clock may take to open, so a server that is down never
// holds the display for long: 3; tests lengthen it.
int &ClockConnectTimeout();

// The currency symbol, ../kivor.ini, the read-only connection and the config row's settings
// that the clock reads. Throws FatalStartupError after its
// message when the settings file is missing or unreadable or the database cannot be read.
void LoadManagerConfig();

// Reads DataBase, SQLServer, DBUserName and DBPassword of ../kivor.ini ("read" only).
void ReadManagerIni(const QString &mode);

// The welcome text, on the first run only (a notice).
void ShowWelcome();

// Ends the program (FatalStartupError after its message) when no blinds file or no prize-pool
// template is there; a notice when the background picture is missing.
void CheckRequiredFiles();

// The prize-pool template the clock reads: in the manager's folder, else in the clock's own;
// empty when neither exists.
QString ClockPrizePoolTemplatePath();

// The main entry: folders, the manager's settings, pendax.ini, then the clock window.
// Returns the program's exit code.
int Main();

}  // namespace pendax
