#pragma once
// Fixtures of the shell tests: screens that tests register in place of the ones other subsystems
// build (they record what the main window hands them), and stored password hashes.

#include "screens/screens.h"
#include "values/mMain.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QPasswordDigestor>
#include <QStringList>
#include <QWidget>

// A child screen that reads and clears HandOverSelection each time it is activated.
class Receiver : public QWidget, public ActivatedScreen {
public:
    Receiver()
    {
        auto *panel = new QGroupBox(this);
        panel->setObjectName(QStringLiteral("fraSeatingMatrix"));
    }
    void ScreenActivated() override
    {
        seen << mMain::HandOverSelection.take();
    }
    bool matrixVisible() const { return !findChild<QWidget *>(QStringLiteral("fraSeatingMatrix"))->isHidden(); }

    QList<HandOver> seen;  // the value found at each activation
};

// A screen that refuses to close, as a report does while it is being built.
class BusyScreen : public QWidget {
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// The multi-table chart's calls from the seat pop-up.
class ChartRecorder : public Receiver, public MultiSeatingChart {
public:
    void MovePlayer(int tableIndex, const QString &playerName, int receiptNumber, int seatNumber,
                    const QString &playerNumber) override
    {
        calls << QStringLiteral("Move %1|%2|%3|%4|%5")
                     .arg(tableIndex)
                     .arg(playerName)
                     .arg(receiptNumber)
                     .arg(seatNumber)
                     .arg(playerNumber);
    }
    void Bust(int tableIndex, int seatNumber) override
    {
        calls << QStringLiteral("Bust %1|%2").arg(tableIndex).arg(seatNumber);
    }
    QStringList calls;
};

inline void RegisterReceivers(const QStringList &names)
{
    for (const QString &name : names)
        screens::RegisterChild(name, [] { return new Receiver; });
}

inline void RegisterModals(const QStringList &names)
{
    for (const QString &name : names)
        screens::RegisterModal(name, [] { return new QDialog; });
}

// A stored hash of the text exactly as given, in the program's form but of one round: the login
// takes the rounds from the stored value, so a row need not pay the program's own cost of hashing
// at every login it tries.
inline QString oneRoundHash(const QString &exact)
{
    const QByteArray salt = QByteArrayLiteral("fixture salt 16b");
    const QByteArray key =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, exact.toUtf8(), salt, 1, 32);
    return QStringLiteral("pbkdf2-sha256$1$%1$%2")
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

// A staff password as the staff screen stores it: trimmed and upper-cased.
inline QString hashOf(const QString &password)
{
    return oneRoundHash(password.trimmed().toUpper());
}
