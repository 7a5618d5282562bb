#pragma once
// "Manual Data Sync": the dialog from which a venue exchanges players and points with the other
// venues through the shared folder. "&Go" asks for the folder, remembers it in the settings file
// and runs the sync (datasync.h); the dialog closes at the end of every run.

#include "formkit/formkit.h"
#include "values/texthelpers.h"

#include <QElapsedTimer>

class QLabel;
class QPushButton;

class fDataSync : public FormDialog {
    Q_OBJECT
public:
    explicit fDataSync(QWidget *parent = nullptr);

    void RunDataSync();

    QLabel *Label1;
    QLabel *Label2;
    QPushButton *Command1;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void showProgress(const QString &text);

    bool m_running = false;
    QElapsedTimer m_drawn;
};

// "Data Sync", shown in place of the manual sync when it is not switched on: its buttons do nothing.
class fDataSyncAuto : public FormDialog {
    Q_OBJECT
public:
    explicit fDataSyncAuto(QWidget *parent = nullptr);

    QPushButton *cmdUpload;
    QPushButton *cmdDownload;
    QLabel *Label1;
};

// The closing message of a run: "DataSync completed", then the files and records passed over and
// the values sent with "?" for what the file cannot carry.
ListedMessage DataSyncCompletedText(const QStringList &notes, const QStringList &unwritable = {});
