#pragma once
// The passport scanner of the player dialog. The scanner is a program outside the system in the
// sub-folder "passport" of the program's folder: it is started, waited for, and leaves its result
// in data.txt there, one line of TAB-separated fields. The device is replaceable so that tests can
// script it; what the fields mean for the dialog is ReadPassportFields.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

class PassportScanner {
public:
    virtual ~PassportScanner() = default;
    // Runs one scan: the fields of the result's first line, or none when the scanner is missing or
    // could not be started or its line holds a control character (each after its message) or it
    // left no result or an empty one.
    virtual std::optional<QStringList> Scan(QWidget *owner) = 0;
    // The scanner in use: the program unless a script is installed.
    static PassportScanner &current();

protected:
    static PassportScanner *install(PassportScanner *scanner);
};

// Runs passport/PassportScan and reads passport/data.txt. The result is removed before the scanner
// starts, so that an earlier scan's is never taken for this one, and after it is read, so that no
// personal data stays on the disk.
class ProgramPassportScanner final : public PassportScanner {
public:
    std::optional<QStringList> Scan(QWidget *owner) override;
};

// Answers scans from a queue of result lines while it lives (none: the scanner left no result).
class ScriptedPassportScanner final : public PassportScanner {
public:
    ScriptedPassportScanner() : m_previous(install(this)) {}
    ~ScriptedPassportScanner() override { install(m_previous); }
    ScriptedPassportScanner(const ScriptedPassportScanner &) = delete;
    ScriptedPassportScanner &operator=(const ScriptedPassportScanner &) = delete;

    void addResult(const std::optional<QString> &line) { m_results.append(line); }
    std::optional<QStringList> Scan(QWidget *owner) override;
    int scans() const { return m_scans; }

private:
    QList<std::optional<QString>> m_results;
    int m_scans = 0;
    PassportScanner *m_previous;
};

// What of the player dialog decides where the fields go.
struct PassportForm {
    QString systemStyle;
    QString mobileCaption;    // as the dialog shows them
    QString nicknameCaption;
    QStringList genders;      // the gender list's entries, "Male" first
    QString dayMonthOrder;    // "dd/mm" or "mm/dd"
};

// The boxes a scan fills; a box without a value keeps what it holds.
struct PassportFill {
    std::optional<QString> lastName, firstName, mobile, nickname, street, suburb, postcode;
    std::optional<int> gender;  // index into the gender list
    std::optional<QDate> dob;
};

// Field 1 the last name, 2 the first name, 3 the gender's first letter or the date of birth, 7 the
// nickname or the mobile number as their captions name the passport; street, suburb and post code
// from fields 8 to 10 in style "OTHER", nationality and country from fields 5 and 6 in the
// international styles. A field the line does not have changes nothing.
PassportFill ReadPassportFields(const QStringList &fields, const PassportForm &form);

// A date of birth as the workstation writes short dates (day and month in its order, then the
// year in four digits, or two for the latest such year not after today); none when it is no date.
std::optional<QDate> ReadShortDate(const QString &text, const QString &dayMonthOrder);
