#include "exchange/datasync.h"

#include "database/wallclock.h"
#include "journal/journal.h"
#include "players/playerrecord.h"
#include "values/currency.h"
#include "values/mMain.h"
#include "values/textfile.h"
#include "values/texthelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <system_error>

namespace {

const QString syncType = QStringLiteral("SYNC");

// The records whose players are looked up together: their numbers stay far below either
// engine's limit of bound values.
constexpr qsizetype readAheadRecords = 200;

// A last sync before 2008 counts as none: every numbered player goes out.
bool isFirstSync(const QDate &lastSync)
{
    return !lastSync.isValid() || lastSync < QDate(2008, 1, 1);
}

QString inFolder(const SyncSettings &s)
{
    return s.filesFolder + QStringLiteral("in/");
}

QString outFolder(const SyncSettings &s)
{
    return s.filesFolder + QStringLiteral("out/");
}

void report(const SyncProgress &progress, const QString &text)
{
    if (progress)
        progress(text);
}

QString fileNote(const QString &name, const QString &what)
{
    return name + QStringLiteral(": ") + what;
}

QVariant firstConfigId(db::Connection &c)
{
    const QVariant id = c.scalar(QStringLiteral("SELECT id FROM config ORDER BY id LIMIT 1"));
    if (!id.isValid())
        throw db::DbError(QStringLiteral("The config table holds no row."));
    return id;
}

// --- Outgoing ---

QList<SyncPlayer> changedPlayers(db::Connection &c, const QDate &lastSync)
{
    db::Condition changed{QStringLiteral("(last_update_type IS NULL OR last_update_type <> ?)"), {syncType}};
    // From the last sync day on: a player changed on that day after its run goes out with the next.
    if (!isFirstSync(lastSync)) {
        changed.sql += QStringLiteral(" AND last_update_date >= ?");
        changed.params << lastSync;
    }
    db::Query q = c.select(QStringLiteral("SELECT player_number, first_name, last_name, street, suburb, mobile, email, "
                                          "phone, postcode, old_player_number FROM players WHERE ") +
                               changed.sql + QStringLiteral(" ORDER BY id"),
                           changed.params);
    QList<SyncPlayer> players;
    while (q.next()) {
        SyncPlayer p;
        p.number = q.text(QStringLiteral("player_number"));
        if (LeadingNumber(p.number) <= 0)
            continue;
        p.firstName = q.text(QStringLiteral("first_name"));
        p.lastName = q.text(QStringLiteral("last_name"));
        p.street = q.text(QStringLiteral("street"));
        p.suburb = q.text(QStringLiteral("suburb"));
        p.mobile = q.text(QStringLiteral("mobile"));
        p.email = q.text(QStringLiteral("email"));
        p.phone = q.text(QStringLiteral("phone"));
        p.postcode = q.text(QStringLiteral("postcode"));
        p.oldNumber = q.text(QStringLiteral("old_player_number"));
        players << p;
    }
    // Numbers in the order of their texts, the same on both engines whatever their collation.
    std::stable_sort(players.begin(), players.end(),
                     [](const SyncPlayer &a, const SyncPlayer &b) { return a.number < b.number; });
    return players;
}

struct EarnedPoints {
    QList<SyncPoints> points;
    qint64 highestId = 0;  // the journal's highest id when the totals were read
};

// Read inside the write session: a journal row that another workstation has not committed yet
// would otherwise fall below the mark unseen.
EarnedPoints earnedPoints(db::Connection &c, const QDate &lastSync)
{
    EarnedPoints earned;
    earned.highestId = c.scalar(QStringLiteral("SELECT max(id) FROM transactions")).toLongLong();
    const QVariant mark = c.scalar(QStringLiteral("SELECT datasync_last_id FROM config ORDER BY id LIMIT 1"));
    // Points rows are what the sync credited: they never go back.
    db::Condition rows{QStringLiteral("t.type <> ? AND t.id <= ?"), {journal::Points().stored, earned.highestId}};
    if (!mark.isNull()) {
        rows.sql += QStringLiteral(" AND t.id > ?");
        rows.params << mark;
    } else if (!isFirstSync(lastSync)) {
        // A database synced before the mark was kept: the rows dated after its last sync.
        rows.sql += QStringLiteral(" AND t.date > ?");
        rows.params << lastSync;
    }
    db::Query q = c.select(QStringLiteral("SELECT p.player_number, sum(t.fpp_points) AS total_points "
                                          "FROM transactions t JOIN players p ON p.id = t.player_id WHERE ") +
                               rows.sql +
                               QStringLiteral(" GROUP BY t.player_id, p.player_number "
                                              "HAVING sum(t.fpp_points) > 0 ORDER BY t.player_id"),
                           rows.params);
    while (q.next())
        earned.points.append({q.text(QStringLiteral("player_number")), q.integer(QStringLiteral("total_points"))});
    return earned;
}

WriteOutcome<Nothing, Nothing> storeMark(qint64 highestId)
{
    return RunWrite<Nothing, Nothing>([highestId](WriteSession &session) -> WriteStep<Nothing, Nothing> {
        db::Connection &c = session.connection();
        c.update(QStringLiteral("config"), db::Row().set(QStringLiteral("datasync_last_id"), highestId),
                 QStringLiteral("id = ?"), {firstConfigId(c)});
        return Nothing();
    });
}

template <typename Value, typename Reason>
OutgoingOutcome stoppedBy(const WriteOutcome<Value, Reason> &outcome, const QString &notDone)
{
    if (outcome.status == WriteStatus::NotLocked)
        return {OutgoingStatus::Stopped, QString()};
    const QString why = outcome.status == WriteStatus::Unknown
                            ? QStringLiteral("The database server did not confirm the write: it may have been stored.")
                            : outcome.failure;
    return {OutgoingStatus::Stopped, why + QStringLiteral("\n\n") + notDone};
}

// --- Incoming ---

// A player record's values, by the column each goes to and as it is stored there.
struct SyncedValue {
    QString column;
    QString incoming;  // as the file has it
    QString written;   // as it is stored
};

const QStringList syncedColumns{QStringLiteral("first_name"), QStringLiteral("last_name"), QStringLiteral("street"),
                                QStringLiteral("suburb"),     QStringLiteral("mobile"),    QStringLiteral("email"),
                                QStringLiteral("phone"),      QStringLiteral("postcode")};

QList<SyncedValue> syncedValues(const QStringList &f)
{
    return {{QStringLiteral("first_name"), f[1], ProperCaseName(f[1])},
            {QStringLiteral("last_name"), f[2], ProperCaseName(f[2])},
            {QStringLiteral("street"), f[3], ProperCaseName(f[3])},
            {QStringLiteral("suburb"), f[4], ProperCaseName(f[4])},
            {QStringLiteral("mobile"), f[5], f[5]},
            {QStringLiteral("email"), f[6], f[6].toLower()},
            {QStringLiteral("phone"), f[7], f[7]},
            {QStringLiteral("postcode"), f[8], f[8]}};
}

// The stored player a record names, with the values it holds in the synced columns.
struct KnownPlayer {
    qint64 id = 0;
    QHash<QString, QString> values;
};

// The players of a file's numbers: for each number's value ("00123" finds 123) the one of the
// lowest id, or none. The numbers of the records ahead are looked up together, and the file's own
// writes are followed, so that a record costs its write and not a look-up of its own; the file is
// one write session, so nothing else changes the register meanwhile.
class NumberedPlayers {
public:
    explicit NumberedPlayers(db::Connection &c) : m_c(c) {}

    // Looks up, in one statement, the numbers not known yet.
    void readAhead(const QStringList &numberValues)
    {
        QSet<QString> asked;
        QVariantList unknown;
        for (const QString &number : numberValues) {
            if (!number.isEmpty() && !m_known.contains(number) && !asked.contains(number)) {
                asked.insert(number);
                unknown << number;
            }
        }
        if (unknown.isEmpty())
            return;
        const db::Condition numbers{QStringLiteral("%1 IN (%2)").arg(m_c.dialect().digitsValue(QStringLiteral("player_number")),
                                                                     QStringList(unknown.size(), QStringLiteral("?")).join(u',')),
                                    unknown};
        db::Query q = m_c.select(QStringLiteral("SELECT id, %1 AS number_value, %2 FROM players WHERE %3 ORDER BY id")
                                     .arg(m_c.dialect().digitsValue(QStringLiteral("player_number")),
                                          db::ColumnList(syncedColumns), numbers.sql),
                                 numbers.params);
        while (q.next()) {
            const QString number = q.text(QStringLiteral("number_value"));
            if (m_known.contains(number))
                continue;
            KnownPlayer player{q.integer(QStringLiteral("id")), {}};
            for (const QString &column : syncedColumns)
                player.values.insert(column, q.text(column));
            m_known.insert(number, player);
        }
        for (const QString &number : std::as_const(asked))
            if (!m_known.contains(number))
                m_known.insert(number, std::nullopt);
    }

    std::optional<KnownPlayer> find(const QString &numberValue)
    {
        readAhead({numberValue});
        return m_known.value(numberValue);
    }

    // The player now holds the number with these values; the number he had before, if another,
    // may now find someone else.
    void wrote(const QString &numberValue, const KnownPlayer &player, const QString &before = QString())
    {
        m_known.insert(numberValue, player);
        if (!before.isEmpty() && before != numberValue)
            m_known.remove(before);
    }

private:
    db::Connection &m_c;
    QHash<QString, std::optional<KnownPlayer>> m_known;
};

// Whether the file's value is only the stored one as the code page carried it, "?" for what it
// lacks: such a copy never replaces the value it came from.
bool isCarriedCopy(const SyncedValue &value, const QString &stored)
{
    const QString carried = InWindows1252(stored);
    return carried != stored && (value.incoming == carried || value.written == carried);
}

class FileImport {
public:
    FileImport(WriteSession &session, const SyncSettings &settings)
        : m_session(session), m_c(session.connection()), m_s(settings), m_players(m_c)
    {
    }

    // Looks up together the players the records name.
    void readAhead(const QList<SyncRecord> &records)
    {
        QStringList numbers;
        for (const SyncRecord &record : records) {
            numbers << PlayerNumberValue(record.fields[0]);
            if (record.kind == SyncRecord::Kind::Player)
                numbers << PlayerNumberValue(record.fields.value(9));
        }
        m_players.readAhead(numbers);
    }

    // Each answers why the record was passed over, or the empty text.
    QString applyPlayer(const QStringList &f)
    {
        const QString number = PlayerNumberValue(f[0]);
        if (number.isEmpty())
            return QStringLiteral("no player number");
        const QList<SyncedValue> values = syncedValues(f);
        // A player the sending venue renumbered is found under the number it had before.
        const QString oldNumber = PlayerNumberValue(f.value(9));
        const bool renumbered = !m_players.find(number);
        const std::optional<KnownPlayer> player = m_players.find(renumbered ? oldNumber : number);
        db::Row row;
        if (!player) {
            // Synced players take 1 January 1985 for the date of birth the file does not carry.
            row = ImportedPlayerRow(QDate(1985, 1, 1));
            row.set(QStringLiteral("consent_signed"), true)
                .set(QStringLiteral("collect_venue_name"), m_s.venue)
                .set(QStringLiteral("nickname"), QStringLiteral(""))
                .set(QStringLiteral("notes"), QStringLiteral(""));
        }
        row.set(QStringLiteral("player_number"), number);
        KnownPlayer after = player.value_or(KnownPlayer());
        for (const SyncedValue &value : values) {
            if (player && isCarriedCopy(value, player->values.value(value.column)))
                continue;
            row.set(value.column, value.written);
            after.values.insert(value.column, value.written);
        }
        const QString firstName = after.values.value(QStringLiteral("first_name"));
        const QString lastName = after.values.value(QStringLiteral("last_name"));
        row.set(QStringLiteral("last_update_date"), m_s.today)
            .set(QStringLiteral("last_update_type"), syncType)
            // The search key follows the name, or the player could not be found by it.
            .set(QStringLiteral("soundex"), PlayerSearchKey(firstName, lastName));
        if (player)
            m_c.update(QStringLiteral("players"), row, QStringLiteral("id = ?"), {player->id});
        else
            after.id = m_c.insert(QStringLiteral("players"), row);
        m_players.wrote(number, after, player && renumbered ? oldNumber : QString());
        return QString();
    }

    QString applyPoints(const QStringList &f)
    {
        const QString &pointsText = f[1];
        bool whole = !pointsText.isEmpty() && std::all_of(pointsText.begin(), pointsText.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        const qint64 points = whole ? pointsText.toLongLong(&whole) : 0;
        if (!whole || points <= 0 || points > std::numeric_limits<qint32>::max())
            return QStringLiteral("points not a whole number above 0");
        const std::optional<KnownPlayer> player = m_players.find(PlayerNumberValue(f[0]));
        if (!player)
            return QStringLiteral("no player with the number ") + f[0];
        // The balance comes back from the change itself.
        const qint64 balance = m_c.scalar(QStringLiteral("UPDATE players SET fpp_points = COALESCE(fpp_points, 0) + ? "
                                                         "WHERE id = ? RETURNING fpp_points"),
                                          {points, player->id})
                                   .toLongLong();
        const QDateTime now = Now();
        JournalEntry e;
        e.type = &journal::Points();
        e.receiptNo = m_session.nextReceiptNumber();
        e.event = {0, QStringLiteral(""), now.date(), now.time(), 0, m_s.venue, 0};
        e.seat.tableName = QStringLiteral("");
        e.player = {player->id,
                    player->values.value(QStringLiteral("first_name")) + u' ' + player->values.value(QStringLiteral("last_name")),
                    f[0]};
        e.staff = m_s.actor;
        e.points.fpp = points;
        e.points.balance = balance;
        e.qualifierId.reset();
        e.paymentType.reset();
        e.writtenAt = JournalEntry::Moment{now.date(), now.time()};
        InsertJournalEntry(m_session, e);
        return QString();
    }

private:
    WriteSession &m_session;
    db::Connection &m_c;
    const SyncSettings &m_s;
    NumberedPlayers m_players;
};

std::optional<QByteArray> readWhole(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

// Copies a file of the shared folder into "in". Only a regular file is read, and that is checked on
// the file as opened: a link or a pipe put in its place since the folder was listed is neither
// followed nor read. A copy already there with the file's size and time is that file, fetched by
// an earlier run (one left in the shared folder damaged), and is not copied again. Throws
// std::runtime_error.
void fetch(const QString &from, const QString &to)
{
    const int fd = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category());
    QFile source;
    if (!source.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw std::runtime_error(source.errorString().toStdString());
    }
    struct stat file {};
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode))
        throw std::runtime_error("not a regular file");
    const QByteArray copyPath = QFile::encodeName(to);
    struct stat copy {};
    if (::stat(copyPath.constData(), &copy) == 0 && copy.st_size == file.st_size &&
        copy.st_mtim.tv_sec == file.st_mtim.tv_sec && copy.st_mtim.tv_nsec == file.st_mtim.tv_nsec)
        return;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        throw std::runtime_error(source.errorString().toStdString());
    WriteFileAtomically(to, bytes);
    // The copy takes the file's time, by which the next run knows it; not when the file changed
    // while it was read.
    if (bytes.size() == file.st_size) {
        const timespec times[2] = {{0, UTIME_OMIT}, file.st_mtim};
        ::utimensat(AT_FDCWD, copyPath.constData(), times, 0);
    }
}

WriteOutcome<Nothing, Nothing> stampSync(const QDate &today)
{
    return RunWrite<Nothing, Nothing>([&today](WriteSession &session) -> WriteStep<Nothing, Nothing> {
        db::Connection &c = session.connection();
        c.update(QStringLiteral("config"), db::Row().set(QStringLiteral("datasync_date"), today),
                 QStringLiteral("id = ?"), {firstConfigId(c)});
        return Nothing();
    });
}

// What the user is told when the day's stamp was not written; none when it was. What was
// imported stays imported either way.
std::optional<SyncMessage> notStampedMessage(const WriteOutcome<Nothing, Nothing> &stamped)
{
    const QString notStored = QStringLiteral("The sync date was not stored; the files imported stay imported.");
    switch (stamped.status) {
    case WriteStatus::Done:
    case WriteStatus::Refused:
        return std::nullopt;
    case WriteStatus::NotLocked:
        return SyncMessage{notStored};
    case WriteStatus::Failed:
        return SyncMessage{stamped.failure + QStringLiteral("\n\n") + notStored};
    case WriteStatus::Unknown:
        return SyncMessage{QStringLiteral("The database server did not confirm that the sync date was stored; the "
                                          "files imported stay imported.")};
    }
    return std::nullopt;
}

}  // namespace

SyncSettings SyncSettingsFromState(const QString &syncFolder)
{
    SyncSettings s;
    s.actor = mMain::LoggedInActor();
    s.venue = mMain::VenueName;
    s.filesFolder = mMain::FilePath;
    s.syncFolder = syncFolder;
    s.today = Now().date();
    return s;
}

InFiles GetInFiles(const SyncSettings &s)
{
    InFiles in;
    QStringList candidates;
    // A link could make this workstation copy any file it can read, and a pipe or a device is
    // never read to its end: only regular files are fetched.
    const QFileInfoList entries = QDir(s.syncFolder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (!IsSyncFileName(name) || SyncFileVenue(name) == s.venue)
            continue;
        if (entry.isSymLink())
            in.notes << fileNote(name, QStringLiteral("a symbolic link, not fetched"));
        else if (!entry.isFile())
            in.notes << fileNote(name, QStringLiteral("not a regular file, not fetched"));
        else
            candidates << name;
    }
    // The older day's file first, so a later change of a player is the one that stays.
    std::stable_sort(candidates.begin(), candidates.end(), [](const QString &a, const QString &b) {
        return SyncFileDay(a) < SyncFileDay(b);
    });
    try {
        db::Connection &c = db::ReadConnection();
        for (const QString &name : std::as_const(candidates)) {
            if (name.size() > SyncFileNameLimit) {
                in.notes << fileNote(name, QStringLiteral("name longer than %1 characters, not fetched").arg(SyncFileNameLimit));
                continue;
            }
            if (!c.scalar(QStringLiteral("SELECT 1 FROM import_log WHERE file_name = ?"), {name}).isValid())
                in.names << name;
        }
    } catch (const db::DbError &error) {
        in.names.clear();
        in.notes << QStringLiteral("No file was fetched: ") + error.description();
        return in;
    }
    QStringList fetched;
    for (const QString &name : std::as_const(in.names)) {
        try {
            fetch(s.syncFolder + name, inFolder(s) + name);
            fetched << name;
        } catch (const std::runtime_error &failure) {
            in.notes << fileNote(name, QStringLiteral("could not be fetched (") + QString::fromStdString(failure.what()) +
                                           QStringLiteral("), left for the next run"));
        }
    }
    in.names = fetched;
    return in;
}

QDate ReadLastSyncDate(db::Connection &connection)
{
    return connection.scalar(QStringLiteral("SELECT datasync_date FROM config ORDER BY id LIMIT 1")).toDate();
}

OutgoingOutcome DataOut(const SyncSettings &s, const QDate &lastSync, const SyncProgress &progress)
{
    const QString name = SyncFileName(s.venue, s.today);
    const QString outPath = outFolder(s) + name;
    const QString sharedPath = s.syncFolder + name;
    // The day's file goes out once. One in the shared folder that this workstation did not write
    // may have been fetched already: replacing it would lose what it holds for those venues.
    if (QFileInfo::exists(outPath) || QFileInfo(sharedPath).isFile())
        return {OutgoingStatus::AlreadySent, QString()};

    QList<SyncPlayer> players;
    try {
        db::Connection &c = db::ReadConnection();
        players = changedPlayers(c, lastSync);
    } catch (const db::DbError &error) {
        return {OutgoingStatus::Stopped, error.description()};
    }
    for (const SyncPlayer &p : std::as_const(players))
        report(progress, QStringLiteral("Processing.... Data-out: Players (") + p.number + u')');

    const auto read = RunWrite<EarnedPoints, Nothing>([&lastSync](WriteSession &session) -> WriteStep<EarnedPoints, Nothing> {
        return earnedPoints(session.connection(), lastSync);
    });
    const QString notSent = QStringLiteral("No sync file was sent.");
    if (!read.done())
        return stoppedBy(read, notSent);
    const EarnedPoints &earned = read.value;
    for (const SyncPoints &p : earned.points)
        report(progress, QStringLiteral("Processing.... Data-out: FPP (") + p.number + u')');

    if (!players.isEmpty() || !earned.points.isEmpty()) {
        const QByteArray bytes = WindowsTextFile(SyncFileLines(players, earned.points));
        try {
            WriteFileAtomically(outPath, bytes);
        } catch (const std::runtime_error &error) {
            return {OutgoingStatus::NotCopied, QStringLiteral("The sync file could not be written to ") + outFolder(s) +
                                                   QStringLiteral("\n\n") + QString::fromStdString(error.what())};
        }
        try {
            WriteFileAtomically(sharedPath, bytes);
        } catch (const std::runtime_error &) {
            // Without its copy the file counts as not sent: the next run writes and copies it anew.
            QFile::remove(outPath);
            return {OutgoingStatus::NotCopied, QStringLiteral("File could not be copied to ") + s.syncFolder};
        }
    }
    const auto marked = storeMark(earned.highestId);
    if (!marked.done()) {
        // What was sent is taken back, or its points would go out again with the next file.
        QFile::remove(sharedPath);
        QFile::remove(outPath);
        return stoppedBy(marked, notSent);
    }
    if (players.isEmpty() && earned.points.isEmpty())
        return {OutgoingStatus::NothingToSend, QString()};
    return {OutgoingStatus::Sent, QString(), UnwritableSyncValues(players)};
}

WriteOutcome<QStringList, SyncFileRefusal> ImportSyncFile(const SyncSettings &s, const QString &name,
                                                          const SyncFileContents &contents,
                                                          const SyncProgress &progress, const QString &position)
{
    using Step = WriteStep<QStringList, SyncFileRefusal>;
    return RunWrite<QStringList, SyncFileRefusal>([&](WriteSession &session) -> Step {
        db::Connection &c = session.connection();
        // Another workstation of this database may have imported it since it was fetched.
        if (c.scalar(QStringLiteral("SELECT 1 FROM import_log WHERE file_name = ?"), {name}).isValid())
            return Refusal<SyncFileRefusal>{SyncFileRefusal::AlreadyImported, {}};
        FileImport import(session, s);
        QList<PassedOver> passed = contents.passedOver;
        const QString prefix = QStringLiteral("Processing.... Data-in ") + position;
        for (qsizetype i = 0; i < contents.records.size(); ++i) {
            if (i % readAheadRecords == 0)
                import.readAhead(contents.records.mid(i, readAheadRecords));
            const SyncRecord &record = contents.records[i];
            const bool player = record.kind == SyncRecord::Kind::Player;
            report(progress, prefix + (player ? QStringLiteral(": Player (") : QStringLiteral(": FPP (")) +
                                 record.fields[0] + u')');
            const QString reason = player ? import.applyPlayer(record.fields) : import.applyPoints(record.fields);
            if (!reason.isEmpty())
                passed.append({record.line, reason});
        }
        c.insert(QStringLiteral("import_log"), db::Row().set(QStringLiteral("file_name"), name));
        std::stable_sort(passed.begin(), passed.end(),
                         [](const PassedOver &a, const PassedOver &b) { return a.line < b.line; });
        QStringList notes;
        for (const PassedOver &p : std::as_const(passed))
            notes << name + QStringLiteral(" line %1: ").arg(p.line) + p.reason;
        return notes;
    });
}

IncomingOutcome DataIn(const SyncSettings &s, const QStringList &names, const SyncProgress &progress)
{
    IncomingOutcome in;
    QStringList &notes = in.notes;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names[i];
        QString error;
        const std::optional<QByteArray> bytes = readWhole(inFolder(s) + name, error);
        if (!bytes) {
            notes << fileNote(name, QStringLiteral("could not be read (") + error + QStringLiteral("), left for the next run"));
            continue;
        }
        const QString text = DecodeOutsideText(*bytes);
        if (!IsCompleteSyncFile(text)) {
            // The sending venue writes its file on the day it names: after that day it never grows.
            const QDate day = SyncFileDay(name);
            notes << fileNote(name, day.isValid() && day < s.today
                                        ? QStringLiteral("cut short (it ends in the middle of a line), not imported")
                                        : QStringLiteral("not complete yet, left for the next run"));
            continue;
        }
        const auto imported = ImportSyncFile(s, name, ReadSyncFile(text), progress,
                                             QStringLiteral("%1/%2").arg(i + 1).arg(names.size()));
        switch (imported.status) {
        case WriteStatus::Done:
            notes << imported.value;
            break;
        case WriteStatus::Refused:
            break;
        case WriteStatus::NotLocked:
            notes << fileNote(name, QStringLiteral("not imported, left for the next run"));
            in.stopped = true;
            return in;
        case WriteStatus::Failed:
            notes << fileNote(name, QStringLiteral("not imported (") + imported.failure +
                                        QStringLiteral("), left for the next run"));
            break;
        case WriteStatus::Unknown:
            // The file and its import_log row are one write: the next run finds which it was.
            in.problem = QStringLiteral("The database server did not confirm the import of ") + name +
                         QStringLiteral(": it may have been stored.\n\nThe sync stopped here; the next run imports "
                                        "the file if it was not stored.");
            in.stopped = true;
            return in;
        }
    }
    return in;
}

DataSyncResult RunDataSync(const SyncSettings &s, const SyncProgress &progress)
{
    DataSyncResult result;
    if (auto refusal = RequireLevel(s.actor, AccessLevel::Administrator, QStringLiteral("run the data sync"))) {
        result.messages.append({*refusal, MsgIcon::Information});
        return result;
    }
    if (const QString problem = SyncVenueProblem(s.venue); !problem.isEmpty()) {
        result.messages.append({problem, MsgIcon::Exclamation});
        return result;
    }
    QDir().mkpath(inFolder(s));
    QDir().mkpath(outFolder(s));

    const InFiles in = GetInFiles(s);
    result.notes << in.notes;
    QDate lastSync;
    try {
        db::Connection &c = db::ReadConnection();
        lastSync = ReadLastSyncDate(c);
    } catch (const db::DbError &error) {
        result.messages.append({error.description(), MsgIcon::Exclamation});
        return result;
    }
    const OutgoingOutcome out = DataOut(s, lastSync, progress);
    result.unwritable = out.unwritable;
    if (!out.problem.isEmpty())
        result.messages.append({out.problem, out.status == OutgoingStatus::NotCopied ? MsgIcon::Critical
                                                                                     : MsgIcon::Exclamation});
    if (out.status == OutgoingStatus::Stopped)
        return result;

    const IncomingOutcome incoming = DataIn(s, in.names, progress);
    result.notes << incoming.notes;
    if (!incoming.problem.isEmpty())
        result.messages.append({incoming.problem, MsgIcon::Exclamation});
    if (incoming.stopped)
        return result;
    // A file that did not go out leaves the day unstamped, so its players go out with the next.
    if (out.status != OutgoingStatus::NotCopied)
        result.notStamped = notStampedMessage(stampSync(s.today));
    result.completed = true;
    return result;
}
