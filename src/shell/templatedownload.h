#pragma once
// File > Template: fetches a missing template from the template host into FilePath, shows how to
// edit it, and opens it with the program registered for it.

#include <QString>

class QWidget;

// The items of the Template submenu, by index: "prize-pool.csv", "points.csv", "countries.csv" and
// "nationalities.csv"; the empty text for any other index.
QString TemplateFileName(int index);

// The spreadsheet check's message stands over the owner, the main window.
void TemplateDownload(int index, QWidget *owner);
