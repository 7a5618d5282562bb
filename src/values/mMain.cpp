/*
 * Backs the shared state's functions: a program folder that tests can override, one program-wide
 * random generator, the version text built from build constants, and a part-by-part version
 * comparison.
 */
#include "values/mMain.h"


#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace mMain {

namespace {
QString programFolderOverride;
QRandomGenerator generator;
}  // namespace

QString ProgramFolder()
{
    // An empty override counts as none, so setting the empty text restores the executable's
    // folder.
    if (!programFolderOverride.isEmpty())
        return programFolderOverride;
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolder(const QString &folder)
{
    programFolderOverride = folder;
}

QRandomGenerator &Random()
{
    return generator;
}

void SeedRandom(quint32 seed)
{
    generator.seed(seed);
}

QString ProgramVersion()
{
    return QStringLiteral("%1.%2.%3").arg(KIVOR_VERSION_MAJOR).arg(KIVOR_VERSION_MINOR).arg(KIVOR_VERSION_PATCH);
}

bool InDevelopmentEnvironment()
{
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

std::strong_ordering CompareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.split(u'.');
    const QStringList right = b.split(u'.');
    // Runs to the longer list, and value(i) gives the empty text past the end, so "2.1" against
    // "2.1.0" ends equal.
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 l = LeadingNumberText(left.value(i)).toLongLong();
        const qint64 r = LeadingNumberText(right.value(i)).toLongLong();
        if (l != r)
            return l <=> r;
    }
    return std::strong_ordering::equal;
}

}  // namespace mMain

Actor mMain::LoggedInActor()
{
    // The leading :: names the global AccessLevel type, not this namespace's variable of the same
    // name.
    return {static_cast<::AccessLevel>(AccessLevel), StaffId, StaffName};
}
