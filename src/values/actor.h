#pragma once
// Who is acting: the logged-in staff member as every operation receives it in its inputs, and the
// levels of access that the menus and the operations check.

#include <QString>

#include <optional>

enum class AccessLevel { Cashier = 1, Supervisor = 2, Administrator = 3 };

struct Actor {
    AccessLevel level{};  // none (0) until a login
    qint64 staffId = 0;
    QString staffName;
};

// Whether the level allows what needs `needed` (a stored level above 3 acts as 3).
bool HasLevel(AccessLevel level, AccessLevel needed);

// The refusal of what the caller's access level does not allow, for "delete", "manage staff".
inline QString SecurityRefusal(const QString &what)
{
    return QStringLiteral("Your security level does not allow you to ") + what;
}

// The operation's access check: the refusal when the actor's level is below `needed`, else nothing.
std::optional<QString> RequireLevel(const Actor &actor, AccessLevel needed, const QString &what);
