#pragma once
// The program's language, whatever the desktop's: the locale that formats dates and
// numbers, and Qt's own translation of its dialogs, buttons and edit menus.
#include <QLocale>
#include <QString>

namespace kvr {

// Makes `locale` the default of every date, number and widget made from now on, and
// loads Qt's translation for it (qtbase_<language>.qm) from `folder`, by default Qt's
// translations folder, in place of one an earlier call loaded. Call after the
// application object exists and before the first window is made. Returns false when
// no translation was found: Qt's texts then stay in English, which is no error.
bool installLanguage(const QLocale &locale, const QString &folder = {});

} // namespace kvr
