#pragma once
// What becomes of each record when a movement (typed or imported) is saved.
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace setup {

// One movement record as read: a value is empty when the record has none (or one
// that is not a whole number).
struct RegistroMovimento {
    std::optional<int> numero;
    std::optional<int> digito;
    std::optional<int> lote;
    std::optional<int> lan;
};

struct ValidacaoSalva {
    int digito = 0;
    int lote = 0;
    int lan = 0;
    friend bool operator==(const ValidacaoSalva &, const ValidacaoSalva &) = default;
};

enum class Destino {
    Gravar,        // new card: insert it, then it leaves the movement
    JaGravada,     // saved with the same digit, batch and entry: leaves silently
    JaSalva,       // saved with other values: stays silently
    SemValor,      // a value is missing: stays, counted
    ForaDaFaixa,   // card outside 1 to 99999: stays, counted
};

// Records are classified in order; a card met twice counts as saved by its first
// occurrence.
std::vector<Destino> classifica(const std::vector<RegistroMovimento> &registros,
                                const QHash<int, ValidacaoSalva> &salvas);

struct Contagem {
    int gravar = 0;
    int jaGravada = 0;
    int jaSalva = 0;
    int semValor = 0;
    int foraDaFaixa = 0;
};
Contagem conta(const std::vector<Destino> &destinos);

// The notice for the records that stay because of a missing value or a card out of
// range ("... continuam " + onde); empty when there are none.
QString mensagemRecusados(const Contagem &contagem, const QString &onde);

} // namespace setup
