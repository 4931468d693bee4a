#include "draw/logic/Conferencia.h"

#include "cards/DezenasCartela.h"
#include "core/UnitProc.h"

#include <algorithm>
#include <bit>

namespace sorteio {

Mascara mascaraDoCartao(const char *d)
{
    Mascara m = 0;
    for (int k = 0; k < 20; ++k) {
        const int n = (d[2 * k] - '0') * 10 + (d[2 * k + 1] - '0');
        if (n >= 1 && n <= 60)
            m |= bitDe(n);
    }
    return m;
}

ListaValidadas ListaValidadas::monta(const std::vector<Validacao> &linhas)
{
    ListaValidadas lista;
    lista.m_numero.reserve(linhas.size());
    lista.m_lote.reserve(linhas.size());
    lista.m_lan.reserve(linhas.size());
    for (auto &m : lista.m_mascara)
        m.reserve(linhas.size());
    for (const Validacao &v : linhas) {
        const DezenasCartela *serie = cartelaExiste(v.numero) ? Cartela(int(v.numero)) : nullptr;
        if (!serie || !serie->Preenchida()) {
            ++lista.m_foraDeJogo;
            continue;
        }
        lista.m_numero.push_back(int(v.numero));
        lista.m_lote.push_back(v.lote);
        lista.m_lan.push_back(v.lan);
        for (int c = 0; c < 3; ++c)
            lista.m_mascara[c].push_back(mascaraDoCartao(serie->Digitos + DezenasCartela::InicioCartao(c)));
    }
    return lista;
}

QString ListaValidadas::textoNumero(int i) const { return NumeroSeisDigitos(m_numero[i]); }
QString ListaValidadas::textoLote(int i) const { return sorteio::textoLote(m_lote[i]); }
QString ListaValidadas::textoLan(int i) const { return sorteio::textoLan(m_lan[i]); }

QString textoLote(qint64 lote) { return QString::number(lote + 10000).mid(1, 4); }
QString textoLan(qint64 lan) { return QString::number(lan + 1000).mid(1, 3); }

namespace {

// Counts one card of every series into counts[missing] (missing 0 to 3; most cards
// miss more and are passed over) and appends the winners. The counts are kept without
// a branch, since late in a draw half the cards miss three or fewer and a branch on
// it would be guessed wrong half the time. Built twice: with the processor's
// population count where it has one, chosen when the program starts.
#if defined(__GNUC__) && defined(__x86_64__)
[[gnu::target_clones("popcnt", "default")]]
#endif
void contaCartao(const Mascara *m, int n, Mascara faltando, int cartao, std::array<int, 4> &counts,
                 std::vector<Ganhador> &ganhadores)
{
    // Cards by how many numbers they miss, 0 to 20.
    std::array<int, 21> porFalta{};
    for (int i = 0; i < n; ++i) {
        const int falta = std::popcount(m[i] & faltando);
        ++porFalta[size_t(falta)];
        if (falta == 0) [[unlikely]]
            ganhadores.push_back({i, cartao});
    }
    for (int k = 0; k < 4; ++k)
        counts[size_t(k)] += porFalta[size_t(k)];
}

} // namespace

ResultadoConferencia confere(const ListaValidadas &lista, Mascara chamadas, int qtdeChamadas, int numChances)
{
    ResultadoConferencia r;
    if (qtdeChamadas < kMinimoChamadas)
        return r;
    const Mascara faltando = ~chamadas;
    // counts[k]: cards missing k numbers, k = 0..3.
    std::array<int, 4> counts{};
    const int n = lista.quantidade();
    for (int c = 0; c < std::clamp(numChances, 0, 3); ++c)
        contaCartao(lista.mascaras(c).data(), n, faltando, c, counts, r.ganhadores);
    r.falta1 = counts[1];
    r.faltam2 = counts[2];
    r.faltam3 = counts[3];
    std::sort(r.ganhadores.begin(), r.ganhadores.end(), [&lista](const Ganhador &a, const Ganhador &b) {
        const int na = lista.numero(a.indice);
        const int nb = lista.numero(b.indice);
        return na != nb ? na < nb : a.cartao < b.cartao;
    });
    return r;
}

QString textoNumeroGanhador(int numero, int cartao, int numChances)
{
    const QString seis = NumeroSeisDigitos(numero);
    QString texto = seis + QLatin1Char('-') + CalculaDigito(seis) + QLatin1Char(' ');
    if (numChances > 1)
        texto += QLatin1Char(char('A' + cartao));
    return texto;
}

std::array<QString, 20> dezenasDoCartao(const DezenasCartela &serie, int cartao)
{
    std::array<QString, 20> d;
    const std::string_view texto = serie.Cartao(cartao);
    for (int k = 0; k < 20 && texto.size() == 40; ++k)
        d[k] = QString::fromLatin1(texto.data() + 2 * k, 2);
    return d;
}

} // namespace sorteio
