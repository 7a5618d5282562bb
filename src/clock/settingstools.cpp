/*
 * Helpers for the settings dialog: a vertical bar that reports its position negated, a picture
 * label whose key changes with its image, file lists and display names, the database reads behind
 * the tournament list and Load, a shell opener that can be replaced, and FormChanged. FormChanged
 * first stores each tracked control's value in a property on the control and marks the form; a
 * later call compares the current values with those stored. Until a snapshot has been taken, a
 * comparison answers false.
 */
#include "clock/settingstools.h"

#include "clock/counts.h"
#include "database/database.h"
#include "database/wallclock.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QUrl>

namespace pendax {

TimeBar::TimeBar(QWidget *parent) : QScrollBar(Qt::Vertical, parent)
{
    setSingleStep(1);
    setPageStep(1);
    // Negated so the reported number grows as the bar moves up: a value of −5 is reported as 5.
    connect(this, &QScrollBar::valueChanged, this, [this](int value) { Q_EMIT positionChanged(-value); });
}

namespace {

std::function<bool(const QString &)> shellOpener;

const char *const SnapshotProperty = "changeSnapshot";
// The marker set on the form itself once a snapshot has been taken.
const char *const SnapshotTaken = "INIT";

// The value FormChanged compares; invalid for a control it does not track.
QVariant trackedValue(const QWidget *control)
{
    if (const auto *tick = qobject_cast<const QCheckBox *>(control))
        return QString::number(tick->checkState());
    if (const auto *date = qobject_cast<const QDateTimeEdit *>(control))
        return date->dateTime().toString(Qt::ISODate);
    // QAbstractSlider also covers scroll bars, TimeBar among them.
    if (const auto *bar = qobject_cast<const QAbstractSlider *>(control))
        return QString::number(bar->value());
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    if (const auto *box = qobject_cast<const QLineEdit *>(control))
        return box->text();
    if (const auto *list = qobject_cast<const QListWidget *>(control)) {
        QStringList flags;
        for (int i = 0; i < list->count(); ++i)
            flags << (list->item(i)->isSelected() ? QStringLiteral("True") : QStringLiteral("False"));
        // One True or False for each item, joined, so a change in the selection of any row changes
        // the string.
        return flags.join(QString());
    }
    if (const auto *picture = qobject_cast<const PictureView *>(control))
        return QString::number(picture->pictureKey());
    return QVariant();
}

}  // namespace

bool PictureView::load(const QString &path)
{
    const QPixmap picture(path);
    setPixmap(picture);
    // Key 0 means no picture; a newly loaded picture gets a different cache key, so FormChanged
    // notices a new logo.
    m_key = picture.isNull() ? 0 : picture.cacheKey();
    return !picture.isNull();
}

void PictureView::empty()
{
    clear();
    m_key = 0;
}

QStringList ListFilesByPattern(const QString &folder, const QString &pattern)
{
    // Files only, in name order with case ignored.
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

QString FileDisplayName(const QString &fileName)
{
    // Everything before the first dot, lowered, with each letter after a space capitalised: "big
    // blue.jpg" gives "Big Blue" and "speed.blinds.csv" gives "Speed".
    const QString stem = fileName.section(u'.', 0, 0).toLower();
    QString shown = stem;
    bool wordStart = true;
    for (QChar &c : shown) {
        if (wordStart && c.isLetter())
            c = c.toUpper();
        wordStart = c.isSpace();
    }
    return shown;
}

QString BlindsDisplayName(const QString &fileName)
{
    static const QLatin1String suffix(".blinds.csv");
    // The suffix is matched in any case: "Turbo.BLINDS.csv" gives "Turbo"; other names come back
    // unchanged.
    return fileName.endsWith(suffix, Qt::CaseInsensitive) ? fileName.chopped(suffix.size()) : fileName;
}

QList<TournamentChoice> ReadTournamentChoices(bool hidePast, qint32 followed)
{
    QString sql = QStringLiteral("SELECT id, event_name FROM tournament WHERE closed = ? AND type <> ?");
    QVariantList params{false, QStringLiteral("Chip Count")};
    if (hidePast) {
        // Hiding the past keeps tournaments dated from the current gaming day on, plus the
        // followed one whatever its date, so the followed tournament stays in the list.
        sql += QStringLiteral(" AND (date >= ? OR id = ?)");
        params << CurrentGamingDay() << followed;
    }
    db::Connection connection;
    // The dialect sorts undated tournaments last, and id breaks ties within a date.
    sql += QStringLiteral(" ORDER BY %1, id").arg(connection.dialect().orderNullsLast(QStringLiteral("date")));
    db::Query rows = connection.select(sql, params);
    QList<TournamentChoice> choices;
    while (rows.next())
        choices.append({static_cast<qint32>(rows.integer(QStringLiteral("id"))), rows.text(QStringLiteral("event_name"))});
    return choices;
}

TournamentData ReadTournamentData(qint32 tournamentId)
{
    TournamentData data;
    {
        db::Connection connection;
        db::Query row = connection.select(
            QStringLiteral("SELECT event_name, buy_in, re_buy, addon, prize_guarantee, prize_contribution "
                           "FROM tournament WHERE id = ?"),
            {tournamentId});
        // An unknown id throws DbError instead of returning empty data.
        if (!row.next())
            throw db::DbError(QStringLiteral("Tournament %1 does not exist.").arg(tournamentId));
        data.name = row.text(QStringLiteral("event_name"));
        data.buyin = row.money(QStringLiteral("buy_in"));
        data.rebuy = row.money(QStringLiteral("re_buy"));
        data.addon = row.money(QStringLiteral("addon"));
        data.guarantee = row.money(QStringLiteral("prize_guarantee"));
        data.contribution = row.money(QStringLiteral("prize_contribution"));
    }
    // The counts are read after the block has ended, so the first connection and query are gone by
    // then.
    const TournamentCounts counts = ReadTournamentCounts(tournamentId);
    data.players = counts.players;
    data.entries = counts.entries;
    data.rebuys = counts.rebuys;
    data.addons = counts.addons;
    return data;
}

bool ShellOpenFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    if (shellOpener)
        return shellOpener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetShellOpener(std::function<bool(const QString &)> opener)
{
    shellOpener = std::move(opener);
}

bool FormChanged(QWidget *form, bool snapshot)
{
    // A comparison with no snapshot taken answers false.
    if (!snapshot && form->property(SnapshotProperty).toString() != QLatin1String(SnapshotTaken))
        return false;
    if (snapshot)
        form->setProperty(SnapshotProperty, QString::fromLatin1(SnapshotTaken));
    bool changed = false;
    for (QWidget *control : form->findChildren<QWidget *>()) {
        const QVariant value = trackedValue(control);
        if (!value.isValid())
            continue;
        // The same pass either stores each value or compares it; it does not stop at the first
        // difference.
        if (snapshot)
            control->setProperty(SnapshotProperty, value);
        else if (value != control->property(SnapshotProperty))
            changed = true;
    }
    return changed;
}

}  // namespace pendax
