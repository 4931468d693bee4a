#pragma once
// The draw report as rows and pages: the all-winners rows (the report's data) built
// from the prize states and their winners, the lines of a prize's calls, and the
// bands of each Letter page in millimetres.
#include "core/ChamadasPremio.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace relatorio {

// A winner record of a prize's winners file.
struct Ganhador {
    QString numero;
    std::array<QString, 20> dezenas;   // N1..N20 as stored
    QString nome, endereco, bairro, cidade, fone, vendedor;
};

// A record of the all-winners file.
struct LinhaTodosG {
    int premio = 0;
    int ordem = 0;
    QString numero;
    QString pedras;   // the twenty numbers joined by single blanks: 59 characters
    QString nome, endereco, bairro, cidade, fone, vendedor;
    friend bool operator==(const LinhaTodosG &, const LinhaTodosG &) = default;
};

struct GanhadoresDoPremio {
    int premio = 0;
    QList<Ganhador> ganhadores;
};

// Prizes ascending, winners of a prize by `numero` ascending, `ordem` 1, 2, 3 ...
// within each prize; prizes without winners add nothing.
QList<LinhaTodosG> MontaTodosG(QList<GanhadoresDoPremio> premios);

// The three lines of a prize's calls (in the order they were called, as
// chamadasEmOrdem reads them): calls 1-25, 26-50, 51-60, each number in two digits
// followed by one blank.
std::array<QString, 3> LinhasDeChamadas(const std::vector<Chamada> &chamadas);

// Page geometry of the draw report, in millimetres: Letter, 10-mm margins.
inline constexpr double kAlturaUtil = 259.4;
inline constexpr double kLarguraUtil = 195.9;
inline constexpr double kAlturaCabecalho = 23.8;
inline constexpr double kAlturaGrupo = 25.9;
inline constexpr double kAlturaDetalhe = 47.9;
inline constexpr double kAlturaRodape = 8.7;

struct Faixa {
    enum class Tipo { Grupo, Detalhe } tipo = Tipo::Detalhe;
    int linha = 0;    // the all-winners row it prints
    double topo = 0;  // from the top of the printable area
};

struct Pagina {
    QList<Faixa> faixas;   // page header at 0 and footer at the foot are on every page
};

// Page header on every page; a group header before the first winner of each prize,
// kept on the page of that winner and not repeated on the next page; footer at the
// foot of every page; no row gives one page.
QList<Pagina> Paginas(const QList<LinhaTodosG> &linhas);

} // namespace relatorio
