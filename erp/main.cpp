// b2b-erp: writes an ERP stand-in database with demo data.
#include "databaseerror.h"
#include "standingenerator.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("Kullanım: b2b-erp create PATH [--products N] [--customers N] [--movements N] [--seed S]\n"
               "                  [--base-date YYYY-MM-DD|today]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3 || arguments[1] != QLatin1String("create"))
        return usage();

    StandInOptions options;
    for (int i = 3; i < arguments.size(); ++i) {
        const QString& name = arguments[i];
        if (i + 1 >= arguments.size())
            return usage();
        const QString value = arguments[++i];
        bool ok = true;
        if (name == QLatin1String("--products"))
            options.products = value.toInt(&ok);
        else if (name == QLatin1String("--customers"))
            options.customers = value.toInt(&ok);
        else if (name == QLatin1String("--movements"))
            options.movements = value.toInt(&ok);
        else if (name == QLatin1String("--seed"))
            options.seed = value.toULongLong(&ok);
        else if (name == QLatin1String("--base-date")) {
            options.baseDate = value == QLatin1String("today") ? QDate::currentDate()
                                                               : QDate::fromString(value, Qt::ISODate);
            ok = options.baseDate.isValid();
        } else
            ok = false;
        if (!ok || options.products < 1 || options.customers < 1 || options.movements < 0)
            return usage();
    }

    QTextStream out(stdout);
    try {
        QElapsedTimer timer;
        timer.start();
        const DemoDealer dealer = createStandIn(arguments[2], options);
        out << "Veritabanı: " << arguments[2] << " (" << timer.elapsed() / 1000.0 << " sn)\n";
        out << "Bayi kodu: " << dealer.code << " Şifre: " << dealer.password << "\n";
    } catch (const DatabaseError& error) {
        QTextStream(stderr) << "Hata: " << error.message() << "\n";
        return 1;
    }
    return 0;
}
