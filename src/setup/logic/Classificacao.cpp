/*
 * Turns the records of a movement being saved into one destination each, in record order, then
 * tallies the destinations and words the notice for the records refused. classifica tests that all
 * four values are present before it tests the card's range. It looks a card up among the saved
 * ones before those first met in this same call, so the output lines up index by index with the
 * input.
 */
#include "setup/logic/Classificacao.h"

#include "core/NumeroInteiro.h"

namespace setup {

std::vector<Destino> classifica(const std::vector<RegistroMovimento> &registros,
                                const QHash<int, ValidacaoSalva> &salvas)
{
    std::vector<Destino> destinos;
    destinos.reserve(registros.size());
    // Cards inserted earlier in this call, with their values, so a later record of the same card
    // is compared with its first occurrence: card 5 met as (3,1,2) gets Gravar, then again as
    // (3,1,2) JaGravada, or as (3,1,4) JaSalva.
    QHash<int, ValidacaoSalva> novas;
    for (const RegistroMovimento &r : registros) {
        if (!r.numero || !r.digito || !r.lote || !r.lan) {
            destinos.push_back(Destino::SemValor);
            continue;
        }
        if (!cartelaExiste(*r.numero)) {
            destinos.push_back(Destino::ForaDaFaixa);
            continue;
        }
        const ValidacaoSalva valores{*r.digito, *r.lote, *r.lan};
        auto salva = salvas.constFind(*r.numero);
        if (salva == salvas.constEnd()) {
            salva = novas.constFind(*r.numero);
            if (salva == novas.constEnd()) {
                novas.insert(*r.numero, valores);
                destinos.push_back(Destino::Gravar);
                continue;
            }
        }
        destinos.push_back(*salva == valores ? Destino::JaGravada : Destino::JaSalva);
    }
    return destinos;
}

Contagem conta(const std::vector<Destino> &destinos)
{
    Contagem c;
    for (const Destino d : destinos) {
        switch (d) {
        case Destino::Gravar: ++c.gravar; break;
        case Destino::JaGravada: ++c.jaGravada; break;
        case Destino::JaSalva: ++c.jaSalva; break;
        case Destino::SemValor: ++c.semValor; break;
        case Destino::ForaDaFaixa: ++c.foraDaFaixa; break;
        }
    }
    return c;
}

QString mensagemRecusados(const Contagem &c, const QString &onde)
{
    // Only missing values and out-of-range cards are reported; JaSalva records stay without
    // notice. E.g. semValor 2 and foraDaFaixa 1 give total 3, the plural sentence and both reasons
    // joined by a semicolon.
    const int total = c.semValor + c.foraDaFaixa;
    if (total == 0)
        return {};
    QStringList motivos;
    if (c.semValor > 0)
        motivos << QStringLiteral("%1 sem algum dos valores (cartela, dígito, lote ou lançamento)").arg(c.semValor);
    if (c.foraDaFaixa > 0)
        motivos << QStringLiteral("%1 com cartela fora da faixa de 1 a 99999").arg(c.foraDaFaixa);
    const QString quantas = total == 1 ? QStringLiteral("1 cartela não foi salva e continua")
                                       : QStringLiteral("%1 cartelas não foram salvas e continuam").arg(total);
    return QStringLiteral("%1 %2: %3.").arg(quantas, onde, motivos.join(QStringLiteral("; ")));
}

} // namespace setup
