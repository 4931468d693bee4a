/*
 * Builds the draw report's rows and pages. MontaTodosG flattens prizes and winners into numbered
 * rows, and LinhasDeChamadas splits a prize's calls into three text lines. Paginas turns the rows
 * into bands for kvr::paginate, then maps each placed band back to the row it prints.
 */
#include "reports/logic/RelatorioSorteio.h"

#include "platform/Paginator.h"

#include <algorithm>

namespace relatorio {

QList<LinhaTodosG> MontaTodosG(QList<GanhadoresDoPremio> premios)
{
    // Sorting touches only this by-value copy. The stable sorts keep input order for equal prizes
    // and equal numbers.
    std::stable_sort(premios.begin(), premios.end(),
                     [](const GanhadoresDoPremio &a, const GanhadoresDoPremio &b) { return a.premio < b.premio; });
    QList<LinhaTodosG> linhas;
    for (GanhadoresDoPremio &premio : premios) {
        // Because numero is a QString, this is text order: "10" sorts before "9".
        std::stable_sort(premio.ganhadores.begin(), premio.ganhadores.end(),
                         [](const Ganhador &a, const Ganhador &b) { return a.numero < b.numero; });
        // ordem restarts for each GanhadoresDoPremio entry, even when two entries carry the same
        // prize.
        int ordem = 0;
        for (const Ganhador &g : premio.ganhadores) {
            LinhaTodosG l;
            l.premio = premio.premio;
            l.ordem = ++ordem;
            l.numero = g.numero;
            QStringList dezenas;
            for (const QString &d : g.dezenas)
                dezenas.append(d);
            l.pedras = dezenas.join(u' ');
            l.nome = g.nome;
            l.endereco = g.endereco;
            l.bairro = g.bairro;
            l.cidade = g.cidade;
            l.fone = g.fone;
            l.vendedor = g.vendedor;
            linhas.append(l);
        }
    }
    return linhas;
}

std::array<QString, 3> LinhasDeChamadas(const std::vector<Chamada> &chamadas)
{
    std::array<QString, 3> linhas;
    for (std::size_t i = 0; i < chamadas.size(); ++i)
        linhas[i < 25 ? 0 : (i < 50 ? 1 : 2)] += textoDezena(chamadas[i].numero) + u' ';
    return linhas;
}

QList<Pagina> Paginas(const QList<LinhaTodosG> &linhas)
{
    // A group header before the first winner of each prize, then its winners.
    QList<kvr::Band> faixas;
    QList<Faixa> quais;
    for (int i = 0; i < linhas.size(); ++i) {
        // faixas and quais stay parallel, so the band index reported by paginate picks the
        // matching entry of quais.
        if (i == 0 || linhas[i].premio != linhas[i - 1].premio) {
            faixas.append({kvr::BandKind::GroupHeader, kAlturaGrupo});
            quais.append({Faixa::Tipo::Grupo, i, 0});
        }
        faixas.append({kvr::BandKind::Detail, kAlturaDetalhe});
        quais.append({Faixa::Tipo::Detalhe, i, 0});
    }
    QList<Pagina> paginas;
    const kvr::PageBands pagina{kAlturaUtil, kAlturaCabecalho, kAlturaRodape};
    for (const kvr::PagePlan &plano : kvr::paginate(pagina, faixas)) {
        Pagina p;
        for (const kvr::PlacedBand &b : plano) {
            Faixa f = quais[b.band];
            f.topo = b.top;
            p.faixas.append(f);
        }
        paginas.append(p);
    }
    return paginas;
}

} // namespace relatorio
