#pragma once
// The pixel size of a picture file read from its header, without decoding the picture, and the
// size in twips at which the slips draw it.

#include <QString>

struct ImageInfo {
    enum Type : quint8 { Png = 1, Gif = 2, Jpeg = 3, Bmp = 4, NotRecognised = 255 };
    quint8 ImageType = NotRecognised;
    qint32 PixelWidth = 0;   // 0 to 32767; 0 when not read
    qint32 PixelHeight = 0;  // 0 to 32767; 0 when not read
    quint8 BitsPerPixel = 0;
};

namespace modImage {

// The size in twips of the last picture measured by GetLogoSize; 0 x 0 when it was unusable.
inline qint32 LogoWidth = 0;
inline qint32 LogoHeight = 0;

// Sets LogoHeight to the target height (twips) and LogoWidth to the width that keeps the
// picture's aspect ratio; both 0 when the file is missing or its size cannot be read.
void GetLogoSize(const QString &path, qint32 targetHeight);

// Recognises PNG, GIF, BMP and JPEG (the JPEG start may follow other data). Sides above 32767
// pixels, unknown formats and read errors give the type NotRecognised with the sizes 0.
ImageInfo ReadImageInfo(const QString &path);

}  // namespace modImage
