/*
 * Collects what a staff member entered since their last marker, prints it on a receipt slip, and
 * clears the report by writing a new marker. CollectStaffActivity finds the last marker through
 * lastMarker, reads the member's rows from that marker up to the collection moment, and passes
 * each row to ClassifyStaffActivityRow. That function files the row with entryNamed and
 * AddPaymentTypeAmount. PrintStaffActivity gives the result to StaffSlip, which draws it line by
 * line and starts a new page when needed. ClearStaffReport calls lastMarker again, so clearing the
 * same collection twice writes only one marker.
 */
#include "reports/staffactivity.h"

#include "journal/journal.h"
#include "output/printing.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Names must match exactly, so case and spaces count. A new name is appended with zero count and
// amount, which keeps each list in first-met order. The returned reference points into the list
// and holds only until the list is next appended to.
ActivityTotal &entryNamed(QList<ActivityTotal> &totals, const QString &name)
{
    for (ActivityTotal &total : totals)
        if (total.name == name)
            return total;
    totals.append({name, 0, Currency()});
    return totals.last();
}

// The moment of the member's last marker, or none. A marker stands before the rows of its own
// second: the collection that wrote it took only rows of earlier seconds.
std::optional<QDateTime> lastMarker(db::Connection &c, qint64 staffId)
{
    // Sorting by date and then time, both descending, with LIMIT 1 returns the latest marker.
    db::Query q = c.select(QStringLiteral("SELECT date, time FROM transactions WHERE staff_id = ? AND event_name = ? "
                                          "ORDER BY date DESC, time DESC LIMIT 1"),
                           {staffId, QString::fromLatin1(StaffReportMarker)});
    if (!q.next())
        return std::nullopt;
    return QDateTime(q.date(QStringLiteral("date")), q.time(QStringLiteral("time")));
}

// Positions on the slip, in twips.
constexpr double TopMargin = 141.75;
// Each of these is a right-hand edge: the "Receipts" heading ends at ReceiptsHeadingEnd, counts
// end at CountEnd and amounts at AmountEnd, and rules run from 0 to RuleEnd.
constexpr double ReceiptsHeadingEnd = 3118.5;
constexpr double CountEnd = 2948.4;
constexpr double AmountEnd = 4082.4;
constexpr double RuleEnd = 4252.5;

// Keeps no position of its own. Every placement reads or sets the document's current X and Y, and
// right-aligned text starts at its end edge minus its width.
class StaffSlip {
public:
    explicit StaffSlip(PrintDocument &document) : m_doc(document) {}

    // The order is title, staff name, date and time, the headings, tournaments (then one empty
    // line), single tables (then two), and payment types with a total and no empty line after it.
    // endDoc comes last.
    void print(const StaffActivity &activity, const QString &staffName, const QDateTime &printedAt)
    {
        m_doc.beginReceiptPage();
        m_doc.setFontName(QStringLiteral("Arial"));
        m_doc.setFontBold(true);
        m_doc.setCurrentY(TopMargin);
        m_doc.setFontSize(12);
        const QString title = QStringLiteral("STAFF ACTIVITY REPORT");
        // Centred: a title of width w starts at (ReceiptPageWidth − w) / 2.
        m_doc.setCurrentX((PrintDocument::ReceiptPageWidth - m_doc.textWidth(title)) / 2);
        m_doc.linePrint(title);
        m_doc.linePrint();
        m_doc.setFontSize(10);
        line([&] { m_doc.PrintUnicodeText(staffName, true); });
        line(FormatShortDate(printedAt.date()) + QStringLiteral(" - ") +
             FormatTime(printedAt.time()));
        line(QString());
        line(QStringLiteral("Tournament Name"));
        line([&] {
            printEndingAt(QStringLiteral("Receipts"), ReceiptsHeadingEnd);
            m_doc.setCurrentX(AmountEnd - m_doc.textWidth(QStringLiteral("Amount")));
            m_doc.linePrint(QStringLiteral("Amount"));
        });
        line([&] {
            // The rule is drawn at the current Y before linePrint moves down, so it runs along the
            // top of the empty line under the headings.
            m_doc.drawRule(0, m_doc.currentY(), RuleEnd, m_doc.currentY());
            m_doc.linePrint();
        });
        games(QStringLiteral("Multi-table Tournaments:"), activity.events, 1);
        games(QStringLiteral("Single-table Tournaments:"), activity.tables, 2);
        line(QStringLiteral("Payment Types:"));
        for (const ActivityTotal &type : activity.paymentTypes)
            line([&] {
                m_doc.continuingPrint(type.name);
                // Payment-type counts are printed as plain digits. Game counts use "##,##0"
                // grouping instead.
                printEndingAt(QString::number(type.count), CountEnd);
                amountEndingLine(type.amount);
            });
        total(activity.paymentTypes, 0);
        m_doc.endDoc();
    }

private:
    // Each line starts on a new page when it would not fit on this one.
    void line(const std::function<void()> &draw)
    {
        // The fit test runs once per call before drawing. A lambda that prints several parts on
        // one row is therefore tested as one line. Past ReceiptPageHeight, the line goes on a new
        // page at TopMargin (141.75).
        if (m_doc.currentY() + m_doc.lineHeight() > PrintDocument::ReceiptPageHeight) {
            m_doc.newPage();
            m_doc.setCurrentY(TopMargin);
        }
        draw();
    }
    void line(const QString &text)
    {
        line([&] { m_doc.linePrint(text); });
    }

    void printEndingAt(const QString &text, double end)
    {
        // For example, text 300 twips wide that ends at CountEnd (2948.4) starts at 2648.4.
        m_doc.setCurrentX(end - m_doc.textWidth(text));
        m_doc.continuingPrint(text);
    }

    void amountEndingLine(Currency amount)
    {
        const QString text = WholeMoneyText(amount);
        m_doc.setCurrentX(AmountEnd - m_doc.textWidth(text));
        m_doc.PrintUnicodeText(text, true);
    }

    // Each game takes two lines: its name, then its count and amount. An empty list prints "No
    // entries processed." and still gets a total line.
    void games(const QString &heading, const QList<ActivityTotal> &games, int emptyLinesAfter)
    {
        line(heading);
        for (const ActivityTotal &game : games) {
            line([&] { m_doc.PrintUnicodeText(game.name, true); });
            line([&] {
                printEndingAt(Currency::fromWhole(game.count).format(QStringLiteral("##,##0")), CountEnd);
                amountEndingLine(game.amount);
            });
        }
        if (games.isEmpty())
            line(QStringLiteral("No entries processed."));
        total(games, emptyLinesAfter);
    }

    // An empty line, the total under its rule, then the empty lines asked for.
    void total(const QList<ActivityTotal> &totals, int emptyLinesAfter)
    {
        // The sum starts from a default Currency, and an empty list leaves it there.
        Currency sum;
        for (const ActivityTotal &total : totals)
            sum += total.amount;
        line(QString());
        line([&] {
            // The rule and "Total" share one line, and the sum is right-aligned at AmountEnd.
            m_doc.drawRule(0, m_doc.currentY(), RuleEnd, m_doc.currentY());
            m_doc.continuingPrint(QStringLiteral("Total"));
            amountEndingLine(sum);
        });
        for (int i = 0; i < emptyLinesAfter; ++i)
            line(QString());
    }

    PrintDocument &m_doc;
};

}  // namespace

void AddPaymentTypeAmount(QList<ActivityTotal> &paymentTypes, const QString &paymentType, Currency amount)
{
    // Only a truly empty text is skipped. A text of spaces only is trimmed to an empty key and is
    // still counted.
    if (paymentType.isEmpty())
        return;
    // Compared in place: this runs for every receipt of a collection of many thousand rows.
    const QStringView key = QStringView(paymentType).trimmed();
    // Linear search that compares trimmed views without case, so no string is copied. Example: "
    // Cash" and then "CASH " both land in one entry named " Cash", with a count of 2.
    auto found = std::find_if(paymentTypes.begin(), paymentTypes.end(), [key](const ActivityTotal &total) {
        return QStringView(total.name).trimmed().compare(key, Qt::CaseInsensitive) == 0;
    });
    if (found == paymentTypes.end()) {
        paymentTypes.append({paymentType, 0, Currency()});
        // The entry was just appended, so the last position is end() − 1.
        found = paymentTypes.end() - 1;
    }
    found->amount += amount;
    ++found->count;
}

void ClassifyStaffActivityRow(StaffActivity &activity, const StaffJournalRow &row)
{
    const bool isReceipt = row.type == journal::Receipt().stored;
    // A tournament id that is Null, zero or negative falls through to the table test.
    if (!row.tournamentId.isNull() && row.tournamentId.toLongLong() > 0) {
        // The event is listed even for a row of amount 0 or less, with nothing added. A chip-count
        // row adds to the count only.
        ActivityTotal &event = entryNamed(activity.events, row.eventName);
        if (row.amount > Currency()) {
            if (isReceipt || row.type == journal::ChipCount().stored)
                ++event.count;
            if (isReceipt)
                event.amount += row.amount;
        }
    } else if (!row.tableName.isNull()) {
        // Any row with a table name lists the table. Only receipts raise its count and amount.
        ActivityTotal &table = entryNamed(activity.tables, row.tableName.toString());
        if (isReceipt) {
            ++table.count;
            table.amount += row.amount;
        }
    }
    // Payment types are counted whichever branch ran, including receipts with neither a tournament
    // nor a table.
    if (isReceipt)
        AddPaymentTypeAmount(activity.paymentTypes, row.paymentType, row.amount);
}

StaffActivity CollectStaffActivity(db::Connection &c, qint64 staffId, const QDateTime &collectedAt)
{
    StaffActivity activity;
    const std::optional<QDateTime> marker = lastMarker(c, staffId);
    // A marker by itself is enough to count as a journal row. A member with no rows at all gets an
    // empty activity without the main query being run.
    activity.anyJournalRow =
        marker || c.scalar(QStringLiteral("SELECT 1 FROM transactions WHERE staff_id = ? LIMIT 1"), {staffId}).isValid();
    if (!activity.anyJournalRow)
        return activity;
    // Rows of the marker's own second come after it.
    db::Condition since{QStringLiteral("1 = 1"), {}};
    if (marker)
        since = {QStringLiteral("(date > ? OR (date = ? AND time >= ?))"), {marker->date(), marker->date(), marker->time()}};
    // The upper bound is strict, and marker rows are excluded by name. Ordering by date, time and
    // id decides the first-met order of the lists. The %1 placeholders come last in the SQL, which
    // is why since.params is appended after the collection-moment values.
    db::Query q = c.select(QStringLiteral("SELECT tournament_id, event_name, table_name, type, amount, payment_type "
                                          "FROM transactions WHERE staff_id = ? AND (event_name IS NULL OR event_name <> ?) "
                                          "AND (date < ? OR (date = ? AND time < ?)) AND %1 ORDER BY date, time, id")
                               .arg(since.sql),
                           QVariantList{staffId, QString::fromLatin1(StaffReportMarker), collectedAt.date(),
                                        collectedAt.date(), collectedAt.time()} +
                               since.params);
    QSqlQuery &raw = q.raw();
    while (raw.next()) {
        // Values 0 to 5 follow the SELECT order. The amount is read by name through q.money so
        // that it arrives as a Currency.
        ClassifyStaffActivityRow(activity, {raw.value(0), raw.value(1).toString(), raw.value(2), raw.value(3).toString(),
                                            q.money(QStringLiteral("amount")), raw.value(5).toString()});
    }
    return activity;
}

void PrintStaffActivity(const StaffActivity &activity, const QString &staffName, const QDateTime &printedAt)
{
    // The receipt printer is selected before the document is created.
    SelectReceiptPrinter();
    PrintDocument document(QStringLiteral("Staff activity"));
    StaffSlip(document).print(activity, staffName, printedAt);
}

WriteOutcome<Nothing, StaffReportRefusal> ClearStaffReport(const StaffReportClearing &clearing)
{
    using Outcome = WriteOutcome<Nothing, StaffReportRefusal>;
    // Members below the Cashier level are refused before any write session opens.
    if (auto refusal = RequireLevel(clearing.actor, AccessLevel::Cashier, QStringLiteral("clear staff reports")))
        return Outcome::refused(StaffReportRefusal::NotAllowed, {*refusal});
    const Actor &actor = clearing.actor;
    const QDateTime &at = clearing.collectedAt;
    return RunWrite<Nothing, StaffReportRefusal>([&](WriteSession &session) -> WriteStep<Nothing, StaffReportRefusal> {
        db::Connection &c = session.connection();
        // A marker at or after this collection moment means this report was already cleared.
        // Nothing is written, and the call still succeeds.
        if (const std::optional<QDateTime> last = lastMarker(c, actor.staffId); last && *last >= at)
            return Nothing();
        JournalEntry mark;
        mark.event.name = QString::fromLatin1(StaffReportMarker);
        mark.staff = actor;
        // The marker is stamped with the collection moment rather than the time of clearing, so
        // the next report's lower bound takes exactly the rows this collection left out.
        mark.writtenAt = JournalEntry::Moment{at.date(), at.time()};
        InsertJournalEntry(session, mark);
        return Nothing();
    });
}
