/*
 * Data-driven Qt tests pin down the behaviour of the text helpers: name casing, Soundex codes,
 * English long dates, 12- and 24-hour times, rounding currency up to a multiple of five, version
 * ordering and a message builder that cuts long item lists short. Each test slot has a matching
 * _data slot whose rows QTest feeds in one at a time through QFETCH. Two tests change process-wide
 * state: formatTime writes mMain::Clock24Hour and formatLongDate switches the default QLocale,
 * which it sets back to C itself.
 */
#include "database/configsettings.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QTest>

class TestTextHelpers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls cleanup after test functions; it hands over to mMain::ResetState because
    // formatTime writes the shared mMain::Clock24Hour flag.
    void cleanup() { mMain::ResetState(); }
    void properCaseName_data();
    void properCaseName();
    void properCaseKeepCapitals_data();
    void properCaseKeepCapitals();
    void soundex_data();
    void soundex();
    void formatLongDate_data();
    void formatLongDate();
    void formatTime_data();
    void formatTime();
    void roundUpToFive_data();
    void roundUpToFive();
    void compareVersions_data();
    void compareVersions();
    void listedMessage_data();
    void listedMessage();
};

void TestTextHelpers::properCaseName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Only spaces split words, runs of them collapse to one, and the ends are trimmed, so a
    // blank-only input gives an empty string.
    QTest::newRow("blanks only") << "   " << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("runs of blanks") << "  jOHN    paul  SMITH " << "John Paul Smith";
    QTest::newRow("particles after a name") << "MARIA DA SILVA" << "Maria da Silva";
    // A particle stays lower case even as the first word, so only "berg" is raised.
    QTest::newRow("particle as first word") << "van der berg" << "van der Berg";
    QTest::newRow("every particle") << "Da De Van Von Der Den X" << "da de van von der den X";
    // "DEAN" and "VANCE" start with particle letters but are not particles, so they are cased as
    // ordinary words.
    QTest::newRow("particle only as a whole word") << "DEAN VANCE" << "Dean Vance";
    // Everything after a word's first letter is lowered, so hyphens, apostrophes and stops start
    // no new word.
    QTest::newRow("hyphen does not split") << "anne-marie O'BRIEN st.john" << "Anne-marie O'brien St.john";
    QTest::newRow("tab does not split") << "jean\tluc" << "Jean\tluc";
    QTest::newRow("accented letters") << "éLODIE ÅSTRÖM" << "Élodie Åström";
}

void TestTextHelpers::properCaseName()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ProperCaseName(text), expected);
}

void TestTextHelpers::properCaseKeepCapitals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Only each word's first letter is raised and unaccented capitals after it stay as they are.
    QTest::newRow("capitals inside kept") << "mcDONALD" << "McDONALD";
    QTest::newRow("all capitals") << "JOHN O'NEIL-SMITH" << "JOHN O'NEIL-SMITH";
    QTest::newRow("no capitals") << "john paul smith" << "John Paul Smith";
    QTest::newRow("hyphen apostrophe stop do not start a word") << "anne-marie o'neil st.john"
                                                               << "Anne-marie O'neil St.john";
    // QChar(0) is appended separately because a NUL inside a string literal would end it early.
    QTest::newRow("control characters start a word")
        << QStringLiteral("a\tb\nc\vd\fe\rf") + QChar(0) + QStringLiteral("g")
        << QStringLiteral("A\tB\nC\vD\fE\rF") + QChar(0) + QStringLiteral("G");
    QTest::newRow("runs of blanks kept") << "  two   words " << "  Two   Words ";
    // Accented capitals after the first letter come out lower case, unlike plain ones.
    QTest::newRow("accented capital not restored") << "JÉRÔME" << "JéRôME";
    QTest::newRow("sharp s keeps length") << "straße" << "Straße";
    QTest::newRow("empty") << "" << "";
}

void TestTextHelpers::properCaseKeepCapitals()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString result = ProperCaseKeepCapitals(text);
    QCOMPARE(result, expected);
    // The size check catches any case mapping that changes length, such as ß turning into SS when
    // upper-cased.
    QCOMPARE(result.size(), text.size());
}

void TestTextHelpers::soundex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Codes are the first character plus at most three digits with no zero padding: Smith gives S,
    // m=5, i skipped, t=3, h dropped, so S53.
    QTest::newRow("Smith") << "Smith" << "S53";
    QTest::newRow("Tymczak") << "Tymczak" << "T522";
    QTest::newRow("Pfister") << "Pfister" << "P236";
    QTest::newRow("Lee") << "Lee" << "L";
    QTest::newRow("Lloyd") << "Lloyd" << "L3";
    // A, s=2, h clears the previous digit so c writes 2 again, r=6, and the fourth character ends
    // it: A226.
    QTest::newRow("Ashcraft: H resets the previous digit") << "Ashcraft" << "A226";
    QTest::newRow("lower case") << "robert" << "R163";
    QTest::newRow("at most four characters") << "Washington" << "W252";
    QTest::newRow("empty") << "" << "";
    // A non-letter first character is kept as it is, and the S after it is then coded as a digit:
    // " " then 2, 5, 3.
    QTest::newRow("leading blank") << " Smith" << " 253";
    QTest::newRow("first character a digit") << "7bc" << "712";
    // b=1, the second b after "-" matches the kept digit and is dropped, t=3, and the t after the
    // apostrophe is dropped the same way.
    QTest::newRow("non-letters skipped, previous digit kept") << "Ab-bot't" << "A13";
    // ü is skipped, l=4, the second l repeats it, r=6: M46.
    QTest::newRow("accented letter skipped") << "Müller" << "M46";
}

void TestTextHelpers::soundex()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Soundex(text), expected);
}

void TestTextHelpers::formatLongDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Monday") << QDate(2024, 12, 30) << "Mon, 30 Dec 2024";
    QTest::newRow("Tuesday") << QDate(2024, 12, 31) << "Tue, 31 Dec 2024";
    QTest::newRow("Wednesday") << QDate(2025, 1, 1) << "Wed, 1 Jan 2025";
    // Thursday is abbreviated "Thr", not "Thu".
    QTest::newRow("Thursday") << QDate(2025, 1, 2) << "Thr, 2 Jan 2025";
    QTest::newRow("Friday") << QDate(2025, 1, 3) << "Fri, 3 Jan 2025";
    QTest::newRow("Saturday") << QDate(2025, 1, 4) << "Sat, 4 Jan 2025";
    QTest::newRow("Sunday") << QDate(2025, 1, 5) << "Sun, 5 Jan 2025";
    // Indexed by month - 1, so the entry for January sits at index 0.
    const char *const firstOfMonth[] = {"Wed, 1 Jan 2025", "Sat, 1 Feb 2025", "Sat, 1 Mar 2025",
                                        "Tue, 1 Apr 2025", "Thr, 1 May 2025", "Sun, 1 Jun 2025",
                                        "Tue, 1 Jul 2025", "Fri, 1 Aug 2025", "Mon, 1 Sep 2025",
                                        "Wed, 1 Oct 2025", "Sat, 1 Nov 2025", "Mon, 1 Dec 2025"};
    for (int month = 1; month <= 12; ++month)
        QTest::addRow("month %d", month) << QDate(2025, month, 1) << QString::fromUtf8(firstOfMonth[month - 1]);
    // Years are zero-padded to four digits.
    QTest::newRow("year below 1000") << QDate(999, 3, 7) << "Thr, 7 Mar 0999";
    // An invalid date formats as an empty string.
    QTest::newRow("invalid date") << QDate() << "";
}

void TestTextHelpers::formatLongDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(FormatLongDate(date), expected);
    // Fixed English words, whatever the locale says.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(FormatLongDate(date), expected);
    // Sets the default back to C so later rows and tests do not format under German.
    QLocale::setDefault(QLocale::c());
}

void TestTextHelpers::formatTime_data()
{
    QTest::addColumn<bool>("clock24");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expected");
    // Seconds are dropped, not rounded, and hour 0 shows as 12 AM; 12-hour hours have no leading
    // zero.
    QTest::newRow("12h midnight") << false << QTime(0, 5, 59) << "12:05 AM";
    QTest::newRow("12h morning") << false << QTime(9, 7) << "9:07 AM";
    QTest::newRow("12h before noon") << false << QTime(11, 59) << "11:59 AM";
    QTest::newRow("12h noon") << false << QTime(12, 0) << "12:00 PM";
    QTest::newRow("12h evening") << false << QTime(21, 30) << "9:30 PM";
    // In 24-hour mode hours are two digits and there is no AM/PM suffix.
    QTest::newRow("24h midnight") << true << QTime(0, 5, 59) << "00:05";
    QTest::newRow("24h morning") << true << QTime(9, 7) << "09:07";
    QTest::newRow("24h evening") << true << QTime(23, 59, 59) << "23:59";
}

void TestTextHelpers::formatTime()
{
    QFETCH(bool, clock24);
    QFETCH(QTime, time);
    QFETCH(QString, expected);
    // FormatTime takes no mode argument; it reads this shared flag.
    mMain::Clock24Hour = clock24;
    QCOMPARE(FormatTime(time), expected);
}

void TestTextHelpers::roundUpToFive_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << "0" << "0";
    QTest::newRow("3") << "3" << "5";
    QTest::newRow("5") << "5" << "5";
    QTest::newRow("7") << "7" << "10";
    QTest::newRow("12") << "12" << "15";
    QTest::newRow("15") << "15" << "15";
    QTest::newRow("17") << "17" << "20";
    QTest::newRow("98") << "98" << "100";
    QTest::newRow("fraction") << "12.5" << "15";
    QTest::newRow("just above a multiple") << "15.0001" << "20";
    QTest::newRow("just below a multiple") << "14.9999" << "15";
    // Rounding goes toward positive infinity, so -13 rises to -10 and -0.5 to 0.
    QTest::newRow("negative") << "-13" << "-10";
    QTest::newRow("negative multiple") << "-15" << "-15";
    QTest::newRow("small negative") << "-0.5" << "0";
}

void TestTextHelpers::roundUpToFive()
{
    QFETCH(QString, amount);
    QFETCH(QString, expected);
    // The results of Currency::parse are dereferenced without a check, so every row must hold an
    // amount it accepts.
    QCOMPARE(RoundUpToFive(*Currency::parse(amount)), *Currency::parse(expected));
}

void TestTextHelpers::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");  // -1 a earlier, 0 equal, 1 a later
    QTest::newRow("2.1.10 after 2.1.9") << "2.1.10" << "2.1.9" << 1;
    QTest::newRow("2.1.10 before 2.2.0") << "2.1.10" << "2.2.0" << -1;
    QTest::newRow("1.10.0 after 1.9.9") << "1.10.0" << "1.9.9" << 1;
    QTest::newRow("same") << "2.1.0" << "2.1.0" << 0;
    // A missing part counts as 0, so "2.1" equals "2.1.0" and an empty string equals "0.0.0".
    QTest::newRow("missing part is 0") << "2.1" << "2.1.0" << 0;
    QTest::newRow("empty is 0.0.0") << "" << "0.0.1" << -1;
}

void TestTextHelpers::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    const std::strong_ordering forward = mMain::CompareVersions(a, b);
    // Folds the strong_ordering into -1, 0 or 1 to match the order column.
    QCOMPARE((forward < 0) ? -1 : (forward > 0) ? 1 : 0, order);
    // Swapping the arguments must give the reverse result; 0 <=> forward flips less and greater
    // and leaves equal as it is.
    QVERIFY(mMain::CompareVersions(b, a) == (0 <=> forward));
}

void TestTextHelpers::listedMessage_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("details");
    const QStringList three{"a", "b", "c"};
    // With no items the text is the headline alone and the details are empty.
    QTest::newRow("no items") << QStringList() << QStringList() << "Done" << "";
    QTest::newRow("within the cut") << QStringList{"a", "b"} << QStringList() << "Done\n\nOne:\na\nb" << "One:\na\nb";
    QTest::newRow("beyond the cut: every line in the details")
        << three << QStringList{"x"} << "Done\n\nOne:\na\nb\n... and 1 more\n\nTwo:\nx"
        << "One:\na\nb\nc\n\nTwo:\nx";
    // An empty first list adds no "One:" section, so only the second list's section appears.
    QTest::newRow("second list only") << QStringList() << three << "Done\n\nTwo:\na\nb\n... and 1 more"
                                      << "Two:\na\nb\nc";
}

void TestTextHelpers::listedMessage()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, text);
    QFETCH(QString, details);
    // add returns the builder, so calls chain; each section here is cut after 2 items.
    const ListedMessage message = ListedMessage{QStringLiteral("Done")}
                                      .add(QStringLiteral("One:"), first, 2)
                                      .add(QStringLiteral("Two:"), second, 2);
    QCOMPARE(message.text, text);
    QCOMPARE(message.details, details);
}

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestTextHelpers)
#include "tst_texthelpers.moc"
