/*
 * Reaches the passport scanner through a replaceable PassportScanner. current() hands out the
 * installed scanner, or else a built-in runner of the external program. A ScriptedPassportScanner
 * installs itself when built and puts the previous scanner back when destroyed. The program runner
 * reads the first line its program leaves and splits it at TABs. ReadPassportFields then maps
 * those fields onto the dialog's boxes by style and captions, using ReadShortDate for a date of
 * birth.
 */
#include "players/passportscan.h"

#include "formkit/dialogs.h"
#include "formkit/filehelpers.h"
#include "values/mMain.h"
#include "values/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// This is null while no script is installed. install() swaps it and returns what it held, so
// nested scripts restore in reverse order.
PassportScanner *installedScanner = nullptr;

bool internationalStyle(const QString &style)
{
    return style == QLatin1String("VELD") || style == QLatin1String("INTSLOTS");
}

// The whole number the text starts with, as a date or an amount would be read; 0 when none.
qint64 leadingNumber(const QString &text)
{
    // At most nine digits are read, so the value always fits: " 42abc" gives 42 and "M" gives 0.
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d{1,9})"));
    const auto match = digits.match(text);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

}  // namespace

PassportScanner &PassportScanner::current()
{
    static ProgramPassportScanner program;
    return installedScanner ? *installedScanner : program;
}

PassportScanner *PassportScanner::install(PassportScanner *scanner)
{
    PassportScanner *previous = installedScanner;
    installedScanner = scanner;
    return previous;
}

std::optional<QStringList> ProgramPassportScanner::Scan(QWidget *owner)
{
    const QDir folder(QDir(mMain::ProgramFolder()).filePath(QStringLiteral("passport")));
    const QString program = folder.filePath(QStringLiteral("PassportScan"));
    const QString result = folder.filePath(QStringLiteral("data.txt"));
    if (!QFileInfo(program).isFile()) {
        UnicodeMsgBox(QStringLiteral("Passport scan program is missing!\r\n") + program, MsgButtons::Ok,
                      MsgIcon::Exclamation, QString(), owner);
        return std::nullopt;
    }
    // A stale result that cannot be deleted stops the scan, since it would otherwise be read as
    // this scan's answer.
    if (QFileInfo::exists(result) && !QFile::remove(result)) {
        UnicodeMsgBox(QStringLiteral("The result of an earlier passport scan could not be removed:\r\n") + result,
                      MsgButtons::Ok, MsgIcon::Exclamation, QString(), owner);
        return std::nullopt;
    }
    // A failed start, or a run that wrote no file, returns nothing without a message here.
    if (!ShellAndWait(program, {}) || !QFileInfo::exists(result))
        return std::nullopt;
    QString text;
    try {
        text = ReadOutsideTextFile(result);
    } catch (const std::runtime_error &error) {
        UnicodeMsgBox(QStringLiteral("The passport scan could not be read.\r\n") + QString::fromStdString(error.what()),
                      MsgButtons::Ok, MsgIcon::Exclamation, QString(), owner);
        QFile::remove(result);
        return std::nullopt;
    }
    QFile::remove(result);
    const QString firstLine = SplitLines(text).value(0);
    if (firstLine.isEmpty())
        return std::nullopt;
    const QStringList fields = firstLine.split(u'\t');
    // No box takes part of a scan: a control character is no letter of a name or an address.
    const auto damaged = std::find_if(fields.begin(), fields.end(), HoldsControlCharacter);
    if (damaged != fields.end()) {
        UnicodeMsgBox(QStringLiteral("The passport scan holds a control character in field %1 and fills in "
                                     "nothing.\r\n")
                              .arg(damaged - fields.begin() + 1) +
                          result,
                      MsgButtons::Ok, MsgIcon::Exclamation, QString(), owner);
        return std::nullopt;
    }
    return fields;
}

std::optional<QStringList> ScriptedPassportScanner::Scan(QWidget *)
{
    // Each call is counted before any check, so a scan against an empty queue still shows in
    // scans().
    ++m_scans;
    if (m_results.isEmpty())
        return std::nullopt;
    const std::optional<QString> line = m_results.takeFirst();
    // A queued none and an empty line both answer as a scan with no result. No control-character
    // check is made here, unlike the program's path.
    if (!line || line->isEmpty())
        return std::nullopt;
    return line->split(u'\t');
}

std::optional<QDate> ReadShortDate(const QString &text, const QString &dayMonthOrder)
{
    // The pattern is day, separator, month, the same separator again, then a two- or four-digit
    // year: "3-7-99" matches but "3-7/99" does not.
    static const QRegularExpression shape(QStringLiteral("^\\s*(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{4}|\\d{2})\\s*$"));
    const auto match = shape.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const bool monthFirst = dayMonthOrder == QLatin1String("mm/dd");
    const int first = match.captured(1).toInt();
    const int second = match.captured(3).toInt();
    int year = match.captured(4).toInt();
    if (match.captured(4).size() == 2) {
        const int thisYear = QDate::currentDate().year();
        // The two digits are first placed in the current century, so 30 becomes 2030 in any year
        // from 2000 to 2099. They move back 100 years when that lies after the current year.
        year += thisYear - thisYear % 100;
        if (year > thisYear)
            year -= 100;
    }
    // An impossible day or month, such as day 31 in month 2, makes an invalid QDate and so gives
    // no date.
    const QDate date(year, monthFirst ? first : second, monthFirst ? second : first);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

PassportFill ReadPassportFields(const QStringList &fields, const PassportForm &form)
{
    const auto field = [&fields](int number) -> std::optional<QString> {
        // Field numbers count from 1. A number past the list's end gives none, while an empty
        // field that is present gives empty text.
        if (number > fields.size())
            return std::nullopt;
        return fields.at(number - 1);
    };
    PassportFill fill;
    fill.lastName = field(1);
    fill.firstName = field(2);

    if (const auto genderOrDate = field(3)) {
        const QChar initial = genderOrDate->isEmpty() ? QChar(u' ') : genderOrDate->front();
        // Entries from index 1 on are compared by their first letter. When several match, the last
        // one's index is kept.
        for (int i = 1; i < form.genders.size(); ++i) {
            if (!form.genders.at(i).isEmpty() && form.genders.at(i).front() == initial)
                fill.gender = i;
        }
        // A field that starts with a positive number is also read as a date, whereas "F" sets only
        // the gender.
        if (leadingNumber(*genderOrDate) > 0)
            fill.dob = ReadShortDate(*genderOrDate, form.dayMonthOrder);
    }

    if (const auto passport = field(7)) {
        const bool onMobile = form.mobileCaption.toLower().contains(QLatin1String("passport"));
        const bool onNickname = form.nicknameCaption.toLower().contains(QLatin1String("passport"));
        if (onMobile)
            fill.mobile = passport;
        // When only the mobile caption names the passport, only the mobile box gets field 7. When
        // neither caption names it, the nickname gets it, and when both do, both get it.
        if (onNickname || !onMobile)
            fill.nickname = passport;
    }

    if (internationalStyle(form.systemStyle)) {
        fill.suburb = field(5);
        fill.street = field(6);
    } else {
        fill.street = field(8);
        fill.suburb = field(9);
        fill.postcode = field(10);
    }
    return fill;
}
