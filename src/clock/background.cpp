/*
 * Decodes a JPEG with FreeImage, rescales it with Lanczos3 only when its size differs from the
 * requested one, and copies it into a 32-bit QImage, returning a null image at any failed step.
 */
#include "clock/background.h"

#include <QFile>

#include <FreeImage.h>

namespace pendax {

QImage LoadRescaledBackground(const QString &path, const QSize &size)
{
    // A zero or negative size returns a null image before the file is opened.
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    FIBITMAP *picture = FreeImage_Load(FIF_JPEG, QFile::encodeName(path).constData(), 0);
    if (!picture)
        return {};
    const auto width = static_cast<unsigned>(size.width());
    const auto height = static_cast<unsigned>(size.height());
    // The source is unloaded whether or not the rescale succeeds.
    if (FreeImage_GetWidth(picture) != width || FreeImage_GetHeight(picture) != height) {
        FIBITMAP *rescaled = FreeImage_Rescale(picture, size.width(), size.height(), FILTER_LANCZOS3);
        FreeImage_Unload(picture);
        picture = rescaled;
        if (!picture)
            return {};
    }
    FIBITMAP *rgb = FreeImage_ConvertTo32Bits(picture);
    FreeImage_Unload(picture);
    if (!rgb)
        return {};
    QImage image(size, QImage::Format_RGB32);
    // The row pitch is the QImage's own padded line length, and TRUE writes the rows top-down, so
    // the picture is not upside down.
    FreeImage_ConvertToRawBits(image.bits(), rgb, static_cast<int>(image.bytesPerLine()), 32, FI_RGBA_RED_MASK,
                               FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE);
    FreeImage_Unload(rgb);
    return image;
}

}  // namespace pendax
