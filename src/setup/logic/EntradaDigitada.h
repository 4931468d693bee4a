#pragma once
// The typed entry of one card into the validation movement: what the card text, the
// batch and entry edits and the movement decide, before anything is written.
#include <QString>

#include <functional>
#include <optional>

namespace setup {

struct LoteLan {
    int lote = 0;
    int lan = 0;
    friend bool operator==(const LoteLan &, const LoteLan &) = default;
};

struct DecisaoEntrada {
    enum class Acao {
        Nada,                // empty text: nothing happens
        DigitoInvalido,      // the typed digit is not the card's
        NaoNumerico,         // a character other than a digit before the check digit
        CartelaInexistente,  // number outside 1 to 99999
        Repetida,            // the card is in the movement already
        ParRepetido,         // batch/entry pair taken in a batch other than 0
        SemLoteSeguinte,     // entry 100 of the last possible batch: no batch follows
        Aceita,              // post numero/digito/registro, then show proximo
    };
    Acao acao = Acao::Nada;
    // New value of the card counter: set whenever the typed digit matched.
    std::optional<int> numeroAtual;
    // New values of the batch/entry counters: set once the card passed the repeat test.
    std::optional<LoteLan> atual;
    int numero = 0;
    int digito = 0;
    LoteLan registro;   // Aceita: the batch and entry the card is posted with
    LoteLan proximo;    // Aceita: what the batch and entry edits show afterwards
    bool virada = false;   // Aceita: entry 100 passed, the batch went up
};

// True when every character of the text is a decimal digit 0 to 9 (an empty text too).
bool soAlgarismos(const QString &texto);

// The card text is the number followed by its check digit. The two look-ups answer
// whether the movement holds the card, and the batch/entry pair.
DecisaoEntrada decideEntrada(const QString &textoCartela, const QString &textoLote,
                             const QString &textoLan, const std::function<bool(int numero)> &cartelaNoMovimento,
                             const std::function<bool(const LoteLan &)> &parNoMovimento);

// The entry counter after the removal of a repeated card: one back when the removed
// record is the last card accepted in the current batch.
int lanAposExclusao(const LoteLan &removido, const LoteLan &atual);

} // namespace setup
