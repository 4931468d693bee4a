/*
 * Builds the field lists, file names and message texts that the header declares for every data
 * file. Each file's campos() returns its fields in stored order, and the enums in the header count
 * positions in that same order. defineCampos() applies such a list to a dataset. naPasta() and
 * conteudo() turn a stored name into the folder's name and into the words a message uses for that
 * file's data.
 */
#include "core/ArquivosDeDados.h"

#include "platform/ClientDataSet.h"
#include "platform/Database.h"

#include <QFileInfo>
#include <QRegularExpression>

using kvr::FieldDef;
using kvr::FieldType;

namespace campo {

// Builds the numbered field names. The number is not checked, so d(0) gives "D0".
QString d(int numero)
{
    return QStringLiteral("D%1").arg(numero);
}

QString h(int numero)
{
    return QStringLiteral("H%1").arg(numero);
}

QString n(int posicao)
{
    return QStringLiteral("N%1").arg(posicao);
}

QString s(int posicao)
{
    return QStringLiteral("S%1").arg(posicao);
}

} // namespace campo

namespace arquivos {

namespace {

// Integer fields carry size 0, while text fields carry their length.
FieldDef inteiro(const QString &nome)
{
    return {nome, FieldType::Integer, 0};
}

FieldDef texto(const QString &nome, int tamanho)
{
    return {nome, FieldType::String, tamanho};
}

// The winner's details, as the winners file and the report's data hold them.
void detalhes(QList<FieldDef> &campos)
{
    campos << texto(campo::kNome, 60) << texto(campo::kEndereco, 40) << texto(campo::kBairro, 30)
           << texto(campo::kCidade, 30) << texto(campo::kFone, 60) << texto(campo::kVendedor, 30);
}

} // namespace

QList<FieldDef> Dados::campos()
{
    return {{campo::kData, FieldType::Date, 0}, texto(campo::kChances, kTamanhoChances)};
}

QList<FieldDef> Premios::campos()
{
    return {inteiro(campo::kPremio), texto(campo::kNomePremio, kTamanhoNome)};
}

QList<FieldDef> Sorteio::campos()
{
    // The five leading fields take positions 0 to 4, matching Sorteio::Campo up to Pedras.
    QList<FieldDef> campos{inteiro(campo::kPremio), texto(campo::kNomePremio, Premios::kTamanhoNome),
                           texto(campo::kSituacao, 20), inteiro(campo::kGanhadores), texto(campo::kPedras, 225)};
    // D and H alternate, so d(n) = 5 + 2(n-1). For example, d(3) = 9 and h(3) = 10, and 75 pairs
    // make 155 fields in all.
    for (int n = 1; n <= kPares; ++n)
        campos << texto(campo::d(n), 1) << texto(campo::h(n), 10);
    return campos;
}

QList<FieldDef> Movimento::campos()
{
    return {inteiro(campo::kNumero), inteiro(campo::kDigito), inteiro(campo::kLote), inteiro(campo::kLan)};
}

QList<FieldDef> RodaSorte::campos()
{
    QList<FieldDef> campos{inteiro(campo::kPremioRod), texto(campo::kNumero, 8)};
    // S1..S6 take positions 2 to 7, so SDig lands at 8, Lote at 9 and Lan at 10, as
    // RodaSorte::Campo expects.
    for (int p = 1; p <= 6; ++p)
        campos << texto(campo::s(p), 1);
    campos << texto(campo::kSDig, 1) << texto(campo::kLote, 4) << texto(campo::kLan, 3);
    return campos;
}

QString Ganha::nome(int premio)
{
    // For example, nome(3) gives "c:ganha3.cds".
    return QStringLiteral("c:ganha%1.cds").arg(premio);
}

QList<FieldDef> Ganha::campos()
{
    // Numero is at 0 and N1..N20 at 1 to 20. Then come Lote 21, Lan 22, Pontos 23 and the details
    // at 24 to 29: thirty fields.
    QList<FieldDef> campos{texto(campo::kNumero, 10)};
    for (int k = 1; k <= 20; ++k)
        campos << texto(campo::n(k), 2);
    campos << inteiro(campo::kLote) << inteiro(campo::kLan) << inteiro(campo::kPontos);
    detalhes(campos);
    return campos;
}

QList<FieldDef> Ordem::campos()
{
    return {texto(campo::kHora, 10), texto(campo::kDezena, 2)};
}

QList<FieldDef> TodosG::campos()
{
    QList<FieldDef> campos{inteiro(campo::kPremio), inteiro(campo::kOrdem), texto(campo::kNumero, 10),
                           texto(campo::kPedras, 60)};
    detalhes(campos);
    return campos;
}

QList<FieldDef> Cartelas::campos()
{
    QList<FieldDef> campos{texto(campo::kNumero, 5), texto(campo::kDigito, 2)};
    for (int k = 1; k <= 60; ++k)
        campos << texto(campo::n(k), 2);
    return campos;
}

QString naPasta(const QString &nome)
{
    // The prefix is matched without regard to case, so "C:dados.cds" gives "dados.cds", and
    // "Cartelas.cds" stays as it is.
    return nome.startsWith(QLatin1String("c:"), Qt::CaseInsensitive) ? nome.mid(2) : nome;
}

QString conteudo(const QString &nome)
{
    // Only the last part of the path is compared, so a name with folders still matches.
    const QString arquivo = QFileInfo(naPasta(nome)).fileName();
    static const QList<std::pair<QString, QString>> conteudos{
        {naPasta(Dados::kNome), QStringLiteral("a data e as chances do sorteio")},
        {naPasta(Premios::kNome), QStringLiteral("os prêmios")},
        {naPasta(Sorteio::kNome), QStringLiteral("as pedras chamadas e a situação dos prêmios")},
        {naPasta(Movimento::kNome), QStringLiteral("as cartelas digitadas do movimento")},
        {naPasta(RodaSorte::kNome), QStringLiteral("o giro da sorte")},
        {naPasta(Ordem::kNome), QStringLiteral("a ordem das pedras chamadas")},
        {naPasta(TodosG::kNome), QStringLiteral("os dados do relatório")},
        {naPasta(Cartelas::kNome), QStringLiteral("as cartelas emitidas")},
        {naPasta(Variantes::kNome), QStringLiteral("as opções da folha de cartelas")},
    };
    for (const auto &[nomeDoArquivo, oQue] : conteudos)
        if (arquivo.compare(nomeDoArquivo, Qt::CaseInsensitive) == 0)
            return oQue;
    // Winners files vary by prize and are matched by pattern. "GANHA12.cds" gives "os ganhadores
    // do 12o. prêmio".
    static const QRegularExpression ganha(QStringLiteral("^ganha(\\d+)\\.cds$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = ganha.match(arquivo);
    if (m.hasMatch())
        return QStringLiteral("os ganhadores do %1o. prêmio").arg(m.captured(1).toInt());
    return {};
}

void defineCampos(kvr::ClientDataSet *tabela, const QList<FieldDef> &campos)
{
    // Clearing first keeps a second call from stacking fields onto the earlier ones.
    tabela->clearFieldDefs();
    for (const FieldDef &f : campos)
        tabela->addFieldDef(f.name, f.type, f.size);
}

} // namespace arquivos

namespace banco {

QString nome()
{
    return QString::fromLatin1(kvr::kDatabaseFileName);
}

} // namespace banco
