#pragma once
// Salted PBKDF2 hashes for the staff passwords and the site's master password. A stored value
// reads "pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in base64).

#include <QString>

QString HashPassword(const QString &password);
// The rounds a new hash is made with. A hash states its own rounds, so tests, which make a
// database at almost every case, lower it without changing what a login checks.
int &PasswordHashRounds();
// True when the stored value has the form of a hash; anything else was stored as plain text.
bool IsPasswordHash(const QString &stored);
// True when the password gives the stored hash; false for an empty or malformed stored value.
bool VerifyPassword(const QString &password, const QString &stored);
