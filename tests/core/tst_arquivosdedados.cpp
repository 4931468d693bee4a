// The data files' names and layouts as the stored files have them: a file written by
// an earlier run, or by another installation, must still be found and read. This is
// the one test that spells them out; every other test takes them from the program.
#include "core/ArquivosDeDados.h"
#include "platform/ClientDataSet.h"

#include <QtTest>

using kvr::FieldDef;
using kvr::FieldType;

// Registers the list type with Qt's meta-type system, which QTest::addColumn and QFETCH need in
// order to carry a whole field list as one column value.
Q_DECLARE_METATYPE(QList<kvr::FieldDef>)

using Posicoes = QList<QPair<int, QString>>;   // a named position and the field it names

namespace {

// Appends six trailing text fields to the list given: Nome 60, Endereco 40, Bairro 30, Cidade 30,
// Fone 60 and Vendedor 30. The list is taken by value, so the caller's list stays as it was. The
// winners layout and the report layout both end with this same block.
QList<FieldDef> comDetalhes(QList<FieldDef> campos)
{
    return campos << FieldDef{"Nome", FieldType::String, 60} << FieldDef{"Endereco", FieldType::String, 40}
                  << FieldDef{"Bairro", FieldType::String, 30} << FieldDef{"Cidade", FieldType::String, 30}
                  << FieldDef{"Fone", FieldType::String, 60} << FieldDef{"Vendedor", FieldType::String, 30};
}

// n fields "<prefixo>1" .. "<prefixo>n", texts of the size given.
QList<FieldDef> numerados(const char *prefixo, int n, int tamanho)
{
    QList<FieldDef> campos;
    // Numbering starts at 1. For example, numerados("S", 6, 1) gives S1 … S6, each a text of size
    // 1.
    for (int i = 1; i <= n; ++i)
        campos.append({QStringLiteral("%1%2").arg(QLatin1String(prefixo)).arg(i), FieldType::String, tamanho});
    return campos;
}

} // namespace

// Each slot that has a matching _data slot runs once per row that the _data slot adds.
class TestArquivosDeDados : public QObject {
    Q_OBJECT

private slots:
    void layouts_data();
    void layouts();
    void nomesNaPasta_data();
    void nomesNaPasta();
    void defineCamposSubstituiOsAnteriores();
};

// Each row sets what the program defines (name, index, fields) beside the literal stored form,
// plus named positions that must land on the right field.
void TestArquivosDeDados::layouts_data()
{
    using namespace arquivos;
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("nomeGravado");
    QTest::addColumn<QString>("indice");
    QTest::addColumn<QString>("indiceGravado");
    QTest::addColumn<QList<FieldDef>>("campos");
    QTest::addColumn<QList<FieldDef>>("camposGravados");
    QTest::addColumn<Posicoes>("posicoes");

    // This file has no index, so both index columns are a null QString and compare equal.
    QTest::newRow("configuração do sorteio")
        << Dados::kNome << "c:dados.cds" << QString() << QString() << Dados::campos()
        << QList<FieldDef>{{"Data", FieldType::Date, 0}, {"Chances", FieldType::String, 14}}
        << Posicoes{{Dados::Data, "Data"}, {Dados::Chances, "Chances"}};
    QTest::newRow("prêmios") << Premios::kNome << "c:premios.cds" << Premios::kIndice << "Premio" << Premios::campos()
                             << QList<FieldDef>{{"Premio", FieldType::Integer, 0}, {"NomePremio", FieldType::String, 60}}
                             << Posicoes{{Premios::Premio, "Premio"}, {Premios::NomePremio, "NomePremio"}};

    // The stored layout has five leading fields, then 75 interleaved pairs D<n> (size 1) and H<n>
    // (size 10), so 155 fields in all. D n sits at 5 + 2(n − 1) and H n right after it. H75
    // therefore sits at 154, which the kCampos − 1 check ties to the last field.
    QList<FieldDef> sorteio{{"Premio", FieldType::Integer, 0},
                            {"NomePremio", FieldType::String, 60},
                            {"Situacao", FieldType::String, 20},
                            {"Ganhadores", FieldType::Integer, 0},
                            {"Pedras", FieldType::String, 225}};
    for (int i = 1; i <= 75; ++i)
        sorteio << FieldDef{QStringLiteral("D%1").arg(i), FieldType::String, 1}
                << FieldDef{QStringLiteral("H%1").arg(i), FieldType::String, 10};
    QTest::newRow("estados dos prêmios")
        << Sorteio::kNome << "c:sorteio.cds" << Sorteio::kIndice << "Premio" << Sorteio::campos() << sorteio
        << Posicoes{{Sorteio::Premio, "Premio"},   {Sorteio::NomePremio, "NomePremio"}, {Sorteio::Situacao, "Situacao"},
                    {Sorteio::Ganhadores, "Ganhadores"}, {Sorteio::Pedras, "Pedras"}, {Sorteio::d(1), "D1"},
                    {Sorteio::h(1), "H1"},          {Sorteio::d(60), "D60"},           {Sorteio::h(60), "H60"},
                    {Sorteio::h(75), "H75"},        {Sorteio::kCampos - 1, "H75"}};

    // The index is a three-field key whose order (Lote, Lan, Numero) differs from the field order.
    QTest::newRow("movimento") << Movimento::kNome << "c:Validadas.cds" << Movimento::kIndice << "Lote;Lan;Numero"
                               << Movimento::campos()
                               << QList<FieldDef>{{"Numero", FieldType::Integer, 0},
                                                  {"Digito", FieldType::Integer, 0},
                                                  {"Lote", FieldType::Integer, 0},
                                                  {"Lan", FieldType::Integer, 0}}
                               << Posicoes{{Movimento::Numero, "Numero"}, {Movimento::Digito, "Digito"},
                                           {Movimento::Lote, "Lote"},     {Movimento::Lan, "Lan"},
                                           {Movimento::Campos - 1, "Lan"}};

    // Holds 2 + 6 + 3 = 11 fields. S1 + 5 naming "S6" checks that the six S fields are
    // consecutive. Here Lote and Lan are texts, not integers as in the movement file.
    QTest::newRow("giros da sorte")
        << RodaSorte::kNome << "c:RodaSorte.cds" << RodaSorte::kIndice << "PremioRod" << RodaSorte::campos()
        << (QList<FieldDef>{{"PremioRod", FieldType::Integer, 0}, {"Numero", FieldType::String, 8}}
            + numerados("S", 6, 1)
            + QList<FieldDef>{{"SDig", FieldType::String, 1}, {"Lote", FieldType::String, 4}, {"Lan", FieldType::String, 3}})
        << Posicoes{{RodaSorte::PremioRod, "PremioRod"}, {RodaSorte::Numero, "Numero"}, {RodaSorte::S1, "S1"},
                    {RodaSorte::S1 + 5, "S6"}, {RodaSorte::SDig, "SDig"},     {RodaSorte::Lote, "Lote"},
                    {RodaSorte::Lan, "Lan"},   {RodaSorte::Campos - 1, "Lan"}};

    // The name carries the prize number, so prize 3 gives "ganha3.cds". Holds 1 + 20 + 3 + 6 = 30
    // fields. Campos − kDetalhes naming "Nome" puts Nome at 24, which ties kDetalhes to the
    // six-field block that comDetalhes appends.
    QTest::newRow("ganhadores do 3o. prêmio")
        << Ganha::nome(3) << "c:ganha3.cds" << Ganha::kIndice << "Numero" << Ganha::campos()
        << comDetalhes(QList<FieldDef>{{"Numero", FieldType::String, 10}} + numerados("N", 20, 2)
                       + QList<FieldDef>{{"Lote", FieldType::Integer, 0},
                                         {"Lan", FieldType::Integer, 0},
                                         {"Pontos", FieldType::Integer, 0}})
        << Posicoes{{Ganha::Numero, "Numero"}, {Ganha::N1, "N1"},         {Ganha::N1 + 19, "N20"},
                    {Ganha::Lote, "Lote"},     {Ganha::Lan, "Lan"},       {Ganha::Pontos, "Pontos"},
                    {Ganha::Nome, "Nome"},     {Ganha::Endereco, "Endereco"}, {Ganha::Bairro, "Bairro"},
                    {Ganha::Cidade, "Cidade"}, {Ganha::Fone, "Fone"},     {Ganha::Vendedor, "Vendedor"},
                    {Ganha::Campos - 1, "Vendedor"}, {Ganha::Campos - Ganha::kDetalhes, "Nome"}};

    // Two text fields, indexed by the time text.
    QTest::newRow("ordem das chamadas")
        << Ordem::kNome << "c:ordem.cds" << Ordem::kIndice << "Hora" << Ordem::campos()
        << QList<FieldDef>{{"Hora", FieldType::String, 10}, {"Dezena", FieldType::String, 2}}
        << Posicoes{{Ordem::Hora, "Hora"}, {Ordem::Dezena, "Dezena"}, {Ordem::Campos - 1, "Dezena"}};

    // Indexed by the composite key "Premio;Ordem". Holds four leading fields plus the six-field
    // detail block, 10 in all.
    QTest::newRow("dados do relatório")
        << TodosG::kNome << "c:TodosG.cds" << TodosG::kIndice << "Premio;Ordem" << TodosG::campos()
        << comDetalhes({{"Premio", FieldType::Integer, 0},
                        {"Ordem", FieldType::Integer, 0},
                        {"Numero", FieldType::String, 10},
                        {"Pedras", FieldType::String, 60}})
        << Posicoes{{TodosG::Premio, "Premio"}, {TodosG::Ordem, "Ordem"},       {TodosG::Numero, "Numero"},
                    {TodosG::Pedras, "Pedras"}, {TodosG::Nome, "Nome"},         {TodosG::Endereco, "Endereco"},
                    {TodosG::Bairro, "Bairro"}, {TodosG::Cidade, "Cidade"},     {TodosG::Fone, "Fone"},
                    {TodosG::Vendedor, "Vendedor"}, {TodosG::Campos - 1, "Vendedor"}};

    // This stored name is the only one without the "c:" drive prefix. Holds 2 + 60 = 62 fields.
    QTest::newRow("cartelas emitidas")
        << Cartelas::kNome << "Cartelas.cds" << Cartelas::kIndice << "Numero" << Cartelas::campos()
        << (QList<FieldDef>{{"Numero", FieldType::String, 5}, {"Digito", FieldType::String, 2}} + numerados("N", 60, 2))
        << Posicoes{{Cartelas::Numero, "Numero"}, {Cartelas::Digito, "Digito"}, {Cartelas::N1, "N1"},
                    {Cartelas::N1 + 59, "N60"},   {Cartelas::Campos - 1, "N60"}};
}

// Each file keeps its stored name, index and fields (name, type, size, place), and
// each named position names the field it says.
void TestArquivosDeDados::layouts()
{
    QFETCH(QString, nome);
    QFETCH(QString, nomeGravado);
    QFETCH(QString, indice);
    QFETCH(QString, indiceGravado);
    QFETCH(QList<FieldDef>, campos);
    QFETCH(QList<FieldDef>, camposGravados);
    QFETCH(Posicoes, posicoes);
    QCOMPARE(nome, nomeGravado);
    QCOMPARE(indice, indiceGravado);
    // The lists are compared whole, so a missing, extra or reordered field fails here, not only a
    // changed type or size.
    QCOMPARE(campos, camposGravados);
    for (const auto &[posicao, campo] : posicoes) {
        // The bounds check comes first, so a position past the end fails with the field's name as
        // its message instead of indexing out of range.
        QVERIFY2(posicao >= 0 && posicao < campos.size(), qPrintable(campo));
        QCOMPARE(campos[posicao].name, campo);
    }
}

// Each row gives a program-side name and the bare file name expected in the data folder.
void TestArquivosDeDados::nomesNaPasta_data()
{
    using namespace arquivos;
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("naPasta");
    QTest::newRow("ganhadores do 1o. prêmio") << Ganha::nome(1) << "ganha1.cds";
    // A two-digit prize number is used as it stands, with no padding.
    QTest::newRow("ganhadores do 21o. prêmio") << Ganha::nome(21) << "ganha21.cds";
    QTest::newRow("variantes") << Variantes::kNome << "Variantes.cds";
    QTest::newRow("cartelas: sem drive") << Cartelas::kNome << "Cartelas.cds";
    // An upper-case drive letter is stripped just like the lower-case "c:".
    QTest::newRow("C maiúsculo") << "C:dados.cds" << "dados.cds";
    QTest::newRow("banco de dados") << banco::nome() << "Reg4471.db";
}

void TestArquivosDeDados::nomesNaPasta()
{
    QFETCH(QString, nome);
    QFETCH(QString, naPasta);
    QCOMPARE(arquivos::naPasta(nome), naPasta);
}

// The stale definition "Antigo" is added first. The final comparison passes only if defineCampos
// replaced the earlier definitions rather than appending after them.
void TestArquivosDeDados::defineCamposSubstituiOsAnteriores()
{
    kvr::ClientDataSet t;
    t.addFieldDef(QStringLiteral("Antigo"), FieldType::Integer);
    arquivos::defineCampos(&t, arquivos::Ordem::campos());
    t.createDataSet();
    QCOMPARE(t.fieldDefs(), arquivos::Ordem::campos());
}

// Builds a main function that runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestArquivosDeDados)
#include "tst_arquivosdedados.moc"
