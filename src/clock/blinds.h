#pragma once
// The blinds file (*.blinds.csv in the blinds folder): a header line, then one level a line with
// level number, first blind, second blind, ante, minutes and break minutes.

#include "clock/mClock.h"

#include <QList>
#include <QString>

#include <optional>

namespace pendax {

// Fills Levels from the file named by TournamentSettings.Blinds. No name or no file leaves the
// table empty. A line that is not a level (fewer than six fields, a level number outside 16 bits,
// minutes outside 1 to 32,767, a break outside 0 to 32,767, a control character, an empty line
// with more lines after it) ends the reading; the levels before it stay, and a notice names the
// file, the line, the field and what it must be. Empty lines at the end are no levels and no
// fault. A file that cannot be read, or gives no level at all, gets a notice too.
void LoadBlinds();

struct BlindsFile {
    QList<BlindLevel> levels;
    // The line that ended the reading as no level (the header is line 1), or 0; and what is wrong
    // with it ("the minutes must be a whole number from 1 to 32,767").
    int faultLine = 0;
    QString fault;
    // Why the file could not be read at all (the system's reason), or empty.
    QString unreadable;

    // Every line after the header is a level.
    bool whole() const { return faultLine == 0 && unreadable.isEmpty(); }
};
BlindsFile ReadBlindsFile(const QString &path);

// Whether a file read can go on the clock to play level. The running file must also read whole and
// hold the level in play: an edit with a fault in it never moves the clock.
bool BlindsFit(const BlindsFile &file, int level, bool running);

enum class BlindsChange { Kept, Taken, Refused };
// The blinds file chosen at a Save (a plain file name in the blinds folder), to play level of it.
// The running file is kept where it is gone or reads whole as the clock has it. Otherwise the file
// is read as at start-up and, where it fits, becomes TournamentSettings.Blinds and its levels the
// table; where it does not, it is named in a message that ends with refusedNote, and nothing changes.
BlindsChange ChangeBlinds(const QString &name, int level, const QString &refusedNote = QString());

// "hh:mm" (hours at least two digits) of a number of minutes.
QString HoursMinutesText(qint64 minutes);

// The time to the next break, "hh:mm": the minutes left of level (all of it where none are given)
// and the levels after it up to the first with a break after it. "--:--" when no break follows or
// the level is not in the table.
QString TimeToBreakText(int level, std::optional<int> minutesLeft = std::nullopt);

// The minutes played before level: the levels before it and their breaks.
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
