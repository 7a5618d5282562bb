/*
 * Makes and checks the stored hash strings. HashPassword draws a new salt and writes the rounds,
 * salt and key into one string. VerifyPassword reads the rounds and salt back from that string and
 * derives again, so changing PasswordHashRounds affects only hashes made afterwards.
 */
#include "values/passwords.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {
constexpr int KeyLength = 32;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              KeyLength);
}
}  // namespace

int &PasswordHashRounds()
{
    // A function-local static returned by reference, so tests assign a lower count before they
    // hash.
    static int rounds = 60000;
    return rounds;
}

QString HashPassword(const QString &password)
{
    QByteArray salt(16, Qt::Uninitialized);
    // Four 32-bit words from the system generator fill the 16 bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    const int rounds = PasswordHashRounds();
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(rounds)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, rounds).toBase64()));
}

bool IsPasswordHash(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    return parts.size() == 4 && parts[0] == QLatin1String("pbkdf2-sha256");
}

bool VerifyPassword(const QString &password, const QString &stored)
{
    if (!IsPasswordHash(stored))
        return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // A rounds field that is not a number, or is zero or negative, fails before any derivation.
    if (!ok || iterations <= 0)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray actual = derive(password, salt, iterations);
    if (actual.size() != expected.size())
        return false;
    unsigned char difference = 0;  // compare in constant time
    // Every byte is visited even after a difference, so the time taken does not show where the
    // hashes differ.
    for (int i = 0; i < actual.size(); ++i)
        difference |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return difference == 0;
}
