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
    void openProductHistory(ProductOrigin origin) override { histories << origin; }
    void openProductImage(ProductOrigin origin) override { images << origin; }
    void openScreen(ShellScreen screen) override { screens << screen; }

    QString caption = QStringLiteral("Sepetim(?)");
    int basketCountRefreshes = 0;
    // The product dialogs asked for, by the origin of their row.
    QList<ProductOrigin> histories;
    QList<ProductOrigin> images;
    QList<ShellScreen> screens;
};
