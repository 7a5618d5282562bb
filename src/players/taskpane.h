#pragma once
// A task pane: a column of items a user clicks, each with a caption, an icon and a key. The pane
// answers the key of the item clicked.

#include <QIcon>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

class TaskPane : public QWidget {
    Q_OBJECT
public:
    explicit TaskPane(QWidget *parent = nullptr);

    // Adds an item below the others; its button carries the key as its objectName.
    QToolButton *addItem(const QString &key, const QString &caption, const QIcon &icon = QIcon());

Q_SIGNALS:
    void itemClick(const QString &key);

private:
    QVBoxLayout *m_items;
};
