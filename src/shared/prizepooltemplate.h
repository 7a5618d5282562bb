#pragma once
// The prize-pool template prize-pool.csv: for each range of entry counts, the percentage of the
// prize pool that each paid place takes. Line 1 is a heading; line 2 holds the ranges ("2-10",
// "11-20") from its second cell on; every further line is one place, place 1 first, with its
// percentage in each range's column. Nothing in the system writes it; the manager and the clock
// both read it here.

#include "values/currency.h"

#include <QList>
#include <QString>

// How the cells of line 2 are split: the manager splits at every comma, the clock as CSV fields
// (quotes and blanks around a range allowed).
enum class RangeCells { Commas, CsvFields };

enum class PrizePoolTemplateFault {
    None,
    Format,   // "The prize pool template file is not the correct format"
    Over100,  // "The prize pool cannot be applied because it exceeds 100%"
};

// Why a percentage cell cannot be taken: text that does not begin with a number, a number below
// zero, or one with more whole digits than money holds (15 or more).
enum class PercentCellFault { NoNumber, BelowZero, TooLong };

struct PrizePercentages {
    // Index 0 is place 1; empty when there is no file, no range holds the entries, or a fault.
    QList<Currency> places;
    PrizePoolTemplateFault fault = PrizePoolTemplateFault::None;
    // A percentage cell that cannot be taken: its line and column, counted from 1 as a spreadsheet
    // shows them (the label cell is column 1), and why; line and column are 0 for every other fault.
    int faultLine = 0;
    int faultColumn = 0;
    PercentCellFault faultCell = PercentCellFault::NoNumber;
};

// Reads the percentages for a number of entries from the template at path; a missing file gives
// the empty list without a fault.
PrizePercentages ReadPrizePoolTemplate(const QString &path, int entries, RangeCells cells);

// The message of a fault read from the template at path (information icon, program title); a cell
// that cannot be taken is named by the file, its line and its column.
QString PrizePoolTemplateFaultText(const PrizePercentages &result, const QString &path);
void ShowPrizePoolTemplateFault(const PrizePercentages &result, const QString &path);

// The manager's reading: prize-pool.csv in FilePath, faults shown at once; no places when there is
// none or no column for the number of players.
PrizePercentages LoadPrizePercentages(int players);
