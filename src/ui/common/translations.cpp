/*
 * Loads the qtbase catalogue from the directory Qt itself reports and hands it to the application.
 */
#include "ui/common/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace gewinnrechner {

bool install_qt_translations(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    // Tries the full locale name first, then shorter ones such as qtbase_de.
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Otherwise the unused child would stay until the application ends.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace gewinnrechner
