#pragma once
// What the player list and winners reports share: their two pickers (the tournaments and the
// single tables a report can be written for, each entry a text and the row's id) and the register
// columns they show of a player, with their headers by layout.

#include "database/database.h"

#include <QList>
#include <QString>

class QComboBox;

struct PickerEntry {
    QString text;
    qint64 id = 0;
};

struct ReportPickerLists {
    QList<PickerEntry> tournaments;
    QList<PickerEntry> tables;
};

struct PickerChoice {
    bool listAll = false;          // every tournament and every single table
    bool hidePast = false;         // without listAll: no tournament dated before the gaming day
    bool withChipCounts = true;    // chip-count tournaments listed, marked
};

// The mark after a chip-count tournament's entry.
inline constexpr char ChipCountMark[] = "   [C-Count]";
// Whether a tournament entry is a chip-count event: its text ends in the mark.
bool IsChipCountEntry(const QString &text);

// Tournaments: with listAll every one, newest first; otherwise the open ones (dated on the current
// gaming day or later when hidePast), oldest first. Single tables: with listAll every one, otherwise
// those dated from 14 days before today on; newest first.
ReportPickerLists ReadReportPickers(db::Connection &connection, const PickerChoice &choice);

// Refills a picker with the entries, nothing selected.
void FillPicker(QComboBox *picker, const QList<PickerEntry> &entries);

// The register columns the reports show of a player, empty when the player is gone.
struct RegisterFields {
    QString lastName, firstName, otherNames, street, suburb, playerNumber, nickname, email, mobile;
    QString dob;  // as a date in the workstation's order of day and month, or empty
};

// The names of the register columns, to be selected beside columns of other names.
QStringList RegisterColumns();
RegisterFields ReadRegisterFields(const db::Query &row);

// Whether the reports use the international layout (styles "VELD" and "INTSLOTS"), where street
// holds the country and suburb the nationality.
bool InternationalLayout();

// A column of a report that shows a player's register field (or, on the player list, the entry).
enum class Field { OtherNames, Street, Suburb, PlayerNumber, Nickname, Entry, Dob, Email, Mobile };
struct FieldColumn {
    Field field;
    double width;  // 0: the sheet's default width
};
// The header of a field's column in the layout in use.
QString FieldHeader(Field field);
// The field's text; the entry moment is the caller's.
QString FieldText(const RegisterFields &fields, Field field, const QString &entry = QString());
