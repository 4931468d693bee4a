#pragma once
// The program's language, whatever the desktop's: the locale that formats dates and
// numbers.
#include <QLocale>

namespace kvr {

// Makes `locale` the default of every date, number and widget made from now on. Call
// after the application object exists and before the first window is made.
void installLanguage(const QLocale &locale);

} // namespace kvr
