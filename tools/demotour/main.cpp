// b2b-demotour: starts the client's windows on a demo installation, signs in as the demo dealer
// and walks the main screens, saving a screenshot of each (scripts/demo.sh runs it under a
// virtual display when the machine has none).
#include "b2bmain.h"
#include "consolepassword.h"
#include "demotour.h"
#include "programfolder.h"
#include "screencapture.h"
#include "screenregistry.h"
#include "startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>
#include <cstdio>
#include <exception>

namespace {

const char Usage[] = "Usage: b2b-demotour --program DIR --screenshots DIR --dealer CODE\n"
                     "The dealer's password is read from the first line of standard input.\n";

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    prepareApplication(application);

    QCommandLineParser parser;
    const QCommandLineOption programOption(QStringLiteral("program"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption screenshotsOption(QStringLiteral("screenshots"), QString(),
                                               QStringLiteral("DIR"));
    const QCommandLineOption dealerOption(QStringLiteral("dealer"), QString(), QStringLiteral("CODE"));
    parser.addOptions({programOption, screenshotsOption, dealerOption});
    if (!parser.parse(application.arguments()) || !parser.isSet(programOption) ||
        !parser.isSet(screenshotsOption) || !parser.isSet(dealerOption)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const QString program = QDir(parser.value(programOption)).absolutePath();
    if (!QDir(program).exists()) {
        QTextStream(stderr) << "No program folder: " << program << Qt::endl;
        return 2;
    }

    // The installation as the client finds it when started from its program folder, which is
    // also its working folder.
    ProgramFolder::setPath(program);
    ProgramFolder::setProgramFileName(QStringLiteral("B2BClient"));
    QDir::setCurrent(program);

    int code = 0;
    try {
        ScreenCapture capture(parser.value(screenshotsOption));
        ScreenRegistry::createScreens();
        B2BMain->hide();
        try {
            DemoTour tour(capture, {parser.value(dealerOption), Platform::readStandardInputLine()});
            tour.run();
            QTextStream(stdout) << capture.files().size() << " screenshots in "
                                << QDir::toNativeSeparators(parser.value(screenshotsOption)) << Qt::endl;
        } catch (const std::exception& error) {
            // What the screen showed when the tour stopped, to see why.
            const QString shot = capture.save(QStringLiteral("hata"));
            QTextStream(stderr) << "The tour stopped: " << QString::fromStdString(error.what()) << "\n"
                                << "The screen at that moment: " << shot << Qt::endl;
            code = 1;
        }
        ScreenRegistry::destroyScreens();
    } catch (const std::exception& error) {
        QTextStream(stderr) << "The tour stopped: " << QString::fromStdString(error.what()) << Qt::endl;
        code = 1;
    }
    return code;
}
