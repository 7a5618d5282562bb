// The figures of the clock window and the prize ladder split by the template.
#include "clockfixture.h"

#include "clock/clockengine.h"
#include "clock/prizeladder.h"
#include "formkit/dialogs.h"

#include <QDir>
#include <QTest>

using namespace pendax;
using clocktest::ClockInstall;
using clocktest::WriteText;

namespace {

// Splits a comma list, skipping empty parts, and parses each part into a Currency, so an empty
// column yields an empty list (the "no places" row). Every part must parse, because the optional
// is dereferenced without a check.
QList<Currency> percents(const QString &column)
{
    QList<Currency> out;
    for (const QString &p : column.split(u',', Qt::SkipEmptyParts))
        out << *Currency::parse(p);
    return out;
}

// Parses a literal amount; the text must be a valid number, as the optional result is dereferenced
// directly.
Currency money(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

}  // namespace

// Each data-driven slot is paired with its _data slot, which QtTest calls first to fill the rows
// that QFETCH and QTEST read.
class TestPrizeLadder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ordinalSuffix_data();
    void ordinalSuffix();
    void ladder_data();
    void ladder();
    void tickerMovesThreePlacesEachRebuild();
    void shortLadderStandsStill();
    void counters_data();
    void counters();
    void templateFaultShownOncePerChange();
    void faultyCellIsNamedNotALadder_data();
    void faultyCellIsNamedNotALadder();
    void ladderForEntryCounts_data();
    void ladderForEntryCounts();
};

void TestPrizeLadder::ordinalSuffix_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("suffix");
    // The teen exception covers only the places 11 to 13 themselves: 111 and 112 take st and nd
    // from their last digit, just as 21 does.
    const QList<QPair<int, const char *>> rows = {{1, "st"}, {2, "nd"}, {3, "rd"}, {4, "th"}, {10, "th"}, {11, "th"},
                                                  {12, "th"}, {13, "th"}, {19, "th"}, {21, "st"}, {22, "nd"},
                                                  {23, "rd"}, {111, "st"}, {112, "nd"}};
    for (const auto &[place, suffix] : rows)
        QTest::newRow(qPrintable(QString::number(place))) << place << QString::fromLatin1(suffix);
}

void TestPrizeLadder::ordinalSuffix()
{
    QFETCH(int, place);
    // QTEST fetches the "suffix" column itself and compares it with the computed suffix.
    QTEST(OrdinalSuffix(place), "suffix");
}

void TestPrizeLadder::ladder_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<Currency>("pool");
    QTest::addColumn<QString>("percentages");
    QTest::addColumn<int>("rounding");
    QTest::addColumn<QString>("places");
    QTest::addColumn<QString>("amounts");
    // 10000 split 50/30/20 gives 5000, 3000 and 2000 exactly, shown with thousands separators.
    QTest::newRow("three places") << 20 << money("10000") << "50,30,20" << 0 << "1st\n2nd\n3rd\n" << "$5,000\n$3,000\n$2,000\n";
    // Each share is rounded to the nearest 10 on its own: 617 becomes 620, 370.2 becomes 370 and
    // 246.8 becomes 250, which pays 1240 out of a pool of 1234.
    QTest::newRow("rounding to 10 overshoots") << 20 << money("1234") << "50,30,20" << 10 << "1st\n2nd\n3rd\n" << "$620\n$370\n$250\n";
    // At 100 the same shares become 600, 400 and 200, which pays out 1200.
    QTest::newRow("rounding to 100") << 20 << money("1234") << "50,30,20" << 100 << "1st\n2nd\n3rd\n" << "$600\n$400\n$200\n";
    // 50% of 25 is 12.5 and both places show 13, so the ladder rounds a half upward, unlike
    // Currency::rounded, which rounds it to even.
    QTest::newRow("half up") << 20 << money("25") << "50,50" << 0 << "1st\n2nd\n" << "$13\n$13\n";
    // Places 4 to 6 each get 5% of 1000, so they fold into the single line "4-6" with one $50
    // amount, and place 7 keeps its own line at $150.
    QTest::newRow("equal places share a line") << 50 << money("1000") << "40,20,10,5,5,5,15" << 0
                                               << "1st\n2nd\n3rd\n4-6\n7th\n" << "$400\n$200\n$100\n$50\n$150\n";
    // 4% of 10 is 0.4, which rounds to 0; the amount line then holds only the "$" symbol, while
    // 96% gives 9.6, shown as $10.
    QTest::newRow("amount 0 shows the symbol alone") << 20 << money("10") << "96,4" << 0 << "1st\n2nd\n" << "$10\n$\n";
    // With a single place both texts carry no trailing newline, unlike the multi-place rows.
    QTest::newRow("one place") << 5 << money("500") << "100" << 0 << "1st" << "$500";
    // An empty percentage list still leaves the "1st" label with no amount, whereas zero entries
    // (next row) clear both texts.
    QTest::newRow("no places") << 5 << money("500") << "" << 0 << "1st" << "";
    QTest::newRow("no entries") << 0 << money("500") << "50,50" << 0 << "" << "";
}

void TestPrizeLadder::ladder()
{
    QFETCH(int, entries);
    QFETCH(Currency, pool);
    QFETCH(QString, percentages);
    QFETCH(int, rounding);
    PrizeLadder ladder;
    // rebuild takes the entries, pool, percentages, rounding step (0 for none) and currency
    // symbol, and places() and amounts() then return newline-joined text.
    ladder.rebuild(entries, pool, percents(percentages), rounding, QStringLiteral("$"));
    QTEST(ladder.places(), "places");
    QTEST(ladder.amounts(), "amounts");
}

void TestPrizeLadder::tickerMovesThreePlacesEachRebuild()
{
    // Twelve places without equal amounts: place 1 stays, the rest run on from 2, 5, 8, 11 and 3.
    QStringList column;
    // The percentages run from 19 down to 8, all different, so no two places share a line and all
    // 12 lines stay separate.
    for (int p = 1; p <= 12; ++p)
        column << QString::number(20 - p);
    PrizeLadder ladder;
    QStringList firstAfterTop;
    // Each rebuild advances the eleven lines below 1st by three: the offsets 0, 3, 6, 9 and 12
    // wrap modulo 11, so the fifth rebuild starts one step on, at 3rd.
    for (int rebuild = 0; rebuild < 5; ++rebuild) {
        ladder.rebuild(100, money("100000"), percents(column.join(u',')), 0, QStringLiteral("$"));
        const QStringList lines = ladder.places().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[0], QStringLiteral("1st"));
        firstAfterTop << lines[1];
    }
    // The same ladder object has to be reused, because the rotation position lives in it between
    // rebuilds.
    QCOMPARE(firstAfterTop, (QStringList{"2nd", "5th", "8th", "11th", "3rd"}));
    // After the wrap, the list runs 3rd to 12th and then returns to 2nd, as the two checks below
    // confirm.
    QVERIFY(ladder.places().startsWith(QStringLiteral("1st\n3rd\n4th\n")));
    QVERIFY(ladder.places().endsWith(QStringLiteral("12th\n2nd\n")));
}

void TestPrizeLadder::shortLadderStandsStill()
{
    PrizeLadder ladder;
    for (int rebuild = 0; rebuild < 4; ++rebuild) {
        // Eight places never rotate, so repeated rebuilds return the same order each time.
        ladder.rebuild(40, money("8000"), percents(QStringLiteral("30,20,15,10,9,7,5,4")), 0, QStringLiteral("$"));
        QCOMPARE(ladder.places(), QStringLiteral("1st\n2nd\n3rd\n4th\n5th\n6th\n7th\n8th\n"));
    }
}

void TestPrizeLadder::counters_data()
{
    QTest::addColumn<QList<int>>("counts");  // players, entries, rebuys, addons, player and entries variance
    QTest::addColumn<QList<Currency>>("moneys");  // buy-in, rebuy, add-on, contribution, guarantee, chips each
    QTest::addColumn<QString>("players");
    QTest::addColumn<QString>("prize");
    QTest::addColumn<QString>("stack");
    using L = QList<int>;
    using M = QList<Currency>;
    // Pool: 100×100 + 20×50 + 10×25 + 500 = 11750. Stack: (100+20+10)×1000 chips over 90 players =
    // 1444.4, shown as 1,444.
    QTest::newRow("pool from entries, rebuys and add-ons")
        << L{90, 100, 20, 10, 0, 0} << M{money("100"), money("50"), money("25"), money("500"), money("0"), money("1000")}
        << "90/100" << "$11,750" << "1,444";
    // The buy-ins come to 4200, below the 5000 guarantee, so the guarantee is shown; 42000 chips
    // over 10 players gives 4,200.
    QTest::newRow("guarantee") << L{10, 42, 0, 0, 0, 0}
                               << M{money("100"), money("0"), money("0"), money("0"), money("5000"), money("1000")}
                               << "10/42" << "$5,000" << "4,200";
    // Zero players leaves the players count blank before the slash, and the stack shows the whole
    // chip total, 100×1000, because there is nobody to divide it among.
    QTest::newRow("no players: the chips total") << L{0, 100, 0, 0, 0, 0}
                                                 << M{money("10"), money("0"), money("0"), money("0"), money("0"), money("1000")}
                                                 << "/100" << "$1,000" << "100,000";
    // 10000 chips over 3 players is 3333.3, which is shown rounded to 3,333.
    QTest::newRow("average rounded") << L{3, 10, 0, 0, 0, 0}
                                     << M{money("0"), money("0"), money("0"), money("0"), money("0"), money("1000")}
                                     << "3/10" << "$0" << "3,333";
    // The variances are added to the counts: players 5-2 = 3, entries 8+4 = 12, so the pool is
    // 12×12.5 = 150 and the stack 1200/3 = 400.
    QTest::newRow("corrections added") << L{5, 8, 0, 0, -2, 4}
                                       << M{money("12.5"), money("0"), money("0"), money("0"), money("0"), money("100")}
                                       << "3/12" << "$150" << "400";
    // 2000 chips over 1500 players is 1.33, which is shown as 1; the counts get separators too.
    QTest::newRow("thousands") << L{1500, 2000, 0, 0, 0, 0}
                               << M{money("1000"), money("0"), money("0"), money("0"), money("0"), money("1")}
                               << "1,500/2,000" << "$2,000,000" << "1";
    // Twelve digits times the most entries: beyond 64 bits before the average is taken.
    QTest::newRow("12-digit buy-in, most entries")
        << L{32767, 32767, 0, 0, 0, 0}
        << M{money("999999999999"), money("0"), money("0"), money("0"), money("0"), money("999999999999")}
        << "32,767/32,767" << "Too large to show" << "999,999,999,999";
    // The prize, 32767×1000, fits, but the stack of one player holding 32767×999999999999 chips
    // exceeds the largest whole value that can be shown.
    QTest::newRow("one player holds every chip")
        << L{1, 32767, 0, 0, 0, 0}
        << M{money("1000"), money("0"), money("0"), money("0"), money("0"), money("999999999999")}
        << "1/32,767" << "$32,767,000" << "Too large to show";
    // 922,337,203,685,477 is the largest whole amount that 64-bit ticks of a ten-thousandth can
    // hold, and it is still shown in full.
    QTest::newRow("largest pool shown")
        << L{0, 0, 0, 0, 0, 0}
        << M{money("0"), money("0"), money("0"), money("0"), Currency::fromWhole(922337203685477), money("0")}
        << "/" << "$922,337,203,685,477" << "0";
    // These ticks are ...477.5 whole units, and rounding to a whole figure gives ...478, one past
    // the largest, so the text replaces the number.
    QTest::newRow("rounded up beyond the largest")
        << L{0, 0, 0, 0, 0, 0}
        << M{money("0"), money("0"), money("0"), money("0"), Currency::fromTicks(9223372036854775000), money("0")}
        << "/" << "Too large to show" << "0";
}

void TestPrizeLadder::counters()
{
    QFETCH(QList<int>, counts);
    QFETCH(QList<Currency>, moneys);
    // The install fixture has to live for the whole test, because ComputeCounters reads the global
    // TournamentSettings that it sets up.
    ClockInstall install;
    auto &t = TournamentSettings;
    t.Players = counts[0];
    t.Entries = counts[1];
    t.Rebuys = counts[2];
    t.Addons = counts[3];
    t.Player_Variance = counts[4];
    t.Entries_Variance = counts[5];
    t.Buyin = moneys[0];
    t.Rebuy = moneys[1];
    t.Addon = moneys[2];
    t.Prize_Contribution = moneys[3];
    t.Prize_Guarantee = moneys[4];
    // One chip count serves buy-ins, rebuys and add-ons alike, so the chip total is (entries +
    // rebuys + add-ons) times it.
    t.Buyin_Chips = t.Rebuy_Chips = t.Addon_Chips = moneys[5];
    t.Title = QStringLiteral("Sunday");
    const CounterTexts texts = ComputeCounters();
    QCOMPARE(texts.title, QStringLiteral("Sunday"));
    QTEST(texts.players, "players");
    QTEST(texts.prize, "prize");
    QTEST(texts.stack, "stack");
}

void TestPrizeLadder::templateFaultShownOncePerChange()
{
    ClockInstall install;
    const QString path = install.clock(QStringLiteral("prize-pool.csv"));
    // A header, the range row with a quoted "1-10", and places at 60 and 50, which sum to 110; 5
    // entries fall in that range.
    WriteText(path, "h\r\nx,\"1-10\"\r\n1,60\r\n2,50\r\n");
    ClockPrizeTemplate reader;
    DialogScript script;
    // A faulty template yields no percentages on every call, yet the five calls raise only one
    // message.
    for (int i = 0; i < 5; ++i)
        QVERIFY(reader.loadPrizePercentages(5).isEmpty());
    QCoreApplication::processEvents();  // the box opens once the reader has returned
    QCOMPARE(script.texts(), QStringList{QStringLiteral("The prize pool cannot be applied because it exceeds 100%")});
    QCOMPARE(script.messages()[0].icon, MsgIcon::Information);
    // A change of the file that is still faulty is reported again, once.
    WriteText(path, "h\r\n");
    // Three reads of the unchanged faulty file add no further message beyond the one for the
    // change.
    for (int i = 0; i < 3; ++i)
        reader.loadPrizePercentages(5);
    QCoreApplication::processEvents();
    QCOMPARE(script.messages().size(), 2);
    QCOMPARE(script.texts()[1], QStringLiteral("The prize pool template file is not the correct format"));
    // The manager's template wins over the clock's own.
    WriteText(install.manager(QStringLiteral("prize-pool.csv")), "h\r\nx,1-10\r\n1,100\r\n");
    QCOMPARE(reader.loadPrizePercentages(5), percents(QStringLiteral("100")));
    QCoreApplication::processEvents();
    QCOMPARE(script.messages().size(), 2);
}

void TestPrizeLadder::faultyCellIsNamedNotALadder_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("cell");  // where the fault stands and what it is
    // Entries 20 pick the 11-20 column, and "abc" sits on the fifth line of the file in its third
    // column.
    QTest::newRow("letters") << QByteArray("Prize pool\r\nEntries,2-10,11-20\r\n1st,70,40\r\n2nd,30,25\r\n3rd,,abc\r\n"
                                           "4th,,10\r\n5th,,10\r\n")
                             << "Line 5, column 3 does not begin with a number.";
    // 150 and -50 sum to 100, but would pay 1st $3,000 and 2nd $-1,000 of $2,000.
    QTest::newRow("below zero") << QByteArray("Prize pool\r\nEntries,2-10,11-20\r\n1st,70,150\r\n2nd,30,-50\r\n")
                                << "Line 4, column 3 holds a percentage below zero.";
}

// A typing mistake in the payout table is named, never shown to the players as a table.
void TestPrizeLadder::faultyCellIsNamedNotALadder()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, cell);
    ClockInstall install;
    const QString path = install.manager(QStringLiteral("prize-pool.csv"));
    WriteText(path, file);
    // 20 entries choose the 11-20 range, and a buy-in of 100 makes a pool of 2000 for the ladder.
    TournamentSettings.Entries = 20;
    TournamentSettings.Buyin = money("100");
    clocktest::SteppedTime time;
    ClockEngine engine(time);
    DialogScript script;
    // The counters are updated first, and the ladder is then built from them by prizePool.
    engine.updateCounters();
    engine.prizePool();
    QCoreApplication::processEvents();
    // The message joins the general text, a blank line, the file's native path and the named cell.
    QCOMPARE(script.texts(), QStringList{QStringLiteral("The prize pool template file is not the correct format\n\n") +
                                         QDir::toNativeSeparators(path) + u'\n' + cell});
    // The ladder falls back to a bare "1st" with no amounts, the same result as an empty
    // percentage list.
    QCOMPARE(engine.ladder().places(), QStringLiteral("1st"));
    QCOMPARE(engine.ladder().amounts(), QString());
}

void TestPrizeLadder::ladderForEntryCounts_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("variance");
    QTest::addColumn<Currency>("buyin");
    QTest::addColumn<QString>("places");
    QTest::addColumn<QString>("amounts");
    // A guarantee of 2000: the pool is the larger of it and the buy-ins.
    const Currency hundred = money("100");
    // 200 in buy-ins is below the 2000 guarantee, so 70/30 of 2000 gives 1400 and 600.
    QTest::newRow("2 entries") << 2 << 0 << hundred << "1st\n2nd\n" << "$1,400\n$600\n";
    QTest::newRow("10 entries, top of the first range") << 10 << 0 << hundred << "1st\n2nd\n" << "$1,400\n$600\n";
    // 9 entries plus a correction of 2 make 11, which moves the ladder into the 11-30 range:
    // 50/30/20 of 2000.
    QTest::newRow("11 entries by correction") << 9 << 2 << hundred << "1st\n2nd\n3rd\n" << "$1,000\n$600\n$400\n";
    // 3000 in buy-ins beats the guarantee, so the split is 1500, 900 and 600.
    QTest::newRow("30 entries") << 30 << 0 << hundred << "1st\n2nd\n3rd\n" << "$1,500\n$900\n$600\n";
    // 31 entries pay 40/25/15/10/5/5 of 3100; places 5 and 6 both get 155, so they share the line
    // "5-6".
    QTest::newRow("31 entries") << 31 << 0 << hundred << "1st\n2nd\n3rd\n4th\n5-6\n" << "$1,240\n$775\n$465\n$310\n$155\n";
    QTest::newRow("beyond every range") << 101 << 0 << hundred << "1st" << "";
    // One entry is below the 2-10 range, so, like 101 entries, it leaves "1st" without amounts.
    QTest::newRow("one entry: no range") << 1 << 0 << hundred << "1st" << "";
    QTest::newRow("no entries") << 0 << 0 << hundred << "" << "";
    // Beyond every range as well, but a pool that cannot be shown has no ladder at all.
    QTest::newRow("pool too large to show") << 32767 << 0 << money("999999999999") << "" << "";
}

void TestPrizeLadder::ladderForEntryCounts()
{
    QFETCH(int, entries);
    QFETCH(int, variance);
    QFETCH(Currency, buyin);
    ClockInstall install;
    // The ranges are 2-10, 11-30 and 31-100; empty cells, such as the whole 7th row, simply mean
    // no payout for that place.
    WriteText(install.manager(QStringLiteral("prize-pool.csv")),
              "Prize pool\r\nEntries,2-10,11-30,31-100\r\n1st,70,50,40\r\n2nd,30,30,25\r\n3rd,,20,15\r\n"
              "4th,,,10\r\n5th,,,5\r\n6th,,,5\r\n7th,,,\r\n");
    auto &t = TournamentSettings;
    t.Entries = entries;
    t.Entries_Variance = variance;
    t.Buyin = buyin;
    t.Prize_Guarantee = money("2000");
    clocktest::SteppedTime time;
    ClockEngine engine(time);
    DialogScript script;
    engine.updateCounters();
    engine.prizePool();
    // The ladder checks require a valid template, so any dialog at all here would point to a parse
    // fault.
    QVERIFY(script.messages().isEmpty());
    QTEST(engine.ladder().places(), "places");
    QTEST(engine.ladder().amounts(), "amounts");
}

QTEST_GUILESS_MAIN(TestPrizeLadder)
#include "tst_prizeladder.moc"
