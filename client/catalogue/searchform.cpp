/*
 * Runs the product search screen with its criteria, result grid, basket panel and rotating
 * advertisements. A search by one word, by several words or by criteria fills a dataset of its
 * own; runSearch opens it, binds the grid to it and records it in m_active, from which the row
 * commands take their product. The widgets come from buildContents, which may run after the
 * constructor, so the timer and datasets are prepared first. Advertisements follow a separate
 * path, in which a single-shot timer moves through REKLAM_MEDIA and is started again after each
 * step.
 */
#include "searchform.h"

#include "advertisementpicture.h"
#include "basketpanel.h"
#include "catalogueimages.h"
#include "datagrid.h"
#include "messageservice.h"
#include "searchwords.h"
#include "shellservices.h"
#include "stokincele.h"
#include "tdm.h"
#include "uppercaseedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

TSearchForm* SearchForm = nullptr;

namespace {

const QString TooManyWords = QStringLiteral(
    "En fazla 10 kelime ile arama yapabilirsiniz. Lütfen kelimelerin arasında birer boşluk bırakınız.");

// Columns of the result grid by key; MIKTAR and KAMPANYADURUMU appear twice, so the picture
// columns and the never-shown campaign column have keys of their own.
const QString StatusPicture = QStringLiteral("MIKTAR_RESIM");
const QString CampaignPicture = QStringLiteral("KAMPANYA_RESIM");
const QString StatusText = QStringLiteral("MIKTAR");
const QString CampaignHidden = QStringLiteral("KAMPANYADURUMU");
const QString AddButton = QStringLiteral("SEPETE_EKLE");

struct ColumnCaption
{
    const char* key;
    const char* caption; // null: no caption
};

// Columns 3 to 15 with captions; 1, 2 and 16 have none of their own text beyond the button's.
const ColumnCaption Captions[] = {
    {"KOD", "Ürün Kodu"},
    {"ADI", "Ürün Adı"},
    {"OZELALAN1", "Oem No"},
    {"OZELALAN6", "Oem No 2"},
    {"FIYATI", "Liste Fiyatı"},
    {"SEMBOL", "Sembol"},
    {"MIKTAR", "Stok Durumu"},
    {"MARKA", "Marka"},
    {"BIRIM", "Birim"},
    {"ISKONTO", "1. İskonto Oranı %"},
    {"ISKONTO2", "2. İskonto Oranı %"},
    {"ISKONTOLUSU", "Net Fiyat (KDV Dahil)"},
    {"RESIMDURUM", "Resim"},
    {"SEPETE_EKLE", "Sepete Ekle"},
};

// Columns 6, 9, 11, 12, 13 and 14: shown only when the dealer asks for them.
const char* const HiddenAtStart[] = {"OZELALAN6", "MIKTAR", "BIRIM", "ISKONTO", "ISKONTO2", "ISKONTOLUSU"};

// Unused parameters get the empty text, never null.
const QString NonNullEmpty = QStringLiteral("");

// Reads the current row of Cari at each call, so the customer must be loaded before a search. The
// searches and the advertised product's query pass the value as @carigrupid.
int customerId()
{
    return DM->Cari->field(QStringLiteral("ID")).asInteger();
}

QPushButton* wrappedButton(const QString& caption, const char* name, QWidget* parent)
{
    // The double spaces of two captions mark where they wrap.
    QString shown = caption;
    shown.replace(QStringLiteral("  "), QStringLiteral("\n"));
    auto* button = new QPushButton(shown, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumHeight(44);
    return button;
}

// A pointSize of 0 keeps the size of the base font; QFont accepts only sizes above zero.
QFont boldFont(const QFont& base, int pointSize = 0)
{
    QFont font = base;
    font.setBold(true);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

} // namespace

TSearchForm::TSearchForm(QWidget* parent, ScreenContents contents) : QWidget(parent)
{
    setObjectName(QStringLiteral("SearchForm"));
    setWindowFlags(Qt::FramelessWindowHint);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single-shot because rotationStep starts it again itself once the picture is shown. A slow
    // step therefore cannot be overtaken by the next timeout.
    Timer1->setSingleShot(true);
    Timer1->setInterval(RotationMilliseconds);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });

    if (DM) {
        m_reklamMedia =
            new Dataset(DM->ErpConnection, QStringLiteral("ReklamMedia"), Dataset::Kind::Command, this);
        // Only the statement is set here; the query runs when the first rotation step opens the
        // dataset.
        m_reklamMedia->setSql(QStringLiteral("select * FROM REKLAM_MEDIA"));
        // Matches TestAraDs, the source that buildResults gives the grid first, so grid and active
        // dataset agree before any search has run.
        m_active = DM->TESTARA;
    }
    buildScreenContents(this, contents, [this] { buildContents(); });
}

void TSearchForm::buildContents()
{
    // Sizing a window's state measures it, which would build the contents at once.
    setWindowState(Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("SearchSplitter"));
    // Dragging the splitter can then make neither the criteria nor the results disappear.
    splitter->setChildrenCollapsible(false);

    auto* top = new QWidget(splitter);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->addWidget(buildCriteria());
    m_picture = new AdvertisementPicture(top);
    m_picture->setObjectName(QStringLiteral("ReklamResmi"));
    m_picture->setMinimumHeight(217);
    topRow->addWidget(m_picture, 1);
    connect(m_picture, &AdvertisementPicture::clicked, this,
            [this] { guarded([this] { advertisementClicked(); }); });
    connect(m_picture, &AdvertisementPicture::previousRequested, this,
            [this] { guarded([this] { previousAdvertisement(); }); });
    connect(m_picture, &AdvertisementPicture::nextRequested, this,
            [this] { guarded([this] { nextAdvertisement(); }); });

    splitter->addWidget(top);
    splitter->addWidget(buildResults());
    // Extra height goes to the results alone; the upper part keeps its height when the window
    // grows.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);

    // The parent only gives it an owner: as a tool window of its own the panel is in no layout
    // here, and showBasketPanel places it.
    m_basketPanel = new BasketPanel(this);
    m_basketPanel->hide();
}

TSearchForm::~TSearchForm()
{
    // A newer instance may already have taken over the global pointer, so it is cleared only when
    // it still means this one. ProductSource tests it for null before it asks for the active
    // result.
    if (SearchForm == this)
        SearchForm = nullptr;
}

QWidget* TSearchForm::buildCriteria()
{
    auto* box = new QGroupBox(QStringLiteral("Arama Kriterleri"), this);
    box->setObjectName(QStringLiteral("AramaKriterleri"));
    box->setFixedWidth(470);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(3);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(2);
    // Each logical column takes two grid columns, the label and then the control: col 1 puts its
    // label in column 2 and its control in column 3. The button in row 3 therefore starts at
    // column 2 and spans two.
    auto addRow = [&](int row, int col, const QString& caption, QWidget* control) {
        form->addWidget(new QLabel(caption, box), row, col * 2);
        form->addWidget(control, row, col * 2 + 1);
    };
    m_brand = new QComboBox(box);
    m_brand->setObjectName(QStringLiteral("UrunMarkasi"));
    m_model = new QComboBox(box);
    m_model->setObjectName(QStringLiteral("UrunModeli"));
    auto edit = [box](const char* name) {
        auto* e = new UpperCaseEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    m_oem = edit("OemKodu");
    m_secondCode = edit("IkinciKod");
    m_makerCode = edit("UreticiKodu");
    m_productCode = edit("UrunKodu");
    m_productName = edit("UrunAdi");
    addRow(0, 0, QStringLiteral("Ürün Markası"), m_brand);
    addRow(0, 1, QStringLiteral("Ürün Modeli"), m_model);
    addRow(1, 0, QStringLiteral("OEM Kodu"), m_oem);
    addRow(1, 1, QStringLiteral("İkinci Kod"), m_secondCode);
    addRow(2, 0, QStringLiteral("Üretici Kodu"), m_makerCode);
    addRow(2, 1, QStringLiteral("Ürün Kodu"), m_productCode);
    addRow(3, 0, QStringLiteral("Ürün Adı"), m_productName);
    m_criteriaButton = new QPushButton(QStringLiteral("Arama"), box);
    m_criteriaButton->setObjectName(QStringLiteral("KriterAramaButton"));
    form->addWidget(m_criteriaButton, 3, 2, 1, 2);
    // Only the control columns stretch; the labels keep the width of their text.
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    column->addLayout(form);
    connect(m_criteriaButton, &QPushButton::clicked, this, [this] { guarded([this] { criteriaSearch(); }); });

    auto* searchGroup = new QGroupBox(QStringLiteral("Ürün Ara"), box);
    searchGroup->setObjectName(QStringLiteral("UrunAra"));
    auto* searchColumn = new QVBoxLayout(searchGroup);
    searchColumn->setContentsMargins(4, 2, 4, 4);
    m_searchBox = new UpperCaseEdit(searchGroup);
    m_searchBox->setObjectName(QStringLiteral("AramaKutusu"));
    m_searchBox->setSwallowEnter(true);
    m_searchBox->setFont(boldFont(font(), 16));
    m_searchBox->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid #5a6e8c; padding: 2px; }"));
    searchColumn->addWidget(m_searchBox);
    connect(m_searchBox, &UpperCaseEdit::enterPressed, this, [this] { guarded([this] { wordSearch(); }); });

    auto* buttons = new QHBoxLayout;
    m_searchButton = wrappedButton(QStringLiteral("Arama"), "AramaButton", searchGroup);
    m_detailsButton = wrappedButton(QStringLiteral("Ürün  Detayları"), "UrunDetaylariButton", searchGroup);
    m_basketButton = wrappedButton(QStringLiteral("Sepetim"), "SepetimButton", searchGroup);
    m_clearButton = wrappedButton(QStringLiteral("Ekranı  Temizle"), "EkraniTemizleButton", searchGroup);
    for (QPushButton* b : {m_searchButton, m_detailsButton, m_basketButton, m_clearButton})
        buttons->addWidget(b);
    searchColumn->addLayout(buttons);
    column->addWidget(searchGroup);
    connect(m_searchButton, &QPushButton::clicked, this, [this] { guarded([this] { wordSearch(); }); });
    connect(m_detailsButton, &QPushButton::clicked, this,
            [this] { guarded([this] { showProductDetails(); }); });
    connect(m_basketButton, &QPushButton::clicked, this, [this] { guarded([this] { showBasketPanel(); }); });
    connect(m_clearButton, &QPushButton::clicked, this, [this] { guarded([this] { clearScreen(); }); });
    return box;
}

QWidget* TSearchForm::buildResults()
{
    auto* box = new QGroupBox(QStringLiteral("Hassas Arama"), this);
    box->setObjectName(QStringLiteral("HassasArama"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(2, 2, 2, 2);

    // Used for the grid's picture column and again for the legend below, so both show the same
    // drawing for a state.
    const QList<QPixmap> states = CatalogueImages::stockStates();
    // Turns a row's stock word into a position in states, so the numbers have to follow the order
    // of stockStates: "VAR" gives 3, the tick.
    const QHash<QString, int> stateIndex{{QStringLiteral("TEDARİK"), 0},
                                         {QStringLiteral("SINIRLI"), 1},
                                         {QStringLiteral("YOK"), 2},
                                         {QStringLiteral("VAR"), 3}};
    m_grid = new DataGrid(box);
    m_grid->setObjectName(QStringLiteral("SonucGrid"));
    // The button column ignores the row number it is given: the inspection is opened for the
    // Search origin, whose product is the current row of the active dataset.
    m_grid->setColumns({
        GridColumn::picture(QStringLiteral("MIKTAR"))
            .key(StatusPicture)
            .noCaption()
            .width(48)
            .align(Qt::AlignCenter)
            .pictures(states, stateIndex),
        GridColumn::picture(QStringLiteral("KAMPANYADURUMU"))
            .key(CampaignPicture)
            .noCaption()
            .width(48)
            .align(Qt::AlignCenter)
            .pictures({CatalogueImages::campaign()}, {{QStringLiteral("KAMPANYALI"), 0}}),
        GridColumn::text(QStringLiteral("KOD"), QStringLiteral("Ürün Kodu"))
            .width(232)
            .summary(SummaryKind::Count),
        GridColumn::text(QStringLiteral("ADI"), QStringLiteral("Ürün Adı")).width(325),
        GridColumn::text(QStringLiteral("OZELALAN1"), QStringLiteral("Oem No")).width(96),
        GridColumn::text(QStringLiteral("OZELALAN6"), QStringLiteral("Oem No 2")).width(126).hidden(),
        GridColumn::number(QStringLiteral("FIYATI"), QStringLiteral("Liste Fiyatı")).width(85),
        GridColumn::text(QStringLiteral("SEMBOL"), QStringLiteral("Sembol")),
        GridColumn::text(QStringLiteral("MIKTAR"), QStringLiteral("Stok Durumu")).key(StatusText).hidden(),
        GridColumn::text(QStringLiteral("MARKA"), QStringLiteral("Marka")).width(80),
        GridColumn::text(QStringLiteral("BIRIM"), QStringLiteral("Birim")).width(31).hidden(),
        GridColumn::number(QStringLiteral("ISKONTO"), QStringLiteral("1. İskonto Oranı %"))
            .width(70)
            .hidden(),
        GridColumn::number(QStringLiteral("ISKONTO2"), QStringLiteral("2. İskonto Oranı %"))
            .width(78)
            .hidden(),
        GridColumn::number(QStringLiteral("ISKONTOLUSU"), QStringLiteral("Net Fiyat (KDV Dahil)"))
            .width(123)
            .hidden(),
        GridColumn::picture(QStringLiteral("RESIMDURUM"), QStringLiteral("Resim"))
            .align(Qt::AlignCenter)
            .pictures(CatalogueImages::pictureStates(),
                      {{QStringLiteral("RESİM YOK"), 0}, {QStringLiteral("RESİM VAR"), 1}}),
        GridColumn::button(AddButton, QStringLiteral("Sepete Ekle"))
            .glyph(CatalogueImages::listIcon(0))
            .onClick([this](int) { openInspection(ProductOrigin::Search); }),
        GridColumn::text(QStringLiteral("KAMPANYADURUMU"))
            .key(QStringLiteral("KAMPANYA_GIZLI"))
            .hidden()
            .notInChooser(),
    });
    m_grid->setEditingAllowed(false);
    m_grid->setIncrementalSearchEnabled(true);
    m_grid->setFilterButtonsVisible(true);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setAutoRowHeight(true);
    m_grid->setRowSizingAllowed(true);
    m_grid->setCellHintsEnabled(true);
    m_grid->setContentFont(boldFont(font()));
    m_grid->setFooterVisible(true);
    m_grid->setEmptyText(QStringLiteral("Arama Sonuçları"));
    if (DM)
        m_grid->setDataSource(DM->TestAraDs);
    // Moves the active dataset to the clicked row first, because the dialog takes its product from
    // that dataset and not from the grid. A negative row or a closed dataset leaves the current
    // row alone.
    connect(m_grid, &DataGrid::cellDoubleClicked, this, [this](int row, const QString&) {
        guarded([this, row] {
            if (m_active && m_active->isOpen() && row >= 0)
                m_active->setCurrentRow(row);
            openInspection(ProductOrigin::Search);
        });
    });
    column->addWidget(m_grid, 1);

    m_gridMenu = new QMenu(this);
    m_gridMenu->setObjectName(QStringLiteral("GridMenu"));
    m_pictureAction =
        m_gridMenu->addAction(CatalogueImages::pictureStates().at(1), QStringLiteral("Ürün Görseli"));
    QAction* add = m_gridMenu->addAction(CatalogueImages::listIcon(0), QStringLiteral("Sepete Ekle"));
    QAction* history = m_gridMenu->addAction(CatalogueImages::listIcon(1), QStringLiteral("Stok Analizi"));
    connect(m_pictureAction, &QAction::triggered, this,
            [this] { guarded([this] { showProductPicture(); }); });
    // The menu's "Sepete Ekle" adds nothing by itself: it opens the inspection dialog, just as the
    // details button does.
    connect(add, &QAction::triggered, this, [this] { guarded([this] { showProductDetails(); }); });
    connect(history, &QAction::triggered, this, [this] { guarded([this] { showProductHistory(); }); });
    // Runs just before each opening of the menu, so the picture command fits the row that is
    // current then.
    connect(m_gridMenu, &QMenu::aboutToShow, this, [this] { guarded([this] { updateGridMenu(); }); });
    m_grid->setCellContextMenu(m_gridMenu);

    // The legend of the pictures.
    auto* legend = new QWidget(box);
    legend->setObjectName(QStringLiteral("Lejant"));
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(4, 0, 4, 0);
    const QList<QPair<QString, QPixmap>> entries{
        {QStringLiteral("Ürün Var"), states.at(3)},
        {QStringLiteral("Ürün Yok"), states.at(2)},
        {QStringLiteral("Sınırlı Sayıda"), states.at(1)},
        {QStringLiteral("Kapmanyalı"), CatalogueImages::campaign()},
        {QStringLiteral("Sipariş Üzerine"), states.at(0)},
    };
    // The checkboxes serve only as an icon with a caption. They let mouse events through and take
    // no focus, so the dealer cannot tick them.
    for (const auto& [caption, picture] : entries) {
        auto* check = new QCheckBox(caption, legend);
        check->setIcon(QIcon(picture));
        check->setAttribute(Qt::WA_TransparentForMouseEvents);
        check->setFocusPolicy(Qt::NoFocus);
        row->addWidget(check);
    }
    row->addStretch(1);
    column->addWidget(legend);
    return box;
}

// ---- showing ----------------------------------------------------------------------------------

void TSearchForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example after a restore. Skipping them
    // keeps FormShow from refilling the lists and losing the chosen brand and model.
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

void TSearchForm::FormShow()
{
    // An empty caption from the shell leaves the button's present text in place.
    const QString caption = ShellServices::current().basketCaption();
    if (!caption.isEmpty())
        setBasketCaption(caption);
    applyColumnLayout();
    m_basketPanel->hide();
    fillLists();
    m_searchBox->setFocus();
}

void TSearchForm::fillLists()
{
    // Both lists begin with an empty entry at index 0, which stands for no choice: criteriaSearch
    // uses only an index above 0, and clearScreen goes back to 0. It is added before the
    // connection test, so it is there even when the database is not.
    m_brand->clear();
    m_model->clear();
    m_brand->addItem(QString());
    m_model->addItem(QString());
    if (!DM || !DM->ErpConnection->isOpen())
        return;
    Dataset& general = *DM->General;
    // Both lists borrow the shared General dataset in turn. It is closed before it gets a new
    // statement, and the rows of the last fill stay open in it afterwards.
    auto fill = [&general](QComboBox* list, const QString& statement) {
        general.close();
        general.setSql(statement);
        general.open();
        for (general.first(); !general.eof(); general.next())
            list->addItem(SearchWords::upperTyped(general.fieldAt(0).asString()));
    };
    // GROUP BY lists a name once even when several group rows carry it.
    fill(m_brand, QStringLiteral("Select IZAH From Grup WHERE TIP=102 GROUP BY IZAH"));
    fill(m_model, QStringLiteral("Select IZAH from Grup where TIP=100 GROUP BY IZAH"));
}

void TSearchForm::applyColumnLayout()
{
    // The captions hold Turkish letters and must be decoded as UTF-8; as Latin-1 they would come
    // out garbled.
    for (const ColumnCaption& c : Captions)
        m_grid->setColumnCaption(QString::fromUtf8(c.key), QString::fromUtf8(c.caption));
    // Runs at each showing and, through formatResult, after each successful search. A column from
    // this list that the dealer has switched on is therefore hidden again at that point.
    for (const char* key : HiddenAtStart)
        m_grid->setColumnVisible(QString::fromLatin1(key), false);
    m_grid->setColumnVisible(QStringLiteral("KAMPANYA_GIZLI"), false);
    m_grid->setSummary(QStringLiteral("KOD"), SummaryKind::Count);
}

void TSearchForm::setBasketCaption(const QString& caption)
{
    m_basketButton->setText(caption);
}

QString TSearchForm::basketCaption() const
{
    return m_basketButton->text();
}

// ---- searches ---------------------------------------------------------------------------------

void TSearchForm::runSearch(Dataset* result, DataSource* source)
{
    // Opened before the grid is bound to it: a search that fails leaves the grid showing what it
    // showed, and its set stays the active one.
    result->open();
    // The grid's source and m_active have to change together: the double click applies a row
    // number of the grid to m_active, which is right only while both mean the same result.
    m_grid->setDataSource(source);
    m_active = result;
    formatResult(result);
}

void TSearchForm::formatResult(Dataset* result)
{
    // The searches use three different datasets, so each result is given its formats after it has
    // been opened.
    result->setDisplayFormat(QStringLiteral("DOVIZLITL"), QStringLiteral("#,##0.00 TL"));
    result->setDisplayFormat(QStringLiteral("ISKONTOLUSU"), QStringLiteral("#,##0.00 TL"));
    result->setDisplayFormat(QStringLiteral("FIYATI"), QStringLiteral("#,##0.00"));
    applyColumnLayout();
}

void TSearchForm::wordSearch()
{
    const QString text = m_searchBox->text();
    // A space decides which search runs: "FREN" goes to TESTARA as one value, while "FREN BALATA"
    // is split and goes to cumleayir. The text is not trimmed here, so a single trailing space is
    // enough for the second path.
    if (!text.contains(u' ')) {
        Dataset* search = DM->TESTARA;
        search->close();
        search->param(QStringLiteral("@carigrupid")).setValue(customerId());
        search->param(QStringLiteral("@SFIELD")).setValue(text);
        runSearch(search, DM->TestAraDs);
        return;
    }
    const QStringList pieces = SearchWords::split(text);
    // The procedure takes ten values; a longer text is refused rather than searched without
    // some of its words.
    if (pieces.size() > SearchWords::maximumWords) {
        // The count is checked before any dataset is touched, so a refused text leaves the present
        // result open and in the grid.
        Messages().showMessage(TooManyWords);
        return;
    }
    Dataset* search = DM->cumleayir;
    search->close();
    // All the parameters are set each time, so no word of an earlier, longer search stays behind.
    // Three words fill @SFIELD1 to @SFIELD3, and the rest up to @SFIELD10 get the filler.
    for (int i = 0; i < SearchWords::maximumWords; ++i)
        search->param(QStringLiteral("@SFIELD%1").arg(i + 1))
            .setValue(i < pieces.size() ? pieces[i] : NonNullEmpty);
    search->param(QStringLiteral("@carigrupid")).setValue(customerId());
    runSearch(search, DM->CumleAyirDs);
}

void TSearchForm::criteriaSearch()
{
    Dataset* search = DM->categorysearch;
    search->close();
    search->param(QStringLiteral("@carigrupid")).setValue(customerId());
    // A criterion that is not set loses its prefix as well, because a bare "Kod:" would still be
    // sent as a value.
    auto prefixed = [](const QString& prefix, const QString& value, bool set) {
        return set ? prefix + value : NonNullEmpty;
    };
    auto box = [&](const QString& prefix, QLineEdit* edit) {
        return prefixed(prefix, edit->text(), !edit->text().isEmpty());
    };
    // The position picks the parameter: values[i] goes to @SFIELD followed by i + 1. The product
    // code 123 is sent as "Kod:123" in @SFIELD8, and @SFIELD3 and @SFIELD7 get the filler each
    // time. The order is not that of the screen: the maker's code comes before the OEM code.
    const QString values[9] = {
        prefixed(QStringLiteral("Marka:"), m_brand->currentText(), m_brand->currentIndex() > 0),
        prefixed(QStringLiteral("Grup:"), m_model->currentText(), m_model->currentIndex() > 0),
        NonNullEmpty,
        box(QStringLiteral("Oem3:"), m_makerCode),
        box(QStringLiteral("Oem1:"), m_oem),
        box(QStringLiteral("Oem2:"), m_secondCode),
        NonNullEmpty,
        box(QStringLiteral("Kod:"), m_productCode),
        box(QStringLiteral("Ad:"), m_productName),
    };
    for (int i = 0; i < 9; ++i)
        search->param(QStringLiteral("@SFIELD%1").arg(i + 1)).setValue(values[i]);
    runSearch(search, DM->CategorySearchDS);
}

void TSearchForm::clearScreen()
{
    // Closes the active result only. m_active still points to it afterwards, so selectedProduct
    // gives null until a new search succeeds.
    if (m_active)
        m_active->close();
    m_brand->setCurrentIndex(0);
    m_model->setCurrentIndex(0);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(m_searchBox), static_cast<QLineEdit*>(m_oem),
                            static_cast<QLineEdit*>(m_secondCode), static_cast<QLineEdit*>(m_makerCode),
                            static_cast<QLineEdit*>(m_productCode), static_cast<QLineEdit*>(m_productName)})
        edit->clear();
}

// ---- the selected product -----------------------------------------------------------------------

Dataset* TSearchForm::selectedProduct() const
{
    // One null answer covers a missing, a closed and an empty result, so callers need a single
    // test.
    if (!m_active || !m_active->isOpen() || m_active->isEmpty())
        return nullptr;
    return m_active;
}

void TSearchForm::updateGridMenu()
{
    Dataset* product = selectedProduct();
    // Without a selected product no field is read and the command is disabled, as it is for a
    // product whose PROGRAM_ADI is null.
    m_pictureAction->setEnabled(product && !product->field(QStringLiteral("PROGRAM_ADI")).isNull());
}

void TSearchForm::openInspection(ProductOrigin mode)
{
    TStokIncele::openFresh(mode);
}

void TSearchForm::showProductDetails()
{
    // With no current row the button and the menu command do nothing.
    if (selectedProduct())
        openInspection(ProductOrigin::Search);
}

void TSearchForm::showBasketPanel()
{
    // The first time over the lower edge of the results; afterwards where the dealer left it.
    if (!m_basketPanelPlaced) {
        const QPoint bottomLeft = mapToGlobal(QPoint(0, height()));
        // For a lower left corner at (0, 1000) and a panel 167 high this gives x = 8 and y = 1000
        // - 167 - 40 = 793. qMax stops a short or high-lying screen from pushing the panel's top
        // to a negative position.
        m_basketPanel->move(bottomLeft.x() + 8, qMax(0, bottomLeft.y() - m_basketPanel->height() - 40));
        m_basketPanelPlaced = true;
    }
    m_basketPanel->show();
    // Brings forward a panel that is already open but covered, which show alone would not do.
    m_basketPanel->raise();
}

void TSearchForm::showProductPicture()
{
    // The viewer previews the selected product's picture itself.
    if (selectedProduct())
        ShellServices::current().openProductImage(ProductOrigin::Search);
}

void TSearchForm::showProductHistory()
{
    ShellServices::current().openProductHistory(ProductOrigin::Search);
}

// ---- advertisement ------------------------------------------------------------------------------

void TSearchForm::startRotationStep()
{
    // A worker may ask for the step; the step itself drives the picture and shares the data
    // module's connection, so it runs on the screen's thread.
    if (QThread::currentThread() != thread()) {
        // The queued call returns at once, so the worker does not wait for the step. As this is
        // the context object, the call is dropped if the screen is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { startRotationStep(); }, Qt::QueuedConnection);
        return;
    }
    // A request that arrives during a step is dropped, not queued, since that step already brings
    // the next picture.
    if (m_stepRunning)
        return;
    guarded([this] { rotationStep(); });
}

bool TSearchForm::isRotationRunning() const
{
    // Also true between two steps, while the timer is waiting.
    return m_stepRunning || Timer1->isActive();
}

void TSearchForm::rotationStep()
{
    m_stepRunning = true;
    // Clears the flag on every way out, including the early return and an exception from the
    // database. Without it one failed step would make startRotationStep ignore all later requests.
    struct Done
    {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_stepRunning};
    // A step may be asked for while the timer is waiting. Stopping it gives the new picture its
    // full interval and not just the rest of the old one.
    Timer1->stop();
    if (!m_reklamMedia)
        return;
    // The query runs only at the first step. Later steps move on within the open dataset, and one
    // that starts at the end goes back to the first row.
    if (!m_reklamMedia->isOpen()) {
        m_reklamMedia->open();
        m_reklamMedia->first();
    } else if (m_reklamMedia->eof()) {
        m_reklamMedia->first();
    } else {
        m_reklamMedia->next();
    }
    showCurrentAdvertisement();
    // Comes last, so a step that throws or has no dataset leaves the timer stopped until the
    // rotation is started again.
    Timer1->start();
}

void TSearchForm::Timer1Timer()
{
    Timer1->stop();
    rotationStep();
}

void TSearchForm::previousAdvertisement()
{
    if (!m_reklamMedia || !m_reklamMedia->isOpen())
        return;
    // Wraps round from the start to the last row. The timer is left alone, so the next automatic
    // step comes at its set time and continues from the row chosen here.
    if (m_reklamMedia->bof())
        m_reklamMedia->last();
    else
        m_reklamMedia->prior();
    showCurrentAdvertisement();
}

void TSearchForm::nextAdvertisement()
{
    if (!m_reklamMedia || !m_reklamMedia->isOpen())
        return;
    // Uses the same cursor as the rotation, so paging by hand also moves the point from which the
    // timer goes on.
    if (m_reklamMedia->eof())
        m_reklamMedia->first();
    else
        m_reklamMedia->next();
    showCurrentAdvertisement();
}

void TSearchForm::showCurrentAdvertisement()
{
    // An empty table gives an empty byte array, so no field is read where there is no row.
    m_picture->showPicture(m_reklamMedia->isEmpty()
                               ? QByteArray()
                               : m_reklamMedia->field(QStringLiteral("PICTURE")).value().toByteArray());
}

void TSearchForm::advertisementClicked()
{
    // Until the first rotation step has opened the dataset there is no advertisement to follow,
    // and a click does nothing.
    if (!m_reklamMedia || !m_reklamMedia->isOpen() || m_reklamMedia->isEmpty())
        return;
    Dataset* product = DM->reklamurun;
    product->close();
    product->param(QStringLiteral("@carigrupid")).setValue(customerId());
    // Here @SFIELD carries the product number from the advertisement's STOKID, whereas wordSearch
    // fills its parameter of that name with typed text.
    product->param(QStringLiteral("@SFIELD"))
        .setValue(m_reklamMedia->field(QStringLiteral("STOKID")).asInteger());
    product->open();
    // An advertisement whose product the query does not return opens no dialog.
    if (product->isEmpty())
        return;
    ShellServices::current().setAdvertisedProductId(m_reklamMedia->field(QStringLiteral("ID")).asInteger());
    openInspection(ProductOrigin::Advertisement);
}
