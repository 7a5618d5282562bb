#pragma once
// The clock's background picture: a JPEG rescaled to the window with the Lanczos3 filter, in
// memory, once per resize, so painting never scales it again.

#include <QImage>
#include <QSize>
#include <QString>

namespace pendax {

// The picture at path at the given size in pixels; a picture already of that size is used as it
// is. A null image when the file cannot be decoded as JPEG.
QImage LoadRescaledBackground(const QString &path, const QSize &size);

}  // namespace pendax
