#pragma once
// The clock's own settings file pendax.ini in its program folder: the two settings records with
// the running level, time, break and counts, so a clock closed with its X label carries on where
// it stopped.

#include <QString>

namespace pendax {

QString ClockIniPath();

// "read" or "write" (compared trimmed and in capitals). A read that finds no file sets FirstRun and
// the defaults and writes them; a write stores the records as they stand, whether or not the file
// is there. After either, sound files that do not exist are replaced in memory by no sound; after a
// read, a blinds file that does not exist by the first blinds file of the folder.
void ClockIniFile(const QString &mode);
// Writes the settings file whole from the records as they stand, never the defaults a missing file
// brings to ClockIniFile: the running clock stores its state when a break starts or ends, so that
// after a crash or a power cut it comes back as it was. A failure is told after the tick.
void StoreClockState();

// The first "*.blinds.csv" of the blinds folder in name order, or empty.
QString FirstBlindsFile();

}  // namespace pendax
