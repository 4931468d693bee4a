/*
 * Plans the validation of a typed range of cards. The two numbers are read and checked in a fixed
 * order, and each failure returns a refusal with its box text and caption. A range that passes is
 * cut before the first card already in the movement or saved. concluiFaixa is applied to that plan
 * after the database write, to cut it again at a card the database refused.
 */
#include "setup/logic/PlanoFaixa.h"

#include "core/NumeroInteiro.h"

namespace setup {

PlanoFaixa planejaFaixa(const QString &textoInicial, const QString &textoFinal, const QSet<int> &movimento,
                        const QSet<int> &salvas)
{
    PlanoFaixa plano;
    const Recusa inicialInvalida{QStringLiteral("Número da cartela inicial inválida. "),
                                 QStringLiteral("Cartela inicial inválida.")};
    const Recusa finalInvalida{QStringLiteral("Número da cartela final inválida. "),
                               QStringLiteral("Cartela final inválida.")};
    const std::optional<int> primeira = lerInteiro(textoInicial);
    if (!primeira) {
        plano.recusa = inicialInvalida;
        return plano;
    }
    const std::optional<int> ultima = lerInteiro(textoFinal);
    if (!ultima) {
        plano.recusa = finalInvalida;
        return plano;
    }
    if (*ultima < *primeira) {
        plano.recusa = Recusa{QStringLiteral("Número da cartela final menor que a inicial. "),
                              QStringLiteral("Cartelas inválidas.")};
        return plano;
    }
    // Testing ultima alone suffices, since it is not below primeira.
    if (*ultima > 100000) {
        plano.recusa = Recusa{QStringLiteral("Número da cartela maior que 100.000 "),
                              QStringLiteral("Cartelas inválidas.")};
        return plano;
    }
    // Only cards that own a series are saved.
    if (!cartelaExiste(*primeira)) {
        plano.recusa = inicialInvalida;
        return plano;
    }
    if (!cartelaExiste(*ultima)) {
        plano.recusa = finalInvalida;
        return plano;
    }

    plano.primeira = *primeira;
    plano.ultima = *ultima;
    plano.ateCartela = plano.ultima;
    // A card in the movement wins over a saved one. E.g. range 10 to 20 with 14 saved gives
    // ateCartela 13, four cards and a stop at 14; a stop at 10 itself leaves quantidade() at 0.
    for (int n = plano.primeira; n <= plano.ultima; ++n) {
        if (movimento.contains(n))
            plano.parada = PlanoFaixa::Parada::NoMovimento;
        else if (salvas.contains(n))
            plano.parada = PlanoFaixa::Parada::Salva;
        else
            continue;
        plano.cartelaParada = n;
        plano.ateCartela = n - 1;
        break;
    }
    return plano;
}

PlanoFaixa concluiFaixa(PlanoFaixa plano, std::optional<int> recusadaPeloBanco)
{
    // A refused plan, no refused card, or a card outside primeira to ateCartela returns the plan
    // unchanged; a plan of 10 to 13 with 12 refused ends at 11.
    if (plano.recusa || !recusadaPeloBanco || *recusadaPeloBanco < plano.primeira
        || *recusadaPeloBanco > plano.ateCartela)
        return plano;
    plano.ateCartela = *recusadaPeloBanco - 1;
    plano.parada = PlanoFaixa::Parada::Salva;
    plano.cartelaParada = *recusadaPeloBanco;
    return plano;
}

} // namespace setup
