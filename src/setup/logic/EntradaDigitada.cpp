/*
 * Decides, without writing anything, what typing one card does. The trimmed text is split into
 * number and check digit, and each test in turn may stop with its Acao. Only an accepted card gets
 * the batch and entry it is posted with and the next pair to show. The caller supplies the two
 * movement look-ups and applies the decision.
 */
#include "setup/logic/EntradaDigitada.h"

#include "core/NumeroInteiro.h"
#include "core/UnitProc.h"

#include <limits>

namespace setup {

bool soAlgarismos(const QString &texto)
{
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

DecisaoEntrada decideEntrada(const QString &textoCartela, const QString &textoLote,
                             const QString &textoLan, const std::function<bool(int)> &cartelaNoMovimento,
                             const std::function<bool(const LoteLan &)> &parNoMovimento)
{
    using Acao = DecisaoEntrada::Acao;
    DecisaoEntrada d;
    const QString texto = AparaBrancos(textoCartela);
    if (texto.isEmpty())
        return d;

    // The last character is the check digit: 12345 gives number 1234 and digit 5, and a
    // one-character text leaves the number empty.
    const QString numeroTexto = texto.left(texto.size() - 1);
    const QString digitoTexto = texto.right(1);
    if (!soAlgarismos(numeroTexto)) {
        d.acao = Acao::NaoNumerico;
        return d;
    }
    const QString digito = CalculaDigito(numeroTexto);
    if (digito != digitoTexto) {
        d.acao = Acao::DigitoInvalido;
        return d;
    }
    // An empty number part, or one too large for the counter, counts as 0.
    d.numeroAtual = lerInteiroOu(numeroTexto, 0);
    d.numero = *d.numeroAtual;
    d.digito = digito.toInt();
    if (!cartelaExiste(d.numero)) {
        d.acao = Acao::CartelaInexistente;
        return d;
    }
    if (cartelaNoMovimento(d.numero)) {
        d.acao = Acao::Repetida;
        return d;
    }

    LoteLan lido{lerInteiroOu(textoLote, 0), lerInteiroOu(textoLan, 0)};
    // An entry outside 0 to 100, or any entry under batch 0, becomes 0; pairs in batch 0 are never
    // tested for repetition below.
    if (lido.lan < 0 || lido.lan > 100)
        lido.lan = 0;
    if (lido.lote == 0)
        lido.lan = 0;
    d.atual = lido;
    if (lido.lote != 0 && parNoMovimento(lido)) {
        d.acao = Acao::ParRepetido;
        return d;
    }

    // Entry 100 is the last of a batch: read (7,100) shows (8,1) next with virada set, read (7,5)
    // shows (7,6), and the card is posted with the pair read.
    LoteLan proximo{lido.lote, lido.lan + 1};
    if (proximo.lan > 100) {
        // There is no batch above the int maximum, and lote + 1 would overflow.
        if (lido.lote == std::numeric_limits<int>::max()) {
            d.acao = Acao::SemLoteSeguinte;
            return d;
        }
        proximo = {lido.lote + 1, 1};
        d.virada = true;
    }
    d.acao = Acao::Aceita;
    d.registro = lido;
    d.proximo = proximo;
    d.atual = proximo;
    return d;
}

int lanAposExclusao(const LoteLan &removido, const LoteLan &atual)
{
    // Widened so atual.lan - 1 cannot overflow. Removing (7,5) while the counter shows (7,6) gives
    // 5, and any other record leaves the entry as it is.
    if (removido.lote == atual.lote && qint64(removido.lan) == qint64(atual.lan) - 1)
        return atual.lan - 1;
    return atual.lan;
}

} // namespace setup
