#pragma once
// Validation of a whole range of cards: the checks of the two typed numbers and the
// cards to save, up to the first card already in the movement or saved.
#include <QSet>
#include <QString>

#include <optional>

namespace setup {

// A refusal shown to the operator: text and caption of an information box.
struct Recusa {
    QString texto;
    QString titulo;
};

struct PlanoFaixa {
    enum class Parada { Nenhuma, NoMovimento, Salva };
    std::optional<Recusa> recusa;   // the range is refused: nothing is saved
    int primeira = 0;
    int ultima = 0;
    // Cards to save: primeira to ateCartela, ascending (none when ateCartela < primeira).
    int ateCartela = -1;
    Parada parada = Parada::Nenhuma;
    int cartelaParada = 0;   // the card the run stops at

    int quantidade() const { return ateCartela >= primeira ? ateCartela - primeira + 1 : 0; }
};

// textoInicial and textoFinal are the typed first and last card (without digit);
// movimento holds the cards of the typed movement, salvas the saved cards.
PlanoFaixa planejaFaixa(const QString &textoInicial, const QString &textoFinal, const QSet<int> &movimento,
                        const QSet<int> &salvas);

// The plan after the database saved it: a card of the plan that the database refused
// as saved already (saved since the list was fetched) stops the range there, as a
// saved card in the list would have. Any other card leaves the plan as it was.
PlanoFaixa concluiFaixa(PlanoFaixa plano, std::optional<int> recusadaPeloBanco);

} // namespace setup
