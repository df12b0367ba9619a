#pragma once

#include "connection.h"
#include "dataset.h"
#include "datasource.h"

#include <QObject>

// The data module: the client's only gateway to the ERP database. It owns the one ERP connection
// and the named datasets that every screen uses; screens never open connections of their own.
// Each dataset holds the result of whichever screen used it last, so a screen closes it, sets its
// statement and parameters, and opens it again.
class TDM : public QObject
{
    Q_OBJECT
public:
    enum class Registration
    {
        Global,
        Private
    };
    // The newest global instance becomes DM; a private one (a second client in a test or a tool)
    // leaves DM alone.
    explicit TDM(QObject* parent = nullptr, Registration registration = Registration::Global);
    ~TDM() override;

    // The category search's command time-out. The original design's 50000 seconds would leave a
    // dealer before a frozen window for half a day; a search that needs more than five minutes
    // is stopped with the server's time-out error, and the window answers again.
    static constexpr int categorySearchTimeoutSeconds = 300;

    Connection* ErpConnection;

    Dataset* General;
    Dataset* Cari;
    Dataset* UserLogin;
    Dataset* bkontrol;
    Dataset* TESTARA;
    Dataset* cumleayir;
    Dataset* categorysearch;
    Dataset* BasketInsert;
    Dataset* BasketGet;
    Dataset* SiparisMaster;
    Dataset* SiparisDetail;
    // The whole order in one call on the server, where the installation's kit has it.
    Dataset* SiparisGonder;
    Dataset* CariAylik;
    Dataset* FirsatUrunleri;
    Dataset* BasketCount;
    Dataset* GetSiparis;
    Dataset* GetSiparisDt;
    Dataset* siparisonay;
    Dataset* StokAnaliz;
    Dataset* Reklam;
    Dataset* reklamurun;
    Dataset* ReklamQuery;
    Dataset* Oneri_Sikayet_Kontrol;
    // The quick order's look-up of product codes and OEM numbers by their keys.
    Dataset* HizliSiparis;

    DataSource* TestAraDs;
    DataSource* CumleAyirDs;
    DataSource* CategorySearchDS;
    DataSource* BasketGetDs;
    DataSource* CariDs;
    DataSource* FirsatDs;
    DataSource* GetSiparisDs;
    DataSource* GetSiparisDTDS;
    DataSource* StokAnalizDs;
    DataSource* reklamurunds;

    // Every dataset, in catalogue order.
    QList<Dataset*> datasets() const;

    // Handlers the data module carries for the screens.
    static void BasketGetBeforePost(Dataset& basket);
    static void CariAylikCalcFields(Dataset& balance);

    // Stops the reopen-after-disconnect rule while the program ends.
    void prepareForShutdown();

private:
    Dataset* makeDataset(const QString& name, Dataset::Kind kind, const QString& text = QString());
    QList<Dataset*> m_datasets;
};

// The one data module of the run.
extern TDM* DM;
