/*
 * Tests root, then broken link, then folder; a drive's root is also a directory, so it goes first.
 */
#include "filetypetexts.h"

#include <QFileInfo>

QString FileTypeTexts::type(const QFileInfo& info) const
{
    if (info.isRoot())
        return QStringLiteral("Sürücü");
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("Kısayol");
    if (info.isDir())
        return QStringLiteral("Klasör");
    return QFileIconProvider::type(info);
}
