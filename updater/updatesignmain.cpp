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
           "  update-sign keygen [SECRET_KEY_FILE]        make a key pair; prints the lines for Update.ini\n"
           "  update-sign sign FILE [SECRET_KEY_FILE]     write FILE.sig beside FILE\n"
           "  update-sign verify FILE PUBLIC_KEY|Update.ini  check FILE.sig as the updater will\n"
           "SECRET_KEY_FILE defaults to "
        << defaultKeyFile << " in the current folder.\n";
    return 2;
}

QString publicKeyFrom(const QString& argument)
{
    if (!QFileInfo(argument).isFile())
        return argument;
    return QSettings(argument, QSettings::IniFormat).value(QStringLiteral("Signature/PublicKey")).toString();
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage(err);

    const QString command = args.at(0);
    QString error;
    if (command == QLatin1String("keygen") && args.size() <= 2) {
        const QString keyFile = args.value(1, defaultKeyFile);
        QString publicKey;
        if (!SigningTool::generateKey(keyFile, &publicKey, &error)) {
            err << error << '\n';
            return 1;
        }
        out << "; secret key written to " << keyFile << " (keep it on the release machine only)\n"
            << "; put these lines into " << UpdaterSettings::fileName() << " beside the updater:\n"
            << "[Signature]\nPublicKey=" << publicKey << '\n';
        return 0;
    }
    if (command == QLatin1String("sign") && (args.size() == 2 || args.size() == 3)) {
        QString signaturePath;
        if (!SigningTool::signFile(args.at(1), args.value(2, defaultKeyFile), &signaturePath, &error)) {
            err << error << '\n';
            return 1;
        }
        out << signaturePath << '\n';
        return 0;
    }
    if (command == QLatin1String("verify") && args.size() == 3) {
        if (!SigningTool::verifyFile(args.at(1), publicKeyFrom(args.at(2)), &error)) {
            err << error << '\n';
            return 1;
        }
        out << "signature good\n";
        return 0;
    }
    return usage(err);
}
