#pragma once
// The cash drawer wired to the receipt printer. A kick sends the ESC/POS drawer pulse
// (ESC p 0 25 250) to the printer as a raw job of its own; tests install a recorder instead.

#include <QString>
#include <QStringList>

class CashDrawer {
public:
    virtual ~CashDrawer() = default;
    // Sends the drawer pulse to the printer of that device name; PrintError when it cannot.
    virtual void kick(const QString &printer) = 0;
    // Where kicks go: the ESC/POS drawer unless a recorder is installed.
    static CashDrawer &current();

protected:
    static CashDrawer *install(CashDrawer *drawer);
};

class EscPosCashDrawer final : public CashDrawer {
public:
    void kick(const QString &printer) override;
};

// Counts kicks instead of sending them, while it lives.
class CashDrawerRecorder final : public CashDrawer {
public:
    CashDrawerRecorder() : m_previous(install(this)) {}
    ~CashDrawerRecorder() override { install(m_previous); }
    CashDrawerRecorder(const CashDrawerRecorder &) = delete;
    CashDrawerRecorder &operator=(const CashDrawerRecorder &) = delete;

    void kick(const QString &printer) override { m_kicks << printer; }
    // The printer of each kick, in order.
    const QStringList &kicks() const { return m_kicks; }

private:
    QStringList m_kicks;
    CashDrawer *m_previous;
};

// Opens the drawer on its own: selects ReceiptPrinter and kicks it. Reports nothing: a receipt
// printer that is not installed or a failing kick leaves the drawer shut.
void OpenCashDrawer();
