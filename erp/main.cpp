// b2b-erp: writes an ERP stand-in database with demo data, lists the dealers' suggestions and
// complaints and answers one as the distributor's staff would.
#include "databaseerror.h"
#include "dealermessageanswer.h"
#include "standingenerator.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// Returns exit code 2, so that a caller can end with "return usage()"; main keeps 1 for database
// errors.
int usage()
{
    std::fputs("Kullanım: b2b-erp create PATH [--products N] [--customers N] [--movements N] [--seed S]\n"
               "                  [--base-date YYYY-MM-DD|today]\n"
               "          b2b-erp messages PATH\n"
               "          b2b-erp answer PATH ID \"CEVAP\"\n",
               stderr);
    return 2;
}

int createDatabase(const QStringList& arguments)
{
    StandInOptions options;
    // Options start at index 3, after the program name, the command and the path.
    for (int i = 3; i < arguments.size(); ++i) {
        const QString& name = arguments[i];
        if (i + 1 >= arguments.size())
            return usage();
        // Takes the value here, so that the loop's own increment lands on the next option name.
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
        // Checked before createStandIn deletes the file at the path, so a mistyped option leaves
        // an existing database as it was. No movements at all is allowed; no products or no
        // customers is not.
        if (!ok || options.products < 1 || options.customers < 1 || options.movements < 0)
            return usage();
    }

    QTextStream out(stdout);
    QElapsedTimer timer;
    timer.start();
    const DemoDealer dealer = createStandIn(arguments[2], options);
    out << "Veritabanı: " << arguments[2] << " (" << timer.elapsed() / 1000.0 << " sn)\n";
    out << "Bayi kodu: " << dealer.code << " Şifre: " << dealer.password << "\n";
    return 0;
}

int listMessages(const QString& path)
{
    QTextStream out(stdout);
    for (const DealerMessageRow& row : dealerMessages(path)) {
        // The flag is tested first: a flagged row shows as new whether or not answered is set.
        const QString state = row.flagged    ? QStringLiteral("cevaplandı, yeni")
                              : row.answered ? QStringLiteral("cevaplandı")
                                             : QStringLiteral("cevap bekliyor");
        out << row.id << "\t" << row.sentAt << "\t" << row.dealer << "\t" << row.subject << "\t" << state
            << "\n";
    }
    return 0;
}

int answerMessage(const QString& path, const QString& id, const QString& reply)
{
    bool ok = false;
    // toInt accepts the text only as a whole, so "12a" ends in the usage text instead of answering
    // message 12.
    const int messageId = id.toInt(&ok);
    if (!ok)
        return usage();
    answerDealerMessage(path, messageId, reply);
    QTextStream(stdout) << messageId << " numaralı ileti cevaplandı.\n";
    return 0;
}

int run(const QStringList& arguments)
{
    // value() gives an empty string when there is no command, which matches no branch and ends in
    // usage().
    const QString command = arguments.value(1);
    if (command == QLatin1String("create") && arguments.size() >= 3)
        return createDatabase(arguments);
    if (command == QLatin1String("messages") && arguments.size() == 3)
        return listMessages(arguments[2]);
    if (command == QLatin1String("answer") && arguments.size() == 5)
        return answerMessage(arguments[2], arguments[3], arguments[4]);
    return usage();
}

} // namespace

int main(int argc, char* argv[])
{
    // Must be set before QGuiApplication is constructed, which loads the platform plugin. It lets
    // the tool run without a display, and a platform chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    try {
        // A DatabaseError thrown by a command ends up here as one line on stderr and exit code 1.
        return run(application.arguments());
    } catch (const DatabaseError& error) {
        QTextStream(stderr) << "Hata: " << error.message() << "\n";
        return 1;
    }
}
