// The winners file the check rebuilds, without windows: the records of the winners
// and the details typed for them carried over while their card still wins; what the
// check finds in the old file (none, its details, damaged, not a file of its own).
#include "cards/UnitCart.h"
#include "core/ArquivosDeDados.h"
#include "draw/logic/Ganhadores.h"
#include "platform/DataSetFile.h"
#include "support/NonRegularFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace sorteio;
using arquivos::Ganha;

namespace {

const QString kSemValor = QStringLiteral("~");

// Details by card text: Nome, Endereco, ... in order ("~": no value).
using DetalhesPorCartela = QMap<QString, QStringList>;

QString ouSemValor(QStringView t)
{
    return t.isNull() ? kSemValor : t.toString();
}

// The numbers of cards of a series.
QList<int> numerosDe(int cartela, std::initializer_list<int> cartoes)
{
    QList<int> v;
    for (int c : cartoes)
        for (const QString &d : dezenasDoCartao(*Cartela(cartela), c))
            v.append(d.toInt());
    return v;
}

// The details of each card text as the table gives them.
DetalhesGuardados detalhesDe(const DetalhesPorCartela &porCartela)
{
    DetalhesGuardados d;
    for (auto it = porCartela.cbegin(); it != porCartela.cend(); ++it) {
        DetalhesGanhador g;
        for (int k = 0; k < it->size(); ++k)
            g[size_t(k)] = it->at(k) == kSemValor ? QString() : it->at(k);
        d.insert(it.key(), g);
    }
    return d;
}

// A winners file laid with the fields and records given.
void gravaArquivo(const QString &caminho, const QList<kvr::FieldDef> &campos, const std::vector<kvr::DataSetRecord> &registros)
{
    kvr::DataSetTable t;
    t.fields = campos;
    t.records = registros;
    kvr::DataSetFile::save(caminho, t);
}

// The program's own winners record: the card's text, and Nome .. Vendedor.
kvr::DataSetRecord registro(const QString &numero, const QVariantList &detalhes = {})
{
    kvr::DataSetRecord r(size_t(Ganha::Campos));
    r[Ganha::Numero] = numero;
    for (int k = 0; k < detalhes.size(); ++k)
        r[size_t(Ganha::Nome + k)] = detalhes[k];
    return r;
}

} // namespace

class TestGanhadores : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { CarregaTodasCartelas(); }

    void registros_data();
    void registros();
    void arquivoAnterior_data();
    void arquivoAnterior();
    void arquivoComoGravadoNaoSeLeDeNovo();
};

void TestGanhadores::registros_data()
{
    QTest::addColumn<int>("numChances");
    QTest::addColumn<QList<int>>("chamadas");
    QTest::addColumn<DetalhesPorCartela>("antes");   // the old file's details by card text
    // Each record: card text, batch, entry, Pontos, Nome .. Vendedor ("~": no value).
    QTest::addColumn<QStringList>("registros");

    QList<int> todas;
    for (int n = 1; n <= 60; ++n)
        todas.append(n);
    const QString semDetalhes = QStringLiteral("|~|~|~|~|~|~");
    QTest::newRow("um cartão que segue ganhando guarda os detalhes")
        << 1 << todas << DetalhesPorCartela{{QStringLiteral("001234-3 "), {QStringLiteral("Maria José"), kSemValor, kSemValor, QStringLiteral("Lagoa")}}}
        << QStringList{QStringLiteral("000007-8 |12345|1000|~") + semDetalhes,
                       QStringLiteral("001234-3 |3|15|~|Maria José|~|~|Lagoa|~|~")};
    QTest::newRow("um cartão que deixa de ganhar perde os detalhes")
        << 1 << numerosDe(1234, {0})
        << DetalhesPorCartela{{QStringLiteral("000007-8 "), {QStringLiteral("José")}},
                                      {QStringLiteral("001234-3 "), {QStringLiteral("Maria")}}}
        << QStringList{QStringLiteral("001234-3 |3|15|~|Maria|~|~|~|~|~")};
    QTest::newRow("a letra separa os cartões da série")
        << 3 << numerosDe(1234, {1, 2})
        << DetalhesPorCartela{{QStringLiteral("001234-3 B"), {QStringLiteral("Beto")}},
                                      {QStringLiteral("001234-3 A"), {QStringLiteral("Ana")}}}
        << QStringList{QStringLiteral("001234-3 B|3|15|~|Beto|~|~|~|~|~"), QStringLiteral("001234-3 C|3|15|~") + semDetalhes};
    QTest::newRow("outras chances, outro texto: nada passa")
        << 2 << numerosDe(1234, {0}) << DetalhesPorCartela{{QStringLiteral("001234-3 "), {QStringLiteral("Maria")}}}
        << QStringList{QStringLiteral("001234-3 A|3|15|~") + semDetalhes};
    QTest::newRow("texto vazio é um valor")
        << 1 << numerosDe(7, {0}) << DetalhesPorCartela{{QStringLiteral("000007-8 "), {QStringLiteral(""), QStringLiteral("Rua 1")}}}
        << QStringList{QStringLiteral("000007-8 |12345|1000|~||Rua 1|~|~|~|~")};
    QTest::newRow("sem ganhador, nenhum registro")
        << 3 << numerosDe(1234, {0}).mid(0, 19) << DetalhesPorCartela{{QStringLiteral("001234-3 A"), {QStringLiteral("Ana")}}}
        << QStringList{};
}

// The records of the winners of two validated cards (1234 in batch 3, entry 15; 7
// in batch 12345, entry 1000, wider than the list's texts) after the calls given.
void TestGanhadores::registros()
{
    QFETCH(int, numChances);
    QFETCH(QList<int>, chamadas);
    QFETCH(DetalhesPorCartela, antes);

    const ListaValidadas lista = ListaValidadas::monta({{1234, 3, 15}, {7, 12345, 1000}});
    Mascara chamados = 0;
    for (int n : chamadas)
        chamados |= bitDe(n);
    const ResultadoConferencia r = confere(lista, chamados, int(chamadas.size()), numChances);

    QStringList obtidos;
    int i = 0;
    registrosGanhadores(lista, r.ganhadores, numChances, detalhesDe(antes), [&](std::span<const QStringView> textos) {
        QCOMPARE(int(textos.size()), int(Ganha::Campos));
        // The card's twenty numbers, as the series holds them.
        const Ganhador &g = r.ganhadores[size_t(i++)];
        const std::array<QString, 20> dezenas = dezenasDoCartao(*Cartela(lista.numero(g.indice)), g.cartao);
        for (int k = 0; k < 20; ++k)
            QCOMPARE(textos[size_t(Ganha::N1 + k)].toString(), dezenas[size_t(k)]);
        QCOMPARE(textos[Ganha::Numero].toString(), textoNumeroGanhador(lista.numero(g.indice), g.cartao, numChances));
        QStringList campos{ouSemValor(textos[Ganha::Numero]), ouSemValor(textos[Ganha::Lote]),
                           ouSemValor(textos[Ganha::Lan]), ouSemValor(textos[Ganha::Pontos])};
        for (int k = Ganha::Nome; k < Ganha::Campos; ++k)
            campos.append(ouSemValor(textos[size_t(k)]));
        obtidos.append(campos.join(QLatin1Char('|')));
    });
    QTEST(obtidos, "registros");
}

void TestGanhadores::arquivoAnterior_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("estado");
    QTest::addColumn<QStringList>("detalhes");   // card text|Nome|..|Vendedor, sorted

    using E = ArquivoAnterior::Estado;
    QTest::newRow("nenhum arquivo") << "nenhum" << int(E::Ausente) << QStringList{};
    QTest::newRow("o arquivo do programa") << "programa" << int(E::Lido)
                                           << QStringList{QStringLiteral("001234-3 A|Maria José||~|Lagoa|~|~")};
    QTest::newRow("um arquivo de outro lugar") << "outro lugar" << int(E::Lido)
                                               << QStringList{QStringLiteral("000007-8 |Zé|~|~|~|5551234|Ana")};
    QTest::newRow("sem o campo Numero") << "sem Numero" << int(E::Lido) << QStringList{};
    QTest::newRow("danificado") << "danificado" << int(E::Danificado) << QStringList{};
    QTest::newRow("cortado ao meio") << "cortado" << int(E::Danificado) << QStringList{};
    QTest::newRow("link para um arquivo bom") << "link" << int(E::Recusado) << QStringList{};
    QTest::newRow("cano") << "cano" << int(E::Recusado) << QStringList{};
}

// What the check finds in the old winners file, which it never writes over: the
// details of the winners that have them, or why it is left alone.
void TestGanhadores::arquivoAnterior()
{
    QFETCH(QString, caso);
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(arquivos::naPasta(Ganha::nome(1)));
    const std::vector<kvr::DataSetRecord> doPrograma{
        registro(QStringLiteral("001234-3 A"), {QStringLiteral("Maria José"), QStringLiteral(""), {}, QStringLiteral("Lagoa")}),
        registro(QStringLiteral("001234-3 B")), registro(QStringLiteral("000007-8 A"))};
    std::unique_ptr<NamedPipe> cano;
    if (caso == QLatin1String("programa")) {
        gravaArquivo(caminho, Ganha::campos(), doPrograma);
    } else if (caso == QLatin1String("outro lugar")) {
        // Another order, names in another case, a number for the phone, a field more.
        gravaArquivo(caminho,
                     {{QStringLiteral("FONE"), kvr::FieldType::Integer, 0}, {QStringLiteral("extra"), kvr::FieldType::String, 5},
                      {QStringLiteral("numero"), kvr::FieldType::String, 12}, {QStringLiteral("vendedor"), kvr::FieldType::String, 30},
                      {QStringLiteral("Nome"), kvr::FieldType::String, 80}},
                     {{5551234, QStringLiteral("x"), QStringLiteral("000007-8 "), QStringLiteral("Ana"), QStringLiteral("Zé")},
                      {QVariant(), QStringLiteral("y"), QStringLiteral("001234-3 "), QVariant(), QVariant()}});
    } else if (caso == QLatin1String("sem Numero")) {
        gravaArquivo(caminho, {{QStringLiteral("Nome"), kvr::FieldType::String, 60}}, {{QStringLiteral("Maria")}});
    } else if (caso == QLatin1String("danificado")) {
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("estragado") == 9);
    } else if (caso == QLatin1String("cortado")) {
        gravaArquivo(caminho, Ganha::campos(), doPrograma);
        QVERIFY(QFile::resize(caminho, QFileInfo(caminho).size() / 2));
    } else if (caso == QLatin1String("link")) {
        gravaArquivo(pasta.filePath(QStringLiteral("outro.cds")), Ganha::campos(), doPrograma);
        QVERIFY(QFile::link(pasta.filePath(QStringLiteral("outro.cds")), caminho));
    } else if (caso == QLatin1String("cano")) {
        cano = std::make_unique<NamedPipe>(caminho);
        QVERIFY(cano->made());
    }

    const ArquivoAnterior a = leArquivoAnterior(caminho);
    QFETCH(int, estado);
    QCOMPARE(int(a.estado), estado);
    QStringList detalhes;
    for (auto it = a.detalhes.cbegin(); it != a.detalhes.cend(); ++it) {
        QStringList campos{it.key()};
        for (const QString &d : it.value())
            campos.append(d.isNull() ? kSemValor : d);
        detalhes.append(campos.join(QLatin1Char('|')));
    }
    detalhes.sort();
    QTEST(detalhes, "detalhes");
    if (a.estado == ArquivoAnterior::Estado::Danificado || a.estado == ArquivoAnterior::Estado::Recusado)
        QVERIFY2(a.motivo.contains(caminho), qPrintable(a.motivo));
    else
        QVERIFY(a.motivo.isEmpty());
    if (cano)
        QVERIFY(!cano->readerWaited());
}

// What the last check wrote stands for the file while the file is the one written;
// a file rewritten since (by the report window, say), another file or no knowledge
// at all is read.
void TestGanhadores::arquivoComoGravadoNaoSeLeDeNovo()
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(arquivos::naPasta(Ganha::nome(1)));
    const auto nomes = [](const ArquivoAnterior &a) {
        QStringList l;
        for (auto it = a.detalhes.cbegin(); it != a.detalhes.cend(); ++it)
            l.append(it.key() + QLatin1Char('=') + it.value()[0]);
        l.sort();
        return l;
    };
    gravaArquivo(caminho, Ganha::campos(), {registro(QStringLiteral("000007-8 "), {QStringLiteral("no arquivo")})});
    const QStringList doArquivo{QStringLiteral("000007-8 =no arquivo")};

    ArquivoDeGanhadores ganhadores;
    QCOMPARE(nomes(ganhadores.anterior(caminho)), doArquivo);
    // Told what was written: that is what the file holds, and it is not read.
    DetalhesGanhador d;
    d[0] = QStringLiteral("gravado");
    ganhadores.gravado(caminho, {{QStringLiteral("000007-8 "), d}});
    QCOMPARE(nomes(ganhadores.anterior(caminho)), QStringList{QStringLiteral("000007-8 =gravado")});
    QCOMPARE(int(ganhadores.anterior(caminho).estado), int(ArquivoAnterior::Estado::Lido));
    // Another prize's file is its own.
    QCOMPARE(int(ganhadores.anterior(pasta.filePath(arquivos::naPasta(Ganha::nome(2)))).estado),
             int(ArquivoAnterior::Estado::Ausente));
    // Rewritten since, even to the same size: read again.
    gravaArquivo(caminho, Ganha::campos(), {registro(QStringLiteral("000007-8 "), {QStringLiteral("no arquivo")})});
    QCOMPARE(nomes(ganhadores.anterior(caminho)), doArquivo);
    // Forgotten: read.
    ganhadores.gravado(caminho, {{QStringLiteral("000007-8 "), d}});
    ganhadores.esquece();
    QCOMPARE(nomes(ganhadores.anterior(caminho)), doArquivo);
    // Gone: none.
    ganhadores.gravado(caminho, {{QStringLiteral("000007-8 "), d}});
    QVERIFY(QFile::remove(caminho));
    QCOMPARE(int(ganhadores.anterior(caminho).estado), int(ArquivoAnterior::Estado::Ausente));
}

QTEST_GUILESS_MAIN(TestGanhadores)
#include "tst_ganhadores.moc"
