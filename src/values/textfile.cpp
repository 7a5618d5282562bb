#include "values/textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace {

// Windows-1252: Latin-1 but for the printable characters in 0x80..0x9F.
constexpr char16_t windows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool keepsLineLayout(char16_t unit)
{
    return unit == u'\t' || unit == u'\r' || unit == u'\n';
}

// C0 and C1 controls and DEL; tab and the line breaks lay text out.
bool isControl(char16_t unit)
{
    return (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F)) && !keepsLineLayout(unit);
}

// A character's byte in Windows-1252: a character beyond the code page is written as "?", as
// Windows writes it. So is a control character, the C1 controls that the five undefined bytes
// decode to included: the programs that read these files take a NUL for the end of the text, and
// other venues refuse such a line.
unsigned char windows1252Byte(char16_t unit)
{
    if (isControl(unit))
        return '?';
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<unsigned char>(unit);
    const char16_t *found = std::find(std::begin(windows1252High), std::end(windows1252High), unit);
    return found != std::end(windows1252High) ? static_cast<unsigned char>(0x80 + (found - std::begin(windows1252High)))
                                              : '?';
}

}  // namespace

QString DecodeOutsideText(const QByteArray &bytes)
{
    // What Windows programs save as "Unicode": read as anything else, every other byte is a NUL.
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        return utf16.decode(bytes.sliced(2));
    }
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(data.size());
    for (char c : data) {
        const auto byte = static_cast<unsigned char>(c);
        text += (byte >= 0x80 && byte < 0xA0) ? QChar(windows1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

QByteArray EncodeWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes += static_cast<char>(windows1252Byte(c.unicode()));
    return bytes;
}

QString InWindows1252(const QString &text)
{
    QString carried = text;
    for (QChar &c : carried)
        if (windows1252Byte(c.unicode()) == '?')
            c = u'?';
    return carried;
}

QString UnwritableValueNote(const QString &playerNumber, const QString &field)
{
    return playerNumber + QStringLiteral(": ") + field;
}

QByteArray WindowsTextFile(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += EncodeWindows1252(line);
        bytes += "\r\n";
    }
    return bytes;
}

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines << text.mid(start, i - start);
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

bool HoldsControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()); });
}

QString ControlCharactersAsQuestionMarks(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown)
        if (isControl(c.unicode()))
            c = u'?';
    return shown;
}

QString WithoutControlCharacters(const QString &text, Lines lines)
{
    QString kept = text;
    kept.removeIf([lines](QChar c) {
        return isControl(c.unicode()) || (lines == Lines::One && keepsLineLayout(c.unicode()));
    });
    return kept;
}

QString ReadOutsideTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(file.errorString().toStdString());
    return DecodeOutsideText(bytes);
}

void WriteFileAtomically(const QString &path, const QByteArray &contents, bool ownerOnly)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file.errorString().toStdString());
    if (ownerOnly)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(contents) != contents.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}
