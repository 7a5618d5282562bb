// Reads the program's source and fails where statement text is built from a value: a text that
// reads as SQL followed by .arg(...) or joined with "+" to anything but a fixed text or one of the
// identifier builders below. Values go to the engine as bound parameters, never into the text.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// The files that hold the builders themselves (db::Identifier, the Dialect, the row statements
// of the layer, the schema's DDL): they put checked names and the engine's words into text.
const QStringList builderFiles{QStringLiteral("src/database/database.cpp"), QStringLiteral("src/database/schema.cpp")};

// What may stand in statement text: a checked name, a seat slot column, a list of checked names,
// a term from the Dialect, a db::Condition's text (its values bound), or a fixed text.
bool isAllowedPart(const QString &expression)
{
    static const QRegularExpression allowed(QStringLiteral(
        "^(db::)?(Identifier|SeatColumn|ColumnList)\\("
        "|^([\\w.]+(\\(\\))?(\\.|->))*(dialect\\(\\)|dialect|m_dialect)\\.\\w+\\("
        "|^\\w+\\.sql$"
        "|^(QStringLiteral|QLatin1String|QLatin1Char|QChar)\\(\\s*u?['\"]"
        "|^u?['\"]"));
    return allowed.match(expression.trimmed()).hasMatch();
}

bool readsAsSql(const QString &text)
{
    static const QRegularExpression keyword(QStringLiteral(
        "\\b(SELECT|INSERT|UPDATE|DELETE|CREATE|ALTER|DROP|PRAGMA|WHERE|FROM|JOIN|VALUES|SET|ORDER BY|GROUP BY|AND|OR|LIKE|COALESCE)\\b"));
    return keyword.match(text).hasMatch();
}

// The closing quote of the string or character literal that opens at `open`.
qsizetype closingQuote(const QString &text, qsizetype open)
{
    qsizetype i = open + 1;
    for (; i < text.size() && text[i] != text[open]; ++i) {
        if (text[i] == u'\\')
            ++i;
    }
    return i;
}

// The source with comments blanked and string and character literals kept, lines kept in place.
QString withoutComments(const QString &source)
{
    QString out = source;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        if (c == u'"' || c == u'\'') {
            if (c == u'"' && i > 0 && out[i - 1] == u'R') {
                const qsizetype end = out.indexOf(QStringLiteral(")\""), i);
                i = end < 0 ? out.size() : end + 1;
                continue;
            }
            i = closingQuote(out, i);
        } else if (out.mid(i, 2) == QLatin1String("//")) {
            for (; i < out.size() && out[i] != u'\n'; ++i)
                out[i] = u' ';
        } else if (out.mid(i, 2) == QLatin1String("/*")) {
            for (; i < out.size() && out.mid(i, 2) != QLatin1String("*/"); ++i) {
                if (out[i] != u'\n')
                    out[i] = u' ';
            }
            if (i < out.size())
                out[i] = out[i + 1] = u' ';
            ++i;
        }
    }
    return out;
}

// The end of the balanced bracket that opens at `open`.
qsizetype closingBracket(const QString &text, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'')
            i = closingQuote(text, i);
        else if (c == u'(' || c == u'[' || c == u'{')
            ++depth;
        else if ((c == u')' || c == u']' || c == u'}') && --depth == 0)
            return i;
    }
    return text.size();
}

// The arguments of a call, split at their top-level commas.
QStringList callArguments(const QString &text, qsizetype open, qsizetype close)
{
    QStringList arguments;
    qsizetype start = open + 1;
    for (qsizetype i = start; i < close; ++i) {
        const QChar c = text[i];
        if (c == u'(' || c == u'[' || c == u'{' || c == u'"' || c == u'\'') {
            i = c == u'"' || c == u'\'' ? closingQuote(text, i) : closingBracket(text, i);
        } else if (c == u',') {
            arguments << text.mid(start, i - start);
            start = i + 1;
        }
    }
    arguments << text.mid(start, close - start);
    return arguments;
}

qsizetype skipBlanks(const QString &text, qsizetype i)
{
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

// The operand that follows a "+" at `from`: up to the next top-level + , ; ) or the end.
QString operandAfter(const QString &text, qsizetype from)
{
    qsizetype i = from;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'(' || c == u'[' || c == u'{')
            i = closingBracket(text, i);
        else if (c == u'"' || c == u'\'')
            i = closingQuote(text, i);
        else if (c == u'+' || c == u',' || c == u';' || c == u')' || c == u'}')
            break;
    }
    return text.mid(from, i - from);
}

// The operand that ends before a "+" at `to`: back to the previous top-level ( , = ; { or the start.
QString operandBefore(const QString &text, qsizetype to)
{
    int depth = 0;
    qsizetype i = to - 1;
    for (; i >= 0; --i) {
        const QChar c = text[i];
        if (c == u')' || c == u']')
            ++depth;
        else if ((c == u'(' || c == u'[') && depth-- == 0)
            break;
        else if (depth == 0 && (c == u',' || c == u'=' || c == u';' || c == u'{' || c == u'}' || c == u'+'))
            break;
    }
    return text.mid(i + 1, to - i - 1);
}

// Where statement text of the source is built from a value: "line: text".
QStringList statementsBuiltFromValues(const QString &source)
{
    const QString text = withoutComments(source);
    static const QRegularExpression literals(QStringLiteral("\"(?:[^\"\\\\\\n]|\\\\.)*\"(?:\\s*\"(?:[^\"\\\\\\n]|\\\\.)*\")*"));
    static const QRegularExpression wrapper(QStringLiteral("(QStringLiteral|QLatin1String)\\s*\\(\\s*$"));
    QStringList findings;
    for (auto it = literals.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch literal = it.next();
        if (!readsAsSql(literal.captured()))
            continue;
        qsizetype begin = literal.capturedStart();
        qsizetype end = literal.capturedEnd();
        const QRegularExpressionMatch wrapped = wrapper.match(text.mid(qMax(0, begin - 40), qMin<qsizetype>(begin, 40)));
        if (wrapped.hasMatch()) {
            begin -= wrapped.capturedLength();
            end = skipBlanks(text, end) + 1;
        }
        QStringList parts;
        qsizetype i = skipBlanks(text, end);
        while (text.mid(i, 5) == QLatin1String(".arg(")) {
            const qsizetype close = closingBracket(text, i + 4);
            parts << callArguments(text, i + 4, close);
            i = skipBlanks(text, close + 1);
        }
        if (text.mid(i, 1) == QLatin1String("+") && !QStringLiteral("+=").contains(text.mid(i + 1, 1)))
            parts << operandAfter(text, i + 1);
        qsizetype before = begin - 1;
        while (before >= 0 && text[before].isSpace())
            --before;
        if (before > 0 && text[before] == u'+' && text[before - 1] != u'+')
            parts << operandBefore(text, before);
        if (!std::all_of(parts.cbegin(), parts.cend(), isAllowedPart))
            findings << QStringLiteral("%1: %2").arg(text.left(begin).count(u'\n') + 1).arg(literal.captured().simplified());
    }
    return findings;
}

}  // namespace

class TestSqlText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findsValuesInStatements_data();
    void findsValuesInStatements();
    void noStatementIsBuiltFromAValue();
};

void TestSqlText::findsValuesInStatements_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("findings");
    QTest::newRow("a value by arg") << "c.exec(QStringLiteral(\"DELETE FROM t WHERE id = %1\").arg(id));" << 1;
    QTest::newRow("a value after +") << "c.select(QStringLiteral(\"SELECT a FROM t WHERE b = '\") + typed + u'\\'');"
                                     << 1;
    QTest::newRow("a value before +") << "c.select(where + QStringLiteral(\" ORDER BY id\"));" << 1;
    QTest::newRow("second arg of a chain")
        << "QStringLiteral(\"SELECT %1 FROM t WHERE x = %2\").arg(db::Identifier(c)).arg(v)" << 1;
    QTest::newRow("text over two lines") << "QStringLiteral(\"SELECT a \"\n  \"FROM t WHERE b = %1\").arg(v)" << 1;
    QTest::newRow("identifier builders")
        << "QStringLiteral(\"UPDATE t SET %1 = ? WHERE %2 = ?\").arg(db::Identifier(c), db::SeatColumn(n, QStringLiteral(\"pid\")))"
        << 0;
    QTest::newRow("a dialect term") << "QStringLiteral(\"SELECT a FROM t WHERE \") + c.dialect().equalsIgnoringCase(a)" << 0;
    QTest::newRow("a condition's text") << "sql += QStringLiteral(\" WHERE \") + condition.sql;" << 0;
    QTest::newRow("a message and a comment")
        << "// SELECT %1 FROM t\nQStringLiteral(\"Player %1 has gone\").arg(name)" << 0;
}

void TestSqlText::findsValuesInStatements()
{
    QFETCH(QString, source);
    QFETCH(int, findings);
    const QStringList found = statementsBuiltFromValues(source);
    QVERIFY2(found.size() == findings, qPrintable(found.join(u'\n')));
}

void TestSqlText::noStatementIsBuiltFromAValue()
{
    const QString root = QStringLiteral(KIVOR_SOURCE_DIR);
    QStringList findings;
    int files = 0;
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size() + 1);
        if (builderFiles.contains(relative))
            continue;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        ++files;
        for (const QString &finding : statementsBuiltFromValues(QString::fromUtf8(file.readAll())))
            findings << relative + u':' + finding;
    }
    QVERIFY(files > 0);
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(u'\n')));
}

QTEST_APPLESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
