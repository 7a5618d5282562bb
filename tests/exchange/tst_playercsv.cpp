// The player register out to kivor.csv and in from CSV files through the real screen, on both
// engines: the layouts of both styles, an export read back, files as other systems write them,
// lines that cannot be read, and a database that fails, or a lock declined or failing, in the
// middle of a file.
#include "importfixtures.h"

#include "exchange/fImport.h"
#include "exchange/importnames.h"
#include "exchange/playercsv.h"
#include "formkit/dialogs.h"
#include "support/workers.h"
#include "values/textfile.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <optional>

using namespace import_test;

namespace {

// Player 12, every column of both export layouts filled.
void addAnn(db::Connection &c)
{
    // Player 12 has a comma in the street, so the export must quote it, and an ë in the suburb.
    // The nickname appears only in the international layout; suburb, postcode and phone appear
    // only in the domestic one.
    testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row()
                                            .set(QStringLiteral("player_number"), QStringLiteral("12"))
                                            .set(QStringLiteral("first_name"), QStringLiteral("Ann"))
                                            .set(QStringLiteral("last_name"), QStringLiteral("Lee"))
                                            .set(QStringLiteral("nickname"), QStringLiteral("Annie"))
                                            .set(QStringLiteral("email"), QStringLiteral("ann@x.com"))
                                            .set(QStringLiteral("mobile"), QStringLiteral("0400"))
                                            .set(QStringLiteral("street"), QStringLiteral("1 Main St, Apt 2"))
                                            .set(QStringLiteral("suburb"), QStringLiteral("Zoë"))
                                            .set(QStringLiteral("postcode"), QStringLiteral("2000"))
                                            .set(QStringLiteral("phone"), QStringLiteral("02 9")));
}

}  // namespace

// Each slot runs once per engine row from initTestCase_data. init gives every slot a fresh
// database and a fresh temporary folder for the files read and written. It also sets the captions
// "Member" and "Alias", which are exactly what the expected headers show.
class TestPlayerCsv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // AddEngineRows supplies the global data rows, so QtTest repeats every test function once on
    // each database engine.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void normaliseName_data();
    void normaliseName();
    void exportLayouts_data();
    void exportLayouts();
    void exportOfAnEmptyRegister();
    void exportImportedAgain_data();
    void exportImportedAgain();
    void importDomestic_data();
    void importDomestic();
    void importInternational();
    void failureStopsTheRunAtItsLine();
    void lockNotTakenMidway_data();
    void lockNotTakenMidway();
    void everyListedLineInTheDetails();
    void accessLevel();

private:
    QList<ShownMessage> runImport(const QString &path);
    QList<ShownMessage> runExport(const QString &folder);

    // Replaced in init and dropped in cleanup, so no test sees another's players, counters or
    // refusal rules.
    std::unique_ptr<testsupport::TestDatabase> m_database;
    // Deleting a QTemporaryDir removes its folder, so each test's kivor.csv and players.csv vanish
    // when init replaces it.
    std::unique_ptr<QTemporaryDir> m_files;
};

void TestPlayerCsv::init()
{
    m_database = StartWithBuyIns();
    // Level 3 lets both the import and the export run; accessLevel() shows that level 2 is
    // refused.
    mMain::AccessLevel = 3;
    // "OTHER" is the domestic style, and "VELD", set by single tests, is the international one.
    // The style chooses the column layout of both the import and the export.
    mMain::SystemStyle = QStringLiteral("OTHER");
    mMain::PlayerNumberCaption = QStringLiteral("Member");
    mMain::NicknameCaption = QStringLiteral("Alias");
    m_files = std::make_unique<QTemporaryDir>();
}

void TestPlayerCsv::cleanup()
{
    // lockNotTakenMidway shortens the lock timing. Restoring the default here keeps that timing
    // from reaching the next test, even when the test before it failed part-way.
    WriteLockTiming() = LockTiming();
    m_database.reset();
}

QList<ShownMessage> TestPlayerCsv::runImport(const QString &path)
{
    // The script answers the file dialog with the given path and the first question with Yes.
    // Later questions get the script's default, which lockNotTakenMidway relies on being No for
    // "Retry ?".
    DialogScript script;
    script.choose(path);
    script.answer(MsgResult::Yes);
    fImport screen;
    // The whole run, confirmation and closing message included, happens inside click(), so
    // messages() holds everything shown once it returns.
    screen.Command1->click();
    return script.messages();
}

QList<ShownMessage> TestPlayerCsv::runExport(const QString &folder)
{
    // Same steps as runImport, but the dialog receives a folder and Command2 starts the export,
    // which writes kivor.csv into that folder.
    DialogScript script;
    script.choose(folder);
    script.answer(MsgResult::Yes);
    fImport screen;
    screen.Command2->click();
    return script.messages();
}

// Each row gives a raw name, the whole name normalised, and the split of that name. A single word
// goes wholly to the first name, and particles such as "van der" stay lowercase at the start of
// the last name.
void TestPlayerCsv::normaliseName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("normalised");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // "o'BRIEN" loses its apostrophe and has its case reset. Being the only word, it becomes the
    // first name, with an empty last name.
    QTest::newRow("apostrophe") << "o'BRIEN" << "Obrien" << "Obrien" << "";
    QTest::newRow("particles") << "jan van der berg" << "Jan van der Berg" << "Jan" << "van der Berg";
    // ø, æ and ü are folded to o, ae and u, while é and í in the next row are kept. The double
    // space in the next row collapses to one.
    QTest::newRow("folded letters") << "Søren ærø Müller" << "Soren Aero Muller" << "Soren" << "Aero Muller";
    QTest::newRow("letters kept") << "josé  GARCÍA" << "José García" << "José" << "García";
    // Both the typographic opening quote and the straight quotes around Bob are removed, leaving
    // two plain words.
    QTest::newRow("quotes") << "\u201C\"Bob\" Lee" << "Bob Lee" << "Bob" << "Lee";
    // A name made only of spaces normalises to empty and splits into two empty parts.
    QTest::newRow("blank") << "   " << "" << "" << "";
}

void TestPlayerCsv::normaliseName()
{
    QFETCH(QString, name);
    QFETCH(QString, normalised);
    QFETCH(QString, first);
    QFETCH(QString, last);
    // The split is made from the raw name, not the normalised one, so SplitPlayerName must apply
    // the same normalisation itself to match these rows.
    QCOMPARE(NormaliseName(name), normalised);
    const SplitName split = SplitPlayerName(name);
    QCOMPARE(split.first, first);
    QCOMPARE(split.last, last);
}

void TestPlayerCsv::exportLayouts_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QByteArray>("file");
    // Ann's street is quoted because of its comma. Player 7's control character and arrow are
    // written as "?", his quotes are doubled inside a quoted cell, and the line break in his
    // street becomes two spaces. The players with no number and with number "abc" have no line at
    // all.
    QTest::newRow("domestic") << "OTHER"
                              << QByteArray("Member,First Name,Last Name,Email,Mobile,Street,Suburb,Postcode,Phone\r\n"
                                            "12,Ann,Lee,ann@x.com,0400,\"1 Main St, Apt 2\",Zo\xEB,2000,02 9\r\n"
                                            "7,Bo?b,\"Say \"\"hi\"\" ?\",,,Line one  Line two,,,\r\n");
    // The international layout puts the nickname right after the number and names the street
    // column "Residence". It carries no suburb, postcode or phone.
    QTest::newRow("international") << "VELD"
                                   << QByteArray("Member,Alias,First Name,Last Name,Email,Mobile,Residence\r\n"
                                                 "12,Annie,Ann,Lee,ann@x.com,0400,\"1 Main St, Apt 2\"\r\n"
                                                 "7,,Bo?b,\"Say \"\"hi\"\" ?\",,,Line one  Line two\r\n");
}

void TestPlayerCsv::exportLayouts()
{
    QFETCH(QString, style);
    QFETCH(QByteArray, file);
    // Set before the export runs, so this row's layout is the one written.
    mMain::SystemStyle = style;
    db::Connection c = m_database->connect();
    addAnn(c);
    // These two players count towards the "4 players" of both messages, but neither appears in any
    // line of the expected file.
    AddPlayer(c, QString(), QStringLiteral("No"), QStringLiteral("Number"));
    AddPlayer(c, QStringLiteral("abc"), QStringLiteral("Text"), QStringLiteral("Number"));
    // Player 7's first name holds U+0001 and his last name an arrow, which the file cannot carry;
    // his street has a CRLF inside the value.
    testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row()
                                            .set(QStringLiteral("player_number"), QStringLiteral("7"))
                                            .set(QStringLiteral("first_name"), QStringLiteral("Bo\u0001b"))
                                            .set(QStringLiteral("last_name"), QStringLiteral("Say \"hi\" \u2192"))
                                            .set(QStringLiteral("street"), QStringLiteral("Line one\r\nLine two")));
    // A kivor.csv already sits in the folder. The export replaces its content, and the closing
    // message names its path.
    const QString earlier = WriteBytes(m_files->path(), QStringLiteral("kivor.csv"), "an earlier export");

    // This call passes a trailing "/" and exportOfAnEmptyRegister passes none, so the folder is
    // accepted either way.
    const QList<ShownMessage> shown = runExport(m_files->path() + u'/');

    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, QStringLiteral("Ready to export 4 players"));
    // The list names the player number and column of each value written with "?". Player 7's
    // street is not listed, so the replaced line break is not counted as a lost character.
    QCOMPARE(shown[1].text, QStringLiteral("4 players exported!\n\n") + earlier +
                                QStringLiteral("\n\nThese values hold characters the file cannot carry and were "
                                               "written with \"?\" for them:\n7: First Name\n7: Last Name"));
    QCOMPARE(ReadBytes(earlier), file);
}

void TestPlayerCsv::exportOfAnEmptyRegister()
{
    // With no players the only message is "No players to export", and no file is created in the
    // folder.
    const QList<ShownMessage> shown = runExport(m_files->path());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("No players to export"));
    QVERIFY(!QFileInfo::exists(m_files->path() + QStringLiteral("/kivor.csv")));
}

void TestPlayerCsv::exportImportedAgain_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("player");
    // Domestic: the number kept, the nickname not carried; international: the next number issued.
    QTest::newRow("domestic") << "OTHER" << "12|Ann|Lee||ann@x.com|0400|1 Main St, Apt 2|Zoë|2000|02 9";
    // The counter set to 20 in exportImportedAgain issues 21 for the re-imported row. Suburb,
    // postcode and phone stay empty because the international layout never wrote them.
    QTest::newRow("international") << "VELD" << "21|Ann|Lee|Annie|ann@x.com|0400|1 Main St, Apt 2|||";
}

// A register moved through its own export: every value back in its column, whatever the captions
// of the header say by then.
void TestPlayerCsv::exportImportedAgain()
{
    QFETCH(QString, style);
    QFETCH(QString, player);
    mMain::SystemStyle = style;
    db::Connection c = m_database->connect();
    // Setting the counter on every row of playernumber fixes the next number issued, which is why
    // the international row becomes 21.
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE playernumber SET player_number = ?"), {20});
    addAnn(c);
    QCOMPARE(runExport(m_files->path()).size(), 2);
    // The register is emptied so the import adds Ann again rather than updating her existing row.
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("DELETE FROM players"));
    // The captions change only after the export has written "Member" and "Alias" into the header,
    // so the header no longer matches the current captions.
    mMain::PlayerNumberCaption = QStringLiteral("Card");
    mMain::NicknameCaption = QStringLiteral("Handle");

    const QString exported = m_files->path() + QStringLiteral("/kivor.csv");
    const QList<ShownMessage> shown = runImport(exported);

    QCOMPARE(shown.first().text, QStringLiteral("Ready to import 1 players"));  // the header is no player
    QCOMPARE(shown.last().text, QStringLiteral("1 players imported!"));
    QCOMPARE(Players(c, {QStringLiteral("nickname"), QStringLiteral("email"), QStringLiteral("mobile"),
                         QStringLiteral("street"), QStringLiteral("suburb"), QStringLiteral("postcode"),
                         QStringLiteral("phone")}),
             QStringList{player});

    // The header alone offers nothing.
    const QByteArray header = ReadBytes(exported).split('\n').first() + '\n';
    // After split('\n') the header still ends in '\r', so appending '\n' rebuilds the export's own
    // CRLF line. A file holding only that line offers no player.
    QCOMPARE(runImport(WriteBytes(m_files->path(), QStringLiteral("header.csv"), header)).first().text,
             QStringLiteral("Nothing to import"));
}

// Each row gives a file, the expected register as
// number|first|last|soundex|last_update_type|street, and the closing message. Player 0042 is
// stored before every row.
void TestPlayerCsv::importDomestic_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("players");
    QTest::addColumn<QString>("message");
    // The register holds 0042 Old Name, last synced, before every row.
    const QString existing = QStringLiteral("0042|Old|Name|O4N5|SYNC|");
    // Line "42" updates player 0042: the stored number keeps its zeros, the update type stays
    // SYNC, and "1 MAIN ST" is recased. A player new to the register is stored with EDIT.
    const QString updated = QStringLiteral("0042|Ann|Obrien|A5O165|SYNC|1 Main St");
    const QString added = QStringLiteral("5|Bob|van der Berg|B1V536|EDIT|");
    // Without a header, the domestic layout reads the fourth field as the street and the eighth as
    // the email, an order unlike the export's. The second line has only three fields.
    const QByteArray lines[] = {"42,ann,o'brien,1 MAIN ST,springfield,2000,0400 111,ANN@X.COM,02 9999", "5,bob,van der berg"};
    const QString shortLines = QStringLiteral("\n\nThese lines had fewer fields than the layout:\n");
    // The row is named "LF" when the ending starts with '\n', "CRLF" when it has a second
    // character, and "CR" otherwise. All three endings must give the same register and message.
    for (const char *end : {"\r\n", "\n", "\r"})
        QTest::newRow(end[0] == '\n' ? "LF" : end[1] ? "CRLF" : "CR")
            << lines[0] + end + lines[1] + end << QStringList{updated, added}
            << "2 players imported!" + shortLines + "line 2: stored with 3 fields, the rest left empty";
    // The same lines as the programs people use save them: the same players.
    const QString text = QStringLiteral("5,José,Müller,,,,,,\r\n6,zoë,o'neil");
    // Encodes the text in the given UTF-16 byte order with a byte-order mark at the start.
    const auto withMark = [&text](QStringEncoder::Encoding order) {
        return QByteArray(QStringEncoder(order, QStringEncoder::Flag::WriteBom).encode(text));
    };
    // The same text in five encodings, each expecting the same players, so the reader must
    // recognise every form. "Müller" folds to "Muller", "José" and "Zoë" keep their letters, and
    // "o'neil" loses its apostrophe.
    const QList<QPair<const char *, QByteArray>> encodings{
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + text.toUtf8()},
        {"Windows-1252", EncodeWindows1252(text)},
        {"UTF-16LE", withMark(QStringEncoder::Utf16LE)},
        {"UTF-16BE", withMark(QStringEncoder::Utf16BE)}};
    // Players 5 and 6 are new, so 0042 is left exactly as stored.
    for (const auto &[encoding, bytes] : encodings)
        QTest::newRow(encoding) << bytes << QStringList{existing, "5|José|Muller|J2M46|EDIT|", "6|Zoë|Oneil|ZO54|EDIT|"}
                                << "2 players imported!" + shortLines + "line 2: stored with 3 fields, the rest left empty";
    QTest::newRow("lines that cannot be read")
        << QByteArray("Member,First Name,Last Name\r\n\r\n6,only two\r\n7,\"smith, john\",lee\r\n"
                      "8,\"never closed,x\r\n9,ok,fine\r\n0,zero,number\r\n12a,text,number\r\n")
        << QStringList{existing, "7|Smith, John|Lee|S532L|EDIT|", "9|Ok|Fine|O2F5|EDIT|"}
        << "2 players imported!\n\nThese lines could not be read and were passed over:\n"
           "line 1: the player number is not a whole number above 0\n"
           "line 3: fewer than three fields\n"
           "line 5: a quote is never closed\n"
           "line 7: the player number is not a whole number above 0\n"
           "line 8: the player number is not a whole number above 0" +
               shortLines + "line 4: stored with 3 fields, the rest left empty\n"
                            "line 6: stored with 3 fields, the rest left empty";
    // On either engine: the line is listed and nothing of it stored, the lines around it are.
    QTest::newRow("control characters")
        << QByteArrayLiteral("5,a,one,,,,,,\r\n6,b\0,two,,,,,,\r\n7,c,three,\x01,,,,,\r\n8,d,four,,,,,,\r\n")
        << QStringList{existing, "5|A|One|AO5|EDIT|", "8|D|Four|DF6|EDIT|"}
        << "2 players imported!\n\nThese lines could not be read and were passed over:\n"
           "line 2: a value holds a control character\n"
           "line 3: a value holds a control character";
    // "005" is the same number as "5", so the second line updates the row the first line added.
    // The number keeps the first line's spelling, and both lines count as imported.
    QTest::newRow("one number twice") << QByteArray("5,a,one,,,,,,\r\n005,b,two,,,,,,\r\n")
                                      << QStringList{existing, "5|B|Two|BT|EDIT|"} << "2 players imported!";
    // The export's header, edited by hand: its cells trimmed, its caption anything. The import's
    // own rules still shape the values read in the export's layout.
    QTest::newRow("export header")
        << QByteArray("No.,First Name , Last Name,Email,Mobile,Street,Suburb,Postcode,Phone\r\n"
                      "42,ann,o'brien,ANN@X.COM,0400 111,1 MAIN ST,springfield,2000,02 9999\r\n5,bob,van der berg\r\n")
        << QStringList{updated, added}
        << "2 players imported!" + shortLines + "line 3: stored with 3 fields, the rest left empty";
    QTest::newRow("international export header")
        << QByteArray("Member,Alias,First Name,Last Name,Email,Mobile,Residence\r\n5,bob,van der berg\r\n")
        << QStringList{existing, added}
        << "1 players imported!\n\nThese lines could not be read and were passed over:\n"
           "line 1: the player number is not a whole number above 0" +
               shortLines + "line 2: stored with 3 fields, the rest left empty";
}

void TestPlayerCsv::importDomestic()
{
    db::Connection c = m_database->connect();
    // Player 0042, stored with update type SYNC, is the row that "42" in a file updates.
    testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row()
                                            .set(QStringLiteral("player_number"), QStringLiteral("0042"))
                                            .set(QStringLiteral("first_name"), QStringLiteral("Old"))
                                            .set(QStringLiteral("last_name"), QStringLiteral("Name"))
                                            .set(QStringLiteral("soundex"), QStringLiteral("O4N5"))
                                            .set(QStringLiteral("last_update_type"), QStringLiteral("SYNC")));
    QFETCH(QByteArray, file);
    QFETCH(QStringList, players);
    QFETCH(QString, message);
    // WriteBytes returns the path of the file it wrote, and the dialog script hands that path to
    // the screen.
    const QString path = WriteBytes(m_files->path(), QStringLiteral("players.csv"), file);

    const QList<ShownMessage> shown = runImport(path);

    QCOMPARE(Players(c, {QStringLiteral("soundex"), QStringLiteral("last_update_type"), QStringLiteral("street")}),
             players);
    QCOMPARE(shown.size(), 2);
    // Only the start is compared because the count in "Ready to import" differs from row to row.
    QVERIFY2(shown[0].text.startsWith(QStringLiteral("Ready to import ")), qPrintable(shown[0].text));
    QCOMPARE(shown[1].text, message);
    // A finished import remembers the folder of its file, with a trailing "/".
    QCOMPARE(mMain::LastImportFolder, m_files->path() + u'/');
}

void TestPlayerCsv::importInternational()
{
    mMain::SystemStyle = QStringLiteral("VELD");
    db::Connection c = m_database->connect();
    // The counter is set to 10 and number 11 is already taken by the player added next. So the
    // numbers issued are 12, 13 and 14, and the counter ends at 14.
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE playernumber SET player_number = ?"), {10});
    AddPlayer(c, QStringLiteral("11"), QStringLiteral("Has"), QStringLiteral("Eleven"));
    // An international file has no number column. Its first line is not treated as a header: it is
    // imported as a player whose values are its captions.
    const QString path = WriteBytes(m_files->path(), QStringLiteral("players.csv"),
                                    "Alias,First Name,Last Name,Email,Residence\r\n"
                                    "ace,same,NAME,ACE@X.COM,new zealand\r\n"
                                    "deuce,same,name\r\n");

    const QList<ShownMessage> shown = runImport(path);

    // The three players include the header row. The third line has three of the layout's five
    // fields.
    QCOMPARE(shown.last().text, QStringLiteral("3 players imported!\n\nThese lines had fewer fields than the layout:\n"
                                               "line 3: stored with 3 fields, the rest left empty"));
    // Imported players get gender Male and source Import. The email is lowercased and the
    // residence is recased into the street column.
    QCOMPARE(Players(c, {QStringLiteral("nickname"), QStringLiteral("email"), QStringLiteral("street"),
                         QStringLiteral("gender"), QStringLiteral("source")}),
             QStringList({"11|Has|Eleven|||||",
                          "12|First Name|Last Name|Alias|email|Residence|Male|Import",
                          "13|Same|Name|ace|ace@x.com|New Zealand|Male|Import",
                          "14|Same|Name|deuce|||Male|Import"}));
    QCOMPARE(c.scalar(QStringLiteral("SELECT player_number FROM playernumber")).toLongLong(), 14);
    // The last player imported, the one with the highest id, is left selected.
    QCOMPARE(qint64(mMain::SelectedPlayerId), c.scalar(QStringLiteral("SELECT max(id) FROM players")).toLongLong());
}

void TestPlayerCsv::failureStopsTheRunAtItsLine()
{
    db::Connection c = m_database->connect();
    RefuseInsert(c, QStringLiteral("players"), QStringLiteral("first_name"), QStringLiteral("Boom"));
    PlayerImport settings;
    settings.actor.level = AccessLevel(3);
    settings.linesPerWrite = 2;
    // ImportPlayers receives the file's lines already split and runs without the screen or any
    // dialog.
    const PlayerImportResult result =
        ImportPlayers(settings, {"1,a,a", "2,b,b", "3,c,c", "", "4,boom,d", "5,e,e"});

    QCOMPARE(result.imported, 2);
    QVERIFY2(result.failure.startsWith(QStringLiteral("The import stopped at line 5 of the file:")),
             qPrintable(result.failure));
    QVERIFY2(result.failure.endsWith(QStringLiteral("The players of the lines before line 3 are saved.")),
             qPrintable(result.failure));
    QCOMPARE(Players(c), QStringList({"1|A|A", "2|B|B"}));
}

void TestPlayerCsv::lockNotTakenMidway_data()
{
    // The rows give a lock state, either taken by another workstation or failing, and the reason
    // the stop message must contain.
    AddLockAfterFirstRows();
}

// The lock is not taken after the first write: the run says where it stopped, why, and what it
// stored before; a failing lock says so in that one message and never that nothing was updated.
void TestPlayerCsv::lockNotTakenMidway()
{
    QFETCH(LockAfterFirst, lock);
    QFETCH(QString, why);
    // Restored to the default in cleanup.
    WriteLockTiming() = {50, 1, [] {}};
    QByteArray file;
    for (int n = 1; n <= 300; ++n)
        file += QByteArray::number(n) + ",first,last,,,,,,\r\n";
    const QString path = WriteBytes(m_files->path(), QStringLiteral("players.csv"), file);
    db::Connection c = m_database->connect();
    // In the failing case, lock takes are refused once any player exists, that is after the first
    // write has committed.
    if (lock == LockAfterFirst::Failing)
        testsupport::RefuseLockTakes(c, QStringLiteral("EXISTS (SELECT 1 FROM players)"));
    DialogScript script;
    script.choose(path);
    script.answer(MsgResult::Yes);  // "Ready to import"; "Retry ?" gets No
    fImport screen;
    std::optional<testsupport::OtherWorkstation> other;
    // In the held case, the other workstation starts when the progress bar first moves above 0,
    // after the first write. The check after the click requires that it really took the lock.
    if (lock == LockAfterFirst::Held)
        connect(screen.ProgressBar1, &QProgressBar::valueChanged, this, [&other](int percent) {
            if (percent > 0 && !other)
                other.emplace();
        });
    screen.Command1->click();
    QVERIFY(lock != LockAfterFirst::Held || (other && other->tookLock()));
    other.reset();

    QStringList shown = script.texts();
    QVERIFY2(!shown.join(u'\n').contains(NothingUpdated()), qPrintable(shown.join(u'\n')));
    // When the lock is held, the import asks "Retry ?", which the script answers No. That question
    // is removed, leaving the ready, stop and closing messages.
    if (lock == LockAfterFirst::Held)
        QVERIFY2(shown.takeAt(1).endsWith(QStringLiteral("Retry ?")), qPrintable(script.texts()[1]));
    QCOMPARE(shown.size(), 3);
    const QString head = QStringLiteral("The import stopped at line 251 of the file:\n\n");
    const QString tail = QStringLiteral("\n\nThe players of the lines before line 251 are saved.");
    QVERIFY2(shown[1].startsWith(head) && shown[1].endsWith(tail) && shown[1].contains(why), qPrintable(shown[1]));
    QCOMPARE(shown[2], QStringLiteral("250 players imported!"));
    // The stop message, second to last, is shown with the exclamation icon.
    QCOMPARE(script.messages()[script.messages().size() - 2].icon, MsgIcon::Exclamation);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM players")).toLongLong(), 250);
    QCOMPARE(Players(c).last(), QStringLiteral("250|First|Last"));
}

// The closing message keeps its first lines; the message box's details hold every one.
void TestPlayerCsv::everyListedLineInTheDetails()
{
    // 32 lines whose number is "x", so every one of them is rejected.
    QByteArray file;
    QStringList passedOver;
    for (int n = 1; n <= 32; ++n) {
        file += "x,first,last\r\n";
        passedOver << QStringLiteral("line %1: the player number is not a whole number above 0").arg(n);
    }
    const QString heading = QStringLiteral("These lines could not be read and were passed over:\n");

    const ShownMessage shown = runImport(WriteBytes(m_files->path(), QStringLiteral("players.csv"), file)).last();

    // The text lists the first 30 rejected lines and sums up the remaining two as "... and 2
    // more". The details repeat the heading with all 32 lines.
    QCOMPARE(shown.text, QStringLiteral(" players imported!\n\n") + heading + passedOver.mid(0, 30).join(u'\n') +
                             QStringLiteral("\n... and 2 more"));
    QCOMPARE(shown.details, heading + passedOver.join(u'\n'));
}

void TestPlayerCsv::accessLevel()
{
    PlayerImport settings;
    settings.actor.level = AccessLevel(2);
    // Level 2 is refused before any line is written.
    QVERIFY(ImportPlayers(settings, {"1,a,b"}).refused);
    // An export whose settings carry AccessLevel::Supervisor is refused as well.
    QVERIFY(ExportPlayers({{AccessLevel::Supervisor}, false, QString(), QString()}, m_files->path() + QStringLiteral("/kivor.csv")).refused);
    db::Connection c = m_database->connect();
    // No player from the refused import was stored.
    QVERIFY(Players(c).isEmpty());
}

QTEST_MAIN(TestPlayerCsv)
#include "tst_playercsv.moc"
