/*
 * Prints the two kinds of player card through PrintDocument, after switching to the card printer.
 * Both jobs move the coordinate origin to the sheet's corner and place their texts at fixed twip
 * positions. The plain card also lays out an optional RTF body and a Code 128 barcode made with
 * zint. The magnetic card sends its stripe data as a line of the job and prints rotated text.
 */
#include "players/playercards.h"

#include "output/printing.h"

#include <QDir>
#include <QFileInfo>

#include <zint.h>

#include <cstring>
#include <memory>

namespace {

// Where the plain card's parts lie, in twips from the sheet's corner.
constexpr double BodyLeft = 1984, BodyTop = 3969, BodyRight = 1984, BodyBottom = 1440;
constexpr double CardLeft = 2551.5;
constexpr double NameTop = 13891.5;
constexpr double BarcodeTop = 14345.1;
constexpr double BarcodeWidth = 1950, BarcodeHeight = 300;
// This equals BarcodeTop plus BarcodeHeight (14345.1 + 300), so the number starts right under the
// barcode.
constexpr double NumberTop = 14645.1;

// The magnetic card's texts, upside down, by their reference points.
constexpr double MagneticLeft = 4139.1;
constexpr double MagneticNumberTop = 567;
constexpr double MagneticNameTop = 850.5;

// Coordinates from here on count from the sheet's corner, not from its printable area.
void CountFromSheetCorner(PrintDocument &card)
{
    const QPointF offset = card.physicalOffsetTwips();
    // Shifting the scale origin by the printer's physical offset makes position 0,0 the paper's
    // corner rather than the corner of the printable area.
    card.setScaleOrigin(offset.x(), offset.y());
}

}  // namespace

QString CardName(const QString &firstName, const QString &lastName)
{
    return firstName.trimmed().toUpper() + u' ' + lastName.trimmed().toUpper();
}

QString MagneticTrackText(const QString &playerNumber)
{
    // For number 12345 this gives "~2;12345?".
    return QStringLiteral("~2;") + playerNumber + u'?';
}

QImage Code128Picture(const QString &text)
{
    // The unique_ptr hands the symbol back to ZBarcode_Delete on every exit, including the throws
    // below.
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        throw PrintError("The barcode could not be made");
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    const QByteArray data = text.toUtf8();
    // Codes at or above ZINT_ERROR are failures, while lower nonzero codes are warnings and still
    // leave a bitmap.
    if (ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                   int(data.size()), 0) >= ZINT_ERROR)
        throw PrintError(QStringLiteral("The barcode of \"%1\" could not be made: %2")
                             .arg(text, QString::fromLatin1(symbol->errtxt))
                             .toStdString());
    QImage picture(symbol->bitmap_width, symbol->bitmap_height, QImage::Format_RGB888);
    // zint's bitmap is packed at three bytes per pixel, while QImage pads each line to a four-byte
    // boundary, so every row is copied on its own. The image then owns its pixels after the symbol
    // is freed.
    for (int y = 0; y < symbol->bitmap_height; ++y)
        std::memcpy(picture.scanLine(y), symbol->bitmap + std::size_t(y) * symbol->bitmap_width * 3,
                    std::size_t(symbol->bitmap_width) * 3);
    return picture;
}

void PrintPlayerCard(const QString &firstName, const QString &lastName, const QString &playerNumber,
                     const QString &filesFolder)
{
    SelectCardPrinter();
    // Made before anything is printed, so a number without a barcode starts no sheet.
    const QImage barcode = Code128Picture(playerNumber);
    PrintDocument card(QStringLiteral("Player card"));
    card.setPaperA4();
    card.linePrint();
    CountFromSheetCorner(card);
    card.setFontName(QStringLiteral("Arial"));

    const QString body = QDir(filesFolder).filePath(QStringLiteral("cardbody.rtf"));
    if (QFileInfo::exists(body))
        card.PrintRTF(body, BodyLeft, BodyTop, BodyRight, BodyBottom);

    card.setFontBold(true);
    card.setFontSize(10);
    card.moveTo(CardLeft, NameTop);
    card.PrintUnicodeText(CardName(firstName, lastName), false);
    card.paintPicture(barcode, CardLeft, BarcodeTop, BarcodeWidth, BarcodeHeight);
    card.setFontSize(8);
    card.moveTo(CardLeft, NumberTop);
    card.linePrint(playerNumber);
    card.endDoc();
}

void PrintMagneticCard(const QString &name, const QString &playerNumber)
{
    SelectCardPrinter();
    PrintDocument card(QStringLiteral("Magnetic player card"));
    // The driver takes the stripe's data from the second line of the job.
    card.linePrint();
    card.linePrint(MagneticTrackText(playerNumber));
    CountFromSheetCorner(card);
    card.setFontName(QStringLiteral("Arial"));
    card.setFontBold(false);
    card.setFontSize(8);
    // Each text is turned by 180 degrees about the given reference point, so it reads upside down
    // on the card.
    card.PrintRotatedText(playerNumber, 180, MagneticLeft, MagneticNumberTop);
    card.setFontSize(10);
    card.PrintRotatedText(name.toUpper(), 180, MagneticLeft, MagneticNameTop);
    card.endDoc();
}
