#pragma once
// The card sheet as rectangles, lines, pictures and texts: where every element of
// one card's band stands, in pixels of 1/96 inch from the band's top left corner,
// for the designer's settings. The sheet painter draws these for every card; the
// texts that change from card to card (its numbers, number and digit, barcode) are
// named by what they show, not by their text.
#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

#include <array>

namespace folha {

inline constexpr int kLarguraPagina = 794;    // A4 at 96 pixels an inch, no margins
inline constexpr int kAlturaPagina = 1123;
inline constexpr int kFaixaUmaCartela = 1116;
inline constexpr int kFaixaDuasCartelas = 558;
inline constexpr int kForaDaFolha = 1800;     // a place beyond the page: the element does not print
inline constexpr int kLarguraCaixaCodigo = 126;
inline constexpr int kAlturaCaixaCodigo = 56;

struct Quadro {
    bool visivel = true;
    int left = 0;   // on the half-scale sheet of the designer
    int top = 0;
    QString legenda;
};

struct ConfigFolha {
    std::array<Quadro, 4> quadros;
    int chances = 3;            // grids per frame, 1 to 3
    int cartelasPorFolha = 1;   // 1 or 2
    QColor corDezena = Qt::red;
    QColor corFundo = Qt::white;   // invalid: transparent grids
    bool suprimeCanhoto = false;
    bool somenteVariaveis = false;
};

// Font of a text element, in pixels of 1/96 inch.
struct Fonte {
    double pixels = 16;
    bool negrito = false;
};

struct Elemento {
    enum class Tipo {
        Retangulo,     // outline of `pen` pixels drawn inside `caixa`, filled when `preenchimento` is valid
        Barra,         // a filled black bar (the grids' inner lines)
        LinhaCorte,    // the dash-dot-dot cutting line along the top edge of `caixa`
        Texto,
        CodigoBarras   // the card's barcode, centred in its box on white
    };
    // What a text shows.
    enum class Conteudo { Fixo, Numero, Digito, Dezena };

    Tipo tipo = Tipo::Texto;
    QString nome;          // the element's name: "Quadro11", "C160", "ImB2"
    QRect caixa;
    int pen = 1;
    QColor preenchimento;  // Retangulo: the fill; Texto: an opaque background
    // Texto
    Conteudo conteudo = Conteudo::Fixo;
    QString texto;         // Fixo
    int dezena = 0;        // Dezena: 1..60, the field N1..N60
    Fonte fonte;
    QColor cor = Qt::black;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop;
    bool ajustaAoTexto = false;   // the box grows with its text (labels sized to their text)
};

struct LayoutFolha {
    int alturaFaixa = kFaixaUmaCartela;
    QRect imagem;                 // the background picture's frame, stretched to fill it
    QList<Elemento> elementos;    // in painting order: the numbers last, over everything
};

// Lays out one card's band. Elements placed beyond the page (hidden frames, chances
// not in use, the suppressed stub, "only the variable data") are left out.
LayoutFolha MontaFolha(const ConfigFolha &config);

// The barcode's place in its 126 x 56 box: centred, rounded down.
QPoint PosicaoCodigo(int larguraCodigo, int alturaCodigo);

} // namespace folha
