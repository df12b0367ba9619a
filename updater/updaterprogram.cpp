#include "updaterprogram.h"

#include "backupmover.h"
#include "tabletlightstyle.h"
#include "updatearguments.h"
#include "updaterlock.h"

#include <QApplication>
#include <QFileInfo>

int UpdaterProgram::run(int argc, char* argv[], const Adjustment& adjust)
{
    QApplication application(argc, argv);
    TabletLightStyle::apply(application);

    const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const std::optional<UpdateArguments> arguments =
        UpdateArguments::parse(QCoreApplication::arguments().mid(1), folder,
                               QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    if (!arguments)
        return 2;

    UpdaterLock lock(folder);
    if (lock.acquire() == UpdaterLock::Result::HeldByAnotherUpdater)
        return 3;

    // Under the lock: no other updater is moving these files.
    BackupMover(arguments->programPath(), arguments->backupPath()).settleEarlierUpdate();

    UpdaterSettings settings = UpdaterSettings::load(folder);
    TFUpdater::Services services = TFUpdater::defaultServices();
    if (adjust)
        adjust(folder, settings, services);
    TFUpdater window(*arguments, settings, services);
    window.show();
    return application.exec();
}
