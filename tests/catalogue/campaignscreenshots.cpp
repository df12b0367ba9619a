// Writes pictures of the campaign screen, the product history and the image viewer over the demo
// stand-in (the demo dealer signed in), for looking at what they draw:
// campaignscreenshots <folder>. Run under Xvfb (xvfb-run) or offscreen.
#include "datagrid.h"
#include "firsatform.h"
#include "gorsel.h"
#include "standinsession.h"
#include "stokanaliz.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <QTimer>

namespace {

// Shows the dialog modally, saves its picture once it is on screen and closes it.
void grabModal(QDialog* dialog, const QString& path)
{
    QTimer::singleShot(500, dialog, [dialog, path] {
        dialog->grab().save(path);
        dialog->accept();
    });
    dialog->exec();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "Usage: campaignscreenshots FOLDER\n";
        return 2;
    }
    const QDir folder(arguments[1]);
    folder.mkpath(QStringLiteral("."));
    QTextStream out(stdout);

    StandInSession session{StandInOptions()};
    TDM& dm = session.dm();

    TFirsatForm screen;
    screen.resize(1366, 640);
    screen.show();
    QApplication::processEvents();
    screen.grab().save(folder.filePath(QStringLiteral("campaign.png")));
    out << "Kampanya: " << screen.grid()->rowCount() << " ürün\n";

    // The campaign product the demo dealer bought most often, and one with a picture.
    const QVariant mostBought = session.scalar(
        QStringLiteral("SELECT KARTID FROM STK_FIS_HAR WHERE CARIID=:C AND KARTID IN (SELECT STOKID FROM "
                       "STK_FIYAT WHERE TIP='K') GROUP BY KARTID ORDER BY COUNT(*) DESC LIMIT 1"),
        {{QStringLiteral("C"), session.dealer().id}});
    dm.FirsatUrunleri->locate(QStringLiteral("ID"), mostBought);
    TStokAnaliz history;
    history.mode = ProductOrigin::Campaign;
    grabModal(&history, folder.filePath(QStringLiteral("history.png")));
    out << "Geçmiş: " << history.grid()->rowCount() << " satır\n";

    dm.FirsatUrunleri->locate(QStringLiteral("RESIMDURUM"), QStringLiteral("RESİM VAR"));
    TGorsel viewer;
    viewer.mode = ProductOrigin::Campaign;
    grabModal(&viewer, folder.filePath(QStringLiteral("viewer.png")));
    return 0;
}
