#pragma once
// Text files from outside: lines end at CR, LF or CRLF; UTF-16 when the file begins with its
// byte-order mark (either byte order), else UTF-8 (a byte-order mark skipped), or Windows-1252 when
// the bytes are not valid UTF-8. Files for other systems are written in Windows-1252 with CR LF
// line ends.

#include <QByteArray>
#include <QString>
#include <QStringList>

QString DecodeOutsideText(const QByteArray &bytes);
QStringList SplitLines(const QString &text);
// Whether the text holds a control character other than tab, CR and LF (U+0000 to U+001F, U+007F
// to U+009F): no value of a line read from outside may hold one, as the database and the files of
// other systems cannot carry it whole.
bool HoldsControlCharacter(const QString &text);
// The text with "?" for each such character, as the files for other systems carry it.
QString ControlCharactersAsQuestionMarks(const QString &text);
// The text without such characters; a text of one line loses its tabs and line breaks too.
enum class Lines { One, Many };
QString WithoutControlCharacters(const QString &text, Lines lines);
// Text in Windows-1252, the code page of the files other card-room systems read: a character the
// code page does not hold, or a control character other than tab, CR and LF (C1 controls
// included), is written as "?".
QByteArray EncodeWindows1252(const QString &text);
// The text as the encoding above carries it: each character it cannot write becomes "?". A value
// that differs from its own carried text cannot be written whole.
QString InWindows1252(const QString &text);
// The note that lists such a value: "4711: First Name".
QString UnwritableValueNote(const QString &playerNumber, const QString &field);
// The lines as a Windows text file: Windows-1252, every line, the last one included, ending in CR LF.
QByteArray WindowsTextFile(const QStringList &lines);
// Reads a whole file; throws std::runtime_error with the reason when it cannot be read.
QString ReadOutsideTextFile(const QString &path);
// Replaces a file as a whole (never half written); throws std::runtime_error on failure.
void WriteFileAtomically(const QString &path, const QByteArray &contents, bool ownerOnly = false);
