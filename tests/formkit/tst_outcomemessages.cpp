// What a screen shows after a write operation, for each way the write can end.
#include "formkit/outcomemessages.h"

#include <QApplication>
#include <QTest>

Q_DECLARE_METATYPE(WriteStatus)
Q_DECLARE_METATYPE(WriteSubject)
Q_DECLARE_METATYPE(MsgIcon)

class TestOutcomeMessages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reportedOutcome_data();
    void reportedOutcome();
};

void TestOutcomeMessages::reportedOutcome_data()
{
    QTest::addColumn<WriteStatus>("status");
    QTest::addColumn<QString>("notDone");  // the screen's own last line of a failure
    QTest::addColumn<WriteSubject>("subject");
    QTest::addColumn<QString>("shown");  // empty: no box
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<bool>("done");

    const QString saved = QStringLiteral("The player was not saved.");
    const QString notConfirmed = QStringLiteral("The database server did not confirm this write: it may have been stored.\n\n");
    QTest::newRow("done") << WriteStatus::Done << QString() << WriteSubject::PlayerActivity << QString()
                          << MsgIcon::Information << true;
    QTest::newRow("lock refused: the lock has told") << WriteStatus::NotLocked << QString() << WriteSubject::Record
                                                     << QString() << MsgIcon::Information << false;
    QTest::newRow("refused") << WriteStatus::Refused << saved << WriteSubject::Record
                             << QStringLiteral("Seat occupied\nTry another") << MsgIcon::Information << false;
    QTest::newRow("failed") << WriteStatus::Failed << QString() << WriteSubject::PlayerActivity
                            << QStringLiteral("database or disk is full\n\nNo data was updated. Please try again!")
                            << MsgIcon::Exclamation << false;
    QTest::newRow("failed, the screen's line") << WriteStatus::Failed << saved << WriteSubject::Record
                                               << QStringLiteral("database or disk is full\n\n") + saved
                                               << MsgIcon::Exclamation << false;
    // Neither "nothing was updated" nor the screen's "not saved": either may be untrue.
    QTest::newRow("not confirmed, a record")
        << WriteStatus::Unknown << saved << WriteSubject::Record
        << notConfirmed + QStringLiteral("Open the record again to see whether it was saved before doing it again.")
        << MsgIcon::Exclamation << false;
    QTest::newRow("not confirmed, money or chips")
        << WriteStatus::Unknown << QString() << WriteSubject::PlayerActivity
        << notConfirmed + QStringLiteral("Look at the player's activity to see whether it is there before doing it again.")
        << MsgIcon::Exclamation << false;
}

void TestOutcomeMessages::reportedOutcome()
{
    QFETCH(WriteStatus, status);
    QFETCH(QString, notDone);
    QFETCH(WriteSubject, subject);
    QFETCH(QString, shown);
    QFETCH(MsgIcon, icon);
    QFETCH(bool, done);
    WriteOutcome<Nothing, int> outcome;
    outcome.status = status;
    outcome.failure = QStringLiteral("database or disk is full");
    outcome.refusal = {1, {QStringLiteral("Seat occupied"), QStringLiteral("Try another")}};

    DialogScript script;
    QCOMPARE(ReportWriteOutcome(outcome, nullptr, notDone, {}, subject), done);
    QCOMPARE(script.texts(), shown.isEmpty() ? QStringList() : QStringList{shown});
    if (!shown.isEmpty())
        QCOMPARE(script.messages().constFirst().icon, icon);
}

QTEST_MAIN(TestOutcomeMessages)
#include "tst_outcomemessages.moc"
