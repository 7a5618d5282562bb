#pragma once
// What the clock's settings dialog works with besides its controls: the files of the clock's
// folders, the tournaments of the manager's database it can follow, opening a file with the
// desktop's program for it, and the change snapshot of a dialog's controls.

#include "values/currency.h"

#include <QLabel>
#include <QList>
#include <QScrollBar>
#include <QString>
#include <QStringList>

#include <functional>

namespace pendax {

// A picture stretched over its area with a border. Each load gives a new picture, so the change
// snapshot sees a picture loaded again as changed.
class PictureView : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // Shows the picture file; false (and empty) when it cannot be read.
    bool load(const QString &path);
    void empty();
    qint64 pictureKey() const { return m_key; }

private:
    qint64 m_key = 0;
};

// A vertical bar for the minutes or the seconds of a time, its upper end at the top. Up raises it
// however it is moved: its arrows, a click beside its handle, the arrow keys and the wheel. It
// runs on negated values, so every move of a plain scroll bar goes the right way.
class TimeBar : public QScrollBar {
    Q_OBJECT
public:
    explicit TimeBar(QWidget *parent);
    int position() const { return -value(); }
    void setPosition(int position) { setValue(-position); }
    // The bar runs from 0 at the bottom to upperEnd at the top.
    void setUpperEnd(int upperEnd) { setRange(-upperEnd, 0); }
    int upperEnd() const { return -minimum(); }

Q_SIGNALS:
    void positionChanged(int position);
};

// The ordinary files of the folder (no folders, no hidden files) whose names match the wildcard
// pattern without regard to case, in name order.
QStringList ListFilesByPattern(const QString &folder, const QString &pattern);

// How the dialog lists a file: the name before its first ".", in proper case ("speed.blinds.csv"
// is "Speed", "END.wav" is "End").
QString FileDisplayName(const QString &fileName);
// How the Blinds list shows a blinds file: its name without ".blinds.csv", as it is written, so a
// kept copy ("Long.old") is told from the file it was copied from.
QString BlindsDisplayName(const QString &fileName);

struct TournamentChoice {
    qint32 id = 0;
    QString name;
};

// The open tournaments the clock can follow, by date: not closed and no chip-count event; with
// hidePast only those dated on the current gaming day or later, and the followed one while it is
// open whatever its date, so a save after midnight keeps following it. Throws db::DbError.
QList<TournamentChoice> ReadTournamentChoices(bool hidePast, qint32 followed);

struct TournamentData {
    QString name;
    Currency buyin, rebuy, addon, guarantee, contribution;  // a Null amount reads 0
    int players = 0, entries = 0, rebuys = 0, addons = 0;
};

// The tournament's name, amounts and counts (the counting of the clock's refresh). Throws
// db::DbError when the database cannot be read or the tournament is gone.
TournamentData ReadTournamentData(qint32 tournamentId);

// Opens an existing file with the desktop's program registered for its kind; false when the file
// does not exist or no program took it. Never runs the file itself.
bool ShellOpenFile(const QString &path);
// Replaces the desktop (tests record what would have been opened); an empty function restores it.
void SetShellOpener(std::function<bool(const QString &)> opener);

// The change snapshot of a dialog: with snapshot set, every tracked control's value is kept
// (text boxes, lists to choose from, tick boxes, date and scroll bars, list boxes and pictures)
// and the result is false; otherwise true when any of them differs from its kept value (false
// when no snapshot was taken). Labels, option buttons and buttons are not tracked.
bool FormChanged(QWidget *form, bool snapshot);

}  // namespace pendax
