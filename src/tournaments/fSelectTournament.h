#pragma once
// The tournament picker "Select Tournament": the open tournaments by date and time. In the
// current-tournament mode (the header's "Tournament" button) the row picked becomes the current
// tournament and is shown in the main window's header; in the search mode it is only answered
// in ID().

#include "database/database.h"
#include "formkit/formkit.h"

#include <QDate>
#include <QTime>

#include <optional>

class ListSnapshot;
class QPushButton;
class QTableView;

// The header's caption of the current tournament: " Name   [7/3/2025 19:30] ".
QString CurrentTournamentCaption(const QString &name, const QDate &date, const QTime &time);

class fSelectTournament : public FormDialog {
    Q_OBJECT
public:
    enum class Mode { CurrentTournament, Search };
    // notLinked: only tournaments that belong to no linked tournament.
    explicit fSelectTournament(Mode mode = Mode::CurrentTournament, bool notLinked = false,
                               QWidget *parent = nullptr);
    ~fSelectTournament() override;

    // The id picked in the search mode; 0 until a row is picked.
    qint32 ID() const { return m_id; }

    void RefreshTournamentSelectList();
    // Takes the current row and closes; with no rows nothing happens.
    void ChooseTournament();

    QPushButton *cmdAction[2];
    QTableView *ssDBgrid1;

private:
    void buildControls();

    Mode m_mode;
    bool m_notLinked;
    qint32 m_id = 0;
    std::optional<db::Connection> ListConnection;
    ListSnapshot *ListRecordset;
};
