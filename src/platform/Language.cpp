#include "platform/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace kvr {

bool installLanguage(const QLocale &locale, const QString &folder)
{
    QLocale::setDefault(locale);

    // One translation at a time, owned by the application.
    static QPointer<QTranslator> installed;
    delete installed.data();   // leaves the application's list as it goes
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), from)
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

} // namespace kvr
