/*
 * ReportFixture::start builds each test's world in a fixed order: the global mMain state is reset,
 * a fresh database is upgraded to the full schema, and display settings are overwritten. It then
 * fixes the clock, installs the desktop and dialog scripts, registers the report screens and shows
 * the main window. end() removes what start() made, in roughly the reverse order, and deletes
 * every file the desktop script was asked to open. The free functions insert rows through
 * testsupport::Fixture and return the new row ids. SetWidths, PdfLayoutText and SheetRow turn a
 * report's output back into plain values that tests can compare.
 */
#pragma once
// What the report tests start from: a database at the full schema, a registered workbook program
// whose opened files are recorded, scripted dialogs, a fixed wall clock, and the rows the desks
// write (players, tournaments, tables with their seats, journal and ledger rows).

#include "support/pdfreading.h"
#include "support/testdb.h"
#include "support/xlsxreader.h"

#include "database/configsettings.h"
#include "database/database.h"
#include "database/wallclock.h"
#include "formkit/dialogs.h"
#include "formkit/filehelpers.h"
#include "output/workbook.h"
#include "reports/reportscreens.h"
#include "screens/screens.h"
#include "shell/fMain.h"
#include "values/mMain.h"

#include <QDate>
#include <QFile>
#include <QTest>
#include <QTime>

#include <cmath>
#include <memory>

namespace reports_test {

// Column widths of a sheet by column number.
using Widths = QMap<int, double>;

// The day every test runs on, at noon.
inline const QDate Today(2026, 3, 14);

// Each member is owned here and created only by start(), so a test must call start() before any
// helper that reaches the database or the main window.
struct ReportFixture {
    std::unique_ptr<testsupport::TestDatabase> database;
    std::unique_ptr<WallClockOverride> clock;
    std::unique_ptr<DesktopScript> desktop;
    std::unique_ptr<DialogScript> dialogs;
    std::unique_ptr<fMain> main;

    // Passing false leaves no program registered for the workbook MIME type, so a test can see
    // what a report does when nothing can open its workbook.
    void start(bool withWorkbookProgram = true)
    {
        // The reset comes first, so no value left by an earlier test reaches the upgrade or the
        // settings written below.
        mMain::ResetState();
        database = std::make_unique<testsupport::TestDatabase>();
        testsupport::UpgradeToFullSchema(*database);
        mMain::HideTourny = false;  // the upgrade's first start turns it on
        // These settings are written after the upgrade so that the upgrade's first start cannot
        // change what the screens see: day/month dates, a 24-hour clock, a "$" symbol and the
        // listed captions.
        mMain::SystemStyle = QStringLiteral("OTHER");
        mMain::DayMonthOrder = QStringLiteral("dd/mm");
        mMain::DayMonthShort = QStringLiteral("d/m");
        mMain::Clock24Hour = true;
        mMain::CurrencySymbol = QStringLiteral("$");
        mMain::PlayerNumberCaption = QStringLiteral("Member No");
        mMain::NicknameCaption = QStringLiteral("Alias");
        mMain::NationalityCaption = QStringLiteral("Nationality");
        mMain::MobileCaption = QStringLiteral("Cell");
        mMain::AccessLevel = 2;
        // Every test starts at noon on Today; a test that needs another time moves the clock with
        // clock->set.
        clock = std::make_unique<WallClockOverride>(QDateTime(Today, QTime(12, 0)));
        desktop = std::make_unique<DesktopScript>();
        if (withWorkbookProgram)
            desktop->registerProgram(QString::fromLatin1(WorkbookMimeType), QStringLiteral("sheets.desktop"));
        dialogs = std::make_unique<DialogScript>();
        // Screens are registered before fMain is created and shown, so main->Open can find them by
        // name.
        RegisterReportScreens();
        main = std::make_unique<fMain>();
        main->show();
    }

    // end() checks desktop and main before using them, so it can run even when start() stopped
    // part way.
    void end()
    {
        // Opened files are deleted while the desktop script still exists, because only the script
        // knows their paths.
        if (desktop)
            for (const QString &path : desktop->openedFiles())
                QFile::remove(path);
        if (main)
            main->close();
        // The window is destroyed before the scripts and the clock it may use, and the registered
        // screens are cleared before the database goes.
        main.reset();
        dialogs.reset();
        desktop.reset();
        clock.reset();
        screens::Clear();
        database.reset();
        mMain::ResetState();
    }

    template <typename Screen>
    Screen &open(const char *name)
    {
        // qobject_cast gives null when the named screen is of another type or nothing opened; in
        // debug builds the assert then stops the test.
        auto *screen = qobject_cast<Screen *>(main->Open(QString::fromLatin1(name)));
        Q_ASSERT(screen);
        return *screen;
    }

    // The workbook the last report handed over, read back; fails the test when none was.
    testsupport::XlsxSheet lastSheet() const
    {
        // qFatal ends the whole test process, not only the current test function.
        if (desktop->openedFiles().isEmpty())
            qFatal("no workbook was handed over");
        // The last opened file is the workbook from the most recent report.
        return testsupport::XlsxSheet(desktop->openedFiles().last());
    }
};

// The other columns are derived from the arguments. For example, first "Ann", last "Lee" and
// number "17" give other_names "Ann Jr", street "1 Lee St", nickname "Ann" and mobile "0400 17";
// the email is built from the lowercased first name. An invalid dob is stored as a typed null
// date.
inline qint64 AddPlayer(db::Connection &c, const QString &first, const QString &last, const QString &number,
                        const QDate &dob = QDate())
{
    return testsupport::Fixture(c).insert(QStringLiteral("players"),
                    db::Row()
                        .set(QStringLiteral("first_name"), first)
                        .set(QStringLiteral("last_name"), last)
                        .set(QStringLiteral("player_number"), number)
                        .set(QStringLiteral("other_names"), first + QStringLiteral(" Jr"))
                        .set(QStringLiteral("street"), QStringLiteral("1 ") + last + QStringLiteral(" St"))
                        .set(QStringLiteral("suburb"), QStringLiteral("Northside"))
                        .set(QStringLiteral("nickname"), first.left(3))
                        .set(QStringLiteral("email"), first.toLower() + QStringLiteral("@example.org"))
                        .set(QStringLiteral("mobile"), QStringLiteral("0400 ") + number)
                        .set(QStringLiteral("dob"), dob.isValid() ? QVariant(dob) : QVariant(QMetaType::fromType<QDate>())));
}

// By default the tournament is of type "Cash" and open; the id of the new row is returned.
inline qint64 AddTournament(db::Connection &c, const QString &name, const QDate &date, const QTime &time,
                            const QString &type = QStringLiteral("Cash"), bool closed = false)
{
    return testsupport::Fixture(c).insert(QStringLiteral("tournament"), db::Row()
                                                      .set(QStringLiteral("event_name"), name)
                                                      .set(QStringLiteral("date"), date)
                                                      .set(QStringLiteral("time"), time)
                                                      .set(QStringLiteral("type"), type)
                                                      .set(QStringLiteral("closed"), closed));
}

// A table with the players in the seats (seat number to player id; a seat not named is empty).
inline qint64 AddTable(db::Connection &c, qint64 tournamentId, const QString &name, const QMap<int, qint64> &seats,
                       const QDate &date = Today, const QTime &time = QTime(19, 30), Currency buyIn = Currency())
{
    db::Row row;
    // sort is the trimmed name zero-padded on the left to 50 characters, so numeric names sort as
    // numbers: "2" sorts before "10". single is set only for a table with no tournament.
    row.set(QStringLiteral("name"), name)
        .set(QStringLiteral("sort"), name.trimmed().rightJustified(50, u'0'))
        .set(QStringLiteral("tournament_id"), tournamentId)
        .set(QStringLiteral("single"), tournamentId == 0)
        .set(QStringLiteral("date"), date)
        .set(QStringLiteral("time"), time)
        .set(QStringLiteral("single_buy_in"), buyIn);
    // Every seat column up to db::SeatsPerTableRow is written; a seat missing from the map gets
    // player id 0, not null.
    for (int seat = 1; seat <= db::SeatsPerTableRow; ++seat)
        row.set(db::SeatColumn(seat, QStringLiteral("pid")), seats.value(seat, 0));
    return testsupport::Fixture(c).insert(QStringLiteral("tables"), row);
}

// Defaults describe a cash row with no fees, place or chips; the test sets only the fields it
// needs.
struct JournalRow {
    QString type;
    QDate date;
    QTime time;
    Currency amount;
    qint64 playerId = 0;
    qint64 tournamentId = 0;
    qint64 tableId = 0;
    QVariant paymentType = QStringLiteral("Cash");  // invalid: Null
    Currency adminFee;
    Currency otherFee;
    int place = 0;
    double chipCount = 0;
};

// Every field is written as given, except an invalid paymentType, which is stored as a typed null
// string.
inline qint64 AddJournalRow(db::Connection &c, const JournalRow &r)
{
    return testsupport::Fixture(c).insert(QStringLiteral("transactions"),
                    db::Row()
                        .set(QStringLiteral("type"), r.type)
                        .set(QStringLiteral("date"), r.date)
                        .set(QStringLiteral("time"), r.time)
                        .set(QStringLiteral("amount"), r.amount)
                        .set(QStringLiteral("admin_fee"), r.adminFee)
                        .set(QStringLiteral("other_fee"), r.otherFee)
                        .set(QStringLiteral("player_id"), r.playerId)
                        .set(QStringLiteral("tournament_id"), r.tournamentId)
                        .set(QStringLiteral("table_id"), r.tableId)
                        .set(QStringLiteral("payment_type"),
                             r.paymentType.isValid() ? r.paymentType : QVariant(QMetaType::fromType<QString>()))
                        .set(QStringLiteral("place"), r.place)
                        .set(QStringLiteral("chip_count"), r.chipCount));
}

// The widths a sheet sets, as given to the workbook (a saved width carries the cell padding).
inline Widths SetWidths(const testsupport::XlsxSheet &sheet)
{
    // Flooring drops the padding fraction the workbook adds on save; for example, a stored 12.71
    // compares as 12.
    Widths widths;
    for (auto it = sheet.columnWidths.cbegin(); it != sheet.columnWidths.cend(); ++it)
        widths.insert(it.key(), std::floor(it.value()));
    return widths;
}

// The text of a printed PDF file as pdftotext lays it out.
inline QString PdfLayoutText(const QString &pdf)
{
    // "-layout" keeps the printed columns in place, and "-" sends the text to standard output,
    // which RunTool returns.
    return QString::fromUtf8(testsupport::RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
}

inline Currency Money(const char *text)
{
    // The parsed result is dereferenced unchecked, so callers pass literal amounts that parse.
    return *Currency::parse(QString::fromLatin1(text));
}

// The texts of a sheet's row from column A to the last column, "" where a cell is empty; numbers
// as their plain values and formulas with their "=".
inline QStringList SheetRow(const testsupport::XlsxSheet &sheet, int row, int lastColumn)
{
    QStringList texts;
    for (int column = 1; column <= lastColumn; ++column) {
        QString reference;
        // Turns the column number into letters in bijective base 26. For example, 28 gives 'B'
        // from (27 % 26), then n = 1 gives 'A', so the result is "AB".
        for (int n = column; n > 0; n = (n - 1) / 26)
            reference.prepend(QChar(u'A' + (n - 1) % 26));
        reference += QString::number(row);
        // A missing cell still takes its place in the list, so index i always holds column i + 1.
        if (!sheet.has(reference)) {
            texts << QString();
            continue;
        }
        const testsupport::SheetCell cell = sheet.cell(reference);
        switch (cell.kind) {
        case testsupport::SheetCell::Kind::Text: texts << cell.text; break;
        // Twelve significant digits in 'g' form print 1200 as "1200" and 0.2 as "0.2", with no
        // trailing zeros.
        case testsupport::SheetCell::Kind::Number: texts << QString::number(cell.number, 'g', 12); break;
        // The stored formula text lacks the "=", so it is added back here.
        case testsupport::SheetCell::Kind::Formula: texts << u'=' + cell.text; break;
        }
    }
    return texts;
}

}  // namespace reports_test
