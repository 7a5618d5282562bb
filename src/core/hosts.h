#pragma once
// The maker's template host: the templates and the online user guide lie at its root. The address
// is set with the environment variable KIVOR_TEMPLATE_HOST; empty when none is set.

#include <QUrl>

QUrl TemplateHost();
