#pragma once
// The maker's template host: the templates and the online user guide lie at its root. The address
// can be set with the environment variable KIVOR_TEMPLATE_HOST.

#include <QUrl>

QUrl TemplateHost();
