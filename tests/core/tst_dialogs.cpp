/*
 * Tests the dialog helpers under a DialogScript, which the tests read back for the message boxes
 * shown (text and caption, in order) and the names of the modals opened. The script can queue
 * answers for message boxes and can run a callback on a modal of a given object name, where the
 * test drives the real widgets before the modal ends. Each test makes its own DialogScript before
 * the calls it watches. The cases cover UnicodeMsgBox captions, InputText's defaults and answers
 * by button or key, the fList picker's choices, and a modal that no callback handles.
 */
#include "core/dialogs.h"
#include "core/fList.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// One Qt Test slot per case; each slot ending in _data supplies the rows that the slot of the same
// name runs once per row.
class TestDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messageBoxCaptionAndText();
    void inputTextDefaults();
    void inputTextAnswers_data();
    void inputTextAnswers();
    void inputTextStartsAfresh();
    void listPicker_data();
    void listPicker();
    void unscriptedModalIsClosed();
};

void TestDialogs::messageBoxCaptionAndText()
{
    DialogScript script;
    // The queued No is what the YesNo question below returns; the later Ok box's result is not
    // compared.
    script.answer(MsgResult::No);
    // Names in several scripts check that the text reaches the box unchanged.
    const QString names = QStringLiteral("Zoë Ørsted, 张伟, Ελένη, Łukasz");
    QCOMPARE(UnicodeMsgBox(names, MsgButtons::YesNo, MsgIcon::Question), MsgResult::No);
    UnicodeMsgBox(QStringLiteral("Saved"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("Staff"));
    // Both boxes are recorded, in the order they were shown.
    QCOMPARE(script.messages().size(), 2);
    QCOMPARE(script.messages()[0].text, names);
    // With no caption argument the box takes the program's title; the second box shows a given
    // caption replacing it.
    QCOMPARE(script.messages()[0].caption, ProgramTitle());
    QCOMPARE(script.messages()[1].caption, QStringLiteral("Staff"));
}

void TestDialogs::inputTextDefaults()
{
    DialogScript script;
    QString prompt;
    QString caption;
    // The callback only reads the box and presses nothing, so the empty answer compared below is
    // what InputText returns when the box ends without OK.
    script.onModal(QStringLiteral("fInputBox"), [&](QDialog &box) {
        // The controls are found by their object names (Label, Text, Command1, Command2); renaming
        // them in the form breaks these look-ups.
        prompt = box.findChild<QLabel *>(QStringLiteral("Label"))->text();
        caption = box.windowTitle();
    });
    QCOMPARE(InputText(), QString());
    QCOMPARE(prompt, QStringLiteral("Please input some text"));
    QCOMPARE(caption, ProgramTitle());
    // The call opens exactly one modal, recorded under its object name.
    QCOMPARE(script.modals(), QStringList{QStringLiteral("fInputBox")});
}

void TestDialogs::inputTextAnswers_data()
{
    QTest::addColumn<QString>("typed");  // null: nothing typed
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("answer");
    // OK or Enter with nothing typed returns the default that InputText was given, "Table 7".
    QTest::newRow("OK without typing") << QString() << "ok" << "Table 7";
    QTest::newRow("Enter without typing") << QString() << "enter" << "Table 7";
    QTest::newRow("typed then OK") << "Table 9" << "ok" << "Table 9";
    QTest::newRow("typed then Enter") << "Table 9" << "enter" << "Table 9";
    // Cancel and Escape return an empty answer even after text was typed.
    QTest::newRow("Cancel") << "Table 9" << "cancel" << "";
    QTest::newRow("Escape") << "Table 9" << "escape" << "";
    // "close" matches no branch in the callback, so nothing is pressed and the box ends
    // unanswered, with an empty answer.
    QTest::newRow("close button") << QString() << "close" << "";
}

void TestDialogs::inputTextAnswers()
{
    QFETCH(QString, typed);
    QFETCH(QString, action);
    QFETCH(QString, answer);
    DialogScript script;
    script.onModal(QStringLiteral("fInputBox"), [&](QDialog &box) {
        auto *text = box.findChild<QLineEdit *>(QStringLiteral("Text"));
        // The third argument of InputText fills the field before the user types.
        QCOMPARE(text->text(), QStringLiteral("Table 7"));
        if (!typed.isNull()) {
            // Selecting first makes the typed text replace the default: the answer is "Table 9",
            // not "Table 7Table 9".
            text->selectAll();
            QTest::keyClicks(text, typed);
        }
        // Command1 is the button whose click keeps the text, and Command2 the one that drops it,
        // as the expected answers show.
        if (action == QLatin1String("ok"))
            QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        else if (action == QLatin1String("enter"))
            QTest::keyClick(text, Qt::Key_Return);
        else if (action == QLatin1String("cancel"))
            QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
        else if (action == QLatin1String("escape"))
            QTest::keyClick(text, Qt::Key_Escape);
    });
    // The arguments are prompt, caption and default text, and the answer is compared with the
    // row's expectation.
    QCOMPARE(InputText(QStringLiteral("Table name:"), QStringLiteral("Add Table"), QStringLiteral("Table 7")), answer);
}

void TestDialogs::inputTextStartsAfresh()
{
    DialogScript script;
    script.onModal(QStringLiteral("fInputBox"), [](QDialog &box) {
        QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    });
    // The first call is OK'd with its default "first" still in the field.
    QCOMPARE(InputText(QStringLiteral("Name"), QString(), QStringLiteral("first")), QStringLiteral("first"));
    QCOMPARE(InputText(QStringLiteral("Name")), QString());  // closed: no answer left from before
}

void TestDialogs::listPicker_data()
{
    QTest::addColumn<QString>("choose");  // the entry to select; empty: none
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("item");
    // The item is the chosen entry's text when OK or a double-click ends the picker, and empty
    // otherwise.
    QTest::newRow("OK with an entry") << "Series B" << "ok" << "Series B";
    QTest::newRow("double-click") << "Series A" << "double-click" << "Series A";
    QTest::newRow("OK without an entry") << "" << "ok" << "";
    QTest::newRow("Cancel") << "Series B" << "cancel" << "";
    // Escape leaves the picker open, so the callback ends without a choice and Item() stays empty.
    QTest::newRow("Escape does nothing") << "Series B" << "escape" << "";
}

void TestDialogs::listPicker()
{
    QFETCH(QString, choose);
    QFETCH(QString, action);
    QFETCH(QString, item);
    DialogScript script;
    QStringList offered;
    // The callback records every entry the picker shows, then chooses and acts as the row says.
    script.onModal(QStringLiteral("fList"), [&](QDialog &picker) {
        auto *list = picker.findChild<QListWidget *>(QStringLiteral("lstList"));
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        QListWidgetItem *entry = nullptr;
        if (!choose.isEmpty()) {
            // value(0) yields nullptr when no entry matches exactly; setCurrentItem(nullptr) then
            // leaves nothing chosen.
            entry = list->findItems(choose, Qt::MatchExactly).value(0);
            list->setCurrentItem(entry);
        }
        if (action == QLatin1String("ok"))
            QTest::mouseClick(picker.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        else if (action == QLatin1String("cancel"))
            QTest::mouseClick(picker.findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
        else if (action == QLatin1String("double-click"))
            Q_EMIT list->itemDoubleClicked(entry);
        else if (action == QLatin1String("escape")) {
            bool closed = false;
            // The connection notes whether Escape ended the picker; it is cut before the lambda's
            // captured flag leaves scope.
            const auto watch = connect(&picker, &QDialog::finished, this, [&closed] { closed = true; });
            QTest::keyClick(list, Qt::Key_Escape);
            disconnect(watch);
            QVERIFY(!closed);  // the picker has no cancel button
        }
    });
    fList picker;
    picker.setWindowTitle(QStringLiteral("Points"));
    picker.Label->setText(QStringLiteral("Choose a points structure"));
    // Only the entries after the first are shown: "not listed" never appears among the offered
    // texts.
    picker.List({QStringLiteral("not listed"), QStringLiteral("Series A"), QStringLiteral("Series B")});
    // ExecModal shows the picker through the script, which runs the fList callback above.
    ExecModal(picker);
    QCOMPARE(offered, (QStringList{QStringLiteral("Series A"), QStringLiteral("Series B")}));
    QCOMPARE(picker.Item(), item);
}

// A modal with no callback is still recorded by name, and ExecModal ends it as rejected, emitting
// finished.
void TestDialogs::unscriptedModalIsClosed()
{
    DialogScript script;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("fAbout"));
    bool finished = false;
    connect(&dialog, &QDialog::finished, this, [&finished] { finished = true; });
    // ExecModal returns the dialog's int result, compared with Rejected.
    QCOMPARE(ExecModal(dialog), int(QDialog::Rejected));
    QVERIFY(finished);
    QCOMPARE(script.modals(), QStringList{QStringLiteral("fAbout")});
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
