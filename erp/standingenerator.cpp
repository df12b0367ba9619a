/*
 * Builds a complete demo database in a new SQLite file: schema, stored procedures, and generated
 * master data, account movements, orders and notices. createStandIn sets up the connection and one
 * transaction, inside which a Generator runs its steps in a fixed order. Each step leaves ids,
 * prices or rates in members that later steps read, so the order cannot be changed freely. The
 * pseudo-random draws come from seeded sequences, which makes their order part of the result too:
 * one more draw shifts the data that follows it. Rows are written through Insert, which reuses a
 * prepared statement.
 */
#include "standingenerator.h"

#include "databaseerror.h"
#include "standinfunctions.h"
#include "standinpictures.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPair>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Database helpers

void exec(sqlite3* db, const QByteArray& sql)
{
    // The message is allocated by SQLite, so it is copied into a QString and freed before the
    // exception leaves.
    char* message = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        throw DatabaseError(text);
    }
}

// Reads a file compiled into the program's Qt resources. A missing one throws, so a build without
// its SQL files does not yield a half-made database.
QByteArray resource(const QString& name)
{
    QFile file(QStringLiteral(":/erp/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Stand-in resource missing: %1").arg(name));
    return file.readAll();
}

// Marks bytes to be stored as BLOB, since a plain QByteArray is bound as text. It holds a
// reference only, so the bytes have to outlive the << expression.
struct Blob
{
    const QByteArray& bytes;
};

// One prepared INSERT, bound column by column with <<, then run with exec().
class Insert
{
public:
    // When preparation fails, the destructor does not run for the unfinished object. Nothing
    // leaks, because SQLite sets the statement to null on error.
    Insert(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Insert() { sqlite3_finalize(m_statement); }
    // A copy would finalize the same statement a second time.
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    // Bind positions start at 1, so the index is raised before use. The << chain has to follow the
    // order of the question marks in the SQL; one value too many is an error from SQLite and
    // throws.
    Insert& operator<<(int value) { return check(sqlite3_bind_int64(m_statement, ++m_index, value)); }
    Insert& operator<<(qint64 value) { return check(sqlite3_bind_int64(m_statement, ++m_index, value)); }
    Insert& operator<<(double value) { return check(sqlite3_bind_double(m_statement, ++m_index, value)); }
    Insert& operator<<(std::nullptr_t) { return check(sqlite3_bind_null(m_statement, ++m_index)); }
    Insert& operator<<(const char* text)
    {
        return check(sqlite3_bind_text(m_statement, ++m_index, text, -1, SQLITE_TRANSIENT));
    }
    // A null array becomes NULL, while an empty but non-null one becomes ''. Callers use
    // QByteArray() for a missing value.
    Insert& operator<<(const QByteArray& text)
    {
        if (text.isNull())
            return *this << nullptr;
        return check(
            sqlite3_bind_text(m_statement, ++m_index, text.constData(), text.size(), SQLITE_TRANSIENT));
    }
    // A null QString turns into a null byte array and is stored as NULL here, unlike in
    // bindSqliteValue, where it is stored as ''.
    Insert& operator<<(const QString& text) { return *this << text.toUtf8(); }
    Insert& operator<<(const Blob& blob)
    {
        return check(sqlite3_bind_blob(m_statement, ++m_index, blob.bytes.constData(), blob.bytes.size(),
                                       SQLITE_TRANSIENT));
    }
    // Runs the row and makes the statement ready for the next one. The reset keeps the old
    // bindings, so a column left unbound would silently repeat the previous row's value: bind the
    // full set each time.
    void exec()
    {
        if (sqlite3_step(m_statement) != SQLITE_DONE)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_reset(m_statement);
        m_index = 0;
    }

private:
    Insert& check(int rc)
    {
        if (rc != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        return *this;
    }
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
    int m_index = 0;
};

// Procedure files: leading comment lines, one "@name TYPE [OUTPUT]" line per parameter, a line
// "AS", then the body. A body line "--include FILE" is replaced by that file of the same folder.
void installProcedures(sqlite3* db)
{
    Insert insert(db, "INSERT INTO STANDIN_PROCEDURES (NAME, PARAMS, BODY) VALUES (?, ?, ?)");
    const QDir folder(QStringLiteral(":/erp/procedures"));
    const QStringList files = folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QStringList lines =
            QString::fromUtf8(resource(QStringLiteral("procedures/") + file)).split(QLatin1Char('\n'));
        // The separator has to be exactly "AS" on a line of its own, with no blanks around it. The
        // first such line counts.
        const qsizetype as = lines.indexOf(QStringLiteral("AS"));
        if (as < 0)
            continue; // a fragment, included by procedures
        QStringList parameters;
        // Lines above AS that do not start with '@' are the leading comments and are not stored.
        for (qsizetype i = 0; i < as; ++i)
            if (lines[i].startsWith(QLatin1Char('@')))
                parameters.append(lines[i].trimmed());
        QStringList body;
        // The ten characters of "--include " are cut off to get the file name. The inserted text
        // is not searched for further include lines, so includes go one level deep.
        for (qsizetype i = as + 1; i < lines.size(); ++i) {
            if (lines[i].startsWith(QLatin1String("--include ")))
                body.append(
                    QString::fromUtf8(resource(QStringLiteral("procedures/") + lines[i].mid(10).trimmed())));
            else
                body.append(lines[i]);
        }
        // Dropping the four characters of ".sql" leaves the name by which the procedure is called.
        // The parameter lines are joined with line feeds, the form in which the runner splits them
        // again.
        insert << file.chopped(4) << parameters.join(QLatin1Char('\n')) << body.join(QLatin1Char('\n'));
        insert.exec();
    }
}

// ---------------------------------------------------------------------------------------------
// Deterministic randomness

class Random
{
public:
    // The same seed gives the same sequence.
    explicit Random(quint64 seed) : m_state(seed) {}
    // This is the SplitMix64 step: the state advances by a constant, and the shifts and
    // multiplications mix a copy of it. Unsigned overflow wraps by definition, and the method
    // relies on that.
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. For n of zero or less it returns 0 without drawing, so the sequence does
    // not advance.
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    // Both ends are included: between(1, 5) is 1 + below(5), which gives 1 to 5.
    int between(int low, int high) { return low + below(high - low + 1); }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the power of
    // 53. The result is at least 0 and stays below 1.
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Takes one number from the sequence whatever p is, so changing a probability does not by
    // itself shift the later draws.
    bool chance(double p) { return unit() < p; }
    // The list must not be empty, because below(0) still returns index 0.
    template <typename T> const T& pick(const std::vector<T>& list)
    {
        return list[size_t(below(int(list.size())))];
    }
    // Returned as text because leading zeros count.
    QByteArray digits(int count)
    {
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text.append(char('0' + below(10)));
        return text;
    }
    QByteArray letters(int count)
    {
        static const char alphabet[] = "ABCDEFGHJKLMNPRSTUVYZ";
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text.append(alphabet[below(int(sizeof(alphabet) - 1))]);
        return text;
    }

private:
    quint64 m_state;
};

// Rounds to two decimals, halves away from zero: 12.346 becomes 12.35. Amounts are rounded at each
// step, so that stored parts add up to the stored totals to the cent.
double money(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// Upper case the Turkish way: i -> İ, ı -> I.
QByteArray upperCase(const char* text)
{
    // The replacement has to come first, because toUpper alone would turn i into a plain I. "Kasa
    // Tahsilat Fişi" becomes "KASA TAHSİLAT FİŞİ".
    return QString::fromUtf8(text).replace(QLatin1Char('i'), QChar(0x0130)).toUpper().toUtf8();
}

// Dates as the ERP's columns hold them, "yyyy-MM-dd HH:mm:00". Written into most rows of a large
// stand-in, so formatted by hand rather than through a format string parsed at every call.
QByteArray dateTimeText(const QDate& date, int minuteOfDay)
{
    // Nineteen characters and the terminator fit for a four-digit year. Minute 930 is written as
    // 15:30:00.
    char text[24];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:00", date.year(),
                                     date.month(), date.day(), minuteOfDay / 60, minuteOfDay % 60);
    return QByteArray(text, length);
}

QByteArray dateText(const QDate& date)
{
    return dateTimeText(date, 0);
}

// ---------------------------------------------------------------------------------------------
// Catalogue of the demo distributor

struct PartType
{
    // This name starts the product's own name, and it is also the text of the product's
    // advertisement.
    const char* name;
    int family;       // product discount group and picture
    double basePrice; // TL, without VAT
    const char* unit;
    bool sided; // comes as left and right, or front and rear
};

// Products refer to these rows by position, and the number of rows enters the draw, so adding or
// moving one changes the catalogue made from a given seed. The unit has to be one that codeLists
// registers; for another, m_units.value would give 0.
const std::vector<PartType>& partTypes()
{
    static const std::vector<PartType> list = {
        {"FREN BALATASI", 0, 850, "TAKIM", true},
        {"FREN DİSKİ", 0, 1450, "ADET", true},
        {"FREN KALİPERİ", 0, 3900, "ADET", true},
        {"FREN HORTUMU", 0, 320, "ADET", true},
        {"YAĞ FİLTRESİ", 1, 180, "ADET", false},
        {"HAVA FİLTRESİ", 1, 260, "ADET", false},
        {"POLEN FİLTRESİ", 1, 210, "ADET", false},
        {"YAKIT FİLTRESİ", 1, 420, "ADET", false},
        {"DEBRİYAJ SETİ", 2, 6200, "TAKIM", false},
        {"DEBRİYAJ RULMANI", 2, 1100, "ADET", false},
        {"VOLANT", 2, 9800, "ADET", false},
        {"AMORTİSÖR", 3, 2300, "ADET", true},
        {"AMORTİSÖR TAKOZU", 3, 540, "ADET", true},
        {"HELEZON YAY", 3, 1250, "ADET", true},
        {"ROTİL", 4, 610, "ADET", true},
        {"ROT BAŞI", 4, 480, "ADET", true},
        {"SALINCAK", 4, 1900, "ADET", true},
        {"Z ROT", 4, 390, "ADET", true},
        {"TRİGER SETİ", 5, 3400, "TAKIM", false},
        {"DEVİRDAİM POMPASI", 5, 1850, "ADET", false},
        {"V KAYIŞI", 5, 290, "ADET", false},
        {"GERGİ RULMANI", 5, 760, "ADET", false},
        {"BUJİ", 6, 160, "ADET", false},
        {"ATEŞLEME BOBİNİ", 6, 1350, "ADET", false},
        {"ŞARJ DİNAMOSU", 6, 7400, "ADET", false},
        {"MARŞ MOTORU", 6, 6900, "ADET", false},
        {"RADYATÖR", 7, 3600, "ADET", false},
        {"TERMOSTAT", 7, 450, "ADET", false},
        {"FAN MOTORU", 7, 2700, "ADET", false},
        {"KALORİFER RADYATÖRÜ", 7, 1900, "ADET", false},
        {"FAR", 8, 4800, "ADET", true},
        {"STOP LAMBASI", 8, 1600, "ADET", true},
        {"SİS LAMBASI", 8, 950, "ADET", true},
        {"SİLECEK SÜPÜRGESİ", 9, 240, "ÇİFT", false},
        {"MOTOR YAĞI 5W-30", 10, 1450, "LİTRE", false},
        {"ANTİFRİZ", 10, 380, "LİTRE", false},
        {"EGZOZ SUSTURUCU", 11, 2100, "ADET", false},
        {"KATALİTİK KONVERTÖR", 11, 11800, "ADET", false},
        {"MOTOR TAKOZU", 3, 880, "ADET", false},
        {"AKS KÖRÜĞÜ", 4, 230, "TAKIM", false},
    };
    return list;
}

// The position is the family number used in partTypes, 0 to 11. There is no range check, and the
// loops over families run to 12 to match.
const char* familyName(int family)
{
    static const char* names[] = {"FREN SİSTEMİ", "FİLTRELER",    "DEBRİYAJ",         "SÜSPANSİYON",
                                  "DİREKSİYON",   "MOTOR TRİGER", "ATEŞLEME VE ŞARJ", "SOĞUTMA",
                                  "AYDINLATMA",   "SİLECEK",      "YAĞ VE SIVILAR",   "EGZOZ"};
    return names[family];
}

// The first three bytes of a brand go into the product codes, and a Turkish letter such as Ç takes
// two: ARDA gives ARD, but ÇELİKSAN gives ÇE. A new brand must not have a letter that straddles
// the third byte, or the code would hold broken UTF-8.
const std::vector<QByteArray>& brands()
{
    static const std::vector<QByteArray> list = {
        "ARDA",   "BORAX",  "ÇELİKSAN", "DEMTAŞ", "EKSEN",  "FERMAK", "GÜRPA", "HELVA OTO",
        "İNCİ",   "KARPAŞ", "LODOS",    "MERT",   "NOVAKS", "ORKAN",  "PERGE", "RAYSAN",
        "SARPER", "TUNA",   "ÜNSA",     "VEGA",   "YILDIZ", "ZİRVE",  "AKSON", "BETA PARÇA"};
    return list;
}

const std::vector<QByteArray>& models()
{
    static const std::vector<QByteArray> makes = {"ANKA",   "ATLAS",  "KARTAL", "ŞAHİN", "TOROS",
                                                  "MERCAN", "POYRAZ", "SİMGE",  "TUNA",  "ASYA"};
    static const std::vector<QByteArray> engines = {"1.2",       "1.3 DİZEL", "1.4",
                                                    "1.5 DİZEL", "1.6",       "2.0 DİZEL"};
    // Filled on the first call with 10 makes times 6 engines, 60 entries. Later calls return the
    // same list, whose positions match m_models.
    static std::vector<QByteArray> list;
    if (list.empty())
        for (const QByteArray& make : makes)
            for (const QByteArray& engine : engines)
                list.push_back(make + ' ' + engine);
    return list;
}

const std::vector<QByteArray>& surnames()
{
    static const std::vector<QByteArray> list = {
        "YILMAZ", "KAYA",  "DEMİR",   "ŞAHİN",   "ÇELİK", "YILDIZ", "YILDIRIM", "ÖZTÜRK", "AYDIN",  "ÖZDEMİR",
        "ARSLAN", "DOĞAN", "KILIÇ",   "ASLAN",   "ÇETİN", "KARA",   "KOÇ",      "KURT",   "ÖZKAN",  "ŞİMŞEK",
        "POLAT",  "ÖZCAN", "KORKMAZ", "ERDOĞAN", "AVCI",  "TEKİN",  "GÜNEŞ",    "AKTAŞ",  "KESKİN", "ACAR"};
    return list;
}

struct City
{
    const char* name;
    const char* district;
    const char* postCode;
};

// Positions matter: codeLists stores one group id per city in this order, and customers finds that
// id through the city's place in the list.
const std::vector<City>& cities()
{
    static const std::vector<City> list = {
        {"İSTANBUL", "İKİTELLİ", "34490"},    {"ANKARA", "OSTİM", "06370"},
        {"İZMİR", "BORNOVA", "35050"},        {"BURSA", "NİLÜFER", "16110"},
        {"KONYA", "KARATAY", "42030"},        {"ANTALYA", "KEPEZ", "07320"},
        {"ADANA", "SEYHAN", "01060"},         {"KAYSERİ", "MELİKGAZİ", "38030"},
        {"GAZİANTEP", "ŞEHİTKAMİL", "27060"}, {"SAMSUN", "İLKADIM", "55020"},
        {"ESKİŞEHİR", "ODUNPAZARI", "26010"}, {"TRABZON", "ORTAHİSAR", "61030"}};
    return list;
}

// Document kinds of the account movements: section, type, name, debit (true) or credit. Only
// kinds that the statement lists: the demo's accounts are in TL, so no exchange-difference note.
struct MovementKind
{
    // Section 12700 is the one that movements treats as an invoice with lines; kinds of other
    // sections are booked as a single amount.
    int section;
    int type;
    const char* name;
    bool debit;
    // Share of the movements, between 0 and 1; pickKind subtracts these one after another.
    double weight;
    const char* prefix;
};

// The weights add up to 1.00. Keep it so when changing a row: a shortfall would go to the first
// kind, through pickKind's fallback. The list is static, so pointers to its elements stay valid.
const std::vector<MovementKind>& movementKinds()
{
    static const std::vector<MovementKind> list = {
        {12700, 20, "Yurt İçi Satış Faturası", true, 0.46, "SF"},
        {12700, 21, "Satış İade Faturası", false, 0.04, "SI"},
        {13130, 11, "Gelen Havale", false, 0.17, "GH"},
        {13100, 10, "Kasa Tahsilat Fişi", false, 0.10, "KT"},
        {12600, 10, "Müşteri Çeki Girişi", false, 0.09, "MC"},
        {13160, 14, "Kredi Kartı Tahsilatı", false, 0.08, "KK"},
        {13050, 20, "Borç Dekontu", true, 0.04, "BD"},
        {13050, 30, "Alacak Dekontu", false, 0.02, "AD"},
    };
    return list;
}

// Kept out of movementKinds so that pickKind cannot draw it. Its row in FIS_TIPLERI is written
// separately.
const MovementKind carryForwardKind{13050, 10, "Cari Devir", true, 0.0, "CD"};

// How far back the demo's record reaches from its base day.
constexpr int HistoryMonths = 15;

// ---------------------------------------------------------------------------------------------
// The generator

struct Product
{
    // Index into partTypes. A product's own id is not stored, because it is its position in
    // m_products plus one.
    int type;
    int vat;      // KDV row id
    double price; // list price in TL without VAT
    // The family number, 0 to 11, as used in the keys of m_matrix; it is not the id of a GRUP row.
    int discountGroup;
};

struct Customer
{
    int id;
    int group;     // index into the customer groups
    double weight; // share of the movements
};

class Generator
{
public:
    // One seed feeds three sequences, made different by the constants. Draws for the demo dealer's
    // purchases and for the exchange rates therefore leave the main sequence alone.
    Generator(sqlite3* db, const StandInOptions& options)
        : m_db(db), m_options(options), m_random(options.seed ^ 0x5EEDB2B2ULL),
          m_demoPurchases(options.seed ^ 0xCA4A16E5ULL), m_rates(options.seed ^ 0x4B5552ULL),
          m_start(historyStart(options.baseDate))
    {
    }

    // The first day of the record: the first of the month fifteen months before the base day, so
    // that the statement of the last year is full on any day, 1 January included.
    static QDate historyStart(const QDate& baseDate)
    {
        // Going to the first of the month before subtracting avoids month-end trouble. A base day
        // of 20 May gives 1 February of the year before.
        return QDate(baseDate.year(), baseDate.month(), 1).addMonths(-HistoryMonths);
    }

    // The sequence is a chain of needs: products uses the group ids and the last exchange rates,
    // customers the discount matrix, movements both products and customers, orders the invoices,
    // and notices the demo dealer's id.
    DemoDealer run()
    {
        codeLists();
        currencies();
        products();
        customers();
        movements();
        orders();
        notices();
        return m_demo;
    }

private:
    // Ids are counted here rather than by SQLite, in one series over the group types. Without a
    // code, the id itself is stored as the code.
    int group(int type, const QByteArray& name, const QByteArray& code = QByteArray())
    {
        Insert insert(m_db, "INSERT INTO GRUP (ID, TIP, KOD, IZAH) VALUES (?, ?, ?, ?)");
        const int id = ++m_lastGroup;
        insert << id << type << (code.isEmpty() ? QByteArray::number(id) : code) << name;
        insert.exec();
        return id;
    }

    void codeLists()
    {
        // Customer groups first: their ids stay far below the customer ids.
        for (const char* name : {"A GRUBU BAYİ", "B GRUBU BAYİ", "C GRUBU BAYİ", "TOPTAN"})
            m_customerGroups.push_back(group(20, name));
        // With customer groups at 1 to 4, the two price names get 5 and 6 and the units 7 to 11.
        // The groups end at 136, so customer ids from 201 on do not collide with them.
        m_listPrice = group(11, "LİSTE FİYATI");
        m_campaignPrice = group(11, "KAMPANYA FİYATI");
        for (const char* name : {"ADET", "TAKIM", "ÇİFT", "LİTRE", "SET"})
            m_units[QByteArray(name)] = group(12, name);
        // Two GRUP rows per family, one as discount group and one as category. Both vectors are
        // indexed by the family number afterwards.
        for (int family = 0; family < 12; ++family) {
            m_discountGroups.push_back(group(30, familyName(family)));
            m_categories.push_back(group(31, familyName(family)));
        }
        m_country = group(40, "TÜRKİYE", "TR");
        // Pushed in the order of cities(), because the position is what links the two lists. The
        // same holds for models and brands below.
        for (const City& city : cities())
            m_cities.push_back(group(41, city.name));
        for (const QByteArray& model : models())
            m_models.push_back(group(100, model));
        for (const QByteArray& brand : brands())
            m_brands.push_back(group(102, brand));
        for (const char* name : {"KARGO", "SERVİS ARACI", "AMBAR", "MÜŞTERİ TESLİM ALACAK"})
            group(1201, name);

        // The ids 1, 2 and 3 stand for 20, 10 and 1 percent. The invoice and order calculations
        // repeat this mapping in code, so a change here has to be made there too.
        exec(m_db, "INSERT INTO KDV (ID, ORAN, IZAH) VALUES (1, 20, '%20'), (2, 10, '%10'), (3, 1, '%1')");
        exec(m_db, QByteArray("INSERT INTO FIRMA (ID, KOD, ADI, DEVIRTARIHI) VALUES (1, '001', "
                              "'VELMORA RUV OTOMOTİV SANAYİ VE TİCARET A.Ş.', '") +
                       dateText(m_start) + "')");

        // Discount matrix: customer group by product group, keyed by the product's discount
        // group (STOK.OZELGRUP1), which the search procedures read: the net price they show
        // (ISKONTOLUSU) carries the rates already, and that price goes into the basket. The
        // basket statement reads the matrix by the product's category (STOK.OZELGRUP8) and would
        // take the same rates off a second time, so no category holds a rate: an order carries
        // the total the dealer approved in the basket.
        Insert matrix(m_db,
                      "INSERT INTO ISKMATRIS_GRUP (CARIGRUPID, STOKGRUPID, ISKONTO1, ISKONTO2, ISKONTO3, "
                      "ISKONTO4, ISKONTO5) VALUES (?, ?, ?, ?, 0, 0, 0)");
        // One base rate per customer group, in the order in which the groups were created; a fifth
        // group would need a fifth number.
        const double base[] = {25, 20, 15, 30};
        for (size_t g = 0; g < m_customerGroups.size(); ++g)
            for (size_t d = 0; d < m_discountGroups.size(); ++d) {
                // The remainder spreads the rates in steps of 2.5 below the base. Group 0 and
                // family 1 give 7 % 4 = 3, so 25 - 7.5 = 17.5 percent; families divisible by three
                // add a second rate of 5 percent.
                const double first = base[g] - double((d * 7 + g * 3) % 4) * 2.5;
                const double second = (d % 3 == 0) ? 5.0 : 0.0;
                // The map is keyed by positions and the table by GRUP ids. Invoices and orders
                // look the rates up here, which keeps their discounts equal to those in the table.
                m_matrix[{int(g), int(d)}] = {first, second};
                matrix << m_customerGroups[g] << m_discountGroups[d] << first << second;
                matrix.exec();
            }

        Insert kinds(m_db, "INSERT INTO FIS_TIPLERI (BOLUMID, TIPINDEX, IZAH) VALUES (?, ?, ?)");
        for (const MovementKind& kind : movementKinds()) {
            kinds << kind.section << kind.type << kind.name;
            kinds.exec();
        }
        kinds << carryForwardKind.section << carryForwardKind.type << carryForwardKind.name;
        kinds.exec();
    }

    // Writes the three currencies and a rate history that climbs steadily with a little noise. It
    // also leaves the last rates behind for products.
    void currencies()
    {
        exec(m_db, "INSERT INTO DOVIZ (ID, KOD, SEMBOL, ADI) VALUES (1, 'TL', 'TL', 'TÜRK LİRASI'), "
                   "(2, 'USD', 'USD', 'ABD DOLARI'), (3, 'EUR', 'EUR', 'EURO')");
        // Rates of every working day; each currency's rate is entered at its own minute, so that
        // the latest entry of one currency is never taken for another's. They draw from their own
        // sequence: the number of working days changes with the base day, the catalogue must not.
        Insert rate(m_db, "INSERT INTO KURGIRIS (DOVIZID, TARIH, KURVALUE) VALUES (?, ?, ?)");
        const int days = int(m_start.daysTo(m_options.baseDate));
        for (int day = 0; day <= days; ++day) {
            const QDate date = m_start.addDays(day);
            if (date.dayOfWeek() > 5)
                continue;
            // Runs from 0 on the first day to 1 on the base day; the qMax avoids a division by
            // zero. The dollar thus goes from about 30.5 to 42.5, give or take 0.15, and the euro
            // from 1.07 to 1.15 times the dollar.
            const double progress = double(day) / double(qMax(1, days));
            const double usd = 30.5 + 12.0 * progress + (m_rates.unit() - 0.5) * 0.3;
            const double eur = usd * (1.07 + 0.08 * progress) + (m_rates.unit() - 0.5) * 0.2;
            rate << 2 << dateTimeText(date, 15 * 60 + 30) << std::round(usd * 10000) / 10000;
            rate.exec();
            rate << 3 << dateTimeText(date, 15 * 60 + 31) << std::round(eur * 10000) / 10000;
            rate.exec();
            // Overwritten on each working day, so the last one on or before the base day remains.
            // The kept value is not rounded, unlike the stored one.
            m_usd = usd;
            m_eur = eur;
        }
    }

    void products()
    {
        // Two pictures per family, stored at family * 2 + variant. Products finds them again by
        // that formula.
        QVector<int> pictures;
        for (int family = 0; family < 12; ++family)
            for (int variant = 0; variant < 2; ++variant) {
                Insert file(m_db, "INSERT INTO DOSYA (ADI, ICERIK) VALUES (?, ?)");
                const QColor colour = QColor::fromHsv((family * 29 + variant * 11) % 360, 150, 200);
                const QByteArray picture =
                    StandInPictures::product(QString::fromUtf8(familyName(family)), colour, family + variant);
                file << QByteArray(familyName(family)) + ".jpg" << Blob{picture};
                file.exec();
                // Has to be read right after the insert, before another row changes the
                // connection's last rowid.
                pictures.append(int(sqlite3_last_insert_rowid(m_db)));
            }

        Insert stock(m_db,
                     "INSERT INTO STOK (ID, KOD, ADI, OZELALAN1, OZELALAN2, OZELALAN6, OZELGRUP1, OZELGRUP2, "
                     "OZELGRUP4, OZELGRUP8, KDVID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Insert price(m_db, "INSERT INTO STK_FIYAT (STOKID, TIP, ADIID, DEFFIYAT, KDVDAHIL, FIYAT, DOVIZID) "
                           "VALUES (?, ?, ?, 1, 0, ?, ?)");
        Insert unit(m_db, "INSERT INTO STK_BIRIM (STOKID, SIRANO, BIRIMID, KATSAYI) VALUES (?, 0, ?, 1)");
        Insert level(m_db, "INSERT INTO STK_AYLIK (KARTID, DEPOID, AY, YIL, GIREN, CIKAN, MEVCUT, BEKLEYEN) "
                           "VALUES (?, -2, 0, 0, ?, ?, ?, ?)");
        Insert picture(
            m_db, "INSERT INTO USER_PROGRAM (RECORDID, PARAMETRE, PROGRAM_ADI, DOSYAID) VALUES (?, 1, ?, ?)");
        static const char* sides[] = {"ÖN", "ARKA", "SAĞ", "SOL", "ÖN SAĞ", "ÖN SOL"};

        m_products.reserve(size_t(m_options.products));
        // Ids run from 1 without gaps and m_products is filled in step, which is why id - 1 is a
        // product's index throughout.
        for (int id = 1; id <= m_options.products; ++id) {
            const int typeIndex = m_random.below(int(partTypes().size()));
            const PartType& type = partTypes()[size_t(typeIndex)];
            const int brand = m_random.below(int(m_brands.size()));
            const int model = m_random.below(int(m_models.size()));
            QByteArray name = QByteArray(type.name);
            // The side is drawn only for types that have one, so the type decides how many numbers
            // a product takes from the sequence.
            if (type.sided)
                name += ' ' + QByteArray(sides[m_random.below(6)]);
            name += ' ' + models()[size_t(model)];
            // The id makes the code unique: product 7 of brand ARDA becomes ARD-100007.
            const QByteArray code = brands()[size_t(brand)].left(3) + '-' + QByteArray::number(100000 + id);
            const QByteArray oem1 = m_random.chance(0.5) ? m_random.digits(10)
                                                         : m_random.digits(2) + m_random.letters(1) +
                                                               m_random.digits(6) + m_random.letters(2);
            // Half of the products have no second number; the empty array is turned into a null
            // one below and stored as NULL.
            const QByteArray oem2 = m_random.chance(0.5) ? m_random.digits(11) : QByteArray();
            const QByteArray maker = "0" + m_random.digits(3) + m_random.digits(6);
            // Gives 90 percent of the products VAT id 1, 8 percent id 2 and 2 percent id 3.
            const int vat = m_random.chance(0.9) ? 1 : (m_random.chance(0.8) ? 2 : 3);
            // Between 0.6 and 1.5 times the type's base price: a part with a base of 320 costs
            // from 192 to 480.
            const double tl = money(type.basePrice * (0.6 + 0.9 * m_random.unit()));
            // The price kept here stays in TL even if the price list shows another currency,
            // because invoices and orders are calculated in TL.
            m_products.push_back({typeIndex, vat, tl, type.family});

            stock << id << code << name << oem1 << maker << (oem2.isEmpty() ? QByteArray() : oem2)
                  << m_discountGroups[size_t(type.family)] << m_models[size_t(model)]
                  << m_brands[size_t(brand)] << m_categories[size_t(type.family)] << vat;
            stock.exec();

            // About 60 percent of the products are priced in TL, 24 percent in EUR and 16 percent
            // in USD.
            const int currency = m_random.chance(0.6) ? 1 : (m_random.chance(0.6) ? 3 : 2);
            const double rate = currency == 1 ? 1.0 : (currency == 2 ? m_usd : m_eur);
            // A price of 850 TL at a rate of 42.5 is listed as 20.00 in the foreign currency.
            const double listPrice = currency == 1 ? tl : std::round(tl / rate * 100) / 100;
            price << id << "S" << m_listPrice << listPrice << currency;
            price.exec();
            // Around three in a hundred products get a second price row at 15 percent off, in the
            // same currency as the list price. Their indexes are kept for the demo dealer's
            // purchases.
            if (m_random.chance(0.03)) {
                price << id << "K" << m_campaignPrice << money(listPrice * 0.85) << currency;
                price.exec();
                m_campaignProducts.push_back(id - 1);
            }
            unit << id << m_units.value(QByteArray(type.unit));
            unit.exec();

            // A single draw settles both figures, so that they agree. Below 0.55 there are 6 to
            // 400 pieces and below 0.70 only 1 to 5; above that there is no stock, and only the
            // part up to 0.85 has goods on order.
            const double draw = m_random.unit();
            const double onHand = draw < 0.55   ? m_random.between(6, 400)
                                  : draw < 0.70 ? m_random.between(1, 5)
                                                : 0;
            const double ordered = (draw >= 0.70 && draw < 0.85) ? m_random.between(5, 50) : 0;
            const double sold = m_random.between(0, 300);
            // Received is stored as stock plus sold, so that received minus sold equals the stock:
            // 40 on hand and 100 sold give 140 received.
            level << id << onHand + sold << sold << onHand << ordered;
            level.exec();

            // The remaining 40 percent stay without a picture row.
            if (m_random.chance(0.6)) {
                picture << id << code + ".jpg" << pictures[type.family * 2 + m_random.below(2)];
                picture.exec();
            }
        }
    }

    void customers()
    {
        Insert customer(
            m_db, "INSERT INTO CARI (ID, KOD, ADI, OZELALAN5, OZELGRUP1, OZELGRUP5, ISKONTO, ISKONTO2, "
                  "VERGIDAIRESI, VERGINO, TELEFON, EPOSTA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Insert address(
            m_db, "INSERT INTO ADRES (KARTID, BOLUMID, ADRESKODU, ADRES1, ADRES2, ULKEID, SEHIRID, ILCE, "
                  "SEMT, POSTAKODU, VERGINO, VERGIDAIRESI, TELEFON) "
                  "VALUES (?, 11200, 'MERKEZ', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        static const char* kinds[] = {"OTO YEDEK PARÇA LTD. ŞTİ.", "OTOMOTİV SAN. VE TİC. LTD. ŞTİ.",
                                      "OTO YEDEK PARÇA", "OTOMOTİV TİC. A.Ş.", "MOTORLU ARAÇLAR TİC."};
        static const char* streets[] = {"SANAYİ SİTESİ", "OTO SANAYİ", "YEDEK PARÇACILAR ÇARŞISI",
                                        "ATATÜRK CAD.", "CUMHURİYET CAD."};
        // At least one customer is made even if the options ask for none, because the first is the
        // demo dealer that run returns.
        const int count = qMax(1, m_options.customers);
        for (int i = 0; i < count; ++i) {
            const int id = 201 + i;
            // The demo dealer is put in the first group without a draw, so its discounts do not
            // depend on the seed.
            const int groupIndex = i == 0 ? 0 : m_random.below(int(m_customerGroups.size()));
            const City& city = cities()[size_t(m_random.below(int(cities().size())))];
            // The first customer gets 120.01.0001. Padding keeps four digits up to 9999 customers;
            // after that the number just grows longer.
            const QByteArray code = "120.01." + QByteArray::number(i + 1).rightJustified(4, '0');
            const QByteArray title = i == 0 ? QByteArray("DEMO OTO YEDEK PARÇA LTD. ŞTİ.")
                                            : m_random.pick(surnames()) + ' ' + kinds[m_random.below(5)];
            // Fixed for the demo dealer, so that its login stays the same whatever the seed. The
            // value goes into OZELALAN5 and is also handed back in m_demo.
            const QByteArray password = i == 0 ? QByteArray("1234") : m_random.digits(6);
            const QByteArray taxNumber = m_random.digits(10);
            const QByteArray taxOffice = QByteArray(city.name) + " VD.";
            const QByteArray phone =
                "0" + m_random.digits(3) + ' ' + m_random.digits(3) + ' ' + m_random.digits(4);
            // The rates of family 0 for the customer's group serve as the customer's own two
            // rates.
            const auto rates = m_matrix.value({groupIndex, 0});
            customer << id << code << title << password << m_customerGroups[size_t(groupIndex)]
                     << m_customerGroups[size_t(groupIndex)] << rates.first << rates.second << taxOffice
                     << taxNumber << phone << "bilgi@" + QByteArray::number(id) + ".example";
            customer.exec();
            // The subtraction turns the reference back into an index, which works only because
            // city refers into the static list and is not a copy.
            address << id
                    << QByteArray(streets[m_random.below(5)]) +
                           " NO:" + QByteArray::number(m_random.between(1, 240))
                    << QByteArray(city.district) << m_country << m_cities[size_t(&city - cities().data())]
                    << city.district << city.district << city.postCode << taxNumber << taxOffice << phone;
            address.exec();
            // A weight of 8 against 0.5 to 1.5 for the others gives the demo dealer a long account
            // history.
            m_customers.push_back({id, groupIndex, i == 0 ? 8.0 : 0.5 + m_random.unit()});
            if (i == 0)
                m_demo = {QString::fromUtf8(code), QString::fromUtf8(password), id};
        }
    }

    int pickCustomer()
    {
        // Running totals, built at the first call. The customers must be complete by then, since
        // later ones would not be seen.
        if (m_weights.empty()) {
            double total = 0;
            for (const Customer& customer : m_customers)
                m_weights.push_back(total += customer.weight);
        }
        // The first total above the draw names the customer. Weights of 8, 1 and 1 give totals of
        // 8, 9 and 10, so a draw of 8.5 picks index 1. The draw stays below the last total, so the
        // index is in range.
        const double draw = m_random.unit() * m_weights.back();
        return int(std::upper_bound(m_weights.begin(), m_weights.end(), draw) - m_weights.begin());
    }

    // The demo dealer buys campaign products again and again, so that their history is never
    // empty in the demo. The choice has its own random sequence: the rest of the data stays
    // as the seed gives it.
    int invoicedProduct(int customer)
    {
        // Drawn even if it is replaced below, so the main sequence moves on by the same amount
        // either way.
        const int drawn = m_random.below(int(m_products.size()));
        if (customer != 0 || m_campaignProducts.empty() || !m_demoPurchases.chance(0.3))
            return drawn;
        return m_campaignProducts[size_t(m_demoPurchases.below(int(m_campaignProducts.size())))];
    }

    const MovementKind& pickKind()
    {
        // Walks down the list, subtracting the weights. A draw of 0.60 leaves 0.14 after the first
        // kind and 0.10 after the second, which is less than 0.17, so the third kind is taken.
        double draw = m_random.unit();
        for (const MovementKind& kind : movementKinds()) {
            if (draw < kind.weight)
                return kind;
            draw -= kind.weight;
        }
        // Reached only if rounding in the subtractions leaves a tiny remainder after the last
        // kind.
        return movementKinds().front();
    }

    void movements()
    {
        // A movement before it is written. The customer is an index into m_customers, and the kind
        // points into the static list.
        struct Planned
        {
            int day;
            int minute;
            int customer;
            const MovementKind* kind;
        };
        const int days = int(m_start.daysTo(m_options.baseDate));
        std::vector<Planned> plan;
        plan.reserve(size_t(m_options.movements));
        // The draws stand inside braces, where C++ evaluates from left to right, so their order is
        // fixed. The same draws as ordinary function arguments could come in another order.
        for (int i = 0; i < m_options.movements; ++i)
            plan.push_back(
                {m_random.below(days + 1), m_random.between(8 * 60, 18 * 60), pickCustomer(), &pickKind()});
        // Sorting by time lets the numbers rise with the dates and lets a customer's invoice
        // average develop in order. The stable sort keeps movements of the same minute as drawn,
        // so the result can be repeated.
        std::stable_sort(plan.begin(), plan.end(), [](const Planned& a, const Planned& b) {
            return a.day != b.day ? a.day < b.day : a.minute < b.minute;
        });

        Insert movement(
            m_db, "INSERT INTO CARI_HAREKET (CARIID, BOLUMID, OWNERID, FISTIPINDEX, FISTIPI, EVRAKNO, TARIH, "
                  "VADETARIHI, ISLEMTIPINDEX, DOVIZKODU, DOVIZID, YERELKUR, RAPORKUR, TUTAR, IZAH, SUBEID) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'TL', 1, 1, 1, ?, ?, ?)");
        Insert invoice(m_db,
                       "INSERT INTO FATURA (ID, TIP, FISNO, FISTAR, FISSAAT, CARIID, IPTAL, STOKTOPLAM, "
                       "KALEMISKTOPLAM, ARATOPLAM, FISKDVTUTARI, GENELTOPLAM, VADESI) "
                       "VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?)");
        Insert line(
            m_db,
            "INSERT INTO STK_FIS_HAR (FATFISID, BOLUMID, FISTIP, FISTAR, SIRANO, KARTTIPI, KARTID, CARIID, "
            "IO, MIKTAR, BIRIMID, FIYAT, TUTAR, KDVDAHIL, KDVORANI, KDVTUTARI, ISKONTO1, ISKONTO2, "
            "ISKONTO1TUTAR, ISKONTO2TUTAR, ISKONTOTOPLAM, NETTUTAR) "
            "VALUES (?, 12700, ?, ?, ?, 'S', ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?)");

        // Starting value for customers without an invoice so far; it sets the size of the
        // carry-forward and of early payments.
        std::vector<double> invoiceAverage(m_customers.size(), 2500.0);
        int invoiceId = 0;
        int serial = 0;
        // Writes one account row. The owner is the invoice id for invoices, the running number for
        // payments and -1 for the carry-forward.
        auto book = [&](int customer, const MovementKind& kind, int owner, const QByteArray& number,
                        const QDate& date, double amount, const QByteArray& text) {
            // Invoices and returns fall due after 60 days, anything else on its own day.
            // ISLEMTIPINDEX is 0 for a debit and 1 for a credit, which the balance query at the
            // end relies on.
            movement << m_customers[size_t(customer)].id << kind.section << owner << kind.type << kind.name
                     << number << dateText(date) << dateText(date.addDays(kind.section == 12700 ? 60 : 0))
                     << (kind.debit ? 0 : 1) << amount << text << 1;
            movement.exec();
        };

        // The record opens on the carry-forward date with every account's balance brought from
        // before it, as after the company's transfer into this database: mostly a debt of a few
        // invoices, sometimes a credit, sometimes nothing; the demo dealer's always a debt, so that
        // its statement shows the carry-forward.
        for (size_t c = 0; c < m_customers.size(); ++c) {
            // Eight in ten accounts open with a debt, one with a credit and one with nothing. The
            // fixed 0.0 always lands in the debt range and takes no draw.
            const double draw = c == 0 ? 0.0 : m_random.unit();
            if (draw >= 0.9)
                continue;
            // A copy, since the side is changed for this account alone.
            MovementKind kind = carryForwardKind;
            kind.debit = draw < 0.8;
            // With the starting average of 2500, a debt lies between 1250 and 11250 and a credit
            // between 500 and 3000.
            const double amount =
                money(invoiceAverage[c] * (kind.debit ? 0.5 + 4 * m_random.unit() : 0.2 + m_random.unit()));
            book(int(c), kind, -1, "CD-" + QByteArray::number(m_start.year()), m_start, amount,
                 "DEVİR BAKİYESİ");
        }

        // A payment's description is its kind's name in capitals, made once per kind.
        std::vector<QByteArray> descriptions;
        // Stored at the same positions as the kinds, so that the loop below can find a text from
        // the kind's place in the list.
        for (const MovementKind& kind : movementKinds())
            descriptions.push_back(upperCase(kind.name));

        for (const Planned& planned : plan) {
            const QDate date = m_start.addDays(planned.day);
            const MovementKind& kind = *planned.kind;
            const int customer = planned.customer;
            // The counter runs over the document kinds together and is not restarted per year, so
            // the numbers of one kind have gaps.
            const QByteArray number = kind.prefix + QByteArray::number(date.year()) +
                                      QByteArray::number(++serial).rightJustified(6, '0');
            if (kind.section != 12700) {
                // Payments follow the customer's invoices in size.
                const double amount = money(invoiceAverage[size_t(customer)] * (0.3 + 1.2 * m_random.unit()));
                book(customer, kind, serial, number, date, amount,
                     descriptions[size_t(&kind - movementKinds().data())]);
                continue;
            }
            // Invoices have their own count, separate from the document number; this id ties the
            // header, the lines and the account row together.
            ++invoiceId;
            const int lines = m_random.between(1, 5);
            double goods = 0, discounts = 0, vat = 0, total = 0;
            const int groupIndex = m_customers[size_t(customer)].group;
            for (int n = 1; n <= lines; ++n) {
                const int productIndex = invoicedProduct(customer);
                const Product& product = m_products[size_t(productIndex)];
                const auto rates = m_matrix.value({groupIndex, product.discountGroup});
                const double quantity = m_random.between(1, 10);
                // Between 90 and 100 percent of today's list price, as if earlier prices had been
                // somewhat lower.
                const double unitPrice = money(product.price * (0.9 + 0.1 * m_random.unit()));
                const double amount = money(unitPrice * quantity);
                // The second rate applies to what the first one leaves, and VAT to what remains
                // after both. An amount of 1000 with 20 and 5 percent gives 200 and 40 off; 20
                // percent VAT on 760 is 152, so the line comes to 912.
                const double first = money(amount * rates.first / 100);
                const double second = money((amount - first) * rates.second / 100);
                const double vatRate = product.vat == 1 ? 20 : product.vat == 2 ? 10 : 1;
                const double vatAmount = money((amount - first - second) * vatRate / 100);
                const double net = money(amount - first - second + vatAmount);
                // The stored product id is the index plus one. IO is 1 for goods going out on a
                // sale and 0 for a return.
                line << invoiceId << kind.type << dateText(date) << n << productIndex + 1
                     << m_customers[size_t(customer)].id << (kind.debit ? 1 : 0) << quantity
                     << m_units.value(QByteArray(partTypes()[size_t(product.type)].unit)) << unitPrice
                     << amount << vatRate << vatAmount << rates.first << rates.second << first << second
                     << first + second << net;
                line.exec();
                goods += amount;
                discounts += first + second;
                vat += vatAmount;
                total += net;
            }
            // Adding rounded doubles can leave tiny errors, so the sum is rounded once more before
            // it is stored in both the invoice and the account.
            total = money(total);
            // The hour is stored as a time on 30 December 1899, the same form that bindSqliteValue
            // gives a QTime.
            invoice << invoiceId << kind.type << number << dateText(date)
                    << dateTimeText(QDate(1899, 12, 30), planned.minute) << m_customers[size_t(customer)].id
                    << money(goods) << money(discounts) << money(goods - discounts) << money(vat) << total
                    << dateText(date.addDays(60));
            invoice.exec();
            // A moving average in which a new sale counts for a fifth: 2500 followed by an invoice
            // of 5000 becomes 3000. Returns do not change it.
            if (kind.debit)
                invoiceAverage[size_t(customer)] = invoiceAverage[size_t(customer)] * 0.8 + total * 0.2;
            book(customer, kind, invoiceId, number, date, total, QByteArray::number(lines) + " KALEM");
            // Added in date order, and returns are included. orders picks from this list.
            m_invoices.push_back({invoiceId, customer, planned.day});
        }

        // Balance records: the whole account, from its carry-forward row on.
        exec(m_db, "INSERT INTO CARI_AYLIK (KARTID, AY, YIL, BORC_TUTAR, ALACAK_TUTAR) "
                   "SELECT C.ID, 0, 0, COALESCE(SUM(CASE WHEN H.ISLEMTIPINDEX = 0 THEN H.TUTAR END), 0), "
                   "COALESCE(SUM(CASE WHEN H.ISLEMTIPINDEX = 1 THEN H.TUTAR END), 0) "
                   "FROM CARI C LEFT JOIN CARI_HAREKET H ON H.CARIID = C.ID GROUP BY C.ID");
    }

    // Here the product is the STOK id, not an index. first and second are amounts taken off, while
    // rate1 and rate2 are the percentages behind them.
    struct OrderLine
    {
        int product;
        double quantity, price, amount, vatRate, first, second, vat, rate1, rate2;
        int unit;
    };

    // Draws and calculates the lines without writing them, because the header needs their sums
    // first. The sums are added to totals, so the caller must pass zeros: [0] collects the goods,
    // [1] the discounts and [2] the VAT.
    std::vector<OrderLine> orderLines(int customer, int count, double totals[3])
    {
        std::vector<OrderLine> lines;
        const int groupIndex = m_customers[size_t(customer)].group;
        for (int n = 0; n < count; ++n) {
            const int productIndex = m_random.below(int(m_products.size()));
            const Product& product = m_products[size_t(productIndex)];
            const auto rates = m_matrix.value({groupIndex, product.discountGroup});
            OrderLine line;
            line.product = productIndex + 1;
            line.quantity = m_random.between(1, 6);
            // The current list price without variation, unlike on invoices.
            line.price = product.price;
            line.amount = money(product.price * line.quantity);
            line.rate1 = rates.first;
            line.rate2 = rates.second;
            // The same chain of roundings as for invoice lines; change the two together.
            line.first = money(line.amount * rates.first / 100);
            line.second = money((line.amount - line.first) * rates.second / 100);
            line.vatRate = product.vat == 1 ? 20 : product.vat == 2 ? 10 : 1;
            line.vat = money((line.amount - line.first - line.second) * line.vatRate / 100);
            line.unit = m_units.value(QByteArray(partTypes()[size_t(product.type)].unit));
            totals[0] += line.amount;
            totals[1] += line.first + line.second;
            totals[2] += line.vat;
            lines.push_back(line);
        }
        return lines;
    }

    // Expects the SIP_HAR statement from orders, whose question marks these values follow. Price
    // and amount are bound twice because the table has a second column for each, and delivery is
    // planned for the day after the order.
    void writeOrderLines(Insert& insert, int order, const QDate& date, const std::vector<OrderLine>& lines)
    {
        int n = 0;
        for (const OrderLine& line : lines) {
            insert << order << ++n << dateText(date) << line.product << line.quantity << line.unit
                   << line.price << line.price << line.amount << line.amount << line.vatRate
                   << line.amount - line.first - line.second << line.vat << line.rate1 << line.rate2
                   << line.first << line.second << dateText(date) << dateText(date.addDays(1));
            insert.exec();
        }
    }

    void orders()
    {
        // The customer's name is looked up by a subquery, so the customer id has to be bound
        // twice. OZELGRUP2 receives the first GRUP row of type 1201.
        Insert header(
            m_db, "INSERT INTO SIPARIS (ID, TIP, FISNO, FISTAR, FISSAAT, CARIID, VADESI, STOKTOPLAM, "
                  "KALEMISKTOPLAM, KALEMKDVTOPLAM, ARATOPLAM, FISKDVTUTARI, GENELTOPLAM, GENELTOPLAM_RAPOR, "
                  "CARIADI, OZELGRUP2, OZELALAN1, NOTLAR, FATURAID, IRSALIYEID) "
                  "VALUES (?, 20, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, (SELECT ADI FROM CARI WHERE ID = ?), "
                  "(SELECT MIN(ID) FROM GRUP WHERE TIP = 1201), ?, ?, ?, ?)");
        Insert line(m_db,
                    "INSERT INTO SIP_HAR (FISID, FISTIP, SIRANO, FISTAR, KARTTIPI, KARTID, MIKTAR, BIRIMID, "
                    "BIRIM1KATSAYI, BIRIM2KATSAYI, BIRIM3KATSAYI, FIYAT, DFIYAT, TUTAR, DTUTAR, KDVORANI, "
                    "KDVMATRAHI, KDVTUTARI, ISKONTO1, ISKONTO2, ISKONTO1TUTAR, ISKONTO2TUTAR, VADE_TARIHI, "
                    "PLAN_TESLIM_TAR) VALUES (?, 20, ?, ?, 'S', ?, ?, ?, 1, 1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?)");
        const int days = int(m_start.daysTo(m_options.baseDate));
        int orderId = 0;
        // One counter per customer, because the numbers of dealer orders start at 1 for each of
        // them.
        std::vector<int> b2bNumber(m_customers.size(), 0);
        // Invoiced orders: one for about every fifth invoice of a customer, numbered by the ERP.
        for (size_t i = 0; i < m_invoices.size(); i += 5) {
            // The loop takes positions 0, 5, 10 and so on of the whole list, over all customers
            // together.
            const InvoiceRef& ref = m_invoices[i];
            // Two days before the invoice, but not before the record's first day.
            const QDate date = m_start.addDays(qMax(0, ref.day - 2));
            double totals[3] = {0, 0, 0};
            ++orderId;
            // Has to run before the header is bound, which uses the totals. The lines are drawn
            // afresh and not copied from the invoice, so the two documents have different contents
            // and are linked only by the id.
            const auto lines = orderLines(ref.customer, m_random.between(1, 4), totals);
            header << orderId << "SP" + QByteArray::number(orderId).rightJustified(8, '0') << dateText(date)
                   << dateTimeText(QDate(1899, 12, 30), m_random.between(8 * 60, 18 * 60))
                   << m_customers[size_t(ref.customer)].id << dateText(date) << money(totals[0])
                   << money(totals[1]) << money(totals[2]) << money(totals[0] - totals[1]) << money(totals[2])
                   << money(totals[0] - totals[1] + totals[2]) << money(totals[0] - totals[1] + totals[2])
                   << m_customers[size_t(ref.customer)].id << "ERP" << nullptr << ref.invoice << ref.invoice;
            header.exec();
            writeOrderLines(line, orderId, date, lines);
        }
        // Open orders sent from the dealer program: a few per customer, the demo dealer first.
        for (size_t c = 0; c < m_customers.size(); ++c) {
            // The demo dealer gets three, so it has open orders with any seed; the others get
            // none, one or two.
            const int count = c == 0 ? 3 : m_random.below(3);
            for (int n = 0; n < count; ++n) {
                // Within the last 20 days up to the base day, and held at the first day if the
                // record were shorter.
                const QDate date = m_start.addDays(qMax(0, days - m_random.below(20)));
                double totals[3] = {0, 0, 0};
                ++orderId;
                const auto lines = orderLines(int(c), m_random.between(1, 5), totals);
                // The first order of customer 201 is B2B-201-0001.
                const QByteArray number = "B2B-" + QByteArray::number(m_customers[c].id) + '-' +
                                          QByteArray::number(++b2bNumber[c]).rightJustified(4, '0');
                // An order without an invoice has -1 in both document columns, where the invoiced
                // orders carry the invoice id. Only a customer's first order has a note.
                header << orderId << number << dateText(date)
                       << dateTimeText(QDate(1899, 12, 30), m_random.between(8 * 60, 18 * 60))
                       << m_customers[c].id << dateText(date) << money(totals[0]) << money(totals[1])
                       << money(totals[2]) << money(totals[0] - totals[1]) << money(totals[2])
                       << money(totals[0] - totals[1] + totals[2]) << money(totals[0] - totals[1] + totals[2])
                       << m_customers[c].id << "B2B"
                       << (n == 0 ? QByteArray("Lütfen sabah teslim ediniz.") : QByteArray()) << -1 << -1;
                header.exec();
                writeOrderLines(line, orderId, date, lines);
            }
        }
    }

    void notices()
    {
        const auto products = m_options.products;
        Insert advert(
            m_db, "INSERT INTO KRT_PARAMETRE (ISSTOK, STOKID, DETAIL, START, FINISH, TIMING, PIC, REMOVE) "
                  "VALUES (1, ?, ?, ?, ?, 10, ?, 0)");
        static const char* colours[] = {"#c0392b", "#2471a3", "#1e8449", "#b9770e", "#7d3c98", "#34495e"};
        for (int i = 0; i < 6; ++i) {
            // A product id from 1 on, hence the minus one when the product is looked up.
            const int product = 1 + m_random.below(products);
            const PartType& type = partTypes()[size_t(m_products[size_t(product - 1)].type)];
            const QString detail =
                QString::fromUtf8(type.name) + QStringLiteral(" ürünlerinde bu aya özel fiyatlar");
            const QByteArray picture =
                StandInPictures::advertisement(QString::fromUtf8(type.name), QStringLiteral("Kampanya"),
                                               QColor(QLatin1String(colours[i])), 150, 125);
            // The row is bound in three parts. The index carries on between the statements, so
            // whichever branch follows has to bind exactly two values, start and finish, before
            // the picture.
            advert << product << detail;
            if (i < 5)
                advert << nullptr << nullptr;
            else // a scheduled advertisement, not among the rotating ones
                advert << dateText(m_options.baseDate.addDays(30))
                       << dateText(m_options.baseDate.addDays(60));
            advert << Blob{picture};
            advert.exec();
        }

        Insert media(m_db, "INSERT INTO REKLAM_MEDIA (STOKID, PICTURE) VALUES (?, ?)");
        static const char* titles[] = {"FREN SİSTEMLERİNDE KIŞ KAMPANYASI", "FİLTRE SETLERİNDE %15 İNDİRİM",
                                       "YENİ SEZON AYDINLATMA ÜRÜNLERİ"};
        for (int i = 0; i < 3; ++i) {
            const QByteArray picture = StandInPictures::advertisement(
                QString::fromUtf8(titles[i]), QStringLiteral("Velmora Ruv bayilerine özel"),
                QColor(QLatin1String(colours[i])), 640, 217);
            media << 1 + m_random.below(products) << Blob{picture};
            media.exec();
        }

        // Kept in a variable because Blob only refers to the bytes while they are bound.
        const QByteArray banner = StandInPictures::banner(
            QStringLiteral("VELMORA RUV"), QStringLiteral("Yeni yılda tüm bayilerimize bol kazançlar"));
        Insert bannerRow(m_db, "INSERT INTO ZEP_BANNER (BANNER) VALUES (?)");
        bannerRow << Blob{banner};
        bannerRow.exec();

        exec(
            m_db,
            "INSERT INTO REKLAM (REKLAMTEXT) VALUES ('<b>VELMORA RUV</b> bayi portalına hoş geldiniz. "
            "<font color=\"#c00000\"><b>Fren ve filtre ürünlerinde ay sonuna kadar ek %5 iskonto!</b></font> "
            "Saat 16:00''ya kadar verilen siparişler aynı gün kargoda.')");

        exec(m_db,
             "INSERT INTO BANKA_KART (BANKA_ADI, HESAP_NO, DOVIZ_KODU, SUBE_KODU, SUBE_ADI) VALUES "
             "('ANADOLU KALKINMA BANKASI', 'TR12 0006 4000 0011 2345 6789 01', 'TL', '1123', 'OSTİM'), "
             "('MARMARA TİCARET BANKASI', 'TR45 0001 0017 4537 8901 2350 01', 'TL', '0452', 'İKİTELLİ'), "
             "('MARMARA TİCARET BANKASI', 'TR72 0001 0017 4537 8901 2350 02', 'EUR', '0452', 'İKİTELLİ'), "
             "('EGE KATILIM BANKASI', 'TR33 0020 5000 0098 7654 3210 01', 'USD', '0087', 'BORNOVA')");

        // The dealer's name comes from CARI through the SELECT, so the customer id is the last
        // value to bind. An id that does not exist would insert no row and raise no error.
        Insert message(
            m_db, "INSERT INTO B2B_ONERI_SIKAYET (CARIID, USERNAME, TARIHSAAT, BASLIK, KONU, CEVAP, ISNEW) "
                  "SELECT ID, ADI, ?, ?, ?, ?, ? FROM CARI WHERE ID = ?");
        struct Note
        {
            const char* subject;
            const char* body;
            const char* reply;
            int isNew;
        };
        static const Note notes[] = {
            {"Teslimat süresi", "Son iki siparişimiz kargoya geç verildi, bilginize sunarız.",
             "Yoğunluk nedeniyle yaşanan gecikme için özür dileriz; depo vardiyası uzatıldı.", 0},
            {"Ürün önerisi", "Hibrit araçlar için akü ve soğutma ürünleri de listeye eklenebilir mi?",
             "Önerinizi değerlendirdik, yeni ürün grubu önümüzdeki ay listede olacak.", 1},
            {"Fatura adresi", "Faturalarımızın yeni şube adresimize kesilmesini rica ederiz.", "", 0},
        };
        for (int i = 0; i < 3; ++i) {
            // Gives messages 10, 7 and 4 days before the base day, at 10:00, 10:37 and 11:14.
            message << dateTimeText(m_options.baseDate.addDays(-10 + 3 * i), 10 * 60 + i * 37)
                    << notes[i].subject << notes[i].body << notes[i].reply << notes[i].isNew << m_demo.id;
            message.exec();
        }
        // Every seventh customer gets one message, starting after the demo dealer, with the texts
        // taken in turn by the remainder. The times fall between 9:00 and 16:59.
        for (size_t c = 1; c < m_customers.size(); c += 7) {
            message << dateTimeText(m_options.baseDate.addDays(-m_random.below(90)),
                                    9 * 60 + m_random.below(480))
                    << notes[c % 3].subject << notes[c % 3].body << notes[c % 3].reply << 0
                    << m_customers[c].id;
            message.exec();
        }

        // The demo dealer's computer and a basket in progress.
        exec(m_db, "INSERT INTO KRT_B2BUSERS (CARIID, SIRANO, DURUM, ADISOYADI) VALUES (" +
                       QByteArray::number(m_demo.id) + ", 1, 1, 'BFEBFBFF000906EA')");
    }

    // What orders needs to know of an invoice: its id, the customer as an index into m_customers,
    // and the day counted from m_start.
    struct InvoiceRef
    {
        int invoice;
        int customer;
        int day;
    };

    // Borrowed from createStandIn, which closes it.
    sqlite3* m_db;
    StandInOptions m_options;
    // The main sequence. Its draws are spread over the steps, so adding one in an early step
    // changes the rows made after it.
    Random m_random;
    Random m_demoPurchases;
    Random m_rates;
    // The company's carry-forward date: the record holds nothing older.
    QDate m_start;
    DemoDealer m_demo;
    // The last id given out in GRUP; group raises it before use, so the first id is 1.
    int m_lastGroup = 0;
    int m_listPrice = 0;
    int m_campaignPrice = 0;
    int m_country = 0;
    // TL for one unit of the currency, set by currencies. The 1 remains only if the period holds
    // no working day, and it keeps the division in products valid.
    double m_usd = 1;
    double m_eur = 1;
    // GRUP ids at the positions of the lists they were made from; the random draws choose
    // positions, and the rows store the ids.
    std::vector<int> m_customerGroups, m_discountGroups, m_categories, m_cities, m_models, m_brands;
    QHash<QByteArray, int> m_units;
    // From customer group and product family, both as positions, to the first and second discount
    // percentage. A missing pair reads as 0 and 0.
    QHash<QPair<int, int>, QPair<double, double>> m_matrix;
    std::vector<Product> m_products;
    std::vector<int> m_campaignProducts; // indexes into m_products
    std::vector<Customer> m_customers;
    std::vector<double> m_weights;
    std::vector<InvoiceRef> m_invoices;
};

} // namespace

// Prepares an open database without demo data. The schema comes first because the indexes and the
// procedure rows need its tables.
void installStandInSchema(sqlite3* db)
{
    exec(db, resource(QStringLiteral("schema.sql")));
    exec(db, resource(QStringLiteral("indexes.sql")));
    installProcedures(db);
}

DemoDealer createStandIn(const QString& path, const StandInOptions& options)
{
    // Replaces whatever stands at the path, so a rebuild starts from an empty file.
    QFile::remove(path);
    // SQLite could take a journal left from the old file as belonging to the new one and try to
    // roll it back.
    QFile::remove(path + QStringLiteral("-journal"));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // The text is copied before the handle is closed, as it lives in the handle. SQLite can
        // hand out a handle even when opening fails, so it has to be closed here.
        const QString text = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw DatabaseError(text);
    }
    // Closes the connection on return and on exceptions alike. It is declared before the
    // generator, whose statements are finalized within its methods, so no statement is open when
    // the connection closes.
    struct Closer
    {
        sqlite3* db;
        ~Closer() { sqlite3_close(db); }
    } closer{db};
    registerStandInFunctions(db);
    // Trades protection for speed while the file is filled: without a journal there is no
    // rollback, so a failed run leaves an unusable file, which the next run deletes. The negative
    // cache size counts in KiB, about 200 MB.
    exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -200000;");
    // One transaction around the whole build; otherwise SQLite would commit after each single
    // insert.
    exec(db, "BEGIN");
    exec(db, resource(QStringLiteral("schema.sql")));
    installProcedures(db);
    Generator generator(db, options);
    const DemoDealer demo = generator.run();
    // Created after the rows, so that an index is built once instead of being updated at each
    // insert.
    exec(db, resource(QStringLiteral("indexes.sql")));
    exec(db, "COMMIT");
    // ANALYZE comes last so that its statistics cover the finished rows and indexes.
    exec(db, "ANALYZE; PRAGMA journal_mode = DELETE;");
    return demo;
}
