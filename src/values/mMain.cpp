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
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 l = LeadingNumberText(left.value(i)).toLongLong();
        const qint64 r = LeadingNumberText(right.value(i)).toLongLong();
        if (l != r)
            return l <=> r;
    }
    return std::strong_ordering::equal;
}

void ResetState()
{
    DatabaseName.clear();
    FilePath.clear();
    CardPrinter.clear();
    ReceiptPrinter.clear();
    DataSync.clear();
    SqlServerName.clear();
    DbUserName.clear();
    DbPassword.clear();
    RefreshInterval = 0;
    SqlServerMode = false;
    DateDelimiter.clear();
    BooleanQuote.clear();
    FirstRun = false;
    DayMonthOrder.clear();
    DayMonthShort.clear();
    CurrencySymbol.clear();
    LastImportFolder.clear();
    VersionText.clear();

    MobileCaption.clear();
    SystemStyle.clear();
    NicknameCaption.clear();
    NicknameRequired = {};
    NicknameUnique = {};
    PlayerNumberCaption.clear();
    AutoPlayerNo = {};
    PlayerNoDigits = {};
    PrintCards = {};
    MagCards = {};
    PrintReceipts = {};
    ReceiptHeader.clear();
    ReceiptFooter.clear();
    ReceiptFooter2.clear();
    PrintReferenceNo = {};
    PrintReceivedBy = {};
    PrintFees = {};
    UseFpp = {};
    FppPercent = {};
    FppValue = {};
    VenueName.clear();
    DataVersion.clear();
    NationalityCaption.clear();
    StopSingleTableDuplicate = {};
    DataSyncEnabled = {};
    DataSyncManual = {};
    AutoProgramUpgrade = {};
    StartMultiSeatingChart = {};
    Clock24Hour = {};
    HideTourny = {};

    StaffId = 0;
    StaffName.clear();
    AccessLevel = 0;
    AllPlayerFields = false;

    HandOverSelection.clear();
    SelectedPlayerId = 0;
    EditMode.clear();
    EditRecordId = 0;
    CurrentTournamentId = 0;
    CurrentTournamentName.clear();
    PickerColumnSearchLast = false;
    RedrawLockEnabled = false;
}

}  // namespace mMain

Actor mMain::LoggedInActor()
{
    return {static_cast<::AccessLevel>(AccessLevel), StaffId, StaffName};
}
