// "&Scan Passport" on the new-player dialog: where the fields of a scan go by system style and
// field captions, what field 3 does to the gender and the date of birth, short and empty results,
// and the scanner program itself with its result file.
#include "playerfixtures.h"

#include "support/testdb.h"

#include "database/configsettings.h"
#include "formkit/dialogs.h"
#include "players/fPlayerProperties.h"
#include "players/passportscan.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace players_test;
using testsupport::TestDatabase;

namespace {

// The boxes a scan may fill, in this order: last, first, mobile, nickname, street box, suburb
// box, post code, gender, date of birth (ISO).
const char *const boxNames[] = {"txtLast", "txtFirst", "Text1(2)", "Text1(3)", "Text1(6)", "Text1(7)", "Text1(8)"};

// Holds one text per entry of boxNames, at the same index, so both lists must keep the same length
// and order. A box that still shows its "typed ..." text after a scan was not written by the scan.
const QStringList typed{"typed last", "typed first", "typed mobile", "typed nick", "typed street", "typed suburb",
                        "typed pc"};

// Fills only the seven line edits. The gender box and the date keep the dialog's starting values,
// which the rows expect as "Male" and startDob().
void typeEveryBox(QWidget &dialog)
{
    for (int i = 0; i < int(std::size(boxNames)); ++i)
        dialog.findChild<QLineEdit *>(QString::fromLatin1(boxNames[i]))->setText(typed[i]);
}

// Returns nine texts in the order of the `shown` column: the seven boxes, then the gender box's
// current text, then the date of birth as yyyy-MM-dd.
QStringList shownBoxes(QWidget &dialog)
{
    QStringList out;
    for (const char *name : boxNames)
        out << dialog.findChild<QLineEdit *>(QString::fromLatin1(name))->text();
    out << dialog.findChild<QComboBox *>(QStringLiteral("Combo2"))->currentText();
    out << dialog.findChild<QDateEdit *>(QStringLiteral("DTPicker1"))->date().toString(Qt::ISODate);
    return out;
}

// Gives the date the rows expect when a scan sets none: 1 January of the year eighteen years back.
// For example, a run in 2026 expects 2008-01-01.
QString startDob()
{
    return QDate(QDate::currentDate().year() - 18, 1, 1).toString(Qt::ISODate);
}

// The scan button must be visible on the dialog as set up, so a style or caption that hides it
// fails here before any scan.
void clickScan(QWidget &dialog)
{
    auto *scan = dialog.findChild<QPushButton *>(QStringLiteral("cmdPassport"));
    QVERIFY(scan->isVisible());
    QTest::mouseClick(scan, Qt::LeftButton);
}

// Holds eleven tab-separated fields: last, first, gender or date, a field no box takes,
// nationality, country, passport number, street, suburb, post code and an extra. No row expects
// the extra field anywhere.
const QString fullLine = QStringLiteral("LEE\tANN\tF\tx4\tBritish\tUnited Kingdom\tP1234567\t1 High St\tLeeds\tLS1\textra");

}  // namespace

class TestPassportScan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs every test function once for each global row added here, on top of its own data
    // rows.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void fieldsGoToTheirBoxes_data();
    void fieldsGoToTheirBoxes();
    void scannerProgram_data();
    void scannerProgram();
    void scannedPlayerIsStored();

private:
    // A fresh database is made in each init and dropped in cleanup.
    std::unique_ptr<TestDatabase> m_database;
    // Each init replaces the temporary folder, and destroying the old QTemporaryDir removes the
    // files that the previous test left.
    std::unique_ptr<QTemporaryDir> m_files;
    // Holds the "passport" folder under the temporary folder. The scanner program and its data.txt
    // live here, and the messages name this folder.
    QString m_passport;
};

// UsePlayerSettings clears EditMode, so "add" and the date order have to be set after it. FilePath
// and the program folder both point at the temporary folder, under which the dialog looks for
// passport/PassportScan.
void TestPassportScan::init()
{
    mMain::ResetState();
    m_database = std::make_unique<TestDatabase>();
    testsupport::UpgradeToFullSchema(*m_database);
    UsePlayerSettings();
    mMain::DayMonthOrder = QStringLiteral("dd/mm");
    mMain::EditMode = QStringLiteral("add");
    m_files = std::make_unique<QTemporaryDir>();
    mMain::FilePath = m_files->path() + u'/';
    mMain::SetProgramFolder(m_files->path());
    // The folder is new on each run because the temporary folder is new, so mkdir fails only if it
    // could not be made.
    QVERIFY(QDir(m_files->path()).mkdir(QStringLiteral("passport")));
    m_passport = m_files->filePath(QStringLiteral("passport"));
}

void TestPassportScan::cleanup()
{
    m_database.reset();
    mMain::ResetState();
}

void TestPassportScan::fieldsGoToTheirBoxes_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("mobileCaption");
    QTest::addColumn<QString>("nicknameCaption");
    QTest::addColumn<QString>("dayMonthOrder");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("shown");

    const QString dob = startDob();
    // In the OTHER style, the passport number (field 7) goes to the nickname box and fields 8 to
    // 10 go to street, suburb and post code. Nationality and country are dropped, and an
    // upper-case F selects Female.
    QTest::newRow("OTHER: fields 8 to 10, not 5 and 6; F is Female")
        << "OTHER" << "Mobile / Cell" << "Nickname" << "dd/mm" << fullLine
        << QStringList{"LEE", "ANN", "typed mobile", "P1234567", "1 High St", "Leeds", "LS1", "Female", dob};
    // In VELD, country (field 6) goes to the street box and nationality (field 5) to the suburb
    // box. The post code box keeps its typed text.
    QTest::newRow("VELD: nationality 5, country 6, not 8 to 10")
        << "VELD" << "Mobile / Cell" << "Nickname" << "dd/mm" << fullLine
        << QStringList{"LEE", "ANN", "typed mobile", "P1234567", "United Kingdom", "British", "typed pc", "Female", dob};
    // When the mobile caption contains "passport", the number goes to the mobile box instead of
    // the nickname box.
    QTest::newRow("INTSLOTS, mobile caption names the passport")
        << "INTSLOTS" << "Passport No" << "Nickname" << "dd/mm" << fullLine
        << QStringList{"LEE", "ANN", "P1234567", "typed nick", "United Kingdom", "British", "typed pc", "Female", dob};
    // The caption is matched without regard to case. "PASSPORT number" still takes the number,
    // giving the same result as the first row.
    QTest::newRow("nickname caption names it in capitals")
        << "OTHER" << "Mobile / Cell" << "PASSPORT number" << "dd/mm" << fullLine
        << QStringList{"LEE", "ANN", "typed mobile", "P1234567", "1 High St", "Leeds", "LS1", "Female", dob};
    // When both captions name the passport, both boxes get the number.
    QTest::newRow("both captions name it")
        << "OTHER" << "Passport" << "Passport too" << "dd/mm" << fullLine
        << QStringList{"LEE", "ANN", "P1234567", "P1234567", "1 High St", "Leeds", "LS1", "Female", dob};
    // A three-field line changes only last name, first name and field 3. A lower-case f is no
    // gender, so "Male" stays.
    QTest::newRow("small f changes no gender")
        << "OTHER" << "Mobile / Cell" << "Nickname" << "dd/mm" << "LEE\tANN\tf"
        << QStringList{"LEE", "ANN", "typed mobile", "typed nick", "typed street", "typed suburb", "typed pc", "Male", dob};
    QTest::newRow("date, day first")
        << "OTHER" << "Mobile / Cell" << "Nickname" << "dd/mm" << "LEE\tANN\t15/03/1980"
        << QStringList{"LEE", "ANN", "typed mobile", "typed nick", "typed street", "typed suburb", "typed pc", "Male",
                       "1980-03-15"};
    // With mm/dd, the fields are read month first, and the year 80 becomes 1980.
    QTest::newRow("date, month first, two-digit year")
        << "OTHER" << "Mobile / Cell" << "Nickname" << "mm/dd" << "LEE\tANN\t03/15/80"
        << QStringList{"LEE", "ANN", "typed mobile", "typed nick", "typed street", "typed suburb", "typed pc", "Male",
                       "1980-03-15"};
    // None of these gives a date, so the date and gender keep their starting values. Examples: 31
    // February does not exist, 15 is no month under dd/mm, and day 0 is refused.
    for (const char *noDate : {"31/02/1980", "12abc", "03/15/1980", "0/03/1980"}) {
        QTest::addRow("no date: %s", noDate)
            << "OTHER" << "Mobile / Cell" << "Nickname" << "dd/mm" << QStringLiteral("LEE\tANN\t") + QString::fromLatin1(noDate)
            << QStringList{"LEE", "ANN", "typed mobile", "typed nick", "typed street", "typed suburb", "typed pc", "Male", dob};
    }
    // An empty field 2 clears the first-name box rather than leaving it. With only eight fields,
    // suburb and post code keep their typed text.
    QTest::newRow("short line fills what it has")
        << "OTHER" << "Mobile / Cell" << "Nickname" << "dd/mm" << "LEE\t\tF\tx\tBritish\tUK\tP9\t1 High St"
        << QStringList{"LEE", "", "typed mobile", "P9", "1 High St", "typed suburb", "typed pc", "Female", dob};
}

// The settings are set before the dialog is built. scans() equal to 1 shows that one click ran one
// scan, and the dialog stays open afterwards.
void TestPassportScan::fieldsGoToTheirBoxes()
{
    QFETCH(QString, style);
    QFETCH(QString, mobileCaption);
    QFETCH(QString, nicknameCaption);
    QFETCH(QString, dayMonthOrder);
    QFETCH(QString, line);
    QFETCH(QStringList, shown);
    mMain::SystemStyle = style;
    mMain::MobileCaption = mobileCaption;
    mMain::NicknameCaption = nicknameCaption;
    mMain::DayMonthOrder = dayMonthOrder;
    ScriptedPassportScanner scanner;
    scanner.addResult(line);

    fPlayerProperties dialog;
    dialog.show();
    typeEveryBox(dialog);
    clickScan(dialog);
    QCOMPARE(scanner.scans(), 1);
    QCOMPARE(shownBoxes(dialog), shown);
    QVERIFY(dialog.isVisible());
}

void TestPassportScan::scannerProgram_data()
{
    // An empty script means no PassportScan file is written at all.
    QTest::addColumn<QByteArray>("script");  // empty: no scanner program
    // When true, a data.txt from an earlier scan lies in the folder before the click.
    QTest::addColumn<bool>("staleResult");
    QTest::addColumn<QStringList>("names");  // last and first name afterwards
    QTest::addColumn<QString>("message");    // the one message shown (%1 the passport folder), or none

    const QStringList untouched{"typed last", "typed first"};
    // Windows-1252 text with CR LF line ends; only the first line counts.
    QTest::newRow("scan written by the scanner")
        << QByteArray("printf 'M\\374ller\\tJ\\374rgen\\tF\\r\\nSECOND\\tLINE\\r\\n' > \"$(dirname \"$0\")/data.txt\"\n")
        << true << QStringList{u"Müller"_qs, u"Jürgen"_qs} << QString();
    // The program runs but writes nothing, and the stale OLD/SCAN file is not taken. The check at
    // the end also shows that it was deleted.
    QTest::newRow("an earlier scan is not read again") << QByteArray("exit 0\n") << true << untouched << QString();
    // An empty result file fills in nothing and shows no message.
    QTest::newRow("empty result") << QByteArray(": > \"$(dirname \"$0\")/data.txt\"\n") << false << untouched << QString();
    // No program is written. The message names the expected program path, and its line break is CR
    // LF.
    QTest::newRow("scanner missing") << QByteArray() << true << untouched
                                     << QStringLiteral("Passport scan program is missing!\r\n%1/PassportScan");
    // A control character is no part of a name: the whole scan is refused, not the field alone.
    const auto refusedIn = [](int field) {
        return QStringLiteral("The passport scan holds a control character in field %1 and fills in nothing.\r\n")
                   .arg(field) +
               QStringLiteral("%1/data.txt");
    };
    QTest::newRow("NUL in the last name")
        << QByteArray("printf 'LE\\000E\\tANN\\tF\\r\\n' > \"$(dirname \"$0\")/data.txt\"\n") << false << untouched
        << refusedIn(1);
    QTest::newRow("U+0001 in the first name")
        << QByteArray("printf 'LEE\\tA\\001NN\\tF\\r\\n' > \"$(dirname \"$0\")/data.txt\"\n") << false << untouched
        << refusedIn(2);
    // Field 4 goes to no box in OTHER, yet a control character in it still refuses the whole line.
    QTest::newRow("U+0001 in a field no box takes")
        << QByteArray("printf 'LEE\\tANN\\tF\\tx\\001\\r\\n' > \"$(dirname \"$0\")/data.txt\"\n") << false
        << untouched << refusedIn(4);
}

void TestPassportScan::scannerProgram()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, staleResult);
    QFETCH(QStringList, names);
    QFETCH(QString, message);
    const QString program = QDir(m_passport).filePath(QStringLiteral("PassportScan"));
    const QString result = QDir(m_passport).filePath(QStringLiteral("data.txt"));
    // The shebang makes the file a shell script. The owner-execute permission is needed so that
    // the dialog can start it.
    if (!script.isEmpty()) {
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script);
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // The QFile closes as the block ends, so the stale line is on disk before the click.
    if (staleResult) {
        QFile file(result);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("OLD\tSCAN\tF\r\n");
    }

    DialogScript messages;
    fPlayerProperties dialog;
    dialog.show();
    typeEveryBox(dialog);
    clickScan(dialog);
    QCOMPARE(QStringList({dialog.findChild<QLineEdit *>(QStringLiteral("txtLast"))->text(),
                          dialog.findChild<QLineEdit *>(QStringLiteral("txtFirst"))->text()}),
             names);
    // The rows expect either no message at all or exactly one, which carries the exclamation icon.
    if (message.isEmpty()) {
        QCOMPARE(messages.texts(), QStringList());
    } else {
        QCOMPARE(messages.texts(), QStringList{message.arg(m_passport)});
        QCOMPARE(messages.messages().first().icon, MsgIcon::Exclamation);
    }
    // Nobody's passport data stays on the disk, a refused scan's included.
    if (!script.isEmpty())
        QVERIFY(!QFileInfo::exists(result));
}

// Uses the default OTHER settings. Field 3 is a day-first date, field 7 goes to the nickname and
// field 8 to the street. The player number has to be typed into Text1(9) because AutoPlayerNo is
// false.
void TestPassportScan::scannedPlayerIsStored()
{
    ScriptedPassportScanner scanner;
    scanner.addResult(QStringLiteral("Lee\tAnn\t15/03/1980\t\t\t\tP77\tHigh St\tLeeds\tLS1"));
    fPlayerProperties dialog;
    dialog.show();
    clickScan(dialog);
    dialog.findChild<QLineEdit *>(QStringLiteral("Text1(9)"))->setText(QStringLiteral("12"));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdAction(0)")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // The connection is opened only after the save. The dialog's row is the only one, since no
    // fixture added players.
    db::Connection c = m_database->connect();
    db::Query row = c.select(QStringLiteral("SELECT last_name, first_name, nickname, street, dob FROM players"));
    QVERIFY(row.next());
    QCOMPARE(row.text(QStringLiteral("last_name")), QStringLiteral("Lee"));
    QCOMPARE(row.text(QStringLiteral("nickname")), QStringLiteral("P77"));
    QCOMPARE(row.text(QStringLiteral("street")), QStringLiteral("High St"));
    QCOMPARE(row.date(QStringLiteral("dob")), QDate(1980, 3, 15));
}

QTEST_MAIN(TestPassportScan)
#include "tst_passportscan.moc"
