#pragma once

#include <QProcessEnvironment>
#include <QString>

// What the benchmarks that run the built client share: the demo installation it runs in.
namespace DemoInstall {

struct Dealer
{
    QString code;
    QString password;
};

// Prints the message and ends the benchmark.
[[noreturn]] void fail(const QString& message);

// The demo installation in `folder` (scripts/demo-setup.sh), with the demo dealer's sign-in.
Dealer create(const QString& folder);

// The environment of a dealer's session for the client run in the installation in `folder`:
// Turkish regional settings and a private runtime folder, as a desktop session has.
QProcessEnvironment dealerEnvironment(const QString& folder);

} // namespace DemoInstall
