/*
 * Enables the main window's menu items by the logged-in access level. The login first calls
 * DisableMenus. EnableMenusByLevel then turns on the items whose captions AllowedCaptions derives
 * from menuRules for that level. ApplySlotsRestrictions narrows the set further in the INTSLOTS
 * style. Items are matched by caption text including the "&" marker, so a rule must match an
 * item's caption exactly.
 */
#include "shell/access.h"

#include "formkit/twips.h"
#include "shell/fMain.h"
#include "values/mMain.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace {

// Separator items carry this caption and are never disabled by disableAllBut.
const QString separator = QStringLiteral("-");

// The menus whose items the login works on, by caption; their submenus are reached only through them.
const Menu loginMenus[] = {Menu::File, Menu::Receipts, Menu::Seating, Menu::Results, Menu::Reports, Menu::Help};

// Disables every item of the menu whose caption is none of the kept ones (separators always kept).
void disableAllBut(fMain &main, Menu menu, const QStringList &kept)
{
    for (QAction *item : main.items(menu))
        if (Caption(item) != separator && !kept.contains(Caption(item)))
            item->setEnabled(false);
}

void setEnabled(fMain &main, Menu menu, const QString &caption, bool enabled)
{
    // Every item with the caption in the menu is changed, not only the first.
    for (QAction *item : main.items(menu))
        if (Caption(item) == caption)
            item->setEnabled(enabled);
}

// The level each menu item needs; the operation an item reaches checks the same level.
struct MenuRule {
    const char *caption;
    AccessLevel level;
};
constexpr AccessLevel cashier = AccessLevel::Cashier;
constexpr AccessLevel supervisor = AccessLevel::Supervisor;
constexpr AccessLevel administrator = AccessLevel::Administrator;
// A caption is enabled in every login menu where it appears, so a rule covers all items sharing
// that caption.
const MenuRule menuRules[] = {
    {"&Receipts", cashier}, {"&Banking", cashier}, {"&Chip Count", cashier}, {"R&ebuy", cashier},
    {"&Addon", cashier}, {"C&ancel", cashier}, {"Re&print", cashier}, {"&Staff Report", cashier},
    {"&Results / Prize", cashier},
    {"&Players", supervisor}, {"&Tournament", supervisor}, {"S&eats / Tables", supervisor},
    {"&Player List", supervisor}, {"&Winners", supervisor}, {"&Financial", supervisor},
    {"&Leaderboard", supervisor}, {"&Multi-table", supervisor}, {"&Single-table", supervisor},
    {"Player &Activity", supervisor}, {"&Linked Tournaments", supervisor}, {"&Scores", supervisor},
    {"&Prize Pool", supervisor}, {"P&oints", supervisor},
    {"&Staff", administrator}, {"&Import/Export", administrator}, {"&Data Sync", administrator},
    {"P&oints Series", administrator}, {"System &Options", administrator}, {"&Compact database", administrator},
    {"T&emplate", administrator},
};

}  // namespace

QStringList AllowedCaptions(AccessLevel level, bool dataSyncEnabled)
{
    QStringList allowed;
    for (const MenuRule &rule : menuRules)
        if (HasLevel(level, rule.level) && (dataSyncEnabled || rule.caption != QLatin1String("&Data Sync")))
            allowed << QString::fromUtf8(rule.caption);
    return allowed;
}

void DisableMenus(fMain &main)
{
    disableAllBut(main, Menu::File, {QStringLiteral("&Exit")});
    for (Menu menu : {Menu::Receipts, Menu::Seating, Menu::Results, Menu::Reports})
        disableAllBut(main, menu, {});
    // The Help item is picked by position, not by caption.
    main.item(Menu::Help, 1)->setEnabled(false);
}

void EnableMenusByLevel(fMain &main)
{
    const QStringList allowed = AllowedCaptions(mMain::LoggedInActor().level, mMain::DataSyncEnabled);
    // Only the six login menus are searched; items already enabled stay enabled.
    for (Menu menu : loginMenus)
        for (QAction *item : main.items(menu))
            if (allowed.contains(Caption(item)))
                item->setEnabled(true);
}

void ApplySlotsRestrictions(fMain &main)
{
    // The style must equal "INTSLOTS" exactly; any other text leaves the menus as the login left
    // them.
    if (mMain::SystemStyle != QLatin1String("INTSLOTS"))
        return;
    disableAllBut(main, Menu::File,
                  {QStringLiteral("System &Options"), QStringLiteral("&Staff"), QStringLiteral("&Players"),
                   QStringLiteral("&Exit")});
    disableAllBut(main, Menu::Receipts,
                  {QStringLiteral("C&ancel"), QStringLiteral("Re&print"), QStringLiteral("&Receipts")});
    disableAllBut(main, Menu::Seating, {QStringLiteral("S&eats / Tables"), QStringLiteral("&Single-table")});
    disableAllBut(main, Menu::Results, {QStringLiteral("&Scores")});
    setEnabled(main, Menu::Reports, QStringLiteral("&Banking"), false);
    setEnabled(main, Menu::Reports, QStringLiteral("&Financial"), false);
    // Slots Totals is the only item made visible here; the other report items keep the state the
    // login gave them.
    for (QAction *item : main.items(Menu::Reports)) {
        if (Caption(item) == QLatin1String("Slots &Totals")) {
            item->setVisible(true);
            item->setEnabled(true);
        }
    }
    main.item(Menu::AddTable, 0)->setEnabled(false);
    main.cTournament->hide();
    main.lblMessage->setText(QStringLiteral("Slots Tournament"));
    // The notice moves to 100 twips from the left edge at its current height.
    main.lblMessage->move(TwipsToPixels(100), main.lblMessage->y());
    main.lblMessage->show();
}
