/*
 * Shared helpers for list widgets and combo boxes: redraw suspension, an index quicksort,
 * selection by the number an item carries in its data, type-ahead completion in editable combo
 * boxes, and tab-stopped list lines. The tab stops live as a dynamic property on the list.
 * SetListTabStops writes them and installs the TabStopDelegate, which reads them back when it
 * paints. FitColumnText measures texts through one shared label, the one given to
 * SetMeasuringLabel or one of its own, and cuts or pads column text so that EventListLine's
 * columns line up under those stops.
 */
#include "formkit/lists.h"

#include "formkit/twips.h"
#include "values/currency.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTextOption>

#include <vector>

void SuspendRedraw(QWidget *window)
{
    if (mMain::RedrawLockEnabled && window)
        window->setUpdatesEnabled(false);
}

void ResumeRedraw(QWidget *window)
{
    if (!mMain::RedrawLockEnabled || !window)
        return;
    window->setUpdatesEnabled(true);
    // repaint draws at once instead of waiting for the event loop, so the filled window shows
    // before the caller goes on.
    window->repaint();
}

int CountLoadedForms(const QString &name)
{
    int count = 0;
    // className gives the most-derived class, so a form of a subclass counts under the subclass's
    // name only; every widget alive counts, shown or hidden.
    for (const QWidget *widget : QApplication::allWidgets())
        if (QString::compare(QLatin1String(widget->metaObject()->className()), name, Qt::CaseInsensitive) == 0)
            ++count;
    return count;
}

void QuickSortIndex(const QStringList &keys, QList<qint32> &index, int count)
{
    // Positions run from 1 to count inclusive, so fewer than two entries leave nothing to order.
    if (count < 2)
        return;
    const auto key = [&](int position) -> const QString & { return keys[index[position]]; };
    // An explicit stack of ranges replaces recursion: each partition pushes its right part and
    // goes on with its left part in the inner loop.
    std::vector<std::pair<int, int>> pending{{1, count}};
    while (!pending.empty()) {
        auto [lo, hi] = pending.back();
        pending.pop_back();
        while (lo < hi) {
            int i = lo;
            int j = hi;
            // The middle position, halves to the even one.
            const int sum = lo + hi;
            int middle = sum / 2;
            // For lo 2 and hi 5 the sum is 7 and the middle 3 is odd, so it moves to 4; for lo 1
            // and hi 4 the sum is 5 and the middle stays at 2.
            if (sum % 2 != 0 && middle % 2 != 0)
                ++middle;
            // The pivot text is copied because the swaps below move the entry at the middle
            // position.
            const QString pivot = key(middle);
            // Hoare partition: entries equal to the pivot stop both scans, so equal keys are
            // spread over both sides.
            while (i <= j) {
                while (key(i) < pivot)
                    ++i;
                while (pivot < key(j))
                    --j;
                if (i <= j) {
                    std::swap(index[i], index[j]);
                    ++i;
                    --j;
                }
            }
            // After partitioning, lo..j holds keys no greater than the pivot and i..hi keys no
            // smaller; a range of one entry is not pushed.
            if (i < hi)
                pending.emplace_back(i, hi);
            hi = j;
        }
    }
}

bool AnyItemSelected(const QComboBox *combo)
{
    return combo && combo->count() > 0 && combo->currentIndex() >= 0;
}

namespace {
// Data that does not convert to a whole number never matches, not even the value 0.
bool carries(const QVariant &data, qint64 value)
{
    bool ok = false;
    const qint64 n = data.toLongLong(&ok);
    return ok && n == value;
}
}  // namespace

bool SelectByItemData(QComboBox *combo, qint64 value)
{
    if (!combo)
        return false;
    for (int i = 0; i < combo->count(); ++i) {
        // When several items carry the same value, the first one wins.
        if (carries(combo->itemData(i), value)) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool SelectByItemData(QListWidget *list, qint64 value)
{
    if (!list)
        return false;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (carries(item->data(Qt::UserRole), value)) {
            // setCurrentItem selects only as the list's selection mode allows, so the answer is
            // read from the item.
            list->setCurrentItem(item);
            return item->isSelected();
        }
    }
    return false;
}

QListWidgetItem *SelectedItem(const QListWidget *list)
{
    const QList<QListWidgetItem *> highlighted = list->selectedItems();
    // When several items are highlighted, the first one in selectedItems order is taken.
    return highlighted.isEmpty() ? nullptr : highlighted.constFirst();
}

qint64 SelectedItemData(const QListWidget *list)
{
    const QListWidgetItem *highlighted = SelectedItem(list);
    // An item carrying 0, or data that is not a number, reads the same as no highlight.
    return highlighted ? highlighted->data(Qt::UserRole).toLongLong() : 0;
}

void OnItemChosen(QListWidget *list, QObject *context, const std::function<void(qint64)> &chosen,
                  const std::function<void()> &cleared)
{
    // The connection ends when the context object is destroyed; the list is captured as a pointer
    // and read again on each change.
    QObject::connect(list, &QListWidget::itemSelectionChanged, context, [list, chosen, cleared] {
        // An id of 0 goes to cleared, so an item carrying 0 is never reported as chosen.
        if (const qint64 id = SelectedItemData(list); id != 0)
            chosen(id);
        else
            cleared();
    });
}

bool SelectFirstItem(QListWidget *list)
{
    if (!list || list->count() == 0 || SelectedItem(list))
        return false;
    // Row 0 becomes current and, as the selection mode allows, highlighted; a handler set with
    // OnItemChosen then hears of it.
    list->setCurrentRow(0);
    return true;
}

int AutoCompleteKeyPress(QComboBox *combo, int keyCode)
{
    // A combo box with no line edit passes the key on unchanged.
    QLineEdit *edit = combo ? combo->lineEdit() : nullptr;
    if (!edit)
        return keyCode;
    const QString text = edit->text();
    // The selection is taken as the start of the completed tail; -1 marks that nothing is
    // selected.
    const int selectionStart = edit->hasSelectedText() ? edit->selectionStart() : -1;
    if (keyCode >= 32) {
        const QChar typedChar(static_cast<char16_t>(keyCode));
        // Typing over a selection replaces everything from its start: with "Apple" shown and "ple"
        // selected, typing r gives "Apr".
        const QString typed = selectionStart >= 0 ? text.left(selectionStart) + typedChar : text + typedChar;
        ShowDropDown(combo);
        int found = -1;
        // The first item in list order whose text starts with the typed text, ignoring case, is
        // taken.
        for (int i = 0; i < combo->count() && found < 0; ++i)
            if (combo->itemText(i).startsWith(typed, Qt::CaseInsensitive))
                found = i;
        // With no match the typed text stays, with the caret at its end. A match shows the whole
        // item text with the completed tail selected, so the next key replaces it. With the items
        // Apple and Apricot, typing p after A shows Apple with "ple" selected.
        if (found < 0) {
            edit->setText(typed);
            edit->setCursorPosition(typed.size());
        } else {
            combo->setCurrentIndex(found);
            const QString completed = combo->itemText(found);
            edit->setText(completed);
            edit->setSelection(typed.size(), completed.size() - typed.size());
        }
        // Printable keys are always handled here and swallowed.
        return 0;
    }
    edit->deselect();
    // Backspace removes only the completed tail when one is selected, and otherwise the last
    // character.
    if (keyCode == 8) {
        if (selectionStart >= 0)
            edit->setText(text.left(selectionStart));
        else if (!text.isEmpty())
            edit->setText(text.chopped(1));
        edit->end(false);
        return 0;
    }
    // Enter moves the caret to the end and is passed on; any other control code is swallowed.
    if (keyCode == 13) {
        edit->end(false);
        return 13;
    }
    return 0;
}

void ShowDropDown(QComboBox *combo)
{
    if (combo)
        combo->showPopup();
}

namespace {
class AutoCompleteFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->text().isEmpty())
            return false;  // arrows and the like are no typed characters
        // The filter's parent is the combo box that EnableAutoComplete created it for.
        auto *combo = qobject_cast<QComboBox *>(parent());
        const int code = key->text().at(0).unicode();
        // The key is swallowed when AutoCompleteKeyPress answers 0, so while a line edit exists,
        // Enter is the only typed key that reaches it.
        return AutoCompleteKeyPress(combo, code) == 0;
    }
};
}  // namespace

void EnableAutoComplete(QComboBox *combo)
{
    // Only an editable combo box has a line edit to filter; the combo box owns the filter.
    if (!combo || !combo->lineEdit())
        return;
    combo->lineEdit()->installEventFilter(new AutoCompleteFilter(combo));
}

namespace {

// The name of the dynamic property that holds a list's tab stops in dialog units. SetListTabStops
// writes it, and the delegate and ListTabStops read it.
const char *const tabStopsProperty = "kivorTabStops";

// Draws list lines with their tab stops, given in dialog units of the list's font.
class TabStopDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // The style draws the background, highlight and focus with no text; the text is drawn
        // afterwards with the tab stops.
        opt.text.clear();
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        // A dialog unit is a quarter of the font's average character width.
        const QFontMetricsF metrics(opt.font);
        const qreal average =
            metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
        QList<qreal> stops;
        // With an average character width of 6 pixels, the stops 100 and 170 fall at 150 and 255
        // pixels.
        if (widget)
            for (const QVariant &stop : widget->property(tabStopsProperty).toList())
                stops << stop.toInt() * average / 4.0;
        QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
        layout.setWrapMode(QTextOption::NoWrap);
        layout.setTabArray(stops);
        painter->save();
        painter->setFont(opt.font);
        // Selected lines take the highlighted-text colour so the text stays readable on the
        // highlight.
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                 : QPalette::Text));
        painter->drawText(QRectF(area), text, layout);
        painter->restore();
    }
};

}  // namespace

void SetListTabStops(const QString &widths, QListWidget *list)
{
    if (!list)
        return;
    const QStringList pieces = widths.split(u';');
    const auto width = [&](int i) {
        // A missing piece counts as 0: "100" alone gives the stops 100 and 100.
        return static_cast<int>(i < pieces.size() ? RoundHalfEven(LeadingNumber(pieces[i])) : 0);
    };
    const int first = width(0);
    const int second = width(1);
    // The stops add up: "100;70" gives 100 and 170.
    list->setProperty(tabStopsProperty, QVariantList{first, first + second});
    // The delegate is installed only once and the list owns it; later calls only change the
    // property.
    if (!dynamic_cast<TabStopDelegate *>(list->itemDelegate()))
        list->setItemDelegate(new TabStopDelegate(list));
    // Repaints the visible lines with the new stops.
    list->viewport()->update();
}

QList<int> ListTabStops(const QListWidget *list)
{
    QList<int> stops;
    // Empty for a null list or for one whose stops were never set.
    if (list)
        for (const QVariant &stop : list->property(tabStopsProperty).toList())
            stops << stop.toInt();
    return stops;
}

namespace {
// The QPointer turns null when the label given to SetMeasuringLabel is destroyed, and measurer
// then falls back to its own label.
QPointer<QLabel> measuringLabel;

QLabel *measurer()
{
    if (!measuringLabel) {
        // The fallback label is created once, with no parent, and kept for the rest of the run.
        static QLabel *own = nullptr;
        if (!own)
            own = new QLabel;
        measuringLabel = own;
    }
    return measuringLabel;
}

// The twips per column unit for the screen's font size.
double columnFactor(const QWidget *screen)
{
    // Sizes are compared exactly: 8.25 points, no screen, or a font sized in pixels (pointSizeF
    // gives -1) all get 2.9.
    const double size = screen ? screen->font().pointSizeF() : 0;
    if (size == 8)
        return 2.2;
    if (size == 9)
        return 2.4;
    if (size == 10)
        return 2.5;
    if (size == 11)
        return 2.7;
    return 2.9;
}
}  // namespace

void SetMeasuringLabel(QLabel *label)
{
    measuringLabel = label;
}

double MeasureTextTwips(const QString &text, const QFont &font)
{
    QLabel *label = measurer();
    label->setFont(font);
    label->setText(text);
    return PixelsToTwips(label->fontMetrics().horizontalAdvance(text));
}

QString FitColumnText(const QString &text, int n, const QString &alignment, const QWidget *screen)
{
    // The column limit in twips: at 8 points, 100 units give 2.2 × 100 × 10 − 1 = 2199 twips, and
    // 23 units give 505.
    const float limit = static_cast<float>(columnFactor(screen) * n * 10 - 1);
    const QFont font = screen ? screen->font() : QFont();
    QString fitted = text;
    double width = MeasureTextTwips(fitted, font);
    // Characters are cut from the end one at a time until the text fits within the limit or is
    // empty.
    while (width > limit && !fitted.isEmpty()) {
        fitted.chop(1);
        width = MeasureTextTwips(fitted, font);
    }
    if (alignment == QLatin1String("L"))
        return fitted;
    if (alignment == QLatin1String("R")) {
        // Padding stops at the first width at or past the limit, so a padded text can end up as
        // much as one blank wider than the limit.
        while (width < limit) {
            fitted.prepend(u' ');
            width = MeasureTextTwips(fitted, font);
        }
        return fitted;
    }
    if (alignment == QLatin1String("C")) {
        while (width < limit) {
            // Each step adds one blank on each side.
            fitted = u' ' + fitted + u' ';
            width = MeasureTextTwips(fitted, font);
        }
        return fitted;
    }
    return QString();
}

QString EventListLine(const QString &name, const QDate &date, const QTime &time, Currency price,
                      const QWidget *screen)
{
    const QString priceText = mMain::CurrencySymbol + price.format(QStringLiteral("####0"));
    // Only the name and the price are fitted; the date and time take their own width before the
    // second tab.
    return FitColumnText(name, 100, QStringLiteral("L"), screen) + u'\t' + FormatShortDate(date, false) + u' ' +
           FormatTime(time) + u'\t' + FitColumnText(priceText, 23, QStringLiteral("R"), screen);
}
