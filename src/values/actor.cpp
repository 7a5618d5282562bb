/*
 * Levels compare by their numeric order. A level below the one needed gives the standard refusal
 * text.
 */
#include "values/actor.h"

bool HasLevel(AccessLevel level, AccessLevel needed)
{
    return static_cast<int>(level) >= static_cast<int>(needed);
}

std::optional<QString> RequireLevel(const Actor &actor, AccessLevel needed, const QString &what)
{
    if (HasLevel(actor.level, needed))
        return std::nullopt;
    return SecurityRefusal(what);
}
