#pragma once
// Helpers the screens share for filling and driving their lists and combo boxes. An item's item
// data is the number it carries in Qt::UserRole (usually a row id).

#include "values/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

class QComboBox;
class QFont;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QObject;
class QWidget;

// Switch a window's drawing off and on around a long fill, so that it draws once at the end. Both
// act only while mMain::RedrawLockEnabled is true.
void SuspendRedraw(QWidget *window);
void ResumeRedraw(QWidget *window);

// How many screens of the given class name exist, the name compared without regard to case.
int CountLoadedForms(const QString &name);

// Reorders index entries 1 to count (entry 0 is not used) so that the keys they point to ascend,
// texts compared by character code. Not stable.
void QuickSortIndex(const QStringList &keys, QList<qint32> &index, int count);

// Whether the combo box has an item selected.
bool AnyItemSelected(const QComboBox *combo);
// Selects the item carrying the item data; answers whether such an item is now selected.
bool SelectByItemData(QComboBox *combo, qint64 value);
bool SelectByItemData(QListWidget *list, qint64 value);
// The item the list shows highlighted (its lists highlight one at a time); null when none is. The
// current item is not read: a Ctrl+click leaves it current without a highlight.
QListWidgetItem *SelectedItem(const QListWidget *list);
// The item data of the item the list shows highlighted; 0 when none is.
qint64 SelectedItemData(const QListWidget *list);
// Reports the list's choice whenever its highlight changes, whatever changed it (a click, a drag, a
// Ctrl+click, keys, a search, a reload, code): chosen with the item data of the item now
// highlighted, cleared when none is (or the one highlighted carries no id). A screen reads its
// list's choice here, not on a change of the current item: a drag highlights an item before it
// makes it current. Highlights set with the list's signals blocked are not reported.
void OnItemChosen(QListWidget *list, QObject *context, const std::function<void(qint64)> &chosen,
                  const std::function<void()> &cleared);
// Highlights the first item unless the list is empty or an item is highlighted already; answers
// whether it highlighted.
bool SelectFirstItem(QListWidget *list);

// Type-ahead completion for an editable combo box, given the character code of a typed key;
// answers the code to pass on (0 swallows the key).
int AutoCompleteKeyPress(QComboBox *combo, int keyCode);
// Opens the combo box's drop-down list.
void ShowDropDown(QComboBox *combo);
// Sends every key typed into the combo box through AutoCompleteKeyPress.
void EnableAutoComplete(QComboBox *combo);

// Two tab stops for the list's lines, at the first width and at the sum of the first two, in
// dialog units (the widths are ";"-separated numbers; every caller passes "100;70").
void SetListTabStops(const QString &widths, QListWidget *list);
// The list's tab stops in dialog units.
QList<int> ListTabStops(const QListWidget *list);

// Cuts a text, or pads it with blanks ("R": in front, "C": both sides), to the width of a list
// column of N units on the screen's font size; "L" never pads; any other alignment gives "".
// Widths are measured in the screen's font, so that the column lines up as the list shows it.
QString FitColumnText(const QString &text, int n, const QString &alignment, const QWidget *screen);
// The label that measures texts for FitColumnText (the main window's xWidth). Without one, a label
// of the program's own is used.
void SetMeasuringLabel(QLabel *label);
// The width of a text in the measuring label set to the font, in twips.
double MeasureTextTwips(const QString &text, const QFont &font);
// One line of an event list with the tab stops "100;70": the name fitted left to 100 units, the
// date (day and month in the workstation's order, two-digit year) with the time, and the price as
// the currency symbol and whole units fitted right to 23 units.
QString EventListLine(const QString &name, const QDate &date, const QTime &time, Currency price,
                      const QWidget *screen);
