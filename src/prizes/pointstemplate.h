#pragma once
// The points template points.csv in the files folder: for each points structure and each range of
// player counts, the points of place 1, 2, 3, ... Line 1 names each column's structure, line 2 is
// free, line 3 holds each column's range ("11-20"), and every further line is one place. Cells
// are split at every comma, unquoted and untrimmed; column 0 holds labels and never yields points.
// The system only reads the file.

#include "values/currency.h"

#include <QList>
#include <QString>
#include <QStringList>

// The structures to offer, in the order they first appear in line 1, each once (letter case
// ignored); the last cell of line 1 is never offered. Empty without a file.
QStringList LoadPointsStructureNames(const QString &path);

struct PointsStructure {
    QList<Currency> places;   // index 0 is place 1; empty when the template gives no place
    bool malformed = false;   // "The prize pool template file is not the correct format"
};

// The points of the structure (blanks and letter case ignored) for the number of players: the
// leftmost column of that name whose range holds it, read down to its first place that reads 0.
PointsStructure LoadPointsStructure(const QString &path, int players, const QString &structure);

// The template in the files folder (mMain::FilePath).
QString PointsTemplatePath();
