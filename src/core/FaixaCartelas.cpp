/*
 * Reads a first card and a quantity from edit texts and sorts them into Nothing, Valid or Refused.
 * A parse failure stops at the first bad text with its conversion message; a zero in either gives
 * Nothing before any range check. Only then are the bounds checked, and the last card is summed in
 * 64 bits.
 */
#include "core/FaixaCartelas.h"

#include "core/NumeroInteiro.h"
#include "core/UnitProc.h"
#include "platform/Error.h"

namespace {

// Empty text is 0; anything else must be a whole number.
bool leNumero(const QString &editado, int &valor, FaixaCartelas &recusa)
{
    const QString texto = AparaBrancos(editado);
    if (texto.isEmpty()) {
        valor = 0;
        return true;
    }
    // Any text the parse rejects, such as "12a", takes the refusal below.
    if (const std::optional<int> n = lerInteiro(texto)) {
        valor = *n;
        return true;
    }
    // Marks the caller's range refused, with the conversion error's text as the message.
    recusa.kind = FaixaCartelas::Refused;
    recusa.message = kvr::ConversionError(texto).message();
    return false;
}

} // namespace

FaixaCartelas LeFaixaCartelas(const QString &textoPrimeira, const QString &textoQuantidade)
{
    FaixaCartelas faixa;
    // Short-circuit: when the first text fails, the quantity is not read, and the first refusal
    // stands.
    if (!leNumero(textoPrimeira, faixa.primeira, faixa) || !leNumero(textoQuantidade, faixa.quantidade, faixa))
        return faixa;
    // Either value 0 gives Nothing before the bounds checks: first card 0 with quantity -5 is
    // Nothing, not Refused.
    if (faixa.primeira == 0 || faixa.quantidade == 0)
        return faixa;

    // Set first, so each return below carries Refused with its message.
    faixa.kind = FaixaCartelas::Refused;
    if (faixa.primeira < kPrimeiraCartela) {
        faixa.message = QStringLiteral("A cartela inicial (%1) deve ser de %2 a %3.")
                            .arg(faixa.primeira).arg(kPrimeiraCartela).arg(kUltimaCartela);
        return faixa;
    }
    if (faixa.quantidade < 0) {
        faixa.message = QStringLiteral("A quantidade de cartelas (%1) não pode ser negativa.").arg(faixa.quantidade);
        return faixa;
    }
    // Summed in 64 bits so a large first card plus quantity cannot overflow: 99990 + 20 - 1 =
    // 100009, which is refused.
    const qint64 ultima = qint64(faixa.primeira) + faixa.quantidade - 1;
    if (ultima > kUltimaCartela) {
        faixa.message = QStringLiteral("A última cartela (%1) passa de %2: não há série para cartelas acima de %2.")
                            .arg(ultima).arg(kUltimaCartela);
        return faixa;
    }
    faixa.kind = FaixaCartelas::Valid;
    return faixa;
}
