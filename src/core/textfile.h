#pragma once
// Text files from outside: lines end at CR, LF or CRLF; UTF-8 (a byte-order mark skipped), or
// Windows-1252 when the bytes are not valid UTF-8.

#include <QByteArray>
#include <QString>
#include <QStringList>

QString DecodeOutsideText(const QByteArray &bytes);
QStringList SplitLines(const QString &text);
// Reads a whole file; throws std::runtime_error with the reason when it cannot be read.
QString ReadOutsideTextFile(const QString &path);
// Replaces a file as a whole (never half written); throws std::runtime_error on failure.
void WriteFileAtomically(const QString &path, const QByteArray &contents, bool ownerOnly = false);
