// The sync file's name, the venue names that cannot make one, the venue and day a name carries,
// and the lines of its records.
#include "exchange/syncfile.h"

#include <QTest>

// Runs without a database or a window, so unlike the other exchange tests it has no engine rows
// and runs once.
class TestSyncFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void names();
    void venueProblems_data();
    void venueProblems();
    void nameParts_data();
    void nameParts();
    void valuesCannotForgeRecords();
};

void TestSyncFile::names()
{
    // A name is "kv-", then the venue, the day as dd-MM-yyyy, and ".txt".
    QCOMPARE(SyncFileName(QStringLiteral("Harbour"), QDate(2009, 3, 5)), QStringLiteral("kv-Harbour-05-03-2009.txt"));
    // With no venue the name is "kv--25-12-2009.txt": 4 + 10 + 4 = 18 characters.
    QCOMPARE(SyncFileName(QString(), QDate(2009, 12, 25)).size(), 18);
}

void TestSyncFile::venueProblems_data()
{
    QTest::addColumn<QString>("venue");
    QTest::addColumn<QString>("problem");  // the start of the message; empty: none
    const QString part = QStringLiteral("cannot be part of a file name");
    QTest::newRow("plain") << "Harbour North" << "";
    QTest::newRow("apostrophe") << "O'Brien's" << "";
    // 32 characters is the longest venue accepted; the next row shows 33 is too long.
    QTest::newRow("32 characters") << QString(32, u'x') << "";
    QTest::newRow("33 characters") << QString(33, u'x') << "is too long";
    QTest::newRow("empty") << "" << "This venue has no name";
    QTest::newRow("slash") << "A/B" << part;
    QTest::newRow("backslash") << "A\\B" << part;
    QTest::newRow("dots") << "A..B" << part;
    QTest::newRow("tab") << "A\tB" << part;
    QTest::newRow("line feed") << "A\nB" << part;
}

void TestSyncFile::venueProblems()
{
    QFETCH(QString, venue);
    QFETCH(QString, problem);
    // The test only checks that the message contains the expected text somewhere, not where it
    // starts.
    const QString shown = SyncVenueProblem(venue);
    if (problem.isEmpty())
        QCOMPARE(shown, QString());
    else
        QVERIFY2(shown.contains(problem), qPrintable(shown));
}

void TestSyncFile::nameParts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("syncFile");
    QTest::addColumn<QString>("venue");
    QTest::addColumn<QDate>("day");
    QTest::newRow("dated") << "kv-Harbour-05-03-2009.txt" << true << "Harbour" << QDate(2009, 3, 5);
    // The date is taken from the end of the name, so hyphens before it stay in the venue.
    QTest::newRow("venue with a hyphen") << "kv-Harbour-North-05-03-2009.txt" << true << "Harbour-North"
                                         << QDate(2009, 3, 5);
    QTest::newRow("capitals") << "KV-Quay-01-12-2026.TXT" << true << "Quay" << QDate(2026, 12, 1);
    QTest::newRow("no venue") << "kv--05-03-2009.txt" << true << "" << QDate(2009, 3, 5);
    // A name without a date still counts as a sync file; its day is a null QDate.
    QTest::newRow("no date") << "kv-Harbour.txt" << true << "Harbour" << QDate();
    QTest::newRow("other extension") << "kv-Harbour-05-03-2009.csv" << false << "" << QDate();
    QTest::newRow("other prefix") << "Harbour-05-03-2009.txt" << false << "" << QDate();
}

void TestSyncFile::nameParts()
{
    QFETCH(QString, name);
    QFETCH(bool, syncFile);
    QFETCH(QString, venue);
    QFETCH(QDate, day);
    // For names that are not sync files, the venue and day are not checked at all.
    QCOMPARE(IsSyncFileName(name), syncFile);
    if (!syncFile)
        return;
    QCOMPARE(SyncFileVenue(name), venue);
    QCOMPARE(SyncFileDay(name), day);
}

void TestSyncFile::valuesCannotForgeRecords()
{
    SyncPlayer p;
    p.number = QStringLiteral("12");
    // CR, LF and "^" each become a space, so a value can neither start a "<fpp>" record nor add
    // fields. The player line keeps its 10 fields.
    p.firstName = QStringLiteral("Ann\r\n<fpp>\r\n12^99999");
    p.street = QStringLiteral("Unit 4^B");
    p.oldNumber = QStringLiteral("3\r");
    const QStringList lines = SyncFileLines({p}, {{QStringLiteral("12"), 5}});
    QCOMPARE(lines, (QStringList{"<player>", "12^Ann  <fpp>  12 99999^^Unit 4 B^^^^^^3 ", "<fpp>", "12^5"}));
    // Read back, it is the one player and the one points record.
    const SyncFileContents read = ReadSyncFile(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    QCOMPARE(read.records.size(), 2);
    QCOMPARE(read.records[0].fields.size(), 10);
    QCOMPARE(read.records[1].fields, (QStringList{"12", "5"}));
    QVERIFY(read.passedOver.isEmpty());
}

QTEST_GUILESS_MAIN(TestSyncFile)
#include "tst_syncfile.moc"
