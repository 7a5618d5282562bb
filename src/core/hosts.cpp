#include "core/hosts.h"

QUrl TemplateHost()
{
    // A variable that is unset or only blanks gives an empty QUrl.
    const QString configured = qEnvironmentVariable("KIVOR_TEMPLATE_HOST").trimmed();
    return configured.isEmpty() ? QUrl() : QUrl(configured);
}
