#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace sarvek::ui {

bool installQtTranslations(QCoreApplication &app)
{
    // qtbase holds every text of the widgets module's dialogs; qt_fa only forwards to it.
    auto *translator = new QTranslator(&app);
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    if (!translator->load(persian, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace sarvek::ui
