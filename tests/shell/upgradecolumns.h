/*
 * Adds to the config and staff tables each listed column they lack, typed through the connection's
 * dialect from its role and width. Where a column is added and has a value, that value is written
 * into every existing row. A column already present is skipped, value included, so a second call
 * changes nothing.
 */
#pragma once
// The config and staff columns that the schema upgrade adds, with the values it writes into the
// existing row, for the tests of the screens that need them.

#include "core/currency.h"
#include "core/database.h"

inline void AddUpgradeColumns(db::Connection &c)
{
    using db::Role;
    // One column to add: the table and column names, the role and width that typeWord turns into
    // the column type (width 0 for the non-text roles here), and the value to write.
    struct Added {
        const char *table;
        const char *column;
        Role role;
        int width;
        QVariant value;  // invalid: none written
    };
    // An invalid QVariant, for the two columns added without writing any value.
    const QVariant none;
    const QList<Added> columns{
        {"config", "receipt_header", Role::Text, 30, QStringLiteral("POKER TOURNAMENT RECEIPT")},
        {"config", "receipt_footer_2", Role::Text, 60, none},
        {"config", "print_receipts", Role::Boolean, 0, true},
        {"config", "print_reference_no", Role::Boolean, 0, true},
        {"config", "print_received_by", Role::Boolean, 0, true},
        {"config", "print_fees", Role::Boolean, 0, false},
        {"config", "mag_cards", Role::Boolean, 0, false},
        {"config", "playernumber", Role::Text, 50, QStringLiteral("Player number")},
        {"config", "player_no_digits", Role::WideWhole, 0, 8},
        {"config", "auto_player_no", Role::Boolean, 0, false},
        {"config", "nickname", Role::Text, 50, QStringLiteral("Nickname")},
        {"config", "nickname_blank", Role::Boolean, 0, false},
        {"config", "nickname_duplicates", Role::Boolean, 0, false},
        {"config", "nationality", Role::Text, 50, QStringLiteral("Nationality")},
        {"config", "mobile", Role::Text, 50, QStringLiteral("Mobile / Cell")},
        {"config", "use_fpp", Role::Boolean, 0, false},
        {"config", "fpp_percent", Role::Money, 0, QVariant::fromValue(Currency())},
        {"config", "fpp_value", Role::Money, 0, QVariant::fromValue(Currency())},
        {"config", "datasync", Role::Boolean, 0, false},
        {"config", "datasync_manual", Role::Boolean, 0, false},
        {"config", "datasync_url", Role::Text, 100, QString()},
        {"config", "datasync_date", Role::Date, 0, QDate(2000, 1, 1)},
        {"config", "hide_tourny", Role::Boolean, 0, true},
        {"config", "stop_single_table_duplicate", Role::Boolean, 0, false},
        {"config", "start_multiseatingchart", Role::Boolean, 0, false},
        {"config", "clock_24hr", Role::Boolean, 0, false},
        {"config", "user_win_csymbol", Role::Boolean, 0, false},
        {"config", "auto_program_upgrade", Role::Boolean, 0, true},
        {"config", "webservice_lookup", Role::Boolean, 0, false},
        {"config", "webservice_url", Role::Text, 80, QString()},
        {"config", "webservice_query", Role::LongText, 0, QString()},
        {"config", "webservice_response", Role::LongText, 0, QString()},
        {"config", "payment_1", Role::Text, 33, QStringLiteral("Non-cash")},
        {"config", "payment_2", Role::Text, 33, QStringLiteral("<D>Cash")},
        {"config", "payment_3", Role::Text, 33, QStringLiteral("Satellite")},
        {"config", "payment_4", Role::Text, 33, QStringLiteral("Credit Card")},
        {"config", "payment_5", Role::Text, 33, QStringLiteral("Online Entry")},
        {"config", "payment_6", Role::Text, 33, QStringLiteral("External Satellite")},
        {"config", "payment_7", Role::Text, 33, QString()},
        {"config", "data_version", Role::Text, 50, QStringLiteral("2.1.0")},
        {"staff", "all_player_fields", Role::Boolean, 0, none},
    };
    for (const Added &a : columns) {
        const QString table = QString::fromLatin1(a.table);
        const QString column = QString::fromLatin1(a.column);
        // Skipping existing columns also leaves their stored values alone, so a test's own values
        // survive a repeat call.
        if (c.columnExists(table, column))
            continue;
        // Table and column names cannot be bound parameters, so they go into the statement text;
        // the value is bound in the UPDATE below.
        c.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, c.dialect().typeWord(a.role, a.width)));
        // The UPDATE has no WHERE, so every existing row gets the value; receipt_footer_2 and
        // all_player_fields are added with none written.
        if (a.value.isValid())
            c.exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column), {a.value});
    }
}
