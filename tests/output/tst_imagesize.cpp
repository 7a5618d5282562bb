/*
 * Tests modImage::ReadImageInfo and modImage::GetLogoSize on image files written to a temporary
 * folder. Some pictures are encoded by Qt's own image writers. Others are headers built byte by
 * byte, which reach cases the writers will not produce: odd colour types, sizes past 32767,
 * top-down bitmaps, JPEG frames after application segments, and truncated or foreign data. Each
 * row's bytes go through write(), which gives every row a new file.
 */
#include "output/imagesize.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Puts the most significant byte first: 13 becomes 00 00 00 0D.
QByteArray BigEndian32(quint32 value)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char(value >> (24 - 8 * i));
    return out;
}

// Puts the least significant byte first and keeps only the first `bytes` bytes, dropping any
// higher ones.
QByteArray LittleEndian(quint32 value, int bytes)
{
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        out[i] = char(value >> (8 * i));
    return out;
}

// The signature and image header chunk of a PNG file: enough for the reader.
QByteArray PngHeader(quint32 width, quint32 height, int depth, int colourType)
{
    // The 8-byte signature, then the header chunk's length of 13, its type, width, height, bit
    // depth, colour type and three zero bytes. Four zero bytes stand where the chunk's CRC goes,
    // so reading the size must not need a valid CRC.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + BigEndian32(13) + "IHDR" + BigEndian32(width) + BigEndian32(height)
           + char(depth) + char(colourType) + QByteArray(3, '\0') + QByteArray(4, '\0');
}

QByteArray GifHeader(quint16 width, quint16 height, quint8 packed)
{
    // The logical screen width and height, each two bytes with the low byte first, then the packed
    // field and two zero bytes.
    return QByteArray("GIF89a") + LittleEndian(width, 2) + LittleEndian(height, 2) + char(packed) + QByteArray(2, '\0');
}

QByteArray BmpHeader(qint32 width, qint32 height, quint16 bits)
{
    // "BM" and 12 zero bytes, then a 40-byte info header: signed width and height, 1 plane, the
    // bit count and 24 zero bytes. A negative height marks a top-down bitmap.
    return QByteArray("BM") + QByteArray(12, '\0') + LittleEndian(40, 4) + LittleEndian(quint32(width), 4)
           + LittleEndian(quint32(height), 4) + LittleEndian(1, 2) + LittleEndian(bits, 2) + QByteArray(24, '\0');
}

QByteArray Segment(quint8 marker, const QByteArray &payload)
{
    // The stored length counts its own two bytes, so a 14-byte payload is stored as 16.
    const int length = payload.size() + 2;
    return QByteArray(1, '\xFF') + char(marker) + char(length >> 8) + char(length & 0xFF) + payload;
}

// The payload is the precision 8, the height before the width, the component count and three bytes
// per component.
QByteArray FrameHeader(quint8 marker, quint16 width, quint16 height, quint8 components)
{
    QByteArray payload;
    payload += char(8);
    payload += char(height >> 8);
    payload += char(height & 0xFF);
    payload += char(width >> 8);
    payload += char(width & 0xFF);
    payload += char(components);
    payload += QByteArray(3 * components, '\x11');
    return Segment(marker, payload);
}

// A JPEG whose frame header follows three application segments and a fill byte.
QByteArray JpegWithSegments(quint8 frameMarker, quint16 width, quint16 height, quint8 components)
{
    // The segment filled with 0xFF bytes and the lone 0xFF after it require the reader to skip
    // segments by their length and to pass over fill bytes before the frame marker.
    return QByteArray("\xFF\xD8", 2) + Segment(0xE0, QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14))
           + Segment(0xE1, QByteArray(300, 'x')) + Segment(0xED, QByteArray(20, '\xFF')) + QByteArray(1, '\xFF')
           + FrameHeader(frameMarker, width, height, components) + QByteArray("\xFF\xD9", 2);
}

// Encodes into memory. A failed encoding stops the whole run, because every row built from it
// would be wrong.
QByteArray Encoded(const QImage &image, const char *format, bool progressive = false)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qFatal("cannot encode a test picture: %s", qPrintable(writer.errorString()));
    return buffer.data();
}

// An Indexed8 picture gets a three-colour table and is filled with index 1. Any other format is
// filled with one colour.
QImage Picture(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    if (format == QImage::Format_Indexed8) {
        image.setColorTable({qRgb(0, 0, 0), qRgb(200, 10, 10), qRgb(255, 255, 255)});
        image.fill(1);
    } else {
        image.fill(QColor(20, 120, 200, 180));
    }
    return image;
}

}  // namespace

class TestImageSize : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readImageInfo_data();
    void readImageInfo();
    void logoSize_data();
    void logoSize();

private:
    QString write(const QByteArray &bytes);
    // This folder and everything in it are removed when the test object is destroyed.
    QTemporaryDir m_dir;
    int m_files = 0;
};

QString TestImageSize::write(const QByteArray &bytes)
{
    // Counting up gives each call a new name (picture1, picture2 and so on), so no row reads a
    // file left by another row.
    const QString path = m_dir.filePath(QStringLiteral("picture%1").arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a test picture");
    return path;
}

void TestImageSize::readImageInfo_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bits");

    // Type 1 is PNG, and 8-bit RGBA gives 4 × 8 = 32 bits per pixel.
    QTest::newRow("png rgba 8-bit") << Encoded(Picture(321, 123, QImage::Format_ARGB32), "png") << 1 << 321 << 123 << 32;
    QTest::newRow("png palette") << Encoded(Picture(40, 30, QImage::Format_Indexed8), "png") << 1 << 40 << 30 << 8;
    QTest::newRow("png grey 16-bit") << PngHeader(7, 9, 16, 0) << 1 << 7 << 9 << 16;
    // For these headers, bits per pixel is the depth times the channels: 16-bit RGB is 3 × 16 = 48
    // and 8-bit grey with alpha is 2 × 8 = 16.
    QTest::newRow("png rgb 16-bit") << PngHeader(7, 9, 16, 2) << 1 << 7 << 9 << 48;
    QTest::newRow("png grey alpha") << PngHeader(7, 9, 8, 4) << 1 << 7 << 9 << 16;
    // An unrecognised file gives type 255 with width, height and bits all 0.
    QTest::newRow("png unknown colour type") << PngHeader(7, 9, 8, 5) << 255 << 0 << 0 << 0;
    QTest::newRow("png 32767 wide") << PngHeader(32767, 2, 8, 6) << 1 << 32767 << 2 << 32;
    QTest::newRow("png 40000 wide") << PngHeader(40000, 2, 8, 6) << 255 << 0 << 0 << 0;
    // 65636 is 65536 + 100, so a reader that kept only the low 16 bits would see 100.
    QTest::newRow("png 65636 wide is not read as 100") << PngHeader(65636, 2, 8, 6) << 255 << 0 << 0 << 0;
    // 22 bytes end partway through the height.
    QTest::newRow("png truncated header") << PngHeader(7, 9, 8, 6).left(22) << 255 << 0 << 0 << 0;
    // GIF bits come from the low three bits of the packed field plus one: 0xF7 gives 7 + 1 = 8 and
    // 0x80 gives 0 + 1 = 1.
    QTest::newRow("gif packed 0xF7") << GifHeader(500, 250, 0xF7) << 2 << 500 << 250 << 8;
    QTest::newRow("gif packed 0x80") << GifHeader(16, 16, 0x80) << 2 << 16 << 16 << 1;
    QTest::newRow("gif 40000 high") << GifHeader(16, 40000, 0x80) << 255 << 0 << 0 << 0;
    QTest::newRow("bmp bottom-up") << Encoded(Picture(64, 48, QImage::Format_RGB32), "bmp") << 4 << 64 << 48 << 24;
    // The bottom-up bitmap written by Qt is read, but the same data with a negative height is not.
    QTest::newRow("bmp top-down") << BmpHeader(64, -48, 24) << 255 << 0 << 0 << 0;
    QTest::newRow("bmp 40000 wide") << BmpHeader(40000, 48, 24) << 255 << 0 << 0 << 0;
    QTest::newRow("jpeg baseline") << Encoded(Picture(333, 222, QImage::Format_RGB32), "jpeg") << 3 << 333 << 222 << 24;
    QTest::newRow("jpeg progressive") << Encoded(Picture(90, 45, QImage::Format_RGB32), "jpeg", true) << 3 << 90 << 45
                                      << 24;
    QTest::newRow("jpeg grey") << Encoded(Picture(12, 34, QImage::Format_Grayscale8), "jpeg") << 3 << 12 << 34 << 8;
    // JPEG bits are 8 per component: three components give 24 and one gives 8.
    QTest::newRow("jpeg after application segments") << JpegWithSegments(0xC0, 1024, 768, 3) << 3 << 1024 << 768 << 24;
    QTest::newRow("jpeg after other bytes") << QByteArray("some other data first") + JpegWithSegments(0xC1, 10, 20, 1)
                                            << 3 << 10 << 20 << 8;
    QTest::newRow("jpeg 40000 wide") << JpegWithSegments(0xC0, 40000, 20, 3) << 255 << 0 << 0 << 0;
    // 32 components, and frame marker 0xC5 in the next row, are both rejected even though the size
    // fields are valid.
    QTest::newRow("jpeg 32 components") << JpegWithSegments(0xC0, 10, 20, 32) << 255 << 0 << 0 << 0;
    QTest::newRow("jpeg lossless sof5 unrecognised") << JpegWithSegments(0xC5, 10, 20, 3) << 255 << 0 << 0 << 0;
    QTest::newRow("jpeg start without frame") << QByteArray("\xFF\xD8\xFF\xE0\x00\x04xy", 8) << 255 << 0 << 0 << 0;
    QTest::newRow("text file") << QByteArray("Just a line of text.\r\nAnd another.\r\n") << 255 << 0 << 0 << 0;
    QTest::newRow("two bytes") << QByteArray("BM") << 255 << 0 << 0 << 0;
    // An empty file reads as unrecognised, just like the two-byte and text rows.
    QTest::newRow("empty file") << QByteArray() << 255 << 0 << 0 << 0;
}

void TestImageSize::readImageInfo()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bits);
    const ImageInfo info = modImage::ReadImageInfo(write(bytes));
    QCOMPARE(int(info.ImageType), type);
    QCOMPARE(info.PixelWidth, width);
    QCOMPARE(info.PixelHeight, height);
    QCOMPARE(int(info.BitsPerPixel), bits);
}

void TestImageSize::logoSize_data()
{
    QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("logoWidth");
    QTest::addColumn<int>("logoHeight");

    // The logo is scaled to `target` in height, and its width keeps the picture's proportions: 400
    // × 200 at 1215 gives 2430 × 1215.
    QTest::newRow("400 x 200 logo") << Encoded(Picture(400, 200, QImage::Format_RGB32), "jpeg") << 1215 << 2430 << 1215;
    QTest::newRow("seat picture") << PngHeader(100, 70, 8, 6) << 350 << 500 << 350;
    // 3 x 2 at 350: 525 exactly; 5 x 4 at 350: 437.5, a half, to the even 438.
    QTest::newRow("exact") << GifHeader(3, 2, 0) << 350 << 525 << 350;
    // 5 × 4 at 350 gives 437.5, which rounds to the even 438.
    QTest::newRow("half to even") << GifHeader(5, 4, 0) << 350 << 438 << 350;
    QTest::newRow("top-down bmp") << BmpHeader(64, -48, 24) << 1215 << 0 << 0;
    QTest::newRow("text file") << QByteArray("not a picture") << 1215 << 0 << 0;
    // A zero width, an unreadable picture or a missing file all set both sizes to 0.
    QTest::newRow("zero width") << GifHeader(0, 20, 0) << 350 << 0 << 0;
    QTest::newRow("missing file") << QByteArray() << 1215 << 0 << 0;
}

void TestImageSize::logoSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, target);
    QFETCH(int, logoWidth);
    QFETCH(int, logoHeight);
    // Both globals start at 77, so a row expecting 0 proves that GetLogoSize wrote them and did
    // not just leave them unchanged.
    modImage::LogoWidth = 77;
    modImage::LogoHeight = 77;
    // Empty bytes mean the path names a file that is never written.
    const QString path = bytes.isEmpty() ? m_dir.filePath(QStringLiteral("no-such-logo.jpg")) : write(bytes);
    modImage::GetLogoSize(path, target);
    QCOMPARE(modImage::LogoWidth, logoWidth);
    QCOMPARE(modImage::LogoHeight, logoHeight);
}

QTEST_MAIN(TestImageSize)
#include "tst_imagesize.moc"
