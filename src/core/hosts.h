#pragma once
// The maker's template host: the templates and the online user guide lie at its root. The address
// is set with the environment variable KIVOR_TEMPLATE_HOST; empty when none is set.

#include <QUrl>

QUrl TemplateHost();

// The maker's upgrade server, from the config row's upgrade_host (the clock reads it at start-up);
// empty when none is set.
inline QString UpgradeHost;
