#pragma once
// The site-wide settings of the config row, each declared once: its column and type, the value a
// database starts with, the shared variable that start-up loads it into, whether the clock reads
// it, and the options screen's control that shows it. The base tables, the schema upgrade, the
// loader, the reset, the options screen and its save and the clock all work from this table.

#include "database/database.h"
#include "database/schema.h"
#include "values/currency.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <variant>

namespace config {

// The mMain variable a setting is loaded into; none for the columns that screens read themselves.
using Variable = std::variant<std::monostate, QString *, bool *, qint16 *, Currency *>;

struct Setting {
    QString column;
    db::Role role = db::Role::Text;
    int width = 0;  // the characters a text column holds (and its box takes); 0: no limit
    // What a new database gives the column: the base row's value for a column of the base tables,
    // else what the schema upgrade writes into the row when it adds the column. Invalid: nothing.
    QVariant value;
    // The same in the styles "VELD" and "INTSLOTS", where it differs; invalid: as value.
    QVariant internationalValue;
    Variable variable;
    QString control;     // the options screen's box or tick; empty when it has none
    bool base = false;   // a column of the base tables rather than one the upgrade adds
    bool clock = false;  // the clock reads it as well

    // The value for a row of the style (the column system_style; Null acts as no style).
    QVariant valueFor(const QVariant &style) const;
    schema::Column definition() const;
};

// Every setting, in the order start-up loads them.
const QList<Setting> &Settings();
// The setting of a column; a column that is not in the table is a programming error (it throws).
const Setting &Find(const QString &column);

// The styles "VELD" and "INTSLOTS" ("International" and "International (Slots)").
bool IsInternationalStyle(const QVariant &style);

// Puts every setting's variable back to its start value (empty, false, 0).
void ResetVariables();

}  // namespace config

// A config column read as a Boolean; none when it is Null or cannot be read as one.
std::optional<bool> ConfigBoolean(const QVariant &value);

// Sets the setting's variable from a column value; Null or a value that cannot be converted keeps it.
void AssignConfigVariable(const config::Setting &setting, const QVariant &value);

// Reads a config row's settings into their variables (every one, or those the clock reads), each on
// its own: a column that is missing, Null or unconvertible keeps its variable; then the currency
// symbol by its rule.
enum class ConfigReader { Manager, Clock };
void LoadConfigVariables(db::Query &row, ConfigReader reader);

// The column user_win_csymbol of a config row: True or Null keep CurrencySymbol, False, a missing
// or an unreadable column give "$".
void ReadCurrencySymbolColumn(db::Query &row);

namespace mMain {
// Puts every shared variable back to its start value (empty, 0, false): the shared state, the config
// row's settings and the program's connection.
void ResetState();
}  // namespace mMain
