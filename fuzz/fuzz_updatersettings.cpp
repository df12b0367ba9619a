// Update.ini as the updater reads it: any file content reads, a key is either the 32 bytes of
// one or nothing, and every time limit stays within reason whatever is written.
#include "fuzzinput.h"
#include "signatureverifier.h"
#include "updatersettings.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    {
        QFile file(folder.filePath(UpdaterSettings::fileName()));
        FuzzInput::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(FuzzInput::bytes(data, size));
    }
    const UpdaterSettings settings = UpdaterSettings::load(folder.path());
    FuzzInput::require(settings.publicKey().isEmpty() ||
                       settings.publicKey().size() == SignatureVerifier::publicKeyBytes);
    for (const int ms :
         {settings.informationDeadlineMs(), settings.downloadDeadlineMs(), settings.stallTimeoutMs()})
        FuzzInput::require(ms >= 100 && ms <= 86400 * 1000);
    if (settings.installedRelease())
        FuzzInput::require(ReleaseNumber::parse(settings.installedRelease()->text()) ==
                           settings.installedRelease());
    return 0;
}
