/*
 * Tests the file helpers: counting lines, turning CSV into tab-separated text, opening a file with
 * its desktop program, running a process and waiting for it, and checking for a workbook program.
 * Inputs are written into one QTemporaryDir member through write(). A DialogScript records each
 * message shown, and a DesktopScript registers programs by MIME type, can be set to fail on open,
 * and records the files handed over. Each test checks both the return value and exactly which
 * messages appeared, with their icon, buttons, caption or owner.
 */
#include "formkit/dialogs.h"
#include "formkit/filehelpers.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <stdexcept>

class TestFileHelpers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countFileLines_data();
    void countFileLines();
    void countFileLinesOfUnreadableFile();
    void readCsvAsTabText_data();
    void readCsvAsTabText();
    void openWithAssociatedProgram_data();
    void openWithAssociatedProgram();
    void shellAndWaitPassesArgumentsAsTheyAre();
    void shellAndWaitCannotStart();
    void workbookProgram_data();
    void workbookProgram();

private:
    // Writes the bytes to name inside m_dir and returns the full path; a failed open or a short
    // write ends the whole run with qFatal.
    QString write(const QString &name, const QByteArray &bytes);
    // One folder serves every test of the object; WriteOnly truncates, so a file rewritten under
    // the same name holds only the new row's bytes.
    QTemporaryDir m_dir;
};

QString TestFileHelpers::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a test file");
    return path;
}

void TestFileHelpers::countFileLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lines");
    // A final break adds no line, a last line without a break still counts, and CR, LF or CRLF
    // each end a line: "a\rb\r" counts 2.
    QTest::newRow("crlf with final break") << QByteArray("a,b\r\nc,d\r\ne\r\n") << 3;
    QTest::newRow("last line without break") << QByteArray("a\r\nb") << 2;
    QTest::newRow("lf only") << QByteArray("a\nb\nc\n") << 3;
    QTest::newRow("cr only") << QByteArray("a\rb\r") << 2;
    QTest::newRow("blank lines count") << QByteArray("a\r\n\r\n\r\nb\r\n") << 4;
    // A lone break is one empty line; an empty file has 0 lines.
    QTest::newRow("one line break") << QByteArray("\r\n") << 1;
    QTest::newRow("empty file") << QByteArray() << 0;
}

void TestFileHelpers::countFileLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lines);
    QCOMPARE(CountFileLines(write(QStringLiteral("count.csv"), bytes)), lines);
    // A missing file gives 0, not an error.
    QCOMPARE(CountFileLines(m_dir.filePath(QStringLiteral("missing.csv"))), 0);
}

void TestFileHelpers::countFileLinesOfUnreadableFile()
{
    // A file that opens but fails when read (its first page is never mapped), for root as well.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, CountFileLines(QStringLiteral("/proc/self/mem")));
}

void TestFileHelpers::readCsvAsTabText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");  // the answer; empty with a failure message
    QTest::addColumn<bool>("fails");

    // Quoted fields lose their quotes and keep their commas; fields become tab-separated and every
    // line ends with CRLF, whatever breaks the input used.
    QTest::newRow("quoted comma") << QByteArray("101,\"Smith, John\",20\r\n") << "101\tSmith, John\t20\r\n" << false;
    QTest::newRow("doubled quote inside quotes")
        << QByteArray("1,\"say \"\"hi\"\"\",2\r\n") << "1\tsay hi\t2\r\n" << false;
    QTest::newRow("empty quoted field") << QByteArray("a,\"\",b\r\n") << "a\t\tb\r\n" << false;
    QTest::newRow("quotes around every field") << QByteArray("\"a\",\"b,c\",\"d\"\r\n") << "a\tb,c\td\r\n" << false;
    // The marker &comma; in the input becomes a literal comma inside the field, not a separator.
    QTest::newRow("comma marker in the file") << QByteArray("x&comma;y,z\r\n") << "x,y\tz\r\n" << false;
    QTest::newRow("lf only") << QByteArray("a,b\nc,\"d,e\"\n") << "a\tb\r\nc\td,e\r\n" << false;
    QTest::newRow("crlf and blank line") << QByteArray("a,b\r\n\r\nc\r\n") << "a\tb\r\n\r\nc\r\n" << false;
    QTest::newRow("last line without break") << QByteArray("a,b\r\nc,d") << "a\tb\r\nc\td\r\n" << false;
    QTest::newRow("windows-1252") << QByteArray("Jos\xe9,M\xfcller\r\n") << QString::fromUtf8("José\tMüller\r\n")
                                  << false;
    QTest::newRow("utf-8 with byte-order mark") << QByteArray("\xEF\xBB\xBFZo\xC3\xAB,1\r\n")
                                                << QString::fromUtf8("Zoë\t1\r\n") << false;
    // One unclosed quote makes the whole result empty, good lines included.
    QTest::newRow("lone quote fails the whole file")
        << QByteArray("good,line\r\nbad,\"open field\r\nmore,lines\r\n") << QString() << true;
    // The first quote opens the field and the next two are a doubled quote inside it, so the field
    // is never closed.
    QTest::newRow("three quotes leave one unclosed") << QByteArray("a,\"\"\"b\r\n") << QString() << true;
    QTest::newRow("empty file") << QByteArray() << QString() << false;
}

void TestFileHelpers::readCsvAsTabText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, fails);
    DialogScript script;
    const QString path = write(QStringLiteral("import file.csv"), bytes);
    QCOMPARE(ReadCsvAsTabText(path), text);
    // A failure shows one message, "Could not read " and the path, with an exclamation icon.
    QCOMPARE(script.texts(), fails ? QStringList{QStringLiteral("Could not read ") + path} : QStringList());
    if (fails)
        QCOMPARE(script.messages().first().icon, MsgIcon::Exclamation);

    // clear() forgets what was recorded, so the next check sees only its own messages: a missing
    // file gives empty text and no message at all.
    script.clear();
    QCOMPARE(ReadCsvAsTabText(m_dir.filePath(QStringLiteral("missing.csv"))), QString());
    QVERIFY(script.messages().isEmpty());
}

void TestFileHelpers::openWithAssociatedProgram_data()
{
    QTest::addColumn<QString>("name");  // empty: no file
    QTest::addColumn<bool>("registered");
    QTest::addColumn<bool>("openFails");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("message");  // "%1" stands for the path

    // The name is full of blanks, a semicolon, quotes and a $ so that splitting or shell parsing
    // would change it.
    QTest::newRow("opened") << "reject list; rm -rf $HOME 'x'.txt" << true << false << true << QString();
    // An empty name means nothing is written, so the path points to a file that does not exist.
    QTest::newRow("missing file") << QString() << true << false << false << "%1 is missing";
    QTest::newRow("no registered program") << "notes.txt" << false << false << false << "Application is not installed";
    // A registered program that fails to open gives the same message as no program at all.
    QTest::newRow("program cannot start") << "notes.txt" << true << true << false << "Application is not installed";
}

void TestFileHelpers::openWithAssociatedProgram()
{
    QFETCH(QString, name);
    QFETCH(bool, registered);
    QFETCH(bool, openFails);
    QFETCH(bool, answer);
    QFETCH(QString, message);
    DialogScript dialogs;
    DesktopScript desktop;
    if (registered)
        desktop.registerProgram(QStringLiteral("text/plain"), QStringLiteral("editor.desktop"));
    desktop.setOpenFails(openFails);
    const QString path = name.isEmpty() ? m_dir.filePath(QStringLiteral("user guide.pdf"))
                                        : write(name, "Some text\r\n");

    QCOMPARE(OpenWithAssociatedProgram(path), answer);
    // The file is handed over as one path, whatever blanks and shell characters it holds.
    QCOMPARE(desktop.openedFiles(), answer ? QStringList{path} : QStringList());
    QCOMPARE(dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{QString(message).replace(QStringLiteral("%1"), path)});
    // Each message is a plain box: no icon, OK only, program title as caption.
    for (const ShownMessage &shown : dialogs.messages()) {
        QCOMPARE(shown.icon, MsgIcon::None);
        QCOMPARE(shown.buttons, MsgButtons::Ok);
        QCOMPARE(shown.caption, ProgramTitle());
    }
}

void TestFileHelpers::shellAndWaitPassesArgumentsAsTheyAre()
{
    // The program writes its file only as its last act: the answer comes after it has ended.
    const QString target = m_dir.filePath(QStringLiteral("scan result; touch injected $(id).txt"));
    DialogScript dialogs;
    // sh -c takes "sh" as $0 and target as $1, and the script quotes "$1", so the target's
    // characters are never parsed as shell syntax.
    QVERIFY(ShellAndWait(QStringLiteral("/bin/sh"),
                         {QStringLiteral("-c"), QStringLiteral("sleep 0.2; printf done > \"$1\""), QStringLiteral("sh"),
                          target}));
    QFile result(target);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(), QByteArray("done"));
    // No file starting with "injected" exists, so the $(id) and ; in the target name were not run.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("injected*")}), QStringList());
    QVERIFY(dialogs.messages().isEmpty());
}

void TestFileHelpers::shellAndWaitCannotStart()
{
    DialogScript dialogs;
    // The temporary folder holds no such program, so it cannot start.
    const QString program = m_dir.filePath(QStringLiteral("PassportScan"));
    QVERIFY(!ShellAndWait(program, {QStringLiteral("--scan")}));
    QCOMPARE(dialogs.messages().size(), 1);
    const ShownMessage shown = dialogs.messages().first();
    QVERIFY2(shown.text.startsWith(QStringLiteral("Error starting task ") + program + QStringLiteral(" --scan\r\n")),
             qPrintable(shown.text));
    // Some text must follow the command line and its break, so the message carries more than the
    // command.
    QVERIFY(shown.text.size() > QStringLiteral("Error starting task  --scan\r\n").size() + program.size());
    QCOMPARE(shown.icon, MsgIcon::Exclamation);
}

void TestFileHelpers::workbookProgram_data()
{
    QTest::addColumn<bool>("registered");
    QTest::addColumn<bool>("openFails");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("message");

    // With a program that opens, the workbook is opened and no message appears.
    QTest::newRow("spreadsheet program") << true << false << true << true << QString();
    // With no program, IsExcelInstalled returns false and shows the message; BringExcelToFront
    // then shows it again and opens nothing.
    QTest::newRow("no program") << false << false << false << false
                                << "Microsoft Excel must be installed to create the report";
    // A registered program counts as installed even if it fails to open; the failed open shows
    // only that the report is completed.
    QTest::newRow("program does not start") << true << true << true << false << "Excel report is completed";
}

void TestFileHelpers::workbookProgram()
{
    QFETCH(bool, registered);
    QFETCH(bool, openFails);
    QFETCH(bool, installed);
    QFETCH(bool, opened);
    QFETCH(QString, message);
    DialogScript dialogs;
    DesktopScript desktop;
    if (registered)
        desktop.registerProgram(QString::fromLatin1(WorkbookMimeType), QStringLiteral("calc.desktop"));
    desktop.setOpenFails(openFails);

    QWidget screen;  // the screen that asked, and the owner of every message
    QCOMPARE(IsExcelInstalled(&screen), installed);
    QCOMPARE(dialogs.texts(), installed ? QStringList() : QStringList{message});
    dialogs.clear();

    const QString workbook = write(QStringLiteral("Report-1.xlsx"), "PK");
    BringExcelToFront(workbook, &screen);
    QCOMPARE(desktop.openedFiles(), opened ? QStringList{workbook} : QStringList());
    QCOMPARE(dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    for (const ShownMessage &shown : dialogs.messages()) {
        QCOMPARE(shown.icon, MsgIcon::Information);
        // Each message is owned by the widget passed in.
        QCOMPARE(shown.owner.data(), &screen);
    }
    // The workbook stays on disk whether or not it was opened.
    QVERIFY(QFile::exists(workbook));
}

QTEST_MAIN(TestFileHelpers)
#include "tst_filehelpers.moc"
