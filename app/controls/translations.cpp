// Qt's own translations, loaded for the user's locale.
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quendle::ui {

void InstallTranslations(const QLocale& locale) {
    // Only the widgets' catalogue: the program uses nothing of Qt's other
    // modules that has words to show.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace quendle::ui
