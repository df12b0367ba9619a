#include "updaterprogram.h"

#include <QDir>
#include <QFile>

// The Update program as the tests run it in a folder of their own: stages of 100 ms instead of
// five seconds, and every message box written to "update-messages.txt" beside the program
// instead of waiting for a click. Only the tests build it; the shipped Update has neither.
int main(int argc, char* argv[])
{
    return UpdaterProgram::run(
        argc, argv, [](const QString& folder, UpdaterSettings& settings, TFUpdater::Services& services) {
            settings.setStageIntervalMs(100);
            services.showMessage = [folder](const QString&, const QString& text) {
                QFile messages(QDir(folder).filePath(QStringLiteral("update-messages.txt")));
                if (messages.open(QIODevice::WriteOnly | QIODevice::Append))
                    messages.write(text.toUtf8() + "\n");
            };
        });
}
