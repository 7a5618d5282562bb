#pragma once
// Reading printed PDF files back in tests with the poppler tools: the words of a page with their
// boxes, the pages, the pictures, and the page drawn as an image.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace testsupport {

// Runs a program to its end and answers what it wrote; the test ends when it fails.
QByteArray RunTool(const QString &program, const QStringList &arguments);

struct PdfWord {
    QString text;
    QRectF box;  // points
};

struct PdfText {
    QSizeF page;  // points
    QList<PdfWord> words;
    const PdfWord *find(const QString &text) const;
    QStringList texts() const;
};

// The words of a page (counted from 1) with their boxes, as pdftotext reads them back.
PdfText ReadPdfText(const QString &pdf, int page = 1);
int PdfPageCount(const QString &pdf);
// The page of each picture in the file, in order.
QList<int> PdfPicturePages(const QString &pdf);

// The first page drawn at 72 dots per inch: one pixel is 20 twips.
QImage Rasterise(const QString &pdf, const QString &prefix);
// The smallest rectangle holding every dark pixel, in twips.
QRectF InkBox(const QImage &image);

}  // namespace testsupport
