#include "database/compaction.h"

#include "database/database.h"
#include "database/writelock.h"
#include "values/mMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <unistd.h>

namespace {

// The names of one compaction, all in the database's folder.
struct CompactionFiles {
    explicit CompactionFiles(const QString &database)
        : database(QFileInfo(database).absoluteFilePath()),
          copy(sibling(QStringLiteral("new-"))),
          kept(sibling(QStringLiteral("old-")))
    {
    }
    QString sibling(const QString &prefix) const
    {
        const QFileInfo file(database);
        return file.dir().filePath(prefix + file.fileName());
    }
    QString database;
    QString copy;  // the compacted copy
    QString kept;  // the old file's second name while the copy takes its place
};

class CompactionFailed : public std::runtime_error {
public:
    explicit CompactionFailed(const QString &why) : std::runtime_error(why.toStdString()), why(why) {}
    QString why;
};

db::ConnectionSettings settingsFor(const QString &file)
{
    db::ConnectionSettings settings = db::ConnectionString;
    settings.database = file;
    return settings;
}

QString firstText(db::Connection &c, const QString &pragma)
{
    return c.scalar(pragma).toString().trimmed().toLower();
}

// Leaves the write-ahead log, so the file holds every row on its own. SQLite allows that only to
// the file's one connection: with another open it stays in the log (or answers busy).
void leaveWriteAheadLog(db::Connection &c)
{
    const QString sharing = QStringLiteral("Another program or workstation has the database open.");
    c.setBusyTimeout(500);
    try {
        if (!c.leaveWriteAheadLog())
            throw CompactionFailed(sharing);
    } catch (const db::DbError &error) {
        if (error.isBusy())
            throw CompactionFailed(sharing);
        throw;
    }
}

void makeCheckedCopy(db::Connection &c, const CompactionFiles &files)
{
    c.copyInto(files.copy);
    db::Connection copy(settingsFor(files.copy));
    const QString check = firstText(copy, QStringLiteral("PRAGMA quick_check"));
    if (check != QLatin1String("ok"))
        throw CompactionFailed(QStringLiteral("The compacted copy failed its check: ") + check);
}

// The copy takes the database's name in one rename; the old file keeps a second name until then,
// so one of them always answers to the name.
void swapIn(const CompactionFiles &files)
{
    // A log left beside the file would be read into the new one.
    if (QFileInfo::exists(files.database + QStringLiteral("-wal")))
        throw CompactionFailed(QStringLiteral("Another program opened the database meanwhile."));
    QFile::remove(files.database + QStringLiteral("-shm"));
    QFile::remove(files.copy + QStringLiteral("-journal"));
    if (::link(QFile::encodeName(files.database).constData(), QFile::encodeName(files.kept).constData()) != 0)
        throw CompactionFailed(QStringLiteral("Could not keep the old file as ") + files.kept + QStringLiteral(": ") +
                               QString::fromLocal8Bit(strerror(errno)));
    if (::rename(QFile::encodeName(files.copy).constData(), QFile::encodeName(files.database).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(strerror(errno));
        QFile::remove(files.kept);
        throw CompactionFailed(QStringLiteral("Could not put the compacted copy in place: ") + why);
    }
    try {
        db::Connection reopened(settingsFor(files.database));
        reopened.useWriteAheadLog();
    } catch (const db::DbError &) {
        ::rename(QFile::encodeName(files.kept).constData(), QFile::encodeName(files.database).constData());
        throw;
    }
    QFile::remove(files.kept);
}

// After a failure: the file goes back to the write-ahead log, where it can.
void restoreWriteAheadLog(const CompactionFiles &files)
{
    try {
        db::Connection c(settingsFor(files.database));
        c.useWriteAheadLog();
    } catch (const db::DbError &) {
        // Another program holds the file: it stays as it is and is still usable.
    }
}

}  // namespace

CompactionOutcome CompactDatabaseFile()
{
    CompactionOutcome outcome;
    if (!HasLevel(mMain::LoggedInActor().level, AccessLevel::Administrator)) {
        outcome.error = QStringLiteral("Only an administrator may compact the database.");
        return outcome;
    }
    if (db::ConnectionString.engine != db::ConnectionSettings::Engine::SQLite) {
        outcome.error = QStringLiteral("The database server compacts its tables itself.");
        return outcome;
    }
    const CompactionFiles files(db::ConnectionString.database);
    outcome.sizeBefore = QFileInfo(files.database).size();
    if (QFileInfo::exists(files.copy)) {
        outcome.error = QStringLiteral("The file ") + files.copy +
                        QStringLiteral(" is already there: move it away and compact again.");
        return outcome;
    }
    CloseKeptWriteConnection();
    db::CloseReadConnection();
    bool copyMade = false;
    try {
        {
            db::Connection c(settingsFor(files.database));
            leaveWriteAheadLog(c);
            copyMade = true;
            makeCheckedCopy(c, files);
        }
        swapIn(files);
    } catch (const CompactionFailed &failure) {
        outcome.error = failure.why;
    } catch (const db::DbError &error) {
        outcome.error = error.description();
    }
    if (!outcome.error.isEmpty()) {
        if (copyMade)
            QFile::remove(files.copy);
        restoreWriteAheadLog(files);
        return outcome;
    }
    outcome.done = true;
    outcome.sizeAfter = QFileInfo(files.database).size();
    return outcome;
}
