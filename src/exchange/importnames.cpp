/*
 * Turns names read from import files into the register's form and builds the SQL condition that
 * finds a player by such a name. SplitPlayerName normalises before it splits, and ExactNameMatch
 * takes the split result.
 */
#include "exchange/importnames.h"

#include "values/texthelpers.h"

#include <algorithm>
#include <array>
#include <utility>

QString NormaliseName(const QString &name)
{
    // Each pair is replaced everywhere, in order; every replacement is plain ASCII or empty, so no
    // later pair acts on an earlier result. For example, Søren becomes Soren before proper-casing,
    // and of the curly quotes only the opening double one is removed.
    static const std::array<std::pair<QString, QString>, 19> replacements{{
        {QStringLiteral("\""), QString()},  {QStringLiteral("ø"), QStringLiteral("o")},
        {QStringLiteral("æ"), QStringLiteral("ae")}, {QStringLiteral("ö"), QStringLiteral("o")},
        {QStringLiteral("ü"), QStringLiteral("u")}, {QStringLiteral("á"), QStringLiteral("a")},
        {QStringLiteral("ó"), QStringLiteral("o")}, {QStringLiteral("ð"), QStringLiteral("o")},
        {QStringLiteral("å"), QStringLiteral("a")}, {QStringLiteral("Ø"), QStringLiteral("O")},
        {QStringLiteral("ã"), QStringLiteral("a")}, {QStringLiteral("Š"), QStringLiteral("S")},
        {QStringLiteral("ž"), QStringLiteral("z")}, {QStringLiteral("è"), QStringLiteral("e")},
        {QStringLiteral("í"), QStringLiteral("i")}, {QStringLiteral("Á"), QStringLiteral("A")},
        {QStringLiteral("Ö"), QStringLiteral("O")}, {QStringLiteral("\u201C"), QString()},
        {QStringLiteral("'"), QString()},
    }};
    QString text = name;
    for (const auto &[find, replacement] : replacements)
        text.replace(find, replacement);
    return ProperCaseName(text);
}

SplitName SplitPlayerName(const QString &name)
{
    const QString normalised = NormaliseName(name);
    // The cut is at the first blank: Mary Ann Smith gives Mary and Ann Smith.
    const qsizetype blank = normalised.indexOf(u' ');
    if (blank < 0)
        return {normalised, QString()};
    return {normalised.left(blank), normalised.mid(blank + 1)};
}

db::Condition ExactNameMatch(const db::Dialect &dialect, const SplitName &name)
{
    const QString whole = db::Folded(name.first + name.last);
    QStringList beginnings;
    db::Condition firstName;
    // Adds one equality per beginning of the folded joined name: a six-letter text such as one
    // from Ann and Lee gives six, from the first letter to the whole. So a player stored as Ann
    // and Lee matches, and so would one stored as An and nLee. An empty name still gives one
    // condition, for the empty beginning.
    for (qsizetype length = 1; length <= std::max<qsizetype>(1, whole.size()); ++length) {
        const db::Condition beginning = db::Dialect::equalsFolded(QStringLiteral("first_name_folded"), whole.left(length));
        beginnings << beginning.sql;
        firstName.params << beginning.params;
    }
    firstName.sql = beginnings.join(QStringLiteral(" OR "));
    db::Condition match;
    match.sql = QStringLiteral("(%1) AND %2 = ?").arg(
        firstName.sql, dialect.concat({QStringLiteral("first_name_folded"), QStringLiteral("last_name_folded")}));
    // The parameters follow the placeholders in order: the beginnings' values first, then the
    // joined name for the final placeholder.
    match.params = firstName.params;
    match.params << whole;
    return match;
}
