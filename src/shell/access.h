#pragma once
// The main window's menu items by access level: the login disables them, then enables those whose
// captions the logged-in level allows, and the INTSLOTS style cuts them down to the slots set.

#include "values/actor.h"

#include <QStringList>

class fMain;

// The captions a level allows (its own and those of every lower level; above 3 acts as 3).
// "&Data Sync" only when dataSyncEnabled.
QStringList AllowedCaptions(AccessLevel level, bool dataSyncEnabled);

// Disables the items of File (but "&Exit"), Seating, Receipts, Results and Reports, and Help
// "&Compact database". Separators and submenu items are left alone.
void DisableMenus(fMain &main);
// Enables the items of the six menus whose captions mMain::AccessLevel allows; never disables.
void EnableMenusByLevel(fMain &main);
// In the INTSLOTS style: the slots set of items, "Slots &Totals" shown, the Tournament button
// hidden and the "Slots Tournament" notice shown. Nothing in any other style.
void ApplySlotsRestrictions(fMain &main);
