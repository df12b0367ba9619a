/*
 * Runs the setup script to build a demo installation, reads the dealer's sign-in from what the
 * script prints, and prepares the environment for a client started in that folder. Failures go
 * through fail(), which exits, so callers only ever see complete results.
 */
#include "demoinstall.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdlib>

namespace DemoInstall {

void fail(const QString& message)
{
    QTextStream(stderr) << message << "\n";
    std::exit(1);
}

Dealer create(const QString& folder)
{
    QProcess setup;
    // Errors of the script go straight to the benchmark's own stderr; only its standard output is
    // kept for the match below.
    setup.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    setup.start(QStringLiteral("bash"), {QStringLiteral(B2B_SOURCE_DIR "/scripts/demo-setup.sh"), folder,
                                         QStringLiteral(B2B_BUILD_DIR)});
    // Gives up after 600000 ms, ten minutes; a bash that cannot be started ends here too.
    if (!setup.waitForFinished(600000) || setup.exitCode() != 0)
        fail(QStringLiteral("scripts/demo-setup.sh failed"));
    const QString report = QString::fromUtf8(setup.readAllStandardOutput());
    const QRegularExpressionMatch dealer =
        QRegularExpression(QStringLiteral("Bayi kodu: (\\S+) Şifre: (\\S+)")).match(report);
    if (!dealer.hasMatch())
        fail(QStringLiteral("the demo names no dealer"));
    return {dealer.captured(1), dealer.captured(2)};
}

QProcessEnvironment dealerEnvironment(const QString& folder)
{
    const QString runtime = QDir(folder).filePath(QStringLiteral("runtime"));
    // mkpath also succeeds when the folder exists, so a repeated call is fine. Only the owner
    // keeps access.
    if (!QDir().mkpath(runtime) ||
        !QFile::setPermissions(runtime,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        fail(QStringLiteral("cannot make %1").arg(runtime));
    // Starts from the benchmark's own environment, so DISPLAY and PATH carry over when set; insert
    // replaces a value already there.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("tr_TR.UTF-8"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return environment;
}

} // namespace DemoInstall
