#include "certificatefingerprint.h"
#include "signingtool.h"
#include "updatersettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

namespace {
const QString defaultKeyFile = QStringLiteral("update-sign.key");

int usage(QTextStream& err)
{
    err << "usage:\n"
           "  update-sign keygen [SECRET_KEY_FILE]              make the distributor's key pair\n"
           "  update-sign settings RELEASE [SECRET_KEY_FILE] [--code-signing-certificate CERT_FILE]\n"
           "                                                    print the Update.ini that a dealer's\n"
           "                                                    setup of RELEASE puts beside Update;\n"
           "                                                    with CERT_FILE (PEM or DER), the\n"
           "                                                    certificate whose code signature the\n"
           "                                                    Windows program file must carry\n"
           "  update-sign sign FILE RELEASE [SECRET_KEY_FILE]   write FILE.manifest and FILE.sig\n"
           "  update-sign verify FILE PUBLIC_KEY|Update.ini     check FILE, FILE.manifest and FILE.sig\n"
           "                                                    as the updater will\n"
           "RELEASE is the release number the directory announces (APP_VERSION), such as 2.73.\n"
           "SECRET_KEY_FILE defaults to "
        << defaultKeyFile << " in the current folder.\n";
    return 2;
}

// An existing file is read as an INI file; any other text is taken as the key itself. A file whose
// name equals the text therefore wins over the literal key.
QString publicKeyFrom(const QString& argument)
{
    if (!QFileInfo(argument).isFile())
        return argument;
    return QSettings(argument, QSettings::IniFormat).value(QStringLiteral("Signature/PublicKey")).toString();
}

int failed(QTextStream& err, const QString& error)
{
    err << error << '\n';
    return 1;
}
// Reports a bad number itself, so callers only return 1 and must not print a second message.
std::optional<ReleaseNumber> releaseArgument(const QString& text, QTextStream& err)
{
    const std::optional<ReleaseNumber> release = ReleaseNumber::parse(text);
    if (!release)
        failed(err, QStringLiteral("not a release number: ") + text);
    return release;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage(err);

    const QString command = args.at(0);
    QString error;
    if (command == QLatin1String("keygen") && args.size() <= 2) {
        const QString keyFile = args.value(1, defaultKeyFile);
        QString publicKey;
        if (!SigningTool::generateKey(keyFile, &publicKey, &error))
            return failed(err, error);
        out << "; secret key written to " << keyFile << " (keep it on the release machine only)\n"
            << "; the public key, for " << UpdaterSettings::fileName()
            << " (\"update-sign settings RELEASE\" prints the whole file):\n"
            << "[Signature]\nPublicKey=" << publicKey << '\n';
        return 0;
    }

    if (command == QLatin1String("settings")) {
        QByteArray certificate;
        const qsizetype option = args.indexOf(QStringLiteral("--code-signing-certificate"));
        if (option > 0) {
            if (option + 1 >= args.size())
                return usage(err);
            certificate = CertificateFingerprint::ofCertificateFile(args.at(option + 1), &error);
            if (certificate.isEmpty())
                return failed(err, error);
            args.remove(option, 2);
        }
        if (args.size() != 2 && args.size() != 3)
            return usage(err);
        const std::optional<ReleaseNumber> release = releaseArgument(args.at(1), err);
        if (!release)
            return 1;
        const QByteArray publicKey = SigningTool::publicKeyOf(args.value(2, defaultKeyFile), &error);
        if (publicKey.isEmpty())
            return failed(err, error);
        out << UpdaterSettings::fileText(publicKey, *release, certificate);
        return 0;
    }
    if (command == QLatin1String("sign") && (args.size() == 3 || args.size() == 4)) {
        const std::optional<ReleaseNumber> release = releaseArgument(args.at(2), err);
        if (!release)
            return 1;
        if (!SigningTool::signRelease(args.at(1), *release, args.value(3, defaultKeyFile), &error))
            return failed(err, error);
        out << SigningTool::manifestPathOf(args.at(1)) << '\n'
            << SigningTool::signaturePathOf(args.at(1)) << '\n';
        return 0;
    }
    if (command == QLatin1String("verify") && args.size() == 3) {
        QString summary;
        if (!SigningTool::verifyRelease(args.at(1), publicKeyFrom(args.at(2)), &summary, &error))
            return failed(err, error);
        out << "signature good: " << summary << '\n';
        return 0;
    }
    return usage(err);
}
