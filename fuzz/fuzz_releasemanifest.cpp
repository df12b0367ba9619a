// The release manifest and release numbers: any text parses or is refused; an accepted manifest
// names a plain file and writes back to a text that parses to the same release.
#include "fuzzinput.h"
#include "releasemanifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text = FuzzInput::bytes(data, size);
    ReleaseNumber::parse(QString::fromLatin1(text));
    const std::optional<ReleaseManifest> manifest = ReleaseManifest::parse(text);
    if (!manifest)
        return 0;
    const QString program = manifest->programName();
    FuzzInput::require(!program.isEmpty() && !program.contains(u'/') && !program.contains(u'\\'));
    FuzzInput::require(manifest->size() >= 0);
    const std::optional<ReleaseManifest> again = ReleaseManifest::parse(manifest->toText());
    FuzzInput::require(again && again->programName() == program && again->release() == manifest->release() &&
                       again->size() == manifest->size() && again->toText() == manifest->toText());
    manifest->describes(text);
    return 0;
}
