#pragma once
// Fixtures of the shell tests: screens that tests register in place of the ones other subsystems
// build (they record what the main window hands them), and stored password hashes.

#include "screens/screens.h"
#include "values/mMain.h"
#include "values/passwords.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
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

// Hashing is slow on purpose: each password is hashed once per run.
inline QString hashOf(const QString &password)
{
    static QHash<QString, QString> hashes;
    const QString key = password.trimmed().toUpper();
    if (!hashes.contains(key))
        hashes.insert(key, HashPassword(key));
    return hashes.value(key);
}
