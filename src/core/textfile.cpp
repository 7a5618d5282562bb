/*
 * Turns bytes from outside files into text, splits that text into lines, and replaces files as a
 * whole. The bytes are first decoded as strict UTF-8 after a leading byte-order mark is dropped;
 * if that fails, each byte is mapped on its own as Windows-1252. Reading and atomic writing both
 * throw std::runtime_error with Qt's error text when they fail.
 */
#include "core/textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <stdexcept>

QString DecodeOutsideText(const QByteArray &bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Stateless, so one decode call covers the whole buffer, and an invalid or cut-off sequence
    // sets hasError, which chooses the fallback.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    // Windows-1252: Latin-1 but for the printable characters in 0x80..0x9F.
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // The partial UTF-8 result is thrown away; each byte becomes exactly one character, so the
    // text is as long as the data.
    text.clear();
    text.reserve(data.size());
    for (char c : data) {
        const auto byte = static_cast<unsigned char>(c);
        text += (byte >= 0x80 && byte < 0xA0) ? QChar(high[byte - 0x80]) : QChar(byte);
    }
    return text;
}

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // CR, LF and CRLF each end one line: for "a\r\nb" the CR ends "a", i steps over the LF,
        // and start lands on 'b'.
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines << text.mid(start, i - start);
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // A last line without a line break is kept, but text that ends in a break adds no empty last
    // line; empty text gives an empty list.
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

QString ReadOutsideTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    // readAll hands back whatever it got even when it fails, so the device error is checked
    // separately.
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
    // A short write or a failed commit leaves the existing file untouched, because QSaveFile only
    // replaces the target on commit.
    if (file.write(contents) != contents.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}
