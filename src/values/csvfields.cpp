/*
 * Scans the line once with three states: between fields, inside an unquoted field and inside
 * quotes. `start` marks where the kept text of the current field begins, and `cut` counts the
 * trailing characters to drop when the field ends.
 */
#include "values/csvfields.h"

QStringList SplitCsvFields(const QString &line)
{
    enum class State { Between, Plain, Quoted };
    State state = State::Between;
    QStringList fields;
    qsizetype start = 0;
    qsizetype cut = 0;  // trailing characters (blanks, a closing quote) the field does not keep
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        switch (state) {
        case State::Between:
            // A field that holds only blanks keeps them, so blanks do not move its start.
            if (c == u'"') {
                start = i + 1;
                state = State::Quoted;
            } else if (c == u',') {
                fields << QString();
                start = i + 1;
            } else if (c != u' ') {
                start = i;
                cut = 0;
                state = State::Plain;
            }
            break;
        case State::Plain:
            if (c == u' ') {
                ++cut;
            } else if (c == u',') {
                // Trailing blanks are cut off here. In "a b ,x", the comma at 4 has cut 1, so
                // mid(0, 3) gives "a b".
                fields << line.mid(start, i - start - cut);
                cut = 0;
                start = i + 1;
                state = State::Between;
            } else if (c != u'"') {
                cut = 0;
            }
            break;
        case State::Quoted:
            if (c == u'"') {
                // The closing quote enters the unquoted state with cut 1, so the quote itself and
                // any blanks after it are not kept.
                cut = 1;
                state = State::Plain;
            } else if (c != u' ' && c != u',') {
                cut = 0;
            }
            break;
        }
    }
    // The last field is always appended, so an empty line gives one empty field.
    fields << line.mid(start, line.size() - start - cut);
    return fields;
}
