#pragma once
// The three tournament import screens: one layout and one run (pick an open tournament and a
// file, confirm, import line by line with the progress shown, then the completion message or the
// reject report "reject.csv" opened with its registered program). What differs between them is
// their texts and their line step (tournamentimport.h).

#include "exchange/importscreen.h"
#include "exchange/tournamentimport.h"

class QComboBox;
class QPushButton;

// Everything by which the three imports differ.
struct TournamentImportKind {
    const char *screen;
    QString caption;
    QString panelCaption;
    QString instructions;      // two lines
    int requiredFields;        // of the first line; 0: not tested
    QString countWords;        // after the count in the confirmation
    QString noticeWords;       // after the count of rejects
    QString reportTitle;
    QString reportHeader;
    QString completion;
    std::function<TournamentImportResult(const TournamentImportSettings &, qint64, const QList<QStringList> &,
                                         const LineProgress &)>
        run;
};

class TournamentImportScreen : public ImportScreen {
    Q_OBJECT
public:
    explicit TournamentImportScreen(const TournamentImportKind &kind, int panelHeight = DefaultPanelHeight,
                                    int shiftLeft = 0);

    // The open tournaments, the current one selected.
    void FillImportTournaments();
    void RunImport();

    QLabel *Label2;
    QLabel *Label3;
    QComboBox *cMultiTable;
    QPushButton *Command1;

protected:
    void Activated() override { FillImportTournaments(); }

private:
    // The file's lines cut into fields; none when the file is refused.
    std::optional<QList<QStringList>> readFile(const QString &path);
    void reportRejects(const TournamentImportResult &result, const QString &tournament);

    TournamentImportKind m_kind;
};

class fImportRegistrations : public TournamentImportScreen {
    Q_OBJECT
public:
    fImportRegistrations();
};

class fImportQualifiers : public TournamentImportScreen {
    Q_OBJECT
public:
    fImportQualifiers();
};

class fImportResults : public TournamentImportScreen {
    Q_OBJECT
public:
    fImportResults();
};
