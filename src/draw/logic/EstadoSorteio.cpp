/*
 * Keeps a prize's called numbers in three forms that move together: a 60-bit mask for quick
 * membership, the order of the calls, and a seven-place row, newest first. Only chama and
 * cancelaUltimo change all three. Free functions pick the automatic draw's next number and the
 * lucky spin's eligible entries. A replaceable clock and shared pause settings let tests control
 * time.
 */
#include "draw/logic/EstadoSorteio.h"

#include "core/UnitProc.h"
#include "platform/Random.h"

#include <QSet>

#include <algorithm>
#include <bit>

namespace sorteio {

void EstadoSorteio::limpa()
{
    m_chamadas = 0;
    m_ordem.clear();
    m_fila.fill(0);
}

void EstadoSorteio::restaura(const std::vector<int> &ordem)
{
    // Replaying through chama drops numbers outside 1 to 60 and any repeats, and leaves the row
    // holding the last seven valid calls.
    limpa();
    for (int n : ordem)
        chama(n);
}

bool EstadoSorteio::chama(int n)
{
    if (n < 1 || n > 60 || chamado(n) || quantidade() >= 60)
        return false;
    m_chamadas |= bitDe(n);
    m_ordem.push_back(n);
    // The row shifts right by one, and place 6 drops off. For example, [5, 3, 0, …] then chama(9)
    // gives [9, 5, 3, 0, …].
    std::copy_backward(m_fila.begin(), m_fila.end() - 1, m_fila.end());
    m_fila[0] = n;
    return true;
}

int EstadoSorteio::cancelaUltimo()
{
    const int n = m_fila[0];
    if (n == 0)
        return 0;
    std::copy(m_fila.begin() + 1, m_fila.end(), m_fila.begin());
    m_fila.back() = 0;
    m_chamadas &= ~bitDe(n);
    // Only the latest occurrence in the order is removed. Because the row holds seven, an eighth
    // cancel in a row finds place 0 empty and returns 0.
    const auto it = std::find(m_ordem.rbegin(), m_ordem.rend(), n);
    if (it != m_ordem.rend())
        m_ordem.erase(std::next(it).base());
    return n;
}

QString EstadoSorteio::textoFila(int lugar) const
{
    const int n = m_fila[lugar];
    return n ? textoDezena(n) : QString();
}

int kEsimoNaoChamado(Mascara chamadas, int k)
{
    if (k < 1)
        return 0;
    // k counts down only on uncalled numbers. For example, with 1 and 2 called, k = 2 stops at n =
    // 4.
    for (int n = 1; n <= 60; ++n)
        if (!(chamadas & bitDe(n)) && --k == 0)
            return n;
    return 0;
}

int proximoAutomatico(Mascara chamadas)
{
    // Bits above 60 are masked off, so they cannot lower the count of free numbers.
    const int livres = 60 - std::popcount(chamadas & ((Mascara(1) << 60) - 1));
    if (livres <= 0)
        return 0;
    return kEsimoNaoChamado(chamadas, kvr::randomBelow(livres) + 1);
}

QString textoNumeroGiro(int numero)
{
    const QString cinco = NumeroCincoDigitos(numero);
    return cinco + QLatin1Char('-') + CalculaDigito(cinco);
}

std::vector<int> elegiveisGiro(const ListaValidadas &lista, const std::vector<QString> &jaSorteados)
{
    const QSet<QString> saidos(jaSorteados.begin(), jaSorteados.end());
    std::vector<int> elegiveis;
    for (int i = 0; i < lista.quantidade(); ++i)
        if (!saidos.contains(textoNumeroGiro(lista.numero(i))))
            elegiveis.push_back(i);
    return elegiveis;
}

RegistroGiro registroGiro(const ListaValidadas &lista, int entrada, std::optional<int> ultimoGiro)
{
    RegistroGiro r;
    r.premioRod = ultimoGiro ? *ultimoGiro + 1 : 1;
    r.numero = textoNumeroGiro(lista.numero(entrada));   // five digits, "-", the check digit
    for (int p = 0; p < 5; ++p)
        r.digitos[size_t(p)] = r.numero.mid(p, 1);
    r.digito = r.numero.right(1);
    r.lote = lista.textoLote(entrada);
    r.lan = lista.textoLan(entrada);
    return r;
}

namespace {
std::function<QTime()> &relogio()
{
    // A function-local static is built on first use, so the clock holder exists before any caller
    // reads or sets it.
    static std::function<QTime()> r;
    return r;
}
} // namespace

QTime horaAtual()
{
    return relogio() ? relogio()() : QTime::currentTime();
}

void setRelogio(std::function<QTime()> r)
{
    relogio() = std::move(r);
}

QString textoHora(const QTime &hora)
{
    return hora.toString(QStringLiteral("hh:mm:ss"));
}

Pausas &pausas()
{
    static Pausas p;
    return p;
}

} // namespace sorteio
