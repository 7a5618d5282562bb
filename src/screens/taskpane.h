#pragma once
// A small task pane: a column of clickable items, each with a caption, a key and a picture, as the
// list screens' "Options" panels and the dialogs' side panels show them. A click on an item reports
// its key.

#include <QIcon>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

class TaskPane : public QWidget {
    Q_OBJECT
public:
    explicit TaskPane(QWidget *parent = nullptr);

    // The item's button carries the key as its objectName.
    QToolButton *addItem(const QString &caption, const QString &key, const QIcon &picture);

    // The pictures of the list screens' items by name: "ADD", "EDIT", "DELETE".
    static QIcon picture(const QString &name);

Q_SIGNALS:
    void itemClicked(const QString &key);

private:
    QVBoxLayout *m_items;
};
