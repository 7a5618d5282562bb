#pragma once
// The player part of the cashier's desks: finding a player by the typed number, the number box's
// key rule, and the "Player Selection" and "Player Detail" panels of the desks with their OK, Search
// and Player Activity buttons. The found player is the shared SelectedPlayerId.

#include "database/database.h"
#include "formkit/formkit.h"

#include <QObject>
#include <QString>

#include <optional>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// A player as the desks show them.
struct FoundPlayer {
    qint64 id = 0;
    QString name;    // first name, one blank, last name
    QString detail;  // the nickname line, the street and the suburb in brackets
    QString number;  // as stored
    qint64 fppPoints = 0;
};

// The player whose number has the typed number's value ("007" finds 7; an empty box looks up 0).
std::optional<FoundPlayer> FindPlayerByNumber(db::Connection &connection, const QString &typed);

// The same for a desk: none after telling the cashier that the number was not found, or that the
// database failed (a failure is no answer: the player may well be in the register), and then no
// player is selected (SelectedPlayerId 0).
std::optional<FoundPlayer> LookUpTypedPlayer(const QString &typed, QWidget *owner);

// What a key typed into a desk's number box does. Enter looks the number up; Backspace and keys
// that type nothing pass; a box already holding PlayerNoDigits characters drops any other key and
// looks the number up; other non-digits are dropped.
enum class NumberKey { Pass, Drop, LookUp };
NumberKey DeskNumberKey(const QKeyEvent &key, const QString &boxText);

// The controls of the player panels, under the names the desks give them: a desk holds them too,
// shared from its panels.
struct DeskPlayerControls {
    QLabel *Label1 = nullptr, *Label7 = nullptr;
    QLineEdit *tNumber = nullptr;
    QPushButton *cOK = nullptr, *cSearch = nullptr;
    QLabel *lName = nullptr, *lPlayerDetail = nullptr;
    QPushButton *cmdPlayerActivity = nullptr;
};

// The two player panels on a desk. OK, Enter and a completed number ask the desk to look the
// number up (lookUpAsked); Search puts the picked player's number in the box and asks the same, and
// on a desk that adds players, the picker's "Add New Player" asks the desk for a new player
// (newPlayerAsked).
class DeskPlayerPanels : public QObject, public DeskPlayerControls {
    Q_OBJECT
public:
    struct Layout {
        const char *selectionName;
        TwipsArea selection;
        const char *detailName;
        TwipsArea detail;
        QString numberCaption;  // Label1
        bool addsPlayers = false;
    };
    DeskPlayerPanels(QWidget *parent, const Layout &layout);

    // Empties the box and the player, and forgets the shared player.
    void clear();
    // Looks the box's number up: shows the player and makes it the shared one, or says the number
    // was not found (the box keeps its text). Answers the player found.
    std::optional<FoundPlayer> lookUp();

    QGroupBox *selection, *detail;

Q_SIGNALS:
    void lookUpAsked();
    void newPlayerAsked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search();
    QWidget *m_desk;
    bool m_addsPlayers;
};
