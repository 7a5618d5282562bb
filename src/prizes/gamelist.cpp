/*
 * Holds the helpers that the prize, points and score screens share. FillGameList refills a game
 * list from a statement. TournamentGamesStatement builds the tournament filter.
 * HandedOverTournament and ChooseTournament settle which tournament a screen starts on.
 * ConfirmedPlaceCount checks a typed places count. Of the two hand-over helpers, only
 * ChooseTournament takes HandOverSelection; HandedOverTournament just reads it.
 */
#include "prizes/gamelist.h"

#include "formkit/dialogs.h"
#include "formkit/lists.h"
#include "tournaments/opentournaments.h"
#include "tournaments/tournamentrecord.h"
#include "values/mMain.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTableWidget>

void FillGameList(QListWidget *list, db::Connection &connection, const db::Condition &statement,
                  const QString &nameColumn, const QString &priceColumn, bool reversed)
{
    // The wait cursor and the suspended redraw are undone on both paths. The catch restores them
    // before rethrowing, so the override cursor stack stays balanced.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SuspendRedraw(list);
    // The blocker releases the list's signals at scope end, and also when the query throws.
    const QSignalBlocker quiet(list);
    list->clear();
    try {
        db::Query q = connection.select(statement.sql, statement.params);
        while (q.next()) {
            auto *item = new QListWidgetItem(EventListLine(q.text(nameColumn), q.date(QStringLiteral("date")),
                                                           q.time(QStringLiteral("time")), q.money(priceColumn), list));
            item->setData(Qt::UserRole, q.integer(QStringLiteral("id")));
            // With reversed set, each row goes to the top, so rows A, B, C read in that order are
            // listed as C, B, A.
            list->insertItem(reversed ? 0 : list->count(), item);
        }
    } catch (...) {
        ResumeRedraw(list);
        QApplication::restoreOverrideCursor();
        throw;
    }
    ResumeRedraw(list);
    QApplication::restoreOverrideCursor();
}

void PrepareEditedGrid(QTableWidget *grid)
{
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
}

db::Condition TournamentGamesStatement(bool pointsOnly)
{
    OpenTournamentFilter filter;
    filter.past = OpenTournamentFilter::Past::BeforeYesterday;
    filter.kind = OpenTournamentFilter::Kind::NotChipCountOrUntyped;
    filter.withPointsOnly = pointsOnly;
    return OpenTournamentsStatement(filter);
}

qint64 HandedOverTournament(qint64 shown)
{
    // This only peeks at the hand-over, leaving it for ChooseTournament to take.
    if (mMain::HandOverSelection.is(HandOver::Kind::Tournament))
        return mMain::HandOverSelection.id;
    return shown != 0 ? shown : mMain::CurrentTournamentId;
}

qint64 ChooseTournament(QListWidget *list, qint64 tournamentId, QWidget *owner)
{
    // take() empties HandOverSelection whatever its kind.
    const bool handedOver = mMain::HandOverSelection.take().is(HandOver::Kind::Tournament);
    if (handedOver && !SelectByItemData(list, tournamentId)) {
        UnicodeMsgBox(QStringLiteral("Cannot edit the selected tournament."), MsgButtons::Ok, MsgIcon::Information,
                      QString(), owner);
        tournamentId = mMain::CurrentTournamentId;
    }
    // Covers both a tournament that was never handed over and the default tournament after a
    // refusal.
    if (!SelectByItemData(list, tournamentId))
        SelectFirstItem(list);
    // With an empty list there is nothing selected, so the tournament that was meant is returned.
    return list->count() > 0 ? SelectedItemData(list) : tournamentId;
}

qint64 ConfirmedPlaceCount(QLineEdit *box, qint64 placeCount, const QString &listName, QWidget *owner)
{
    // With 10 places: a typed "10" returns 0 and leaves the box as it is. A typed "8" puts "10"
    // back and returns 0 without asking. A typed "12" asks, and returns 12 only on Ok.
    const qint64 wanted = RoundHalfEven(NumberAtStart(box->text()));
    if (wanted == placeCount)
        return 0;
    if (wanted < placeCount ||
        UnicodeMsgBox(QStringLiteral("Are you sure you want to increase the number\nof places in the ") + listName +
                          QStringLiteral(" from ") + QString::number(placeCount) + QStringLiteral(" to ") + box->text() +
                          QStringLiteral("?"),
                      MsgButtons::OkCancel, MsgIcon::Question, QString(), owner) != MsgResult::Ok) {
        box->setText(QString::number(placeCount));
        return 0;
    }
    return wanted;
}
