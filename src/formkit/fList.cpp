/*
 * Builds a modal picker that lists the caller's entries and returns the one chosen. OK and a
 * double-click both run choose, which stores the first selected entry and accepts. Cancel clears
 * the stored entry and rejects. The label is sized to its text only when the picker is shown, so
 * text set after construction still fits.
 */
#include "formkit/fList.h"

#include "formkit/formkit.h"
#include "formkit/lists.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
// The inner area of the picker, in twips.
constexpr int InnerWidth = 4695;
constexpr int InnerHeight = 2655;
constexpr int ButtonStripHeight = 615;
}  // namespace

fList::fList(QWidget *parent)
    : FormDialog(parent, "fList", InnerWidth, InnerHeight, 8, Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Label(NewLabel(this, "Label", QString(), {240, 240, 0, 0}))
{
    // No Enter or Escape button: the keys do nothing here.
    PaintBackground(this, Qt::white);

    const QFont listFont = ScreenFont(9);
    Label->setFont(listFont);  // sized to the caller's text when shown
    lstList = new QListWidget(this);
    PlaceControl(lstList, "lstList", {240, 720, 4335, 1530});
    lstList->setFont(listFont);

    auto *Picture1 = new QWidget(this);
    // The strip spans the full width along the bottom: its top is 2655 - 615 = 2040 twips.
    PlaceControl(Picture1, "Picture1", {0, InnerHeight - ButtonStripHeight, InnerWidth, ButtonStripHeight});
    Command1 = NewButton(Picture1, "Command1", QStringLiteral("&OK"), {2160, 120, 1110, 360});
    Command2 = NewButton(Picture1, "Command2", QStringLiteral("&Cancel"), {3360, 120, 1095, 360});

    connect(Command1, &QPushButton::clicked, this, &fList::choose);
    connect(lstList, &QListWidget::itemDoubleClicked, this, &fList::choose);
    connect(Command2, &QPushButton::clicked, this, [this] {
        m_item.clear();
        reject();
    });
}

void fList::List(const QStringList &entries)
{
    SuspendRedraw(lstList);
    lstList->clear();
    // With entries {"", "A", "B"}, only A and B are listed; an empty or one-entry list leaves the
    // list empty.
    for (qsizetype i = 1; i < entries.size(); ++i)
        lstList->addItem(entries[i]);
    ResumeRedraw(lstList);
}

void fList::choose()
{
    const QList<QListWidgetItem *> selected = lstList->selectedItems();
    // OK with nothing selected still accepts, leaving Item empty.
    m_item = selected.isEmpty() ? QString() : selected.first()->text();
    accept();
}

void fList::showEvent(QShowEvent *event)
{
    Label->adjustSize();  // the label sizes itself to the caller's text
    FormDialog::showEvent(event);
}
