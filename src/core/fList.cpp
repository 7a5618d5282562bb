/*
 * A fixed-size white picker with a label above a list and OK and Cancel buttons on a strip at its
 * bottom. List fills lstList from the given entries. choose stores the selected item's text, or an
 * empty text, in m_item and accepts; it runs on OK or on a double-click. Cancel clears m_item and
 * rejects, and Enter and Escape do nothing.
 */
#include "core/fList.h"

#include "core/lists.h"
#include "core/twips.h"

#include <QKeyEvent>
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
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Label(new QLabel(this))
{
    setObjectName(QStringLiteral("fList"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFixedSize(TwipsToPixels(InnerWidth), TwipsToPixels(InnerHeight));

    const QFont listFont(QStringLiteral("Tahoma"), 9);
    Label->setObjectName(QStringLiteral("Label"));
    Label->setFont(listFont);
    // Plain text also keeps the label from reading markup in the caller's text.
    Label->setTextFormat(Qt::PlainText);  // an ampersand is shown as it is
    Label->move(TwipsToPixels(240), TwipsToPixels(240));

    lstList = new QListWidget(this);
    lstList->setObjectName(QStringLiteral("lstList"));
    lstList->setFont(listFont);
    lstList->setGeometry(TwipsRect(240, 720, 4335, 1530));

    auto *Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // The strip covers the bottom 615 twips of the picker, so its top is at 2655 - 615 = 2040.
    Picture1->setGeometry(TwipsRect(0, InnerHeight - ButtonStripHeight, InnerWidth, ButtonStripHeight));
    Command1 = new QPushButton(QStringLiteral("&OK"), Picture1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(2160, 120, 1110, 360));
    Command2 = new QPushButton(QStringLiteral("&Cancel"), Picture1);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(TwipsRect(3360, 120, 1095, 360));
    for (QPushButton *button : {Command1, Command2})
        button->setAutoDefault(false);

    connect(Command1, &QPushButton::clicked, this, &fList::choose);
    connect(lstList, &QListWidget::itemDoubleClicked, this, &fList::choose);
    connect(Command2, &QPushButton::clicked, this, [this] {
        m_item.clear();
        reject();
    });
}

void fList::List(const QStringList &entries)
{
    // Redrawing is held back while the list is refilled and resumed once it is complete.
    SuspendRedraw(lstList);
    lstList->clear();
    // The loop starts at index 1, so entries[0] is never listed; a list with one entry or none
    // leaves the picker empty.
    for (qsizetype i = 1; i < entries.size(); ++i)
        lstList->addItem(entries[i]);
    ResumeRedraw(lstList);
}

void fList::choose()
{
    const QList<QListWidgetItem *> selected = lstList->selectedItems();
    // With nothing selected the picker still accepts, so the caller can tell only from m_item
    // being empty.
    m_item = selected.isEmpty() ? QString() : selected.first()->text();
    accept();
}

void fList::keyPressEvent(QKeyEvent *event)
{
    // No default or cancel button: Enter and Escape do nothing here.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void fList::showEvent(QShowEvent *event)
{
    // The label is sized when the picker is shown, so text set after construction fits.
    Label->adjustSize();  // the label sizes itself to the caller's text
    QDialog::showEvent(event);
}
