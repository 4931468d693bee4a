#pragma once
// The cards in play of a draw and the winner check after every ball.
//
// Each card is a 64-bit mask (bit n - 1 set for each of its twenty numbers), kept
// in one array per card of the series (first, second, third) beside the card
// number, batch and entry: a check is popcount(card & ~called) over flat arrays,
// with no text read per ball.
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

struct DezenasCartela;

namespace sorteio {

using Mascara = std::uint64_t;

inline constexpr Mascara bitDe(int numero) { return Mascara(1) << (numero - 1); }

// The mask of one card: 40 characters, twenty two-digit numbers "01".."60".
Mascara mascaraDoCartao(const char *quarentaDigitos);

// One saved validation as the local database holds it.
struct Validacao {
    qint64 numero = 0;
    qint64 lote = 0;
    qint64 lan = 0;
};

// The validated cards of the draw, in the order of the saved validations (batch,
// entry). A validation whose number has no series (outside 1 to 99999) is left out
// of play and only counted.
class ListaValidadas {
public:
    ListaValidadas() = default;
    static ListaValidadas monta(const std::vector<Validacao> &linhas);

    int quantidade() const { return int(m_numero.size()); }
    int foraDeJogo() const { return m_foraDeJogo; }

    int numero(int i) const { return m_numero[i]; }
    qint64 lote(int i) const { return m_lote[i]; }
    qint64 lan(int i) const { return m_lan[i]; }
    // cartao: 0 first card (A), 1 second (B), 2 third (C).
    Mascara mascara(int cartao, int i) const { return m_mascara[cartao][i]; }
    const std::vector<Mascara> &mascaras(int cartao) const { return m_mascara[cartao]; }
    // Asks the processor to bring entry i's values (and card `cartao`'s mask) near,
    // ahead of a walk that reads entries here and there. Always inlined: a call of it
    // would be dropped, its result being unused.
    [[gnu::always_inline]] void antecipa(int i, int cartao) const
    {
        __builtin_prefetch(m_numero.data() + i);
        __builtin_prefetch(m_lote.data() + i);
        __builtin_prefetch(m_lan.data() + i);
        __builtin_prefetch(m_mascara[cartao].data() + i);
    }

    // "012345"; the batch cut to four characters ("0002", 12345 -> "2345"); the entry
    // cut to three ("005", 1000 -> "000").
    QString textoNumero(int i) const;
    QString textoLote(int i) const;
    QString textoLan(int i) const;

private:
    std::vector<int> m_numero;
    std::vector<qint64> m_lote;
    std::vector<qint64> m_lan;
    std::array<std::vector<Mascara>, 3> m_mascara;
    int m_foraDeJogo = 0;
};

// Texts of batch and entry as the draw keeps them: value + 10000 (+ 1000) from the
// second character, so leading zeros and, beyond the width, the last digits only.
QString textoLote(qint64 lote);
QString textoLan(qint64 lan);

// Counts are taken from this number of calls on; below it a check finds nothing.
inline constexpr int kMinimoChamadas = 17;

struct Ganhador {
    int indice = 0;   // entry of the list
    int cartao = 0;   // 0, 1, 2
};

struct ResultadoConferencia {
    int faltam3 = 0;
    int faltam2 = 0;
    int falta1 = 0;
    // Winning cards ordered by their winners-file text (card number, then card).
    std::vector<Ganhador> ganhadores;
};

// Counts the cards in play (the first `numChances` cards of every series) that miss
// three, two, one and no number of `chamadas`. With fewer than kMinimoChamadas calls
// the result is empty.
ResultadoConferencia confere(const ListaValidadas &lista, Mascara chamadas, int qtdeChamadas, int numChances);

// The winners-file text of a card: "001234-3 A"; with one chance "001234-3 ".
QString textoNumeroGanhador(int numero, int cartao, int numChances);

// The twenty numbers of a card of a series as two-digit texts, ascending.
std::array<QString, 20> dezenasDoCartao(const DezenasCartela &serie, int cartao);

} // namespace sorteio
