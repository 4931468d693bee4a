#include "platform/Language.h"

namespace kvr {

void installLanguage(const QLocale &locale)
{
    QLocale::setDefault(locale);
}

} // namespace kvr
