#include "output/imagesize.h"

#include "values/currency.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>

namespace {

// Ends the reading of one format: its answer is then "not recognised".
struct ReadFailure {};

// The file's bytes, addressed by positions counted from 1 as the formats' descriptions count them.
class HeaderBytes {
public:
    explicit HeaderBytes(QByteArrayView data) : m_data(data) {}
    qint64 length() const { return m_data.size(); }
    quint8 at(qint64 position) const
    {
        if (position < 1 || position > m_data.size())
            throw ReadFailure{};
        return static_cast<quint8>(m_data[position - 1]);
    }
    QByteArrayView view() const { return m_data; }

private:
    QByteArrayView m_data;
};

// high x 256 + low as a 16-bit signed value: a high byte of 128 or more does not fit.
qint32 BytePairValue(quint8 low, quint8 high)
{
    if (high >= 128)
        throw ReadFailure{};
    return high * 256 + low;
}

quint8 BitsThatFit(int bits)
{
    if (bits > 255)
        throw ReadFailure{};
    return static_cast<quint8>(bits);
}

// Only the low 16 bits of a 32-bit side are read; a side that needs the upper ones (65536 pixels
// or more) does not fit either, rather than being read as its low bits alone.
void RequireZero(const HeaderBytes &bytes, qint64 first, qint64 second)
{
    if (bytes.at(first) != 0 || bytes.at(second) != 0)
        throw ReadFailure{};
}

template <typename Reader>
ImageInfo Guarded(Reader reader)
{
    try {
        return reader();
    } catch (const ReadFailure &) {
        return ImageInfo{};
    }
}

ImageInfo ReadPngInfo(const HeaderBytes &bytes)
{
    return Guarded([&] {
        ImageInfo info;
        RequireZero(bytes, 17, 18);
        RequireZero(bytes, 21, 22);
        info.PixelWidth = BytePairValue(bytes.at(20), bytes.at(19));
        info.PixelHeight = BytePairValue(bytes.at(24), bytes.at(23));
        const int depth = bytes.at(25);
        switch (bytes.at(26)) {
        case 0: info.BitsPerPixel = BitsThatFit(depth); break;
        case 2: info.BitsPerPixel = BitsThatFit(depth * 3); break;
        case 3: info.BitsPerPixel = 8; break;
        case 4: info.BitsPerPixel = BitsThatFit(depth * 2); break;
        case 6: info.BitsPerPixel = BitsThatFit(depth * 4); break;
        default: throw ReadFailure{};
        }
        info.ImageType = ImageInfo::Png;
        return info;
    });
}

ImageInfo ReadGifInfo(const HeaderBytes &bytes)
{
    return Guarded([&] {
        ImageInfo info;
        info.PixelWidth = BytePairValue(bytes.at(7), bytes.at(8));
        info.PixelHeight = BytePairValue(bytes.at(9), bytes.at(10));
        info.BitsPerPixel = static_cast<quint8>((bytes.at(11) & 7) + 1);
        info.ImageType = ImageInfo::Gif;
        return info;
    });
}

ImageInfo ReadBmpInfo(const HeaderBytes &bytes)
{
    return Guarded([&] {
        ImageInfo info;
        RequireZero(bytes, 21, 22);
        // A top-down picture (negative height) has 0xFF in byte 24 and does not fit.
        info.PixelWidth = BytePairValue(bytes.at(19), bytes.at(20));
        info.PixelHeight = BytePairValue(bytes.at(23), bytes.at(24));
        RequireZero(bytes, 25, 26);
        info.BitsPerPixel = bytes.at(29);
        info.ImageType = ImageInfo::Bmp;
        return info;
    });
}

// The position of the first start-of-image marker followed by a marker's lead byte, or -1.
qint64 FindJpegStart(const HeaderBytes &bytes)
{
    const qsizetype index = bytes.view().indexOf(QByteArrayView("\xFF\xD8\xFF", 3));
    return index < 0 ? -1 : index + 1;
}

// Walks the segments from the start marker to the first baseline, extended, progressive or
// lossless frame header (SOF0 to SOF3).
ImageInfo ReadJpegInfo(const HeaderBytes &bytes, qint64 start)
{
    return Guarded([&] {
        ImageInfo info;
        qint64 p = start + 2;
        for (;;) {
            if (p > bytes.length())
                throw ReadFailure{};
            const quint8 code = bytes.at(p);
            if (code == 0xFF) {
                ++p;
            } else if (code >= 0xC0 && code <= 0xC3) {
                info.PixelHeight = BytePairValue(bytes.at(p + 5), bytes.at(p + 4));
                info.PixelWidth = BytePairValue(bytes.at(p + 7), bytes.at(p + 6));
                info.BitsPerPixel = BitsThatFit(bytes.at(p + 8) * 8);
                info.ImageType = ImageInfo::Jpeg;
                return info;
            } else {
                p += BytePairValue(bytes.at(p + 2), bytes.at(p + 1)) + 1;
            }
        }
    });
}

ImageInfo ReadImageBytes(const HeaderBytes &bytes)
{
    ImageInfo answer;
    if (bytes.length() >= 3) {
        const quint8 b1 = bytes.at(1), b2 = bytes.at(2), b3 = bytes.at(3);
        ImageInfo found;
        if (b1 == 0x89 && b2 == 'P' && b3 == 'N')
            found = ReadPngInfo(bytes);
        else if (b1 == 'G' && b2 == 'I' && b3 == 'F')
            found = ReadGifInfo(bytes);
        else if (b1 == 'B' && b2 == 'M')
            found = ReadBmpInfo(bytes);
        if (found.ImageType != ImageInfo::NotRecognised)
            answer = found;
    }
    if (answer.ImageType == ImageInfo::NotRecognised) {
        const qint64 start = FindJpegStart(bytes);
        if (start > 0) {
            const ImageInfo jpeg = ReadJpegInfo(bytes, start);
            if (jpeg.ImageType != ImageInfo::NotRecognised)
                answer = jpeg;
        }
    }
    return answer;
}

}  // namespace

namespace modImage {

ImageInfo ReadImageInfo(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImageInfo{};
    const qint64 size = file.size();
    if (size <= 0)
        return ImageInfo{};
    // The JPEG search may run over the whole file: map it rather than copy it.
    if (const uchar *mapped = file.map(0, size))
        return ReadImageBytes(HeaderBytes(QByteArrayView(mapped, size)));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ImageInfo{};
    return ReadImageBytes(HeaderBytes(data));
}

void GetLogoSize(const QString &path, qint32 targetHeight)
{
    LogoWidth = 0;
    LogoHeight = 0;
    if (targetHeight <= 0 || !QFileInfo(path).isFile())
        return;
    const ImageInfo info = ReadImageInfo(path);
    if (info.PixelWidth == 0 || info.PixelHeight == 0)
        return;
    const double ratio = double(info.PixelHeight) / targetHeight;
    LogoWidth = static_cast<qint32>(RoundHalfEven(info.PixelWidth / ratio));
    LogoHeight = targetHeight;
}

}  // namespace modImage
