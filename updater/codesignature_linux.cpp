#include "codesignature.h"

bool CodeSignature::isChecked()
{
    return false;
}

CodeSignature::Result CodeSignature::verify(const QString&, const QList<QByteArray>&)
{
    // An ELF program file carries no signature of the system's; the distributor's signed
    // manifest, already checked against the file's SHA-256, is what vouches for it.
    return {Verdict::Accepted, {}};
}
