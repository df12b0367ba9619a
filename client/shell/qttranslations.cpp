/*
 * Loads Qt's Turkish catalogue and installs it in the application, which owns the translator.
 */
#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installQtTranslations(QCoreApplication& application)
{
    auto* translator = new QTranslator(&application);
    // The interface is Turkish whatever the system's language is.
    if (!translator->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qt"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Without this the empty translator would stay with its parent until the application ends.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
