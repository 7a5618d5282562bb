#include "shell/access.h"

#include "core/mMain.h"
#include "core/twips.h"
#include "shell/fMain.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace {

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
    for (QAction *item : main.items(menu))
        if (Caption(item) == caption)
            item->setEnabled(enabled);
}

}  // namespace

QStringList AllowedCaptions(int accessLevel, bool dataSyncEnabled)
{
    QStringList allowed;
    if (accessLevel >= 1)
        allowed << QStringLiteral("&Receipts") << QStringLiteral("&Banking") << QStringLiteral("&Chip Count")
                << QStringLiteral("R&ebuy") << QStringLiteral("&Addon") << QStringLiteral("C&ancel")
                << QStringLiteral("Re&print") << QStringLiteral("&Staff Report") << QStringLiteral("&Results / Prize");
    if (accessLevel >= 2)
        allowed << QStringLiteral("&Players") << QStringLiteral("&Tournament") << QStringLiteral("S&eats / Tables")
                << QStringLiteral("&Player List") << QStringLiteral("&Winners") << QStringLiteral("&Financial")
                << QStringLiteral("&Leaderboard") << QStringLiteral("&Multi-table") << QStringLiteral("&Single-table")
                << QStringLiteral("Player &Activity") << QStringLiteral("&Linked Tournaments")
                << QStringLiteral("&Scores") << QStringLiteral("&Prize Pool") << QStringLiteral("P&oints");
    if (accessLevel >= 3) {
        allowed << QStringLiteral("&Staff") << QStringLiteral("&Import/Export");
        if (dataSyncEnabled)
            allowed << QStringLiteral("&Data Sync");
        allowed << QStringLiteral("P&oints Series") << QStringLiteral("System &Options")
                << QStringLiteral("&Compact database") << QStringLiteral("T&emplate");
    }
    return allowed;
}

void DisableMenus(fMain &main)
{
    disableAllBut(main, Menu::File, {QStringLiteral("&Exit")});
    for (Menu menu : {Menu::Receipts, Menu::Seating, Menu::Results, Menu::Reports})
        disableAllBut(main, menu, {});
    main.item(Menu::Help, 1)->setEnabled(false);
}

void EnableMenusByLevel(fMain &main)
{
    const QStringList allowed = AllowedCaptions(mMain::AccessLevel, mMain::DataSyncEnabled);
    for (Menu menu : loginMenus)
        for (QAction *item : main.items(menu))
            if (allowed.contains(Caption(item)))
                item->setEnabled(true);
}

void ApplySlotsRestrictions(fMain &main)
{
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
    for (QAction *item : main.items(Menu::Reports)) {
        if (Caption(item) == QLatin1String("Slots &Totals")) {
            item->setVisible(true);
            item->setEnabled(true);
        }
    }
    main.item(Menu::AddTable, 0)->setEnabled(false);
    main.cTournament->hide();
    main.lblMessage->setText(QStringLiteral("Slots Tournament"));
    main.lblMessage->move(TwipsToPixels(100), main.lblMessage->y());
    main.lblMessage->show();
}
