// Writes pictures of the data grid over stand-in data in a light and a dark skin, for looking at
// what the grid draws: gridscreenshots <folder>. Run under Xvfb (xvfb-run) or offscreen.
#include "connection.h"
#include "datagrid.h"
#include "datasetmodel.h"
#include "gridtexttable.h"
#include "gridview.h"
#include "skincontroller.h"
#include "standingenerator.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Draws a round status mark with a darker rim. The pixmap is filled first because a new QPixmap
// has undefined contents, and the 12-pixel circle starts at 2 so that its outline stays inside the
// 16 pixels.
QPixmap dot(const QColor& colour)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(140));
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    return picture;
}

// Draws a plus sign: two strokes, each 2 pixels wide, that cross at (8, 8).
QIcon basketGlyph()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x2b, 0x57, 0x9a), 2));
    painter.drawLine(8, 3, 8, 13);
    painter.drawLine(3, 8, 13, 8);
    return QIcon(picture);
}

} // namespace

// Fills a temporary database, shows a query on it in one grid, sets up a second grid without data,
// and grabs both once per skin. The application's event loop is not entered, so the explicit
// processEvents calls are what let queued events through between the steps.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Has to come before the grids are made, because the default locale only reaches QLocale
    // objects constructed after this call.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    applyGridTextTable();
    SkinController skins;

    // Declared before the connection and the dataset, so it is destroyed after them and the
    // database file is not removed while they still exist.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    StandInOptions options;
    options.products = 400;
    options.customers = 5;
    options.movements = 200;
    createStandIn(path, options);
    Connection connection(QStringLiteral("ErpConnection"));
    EngineRoute route;
    route.engine = DatabaseEngine::StandIn;
    connection.setEngineRoute(route);
    // The path of the database file stands where a server connection string names its catalog.
    // Route and string are both set before open().
    connection.setConnectionString(QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=") + path);
    connection.open();
    Dataset products(&connection, QStringLiteral("Urunler"), Dataset::Kind::Query);
    // Status, price and tick are worked out from the ID, so the rows vary in a fixed pattern. ID 9
    // gives 9 % 4 = 1, "YOK"; 9 % 7 = 2, a price of 28.2; and 9 % 3 = 0, a ticked ONAY.
    products.setSql(QStringLiteral("SELECT S.ID, S.KOD, S.ADI, S.OZELALAN1, (SELECT IZAH FROM GRUP WHERE "
                                   "GRUP.ID = S.OZELGRUP1) AS MARKA,"
                                   " CASE S.ID % 4 WHEN 0 THEN 'VAR' WHEN 1 THEN 'YOK' WHEN 2 THEN 'SINIRLI' "
                                   "ELSE 'TEDARİK' END AS MIKTAR,"
                                   " (S.ID % 7) * 12.5 + 3.2 AS FIYATI, CASE WHEN S.ID % 3 = 0 THEN 1 ELSE 0 "
                                   "END AS ONAY FROM STOK S ORDER BY S.ID"));
    products.open();

    // The order matters: the picture column below refers to these by index, so "TEDARİK" gets the
    // orange dot at 0 and "VAR" the green one at 3.
    const QList<QPixmap> status = {dot(QColor(0xf0, 0xa0, 0x30)), dot(QColor(0xe8, 0xd0, 0x40)),
                                   dot(QColor(0xd0, 0x40, 0x40)), dot(QColor(0x40, 0xa8, 0x50))};
    // Made after the dataset, so the window and the grid it owns are destroyed first and the
    // dataset outlives its view.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new DataGrid(&window);
    layout->addWidget(grid);
    // The picture column reads MIKTAR but carries the key DURUM, which is the name the style hook
    // uses to ask for its cell.
    grid->setColumns({GridColumn::picture("MIKTAR").key("DURUM").noCaption().width(40).pictures(
                          status, {{"TEDARİK", 0}, {"SINIRLI", 1}, {"YOK", 2}, {"VAR", 3}}),
                      GridColumn::text("KOD", "Ürün Kodu").width(120).summary(SummaryKind::Count, "0 ürün"),
                      GridColumn::text("ADI", "Ürün Adı").width(220),
                      GridColumn::text("OZELALAN1", "Oem No").width(100),
                      GridColumn::text("MARKA", "Marka").width(90),
                      GridColumn::number("FIYATI", "Liste Fiyatı")
                          .width(100)
                          .format("#,##0.00 TL")
                          .summary(SummaryKind::Sum, "#,##0.00 TL"),
                      GridColumn::checkBox("ONAY", "Onay?").width(60),
                      GridColumn::button("SEPETE_EKLE", "Sepete Ekle").width(90).glyph(basketGlyph())});
    grid->setFilterButtonsVisible(true);
    grid->setAutoRowHeight(true);
    grid->setRowSizingAllowed(true);
    // Gives a salmon background with black text where the DURUM cell has no display text and
    // MIKTAR is "YOK"; in other cases it returns no style.
    grid->setCellStyleHook([](const GridCell& cell) -> std::optional<CellStyle> {
        if (cell.displayText("DURUM").isEmpty() && cell.value("MIKTAR").toString() == QLatin1String("YOK"))
            return CellStyle{QColor(0xE9, 0x96, 0x7A), Qt::black, false};
        return std::nullopt;
    });
    grid->setDataset(&products);
    // Prices run from 3.2 to 78.2 in steps of 12.5. Below 60 leaves the remainders 0 to 4, up to
    // 53.2, and drops 65.7 and 78.2, so the picture shows a filter that really removes rows.
    grid->setColumnFilter("FIYATI", FilterNode::condition("FIYATI", FilterOperator::Less, {60.0}, {"60"}));
    grid->setIncrementalSearchColumn("KOD");
    window.resize(1000, 520);
    window.show();
    QApplication::processEvents();
    grid->view()->setCurrentIndex(grid->model()->index(2, 1));
    grid->view()->setFocus();
    // The search text is cut from the third row's own code, so it matches something whatever codes
    // the generator produced.
    grid->view()->searchFor(grid->cellText(2, "KOD").left(5));

    // An empty grid with its text and the group-by box.
    DataGrid empty;
    // This grid gets columns but no dataset, so it has no rows to show.
    empty.setColumns(
        {GridColumn::text("KOD", "Ürün Kodu").width(150), GridColumn::text("ADI", "Ürün Adı").width(250)});
    empty.setEmptyText(QStringLiteral("Arama Sonuçları"));
    empty.setGroupByBoxVisible(true);
    empty.setFilterButtonsVisible(true);
    empty.resize(420, 200);
    empty.show();

    // The same two widgets are reused for each skin. Events are processed after the switch so that
    // updates it queued are handled before the grab. "Black" gives grid-Black.png and
    // grid-empty-Black.png.
    for (const QString& skin :
         {QStringLiteral("Office2013White"), QStringLiteral("Black"), QStringLiteral("McSkin")}) {
        skins.setSkinName(skin);
        QApplication::processEvents();
        window.grab().save(QDir(folder).filePath(QStringLiteral("grid-%1.png").arg(skin)));
        empty.grab().save(QDir(folder).filePath(QStringLiteral("grid-empty-%1.png").arg(skin)));
    }
    return 0;
}
