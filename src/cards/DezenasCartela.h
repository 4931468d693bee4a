#pragma once
// The card series table, without Qt: the generated loader sources include only
// this. Everything else includes cards/UnitCart.h.
//
// The card series table: the fixed series of sixty numbers of every card number
// 1 to 99999, filled once at start-up by the hundred loaders from constant data
// built into the program.
//
// An entry is a text of 120 digits held in place with its length: the sixty numbers
// "01".."60", number k (1..60) at characters 2k-1 and 2k (counting from 1); numbers
// 1-20 are the first card (A), 21-40 the second (B), 41-60 the third (C). An empty
// entry has length 0: the whole table before the fill, and entry 100000 always.
#include <cstdint>
#include <string_view>

struct DezenasCartela {
    std::uint8_t Length;
    char Digitos[120];

    // The entry's text: 120 digits, or empty.
    std::string_view Texto() const { return {Digitos, Length}; }
    bool Preenchida() const { return Length == 120; }

    // Number k of the series (1..60) as two characters; empty when the entry is
    // empty or k is outside 1..60.
    std::string_view DezenaTexto(int k) const
    {
        return (k >= 1 && k <= 60 && 2 * k <= Length) ? std::string_view(Digitos + 2 * k - 2, 2) : std::string_view();
    }
    // Number k of the series (1..60) as an integer; 0 when there is none.
    int Dezena(int k) const
    {
        const std::string_view d = DezenaTexto(k);
        return d.empty() ? 0 : (d[0] - '0') * 10 + (d[1] - '0');
    }
    // Offset (from 0) of card c (0 = A, 1 = B, 2 = C) in the text: 0, 40, 80;
    // the character positions 1, 41 and 81.
    static constexpr int InicioCartao(int c) { return 40 * c; }
    // The forty characters of card c (0..2); empty when the entry is empty.
    std::string_view Cartao(int c) const
    {
        return (c >= 0 && c <= 2 && InicioCartao(c) + 40 <= Length)
            ? std::string_view(Digitos + InicioCartao(c), 40) : std::string_view();
    }
};
static_assert(sizeof(DezenasCartela) == 121, "an entry is its length byte and 120 characters");

// Card numbers that own a series: 1 to 99999. Every window, reader and check of a
// card number asks these.
inline constexpr int kPrimeiraCartela = 1;
inline constexpr int kUltimaCartela = 99999;
inline constexpr bool cartelaExiste(std::int64_t numero)
{
    return numero >= kPrimeiraCartela && numero <= kUltimaCartela;
}
// Card numbers 1..100000 have an entry; 100000 is never filled.
inline constexpr int kEntradasTabela = 100000;

// Entry of card n is TabelaCartelas[n - 1]; there is no entry 0. Static storage,
// all zero (every entry empty) until the loaders run. Read it through Cartela().
extern DezenasCartela TabelaCartelas[kEntradasTabela];

// The entry of card number `numero` (1..100000), or nullptr outside that range.
inline const DezenasCartela *Cartela(int numero)
{
    return (numero >= 1 && numero <= kEntradasTabela) ? &TabelaCartelas[numero - 1] : nullptr;
}

// The loaders: CarregaCartelas00 fills entries 1..999, loader k fills
// k*1000 .. k*1000+999. Each copies its constant block whole and cannot fail.
// Defined in sources generated at build time from src/cards/data/cartelas.txt.
void CarregaCartelas00();
void CarregaCartelas01();
void CarregaCartelas02();
void CarregaCartelas03();
void CarregaCartelas04();
void CarregaCartelas05();
void CarregaCartelas06();
void CarregaCartelas07();
void CarregaCartelas08();
void CarregaCartelas09();
void CarregaCartelas10();
void CarregaCartelas11();
void CarregaCartelas12();
void CarregaCartelas13();
void CarregaCartelas14();
void CarregaCartelas15();
void CarregaCartelas16();
void CarregaCartelas17();
void CarregaCartelas18();
void CarregaCartelas19();
void CarregaCartelas20();
void CarregaCartelas21();
void CarregaCartelas22();
void CarregaCartelas23();
void CarregaCartelas24();
void CarregaCartelas25();
void CarregaCartelas26();
void CarregaCartelas27();
void CarregaCartelas28();
void CarregaCartelas29();
void CarregaCartelas30();
void CarregaCartelas31();
void CarregaCartelas32();
void CarregaCartelas33();
void CarregaCartelas34();
void CarregaCartelas35();
void CarregaCartelas36();
void CarregaCartelas37();
void CarregaCartelas38();
void CarregaCartelas39();
void CarregaCartelas40();
void CarregaCartelas41();
void CarregaCartelas42();
void CarregaCartelas43();
void CarregaCartelas44();
void CarregaCartelas45();
void CarregaCartelas46();
void CarregaCartelas47();
void CarregaCartelas48();
void CarregaCartelas49();
void CarregaCartelas50();
void CarregaCartelas51();
void CarregaCartelas52();
void CarregaCartelas53();
void CarregaCartelas54();
void CarregaCartelas55();
void CarregaCartelas56();
void CarregaCartelas57();
void CarregaCartelas58();
void CarregaCartelas59();
void CarregaCartelas60();
void CarregaCartelas61();
void CarregaCartelas62();
void CarregaCartelas63();
void CarregaCartelas64();
void CarregaCartelas65();
void CarregaCartelas66();
void CarregaCartelas67();
void CarregaCartelas68();
void CarregaCartelas69();
void CarregaCartelas70();
void CarregaCartelas71();
void CarregaCartelas72();
void CarregaCartelas73();
void CarregaCartelas74();
void CarregaCartelas75();
void CarregaCartelas76();
void CarregaCartelas77();
void CarregaCartelas78();
void CarregaCartelas79();
void CarregaCartelas80();
void CarregaCartelas81();
void CarregaCartelas82();
void CarregaCartelas83();
void CarregaCartelas84();
void CarregaCartelas85();
void CarregaCartelas86();
void CarregaCartelas87();
void CarregaCartelas88();
void CarregaCartelas89();
void CarregaCartelas90();
void CarregaCartelas91();
void CarregaCartelas92();
void CarregaCartelas93();
void CarregaCartelas94();
void CarregaCartelas95();
void CarregaCartelas96();
void CarregaCartelas97();
void CarregaCartelas98();
void CarregaCartelas99();

// The fill: the hundred loaders in ascending order, nothing between them. The draw
// window calls it first thing when it is created.
void CarregaTodasCartelas();
