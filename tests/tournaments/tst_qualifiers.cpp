// The qualifiers where no screen shows them, on both engines: the first qualifier of each player
// of a tournament, which a registration import books the player's entry against.
#include "tournamentfixtures.h"

#include "tournaments/qualifiers.h"

#include <QTest>

using testsupport::TestDatabase;

class TestQualifiers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init() { m_database = tournaments_test::StartWithTournaments(); }
    void cleanup() { tournaments_test::EndWithTournaments(m_database); }

    void firstQualifierOfEachPlayer();

private:
    std::unique_ptr<TestDatabase> m_database;
};

void TestQualifiers::firstQualifierOfEachPlayer()
{
    db::Connection c = m_database->connect();
    const auto add = [&c](qint64 tournamentId, qint64 playerId, bool used) {
        return testsupport::Fixture(c).insert(QStringLiteral("qualifiers"), db::Row()
                                                                  .set(QStringLiteral("tourny_id"), tournamentId)
                                                                  .set(QStringLiteral("player_id"), playerId)
                                                                  .set(QStringLiteral("used"), used));
    };
    const qint64 sunday = 1, monday = 2, ann = 7, bob = 8;
    add(monday, ann, false);  // another tournament's
    const qint64 annFirst = add(sunday, ann, true);  // the first, used or not
    const qint64 bobOnly = add(sunday, bob, false);
    add(sunday, ann, false);
    QCOMPARE(FirstQualifierOfEachPlayer(c, sunday), (QHash<qint64, qint64>{{ann, annFirst}, {bob, bobOnly}}));
    QVERIFY(FirstQualifierOfEachPlayer(c, 3).isEmpty());
}

QTEST_MAIN(TestQualifiers)
#include "tst_qualifiers.moc"
