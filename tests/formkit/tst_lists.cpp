/*
 * Tests the list, combo and form helpers in formkit: fitting text into a column's width in twips,
 * tab stops, selecting by item data, reporting a list's choice, sorting an index of keys, counting
 * open forms, pausing redraws and auto-complete in editable combos. Each test slot builds its own
 * widgets and checks them directly. The slots ending in _data supply rows that the slot of the
 * same name reads with QFETCH. The gesture rows use CtrlClick, DragAcross and ItemCentre from the
 * test support header. cleanup runs after every slot so that values set on mMain do not reach the
 * next test.
 */
#include "support/listgestures.h"

#include "database/configsettings.h"
#include "formkit/fInputBox.h"
#include "formkit/fList.h"
#include "formkit/lists.h"
#include "values/mMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTest>

#include <algorithm>
#include <functional>

using ListGesture = std::function<void(QListWidget &)>;

class TestLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void fitColumnTextCutsToTheLimit_data();
    void fitColumnTextCutsToTheLimit();
    void fitColumnTextPads_data();
    void fitColumnTextPads();
    void tabStops_data();
    void tabStops();
    void comboItemData();
    void listItemData();
    void chosenFollowsTheHighlight_data();
    void chosenFollowsTheHighlight();
    void quickSortIndexByCharacterCode();
    void quickSortIndexLargeWithDuplicates();
    void countLoadedForms();
    void redrawOnlyWhileEnabled();
    void autoCompleteTyping();
    void autoCompleteControlKeys();
};

// Qt Test calls this after every test function. The tests below change mMain values such as
// RedrawLockEnabled and the random seed, and ResetState runs after each of them.
void TestLists::cleanup()
{
    mMain::ResetState();
}

namespace {
// Returns a new widget with no parent and a Tahoma font of the given point size, and the caller
// owns it. The tests measure text with this widget's font, so the point size sets which limit a
// row expects.
QWidget *screenWithFont(double points)
{
    auto *screen = new QWidget;
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    screen->setFont(font);
    return screen;
}

// Long enough that every row in fitColumnTextCutsToTheLimit has to cut it.
const QString longText = QStringLiteral("The Grand Winter Championship Main Event Day One Flight A of the Series");
}  // namespace

// Each limit is n times a width per character for that point size, less one. At 8 pt that is 100 ×
// 22 − 1 = 2199, and at 10 pt it is 23 × 25 − 1 = 574. The 8.25 pt row uses 29 per character.
void TestLists::fitColumnTextCutsToTheLimit_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("limit");
    QTest::newRow("8 pt") << 8.0 << 100 << 2199.0;
    QTest::newRow("9 pt") << 9.0 << 100 << 2399.0;
    QTest::newRow("10 pt") << 10.0 << 23 << 574.0;
    QTest::newRow("11 pt") << 11.0 << 50 << 1349.0;
    QTest::newRow("8.25 pt is any other size") << 8.25 << 100 << 2899.0;
}

void TestLists::fitColumnTextCutsToTheLimit()
{
    QFETCH(double, points);
    QFETCH(int, n);
    QFETCH(double, limit);
    std::unique_ptr<QWidget> screen(screenWithFont(points));
    // "L" cuts the text but never pads it, so the result has to be a prefix of longText.
    const QString cut = FitColumnText(longText, n, QStringLiteral("L"), screen.get());
    QVERIFY2(longText.startsWith(cut), qPrintable(cut));
    QVERIFY(!cut.isEmpty());
    // This check and the next one together require the longest prefix that fits within the limit.
    QVERIFY(MeasureTextTwips(cut, screen->font()) <= limit);
    QVERIFY(MeasureTextTwips(longText.left(cut.size() + 1), screen->font()) > limit);  // one character more would not fit
    // "R" and "C" cut the same way, then pad what is left up to the limit.
    for (const QString &alignment : {QStringLiteral("R"), QStringLiteral("C")}) {
        const QString fitted = FitColumnText(longText, n, alignment, screen.get());
        // Both sides are trimmed because "R" pads in front and "C" pads on both sides.
        QCOMPARE(fitted.trimmed(), cut.trimmed());
        QVERIFY(MeasureTextTwips(fitted, screen->font()) >= limit);
    }
}

void TestLists::fitColumnTextPads_data()
{
    QTest::addColumn<QString>("alignment");
    QTest::newRow("left never pads") << "L";
    QTest::newRow("right pads in front") << "R";
    QTest::newRow("centre pads both sides") << "C";
    // Only the capital letters L, R and C are recognised. Any other value, "r" included, returns
    // an empty string.
    QTest::newRow("other alignment") << "X";
    QTest::newRow("lower case is other") << "r";
}

void TestLists::fitColumnTextPads()
{
    QFETCH(QString, alignment);
    std::unique_ptr<QWidget> screen(screenWithFont(9));
    // 24 twips per character at 9 pt, times 40 characters, less one, gives 959.
    const double limit = 2.4 * 40 * 10 - 1;
    const QString text = QStringLiteral("12.50");
    const QString fitted = FitColumnText(text, 40, alignment, screen.get());
    if (alignment == QLatin1String("L")) {
        // "12.50" is far narrower than 959 twips, so "L" returns it unchanged.
        QCOMPARE(fitted, text);
    } else if (alignment == QLatin1String("R")) {
        QVERIFY(fitted.endsWith(text));
        QVERIFY(fitted.trimmed() == text);
        QVERIFY(MeasureTextTwips(fitted, screen->font()) >= limit);
        QVERIFY(MeasureTextTwips(fitted.mid(1), screen->font()) < limit);  // blanks only until the limit is reached
    } else if (alignment == QLatin1String("C")) {
        const qsizetype blanks = fitted.indexOf(text);
        QVERIFY(blanks > 0);
        // The same number of blanks goes on each side, so removing one blank from each end has to
        // drop the width below the limit.
        QCOMPARE(fitted, QString(blanks, u' ') + text + QString(blanks, u' '));
        QVERIFY(MeasureTextTwips(fitted, screen->font()) >= limit);
        QVERIFY(MeasureTextTwips(fitted.mid(1).chopped(1), screen->font()) < limit);
    } else {
        QCOMPARE(fitted, QString());
    }
}

void TestLists::tabStops_data()
{
    // The widths are separated by semicolons, and the stops are running totals of the first two
    // widths only.
    QTest::addColumn<QString>("widths");
    QTest::addColumn<QList<int>>("stops");
    QTest::newRow("every caller") << "100;70" << QList<int>{100, 170};
    QTest::newRow("later widths ignored") << "50;20;99" << QList<int>{50, 70};
    // 100.5 rounds down and 69.5 rounds up, each to its even neighbour, which gives 100 and 100 +
    // 70 = 170.
    QTest::newRow("rounded halves to even") << "100.5;69.5" << QList<int>{100, 170};
    // A width that is not a number counts as 0, so the second stop is 0 + 30.
    QTest::newRow("no number") << "x;30" << QList<int>{0, 30};
}

void TestLists::tabStops()
{
    QFETCH(QString, widths);
    QFETCH(QList<int>, stops);
    QListWidget list;
    list.addItem(QStringLiteral("Main Event\t$100\t12"));
    SetListTabStops(widths, &list);
    QCOMPARE(ListTabStops(&list), stops);
    SetListTabStops(widths, &list);  // setting again keeps one set of stops
    QCOMPARE(ListTabStops(&list), stops);
    list.resize(300, 100);
    QVERIFY(!list.grab().isNull());  // the lines draw with their stops
}

void TestLists::comboItemData()
{
    QComboBox combo;
    // An empty combo reports that nothing is selected.
    QVERIFY(!AnyItemSelected(&combo));
    combo.addItem(QStringLiteral("Main Event"), 7);
    // This id is stored as a qlonglong but is looked up below with the int 12, so the match
    // compares values across the two integer types.
    combo.addItem(QStringLiteral("Turbo"), QVariant::fromValue<qlonglong>(12));
    combo.setCurrentIndex(-1);
    QVERIFY(!AnyItemSelected(&combo));
    QVERIFY(SelectByItemData(&combo, 12));
    QCOMPARE(combo.currentText(), QStringLiteral("Turbo"));
    QVERIFY(AnyItemSelected(&combo));
    // When no item matches, the call returns false and leaves the current item where it was.
    QVERIFY(!SelectByItemData(&combo, 99));
    QCOMPARE(combo.currentText(), QStringLiteral("Turbo"));
    QVERIFY(SelectByItemData(&combo, 7));
    QCOMPARE(combo.currentIndex(), 0);
}

void TestLists::listItemData()
{
    QListWidget list;
    // An empty list has no item to select, so the call returns false.
    QVERIFY(!SelectFirstItem(&list));
    for (int id : {30, 10, 20}) {
        auto *item = new QListWidgetItem(QStringLiteral("Table %1").arg(id), &list);
        item->setData(Qt::UserRole, id);
    }
    // Both the current item and the selection are cleared, so the list starts with nothing
    // highlighted.
    list.setCurrentItem(nullptr);
    list.clearSelection();
    QVERIFY(!SelectByItemData(&list, 99));
    QVERIFY(list.selectedItems().isEmpty());
    // The pair callers use: the remembered id, else the first item.
    QVERIFY(SelectFirstItem(&list));
    // SelectFirstItem picks the first row, not the smallest id, because the items were added in
    // the order 30, 10, 20.
    QCOMPARE(list.selectedItems().value(0)->text(), QStringLiteral("Table 30"));
    QVERIFY(SelectByItemData(&list, 20));
    QCOMPARE(list.selectedItems().value(0)->text(), QStringLiteral("Table 20"));
    QVERIFY(!SelectFirstItem(&list));  // an item is highlighted: nothing changes
    QCOMPARE(list.selectedItems().value(0)->text(), QStringLiteral("Table 20"));
    // The highlighted item is read, not the current one.
    list.setCurrentItem(list.item(0), QItemSelectionModel::NoUpdate);
    QCOMPARE(SelectedItemData(&list), 20);
    // The result is still false because an item is still highlighted, even though the current item
    // has moved.
    QVERIFY(!SelectFirstItem(&list));
}

void TestLists::chosenFollowsTheHighlight_data()
{
    QTest::addColumn<ListGesture>("gesture");  // made on a list of 30, 10, 20 with 30 highlighted
    QTest::addColumn<QStringList>("reports");
    // This is what SelectedItemData returns after the gesture. It is 0 when nothing is highlighted
    // or when the highlighted item has no id.
    QTest::addColumn<qint64>("highlighted");
    using testsupport::CtrlClick;
    using testsupport::DragAcross;
    // Dragging from row 1 to row 2 reports each item the highlight passes, in order.
    QTest::newRow("a press dragged over two items and released")
        << ListGesture([](QListWidget &l) { DragAcross(l, 1, 2); }) << QStringList{"10", "20"} << qint64(20);
    QTest::newRow("a press on the highlighted item dragged onto another")
        << ListGesture([](QListWidget &l) { DragAcross(l, 0, 1); }) << QStringList{"10"} << qint64(10);
    // Ctrl+clicking the only highlighted item removes the highlight, and that is reported as
    // "none".
    QTest::newRow("a Ctrl+click on the highlighted item")
        << ListGesture([](QListWidget &l) { CtrlClick(l, 0); }) << QStringList{"none"} << qint64(0);
    QTest::newRow("a Ctrl+click on another item")
        << ListGesture([](QListWidget &l) { CtrlClick(l, 2); }) << QStringList{"20"} << qint64(20);
    // Down moves the highlight to 10 and End moves it to 20, and each move is reported.
    QTest::newRow("the Down and End keys") << ListGesture([](QListWidget &l) {
        QTest::keyClick(&l, Qt::Key_Down);
        QTest::keyClick(&l, Qt::Key_End);
    }) << QStringList{"10", "20"} << qint64(20);
    QTest::newRow("the highlight cleared") << ListGesture([](QListWidget &l) { l.clearSelection(); })
                                           << QStringList{"none"} << qint64(0);
    QTest::newRow("the list emptied") << ListGesture([](QListWidget &l) { l.clear(); }) << QStringList{"none"}
                                      << qint64(0);
    // Row 3 is the added item, which has no UserRole data, so selecting it reports "none" instead
    // of an id.
    QTest::newRow("an item without an id") << ListGesture([](QListWidget &l) {
        l.addItem(QStringLiteral("(none)"));
        l.setCurrentRow(3);
    }) << QStringList{"none"} << qint64(0);
    // With the list's signals blocked, the highlight still moves to 20 but nothing is reported.
    QTest::newRow("a highlight set with the signals blocked") << ListGesture([](QListWidget &l) {
        const QSignalBlocker quiet(l);
        SelectByItemData(&l, 20);
    }) << QStringList() << qint64(20);
}

// The list reports its choice from the highlight, whatever made it, and an emptied highlight as a
// report of its own.
void TestLists::chosenFollowsTheHighlight()
{
    QFETCH(ListGesture, gesture);
    QFETCH(QStringList, reports);
    QFETCH(qint64, highlighted);
    QListWidget list;
    for (int id : {30, 10, 20}) {
        auto *item = new QListWidgetItem(QStringLiteral("Table %1").arg(id), &list);
        item->setData(Qt::UserRole, id);
    }
    list.show();
    QStringList told;
    // One callback receives an id and the other receives an emptied highlight. Both append to
    // told, so the order of the reports can be compared.
    OnItemChosen(
        &list, &list, [&told](qint64 id) { told << QString::number(id); }, [&told] { told << QStringLiteral("none"); });
    // The first click highlights row 0 and has to report 30. told is then emptied, so each row
    // sees only what its own gesture causes, starting with 30 highlighted.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, testsupport::ItemCentre(list, 0));
    QCOMPARE(told, QStringList{"30"});
    told.clear();
    gesture(list);
    QCOMPARE(told, reports);
    QCOMPARE(SelectedItemData(&list), highlighted);
}

void TestLists::quickSortIndexByCharacterCode()
{
    const QStringList keys{QStringLiteral("pear"), QStringLiteral("Apple"), QStringLiteral("apple"),
                           QStringLiteral("Banana"), QStringLiteral("cherry")};
    // Position 0 holds -1 and is never moved. The entries to sort begin at position 1, and 5 is
    // how many there are.
    QList<qint32> index{-1, 0, 1, 2, 3, 4};
    QuickSortIndex(keys, index, 5);
    // Keys are compared by character code, so "Apple" (1) and "Banana" (3) come before "apple"
    // (2), "cherry" (4) and "pear" (0).
    QCOMPARE(index, (QList<qint32>{-1, 1, 3, 2, 4, 0}));  // capitals before small letters

    // With a count of 1 nothing moves. With a count of 0 nothing moves either, even though two
    // entries follow the placeholder.
    QList<qint32> one{-1, 3};
    QuickSortIndex(keys, one, 1);
    QCOMPARE(one, (QList<qint32>{-1, 3}));
    QList<qint32> none{-1, 4, 0};
    QuickSortIndex(keys, none, 0);
    QCOMPARE(none, (QList<qint32>{-1, 4, 0}));
}

void TestLists::quickSortIndexLargeWithDuplicates()
{
    // Totals as the slots report passes them: ten digits with leading zeros, many equal.
    QStringList keys;
    // A fixed seed makes the 5000 keys the same on every run.
    mMain::SeedRandom(11);
    for (int i = 0; i < 5000; ++i)
        keys << QStringLiteral("%1").arg(mMain::Random().bounded(300) * 25, 10, 10, QLatin1Char('0'));
    // Position 0 is a placeholder as before, and positions 1 to 5000 hold the key positions 0 to
    // 4999.
    QList<qint32> index{0};
    for (int i = 0; i < keys.size(); ++i)
        index << i;
    QuickSortIndex(keys, index, static_cast<int>(keys.size()));
    QList<qint32> sorted = index.mid(1);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(sorted[i], i);  // still a permutation
    // Each key must be no smaller than the one before it. Within a run of equal keys, any order
    // passes.
    for (int i = 2; i <= keys.size(); ++i)
        QVERIFY(keys[index[i - 1]] <= keys[index[i]]);
}

void TestLists::countLoadedForms()
{
    QCOMPARE(CountLoadedForms(QStringLiteral("fList")), 0);
    fList first;
    auto second = std::make_unique<fList>();
    fInputBox input{QString(), QString(), QString()};
    // Names are matched without regard to case. Both live fList forms count, the one on the stack
    // and the one on the heap.
    QCOMPARE(CountLoadedForms(QStringLiteral("FLIST")), 2);
    QCOMPARE(CountLoadedForms(QStringLiteral("finputbox")), 1);
    // An unknown form name gives 0.
    QCOMPARE(CountLoadedForms(QStringLiteral("fNothing")), 0);
    // Destroying a form removes it from the count straight away.
    second.reset();
    QCOMPARE(CountLoadedForms(QStringLiteral("fList")), 1);
}

void TestLists::redrawOnlyWhileEnabled()
{
    QListWidget list;
    // While RedrawLockEnabled is false, SuspendRedraw and ResumeRedraw leave updates as they are.
    // The steps below check each call with the flag off and with it on.
    mMain::RedrawLockEnabled = false;
    SuspendRedraw(&list);
    QVERIFY(list.updatesEnabled());
    mMain::RedrawLockEnabled = true;
    SuspendRedraw(&list);
    QVERIFY(!list.updatesEnabled());
    // Resume with the flag off must not turn updates back on, even though an earlier Suspend
    // turned them off.
    mMain::RedrawLockEnabled = false;
    ResumeRedraw(&list);
    QVERIFY(!list.updatesEnabled());
    mMain::RedrawLockEnabled = true;
    ResumeRedraw(&list);
    QVERIFY(list.updatesEnabled());
}

void TestLists::autoCompleteTyping()
{
    QComboBox combo;
    // Auto-complete works on the line edit, and only an editable combo has one.
    combo.setEditable(true);
    combo.addItems({QStringLiteral("Australia"), QStringLiteral("Austria"), QStringLiteral("Belgium")});
    // The combo starts with no current item and empty text, so the typed keys are the only input.
    combo.setCurrentIndex(-1);
    combo.clearEditText();
    EnableAutoComplete(&combo);
    combo.show();
    QLineEdit *edit = combo.lineEdit();

    // "au" matches "Australia" regardless of case. The part not typed is selected, so the next
    // keys replace it.
    QTest::keyClicks(edit, QStringLiteral("au"));
    QCOMPARE(edit->text(), QStringLiteral("Australia"));
    QCOMPARE(edit->selectedText(), QStringLiteral("stralia"));
    QVERIFY(combo.view()->isVisible());  // the list is shown while typing
    // Typing over the selection gives "Austri", and the first entry that still matches is
    // "Austria", with only its last letter selected.
    QTest::keyClicks(edit, QStringLiteral("stri"));
    QCOMPARE(edit->text(), QStringLiteral("Austria"));
    QCOMPARE(edit->selectedText(), QStringLiteral("a"));
    QTest::keyClick(edit, Qt::Key_Backspace);  // takes the completed rest
    QCOMPARE(edit->text(), QStringLiteral("Austri"));
    QVERIFY(!edit->hasSelectedText());
    // A second Backspace removes a typed letter and does not bring the completion back.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("Austr"));
    QTest::keyClicks(edit, QStringLiteral("x"));
    QCOMPARE(edit->text(), QStringLiteral("Austrx"));  // no entry begins so: the text as typed
    QVERIFY(!edit->hasSelectedText());
    // The caret stays after the sixth typed character.
    QCOMPARE(edit->cursorPosition(), 6);
    combo.hidePopup();
}

void TestLists::autoCompleteControlKeys()
{
    QComboBox combo;
    combo.setEditable(true);
    combo.addItem(QStringLiteral("Belgium"));
    combo.setEditText(QStringLiteral("Bel"));
    // The key codes are character values. 13 (Enter) is returned unchanged and leaves the caret
    // after "Bel".
    QCOMPARE(AutoCompleteKeyPress(&combo, 13), 13);
    QCOMPARE(combo.lineEdit()->cursorPosition(), 3);
    // 27 returns 0, which means the key is swallowed, just as copy (3) is below.
    QCOMPARE(AutoCompleteKeyPress(&combo, 27), 0);
    QCOMPARE(AutoCompleteKeyPress(&combo, 3), 0);  // copy is swallowed
    // Neither key changed the text.
    QCOMPARE(combo.currentText(), QStringLiteral("Bel"));
    QComboBox plain;  // not editable: the key goes on unchanged
    QCOMPARE(AutoCompleteKeyPress(&plain, 65), 65);
}

QTEST_MAIN(TestLists)
#include "tst_lists.moc"
