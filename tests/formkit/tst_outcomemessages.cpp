// What a screen shows after a write operation, for each way the write can end.
#include "formkit/outcomemessages.h"

#include <QApplication>
#include <QTest>

// QTest::addColumn and QFETCH can only carry types registered with the meta-type system, so the
// enums and ReceiptWritten are declared here.
Q_DECLARE_METATYPE(WriteStatus)
Q_DECLARE_METATYPE(WriteSubject)
Q_DECLARE_METATYPE(ReceiptWritten)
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
    // Each ReceiptWritten pairs a receipt number with the words that describe it in the message.
    QTest::addColumn<QList<ReceiptWritten>>("receipts");  // what the session wrote, handed back with Unknown
    QTest::addColumn<QString>("shown");  // empty: no box
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<bool>("done");

    // This is used as the screen's own last line in the rows that pass one.
    const QString saved = QStringLiteral("The player was not saved.");
    // Every Unknown message begins with this sentence and a blank line.
    const QString notConfirmed = QStringLiteral("The database server did not confirm this write: it may have been stored.\n\n");
    const QList<ReceiptWritten> none;
    // A finished write shows no box and returns true.
    QTest::newRow("done") << WriteStatus::Done << QString() << WriteSubject::PlayerActivity << none << QString()
                          << MsgIcon::Information << true;
    // NotLocked shows nothing and returns false.
    QTest::newRow("lock refused: the lock has told") << WriteStatus::NotLocked << QString() << WriteSubject::Record
                                                     << none << QString() << MsgIcon::Information << false;
    // A refusal shows its lines joined by line breaks. The screen's "not saved" line is not added.
    QTest::newRow("refused") << WriteStatus::Refused << saved << WriteSubject::Record << none
                             << QStringLiteral("Seat occupied\nTry another") << MsgIcon::Information << false;
    // When the screen passes no line of its own, a failure shows its text, a blank line and the
    // default sentence.
    QTest::newRow("failed") << WriteStatus::Failed << QString() << WriteSubject::PlayerActivity << none
                            << QStringLiteral("database or disk is full\n\nNo data was updated. Please try again!")
                            << MsgIcon::Exclamation << false;
    // When the screen passes a line of its own, that line takes the place of the default sentence
    // after the failure text.
    QTest::newRow("failed, the screen's line") << WriteStatus::Failed << saved << WriteSubject::Record << none
                                               << QStringLiteral("database or disk is full\n\n") + saved
                                               << MsgIcon::Exclamation << false;
    // Neither "nothing was updated" nor the screen's "not saved": either may be untrue.
    QTest::newRow("not confirmed, a record")
        << WriteStatus::Unknown << saved << WriteSubject::Record << none
        << notConfirmed + QStringLiteral("Open the record again to see whether it was saved before doing it again.")
        << MsgIcon::Exclamation << false;
    // With no receipts, the advice depends on the subject. A record is to be opened again, and
    // player activity is to be looked at.
    QTest::newRow("not confirmed, money or chips without a receipt")
        << WriteStatus::Unknown << QString() << WriteSubject::PlayerActivity << none
        << notConfirmed + QStringLiteral("Look at the player's activity to see whether it is there before doing it again.")
        << MsgIcon::Exclamation << false;
    // A write that took a number is named by it, whatever its subject: Reprint Receipt tells.
    QTest::newRow("not confirmed, a receipt taken")
        << WriteStatus::Unknown << QString() << WriteSubject::PlayerActivity
        << QList<ReceiptWritten>{{412, QStringLiteral("receipt 412 as a rebuy of $50 for Ann Lee")}}
        << notConfirmed + QStringLiteral("It took receipt 412 as a rebuy of $50 for Ann Lee.\n\n"
                                         "It was stored only if Reprint Receipt shows receipt 412 as that. If it finds "
                                         "no receipt 412, or shows it as something else, the write was not stored and "
                                         "the next sale takes that number: only then do it again.")
        << MsgIcon::Exclamation << false;
    // The receipts are joined with ", and ", but the check to make names only the first one,
    // receipt 7, while "those numbers" covers both.
    QTest::newRow("not confirmed, two receipts taken")
        << WriteStatus::Unknown << QString() << WriteSubject::Record
        << QList<ReceiptWritten>{{7, QStringLiteral("receipt 7, which prints as 3 rebuys")},
                                 {8, QStringLiteral("receipt 8, which prints as 1 add-on")}}
        << notConfirmed + QStringLiteral("It took receipt 7, which prints as 3 rebuys, and receipt 8, which prints as 1 "
                                         "add-on.\n\n"
                                         "It was stored only if Reprint Receipt shows receipt 7 as that. "
                                         "If it finds no receipt 7, or shows it as something else, the write was not "
                                         "stored and the next sale takes those numbers: only then do it again.")
        << MsgIcon::Exclamation << false;
}

void TestOutcomeMessages::reportedOutcome()
{
    QFETCH(WriteStatus, status);
    QFETCH(QString, notDone);
    QFETCH(WriteSubject, subject);
    QFETCH(QList<ReceiptWritten>, receipts);
    QFETCH(QString, shown);
    QFETCH(MsgIcon, icon);
    QFETCH(bool, done);
    // Every field is filled whatever the status, so each row has to show only the field its status
    // selects.
    WriteOutcome<Nothing, int> outcome;
    outcome.status = status;
    outcome.failure = QStringLiteral("database or disk is full");
    outcome.refusal = {1, {QStringLiteral("Seat occupied"), QStringLiteral("Try another")}};
    // This is empty in every row except the Unknown rows that list receipts.
    outcome.unconfirmedReceipts = receipts;

    // The script is read afterwards. texts() has to hold exactly the one expected box, or be empty
    // when shown is empty.
    DialogScript script;
    // The return value says whether the write is done, which is true only for Done.
    QCOMPARE(ReportWriteOutcome(outcome, nullptr, notDone, {}, subject), done);
    QCOMPARE(script.texts(), shown.isEmpty() ? QStringList() : QStringList{shown});
    if (!shown.isEmpty())
        QCOMPARE(script.messages().constFirst().icon, icon);
}

QTEST_MAIN(TestOutcomeMessages)
#include "tst_outcomemessages.moc"
