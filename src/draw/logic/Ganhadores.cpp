/*
 * Builds each winning card's record as a row of text views, one per field position, and hands each
 * row to the caller's callback one winner at a time. Two helpers write the card's text and the
 * batch and entry numbers into fixed buffers that are reused for every winner. The twenty numbers
 * point into a table of texts that is built once. The details found for a card's text are copied
 * into the returned map, so the map holds only the details of cards that still win.
 */
#include "draw/logic/Ganhadores.h"

#include "core/ArquivosDeDados.h"
#include "core/ChamadasPremio.h"
#include "core/UnitProc.h"

#include <array>
#include <bit>

namespace sorteio {

using arquivos::Ganha;

namespace {

// The decimal text of v, written at the end of `buffer`.
QStringView decimal(qint32 v, std::array<char16_t, 12> &buffer)
{
    // Widened to 64 bits so that negating the most negative qint32 cannot overflow: -2147483648
    // becomes 2147483648.
    qint64 resto = v;
    const bool negativo = resto < 0;
    if (negativo)
        resto = -resto;
    qsizetype inicio = qsizetype(buffer.size());
    // Digits go from the buffer's end backward, and the do-while gives 0 its single digit.
    // Example: -305 writes 5, 0 and 3, then '-', and the view "-305" has length 4.
    do {
        buffer[size_t(--inicio)] = char16_t(u'0' + resto % 10);
        resto /= 10;
    } while (resto > 0);
    if (negativo)
        buffer[size_t(--inicio)] = u'-';
    return QStringView(buffer.data() + inicio, qsizetype(buffer.size()) - inicio);
}

// The card's text "001234-3 A" (one chance: "001234-3 ") at `texto`; its length.
qsizetype textoDoGanhador(int numero, int cartao, int numChances, std::array<char16_t, 10> &texto)
{
    int resto = numero;
    // Six zero-padded digits from the right: 1234 gives 001234, and digits above the sixth are
    // dropped.
    for (int i = 5; i >= 0; --i) {
        texto[size_t(i)] = char16_t(u'0' + resto % 10);
        resto /= 10;
    }
    texto[6] = u'-';
    texto[7] = char16_t(u'0' + digitoDaCartela(numero));
    texto[8] = u' ';
    // With one chance no letter follows, so the text is 9 long and ends in the space.
    if (numChances <= 1)
        return 9;
    // Card 0 gives 'A' and card 1 gives 'B'.
    texto[9] = char16_t(u'A' + cartao);
    return 10;
}

} // namespace

DetalhesGuardados registrosGanhadores(const ListaValidadas &lista, const std::vector<Ganhador> &ganhadores,
                                      int numChances, const DetalhesGuardados &detalhes,
                                      const std::function<void(std::span<const QStringView>)> &grava)
{
    DetalhesGuardados levados;
    // Built on the first call only; index 0 stays empty, so entry n is the text of number n.
    static const std::array<QString, 61> dezenas = [] {
        std::array<QString, 61> d;
        for (int n = 1; n <= 60; ++n)
            d[size_t(n)] = textoDezena(n);
        return d;
    }();
    std::array<QStringView, Ganha::Campos> textos{};
    std::array<char16_t, 10> numero{};
    std::array<char16_t, 12> lote{}, lan{};
    // The winners lie here and there in the list: their entries are asked for a few
    // winners ahead.
    constexpr size_t kAdiante = 8;
    for (size_t j = 0; j < ganhadores.size(); ++j) {
        if (j + kAdiante < ganhadores.size())
            lista.antecipa(ganhadores[j + kAdiante].indice, ganhadores[j + kAdiante].cartao);
        const Ganhador &g = ganhadores[j];
        const int n = lista.numero(g.indice);
        // The view points into `numero`, which the next winner overwrites.
        const QStringView texto(numero.data(), textoDoGanhador(n, g.cartao, numChances, numero));
        textos[Ganha::Numero] = texto;
        // A card holds its numbers ascending, so they are its mask's bits in order.
        Mascara m = lista.mascara(g.cartao, g.indice);
        for (int k = 0; k < 20; ++k) {
            // The lowest set bit b is number b+1, and m &= m - 1 clears it. A mask with fewer than
            // twenty bits leaves the remaining fields as null views.
            textos[size_t(Ganha::N1 + k)] = m ? QStringView(dezenas[size_t(std::countr_zero(m) + 1)]) : QStringView();
            m &= m - 1;
        }
        textos[Ganha::Lote] = decimal(qint32(lista.lote(g.indice)), lote);
        textos[Ganha::Lan] = decimal(qint32(lista.lan(g.indice)), lan);
        const DetalhesGanhador *d = nullptr;
        // An empty map spares building a key string for every winner.
        if (!detalhes.isEmpty()) {
            const QString chave = texto.toString();
            const auto it = detalhes.constFind(chave);
            if (it != detalhes.constEnd()) {
                d = &it.value();
                levados.insert(chave, *d);
            }
        }
        for (int k = 0; k < Ganha::kDetalhes; ++k)
            textos[size_t(Ganha::Nome + k)] = d ? QStringView((*d)[size_t(k)]) : QStringView();
        grava(textos);
    }
    return levados;
}

} // namespace sorteio
