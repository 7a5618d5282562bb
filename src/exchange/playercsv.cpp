/*
 * Exports the player register to a CSV file and imports players from one, in a Domestic or an
 * International style. The export reads every player and writes a caption line, then one line per
 * player, noting values that do not survive Windows-1252. The import first sorts the file's lines
 * with readLines, which switches to the export's layout once it meets the export's own header. It
 * then writes the readable lines in batches, one RunWrite step each, stopping at the first batch
 * that does not finish. Domestic lines add or update a player found by number; International lines
 * always add one.
 */
#include "exchange/playercsv.h"

#include "database/database.h"
#include "database/wallclock.h"
#include "database/writeoperation.h"
#include "exchange/importnames.h"
#include "formkit/filehelpers.h"
#include "players/playerrecord.h"
#include "values/currency.h"
#include "values/textfile.h"
#include "values/texthelpers.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// A value as one field of a line: CR and LF would end the line, so they become blanks; a value
// holding a comma or a quote is quoted, its quotes doubled.
QString csvField(QString value)
{
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    if (!value.contains(u',') && !value.contains(u'"'))
        return value;
    // For example, Smith, J is written as "Smith, J", and 6" 2 as "6"" 2".
    return u'"' + value.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

QString csvLine(const QStringList &values)
{
    QStringList fields;
    for (const QString &value : values)
        fields << csvField(value);
    return fields.join(u',');
}

// The export's columns in file order; the caption lists are built to line up with them one to one,
// nine for Domestic and seven for International.
const QStringList domesticColumns{QStringLiteral("player_number"), QStringLiteral("first_name"),
                                  QStringLiteral("last_name"), QStringLiteral("email"), QStringLiteral("mobile"),
                                  QStringLiteral("street"), QStringLiteral("suburb"), QStringLiteral("postcode"),
                                  QStringLiteral("phone")};
const QStringList internationalColumns{QStringLiteral("player_number"), QStringLiteral("nickname"),
                                       QStringLiteral("first_name"), QStringLiteral("last_name"),
                                       QStringLiteral("email"), QStringLiteral("mobile"), QStringLiteral("street")};

// The export's header after its caption cells (the player number's, and in the international
// styles the nickname's), which the site names.
const QStringList domesticHeader{QStringLiteral("First Name"), QStringLiteral("Last Name"), QStringLiteral("Email"),
                                 QStringLiteral("Mobile"),     QStringLiteral("Street"),    QStringLiteral("Suburb"),
                                 QStringLiteral("Postcode"),   QStringLiteral("Phone")};
const QStringList internationalHeader{QStringLiteral("First Name"), QStringLiteral("Last Name"),
                                      QStringLiteral("Email"), QStringLiteral("Mobile"), QStringLiteral("Residence")};

// Where each value of a player stands in a line, by field from 0; -1 where the layout has none.
// The player number, read in the Domestic style only, is field 0 in both of its layouts.
struct LineLayout {
    // Indexes into the split fields; -1 makes valuesOf give an empty value.
    int nickname, first, last, street, suburb, postcode, mobile, email, phone;
    // The field count of a full line; a line with fewer is still written and noted in shortLines.
    qsizetype fields;
};

// The import's own layouts: number, first and last name, street, suburb, postcode, mobile, email
// and phone; or alias, first and last name, email and residence.
constexpr LineLayout domesticImport{-1, 1, 2, 3, 4, 5, 6, 7, 8, 9};
// International import lines carry no mobile, suburb, postcode or phone, so those values come out
// empty.
constexpr LineLayout internationalImport{0, 1, 2, 4, -1, -1, -1, 3, -1, 5};
// The export's, read back after its header line.
constexpr LineLayout domesticExport{-1, 1, 2, 5, 6, 7, 4, 3, 8, 9};
// The export layouts follow the column lists above; field 0 of an International export line, its
// number, is not read.
constexpr LineLayout internationalExport{1, 2, 3, 6, -1, -1, 5, 4, -1, 7};

// A player's values as a line gives them, before the import's rules make them the stored values.
struct LineValues {
    QString nickname, first, last, street, suburb, postcode, mobile, email, phone;
};

LineValues valuesOf(const QStringList &fields, const LineLayout &at)
{
    // QStringList::value gives an empty string past the end, so a short line yields empty values
    // for its missing fields.
    const auto field = [&fields](int n) { return n < 0 ? QString() : fields.value(n); };
    return {field(at.nickname), field(at.first),  field(at.last),  field(at.street), field(at.suburb),
            field(at.postcode), field(at.mobile), field(at.email), field(at.phone)};
}

// The site's own export header, whatever its captions hold: the cells after them, trimmed.
bool isExportHeader(const QStringList &fields, bool international)
{
    const QStringList &header = international ? internationalHeader : domesticHeader;
    // The first one or two cells hold captions chosen by the exporting caller and are not
    // compared, so a header with any caption text is recognised.
    const qsizetype captions = international ? 2 : 1;
    // A line with more cells than the header still qualifies; only the named cells are checked,
    // trimmed and with exact case.
    if (fields.size() < captions + header.size())
        return false;
    for (qsizetype n = 0; n < header.size(); ++n)
        if (fields[captions + n].trimmed() != header[n])
            return false;
    return true;
}

// A line of the file that can be written: its number (from 1) and its values.
struct ReadLine {
    // The line's place in the list, counted from 1 with blank and passed-over lines included, so
    // notes and messages name the file's own line.
    qint64 number = 0;
    LineValues values;
    QString playerNumber;  // Domestic: the number's value
};

// The why text follows the stopping line; firstNotSaved is the first line of the failed batch,
// since every earlier batch finished.
QString stoppedAt(qint64 line, const QString &why, qint64 firstNotSaved)
{
    return QStringLiteral("The import stopped at line %1 of the file:\n\n").arg(line) + why +
           QStringLiteral("\n\nThe players of the lines before line %1 are saved.").arg(firstNotSaved);
}

QString lineNote(qint64 number, const QString &why)
{
    return QStringLiteral("line %1: ").arg(number) + why;
}

// The lines to write; those that cannot be read go to passedOver, blank lines and the export's
// header nowhere, and those written with fewer fields than the layout has to shortLines. The
// lines after the export's header are read in the export's layout.
QList<ReadLine> readLines(const QStringList &lines, bool international, QStringList &passedOver,
                          QStringList &shortLines)
{
    // Lines start in the import layout; the layout changes only at an export header and never
    // changes back, so lines before the header keep the import layout.
    const LineLayout *layout = international ? &internationalImport : &domesticImport;
    QList<ReadLine> read;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qint64 number = i + 1;
        if (lines[i].trimmed().isEmpty())
            continue;
        // The checks run in this order, and the first that applies decides: control character,
        // unclosed quote, export header, fewer than three fields, then for Domestic the player
        // number.
        if (HoldsControlCharacter(lines[i])) {
            passedOver << lineNote(number, QStringLiteral("a value holds a control character"));
            continue;
        }
        const std::optional<QStringList> fields = SplitQuotedCsvLine(lines[i]);
        if (!fields) {
            passedOver << lineNote(number, QStringLiteral("a quote is never closed"));
            continue;
        }
        if (isExportHeader(*fields, international)) {
            layout = international ? &internationalExport : &domesticExport;
            continue;
        }
        if (fields->size() < 3) {
            passedOver << lineNote(number, QStringLiteral("fewer than three fields"));
            continue;
        }
        ReadLine line{number, valuesOf(*fields, *layout), QString()};
        if (!international) {
            const QString typed = fields->first().trimmed();
            // Only the digits 0 to 9 count: a sign, an inner blank or a decimal point passes the
            // line over, as does a number that DigitsValue gives back empty.
            const bool digits = !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar c) {
                return c >= u'0' && c <= u'9';
            });
            line.playerNumber = digits ? db::DigitsValue(typed) : QString();
            if (line.playerNumber.isEmpty()) {
                passedOver << lineNote(number, QStringLiteral("the player number is not a whole number above 0"));
                continue;
            }
        }
        // A Domestic line of five fields (number, names, street and suburb) is written with
        // postcode, mobile, email and phone empty and is noted here.
        if (fields->size() < layout->fields)
            shortLines << lineNote(number,
                                   QStringLiteral("stored with %1 fields, the rest left empty").arg(fields->size()));
        read << line;
    }
    return read;
}

// A new player of the file is taken to be 18, born on the first of January.
db::Row newPlayerDefaults(const QDate &today)
{
    // An import run in any month of a year Y gives a birth date of 1 January of Y minus 18.
    db::Row row = ImportedPlayerRow(QDate(today.year() - 18, 1, 1));
    row.set(QStringLiteral("consent_signed"), true)
        .set(QStringLiteral("other_names"), QStringLiteral(""))
        .set(QStringLiteral("collect_venue_name"), QStringLiteral(""))
        .set(QStringLiteral("notes"), QStringLiteral(""))
        .set(QStringLiteral("old_player_number"), QStringLiteral(""))
        .set(QStringLiteral("last_update_date"), today)
        .set(QStringLiteral("last_update_type"), QStringLiteral("EDIT"));
    return row;
}

// Adds or updates the player of a Domestic line; answers the row's id.
qint64 writeDomestic(WriteSession &session, const ReadLine &line, const QDate &today)
{
    db::Connection &c = session.connection();
    const LineValues &v = line.values;
    const QString first = NormaliseName(v.first);
    const QString last = NormaliseName(v.last);
    db::Row values;
    values.set(QStringLiteral("first_name"), first)
        .set(QStringLiteral("last_name"), last)
        .set(QStringLiteral("street"), ProperCaseName(v.street))
        .set(QStringLiteral("suburb"), ProperCaseName(v.suburb))
        .set(QStringLiteral("postcode"), v.postcode)
        .set(QStringLiteral("mobile"), v.mobile)
        .set(QStringLiteral("email"), v.email.toLower())
        .set(QStringLiteral("phone"), v.phone);
    // The number is matched through the dialect's digits expression against the line's digits
    // value; when several players match, the one with the lowest id is updated.
    db::Query found = c.select(QStringLiteral("SELECT id, first_name, last_name FROM players WHERE %1 = ? "
                                              "ORDER BY id LIMIT 1")
                                   .arg(c.dialect().digitsValue(QStringLiteral("player_number"))),
                               {line.playerNumber});
    if (!found.next()) {
        // A new player starts from the defaults, and the line's eight values then overwrite them.
        db::Row row = newPlayerDefaults(today);
        for (const auto &[column, value] : values.fields())
            row.set(column, value);
        row.set(QStringLiteral("player_number"), line.playerNumber)
            .set(QStringLiteral("nickname"), QStringLiteral(""))
            .set(QStringLiteral("soundex"), PlayerSearchKey(first, last));
        return c.insert(QStringLiteral("players"), row);
    }
    const qint64 id = found.integer(QStringLiteral("id"));
    // Later imports find players by their key: it follows a changed name.
    if (found.text(QStringLiteral("first_name")) != first || found.text(QStringLiteral("last_name")) != last)
        values.set(QStringLiteral("soundex"), PlayerSearchKey(first, last));
    // An update writes all eight values, so fields that a short line lacked are stored empty over
    // the old ones.
    c.update(QStringLiteral("players"), values, QStringLiteral("id = ?"), {id});
    return id;
}

qint64 writeInternational(WriteSession &session, const ReadLine &line, const QDate &today)
{
    db::Connection &c = session.connection();
    const LineValues &v = line.values;
    const QString first = NormaliseName(v.first);
    const QString last = NormaliseName(v.last);
    db::Row row = newPlayerDefaults(today);
    // International lines never look for an existing player: each becomes a new row, numbered by
    // NextPlayerNumber within the batch's session.
    row.set(QStringLiteral("player_number"), QString::number(NextPlayerNumber(session)))
        .set(QStringLiteral("nickname"), v.nickname)
        .set(QStringLiteral("first_name"), first)
        .set(QStringLiteral("last_name"), last)
        .set(QStringLiteral("email"), v.email.toLower())
        .set(QStringLiteral("street"), ProperCaseName(v.street))
        .set(QStringLiteral("suburb"), QStringLiteral(""))
        .set(QStringLiteral("mobile"), v.mobile)
        .set(QStringLiteral("phone"), QStringLiteral(""))
        .set(QStringLiteral("postcode"), QStringLiteral(""))
        .set(QStringLiteral("soundex"), PlayerSearchKey(first, last));
    return c.insert(QStringLiteral("players"), row);
}

}  // namespace

QString CountText(qint64 count)
{
    // Zero gives an empty string rather than a formatted 0.
    return count == 0 ? QString() : Currency::fromWhole(count).format(QStringLiteral("###,##0"));
}

qint64 PlayersToImport(const QStringList &lines, bool international)
{
    // Counts every line except an export header, so blank lines, lines that readLines passes over
    // and lines whose split fails are all counted.
    return std::count_if(lines.cbegin(), lines.cend(), [international](const QString &line) {
        const std::optional<QStringList> fields = SplitQuotedCsvLine(line);
        return !fields || !isExportHeader(*fields, international);
    });
}

PlayerExportResult ExportPlayers(const PlayerExport &s, const QString &path)
{
    PlayerExportResult result;
    if (!HasLevel(s.actor.level, PlayerExchangeLevel)) {
        result.refused = true;
        return result;
    }
    const QStringList &columns = s.international ? internationalColumns : domesticColumns;
    const QStringList captions = s.international
                                     ? QStringList{s.playerNumberCaption, s.nicknameCaption} + internationalHeader
                                     : QStringList{s.playerNumberCaption} + domesticHeader;
    QStringList lines{captions.join(u',')};
    try {
        db::Connection &c = db::ReadConnection();
        db::Query q = c.select(QStringLiteral("SELECT %1 FROM players ORDER BY id").arg(db::ColumnList(columns)));
        while (q.next()) {
            ++result.read;
            // Players whose number has no leading value above zero are counted in read but not
            // exported.
            if (LeadingNumber(q.text(QStringLiteral("player_number"))) <= 0)
                continue;
            QStringList values;
            for (const QString &column : columns)
                values << q.text(column);
            // captions[n] is the caption of column n, because both caption lists line up with
            // their columns; the note names the player by the first value, the player number, and
            // the value is still written.
            for (qsizetype n = 0; n < values.size(); ++n)
                if (InWindows1252(values[n]) != values[n])
                    result.unwritable << UnwritableValueNote(values.first(), captions[n]);
            lines << csvLine(values);
        }
        // Every line is gathered first and the file is written once after the loop, so a query
        // failure leaves no file written.
        WriteFileAtomically(path, WindowsTextFile(lines));
    } catch (const db::DbError &error) {
        // Both kinds of failure end in the same field; read keeps the count of rows read before
        // the failure.
        result.failure = error.description();
    } catch (const std::runtime_error &error) {
        result.failure = QString::fromStdString(error.what());
    }
    return result;
}

PlayerImportResult ImportPlayers(const PlayerImport &s, const QStringList &lines, const ImportProgress &progress)
{
    PlayerImportResult result;
    if (!HasLevel(s.actor.level, PlayerExchangeLevel)) {
        result.refused = true;
        return result;
    }
    // Lines are sorted before any write, so passed-over and short lines are noted even when the
    // first batch fails.
    const QList<ReadLine> read = readLines(lines, s.international, result.passedOver, result.shortLines);
    // Taken once, so every row of the run gets the same update date and birth date.
    const QDate today = Now().date();
    const qsizetype batch = std::max(1, s.linesPerWrite);
    QString lockFailure;
    // Held across every batch, so a batch's lock failure is kept in lockFailure for the message
    // below.
    const LockFailureKept keptLockFailure(lockFailure);
    for (qsizetype start = 0; start < read.size(); start += batch) {
        // With 250 lines and batches of 100, the batches cover indexes 0 to 99, 100 to 199 and 200
        // to 249.
        const qsizetype end = std::min(read.size(), start + batch);
        qsizetype at = start;
        qint64 lastId = 0;
        const auto written = RunWrite<Nothing, Nothing>([&](WriteSession &session) -> WriteStep<Nothing, Nothing> {
            // The index at is set from start inside the step, so when the step stops early, at
            // names the line it stopped on.
            for (at = start; at < end; ++at)
                lastId = s.international ? writeInternational(session, read[at], today)
                                         : writeDomestic(session, read[at], today);
            return Nothing();
        });
        // When the lock is not taken, the message names the batch's first line both as where the
        // import stopped and as the first line not saved.
        if (written.status == WriteStatus::NotLocked) {
            result.failure = stoppedAt(read[start].number, ImportLockNotTaken(lockFailure), read[start].number);
            break;
        }
        // When the outcome is unknown, the server's answer was lost, so the batch's whole line
        // range is named as possibly stored.
        if (written.status == WriteStatus::Unknown) {
            result.failure = stoppedAt(read[start].number, ImportNotConfirmed(read[start].number, read[end - 1].number),
                                       read[start].number);
            break;
        }
        if (!written.done()) {
            // When the loop ran through, at equals end, so the batch's last line is named instead.
            result.failure = stoppedAt(read[at < end ? at : end - 1].number, written.failure, read[start].number);
            break;
        }
        // The count and the last id change only after a batch is done, so a failed batch adds
        // nothing to them.
        result.imported += end - start;
        result.lastPlayerId = lastId;
        if (progress)
            progress(read[end - 1].number);
    }
    return result;
}
