#include "tabletlightstyle.h"
#include "tfupdater.h"
#include "updatearguments.h"
#include "updatersettings.h"

#include <QApplication>
#include <QFileInfo>
#include <QLockFile>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    TabletLightStyle::apply(application);

    const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const std::optional<UpdateArguments> arguments =
        UpdateArguments::parse(QCoreApplication::arguments().mid(1), folder,
                               QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    if (!arguments)
        return 2;

    // Two clients started at once would start two updaters on the same file; the second one
    // leaves the work to the first. A folder we cannot write to is reported by stage 3.
    QLockFile lock(folder + QStringLiteral("Update.lock"));
    if (!lock.tryLock(0) && lock.error() == QLockFile::LockFailedError)
        return 3;

    TFUpdater window(*arguments, UpdaterSettings::load(folder));
    window.show();
    return application.exec();
}
