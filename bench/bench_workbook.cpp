// Time to write a workbook of 100,000 rows x 10 columns (five text and five number columns)
// through the workbook layer, against libxlsxwriter writing the same cells directly.

#include "output/workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

// MakeData builds every cell before either clock starts, so both writers are timed only on
// writing. Each writer times everything up to the saved file, then deletes the file after stopping
// its clock. The layer numbers rows and columns from 1 and libxlsxwriter from 0, hence the +1 in
// ThroughLayer.
constexpr int Rows = 100000;
constexpr int TextColumns = 5;
constexpr int NumberColumns = 5;

// Cells are stored row by row: cell (r, c) sits at r * TextColumns + c in texts and r *
// NumberColumns + c in numbers, so row 2, number column 3 is numbers[13].
struct Data {
    QStringList texts;  // Rows x TextColumns
    std::vector<double> numbers;  // Rows x NumberColumns
};

Data MakeData()
{
    Data data;
    // Each list holds 500,000 cells, reserved up front so no reallocation happens while filling.
    data.texts.reserve(Rows * TextColumns);
    data.numbers.reserve(Rows * NumberColumns);
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < TextColumns; ++c)
            data.texts.append(QStringLiteral("Player %1 field %2").arg(r).arg(c));
        for (int c = 0; c < NumberColumns; ++c)
            data.numbers.push_back(r * 10.25 + c);
    }
    return data;
}

double ThroughLayer(const Data &data)
{
    QElapsedTimer timer;
    timer.start();
    Workbook book(QStringLiteral("bench-layer"));
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < TextColumns; ++c)
            book.writeText(r + 1, c + 1, data.texts.at(r * TextColumns + c));
        for (int c = 0; c < NumberColumns; ++c)
            book.writeNumber(r + 1, TextColumns + c + 1, data.numbers[size_t(r) * NumberColumns + c]);
    }
    const QString path = book.save();
    const double seconds = timer.nsecsElapsed() / 1e9;
    QFile::remove(path);
    return seconds;
}

double Direct(const Data &data)
{
    const QString path = QDir::temp().filePath(QStringLiteral("bench-direct.xlsx"));
    QElapsedTimer timer;
    timer.start();
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < TextColumns; ++c)
            worksheet_write_string(sheet, r, c, data.texts.at(r * TextColumns + c).toUtf8().constData(), nullptr);
        for (int c = 0; c < NumberColumns; ++c)
            worksheet_write_number(sheet, r, TextColumns + c, data.numbers[size_t(r) * NumberColumns + c], nullptr);
    }
    // workbook_close writes the file and frees the workbook, so the clock stops only after the
    // file exists.
    workbook_close(book);
    const double seconds = timer.nsecsElapsed() / 1e9;
    QFile::remove(path);
    return seconds;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Data data = MakeData();
    // Each way twice, the better time counts, so that a cold cache does not decide.
    const double direct = std::min(Direct(data), Direct(data));
    const double layer = std::min(ThroughLayer(data), ThroughLayer(data));
    std::printf("%d rows x %d columns\n", Rows, TextColumns + NumberColumns);
    std::printf("libxlsxwriter directly: %.3f s\n", direct);
    std::printf("workbook layer:         %.3f s\n", layer);
    // Above 1 the layer is slower, for example 1.5 s against 1.0 s prints 1.50.
    std::printf("ratio:                  %.2f\n", layer / direct);
    return 0;
}
