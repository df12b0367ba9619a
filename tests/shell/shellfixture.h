#pragma once

#include "processorinformation.h"
#include "scriptedmessageservice.h"
#include "standingenerator.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

// A processor-information component that reads a fixed id: one more computer of the dealer.
class MariaDbServer;

class FixedProcessor : public ProcessorInformation
{
public:
    explicit FixedProcessor(const QString& id) : m_id(id) {}
    void activate() override { m_processorId = m_id; }

private:
    QString m_id;
};

// One installation of the client in a temporary folder, as a dealer's computer has it:
//
//   <root>/program/          program folder (Login.ini, Temp, Update, installation.ini + key)
//   <root>/program           working folder, so "..\morvant.ini" is <root>/morvant.ini
//   <root>/erp/velmora.db    the ERP stand-in (a fresh copy of the program's template)
//   <root>/directory.db      an embedded directory database with the distributor's row
//   <root>/user              the operating system user's data folder (per-user key)
//
// Messages are scripted and the program's end is counted instead of leaving the event loop.
class ShellFixture
{
public:
    // Generates the stand-in once per test program.
    static void prepareTemplate();
    static const DemoDealer& dealer();

    ShellFixture();
    ~ShellFixture();

    QString root() const { return m_root.path(); }
    QString programFolder() const;
    QString erpFile() const;
    QString directoryFile() const;
    QString loginIni() const;

    ScriptedMessageService messages;
    int endRequests = 0;

    // The embedded directory's row ("velmora" is the stand-in's catalog).
    void writeDirectoryRow(double version, const QString& catalog = QStringLiteral("velmora"),
                           const QString& updateAddress = QStringLiteral("http://127.0.0.1:9/B2BClient"));
    // The installation's directory points at the embedded directory; the fallback names the
    // catalog given.
    void useEmbeddedDirectory();
    // The installation's directory is the MySQL server at 127.0.0.1:port, database
    // "b2bdirectory", user "b2b"; in clear unless a certificate authority is given.
    void useServerDirectory(int port, const QString& certificateAuthority = QString());
    // That database and user on a MariaDB server of the test's own.
    static void prepareDirectoryServer(MariaDbServer& server);
    void setFallbackCatalog(const QString& catalog);

    // The ERP database as the distributor's staff would change it, beside the client.
    QVariant erpScalar(const QString& sql, const QVariantList& values = {});
    void erpExec(const QString& sql, const QVariantList& values = {});

    // Start-up: the screens in their order, the main window hidden; the advertisement column's
    // first build is left to the test.
    void startClient();
    void stopClient();
    // Shows the login window and waits until its activation ran the bootstrap.
    void showLogin();
    // Types the entries and presses "Giriş".
    void signIn(const QString& code, const QString& password, bool remember = false,
                const QString& processorId = QStringLiteral("BFEBFBFF000906EA"));
    // The demo dealer signs in.
    void signInAsDealer(bool remember = false);

private:
    QTemporaryDir m_root;
    QSqlDatabase database(const QString& file, const QString& name);
};
