#pragma once

#include <QFileIconProvider>

// The type column of the file dialogs in Turkish: Qt's Turkish catalogue leaves the names of
// folders, drives and shortcuts in English ("Folder"). Files keep the system's description of
// their kind.
class FileTypeTexts : public QFileIconProvider
{
public:
    QString type(const QFileInfo& info) const override;
};
