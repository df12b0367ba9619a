#pragma once

#include <QString>

class QWidget;

// The file dialogs of the message service, the only ones of the client. They open in the folder
// the dealer chose last in this run, at first in the dealer's documents folder (never in the
// program folder), speak Turkish in every column, show every heading in full, and pause Caps
// Lock while they are open: the client keeps it on for product codes, and a path typed in
// capitals is another file on a case-sensitive file system.
class FileDialog
{
public:
    enum class Purpose
    {
        Open,
        Save
    };

    // filter in the product's form ("Excel Dosyaları|*.xls"); empty when cancelled.
    static QString choose(QWidget* parent, Purpose purpose, const QString& filter,
                          const QString& defaultExtension, const QString& initialName = QString());

    // The folder the next dialog opens in.
    static QString startFolder();
};
