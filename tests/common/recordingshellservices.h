#pragma once

#include "shellservices.h"

#include <QStringList>

// The main window as a screen tested on its own sees it: records what the screen asks of it and
// keeps the basket caption. Installed for the lifetime of the object.
class RecordingShellServices : public ShellServices
{
public:
    RecordingShellServices() { ShellServices::install(this); }
    ~RecordingShellServices() override { ShellServices::install(nullptr); }

    void refreshBasketCount() override { ++basketCountRefreshes; }
    QString basketCaption() const override { return caption; }
    void setBasketCaption(const QString& text) override { caption = text; }
    void openProductHistory(const QString& mode) override { opened << "history " + mode; }
    void openProductImage(const QString& mode) override { opened << "image " + mode; }
    void openScreen(ShellScreen screen) override { screens << screen; }

    QString caption = QStringLiteral("Sepetim(?)");
    int basketCountRefreshes = 0;
    QStringList opened;
    QList<ShellScreen> screens;
};
