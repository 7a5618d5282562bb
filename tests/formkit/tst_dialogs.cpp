/*
 * Drives the dialog helpers under QtTest, mostly through a DialogScript that records each message
 * box, modal and file chooser with its texts and gives back scripted answers. onModal registers a
 * callback run with the dialog of a given object name; the test reads or presses that dialog's
 * controls there, then compares what the helper returned. Most tests create the script on the
 * stack before calling the helper and check what it recorded afterwards. A few tests use real
 * boxes answered by key presses (RealMessageBoxes with KeyForEachModal), or a real QFileDialog
 * answered from a zero-delay timer.
 */
#include "database/connectionsettings.h"
#include "formkit/dialogs.h"
#include "formkit/twips.h"
#include "support/modalkeys.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

// Each private slot is one QtTest case; a slot ending in _data fills a table of rows, and QtTest
// runs the slot of the same name once per row, reading the columns with QFETCH.
class TestDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messageBoxCaptionAndText();
    void unscriptedQuestionsAnswerTheSafeButton_data();
    void unscriptedQuestionsAnswerTheSafeButton();
    void enterAnswersTheDefaultButton_data();
    void enterAnswersTheDefaultButton();
    void inputTextDefaults();
    void inputTextAnswers_data();
    void inputTextAnswers();
    void inputTextStartsAfresh();
    void inputTextShowsItsWholePrompt_data();
    void inputTextShowsItsWholePrompt();
    void listPicker_data();
    void listPicker();
    void unscriptedModalIsClosed();
    void scriptedFileChoices_data();
    void scriptedFileChoices();
    void browseForFolder_data();
    void browseForFolder();
    void databaseFilesAreNotChosen_data();
    void databaseFilesAreNotChosen();
};

void TestDialogs::messageBoxCaptionAndText()
{
    // One answer is scripted and the first box uses it; the second box has only OK and is checked
    // only for what was recorded.
    DialogScript script;
    script.answer(MsgResult::No);
    // Names in several scripts check that the text is recorded exactly as given.
    const QString names = QStringLiteral("Zoë Ørsted, 张伟, Ελένη, Łukasz");
    QCOMPARE(UnicodeMsgBox(names, MsgButtons::YesNo, MsgIcon::Question), MsgResult::No);
    // The result is not checked here; this call exists for its explicit caption.
    UnicodeMsgBox(QStringLiteral("Saved"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("Staff"));
    QCOMPARE(script.messages().size(), 2);
    QCOMPARE(script.messages()[0].text, names);
    // With no caption argument the box takes ProgramTitle() as its caption.
    QCOMPARE(script.messages()[0].caption, ProgramTitle());
    QCOMPARE(script.messages()[1].caption, QStringLiteral("Staff"));
}

void TestDialogs::unscriptedQuestionsAnswerTheSafeButton_data()
{
    QTest::addColumn<bool>("scripted");  // false: no script at all, on a platform nobody sees
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<MsgResult>("answer");
    // Every button set runs twice, once with an empty script and once with none. The expected
    // answer is the button that does not go ahead: Cancel or No where there is one, Ok when it is
    // the only button.
    for (const bool scripted : {true, false}) {
        const char *how = scripted ? "script without answers: " : "no script: ";
        QTest::addRow("%sOK", how) << scripted << MsgButtons::Ok << MsgResult::Ok;
        QTest::addRow("%sOK, Cancel", how) << scripted << MsgButtons::OkCancel << MsgResult::Cancel;
        QTest::addRow("%sYes, No", how) << scripted << MsgButtons::YesNo << MsgResult::No;
        QTest::addRow("%sYes, No, Cancel", how) << scripted << MsgButtons::YesNoCancel << MsgResult::Cancel;
        QTest::addRow("%sRetry, Cancel", how) << scripted << MsgButtons::RetryCancel << MsgResult::Cancel;
    }
}

void TestDialogs::unscriptedQuestionsAnswerTheSafeButton()
{
    QFETCH(bool, scripted);
    QFETCH(MsgButtons, buttons);
    QFETCH(MsgResult, answer);
    // An empty optional means no DialogScript exists during the call, and the helper is still
    // expected to return the safe button.
    std::optional<DialogScript> script;
    if (scripted)
        script.emplace();
    QCOMPARE(UnicodeMsgBox(QStringLiteral("Retry ?"), buttons, MsgIcon::Question), answer);
    // Only a script records texts, so this check is made just when one exists.
    if (scripted)
        QCOMPARE(script->texts(), QStringList{QStringLiteral("Retry ?")});
}

void TestDialogs::enterAnswersTheDefaultButton_data()
{
    QTest::addColumn<bool>("deliberate");  // asked as a question Enter must not answer by habit
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<MsgResult>("byEnter");
    QTest::newRow("OK, Cancel") << false << MsgButtons::OkCancel << MsgResult::Ok;
    QTest::newRow("Yes, No") << false << MsgButtons::YesNo << MsgResult::Yes;
    QTest::newRow("Retry, Cancel") << false << MsgButtons::RetryCancel << MsgResult::Retry;
    // Asked through ConfirmDeliberately, Enter gives the safe button (Cancel, No) rather than the
    // first one.
    QTest::newRow("deliberately: OK, Cancel") << true << MsgButtons::OkCancel << MsgResult::Cancel;
    QTest::newRow("deliberately: Yes, No") << true << MsgButtons::YesNo << MsgResult::No;
}

// The default button a script records is the one Enter presses in the real box.
void TestDialogs::enterAnswersTheDefaultButton()
{
    QFETCH(bool, deliberate);
    QFETCH(MsgButtons, buttons);
    QFETCH(MsgResult, byEnter);
    const QString question = QStringLiteral("Pay once more?");
    // A deliberate question tells only whether it went ahead: Yes when it did, its safe button
    // (the default expected) when not.
    const auto ask = [&] {
        if (deliberate)
            return ConfirmDeliberately(question, buttons, MsgIcon::Question, nullptr) ? MsgResult::Yes : byEnter;
        return UnicodeMsgBox(question, buttons, MsgIcon::Question);
    };
    {
        // The inner block ends the script before the real boxes start, so it records exactly one
        // box with its buttons and default button.
        DialogScript script;
        ask();
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().constFirst().buttons, buttons);
        QCOMPARE(script.messages().constFirst().defaultButton, byEnter);
    }
    // From here the boxes are real; KeyForEachModal presses Return in each modal and keeps the
    // texts of the boxes it met, so the answer is whatever the real default button gives.
    const RealMessageBoxes shownForReal;
    const testsupport::KeyForEachModal enter(Qt::Key_Return);
    QCOMPARE(ask(), byEnter);
    QCOMPARE(enter.boxTexts(), QStringList{question});
}

void TestDialogs::inputTextDefaults()
{
    DialogScript script;
    QString prompt;
    QString caption;
    // The callback only reads the label and the title and presses nothing; the expected result is
    // then an empty string.
    script.onModal(QStringLiteral("fInputBox"), [&](QDialog &box) {
        prompt = box.findChild<QLabel *>(QStringLiteral("Label"))->text();
        caption = box.windowTitle();
    });
    // Called with no arguments, so the default prompt, the program title and an empty starting
    // text are used.
    QCOMPARE(InputText(), QString());
    QCOMPARE(prompt, QStringLiteral("Please input some text"));
    QCOMPARE(caption, ProgramTitle());
    QCOMPARE(script.modals(), QStringList{QStringLiteral("fInputBox")});
}

void TestDialogs::inputTextAnswers_data()
{
    QTest::addColumn<QString>("typed");  // null: nothing typed
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("answer");
    // The starting text "Table 7" is the answer for OK or Enter without typing; Cancel, Escape and
    // closing give an empty string even after typing.
    QTest::newRow("OK without typing") << QString() << "ok" << "Table 7";
    QTest::newRow("Enter without typing") << QString() << "enter" << "Table 7";
    QTest::newRow("typed then OK") << "Table 9" << "ok" << "Table 9";
    QTest::newRow("typed then Enter") << "Table 9" << "enter" << "Table 9";
    QTest::newRow("Cancel") << "Table 9" << "cancel" << "";
    QTest::newRow("Escape") << "Table 9" << "escape" << "";
    QTest::newRow("close button") << QString() << "close" << "";
}

void TestDialogs::inputTextAnswers()
{
    QFETCH(QString, typed);
    QFETCH(QString, action);
    QFETCH(QString, answer);
    DialogScript script;
    script.onModal(QStringLiteral("fInputBox"), [&](QDialog &box) {
        // Command1 acts as OK and Command2 as Cancel, as the rows' expected answers show.
        auto *text = box.findChild<QLineEdit *>(QStringLiteral("Text"));
        QCOMPARE(text->text(), QStringLiteral("Table 7"));
        // selectAll makes the typed text replace "Table 7" instead of being added to it.
        if (!typed.isNull()) {
            text->selectAll();
            QTest::keyClicks(text, typed);
        }
        // The action "close" matches no branch: the callback returns with nothing pressed, and the
        // expected answer is empty.
        if (action == QLatin1String("ok"))
            QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        else if (action == QLatin1String("enter"))
            QTest::keyClick(text, Qt::Key_Return);
        else if (action == QLatin1String("cancel"))
            QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
        else if (action == QLatin1String("escape"))
            QTest::keyClick(text, Qt::Key_Escape);
    });
    QCOMPARE(InputText(QStringLiteral("Table name:"), QStringLiteral("Add Table"), QStringLiteral("Table 7")), answer);
}

void TestDialogs::inputTextStartsAfresh()
{
    DialogScript script;
    // The same callback presses OK in every input box, so the second call's empty result shows its
    // starting text is empty rather than taken from the first call.
    script.onModal(QStringLiteral("fInputBox"), [](QDialog &box) {
        QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    });
    QCOMPARE(InputText(QStringLiteral("Name"), QString(), QStringLiteral("first")), QStringLiteral("first"));
    QCOMPARE(InputText(QStringLiteral("Name")), QString());  // closed: no answer left from before
}

void TestDialogs::inputTextShowsItsWholePrompt_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("oneLine");  // keeps the standard size
    const QString find = QStringLiteral("Enter the player's name or part of name to find");
    QTest::newRow("one line") << "Table name:" << true;
    // Blank lines count as lines: three newlines before the second text line give five lines, four
    // give six; the last row has five lines long enough to wrap as well.
    QTest::newRow("five lines") << "Find a player seated in:\nTable 1\n\n\n" + find << false;
    QTest::newRow("six lines") << "Find a player seated in:\nTable 1\n\n\n\n" + find << false;
    QTest::newRow("five lines that wrap")
        << QStringList(5, find + QStringLiteral(" in the room tonight")).join(u'\n') << false;
}

// Every line of the prompt stands above the text box: the prompt's area is as tall as its lines.
void TestDialogs::inputTextShowsItsWholePrompt()
{
    QFETCH(QString, prompt);
    QFETCH(bool, oneLine);
    DialogScript script;
    script.onModal(QStringLiteral("fInputBox"), [&](QDialog &box) {
        // Showing the box runs its layout, so the geometries measured below are the ones a user
        // would see.
        box.show();
        const auto *label = box.findChild<QLabel *>(QStringLiteral("Label"));
        const auto *text = box.findChild<QLineEdit *>(QStringLiteral("Text"));
        // heightForWidth gives the height the label needs for all its lines at its current width;
        // the label's bottom must not reach past the top of the text box.
        QVERIFY2(label->y() + label->heightForWidth(label->width()) <= text->y(),
                 qPrintable(QStringLiteral("prompt needs %1 px from %2, the text box starts at %3")
                                .arg(label->heightForWidth(label->width()))
                                .arg(label->y())
                                .arg(text->y())));
        QVERIFY(box.rect().contains(text->geometry()));
        // 1830 by 6255 twips is the standard size: the height may only grow, and the width never
        // changes.
        QVERIFY(box.height() >= TwipsToPixels(1830));
        if (oneLine)
            QCOMPARE(box.height(), TwipsToPixels(1830));
        QCOMPARE(box.width(), TwipsToPixels(6255));
    });
    InputText(prompt, QStringLiteral("Player Search"));
    QCOMPARE(script.modals(), QStringList{QStringLiteral("fInputBox")});
}

void TestDialogs::listPicker_data()
{
    QTest::addColumn<QString>("choose");  // the entry to select; empty: none
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("item");
    QTest::newRow("OK with an entry") << "Series B" << "ok" << "Series B";
    QTest::newRow("double-click") << "Series A" << "double-click" << "Series A";
    // OK with no entry selected gives an empty string.
    QTest::newRow("OK without an entry") << "" << "ok" << "";
    QTest::newRow("Cancel") << "Series B" << "cancel" << "";
    // Escape leaves the picker open; the expected item is empty, as when the list is cancelled.
    QTest::newRow("Escape does nothing") << "Series B" << "escape" << "";
}

void TestDialogs::listPicker()
{
    QFETCH(QString, choose);
    QFETCH(QString, action);
    QFETCH(QString, item);
    DialogScript script;
    QStringList offered;
    QStringList shownTexts;
    script.onModal(QStringLiteral("fList"), [&](QDialog &picker) {
        shownTexts << picker.windowTitle() << picker.findChild<QLabel *>(QStringLiteral("Label"))->text();
        auto *list = picker.findChild<QListWidget *>(QStringLiteral("lstList"));
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        // entry stays null when no choice is set, and value(0) also gives null when no item
        // matches exactly.
        QListWidgetItem *entry = nullptr;
        if (!choose.isEmpty()) {
            entry = list->findItems(choose, Qt::MatchExactly).value(0);
            list->setCurrentItem(entry);
        }
        // A double-click is imitated by emitting itemDoubleClicked with the selected entry, which
        // counts as choosing it.
        if (action == QLatin1String("ok"))
            QTest::mouseClick(picker.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        else if (action == QLatin1String("cancel"))
            QTest::mouseClick(picker.findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
        else if (action == QLatin1String("double-click"))
            Q_EMIT list->itemDoubleClicked(entry);
        else if (action == QLatin1String("escape")) {
            bool closed = false;
            // The connection is removed straight after the key press, so the lambda, which
            // captures a local, cannot run once that local is gone.
            const auto watch = connect(&picker, &QDialog::finished, this, [&closed] { closed = true; });
            QTest::keyClick(list, Qt::Key_Escape);
            disconnect(watch);
            QVERIFY(!closed);  // the picker has no cancel button
        }
    });
    const QStringList entries{QStringLiteral("Series A"), QStringLiteral("Series B")};
    QCOMPARE(ChooseFromList(QStringLiteral("Choose a points structure"), entries, QStringLiteral("Points")), item);
    QCOMPARE(offered, entries);
    // The caption goes to the window title and the prompt to the label, in that order.
    QCOMPARE(shownTexts, (QStringList{QStringLiteral("Points"), QStringLiteral("Choose a points structure")}));
}

void TestDialogs::unscriptedModalIsClosed()
{
    // With a script but no onModal for fAbout, ExecModal is expected to reject the dialog, emit
    // finished, and record its object name.
    DialogScript script;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("fAbout"));
    bool finished = false;
    connect(&dialog, &QDialog::finished, this, [&finished] { finished = true; });
    QCOMPARE(ExecModal(dialog), int(QDialog::Rejected));
    QVERIFY(finished);
    QCOMPARE(script.modals(), QStringList{QStringLiteral("fAbout")});
}

void TestDialogs::scriptedFileChoices_data()
{
    QTest::addColumn<FileChoice>("kind");
    QTest::addColumn<QString>("answer");  // empty: nothing scripted, which is Cancel
    QTest::newRow("open") << FileChoice::Open << "/srv/import/players.csv";
    QTest::newRow("open, cancelled") << FileChoice::Open << "";
    QTest::newRow("save") << FileChoice::Save << "/home/desk/report.xlsx";
    QTest::newRow("folder") << FileChoice::Folder << "/srv/sync";
    QTest::newRow("folder, cancelled") << FileChoice::Folder << "";
}

void TestDialogs::scriptedFileChoices()
{
    QFETCH(FileChoice, kind);
    QFETCH(QString, answer);
    DialogScript script;
    // Only a non-empty answer is scripted; an empty row tests what an unanswered chooser returns.
    if (!answer.isEmpty())
        script.choose(answer);
    const QString title = QStringLiteral("Choose");
    const QString start = QStringLiteral("/home/desk");
    // Folder choices take no filter, so a null string is what must be recorded.
    const QString filter = kind == FileChoice::Folder ? QString() : QStringLiteral("Files (*.csv *.xlsx)");
    QString chosen;
    switch (kind) {
    case FileChoice::Open: chosen = ChooseFileToOpen(nullptr, title, start, filter); break;
    case FileChoice::Save: chosen = ChooseFileToSave(nullptr, title, start, filter); break;
    case FileChoice::Folder: chosen = BrowseForFolder(nullptr, title, start); break;
    }
    QCOMPARE(chosen, answer);
    QCOMPARE(script.fileChoices().size(), 1);
    const ShownFileChoice &shown = script.fileChoices().first();
    QCOMPARE(shown.kind, kind);
    QCOMPARE(shown.title, title);
    QCOMPARE(shown.start, start);
    QCOMPARE(shown.filter, filter);
    // The chooser was only recorded: no modal widget stays open after the call.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestDialogs::browseForFolder_data()
{
    QTest::addColumn<bool>("choose");
    QTest::newRow("cancel") << false;
    QTest::newRow("choose a folder") << true;
}

void TestDialogs::browseForFolder()
{
    QFETCH(bool, choose);
    // This test uses a real QFileDialog; the start folder's name holds a blank, so the path must
    // reach the dialog whole.
    QTemporaryDir dir;
    const QString initial = dir.filePath(QStringLiteral("sync folder"));
    const QString chosen = initial + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(chosen));
    QString shownFolder;
    QString shownTitle;
    // The zero-delay timer fires once the dialog's own event loop runs, so the dialog is the
    // active modal widget; if none is found the lambda returns and the checks below fail.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shownFolder = dialog->directory().absolutePath();
        shownTitle = dialog->windowTitle();
        if (choose) {
            dialog->setDirectory(chosen);
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
    });
    const QString answer = BrowseForFolder(nullptr, QStringLiteral("Select the export folder"), initial);
    QCOMPARE(shownFolder, initial);
    QCOMPARE(shownTitle, QStringLiteral("Select the export folder"));
    // Cancelling gives an empty string; accepting gives the folder set just before.
    QCOMPARE(answer, choose ? chosen : QString());
}

void TestDialogs::databaseFilesAreNotChosen_data()
{
    QTest::addColumn<QString>("name");  // in the temporary folder
    QTest::addColumn<bool>("refused");
    // Refused are the database file and its -wal, -shm and -journal files, also when reached
    // through a symbolic link to their folder. Allowed are a longer name that only starts with the
    // database's name, and a companion's name in another folder.
    QTest::newRow("the database") << "data/kivor.mdb" << true;
    QTest::newRow("its log") << "data/kivor.mdb-wal" << true;
    QTest::newRow("its shared memory") << "data/kivor.mdb-shm" << true;
    QTest::newRow("its journal") << "data/kivor.mdb-journal" << true;
    QTest::newRow("through a link to its folder") << "link/kivor.mdb-shm" << true;
    QTest::newRow("a file named after it") << "data/kivor.mdb.csv" << false;
    QTest::newRow("its name in another folder") << "kivor.mdb-wal" << false;
}

// Reading one of them would drop the locks SQLite holds on it in this process.
void TestDialogs::databaseFilesAreNotChosen()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("data")));
    // The link points to data, so the "link/" row names a database file by a path whose text
    // differs from the database path.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("link"))));
    // ConnectionString is global: it is saved, set to hold only the database path, and restored
    // before any check, because a failing QCOMPARE returns from the test at once.
    const db::ConnectionSettings kept = db::ConnectionString;
    db::ConnectionString = db::ConnectionSettings{};
    db::ConnectionString.database = dir.filePath(QStringLiteral("data/kivor.mdb"));
    const QString path = dir.filePath(name);
    DialogScript script;
    script.choose(path);
    const QString chosen = ChooseFileToOpen(nullptr, QStringLiteral("Open File"), dir.path());
    db::ConnectionString = kept;
    QCOMPARE(chosen, refused ? QString() : path);
    // A refused file also shows one message naming its path; an allowed one shows none.
    QCOMPARE(script.texts(), refused ? QStringList{QStringLiteral("The file ") + path +
                                                   QStringLiteral(" belongs to the database and cannot be chosen here.")}
                                     : QStringList());
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
