/*
 * Builds and runs the main window: a header strip above a tabbed area of child windows, a menu bar
 * whose items open screens by name through Open, and four pop-up menus whose items become commands
 * for RunPopUp. Every menu-bar item and submenu entry is recorded in m_items under its Menu,
 * separators included, so other code can reach it by index. Open first looks for a visible child
 * with the same object name and only otherwise builds one, choosing by the kind screens::Find
 * gives. A change of active child reaches the screen once, through subWindowActivated and
 * notifyActivated, after any server wait has ended.
 */
#include "shell/fMain.h"

#include "database/serverwait.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/lists.h"
#include "formkit/twips.h"
#include "screens/popups.h"
#include "screens/screens.h"
#include "shell/screenmnemonics.h"
#include "shell/startup.h"
#include "shell/userguide.h"
#include "values/mMain.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The menus' colours: orange for the item under the mouse, grey for the frame.
const QString menuStyle = QStringLiteral(
    "QMenuBar, QMenu { font-family: Tahoma; font-size: 9pt; }"
    "QMenuBar::item:selected, QMenu::item:selected { background: #ffc848; color: black; }"
    "QMenu { border: 1px solid #c5c3b8; }"
    "QMenu::item:disabled { color: #8c8c8c; }");

// Stops the screen's timers and what its parts tell it: it no longer reacts to anything.
void silence(QWidget *screen)
{
    // findChildren searches recursively by default, so timers held by nested parts are stopped
    // too.
    for (QTimer *timer : screen->findChildren<QTimer *>())
        timer->stop();
    // Only connections from a child part to the screen are cut; the screen's links to other
    // receivers, and those between its parts, stay.
    for (QObject *part : screen->findChildren<QObject *>())
        QObject::disconnect(part, nullptr, screen, nullptr);
}

}  // namespace

// A separator answers "-", the same caption addItem turns into a separator, so a caption read back
// matches the build tables below.
QString Caption(const QAction *item)
{
    return item->isSeparator() ? QStringLiteral("-") : item->text();
}

fMain::fMain()
{
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(QStringLiteral("Kivor"));
    // The sizes here are in twips, converted to pixels for the current screen.
    resize(TwipsToPixels(13305), TwipsToPixels(2820));

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // buildHeader makes PicHeader without a parent; reparenting it into central gives its
    // ownership to this window's widget tree.
    buildHeader();
    PicHeader->setParent(central);
    column->addWidget(PicHeader);
    m_mdiArea = new QMdiArea(central);
    m_mdiArea->setObjectName(QStringLiteral("OfficeMDITabs1"));
    m_mdiArea->setViewMode(QMdiArea::TabbedView);
    m_mdiArea->setTabsClosable(true);
    m_mdiArea->setTabsMovable(true);
    m_mdiArea->setDocumentMode(true);
    // Stretch 1 gives the area all the height the fixed-height header leaves.
    column->addWidget(m_mdiArea, 1);
    setCentralWidget(central);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &fMain::subWindowActivated);
    new ScreenMnemonicsFirst(m_mdiArea);

    buildMenus();
    buildPopUps();
    // Needs m_mdiArea, so it must stay after the area is made.
    SetBackColour(QColor(0x40, 0x40, 0x40));
}

fMain::~fMain()
{
    // Qt's teardown hides this window: the area reports activations and the focus moves while this
    // window and its screens are half gone, so none of them may react any more.
    disconnect(m_mdiArea, &QMdiArea::subWindowActivated, nullptr, nullptr);
    // Each child's screen is silenced before Qt deletes them, so a late activation or focus change
    // finds no timer running and no connection into it.
    for (QMdiSubWindow *child : m_mdiArea->subWindowList())
        if (QWidget *screen = child->widget())
            silence(screen);
}

void fMain::buildHeader()
{
    PicHeader = new QWidget;
    PicHeader->setObjectName(QStringLiteral("PicHeader"));
    // The buttons take this height, and ResizeHeader centres the labels on it.
    PicHeader->setFixedHeight(TwipsToPixels(375));
    PaintBackground(PicHeader, QColor(0x80, 0x80, 0x80));
    PicHeader->setFont(ScreenFont(9.75, true));

    const QFont buttonFont = ScreenFont(8.25, true);
    cTournament = new QPushButton(QStringLiteral("Tournament"), PicHeader);
    cTournament->setObjectName(QStringLiteral("cTournament"));
    cTournament->setToolTip(QStringLiteral("Set the default tournament"));
    cTournament->setFont(buttonFont);
    cTournament->resize(TwipsToPixels(1260), PicHeader->height());
    cLogin = new QPushButton(QStringLiteral("Login"), PicHeader);
    cLogin->setObjectName(QStringLiteral("cLogin"));
    cLogin->setToolTip(QStringLiteral("Change login"));
    cLogin->setFont(buttonFont);
    cLogin->resize(TwipsToPixels(735), PicHeader->height());
    // The header buttons never take keyboard focus, so clicking them leaves the focus where it
    // was.
    for (QPushButton *button : {cTournament, cLogin})
        button->setFocusPolicy(Qt::NoFocus);

    // Each label starts hidden, shows plain text only, and is watched by this window, so showing
    // it later makes eventFilter run ResizeHeader.
    const auto label = [this](const char *name) {
        auto *l = new QLabel(PicHeader);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        l->hide();
        l->installEventFilter(this);
        return l;
    };
    LabHeader = label("LabHeader");
    lStaffName = label("lStaffName");
    lblMessage = label("lblMessage");
    lblMessage->setFont(ScreenFont(9, true));
    QPalette white = lblMessage->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    lblMessage->setPalette(white);
    xWidth = label("xWidth");
    SetMeasuringLabel(xWidth);

    // The strip itself is watched for resizes and layout requests, which also lead to
    // ResizeHeader.
    PicHeader->installEventFilter(this);
    connect(cTournament, &QPushButton::clicked, this, &fMain::cTournament_Click);
    connect(cLogin, &QPushButton::clicked, this, [this] { ShowLogin(*this); });
}

// A "-" caption yields a separator with empty text and no handler, even if an action was passed.
// Separators and items alike are appended under menu, so list positions match the order of the
// addItem calls.
QAction *fMain::addItem(Menu menu, QMenu *into, const QString &caption, std::function<void()> action)
{
    const bool separator = caption == QLatin1String("-");
    auto *item = new QAction(separator ? QString() : caption, into);
    if (separator)
        item->setSeparator(true);
    else if (action)
        connect(item, &QAction::triggered, this, std::move(action));
    into->addAction(item);
    m_items[static_cast<int>(menu)].append(item);
    return item;
}

// The submenu's own action is recorded under the parent menu, so it takes an index there like an
// item; its entries are added under their own Menu.
QMenu *fMain::addSubmenu(Menu parentMenu, QMenu *into, const QString &caption)
{
    auto *submenu = new QMenu(caption, into);
    into->addMenu(submenu);
    m_items[static_cast<int>(parentMenu)].append(submenu->menuAction());
    return submenu;
}

void fMain::buildMenus()
{
    menuBar()->setStyleSheet(menuStyle);
    // The name is a pointer to a string literal, captured by value, so it stays valid whenever the
    // item is triggered; Open is called only at that point.
    const auto open = [this](const char *name) {
        return [this, name] { Open(QString::fromLatin1(name)); };
    };

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    // File's indices, counting separators and submenus: Players 0, Tournament 1, Linked
    // Tournaments 2, Staff 3, Points Series 4, separator 5, Data Sync 6, Import/Export 7,
    // separator 8, Template 9, System Options 10, separator 11, Clock 12, separator 13, Exit 14.
    addItem(Menu::File, file, QStringLiteral("&Players"), open("fPlayer"));
    addItem(Menu::File, file, QStringLiteral("&Tournament"), open("fTournament"));
    addItem(Menu::File, file, QStringLiteral("&Linked Tournaments"), open("fFlights"));
    addItem(Menu::File, file, QStringLiteral("&Staff"), open("fEmployee"));
    addItem(Menu::File, file, QStringLiteral("P&oints Series"), open("fPointsType"));
    addItem(Menu::File, file, QStringLiteral("-"));
    addItem(Menu::File, file, QStringLiteral("&Data Sync"), [this] { openDataSync(); });
    QMenu *import = addSubmenu(Menu::File, file, QStringLiteral("&Import/Export"));
    addItem(Menu::Import, import, QStringLiteral("&Import/Export Players"), open("fImport"));
    addItem(Menu::Import, import, QStringLiteral("Import &Registrations"), open("fImportRegistrations"));
    addItem(Menu::Import, import, QStringLiteral("Import Resul&ts"), open("fImportResults"));
    addItem(Menu::Import, import, QStringLiteral("Import &Qualifiers"), open("fImportQualifiers"));
    addItem(Menu::File, file, QStringLiteral("-"));
    QMenu *templates = addSubmenu(Menu::File, file, QStringLiteral("T&emplate"));
    addItem(Menu::Template, templates, QStringLiteral("&Prize Pool"), open("TemplateDownload:prize-pool.csv"));
    addItem(Menu::Template, templates, QStringLiteral("P&oints"), open("TemplateDownload:points.csv"));
    addItem(Menu::Template, templates, QStringLiteral("&Countries"), open("TemplateDownload:countries.csv"));
    addItem(Menu::Template, templates, QStringLiteral("&Nationalities"), open("TemplateDownload:nationalities.csv"));
    addItem(Menu::File, file, QStringLiteral("System &Options"), open("fConfig"));
    addItem(Menu::File, file, QStringLiteral("-"));
    // "&Clock" and the separator after it keep their indices but are never shown: the clock is
    // normally started on its own. (Kept out of the menu rather than hidden, since Qt disables a
    // hidden action, and the start-up enables the clock item while it stays unseen.)
    QAction *clock = addItem(Menu::File, file, QStringLiteral("&Clock"), [this] { startClock(); });
    clock->setEnabled(false);
    file->removeAction(clock);
    file->removeAction(addItem(Menu::File, file, QStringLiteral("-")));
    addItem(Menu::File, file, QStringLiteral("&Exit"), [this] { close(); });

    QMenu *seating = menuBar()->addMenu(QStringLiteral("&Seating"));
    seating->setObjectName(QStringLiteral("mnuSeatingChart"));
    addItem(Menu::Seating, seating, QStringLiteral("&Multi-table"), open("fSeatingChartMulti"));
    addItem(Menu::Seating, seating, QStringLiteral("&Single-table"), open("fSeatingChartSingle"));
    addItem(Menu::Seating, seating, QStringLiteral("-"));
    QMenu *addTable = addSubmenu(Menu::Seating, seating, QStringLiteral("S&eats / Tables"));
    addItem(Menu::AddTable, addTable, QStringLiteral("&Multi-table"), open("fAddTablesMulti"));
    addItem(Menu::AddTable, addTable, QStringLiteral("&Single-table"), open("fAddTables"));

    QMenu *receipts = menuBar()->addMenu(QStringLiteral("&Receipts"));
    receipts->setObjectName(QStringLiteral("mnuReceipts"));
    addItem(Menu::Receipts, receipts, QStringLiteral("&Receipts"), open("fReceipt"));
    addItem(Menu::Receipts, receipts, QStringLiteral("R&ebuy"), open("fReceiptRebuyPlayer"));
    addItem(Menu::Receipts, receipts, QStringLiteral("&Addon"), open("fReceiptAddonPlayer"));
    addItem(Menu::Receipts, receipts, QStringLiteral("&Chip Count"), open("fChipCount"));
    addItem(Menu::Receipts, receipts, QStringLiteral("-"));
    addItem(Menu::Receipts, receipts, QStringLiteral("Re&print"), open("fReceiptReprint"));
    addItem(Menu::Receipts, receipts, QStringLiteral("C&ancel"), open("fReceiptCancel"));

    QMenu *results = menuBar()->addMenu(QStringLiteral("R&esults"));
    results->setObjectName(QStringLiteral("mnuResults"));
    addItem(Menu::Results, results, QStringLiteral("&Results / Prize"), open("fPrize"));
    addItem(Menu::Results, results, QStringLiteral("-"));
    addItem(Menu::Results, results, QStringLiteral("&Scores"), open("fPrizeSlots"));
    addItem(Menu::Results, results, QStringLiteral("-"));
    QMenu *prizePool = addSubmenu(Menu::Results, results, QStringLiteral("&Prize Pool"));
    addItem(Menu::PrizePool, prizePool, QStringLiteral("&Multi-table"), open("fPrizePool"));
    addItem(Menu::PrizePool, prizePool, QStringLiteral("&Single-table"), open("fPrizePoolSingle"));
    addItem(Menu::Results, results, QStringLiteral("P&oints"), open("fPoints"));

    QMenu *reports = menuBar()->addMenu(QStringLiteral("Re&ports"));
    reports->setObjectName(QStringLiteral("mnuReport"));
    addItem(Menu::Reports, reports, QStringLiteral("&Player List"), open("fReportPlayerList"));
    addItem(Menu::Reports, reports, QStringLiteral("&Winners"), open("fReportWinnerList"));
    addItem(Menu::Reports, reports, QStringLiteral("&Staff Report"), open("fReportStaffActivity"));
    addItem(Menu::Reports, reports, QStringLiteral("Player &Activity"), open("fReportPlayerActivity"));
    addItem(Menu::Reports, reports, QStringLiteral("&Leaderboard"), open("fReportLeaderboard"));
    addItem(Menu::Reports, reports, QStringLiteral("&Financial"), open("fReportFinancial"));
    addItem(Menu::Reports, reports, QStringLiteral("&Banking"), open("fReportBanking"));
    // Kept in the list at Reports index 7 but not shown.
    addItem(Menu::Reports, reports, QStringLiteral("Slots &Totals"), open("fReportSlotsTotal"))->setVisible(false);

    // The Window menu has no Menu entry: fillWindowMenu rebuilds its items each time it is about
    // to show.
    m_windowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
    m_windowMenu->setObjectName(QStringLiteral("mnuWindow"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, &fMain::fillWindowMenu);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    addItem(Menu::Help, help, QStringLiteral("Check for &new version"), open("CheckForUpgrade"));
    addItem(Menu::Help, help, QStringLiteral("&Compact database"), open("CompactDatabase"));
    // Opened directly rather than by name through Open.
    addItem(Menu::Help, help, QStringLiteral("&User guide"), [] { OpenUserGuide(); });
    addItem(Menu::Help, help, QStringLiteral("&About"), open("fAbout"));
}

void fMain::buildPopUps()
{
    // A seat pop-up gets a hidden first action to hold the player's name and its tag; the header
    // pop-ups get none and hold the tag on the menu itself.
    const auto popUp = [this](const char *name, QAction **holder, const char *holderName) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(name));
        menu->setStyleSheet(menuStyle);
        if (holder) {
            *holder = menu->addAction(QString());
            (*holder)->setObjectName(QString::fromLatin1(holderName));
            (*holder)->setVisible(false);
        }
        return menu;
    };
    // Each item captures its position i, so a click hands the command builder the item's index in
    // the caption list.
    const auto items = [this](QMenu *menu, QList<QAction *> &list, const QStringList &captions,
                              std::function<void(int)> click) {
        for (int i = 0; i < captions.size(); ++i) {
            QAction *item = menu->addAction(captions[i]);
            connect(item, &QAction::triggered, this, [click, i] { click(i); });
            list.append(item);
        }
    };

    // The holder is added before the captioned items, so mnuPopUp1[0] is Reprint Receipt even
    // though the menu's first action is the hidden holder.
    mnuPopUp_Single = popUp("mnuPopUp_Single", &mnuPlayerName1, "mnuPlayerName1");
    items(mnuPopUp_Single, mnuPopUp1,
          {QStringLiteral("&Reprint Receipt"), QStringLiteral("&Cancel Receipt"), QStringLiteral("&Prize"),
           QStringLiteral("&Add Seat"), QStringLiteral("&Close Table")},
          [this](int i) { RunPopUp(SingleSeatCommand(SingleSeatItem(i), Tag(mnuPlayerName1))); });
    // These two single-seat items start hidden.
    mnuPopUp1[int(SingleSeatItem::AddSeat)]->setVisible(false);
    mnuPopUp1[int(SingleSeatItem::CloseTable)]->setVisible(false);

    mnuPopUp_Multi = popUp("mnuPopUp_Multi", &mnuPlayerName2, "mnuPlayerName2");
    items(mnuPopUp_Multi, mnuPopUp2,
          {QStringLiteral("&Reprint Receipt"), QStringLiteral("&Cancel Receipt"), QStringLiteral("&Move"),
           QStringLiteral("&Prize"), QStringLiteral("R&ebuy"), QStringLiteral("&Addon"), QStringLiteral("&Bust")},
          [this](int i) { RunPopUp(MultiSeatCommand(MultiSeatItem(i), Tag(mnuPlayerName2))); });

    mnuPopUp_MultiHead = popUp("mnuPopUp_MultiHead", nullptr, nullptr);
    items(mnuPopUp_MultiHead, mnuPopUp3,
          {QStringLiteral("&Receipt"), QStringLiteral("Add &Seat"), QStringLiteral("Add &Table"),
           QStringLiteral("&Close Tournament"), QStringLiteral("&Delete Table"), QStringLiteral("&Prize Pool")},
          [this](int i) { RunPopUp(MultiHeadCommand(MultiHeadItem(i), Tag(mnuPopUp_MultiHead))); });

    mnuPopUp_SingleHead = popUp("mnuPopUp_SingleHead", nullptr, nullptr);
    items(mnuPopUp_SingleHead, mnuPopUp4,
          {QStringLiteral("&Receipt"), QStringLiteral("Add &Seat"), QStringLiteral("&Close Table"),
           QStringLiteral("&Delete Table"), QStringLiteral("&Prize Pool")},
          [this](int i) { RunPopUp(SingleHeadCommand(SingleHeadItem(i), Tag(mnuPopUp_SingleHead))); });
}

// The item's enum value is used as an index into the captioned items only, so it must follow the
// order of the caption list in buildPopUps.
void fMain::enable(SingleSeatItem item, bool enabled)
{
    mnuPopUp1[int(item)]->setEnabled(enabled);
}

void fMain::enable(MultiSeatItem item, bool enabled)
{
    mnuPopUp2[int(item)]->setEnabled(enabled);
}

void fMain::enable(MultiHeadItem item, bool enabled)
{
    mnuPopUp3[int(item)]->setEnabled(enabled);
}

void fMain::enable(SingleHeadItem item, bool enabled)
{
    mnuPopUp4[int(item)]->setEnabled(enabled);
}

// Answers the stored list itself, so it reflects any items added later under that menu.
const QList<QAction *> &fMain::items(Menu menu) const
{
    return m_items[static_cast<int>(menu)];
}

QAction *fMain::item(Menu menu, int index) const
{
    // QList::value answers nullptr for an index out of range instead of failing.
    return items(menu).value(index);
}

void fMain::SetBackColour(const QColor &colour)
{
    m_mdiArea->setBackground(colour);
}

// Lays out from both ends. cLogin goes flush right at full height, lStaffName just left of it with
// a 150-twip gap, cTournament at the left edge, and LabHeader to its right with the same gap.
// lblMessage keeps its x and is only centred vertically. Example: a 25-pixel strip and a 15-pixel
// label give y = (25 - 15) / 2 = 5.
void fMain::ResizeHeader()
{
    const int height = PicHeader->height();
    const int gap = TwipsToPixels(150);
    const auto centre = [height](QWidget *w) { return (height - w->height()) / 2; };
    cLogin->setGeometry(PicHeader->width() - cLogin->width(), 0, cLogin->width(), height);
    lStaffName->adjustSize();
    lStaffName->move(cLogin->x() - (lStaffName->width() + gap), centre(lStaffName));
    cTournament->setGeometry(0, 0, cTournament->width(), height);
    LabHeader->adjustSize();
    LabHeader->move(cTournament->x() + cTournament->width() + gap, centre(LabHeader));
    lblMessage->adjustSize();
    lblMessage->move(lblMessage->x(), centre(lblMessage));
    // Only sized, never placed.
    xWidth->adjustSize();
}

void fMain::ShowCurrentTournament(const QString &caption)
{
    LabHeader->setText(caption);
    LabHeader->show();
    PicHeader->show();
    ResizeHeader();
}

// A seat pop-up writes the player's name and the tag on its hidden holder, a header pop-up writes
// the tag on the menu. The lambdas in buildPopUps read that tag back when an item is clicked. at
// is passed to QMenu::popup, which takes a screen position.
void fMain::PopUp(PopUpMenu menu, const QStringList &tag, const QPoint &at, const QString &playerName)
{
    QMenu *shown = nullptr;
    QObject *holder = nullptr;
    switch (menu) {
    case PopUpMenu::SingleSeat:
        shown = mnuPopUp_Single;
        holder = mnuPlayerName1;
        mnuPlayerName1->setText(playerName);
        break;
    case PopUpMenu::MultiSeat:
        shown = mnuPopUp_Multi;
        holder = mnuPlayerName2;
        mnuPlayerName2->setText(playerName);
        break;
    case PopUpMenu::MultiHead:
        holder = shown = mnuPopUp_MultiHead;
        break;
    case PopUpMenu::SingleHead:
        holder = shown = mnuPopUp_SingleHead;
        break;
    }
    SetTag(holder, tag);
    shown->popup(at);
}

// Header resizes and layout requests, and a Show of any other watched object (the header labels),
// trigger a relayout. The event is always passed on, never consumed.
bool fMain::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((watched == PicHeader && (type == QEvent::Resize || type == QEvent::LayoutRequest)) ||
        (watched != PicHeader && type == QEvent::Show))
        ResizeHeader();
    return QMainWindow::eventFilter(watched, event);
}

void fMain::closeEvent(QCloseEvent *event)
{
    // The child windows close with the main window; one that refuses keeps both open.
    m_mdiArea->closeAllSubWindows();
    // closeAllSubWindows does not report refusals, so a child still visible afterwards is taken as
    // one that refused.
    for (QMdiSubWindow *child : m_mdiArea->subWindowList()) {
        if (child->isVisible()) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
}

void fMain::fillWindowMenu()
{
    // Clearing deletes the entries the menu owns, so each showing starts from the current children
    // in the area's order.
    m_windowMenu->clear();
    for (QMdiSubWindow *child : m_mdiArea->subWindowList()) {
        QAction *entry = m_windowMenu->addAction(child->windowTitle());
        entry->setCheckable(true);
        entry->setChecked(child == m_mdiArea->activeSubWindow());
        // The QPointer turns null if the child is deleted while the menu is open, and the entry
        // then does nothing.
        connect(entry, &QAction::triggered, this, [this, child = QPointer<QMdiSubWindow>(child)] {
            if (child)
                m_mdiArea->setActiveSubWindow(child);
        });
    }
}

// Hidden children are skipped, and the first visible match by the screen's object name wins.
QMdiSubWindow *fMain::findChildWindow(const QString &name) const
{
    for (QMdiSubWindow *child : m_mdiArea->subWindowList())
        if (child->isVisible() && child->widget() && child->widget()->objectName() == name)
            return child;
    return nullptr;
}

QWidget *fMain::Open(const QString &name)
{
    if (QMdiSubWindow *open = findChildWindow(name)) {
        // When this child is both the recorded and the area's active child, no activation signal
        // will come. A waiting HandOverSelection is therefore delivered directly; otherwise
        // setActiveSubWindow leads to subWindowActivated.
        if (open == m_activeChild && open == m_mdiArea->activeSubWindow()) {
            // Already in front: a sender's pending value still has to reach it.
            if (!mMain::HandOverSelection.isEmpty())
                notifyActivated(open->widget());
        } else {
            m_mdiArea->setActiveSubWindow(open);
        }
        return open->widget();
    }
    // An unknown name opens nothing and answers nullptr.
    const screens::Entry *entry = screens::Find(name);
    if (!entry)
        return nullptr;  // not built yet
    switch (entry->kind) {
    case screens::Kind::Command:
        // Commands and modals answer nullptr; only a child screen is answered.
        entry->run();
        return nullptr;
    case screens::Kind::Modal:
        screens::ShowModal(name, this);
        return nullptr;
    case screens::Kind::Child: {
        QWidget *screen = entry->make();
        // The object name is what findChildWindow matches, so the next Open of the same name finds
        // this child.
        screen->setObjectName(name);
        // Both the screen and its frame are deleted on close, so closing a tab frees both.
        screen->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow *child = m_mdiArea->addSubWindow(screen);
        child->setAttribute(Qt::WA_DeleteOnClose);
        child->show();
        // Activating the new child leads to subWindowActivated, which notifies the screen.
        m_mdiArea->setActiveSubWindow(child);
        return screen;
    }
    }
    return nullptr;
}

// Every child is asked to close even after one refuses, so all that can close do; the answer is
// false if any stayed visible.
bool fMain::CloseAllChildren()
{
    bool allClosed = true;
    for (QMdiSubWindow *child : m_mdiArea->subWindowList()) {
        child->close();
        if (child->isVisible())
            allClosed = false;  // a report still being built refuses; do not wait for it
    }
    return allClosed;
}

// Tournament selection opens only when every child has closed; otherwise the click does nothing.
void fMain::cTournament_Click()
{
    if (CloseAllChildren())
        Open(QStringLiteral("fSelectTournament"));
}

void fMain::openDataSync()
{
    // In automatic mode the other screen opens and the open children are left alone.
    if (!mMain::DataSyncManual) {
        Open(QStringLiteral("fDataSyncAuto"));
        return;
    }
    // The sync rewrites players and the journal under every screen: none may stay open.
    if (!CloseAllChildren()) {
        UnicodeMsgBox(QStringLiteral("The Data Sync cannot start while a screen is busy.\n\n"
                                     "Try again when it has finished."),
                      MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
        return;
    }
    Open(QStringLiteral("fDataSync"));
}

// Started detached, with the clock folder as working directory; the result of the start is not
// checked.
void fMain::startClock()
{
    const QDir clockFolder(QDir(mMain::ProgramFolder()).filePath(QStringLiteral("clock")));
    QProcess::startDetached(clockFolder.filePath(QStringLiteral("pendax")), {}, clockFolder.path());
}

void fMain::RunPopUp(const PopUpCommand &command)
{
    switch (command.kind) {
    case PopUpCommand::Kind::Nothing:
        return;
    case PopUpCommand::Kind::Show: {
        // The value is set before Open, so it is waiting when the screen is notified of its
        // activation, whether it is new, brought forward or already in front.
        mMain::HandOverSelection = command.handOver;
        QWidget *screen = Open(command.screen);
        // The panel is hidden only when Open answered a child screen that has a widget of that
        // name.
        if (screen && command.hideSeatingMatrix)
            if (auto *panel = screen->findChild<QWidget *>(QStringLiteral("fraSeatingMatrix")))
                panel->hide();
        return;
    }
    case PopUpCommand::Kind::Move:
    case PopUpCommand::Kind::Bust: {
        // A move or bust acts only on a visible multi-table chart; with none open, or one of
        // another type, nothing happens.
        QMdiSubWindow *open = findChildWindow(QStringLiteral("fSeatingChartMulti"));
        auto *chart = open ? dynamic_cast<MultiSeatingChart *>(open->widget()) : nullptr;
        if (!chart)
            return;
        if (command.kind == PopUpCommand::Kind::Move)
            chart->MovePlayer(command.tableIndex, command.playerName, command.receiptNumber, command.seatNumber,
                              command.playerNumber);
        else
            chart->Bust(command.tableIndex, command.seatNumber);
        return;
    }
    }
}

// Qt reports nullptr when no child is active. m_activeChild is a QPointer, so it turns null once
// its child is deleted.
void fMain::subWindowActivated(QMdiSubWindow *window)
{
    // Qt also reports the same child again when a modal dialog over it closes: only a change of
    // the active child is an activation.
    if (!window || window == m_activeChild)
        return;
    m_activeChild = window;
    notifyActivated(window->widget());
}

// Screens that are not an ActivatedScreen get no notice.
void fMain::notifyActivated(QWidget *screen)
{
    // A wait on the server lets activations through (the window shown while a connection opens):
    // what the screen reads and rebuilds then waits until the wait has ended.
    if (auto *receiver = dynamic_cast<ActivatedScreen *>(screen))
        db::ServerWait::whenFree(screen, [receiver] { receiver->ScreenActivated(); });
}
