#pragma once
// The manager's main window: the menu bar from which every screen is reached, the header strip with
// the current tournament and the logged-in user, the tabbed area of child windows, and the four
// pop-up menus that the seating charts show.

#include "screens/popups.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;

// The menus whose items are addressed by index: the six of the menu bar that hold items, and the
// four submenus.
enum class Menu { File, Import, Template, Seating, AddTable, Receipts, Results, PrizePool, Reports, Help };

// An item's caption as the menu tables give it: "-" for a separator.
QString Caption(const QAction *item);

class fMain : public QMainWindow, public ScreenHost {
    Q_OBJECT
public:
    fMain();
    ~fMain() override;

    void enable(SingleSeatItem item, bool enabled) override;
    void enable(MultiSeatItem item, bool enabled) override;
    void enable(MultiHeadItem item, bool enabled) override;
    void enable(SingleHeadItem item, bool enabled) override;

    // The items of a menu in their order (separators included, caption "-").
    const QList<QAction *> &items(Menu menu) const;
    QAction *item(Menu menu, int index) const;

    // Opens what a name stands for (see screens.h): a child screen already open is brought to the
    // front instead of opened twice. Answers the child screen shown, if any.
    QWidget *Open(const QString &name) override;
    // Runs what a pop-up item (or a chart button that does the same) stands for: a value left in
    // HandOverSelection and a screen shown, or a move or bust on the multi-table chart.
    void RunPopUp(const PopUpCommand &command) override;
    // Closes every child window; answers false when one refused to close.
    bool CloseAllChildren();
    QMdiArea *mdiArea() const { return m_mdiArea; }
    // The back colour of the area behind the child windows.
    void SetBackColour(const QColor &colour);
    // Lays out the header strip for its width.
    void ResizeHeader();
    // Shows the current tournament's caption in the header strip.
    void ShowCurrentTournament(const QString &caption) override;
    void PopUp(PopUpMenu menu, const QStringList &tag, const QPoint &at, const QString &playerName = {}) override;

    // The header strip.
    QWidget *PicHeader;
    QPushButton *cTournament;
    QPushButton *cLogin;
    QLabel *LabHeader;
    QLabel *lStaffName;
    QLabel *lblMessage;
    QLabel *xWidth;

    // The seating charts' pop-up menus. The seat pop-ups carry their Tag on the hidden first item,
    // the header pop-ups on the menu itself (see popups.h).
    QMenu *mnuPopUp_Single;
    QMenu *mnuPopUp_Multi;
    QMenu *mnuPopUp_MultiHead;
    QMenu *mnuPopUp_SingleHead;
    QAction *mnuPlayerName1;
    QAction *mnuPlayerName2;
    QList<QAction *> mnuPopUp1;
    QList<QAction *> mnuPopUp2;
    QList<QAction *> mnuPopUp3;
    QList<QAction *> mnuPopUp4;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildPopUps();
    void buildHeader();
    QAction *addItem(Menu menu, QMenu *into, const QString &caption, std::function<void()> action = {});
    QMenu *addSubmenu(Menu parentMenu, QMenu *into, const QString &caption);
    void fillWindowMenu();
    void startClock();
    void openDataSync();
    void cTournament_Click();
    void subWindowActivated(QMdiSubWindow *window);
    void notifyActivated(QWidget *screen);
    QMdiSubWindow *findChildWindow(const QString &name) const;

    QMdiArea *m_mdiArea;
    QMenu *m_windowMenu;
    QList<QAction *> m_items[10];
    QPointer<QMdiSubWindow> m_activeChild;
};
