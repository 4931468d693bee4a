#pragma once
// Every data file of the program and every table of its database, once: a file's
// name in the data folder (the winners file of prize n included), its index, and its
// fields in their order with the named position of each. The data module, the draw,
// the report, the reset, the emission and the tests take names and fields from here;
// a file built anywhere is built from these definitions, so what one part writes the
// others read. The stored files rely on them: a field's name, type, size and place
// never change.
//
// Names carry the "c:" the stored names always had; it names the data folder, where
// a name matches without regard to letter case (platform/DataFolder.h).
#include "platform/DataSetFile.h"

#include <QList>
#include <QString>

namespace kvr {
class ClientDataSet;
}

// The field names of the data files, one spelling each; the numbered ones by number.
namespace campo {
inline const QString kData = QStringLiteral("Data");
inline const QString kChances = QStringLiteral("Chances");
inline const QString kPremio = QStringLiteral("Premio");
inline const QString kNomePremio = QStringLiteral("NomePremio");
inline const QString kSituacao = QStringLiteral("Situacao");
inline const QString kGanhadores = QStringLiteral("Ganhadores");
inline const QString kPedras = QStringLiteral("Pedras");
inline const QString kNumero = QStringLiteral("Numero");
inline const QString kDigito = QStringLiteral("Digito");
inline const QString kLote = QStringLiteral("Lote");
inline const QString kLan = QStringLiteral("Lan");
inline const QString kPremioRod = QStringLiteral("PremioRod");
inline const QString kSDig = QStringLiteral("SDig");
inline const QString kPontos = QStringLiteral("Pontos");
inline const QString kNome = QStringLiteral("Nome");
inline const QString kEndereco = QStringLiteral("Endereco");
inline const QString kBairro = QStringLiteral("Bairro");
inline const QString kCidade = QStringLiteral("Cidade");
inline const QString kFone = QStringLiteral("Fone");
inline const QString kVendedor = QStringLiteral("Vendedor");
inline const QString kHora = QStringLiteral("Hora");
inline const QString kDezena = QStringLiteral("Dezena");
inline const QString kOrdem = QStringLiteral("Ordem");

QString d(int numero);    // "D" + n: "S" while ball n is called
QString h(int numero);    // "H" + n: the time of the call of ball n
QString n(int posicao);   // "N" + k: the k-th number of a card
QString s(int posicao);   // "S" + p: the p-th digit of a lucky-spin card
} // namespace campo

namespace arquivos {

// The draw settings: one record.
struct Dados {
    inline static const QString kNome = QStringLiteral("c:dados.cds");
    enum Campo : int { Data, Chances, Campos };
    static constexpr int kTamanhoChances = 14;
    static QList<kvr::FieldDef> campos();
};

// The prizes, by number.
struct Premios {
    inline static const QString kNome = QStringLiteral("c:premios.cds");
    inline static const QString kIndice = campo::kPremio;
    enum Campo : int { Premio, NomePremio, Campos };
    static constexpr int kTamanhoNome = 60;
    static QList<kvr::FieldDef> campos();
};

// The prize states: one record per prize drawn, with its calls (read through
// core/ChamadasPremio.h): `D`n and `H`n for n = 1 to 75 in pairs, of which the draw
// uses 1 to 60.
struct Sorteio {
    inline static const QString kNome = QStringLiteral("c:sorteio.cds");
    inline static const QString kIndice = campo::kPremio;
    // The state of a prize that had a winner.
    inline static const QString kEncerrado = QStringLiteral("Encerrado");
    enum Campo : int { Premio, NomePremio, Situacao, Ganhadores, Pedras, D1, H1 };
    static constexpr int kPares = 75;
    static constexpr int d(int numero) { return D1 + 2 * (numero - 1); }
    static constexpr int h(int numero) { return H1 + 2 * (numero - 1); }
    static constexpr int kCampos = D1 + 2 * kPares;
    static QList<kvr::FieldDef> campos();
};

// The validation movement: the cards typed and not yet saved. Another installation's
// movement, imported, has these fields too.
struct Movimento {
    inline static const QString kNome = QStringLiteral("c:Validadas.cds");
    inline static const QString kIndice = QStringLiteral("Lote;Lan;Numero");
    enum Campo : int { Numero, Digito, Lote, Lan, Campos };
    static QList<kvr::FieldDef> campos();
};

// The lucky spins, in the order drawn.
struct RodaSorte {
    inline static const QString kNome = QStringLiteral("c:RodaSorte.cds");
    inline static const QString kIndice = campo::kPremioRod;
    enum Campo : int { PremioRod, Numero, S1, SDig = S1 + 6, Lote, Lan, Campos };
    static QList<kvr::FieldDef> campos();
};

// The winners of one prize: the winning card (its text, its twenty numbers, batch
// and entry), `Pontos` (left empty) and the winner's details typed in the report.
struct Ganha {
    static QString nome(int premio);   // "c:ganha3.cds" for prize 3
    inline static const QString kIndice = campo::kNumero;
    enum Campo : int {
        Numero,
        N1,
        Lote = N1 + 20,
        Lan,
        Pontos,
        Nome,   // Nome .. Vendedor: the details, the last fields
        Endereco,
        Bairro,
        Cidade,
        Fone,
        Vendedor,
        Campos
    };
    static constexpr int kDetalhes = Campos - Nome;
    static QList<kvr::FieldDef> campos();
};

// The order of one prize's calls, rebuilt for the prize selected.
struct Ordem {
    inline static const QString kNome = QStringLiteral("c:ordem.cds");
    inline static const QString kIndice = campo::kHora;
    enum Campo : int { Hora, Dezena, Campos };
    static QList<kvr::FieldDef> campos();
};

// The draw report's data: every winner of every prize, with the prize's calls.
struct TodosG {
    inline static const QString kNome = QStringLiteral("c:TodosG.cds");
    inline static const QString kIndice = QStringLiteral("Premio;Ordem");
    enum Campo : int { Premio, Ordem, Numero, Pedras, Nome, Endereco, Bairro, Cidade, Fone, Vendedor, Campos };
    static QList<kvr::FieldDef> campos();
};

// The cards last emitted: number, check digit and the sixty numbers of the series.
struct Cartelas {
    inline static const QString kNome = QStringLiteral("Cartelas.cds");
    inline static const QString kIndice = campo::kNumero;
    enum Campo : int { Numero, Digito, N1, Campos = N1 + 60 };
    static QList<kvr::FieldDef> campos();
};

// The card sheet designer's settings; their fields and how they read are the
// designer's own (reports/logic/Variantes.h), as nothing else reads them.
struct Variantes {
    inline static const QString kNome = QStringLiteral("c:Variantes.cds");
};

// The mark of a full reset under way: written and flushed to the disk before the
// reset changes anything, removed when it is done. A start that finds it finishes the
// reset before any table opens. A plain text file that says so to whoever finds it,
// after a fixed first line: a file at that name that does not hold what the reset
// writes is not the mark, and wipes nothing.
struct ZeraTudo {
    inline static const QString kMarca = QStringLiteral("c:ZerandoTudo.txt");
    inline static const QString kPrimeiraLinha = QStringLiteral("KVR4471: marca do ZERA TUDO");
};

// The name as the data folder lists it, without the "c:" ("c:dados.cds" ->
// "dados.cds"); other names as they are.
QString naPasta(const QString &nome);

// What the operator's data in the file is, for a message that names the file ("a
// data e as chances do sorteio", "os ganhadores do 2o. prêmio"); empty for a file not
// of this program.
QString conteudo(const QString &nome);

// Gives the dataset the fields (and clears any it had); the file is built from them.
void defineCampos(kvr::ClientDataSet *tabela, const QList<kvr::FieldDef> &campos);

} // namespace arquivos

// The local database and its tables.
namespace banco {

QString nome();   // "Reg4471.db", in the data folder

// The saved validations: a card, its check digit, batch and entry.
struct Validadas {
    inline static const QString kTabela = QStringLiteral("VALIDADAS");
    inline static const QString kNumero = QStringLiteral("NUMERO");
    inline static const QString kDigito = QStringLiteral("DIGITO");
    inline static const QString kLote = QStringLiteral("LOTE");
    inline static const QString kLan = QStringLiteral("LAN");
};

// The installation row: the organisation's name and the draw window's title picture.
struct Master {
    inline static const QString kTabela = QStringLiteral("MASTER");
    inline static const QString kCliente = QStringLiteral("CLIENTE");
    inline static const QString kApresenta = QStringLiteral("CAPRESENTA");
};

} // namespace banco
