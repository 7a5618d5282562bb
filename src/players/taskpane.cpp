/*
 * Lays the pane out as a vertical column ending in a stretch. Each added item is a flat tool
 * button placed just above that stretch, and its click is re-emitted as itemClick with the key it
 * was added under.
 */
#include "players/taskpane.h"

#include <QToolButton>
#include <QVBoxLayout>

TaskPane::TaskPane(QWidget *parent) : QWidget(parent), m_items(new QVBoxLayout(this))
{
    m_items->setContentsMargins(4, 4, 4, 4);
    m_items->setSpacing(2);
    m_items->addStretch(1);
}

QToolButton *TaskPane::addItem(const QString &key, const QString &caption, const QIcon &icon)
{
    auto *item = new QToolButton(this);
    item->setObjectName(key);
    item->setText(caption);
    item->setIcon(icon);
    item->setAutoRaise(true);
    item->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    item->setCursor(Qt::PointingHandCursor);
    // The stretch fills the last slot, so inserting at count() - 1 stacks the items at the top in
    // the order they were added.
    m_items->insertWidget(m_items->count() - 1, item);
    connect(item, &QToolButton::clicked, this, [this, key] { Q_EMIT itemClick(key); });
    return item;
}
