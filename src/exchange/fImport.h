#pragma once
// "Import/Export Players": the player register out to "kivor.csv" in a chosen folder, or in from
// a chosen CSV file, in the layout of the system style (playercsv.h).

#include "exchange/importscreen.h"

class QPushButton;

class fImport : public ImportScreen {
    Q_OBJECT
public:
    fImport();

    void Import();
    void Export();

    QLabel *Label3;
    QPushButton *Command1;
    QPushButton *Command2;
};
