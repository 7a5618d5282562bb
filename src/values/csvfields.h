#pragma once
// One line of comma-separated text as the blinds files and the prize-pool template write it.

#include <QString>
#include <QStringList>

// Splits a line into its fields (at least one): blanks around a field are dropped, blanks inside
// it remain; a field may be quoted to hold commas, and the quotes and any blanks after the closing
// quote are dropped. A doubled quote inside quotes is kept as written, a quote inside an unquoted
// field stays part of it, and a quoted field that is never closed runs to the end of the line.
QStringList SplitCsvFields(const QString &line);
