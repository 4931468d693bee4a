/*
 * Reads operator-typed text as an int, checking the range after each digit; lerInteiroOu puts its
 * fallback in place of nullopt.
 */
#include "core/NumeroInteiro.h"

#include "core/UnitProc.h"

#include <limits>

std::optional<int> lerInteiro(const QString &texto)
{
    const QString t = AparaBrancos(texto);
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-'))) {
        negativo = t.at(i) == QLatin1Char('-');
        ++i;
    }
    // Empty text or a lone sign is no number.
    if (i == t.size())
        return std::nullopt;
    qint64 valor = 0;
    // A negative value may reach one past INT_MAX: "-2147483648" accumulates 2147483648, equal to
    // the limit, and negates to the smallest int.
    const qint64 limite = negativo ? qint64(std::numeric_limits<int>::max()) + 1 : std::numeric_limits<int>::max();
    for (; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        valor = valor * 10 + (c - u'0');
        if (valor > limite)
            return std::nullopt;
    }
    return int(negativo ? -valor : valor);
}

int lerInteiroOu(const QString &texto, int seNaoFor)
{
    return lerInteiro(texto).value_or(seNaoFor);
}
