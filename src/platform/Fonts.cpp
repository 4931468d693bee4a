#include "platform/Fonts.h"

#include <QFont>
#include <QStringList>

namespace kvr {

void installFontSubstitutions()
{
    const QStringList sans = {QStringLiteral("Liberation Sans")};
    const QStringList dejaVu = {QStringLiteral("DejaVu Sans")};
    const QStringList mono = {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
    QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
    QFont::insertSubstitutions(QStringLiteral("Arial Rounded MT Bold"), sans);
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), dejaVu);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), dejaVu);
    QFont::insertSubstitutions(QStringLiteral("Consolas"), mono);
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono")});
}

} // namespace kvr
