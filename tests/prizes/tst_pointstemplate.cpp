// The points template as the Points screen's Auto reads it: the structures offered, and the points
// of a structure for a number of players, with the template's faults.
#include "prizes/pointstemplate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Row one names the structures, row two is skipped, row three gives each column's player range and
// each later row a place; the empty 2nd place under the second Main and the 0s under "main " and
// Big show where a list stops.
const QByteArray layered = "Structure,Main,Main,main ,Big\r\n"
                           "note,,,,\r\n"
                           "Players,1-10,5-20,11-30,2-8\r\n"
                           "1st,100,200,300.5,50\r\n"
                           "2nd,50,,150,25\r\n"
                           "3rd,25,90,75,0\r\n"
                           "4th,5,80,0,7\r\n";

}  // namespace

class TestPointsTemplate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("names");
        // The two Main cells give one name, "main " stays apart only by its trailing blank, and
        // Big, in the last cell, is not offered.
        QTest::newRow("each name once, case ignored, blanks kept, the last cell never")
            << layered << QStringList{"Structure", "Main", "main "};
        QTest::newRow("empty cells skipped") << QByteArray(",A,,B,C\n") << QStringList{"A", "B"};
        QTest::newRow("empty file") << QByteArray() << QStringList();
    }
    void names()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, names);
        QCOMPARE(LoadPointsStructureNames(write(file)), names);
    }

    void structure_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("players");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("places");
        QTest::addColumn<bool>("malformed");
        // 7 players fall only in column 1's range of 1-10, so all four places of that column come
        // back.
        QTest::newRow("leftmost range holding the count") << layered << 7 << "Main" << QStringList{"100", "50", "25", "5"} << false;
        // 10 lies in both 1-10 and 5-20; column 1, the leftmost, is the one read.
        QTest::newRow("overlap: the leftmost wins, an empty cell ends the list")
            << layered << 10 << "MAIN" << QStringList{"100", "50", "25", "5"} << false;
        // 12 misses 1-10 and lands in 5-20; that column's 2nd place is empty, so only 200 is
        // returned although 90 and 80 follow.
        QTest::newRow("next range; the list ends at its first empty cell") << layered << 12 << "Main" << QStringList{"200"} << false;
        // " m a i n" matches "main " once blanks and case are dropped; 25 lies in 11-30, and the 0
        // in 4th place ends the list as an empty cell would.
        QTest::newRow("blanks and case ignored, fractions kept")
            << layered << 25 << " m a i n" << QStringList{"300.5", "150", "75"} << false;
        // Big's range of 2-8 holds 3; its 0 in 3rd place ends the list before the 7.
        QTest::newRow("a column under the last name is used") << layered << 3 << "big" << QStringList{"50", "25"} << false;
        QTest::newRow("outside every range") << layered << 31 << "Main" << QStringList() << false;
        QTest::newRow("unknown structure") << layered << 7 << "Other" << QStringList() << false;
        QTest::newRow("column 0 never yields points")
            << QByteArray("Main,Main\n\n1-9,1-9\n10,20\n") << 5 << "Main" << QStringList() << false;
        QTest::newRow("exactly three lines") << QByteArray("x,Main\n\nx,1-9\n") << 5 << "Main" << QStringList() << false;
        // Fewer than three lines is a fault, while exactly three lines with no place rows yields
        // nothing and no fault.
        QTest::newRow("fewer than three lines") << QByteArray("x,Main\n\n") << 5 << "Main" << QStringList() << true;
        QTest::newRow("range without a number") << QByteArray("x,Main\n\nx,a-9\n1,5\n") << 5 << "Main" << QStringList() << true;
        // 40000 is a whole number and still refused.
        QTest::newRow("range beyond 16 bits") << QByteArray("x,Main\n\nx,1-40000\n1,5\n") << 5 << "Main" << QStringList() << true;
        QTest::newRow("range ending in -") << QByteArray("x,Main\n\nx,1-\n1,5\n") << 5 << "Main" << QStringList() << true;
        QTest::newRow("short place line") << QByteArray("x,Main\n\nx,1-9\n1,5\n2\n") << 5 << "Main" << QStringList() << true;
        QTest::newRow("line 1 shorter than line 3, no match")
            << QByteArray("x,Other\n\nx,1-9,1-9\n1,5,6\n") << 5 << "Main" << QStringList() << true;
    }
    void structure()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, players);
        QFETCH(QString, name);
        QFETCH(QStringList, places);
        QFETCH(bool, malformed);
        // Each row writes its own file to the shared path, then reads it with that row's players
        // and name.
        const PointsStructure result = LoadPointsStructure(write(file), players, name);
        QStringList texts;
        for (Currency p : result.places)
            texts << p.toShortString();
        QCOMPARE(texts, places);
        QCOMPARE(result.malformed, malformed);
    }

    // A missing file gives no names, no places and no fault, unlike a file in the wrong format.
    void missingFileIsNoFault()
    {
        const QString path = m_folder.filePath(QStringLiteral("none.csv"));
        QVERIFY(LoadPointsStructureNames(path).isEmpty());
        const PointsStructure result = LoadPointsStructure(path, 5, QStringLiteral("Main"));
        QVERIFY(result.places.isEmpty());
        QVERIFY(!result.malformed);
    }

private:
    QString write(const QByteArray &contents)
    {
        const QString path = m_folder.filePath(QStringLiteral("points.csv"));
        QFile file(path);
        // Truncate matters because every row reuses one file name, so a shorter file must not keep
        // a longer one's tail; qFatal stops the whole run.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the template");
        file.write(contents);
        return path;
    }

    // One temporary folder serves every test and row of this object and is removed with it.
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(TestPointsTemplate)
#include "tst_pointstemplate.moc"
