#pragma once

#include <QString>

// FreeTDS 1.3 reads the certificate authorities it checks a server's certificate against only
// from freetds.conf ("ca file"); no connection-string keyword carries them. For an installation
// that names its authorities file, the client writes a freetds.conf of its own into the user's
// private runtime folder and points FreeTDS at it (FREETDSCONF) before the driver connects.
// That file then stands in for the system's freetds.conf in this process: everything else the
// client needs of FreeTDS travels in the connection string.
namespace FreeTdsConfiguration {

// Throws DatabaseError when the file is missing or the configuration cannot be written.
void useCertificateAuthorities(const QString& certificateAuthorityFile);

} // namespace FreeTdsConfiguration
