/*
 * Gives the import screens a hidden wait label and progress bar. PlaceProgress positions them,
 * BeginRun shows them, ShowProgress advances the bar and EndRun hides them again. BeginRun and
 * EndRun must come in pairs, since only EndRun enables the listed controls again.
 */
#include "exchange/importscreen.h"

#include "formkit/formkit.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

ImportScreen::ImportScreen(QAnyStringView name, const QString &caption, const QString &panelCaption, int panelHeight)
    : ReportScreen(name, caption, panelCaption, panelHeight)
{
    // Created at the origin and hidden; PlaceProgress gives them their real place.
    Label1 = NewLabel(FramePlus1, "Label1", QString(), {0, 0, 7000, 300});
    Label1->setFont(ScreenFont(11.25, true));
    PaintText(Label1, QColor(16, 84, 197));
    Label1->hide();
    ProgressBar1 = new QProgressBar(FramePlus1);
    PlaceControl(ProgressBar1, "ProgressBar1", {0, 0, 5175, 150});
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
}

void ImportScreen::PlaceProgress(int left, int labelTop, const QList<QWidget *> &disabledWhileRunning)
{
    PlaceControl(Label1, "Label1", {left, labelTop, 7000, 300});
    PlaceControl(ProgressBar1, "ProgressBar1", {left, labelTop + 360, 5175, 150});
    m_disabled = disabledWhileRunning;
}

void ImportScreen::BeginRun(const QString &waitText)
{
    Label1->setText(waitText);
    Label1->show();
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    for (QWidget *control : std::as_const(m_disabled))
        control->setEnabled(false);
    SetBusy(true);
    // Pending events other than user input are handled here, so the label and bar are painted
    // before the long work starts without clicks reaching the screen.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ImportScreen::ShowProgress(int percent)
{
    percent = qBound(0, percent, 100);
    // Skipping an unchanged value limits event processing to about one pass per percent, however
    // many lines there are.
    if (percent == ProgressBar1->value())
        return;
    ProgressBar1->setValue(percent);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ImportScreen::EndRun()
{
    SetBusy(false);
    Label1->hide();
    ProgressBar1->hide();
    for (QWidget *control : std::as_const(m_disabled))
        control->setEnabled(true);
}

QString FolderOfPath(const QString &path)
{
    // C:/data/a.csv gives C:/data/; a path without a forward slash, the empty path included, gives
    // an empty string, since lastIndexOf's -1 plus 1 is 0.
    return path.left(path.lastIndexOf(u'/') + 1);
}
