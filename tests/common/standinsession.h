#pragma once

#include "standingenerator.h"
#include "tdm.h"

#include <QTemporaryDir>
#include <memory>

// A data module on a freshly generated stand-in, with the demo dealer's customer record open, as
// after a login.
class StandInSession
{
public:
    explicit StandInSession(const StandInOptions& options = smallOptions());

    static StandInOptions smallOptions();

    TDM& dm() { return *m_dm; }
    const DemoDealer& dealer() const { return m_dealer; }
    QString databasePath() const { return m_path; }
    QString connectionString() const;

    // Runs one statement on the session's connection and returns the first column of the first
    // row (null when there is none).
    QVariant scalar(const QString& sql, const QVariantMap& parameters = {});
    void exec(const QString& sql, const QVariantMap& parameters = {});

    // Opens another data module on the same database, as a second client would.
    std::unique_ptr<TDM> secondClient() const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    DemoDealer m_dealer;
    std::unique_ptr<TDM> m_dm;
};

// Opens Cari for the customer code on that data module.
void signIn(TDM& dm, const QString& code);
