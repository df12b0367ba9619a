#include "shellfixture.h"

#include "b2bmain.h"
#include "dataprotection.h"
#include "directoryschema.h"
#include "installationsettings.h"
#include "loginform.h"
#include "mariadbserver.h"
#include "programend.h"
#include "programfolder.h"
#include "screenregistry.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace {

// A function-local static is made at first use and destroyed at program exit, which also removes
// the folder; every fixture of the run copies from it.
QTemporaryDir& templateFolder()
{
    static QTemporaryDir folder;
    return folder;
}

DemoDealer& templateDealer()
{
    static DemoDealer dealer;
    return dealer;
}

QString templateFile()
{
    return templateFolder().filePath(QStringLiteral("velmora.db"));
}

} // namespace

void ShellFixture::prepareTemplate()
{
    // The file marks the work as done: a second call keeps both the database and the dealer
    // recorded with it.
    if (QFile::exists(templateFile()))
        return;
    StandInOptions options;
    options.products = 120;
    options.customers = 6;
    options.movements = 120;
    options.seed = 11;
    templateDealer() = createStandIn(templateFile(), options);
}

const DemoDealer& ShellFixture::dealer()
{
    return templateDealer();
}

// Needs prepareTemplate() first, otherwise the copy below fails and throws.
ShellFixture::ShellFixture()
{
    // Fixes the decimal comma the titles are compared with ("v2,72"), whatever locale the machine
    // has.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QDir(root()).mkpath(QStringLiteral("program"));
    QDir(root()).mkpath(QStringLiteral("erp"));
    QDir(root()).mkpath(QStringLiteral("user"));
    // Set before any setting is written below, so that the per-user key is looked for in this
    // fixture's folder.
    qputenv("XDG_DATA_HOME", QDir(root()).filePath(QStringLiteral("user")).toUtf8());
#ifdef Q_OS_WIN
    // Windows' user data folder is the Wine prefix's own and no variable moves it: the user's
    // key is made afresh for each test instead.
    QFile::remove(DataProtection::defaultKeyFile());
#endif
    qunsetenv("B2B_INSTALLATION_SETTINGS");
    if (!QFile::copy(templateFile(), erpFile()))
        throw std::runtime_error("the stand-in could not be copied");
    QFile::setPermissions(erpFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    ProgramFolder::setPath(programFolder());
    ProgramFolder::setProgramFileName(QStringLiteral("B2BClient"));
    QDir::setCurrent(programFolder());
    ProgramEnd::reset();
    // The handler captures this fixture, so the destructor has to take it away again.
    ProgramEnd::setHandler([this] { ++endRequests; });

    QSqlDatabase directory = database(directoryFile(), QStringLiteral("fixture-directory"));
    QSqlQuery create(directory);
    create.exec(directorySchema());

    InstallationSettings settings;
    EngineRoute route;
    route.engine = DatabaseEngine::StandIn;
    // The route names a folder and the catalog picks the file in it: "velmora" is erp/velmora.db,
    // while "gone" leads to a gone.db that does not exist.
    route.standInFolder = QDir(root()).filePath(QStringLiteral("erp"));
    settings.writeErpRoute(route);
    FallbackSettings fallback;
    fallback.dataSource = QStringLiteral("10.0.0.5\\YEDEK,1433");
    fallback.database = QStringLiteral("velmora");
    fallback.user = QStringLiteral("yedek");
    fallback.password = QStringLiteral("fallback-secret");
    settings.writeFallback(fallback);
    useEmbeddedDirectory();
    // 2.72 is the client's own release, so by default no update is due.
    writeDirectoryRow(2.72);
}

ShellFixture::~ShellFixture()
{
    stopClient();
    // The connection names are fixed and outlive the fixture. Left registered, they would hand the
    // next fixture a connection to this one's deleted files. The temporary handle is gone before
    // removeDatabase(), which wants no handle in use.
    for (const QString& name : {QStringLiteral("fixture-directory"), QStringLiteral("fixture-erp")}) {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
    ProgramEnd::setHandler({});
    ProgramEnd::reset();
    // Leaves the program folder before m_root, destroyed after this body, deletes it; Windows does
    // not remove a process's working folder.
    QDir::setCurrent(QDir::tempPath());
    ProgramFolder::setPath(QString());
    ProgramFolder::setProgramFileName(QString());
}

QString ShellFixture::programFolder() const
{
    return QDir(root()).filePath(QStringLiteral("program"));
}

QString ShellFixture::erpFile() const
{
    return QDir(root()).filePath(QStringLiteral("erp/velmora.db"));
}

QString ShellFixture::directoryFile() const
{
    return QDir(root()).filePath(QStringLiteral("directory.db"));
}

QString ShellFixture::loginIni() const
{
    return QDir(programFolder()).filePath(QStringLiteral("Login.ini"));
}

QSqlDatabase ShellFixture::database(const QString& file, const QString& name)
{
    // An existing name wins and the file argument is then ignored, so a name must stay with one
    // file.
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    // The client has its own connections to these files; SQLite waits up to 15 seconds for a lock
    // instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    if (!db.open())
        throw std::runtime_error(db.lastError().text().toStdString());
    return db;
}

void ShellFixture::writeDirectoryRow(double version, const QString& catalog, const QString& updateAddress)
{
    QSqlDatabase directory = database(directoryFile(), QStringLiteral("fixture-directory"));
    QSqlQuery query(directory);
    query.exec(QStringLiteral("DELETE FROM b2b_connections"));
    // The values go in by position, so they must follow the column order of directorySchema(); the
    // three placeholders are catalog, version and update address.
    query.prepare(
        QStringLiteral("INSERT INTO b2b_connections VALUES ('Velmora Ruv', '10.1.1.20', 'ERP', 1433, ?, "
                       "'sa', 'erp-secret', ?, ?)"));
    query.addBindValue(catalog);
    query.addBindValue(version);
    query.addBindValue(updateAddress);
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
}

void ShellFixture::useEmbeddedDirectory()
{
    DirectorySettings directory;
    directory.engine = DatabaseEngine::StandIn;
    directory.database = directoryFile();
    InstallationSettings().writeDirectory(directory);
}

void ShellFixture::useServerDirectory(int port, const QString& certificateAuthority)
{
    DirectorySettings directory;
    directory.engine = DatabaseEngine::MySql;
    directory.server = QStringLiteral("127.0.0.1,%1").arg(port);
    directory.database = QStringLiteral("b2bdirectory");
    directory.user = QStringLiteral("b2b");
    directory.password = QStringLiteral("dizin-secret");
    directory.loginTimeoutSeconds = 5;
    directory.encrypted = !certificateAuthority.isEmpty();
    directory.certificateAuthority = certificateAuthority;
    InstallationSettings().writeDirectory(directory);
}

// Call once per server, since the statements fail if the database or user exists. The name and
// password must match useServerDirectory(); the table is left to the test.
void ShellFixture::prepareDirectoryServer(MariaDbServer& server)
{
    server.exec(QStringLiteral("CREATE DATABASE b2bdirectory"));
    server.exec(QStringLiteral("CREATE USER 'b2b'@'127.0.0.1' IDENTIFIED BY 'dizin-secret'"));
    server.exec(QStringLiteral("GRANT SELECT ON b2bdirectory.* TO 'b2b'@'127.0.0.1'"));
}

void ShellFixture::setFallbackCatalog(const QString& catalog)
{
    InstallationSettings settings;
    FallbackSettings fallback = settings.fallback();
    fallback.database = catalog;
    settings.writeFallback(fallback);
}

// Returns the first column of the first row, or an invalid QVariant when there is no row; a
// failing statement throws.
QVariant ShellFixture::erpScalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(database(erpFile(), QStringLiteral("fixture-erp")));
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
    return query.next() ? query.value(0) : QVariant();
}

void ShellFixture::erpExec(const QString& sql, const QVariantList& values)
{
    // A statement without a result set has no next row, so the same path serves for changes.
    erpScalar(sql, values);
}

void ShellFixture::startClient()
{
    ScreenRegistry::createScreens();
    // Stopped before events are processed, so the timer cannot fire in the middle of a test.
    B2BMain->Timer3->stop();
    B2BMain->hide();
}

void ShellFixture::stopClient()
{
    // Lets the destructor run for a test that never started the client.
    if (!B2BMain)
        return;
    ScreenRegistry::destroyScreens();
    // Deferred deletions otherwise wait for an event loop; delivering them here finishes the old
    // screens before the next start or the folder's removal.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ShellFixture::showLogin()
{
    LoginForm->show();
    if (!QTest::qWaitForWindowActive(LoginForm))
        throw std::runtime_error("the login window did not become active");
}

// The login must be idle: while the bootstrap waits, the button is disabled and a click does
// nothing.
void ShellFixture::signIn(const QString& code, const QString& password, bool remember,
                          const QString& processorId)
{
    LoginForm->setProcessorInformation(std::make_unique<FixedProcessor>(processorId));
    LoginForm->KodEdit->setText(code);
    LoginForm->SifreEdit->setText(password);
    LoginForm->HatirlaCheck->setChecked(remember);
    QTest::mouseClick(LoginForm->GirisButton, Qt::LeftButton);
}

void ShellFixture::signInAsDealer(bool remember)
{
    signIn(dealer().code, dealer().password, remember);
}
