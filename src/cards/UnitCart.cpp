/*
 * Defines the card series table as zero-initialised static storage and fills it once by calling
 * the hundred generated loaders, each copying its own block of entries. Until CarregaTodasCartelas
 * returns, Cartela() yields empty entries (length 0) for cards not yet loaded.
 */
#include "cards/UnitCart.h"

// Zero-initialised static storage: every entry empty until its loader runs.
DezenasCartela TabelaCartelas[kEntradasTabela];

// No loader can fail, so nothing is checked between the calls; afterwards entries 1..99999 hold
// 120 digits each and only entry 100000 stays empty.
void CarregaTodasCartelas()
{
    CarregaCartelas00(); CarregaCartelas01(); CarregaCartelas02(); CarregaCartelas03(); CarregaCartelas04();
    CarregaCartelas05(); CarregaCartelas06(); CarregaCartelas07(); CarregaCartelas08(); CarregaCartelas09();
    CarregaCartelas10(); CarregaCartelas11(); CarregaCartelas12(); CarregaCartelas13(); CarregaCartelas14();
    CarregaCartelas15(); CarregaCartelas16(); CarregaCartelas17(); CarregaCartelas18(); CarregaCartelas19();
    CarregaCartelas20(); CarregaCartelas21(); CarregaCartelas22(); CarregaCartelas23(); CarregaCartelas24();
    CarregaCartelas25(); CarregaCartelas26(); CarregaCartelas27(); CarregaCartelas28(); CarregaCartelas29();
    CarregaCartelas30(); CarregaCartelas31(); CarregaCartelas32(); CarregaCartelas33(); CarregaCartelas34();
    CarregaCartelas35(); CarregaCartelas36(); CarregaCartelas37(); CarregaCartelas38(); CarregaCartelas39();
    CarregaCartelas40(); CarregaCartelas41(); CarregaCartelas42(); CarregaCartelas43(); CarregaCartelas44();
    CarregaCartelas45(); CarregaCartelas46(); CarregaCartelas47(); CarregaCartelas48(); CarregaCartelas49();
    // Example: card 55321 falls in loader 55's range 55000..55999 and lands at
    // TabelaCartelas[55320].
    CarregaCartelas50(); CarregaCartelas51(); CarregaCartelas52(); CarregaCartelas53(); CarregaCartelas54();
    CarregaCartelas55(); CarregaCartelas56(); CarregaCartelas57(); CarregaCartelas58(); CarregaCartelas59();
    CarregaCartelas60(); CarregaCartelas61(); CarregaCartelas62(); CarregaCartelas63(); CarregaCartelas64();
    CarregaCartelas65(); CarregaCartelas66(); CarregaCartelas67(); CarregaCartelas68(); CarregaCartelas69();
    CarregaCartelas70(); CarregaCartelas71(); CarregaCartelas72(); CarregaCartelas73(); CarregaCartelas74();
    CarregaCartelas75(); CarregaCartelas76(); CarregaCartelas77(); CarregaCartelas78(); CarregaCartelas79();
    CarregaCartelas80(); CarregaCartelas81(); CarregaCartelas82(); CarregaCartelas83(); CarregaCartelas84();
    CarregaCartelas85(); CarregaCartelas86(); CarregaCartelas87(); CarregaCartelas88(); CarregaCartelas89();
    CarregaCartelas90(); CarregaCartelas91(); CarregaCartelas92(); CarregaCartelas93(); CarregaCartelas94();
    // Loader 99 fills up to card 99999, the last number for which cartelaExiste() holds.
    CarregaCartelas95(); CarregaCartelas96(); CarregaCartelas97(); CarregaCartelas98(); CarregaCartelas99();
}
