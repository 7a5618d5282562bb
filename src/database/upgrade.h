#pragma once
// The schema upgrade run at every start: refuses data newer than the program, then brings any
// older database (the base file included) to the full schema, fills the new columns, stamps
// config.data_version and makes the data-sync folders.

#include "database/database.h"

#include <QString>

// The version gate and the upgrade. Returns with the database upgraded; otherwise it closes the
// splash screen, shows why and throws FatalStartupError (data newer than the program, an upgrade
// that failed, or a write lock the user chose not to wait for). The whole upgrade is one write
// session, so a failure leaves the database as it was and the next start tries again.
void UpgradeData();

// True when the table is there; any error gives false.
bool TableExists(const QString &table, db::Connection &connection);
// True when the table has the column (names matched without regard to case); errors are thrown.
bool ColumnExists(const QString &table, const QString &column, db::Connection &connection);
