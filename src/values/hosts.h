#pragma once
// The maker's two hosts, from the config row: upgrade_host (the upgrade server, read by the manager
// and the clock) and template_host (the templates and the online user guide at its root). Both are
// empty until set; no screen edits them (the README gives the statement that does).
//
// Only an https:// address counts, its certificate checked, or plain http://127.0.0.1 for a server
// on this machine: a checksum beside a download proves only a whole transfer, not its sender.

#include <QString>
#include <QUrl>

inline QString UpgradeHost;
inline QString TemplateHostSetting;

// The setting as a base address without a trailing "/", or the empty text when it is no address of
// the kinds above (another scheme, login details in it, no host).
QString CheckedHostAddress(const QString &setting);

// The upgrade server's base address; empty when none is set.
QString UpgradeServer();
// The template host's base address; empty when none is set.
QUrl TemplateHost();
