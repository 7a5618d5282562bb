/*
 * Names, writes and reads the sync files that venues exchange. SyncFileName builds a name from the
 * fixed prefix, the venue, the day and the extension, and SyncFileVenue and SyncFileDay take a
 * name apart again through the dated end that datedEnd matches. SyncFileLines writes each record
 * as a marker line and a data line whose values pass through field, so no value can add a
 * separator or a line break. ReadSyncFile walks the lines in the same pairs and lists each record
 * it cannot take, with its line number and the reason.
 */
#include "exchange/syncfile.h"

#include "values/textfile.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

const QString playerMarker = QStringLiteral("<player>");
const QString pointsMarker = QStringLiteral("<fpp>");
const QString prefix = QStringLiteral("kv-");
const QString extension = QStringLiteral(".txt");

// SyncFileLines always writes ten fields, but nine are still accepted on reading.
constexpr int PlayerFields = 9;  // the tenth, the old number, may be missing
constexpr int MostPlayerFields = 10;
constexpr int PointsFields = 2;

// The date and extension that end a dated name: "-05-03-2009.txt".
const QRegularExpression &datedEnd()
{
    // Anchored at the end and case-insensitive; the groups are day, month and year.
    static const QRegularExpression pattern(QStringLiteral("-(\\d\\d)-(\\d\\d)-(\\d\\d\\d\\d)\\.txt$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// A value as a field: the separator and line breaks would forge fields and records.
QString field(const QString &value)
{
    QString text = value;
    // Each such character becomes one blank, so the length stays the same: "a^b" is written as "a
    // b".
    for (QChar &c : text)
        if (c == u'^' || c == u'\r' || c == u'\n')
            c = u' ';
    return text;
}

QString dataLine(const QStringList &values)
{
    QStringList fields;
    fields.reserve(values.size());
    for (const QString &value : values)
        fields << field(value);
    // Empty values still give their field, so a player line always has ten: a player with only a
    // number and a first name gives "4711^Ann^^^^^^^^".
    return fields.join(u'^');
}

}  // namespace

QString SyncFileName(const QString &venue, const QDate &day)
{
    return prefix + venue + u'-' + day.toString(QStringLiteral("dd-MM-yyyy")) + extension;
}

QString SyncVenueProblem(const QString &venue)
{
    const QString fix = QStringLiteral("\n\nChange the venue name in System Options and run the Data Sync again.");
    if (venue.isEmpty())
        return QStringLiteral("This venue has no name, so its sync file cannot be named.") + fix;
    // Any character in the Unicode control category counts, not only line breaks.
    const bool control = std::any_of(venue.begin(), venue.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (venue.contains(u'/') || venue.contains(u'\\') || venue.contains(QLatin1String("..")) || control)
        return QStringLiteral("The venue name \"") + venue +
               QStringLiteral("\" cannot be part of a file name: it may not hold /, \\, .. or control characters.") + fix;
    // The day always gives ten characters, so any date measures the same. A name with an empty
    // venue, "kv--01-01-2000.txt", has 18 characters, so with the limit of 50 a venue may have at
    // most 32.
    if (SyncFileName(venue, QDate(2000, 1, 1)).size() > SyncFileNameLimit)
        return QStringLiteral("The venue name \"") + venue +
               QStringLiteral("\" is too long for a sync file name: it may have at most %1 characters.")
                   .arg(SyncFileNameLimit - SyncFileName(QString(), QDate(2000, 1, 1)).size()) +
               fix;
    return QString();
}

bool IsSyncFileName(const QString &name)
{
    // The shortest name accepted is "kv-.txt", which has an empty venue; the case of the prefix
    // and the extension is ignored.
    return name.size() >= prefix.size() + extension.size() && name.startsWith(prefix, Qt::CaseInsensitive) &&
           name.endsWith(extension, Qt::CaseInsensitive);
}

QString SyncFileVenue(const QString &name)
{
    const QRegularExpressionMatch dated = datedEnd().match(name);
    // The date bounds the venue only when it starts after the prefix. In "kv-05-03-2009.txt" the
    // match begins at the prefix's own hyphen, so the venue runs up to ".txt" and is "05-03-2009".
    const qsizetype end = dated.hasMatch() && dated.capturedStart() >= prefix.size()
                              ? dated.capturedStart()
                              : name.size() - extension.size();
    return name.mid(prefix.size(), end - prefix.size());
}

QDate SyncFileDay(const QString &name)
{
    const QRegularExpressionMatch dated = datedEnd().match(name);
    if (!dated.hasMatch())
        return QDate();
    // Qt gives an invalid date for a day that does not exist, such as 31-02-2009, just as for a
    // name without a date.
    return QDate(dated.captured(3).toInt(), dated.captured(2).toInt(), dated.captured(1).toInt());
}

QStringList SyncFileLines(const QList<SyncPlayer> &players, const QList<SyncPoints> &points)
{
    QStringList lines;
    // Every record takes two lines: its marker and its data line.
    lines.reserve(2 * (players.size() + points.size()));
    for (const SyncPlayer &p : players)
        lines << playerMarker
              << dataLine({p.number, p.firstName, p.lastName, p.street, p.suburb, p.mobile, p.email, p.phone,
                           p.postcode, p.oldNumber});
    for (const SyncPoints &p : points)
        lines << pointsMarker << dataLine({p.number, QString::number(p.points)});
    return lines;
}

QStringList UnwritableSyncValues(const QList<SyncPlayer> &players)
{
    QStringList notes;
    for (const SyncPlayer &p : players) {
        const QList<QPair<const char *, QString>> values = {
            {"First Name", p.firstName}, {"Last Name", p.lastName}, {"Street", p.street},
            {"Suburb", p.suburb},         {"Mobile", p.mobile},       {"Email", p.email},
            {"Phone", p.phone},           {"Postcode", p.postcode},   {"Old Number", p.oldNumber}};
        // The number is not checked. Each other value is compared with its Windows-1252 round
        // trip, and a value that changes is listed under its label.
        for (const auto &[field, value] : values)
            if (InWindows1252(value) != value)
                notes << UnwritableValueNote(p.number, QString::fromLatin1(field));
    }
    return notes;
}

bool IsCompleteSyncFile(const QString &text)
{
    // A text that ends without a line break is not yet whole, but an empty one is.
    return text.isEmpty() || text.endsWith(u'\r') || text.endsWith(u'\n');
}

SyncFileContents ReadSyncFile(const QString &text)
{
    const QStringList lines = SplitLines(text);
    const qsizetype count = lines.size();
    SyncFileContents contents;
    QSet<QString> seen;
    // The index also moves inside the loop when a data line is taken, so each data line is
    // examined once and never as a marker.
    for (qsizetype i = 0; i < count; ++i) {
        const bool player = lines[i] == playerMarker;
        if (!player && lines[i] != pointsMarker)
            continue;
        const int markerLine = static_cast<int>(i) + 1;
        // A following marker is left in place, so the next pass reads it as a record of its own.
        // For "<player>", "<fpp>", "4711^20", the first marker is listed and the points record is
        // kept.
        if (i + 1 >= count || lines[i + 1] == playerMarker || lines[i + 1] == pointsMarker) {
            contents.passedOver.append({markerLine, QStringLiteral("marker without a data line")});
            continue;
        }
        const QString &data = lines[++i];
        const int line = markerLine + 1;
        if (data.isEmpty()) {
            contents.passedOver.append({line, QStringLiteral("empty data line")});
            continue;
        }
        if (HoldsControlCharacter(data)) {
            contents.passedOver.append({line, QStringLiteral("a value holds a control character")});
            continue;
        }
        // A value never holds "^", so the field count equals the value count; a player line with
        // nine fields lacks only the old number.
        const QStringList fields = data.split(u'^');
        if (fields.size() < (player ? PlayerFields : PointsFields)) {
            contents.passedOver.append({line, QStringLiteral("too few fields")});
            continue;
        }
        // Its values would land in the wrong columns.
        if (fields.size() > (player ? MostPlayerFields : PointsFields)) {
            contents.passedOver.append({line, QStringLiteral("too many fields")});
            continue;
        }
        // The marker is part of the key, so the same data under a player marker and under a points
        // marker are two records. Of repeated records, only the first is kept.
        const QString record = lines[i - 1] + u'\n' + data;
        if (seen.contains(record)) {
            contents.passedOver.append({line, QStringLiteral("repeated record")});
            continue;
        }
        seen.insert(record);
        // Fields are kept as they are, without trimming, and the line is the data line's number.
        contents.records.append({player ? SyncRecord::Kind::Player : SyncRecord::Kind::Points, fields, line});
    }
    return contents;
}
