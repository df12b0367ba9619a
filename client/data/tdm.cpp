/*
 * Builds the client's database layer: one connection, the datasets on top of it, and the data
 * sources that expose some of those datasets to the screens. Most datasets receive a fixed
 * statement or procedure name here, while the rest stay blank until a caller sets their SQL. Two
 * static handlers compute amounts on the row they are handed, one before a basket row is posted
 * and one for a calculated field. Construction opens nothing, and teardown first switches off
 * reopening.
 */
#include "tdm.h"

#include <cmath>

TDM* DM = nullptr;

// The order matters: makeDataset hands ErpConnection to each dataset, so the connection comes
// first, and the data sources and master links take dataset pointers that must already be set.
TDM::TDM(QObject* parent, Registration registration) : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    ErpConnection = new Connection(QStringLiteral("ErpConnection"), this);

    using K = Dataset::Kind;
    General = makeDataset(QStringLiteral("General"), K::Query);
    Cari = makeDataset(QStringLiteral("Cari"), K::Query);
    UserLogin = makeDataset(QStringLiteral("UserLogin"), K::Query);
    bkontrol = makeDataset(QStringLiteral("bkontrol"), K::Query);
    TESTARA = makeDataset(QStringLiteral("TESTARA"), K::Procedure, QStringLiteral("stoksearch"));
    cumleayir = makeDataset(QStringLiteral("cumleayir"), K::Procedure, QStringLiteral("stoksearchALL"));
    categorysearch =
        makeDataset(QStringLiteral("categorysearch"), K::Procedure, QStringLiteral("stoksearchCATEGORY"));
    categorysearch->setCommandTimeout(categorySearchTimeoutSeconds);
    BasketInsert =
        makeDataset(QStringLiteral("BasketInsert"), K::Procedure, QStringLiteral("KRT_BASKET_INSERT"));
    BasketGet = makeDataset(QStringLiteral("BasketGet"), K::Command,
                            QStringLiteral("SELECT * FROM KRT_BASKET WHERE CARIID=:CID"));
    BasketGet->setUpdateTable(QStringLiteral("KRT_BASKET"), QStringLiteral("ID"));
    BasketGet->setBeforePost(&TDM::BasketGetBeforePost);
    SiparisMaster = makeDataset(QStringLiteral("SiparisMaster"), K::Procedure,
                                QStringLiteral("MB_SIPARIS_INSERT_MT_B2B;1"));
    SiparisDetail =
        makeDataset(QStringLiteral("SiparisDetail"), K::Procedure, QStringLiteral("MB_SIPARIS_INSUPD_DT;1"));
    SiparisGonder =
        makeDataset(QStringLiteral("SiparisGonder"), K::Procedure, QStringLiteral("B2B_SIPARIS_GONDER"));
    CariAylik = makeDataset(QStringLiteral("CariAylik"), K::Command,
                            QStringLiteral("SELECT * FROM CARI_AYLIK WHERE AY=0 AND YIL=0 AND KARTID=:ID"));
    // TOTAL is no column of CARI_AYLIK; CariAylikCalcFields fills it, so the name must match here,
    // in the handler and in the display format.
    CariAylik->addCalculatedField(QStringLiteral("TOTAL"));
    CariAylik->setCalcFieldsHandler(&TDM::CariAylikCalcFields);
    CariAylik->setDisplayFormat(QStringLiteral("TOTAL"), QStringLiteral("#.00 TL"));
    FirsatUrunleri = makeDataset(QStringLiteral("FirsatUrunleri"), K::Command);
    BasketCount = makeDataset(QStringLiteral("BasketCount"), K::Query);
    GetSiparis = makeDataset(
        QStringLiteral("GetSiparis"), K::Command,
        QStringLiteral(
            "select * from SIPARIS where CARIID=:CAR AND TIP=20 AND FATURAID=-1 AND IRSALIYEID=-1"));
    GetSiparis->setUpdateTable(QStringLiteral("SIPARIS"), QStringLiteral("ID"));
    // STOKADI comes from a scalar sub-query, so an order line whose KARTID matches no STOK row is
    // still listed, with a null name.
    GetSiparisDt =
        makeDataset(QStringLiteral("GetSiparisDt"), K::Command,
                    QStringLiteral("select *,(SELECT ADI FROM STOK WHERE STOK.ID=SIP_HAR.KARTID) AS STOKADI "
                                   "FROM SIP_HAR where FISID=:ID"));
    GetSiparisDt->setUpdateTable(QStringLiteral("SIP_HAR"), QStringLiteral("ID"));
    siparisonay = makeDataset(QStringLiteral("siparisonay"), K::Query);
    StokAnaliz = makeDataset(QStringLiteral("StokAnaliz"), K::Command);
    Reklam =
        makeDataset(QStringLiteral("Reklam"), K::Command,
                    QStringLiteral("select * from KRT_PARAMETRE WHERE START IS NULL AND FINISH IS NULL"));
    reklamurun = makeDataset(QStringLiteral("reklamurun"), K::Procedure, QStringLiteral("reklamsearch"));
    ReklamQuery = makeDataset(QStringLiteral("ReklamQuery"), K::Query);
    Oneri_Sikayet_Kontrol = makeDataset(QStringLiteral("Oneri_Sikayet_Kontrol"), K::Command);
    HizliSiparis = makeDataset(QStringLiteral("HizliSiparis"), K::Query);

    TestAraDs = new DataSource(QStringLiteral("TestAraDs"), TESTARA, this);
    CumleAyirDs = new DataSource(QStringLiteral("CumleAyirDs"), cumleayir, this);
    CategorySearchDS = new DataSource(QStringLiteral("CategorySearchDS"), categorysearch, this);
    BasketGetDs = new DataSource(QStringLiteral("BasketGetDs"), BasketGet, this);
    CariDs = new DataSource(QStringLiteral("CariDs"), Cari, this);
    FirsatDs = new DataSource(QStringLiteral("FirsatDs"), FirsatUrunleri, this);
    GetSiparisDs = new DataSource(QStringLiteral("GetSiparisDs"), GetSiparis, this);
    GetSiparisDTDS = new DataSource(QStringLiteral("GetSiparisDTDS"), GetSiparisDt, this);
    StokAnalizDs = new DataSource(QStringLiteral("StokAnalizDs"), StokAnaliz, this);
    reklamurunds = new DataSource(QStringLiteral("reklamurunds"), reklamurun, this);

    // Master/detail links of the data module.
    CariAylik->setMaster(Cari, {QStringLiteral("ID")});
    // The linked field has the same name as the :ID parameter in GetSiparisDt's statement; keep
    // the two in step.
    GetSiparisDt->setMaster(GetSiparis, {QStringLiteral("ID")});

    // The connection string arrives with the bootstrap; nothing is open before.
    ErpConnection->close();
    // Assigned last, so DM never points to a module whose members are still unset.
    if (registration == Registration::Global)
        DM = this;
}

TDM::~TDM()
{
    // Runs while the connection still exists: QObject deletes the children only after this body,
    // and by then a disconnect must not trigger a reopen.
    prepareForShutdown();
    // An older module that ends after a newer one took over DM must not clear the newer one's
    // pointer.
    if (DM == this)
        DM = nullptr;
}

// The meaning of text depends on kind: a procedure name for Procedure, SQL for the others. Empty
// SQL is not set at all, which leaves the dataset for its caller to fill. Each dataset is appended
// as it is made, so the order of calls in the constructor is the order datasets() returns.
Dataset* TDM::makeDataset(const QString& name, Dataset::Kind kind, const QString& text)
{
    auto* dataset = new Dataset(ErpConnection, name, kind, this);
    if (kind == Dataset::Kind::Procedure)
        dataset->setProcedureName(text);
    else if (!text.isEmpty())
        dataset->setSql(text);
    m_datasets.append(dataset);
    return dataset;
}

QList<Dataset*> TDM::datasets() const
{
    return m_datasets;
}

// Overwrites TUTAR on the row about to be posted, so an edited quantity or price cannot leave an
// old amount behind: MIKTAR 3 at FIYAT 12.50 stores 37.50. FIYAT includes VAT, as the basket
// statement treats it, and so does this amount.
void TDM::BasketGetBeforePost(Dataset& basket)
{
    basket.field(QStringLiteral("TUTAR"))
        .setValue(basket.field(QStringLiteral("MIKTAR")).asFloat() *
                  basket.field(QStringLiteral("FIYAT")).asFloat());
}

// Gives the signed difference: BORC_TUTAR 1500 and ALACAK_TUTAR 1200 make 300, and the reverse
// makes -300.
void TDM::CariAylikCalcFields(Dataset& balance)
{
    balance.field(QStringLiteral("TOTAL"))
        .setValue(balance.field(QStringLiteral("BORC_TUTAR")).asFloat() -
                  balance.field(QStringLiteral("ALACAK_TUTAR")).asFloat());
}

void TDM::prepareForShutdown()
{
    ErpConnection->setReopenAfterDisconnect(false);
}
