/*
 * Reduces a configured host text to a base address or the empty text. The two getters run that
 * check on their settings each time they are called.
 */
#include "values/hosts.h"

QString CheckedHostAddress(const QString &setting)
{
    const QUrl url(setting.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return {};
    const bool secure = url.scheme() == QLatin1String("https");
    // Plain HTTP only to this machine, where the tests' server runs.
    const bool local = url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1");
    if (!secure && !local)
        return {};
    QString address = url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (address.endsWith(u'/'))
        address.chop(1);
    return address;
}

QString UpgradeServer()
{
    return CheckedHostAddress(UpgradeHost);
}

QUrl TemplateHost()
{
    const QString address = CheckedHostAddress(TemplateHostSetting);
    return address.isEmpty() ? QUrl() : QUrl(address);
}
