#pragma once
// What the import and export screens share: the report screens' frame (a maximised child window
// with its panel kept in the middle, busy while the pointer is the hourglass) with the wait label
// and the progress bar that a run shows, and the buttons it disables meanwhile.

#include "screens/reportscreen.h"

#include <QList>

class QLabel;
class QProgressBar;

class ImportScreen : public ReportScreen {
    Q_OBJECT
public:
    ImportScreen(QAnyStringView name, const QString &caption, const QString &panelCaption,
                 int panelHeight = DefaultPanelHeight);

    QLabel *Label1;
    QProgressBar *ProgressBar1;

protected:
    // Places the wait label and the bar (twips, on the panel) and names the controls a run disables.
    void PlaceProgress(int left, int labelTop, const QList<QWidget *> &disabledWhileRunning);
    // Busy: the wait text and the bar at 0 shown, the controls disabled, the pointer the hourglass.
    void BeginRun(const QString &waitText);
    // The bar at the whole percentage; the window is redrawn only when it changes.
    void ShowProgress(int percent);
    void EndRun();

private:
    QList<QWidget *> m_disabled;
};

// The part of a path up to and including its last separator.
QString FolderOfPath(const QString &path);
