#pragma once
// The blinds file (*.blinds.csv in the blinds folder): a header line, then one level a line with
// level number, first blind, second blind, ante, minutes and break minutes.

#include "clock/mClock.h"

#include <QList>
#include <QString>

#include <optional>

namespace pendax {

// Fills Levels from the file named by TournamentSettings.Blinds. No name or no file leaves the
// table empty. A line that is not a level (fewer than six fields, a number field that is not a
// whole number of 0 or more within 16 bits) ends the reading; the levels before it stay.
void LoadBlinds();
QList<BlindLevel> ReadBlindsFile(const QString &path);

// "hh:mm" (hours at least two digits) of a number of minutes.
QString HoursMinutesText(int minutes);

// The time from the start of level to the next break, "hh:mm", or "--:--" when no break follows
// or the level is not in the table.
QString TimeToBreakText(int level);

// The total minutes of the levels before level (breaks not counted).
int MinutesBeforeLevel(int level);

// What the blinds boxes show for a level: this level's blinds and ante (none when the level is not
// in the table: the boxes keep what they show) and the next level's ("-/-" and "-" after the last).
struct BlindTexts {
    std::optional<QString> blinds;
    std::optional<QString> ante;
    QString nextBlinds;
    QString nextAnte;
};
BlindTexts BlindTextsFor(int level);

}  // namespace pendax
