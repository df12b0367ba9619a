#pragma once

#include <QString>

namespace Platform {

// The computer's name as the ERP sees a workstation: the host name's first label, upper case,
// at most 15 characters (the length of a NetBIOS name).
QString computerName();
QString netbiosName(const QString& hostName);

} // namespace Platform
