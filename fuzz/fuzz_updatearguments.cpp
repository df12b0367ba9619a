// The updater's command line: words separated by zero bytes. Whatever it accepts names a program
// inside the updater's folder and never the updater itself.
#include "fuzzinput.h"
#include "updatearguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QStringList words;
    for (const QByteArray& word : FuzzInput::bytes(data, size).split('\0'))
        words << QString::fromLocal8Bit(word);
    const QString folder = QStringLiteral("/opt/b2b");
    const auto arguments = UpdateArguments::parse(words, folder, QStringLiteral("Update"));
    if (!arguments)
        return 0;
    arguments->title();
    arguments->downloadUrl();
    const QString program = arguments->programName();
    FuzzInput::require(!program.contains(u'/') && !program.contains(u'\\'));
    FuzzInput::require(program != QLatin1String("..") && program != QLatin1String("."));
    FuzzInput::require(program.compare(QLatin1String("Update"), Qt::CaseInsensitive) != 0);
    FuzzInput::require(arguments->programPath() == folder + u'/' + program);
    return 0;
}
