/*
 * Builds a vertical column of flat tool buttons, each underlined on hover, and reports a click on
 * one through itemClicked with the key it was added with. Items stack downward above a trailing
 * stretch. picture draws the 16-pixel icons the list screens use.
 */
#include "screens/taskpane.h"

#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

TaskPane::TaskPane(QWidget *parent) : QWidget(parent)
{
    m_items = new QVBoxLayout(this);
    m_items->setContentsMargins(4, 4, 4, 4);
    m_items->setSpacing(2);
    // The trailing stretch keeps the items packed at the top; addItem inserts above it.
    m_items->addStretch(1);
}

QToolButton *TaskPane::addItem(const QString &caption, const QString &key, const QIcon &picture)
{
    auto *item = new QToolButton(this);
    item->setObjectName(key);
    item->setText(caption);
    item->setIcon(picture);
    item->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    item->setAutoRaise(true);
    item->setCursor(Qt::PointingHandCursor);
    item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    item->setStyleSheet(QStringLiteral("QToolButton { text-align: left; color: #1c3f94; border: none; padding: 2px; }"
                                       "QToolButton:hover { text-decoration: underline; }"));
    // The key is captured by value, so the signal still carries it after the caller's string is
    // gone.
    connect(item, &QToolButton::clicked, this, [this, key] { Q_EMIT itemClicked(key); });
    // count() - 1 is the stretch's index, so each item goes below the earlier ones: with two items
    // added the count is 3, and the third goes in at index 2.
    m_items->insertWidget(m_items->count() - 1, item);
    return item;
}

QIcon TaskPane::picture(const QString &name)
{
    QPixmap pixmap(16, 16);
    // A name other than the three listed gives a fully transparent icon.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("ADD")) {
        painter.setPen(QPen(QColor(0x2e, 0x8b, 0x3a), 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(8, 3, 8, 13);
        painter.drawLine(3, 8, 13, 8);
    } else if (name == QLatin1String("EDIT")) {
        painter.setPen(QPen(QColor(0x2a, 0x5d, 0xb0), 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(4, 12, 12, 4);
        painter.setPen(QPen(Qt::darkGray, 1));
        painter.drawLine(2, 14, 6, 14);
    } else if (name == QLatin1String("DELETE")) {
        painter.setPen(QPen(QColor(0xc8, 0x10, 0x2e), 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(4, 4, 12, 12);
        painter.drawLine(12, 4, 4, 12);
    }
    return QIcon(pixmap);
}
