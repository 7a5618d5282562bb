#pragma once
// The shared state of the manager: configuration loaded at start-up, the logged-in user and the
// values that screens hand to each other. Every screen reads these; only the named setters write.

#include "values/actor.h"
#include "values/currency.h"
#include "values/handover.h"

#include <QRandomGenerator>
#include <QString>

namespace mMain {

// --- Settings file (per workstation) ---
inline QString DatabaseName;
inline QString FilePath;  // always ends in the folder separator once loaded
inline QString CardPrinter;
inline QString ReceiptPrinter;
inline QString DataSync;
inline QString SqlServerName;
inline QString DbUserName;
inline QString DbPassword;
inline qint32 RefreshInterval = 0;  // milliseconds; 0 = never

// --- Derived values ---
inline bool SqlServerMode = false;
inline QString DateDelimiter;
inline QString BooleanQuote;
inline bool FirstRun = false;
inline QString DayMonthOrder;  // "dd/mm" or "mm/dd"
inline QString DayMonthShort;  // "d/m" or "m/d"
inline QString CurrencySymbol;
inline QString LastImportFolder;
inline QString VersionText;

// --- The config row ---
inline QString MobileCaption;
inline QString SystemStyle;
inline QString NicknameCaption;
inline bool NicknameRequired = false;
inline bool NicknameUnique = false;
inline QString PlayerNumberCaption;
inline bool AutoPlayerNo = false;
inline qint16 PlayerNoDigits = 0;
inline bool PrintCards = false;
inline bool MagCards = false;
inline bool PrintReceipts = false;
inline QString ReceiptHeader;
inline QString ReceiptFooter;
inline QString ReceiptFooter2;
inline bool PrintReferenceNo = false;
inline bool PrintReceivedBy = false;
inline bool PrintFees = false;
inline bool UseFpp = false;
inline Currency FppPercent;
inline Currency FppValue;
inline QString VenueName;
inline QString DataVersion;
inline QString NationalityCaption;
inline bool StopSingleTableDuplicate = false;
inline bool DataSyncEnabled = false;
inline bool DataSyncManual = false;
inline bool AutoProgramUpgrade = false;
inline bool StartMultiSeatingChart = false;
inline bool Clock24Hour = false;
inline bool HideTourny = false;

// --- The logged-in user ---
inline qint32 StaffId = 0;
inline QString StaffName;
inline qint16 AccessLevel = 0;
inline bool AllPlayerFields = false;
// The logged-in user as the operations receive it.
Actor LoggedInActor();

// --- Hand-over between screens ---
inline HandOver HandOverSelection;
inline qint32 SelectedPlayerId = 0;
inline QString EditMode;
inline qint32 EditRecordId = 0;
inline qint32 CurrentTournamentId = 0;
inline QString CurrentTournamentName;
inline bool PickerColumnSearchLast = false;
inline bool RedrawLockEnabled = false;

// The program's folder (where kivor, kivor.ini and, by default, the database live). Tests point
// it at a folder of their own.
QString ProgramFolder();
void SetProgramFolder(const QString &folder);

// The one random generator of the program, seeded once at start-up; tests seed it themselves.
QRandomGenerator &Random();
void SeedRandom(quint32 seed);

// The program's version as major.minor.revision.
QString ProgramVersion();
// True only in a development build, never in the delivered program.
bool InDevelopmentEnvironment();
// Versions compared part by part as whole numbers: 2.1.10 is later than 2.1.9 and earlier than
// 2.2.0. A part is its leading number and a missing part is 0, so "" compares as 0.0.0.
std::strong_ordering CompareVersions(const QString &a, const QString &b);

}  // namespace mMain
