/*
 * Fills the report pickers and turns a player's register row into the texts the reports show. Each
 * picker entry is a display text plus the row id. A chip-count tournament's text also carries
 * ChipCountMark, which IsChipCountEntry later reads back from the chosen text. FieldHeader and
 * FieldText answer by the same Field, so a caller's column list gives headers and cells in step.
 */
#include "reports/reportcommon.h"

#include "database/configsettings.h"
#include "database/wallclock.h"
#include "tournaments/opentournaments.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QComboBox>

namespace {

constexpr int RecentTableDays = 14;

QList<PickerEntry> tournamentEntries(db::Connection &c, const PickerChoice &choice)
{
    const db::Dialect &dialect = c.dialect();
    // An always-true start, so the chip-count clause wraps it the same way it wraps
    // OpenTournaments' condition.
    db::Condition where{QStringLiteral("1 = 1"), {}};
    if (!choice.listAll)
        where = OpenTournaments(choice.hidePast);
    if (!choice.withChipCounts) {
        where.sql = QStringLiteral("(%1) AND (type IS NULL OR type <> ?)").arg(where.sql);
        where.params << QStringLiteral("Chip Count");
    }
    // Dates are ordered with Nulls last, listAll is passed on to the ordering, and id breaks ties.
    db::Query q = c.select(QStringLiteral("SELECT id, event_name, date, time, type FROM tournament WHERE %1 "
                                          "ORDER BY %2, id")
                               .arg(where.sql, dialect.orderNullsLast(QStringLiteral("date"), choice.listAll)),
                           where.params);
    QList<PickerEntry> entries;
    while (q.next()) {
        // The event name, " - ", the short date and the time; a chip-count type then adds the
        // mark.
        QString text = q.text(QStringLiteral("event_name")).trimmed() + QStringLiteral(" - ") +
                       FormatShortDate(q.date(QStringLiteral("date")), false) + u' ' +
                       FormatTime(q.time(QStringLiteral("time")));
        if (q.text(QStringLiteral("type")) == QLatin1String("Chip Count"))
            text += QLatin1String(ChipCountMark);
        entries.append({text, q.integer(QStringLiteral("id"))});
    }
    return entries;
}

QList<PickerEntry> tableEntries(db::Connection &c, const PickerChoice &choice)
{
    db::Condition where{QStringLiteral("single = ?"), {true}};
    if (!choice.listAll) {
        where.sql += QStringLiteral(" AND date >= ?");
        where.params << Now().date().addDays(-RecentTableDays);
    }
    db::Query q = c.select(QStringLiteral("SELECT id, name, time FROM tables WHERE %1 ORDER BY %2, id DESC")
                               .arg(where.sql, c.dialect().orderNullsLast(QStringLiteral("date"), true)),
                           where.params);
    QList<PickerEntry> entries;
    while (q.next())
        entries.append({q.text(QStringLiteral("name")).trimmed() + QStringLiteral(" - ") +
                            FormatTime(q.time(QStringLiteral("time"))),
                        q.integer(QStringLiteral("id"))});
    return entries;
}

}  // namespace

bool IsChipCountEntry(const QString &text)
{
    // Matches the mark without its leading spaces, so the test holds on the entry text as built.
    return text.endsWith(QLatin1String("[C-Count]"));
}

ReportPickerLists ReadReportPickers(db::Connection &connection, const PickerChoice &choice)
{
    return {tournamentEntries(connection, choice), tableEntries(connection, choice)};
}

void FillPicker(QComboBox *picker, const QList<PickerEntry> &entries)
{
    picker->clear();
    for (const PickerEntry &entry : entries)
        picker->addItem(entry.text, entry.id);
    // Index -1 leaves nothing selected after the refill; each item carries the row id as its data.
    picker->setCurrentIndex(-1);
}

QStringList RegisterColumns()
{
    // Must name every column ReadRegisterFields reads, since the caller selects them into the same
    // result row.
    return {QStringLiteral("last_name"), QStringLiteral("first_name"), QStringLiteral("other_names"),
            QStringLiteral("street"), QStringLiteral("suburb"), QStringLiteral("player_number"),
            QStringLiteral("nickname"), QStringLiteral("dob"), QStringLiteral("email"), QStringLiteral("mobile")};
}

RegisterFields ReadRegisterFields(const db::Query &row)
{
    RegisterFields fields;
    fields.lastName = row.text(QStringLiteral("last_name"));
    fields.firstName = row.text(QStringLiteral("first_name"));
    fields.otherNames = row.text(QStringLiteral("other_names"));
    fields.street = row.text(QStringLiteral("street"));
    fields.suburb = row.text(QStringLiteral("suburb"));
    fields.playerNumber = row.text(QStringLiteral("player_number"));
    fields.nickname = row.text(QStringLiteral("nickname"));
    fields.email = row.text(QStringLiteral("email"));
    fields.mobile = row.text(QStringLiteral("mobile"));
    const QDate dob = row.date(QStringLiteral("dob"));
    // A Null or unreadable dob leaves the text empty.
    if (dob.isValid())
        fields.dob = dob.toString(DatePickerFormat());
    return fields;
}

bool InternationalLayout()
{
    // Read from the configured system style on each call.
    return config::IsInternationalStyle(mMain::SystemStyle);
}

QString FieldHeader(Field field)
{
    const bool international = InternationalLayout();
    switch (field) {
    case Field::OtherNames: return QStringLiteral("Other Names");
    // In the international layout the street and suburb columns hold the country and the
    // nationality, so only their headers change.
    case Field::Street: return international ? QStringLiteral("Country") : QStringLiteral("Street");
    case Field::Suburb: return international ? mMain::NationalityCaption : QStringLiteral("Suburb");
    case Field::PlayerNumber: return mMain::PlayerNumberCaption;
    case Field::Nickname: return mMain::NicknameCaption;
    case Field::Entry: return QStringLiteral("Entry Date & Time");
    case Field::Dob: return QStringLiteral("DOB");
    case Field::Email: return QStringLiteral("Email");
    case Field::Mobile: return mMain::MobileCaption;
    }
    // Reached only for a value outside the enum.
    return QString();
}

QString FieldText(const RegisterFields &fields, Field field, const QString &entry)
{
    switch (field) {
    case Field::OtherNames: return fields.otherNames;
    case Field::Street: return fields.street;
    case Field::Suburb: return fields.suburb;
    case Field::PlayerNumber: return fields.playerNumber;
    case Field::Nickname: return fields.nickname;
    case Field::Entry: return entry;
    case Field::Dob: return fields.dob;
    case Field::Email: return fields.email;
    case Field::Mobile: return fields.mobile;
    }
    return QString();
}
