/*
 * Looks players up by the number typed into a desk's box and runs the two player panels built from
 * it. FindPlayerByNumber reads one row on the connection it is given and turns it into a
 * FoundPlayer. LookUpTypedPlayer wraps that for a desk: it uses the read connection, tells the
 * cashier about a miss or a database error, and clears SelectedPlayerId in both cases.
 * DeskPlayerPanels builds the panels and filters the number box's keys through DeskNumberKey. OK,
 * Enter and a completed number only emit lookUpAsked; the call to lookUp fills the labels and sets
 * SelectedPlayerId. Search sets the shared id and the box before asking the same.
 */
#include "desk/deskplayer.h"

#include "formkit/dialogs.h"
#include "players/fPlayerActivity.h"
#include "players/fSelectPlayer.h"
#include "players/playerrecord.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace mMain;

std::optional<FoundPlayer> FindPlayerByNumber(db::Connection &connection, const QString &typed)
{
    const QString number = PlayerNumberValue(typed);
    // The comparison is on the dialect's digitsValue of the stored number against the typed value.
    // An empty value is sent as "0", so an empty box looks up number 0 and never binds an empty
    // string. When several rows share one value, ORDER BY id LIMIT 1 returns the row with the
    // lowest id.
    db::Query q = connection.select(
        QStringLiteral("SELECT id, first_name, last_name, nickname, street, suburb, fpp_points, player_number "
                       "FROM players WHERE %1 = ? ORDER BY id LIMIT 1")
            .arg(connection.dialect().digitsValue(QStringLiteral("player_number"))),
        {number.isEmpty() ? QStringLiteral("0") : number});
    if (!q.next())
        return std::nullopt;
    FoundPlayer player;
    player.id = q.integer(QStringLiteral("id"));
    player.name = q.text(QStringLiteral("first_name")) + u' ' + q.text(QStringLiteral("last_name"));
    // The nickname line is added only when the nickname holds more than blanks, and its newline
    // starts the street on the next line. For example, nickname "Ace", street "1 High St" and
    // suburb "Kew" give "<NicknameCaption>: Ace\n1 High St (Kew)".
    if (!q.text(QStringLiteral("nickname")).trimmed().isEmpty())
        player.detail = NicknameCaption + QStringLiteral(": ") + q.text(QStringLiteral("nickname")) + u'\n';
    player.detail += q.text(QStringLiteral("street"));
    if (!q.text(QStringLiteral("suburb")).trimmed().isEmpty())
        player.detail += QStringLiteral(" (") + q.text(QStringLiteral("suburb")) + u')';
    // The number is kept as stored, not as typed, so lookUp can write the stored form back into
    // the box.
    player.number = q.text(QStringLiteral("player_number"));
    player.fppPoints = q.integer(QStringLiteral("fpp_points"));
    return player;
}

std::optional<FoundPlayer> LookUpTypedPlayer(const QString &typed, QWidget *owner)
{
    std::optional<FoundPlayer> player;
    // Only the look-up itself is guarded. A DbError clears the selection, shows the error and
    // returns none, exactly as a miss does, even though the player may exist.
    try {
        db::Connection &connection = db::ReadConnection();
        player = FindPlayerByNumber(connection, typed);
    } catch (const db::DbError &error) {
        SelectedPlayerId = 0;
        ShowDbError(error, owner, QStringLiteral("%1\n\nThe player could not be looked up."));
        return std::nullopt;
    }
    // A miss also resets SelectedPlayerId, so a desk never keeps the previous player after a
    // number that was not found.
    if (!player) {
        SelectedPlayerId = 0;
        UnicodeMsgBox(ProperCaseKeepCapitals(PlayerNumberCaption) + QStringLiteral(" not found"), MsgButtons::Ok,
                      MsgIcon::Information, QString(), owner);
    }
    return player;
}

// The checks run in this order: Enter, then Backspace and keys that type nothing, then the
// full-box rule, and only then the digit test. So once the box holds PlayerNoDigits characters,
// any key that types, a digit included, starts a look-up instead of adding a character.
NumberKey DeskNumberKey(const QKeyEvent &key, const QString &boxText)
{
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        return NumberKey::LookUp;
    if (key.key() == Qt::Key_Backspace || key.text().isEmpty())
        return NumberKey::Pass;  // Backspace, and keys that type nothing (arrows, Tab)
    // A complete number is looked up by the next key, whatever it types.
    if (boxText.size() == PlayerNoDigits)
        return NumberKey::LookUp;
    const QChar typed = key.text().at(0);
    return typed >= u'0' && typed <= u'9' ? NumberKey::Pass : NumberKey::Drop;
}

// m_desk is the parent's top-level window. It owns the messages, the picker and the activity
// screen opened from these panels.
DeskPlayerPanels::DeskPlayerPanels(QWidget *parent, const Layout &layout)
    : QObject(parent), m_desk(parent->window()), m_addsPlayers(layout.addsPlayers)
{
    selection = NewPanel(parent, layout.selectionName, QStringLiteral("Player Selection"), layout.selection);
    Label1 = NewLabel(selection, "Label1", layout.numberCaption, {120, 330, 3000, 255});
    tNumber = NewBox(selection, "tNumber", {120, 600, 4200, 480}, 50);
    tNumber->setFont(ScreenFont(14.25));
    cOK = NewButton(selection, "cOK", QStringLiteral("&OK"), {4440, 630, 1800, 405});
    Label7 = NewLabel(selection, "Label7", QStringLiteral("Don't know the number?"), {120, 1500, 3000, 255});
    cSearch = NewButton(selection, "cSearch", QStringLiteral("&Search"), {4440, 1440, 1800, 405});

    detail = NewPanel(parent, layout.detailName, QStringLiteral("Player Detail"), layout.detail);
    lName = NewLabel(detail, "lName", QString(), {120, 300, 6200, 300});
    lName->setFont(ScreenFont(9, true));
    lPlayerDetail = NewLabel(detail, "lPlayerDetail", QString(), {120, 660, 6200, 780});
    lPlayerDetail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdPlayerActivity = NewButton(detail, "cmdPlayerActivity", QStringLiteral("Player &Activity"), {120, 1500, 2400, 405});

    // The filter sees every key pressed in tNumber before the box does, and passes it, drops it or
    // turns it into lookUpAsked.
    tNumber->installEventFilter(this);
    // OK only emits lookUpAsked; looking up and acting on the player found is left to whoever
    // handles the signal.
    connect(cOK, &QPushButton::clicked, this, &DeskPlayerPanels::lookUpAsked);
    connect(cSearch, &QPushButton::clicked, this, &DeskPlayerPanels::search);
    connect(cmdPlayerActivity, &QPushButton::clicked, this, [this] { ShowPlayerActivity(m_desk); });
}

void DeskPlayerPanels::clear()
{
    // The shared id is reset, and the box is enabled again whatever state it was left in.
    SelectedPlayerId = 0;
    tNumber->setEnabled(true);
    tNumber->clear();
    lName->clear();
    lPlayerDetail->clear();
}

std::optional<FoundPlayer> DeskPlayerPanels::lookUp()
{
    const std::optional<FoundPlayer> player = LookUpTypedPlayer(tNumber->text(), m_desk);
    // On a miss both labels are emptied but the box keeps the typed text, so the cashier can
    // correct it.
    if (!player) {
        lName->clear();
        lPlayerDetail->clear();
        return player;
    }
    // The id is cast to qint32 for SelectedPlayerId. The box is then rewritten with the stored
    // number, so typing "7" may show a stored "007".
    SelectedPlayerId = static_cast<qint32>(player->id);
    lName->setText(player->name);
    lPlayerDetail->setText(player->detail);
    tNumber->setText(player->number);
    return player;
}

// Cancel, and "Add New Player" on a desk that adds none, leave the desk, and the player it shows,
// as they were.
void DeskPlayerPanels::search()
{
    fSelectPlayer picker(m_desk);
    ExecModal(picker);
    const std::optional<PlayerChoice> choice = picker.choice();
    // An empty choice returns at once and leaves the box, the labels and SelectedPlayerId
    // untouched.
    if (!choice)
        return;
    if (choice->addNew) {
        if (m_addsPlayers) {
            // On a desk that adds no players, "Add New Player" does nothing at all.
            SelectedPlayerId = 0;  // the new player's dialog adds rather than edits
            Q_EMIT newPlayerAsked();
        }
        return;
    }
    // The id is set from the picker first. The look-up that lookUpAsked asks for then sets it
    // again from the row found, or clears it on a miss.
    SelectedPlayerId = choice->playerId;
    tNumber->setText(choice->playerNumber);
    Q_EMIT lookUpAsked();
}

bool DeskPlayerPanels::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on tNumber are handled here; everything else goes to the base class filter.
    if (watched != tNumber || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    // Returning true swallows the key: a dropped key never reaches the box, and the key that
    // starts a look-up is not typed into it.
    switch (DeskNumberKey(*static_cast<QKeyEvent *>(event), tNumber->text())) {
    case NumberKey::Pass:
        return false;
    case NumberKey::Drop:
        return true;
    case NumberKey::LookUp:
        Q_EMIT lookUpAsked();
        return true;
    }
    // Reached only for a value outside the three NumberKey cases; such a key passes.
    return false;
}
