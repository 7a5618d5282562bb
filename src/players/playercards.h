#pragma once
// The printed player cards on the card printer: the plain A4 card (an optional body laid out by the
// venue in cardbody.rtf, then the name, a Code 128 barcode of the player number and the number
// near its foot) and the magnetic card (the stripe line, then the number and name upside down).
// A card goes to the card printer of the settings or nowhere: a printer that is "None" or not
// installed, like any other failure, is a PrintError.

#include <QImage>
#include <QString>

// The name as the cards print it: first and last name trimmed and in capitals, one blank between.
QString CardName(const QString &firstName, const QString &lastName);

// The line the card printer's driver encodes on track 2 of the stripe: "~2;", the number, "?".
QString MagneticTrackText(const QString &playerNumber);

// The Code 128 barcode of the text, one pixel to a module, without the text under it.
QImage Code128Picture(const QString &text);

// The plain card of the player; the body is the file "cardbody.rtf" in the folder when it exists.
void PrintPlayerCard(const QString &firstName, const QString &lastName, const QString &playerNumber,
                     const QString &filesFolder);

// The magnetic card: the name is upper-cased again here; the number goes on the stripe and on the
// card exactly as given.
void PrintMagneticCard(const QString &name, const QString &playerNumber);
