/*
 * Gives each clock test a fresh installation. ClockInstall resets the clock's and mMain's shared
 * state, builds the folders in its own temporary directory, points the program folder there,
 * writes two sound files and records every sound played; its destructor puts those shared hooks
 * back to their defaults. SteppedTime gives the engine a time that moves only through advance,
 * starting at 1000 ms. MakeLevels, WriteText and ReadBytes build the blind levels and files the
 * tests use, and any file that cannot be opened ends the run through qFatal.
 */
#pragma once
// A clock installed in a temporary manager folder (manager/clock with its blinds, sounds and
// background folders), a time source the tests step by hand, and a recorder of the sounds played.
// Its reads of the counts are bounded out of reach: a test of the bound sets its own.

#include "clock/clocktime.h"
#include "clock/counts.h"
#include "clock/mClock.h"
#include "clock/playwave.h"
#include "database/configsettings.h"
#include "formkit/dialogs.h"
#include "support/workers.h"
#include "values/mMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

namespace clocktest {

class SteppedTime : public pendax::ClockTimeSource {
public:
    qint64 elapsedMs() const override { return m_now; }
    void advance(qint64 ms) { m_now += ms; }

private:
    qint64 m_now = 1000;
};

inline void WriteText(const QString &path, const QByteArray &text)
{
    // Creates the missing parent folders first, so a path in a new folder can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text);
}

inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// Levels written as "minutes/break" pairs: "20/10,15/0".
inline QList<pendax::BlindLevel> MakeLevels(const QString &pairs)
{
    QList<pendax::BlindLevel> levels;
    // Levels are numbered from 1: level n has blinds n*100/n*200 and ante n*25 (0 on level 1).
    // "20/10,15/0" gives level 1 with 20 minutes and a 10-minute break, then level 2 at 200/400,
    // ante 50, 15 minutes. A part without "/" gets a break of 0.
    int n = 0;
    for (const QString &part : pairs.split(u',', Qt::SkipEmptyParts)) {
        pendax::BlindLevel level;
        level.LevelNo = ++n;
        level.Blind1 = QString::number(n * 100);
        level.Blind2 = QString::number(n * 200);
        level.Ante = n == 1 ? QStringLiteral("0") : QString::number(n * 25);
        level.Minutes = part.section(u'/', 0, 0).toInt();
        level.BreakMinutes = part.section(u'/', 1, 1).toInt();
        levels << level;
    }
    return levels;
}

class ClockInstall {
public:
    ClockInstall()
    {
        pendax::ResetClockState();
        mMain::ResetState();
        mMain::CurrencySymbol = QStringLiteral("$");
        SetProgramTitle(pendax::ClockTitle);
        m_manager = m_root.filePath(QStringLiteral("manager"));
        m_clock = m_manager + QStringLiteral("/clock");
        for (const char *folder : {"blinds", "sounds", "background"})
            QDir().mkpath(m_clock + u'/' + QLatin1String(folder));
        // The folders exist and the program folder points at them before SetUpFolders runs.
        mMain::SetProgramFolder(m_clock);
        pendax::SetUpFolders();
        // The sound files hold only "RIFF": the wave player set below just records file names and
        // plays nothing.
        WriteText(sound(QStringLiteral("Count.wav")), "RIFF");
        WriteText(sound(QStringLiteral("End.wav")), "RIFF");
        pendax::SetWavePlayer([this](const QString &path) { m_played << QFileInfo(path).fileName(); });
        pendax::CountsReadTiming().readBoundMilliseconds = testsupport::OutOfReachMilliseconds;
    }
    ~ClockInstall()
    {
        // Puts back the default read timing and an empty wave player, so the next test starts from
        // defaults.
        pendax::CountsReadTiming() = {};
        pendax::SetWavePlayer({});
        mMain::SetProgramFolder(QString());
        pendax::ResetClockState();
    }
    // Copies are barred: the wave player holds this object's address, and each copy's destructor
    // would reset the shared hooks.
    ClockInstall(const ClockInstall &) = delete;
    ClockInstall &operator=(const ClockInstall &) = delete;

    // With no name the path ends in "/".
    QString manager(const QString &name = QString()) const { return m_manager + u'/' + name; }
    QString clock(const QString &name = QString()) const { return m_clock + u'/' + name; }
    QString blinds(const QString &name) const { return m_clock + QStringLiteral("/blinds/") + name; }
    QString sound(const QString &name) const { return m_clock + QStringLiteral("/sounds/") + name; }
    QString background(const QString &name) const { return m_clock + QStringLiteral("/background/") + name; }

    // Sounds played since the last call, by file name.
    QStringList takePlayed()
    {
        const QStringList played = m_played;
        m_played.clear();
        return played;
    }

private:
    QTemporaryDir m_root;
    QString m_manager;
    QString m_clock;
    QStringList m_played;
};

}  // namespace clocktest
