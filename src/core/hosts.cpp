#include "core/hosts.h"

QUrl TemplateHost()
{
    const QString configured = qEnvironmentVariable("KIVOR_TEMPLATE_HOST").trimmed();
    return QUrl(configured.isEmpty() ? QStringLiteral("https://templates.kivor.example") : configured);
}
