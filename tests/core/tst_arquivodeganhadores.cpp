// The winners files as the data module keeps them: what a check finds in the old file,
// the file as the last check wrote it, and the winners a write refused, kept and
// shown until a later chance writes them, never over something that is not ours.
#include "core/ArquivoDeGanhadores.h"
#include "core/ArquivosDeDados.h"
#include "core/GravacaoAdiada.h"
#include "platform/ClientDataSet.h"
#include "platform/DataFolder.h"
#include "platform/DataSetFile.h"
#include "support/LimiteDeArquivo.h"
#include "support/NonRegularFiles.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using namespace ganhadores;
using arquivos::Ganha;

namespace {

const QString kSemValor = QStringLiteral("~");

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

QByteArray bytesDe(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A check whose winners are the cards given (no numbers), each with the name the
// details hand it, or "novo".
Preenche comGanhadores(const QStringList &cartelas, DetalhesGuardados *recebidos = nullptr)
{
    return [cartelas, recebidos](const DetalhesGuardados &detalhes, const Guarda &guarda) {
        if (recebidos)
            *recebidos = detalhes;
        std::array<QString, Ganha::Campos> textos;
        for (const QString &c : cartelas) {
            textos.fill(QString());
            textos[Ganha::Numero] = c;
            textos[Ganha::Nome] = detalhes.contains(c) ? detalhes[c][0] : QStringLiteral("novo");
            std::array<QStringView, Ganha::Campos> vistas;
            for (size_t i = 0; i < vistas.size(); ++i)
                vistas[i] = textos[i];
            guarda(vistas);
        }
        return DetalhesGuardados{};
    };
}

// The check of `premio` whose winners are the cards given, on a disk where files may
// not grow past `bytes`.
void reescreveComDiscoCheio(ArquivosDeGanhadores &arquivos, int premio, const QStringList &cartelas,
                            AtoDoOperador &ato, rlim_t bytes = 64)
{
    LimiteDeArquivo limite(bytes);
    QVERIFY(limite.baixado());
    arquivos.reescreve(premio, int(cartelas.size()), comGanhadores(cartelas), ato);
    QVERIFY(limite.restaura());
}

// True while the unit keeps winners that their files do not hold: tried again on a disk
// that takes no file, they are refused and kept.
bool guardaAlgo(ArquivosDeGanhadores &arquivos)
{
    LimiteDeArquivo limite(16);
    QStringList avisos;
    const bool recusados = !arquivos.gravaPendentes(avisos).vazia();
    return limite.restaura() && recusados;
}

QStringList cartelasNoArquivo(const QString &caminho)
{
    QStringList l;
    for (const kvr::DataSetRecord &r : kvr::DataSetFile::load(caminho).records)
        l.append(r[Ganha::Numero].toString());
    return l;
}

// What stands in a kept winners file's place when they are tried again.
enum class Lugar { Vazio, Danificado, Link, Cano, Pasta };
// The chance the kept winners get.
enum class Chance { Pendentes, ConferenciaDeOutroPremio, ConferenciaDoMesmo, Fim };

} // namespace

Q_DECLARE_METATYPE(Lugar)
Q_DECLARE_METATYPE(Chance)

class TestArquivoDeGanhadores : public QObject {
    Q_OBJECT

private slots:
    void arquivoAnterior_data();
    void arquivoAnterior();
    void copiaMaisNovaQueOArquivo_data();
    void copiaMaisNovaQueOArquivo();
    void guardadosNuncaPorCimaDoQueNaoENosso_data();
    void guardadosNuncaPorCimaDoQueNaoENosso();
    void semGanhadorNadaMuda();
    void detalhesDosGuardadosPassamAdiante();
};

void TestArquivoDeGanhadores::arquivoAnterior_data()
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
void TestArquivoDeGanhadores::arquivoAnterior()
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
    else if (a.estado == ArquivoAnterior::Estado::Lido && !a.doLeiaute)
        QVERIFY2(a.motivo.startsWith(QStringLiteral("campos do arquivo: ")), qPrintable(a.motivo));   // told when set aside
    else
        QVERIFY(a.motivo.isEmpty());
    if (cano)
        QVERIFY(!cano->readerWaited());
}

void TestArquivoDeGanhadores::copiaMaisNovaQueOArquivo_data()
{
    QTest::addColumn<QString>("mudanca");
    QTest::addColumn<QString>("esperado");   // the name the check carries over
    QTest::addColumn<bool>("escrito");       // the file holds the check's winners after it
    QTest::addColumn<QString>("aParte");     // the name a file set aside starts with; empty: none
    QTest::newRow("nada mudou") << "nada" << "Maria" << true << "";
    QTest::newRow("arquivo apagado") << "apagado" << "Maria" << true << "";
    QTest::newRow("outro arquivo de ganhadores posto") << "outro" << "Outra" << true << "";
    QTest::newRow("arquivo danificado posto") << "danificado" << "Maria" << true << "ganha1-danificado-";
    QTest::newRow("arquivo de outro formato posto") << "formato" << "Maria" << true << "ganha1-outro-formato-";
    QTest::newRow("formato vazio posto") << "formato vazio" << "Maria" << true << "";
    QTest::newRow("link no lugar") << "link" << "Maria" << false << "";
}

// The unit holds the newest copy of a prize's winners: here the report window's, with
// a name typed, written to the file. Whatever happens to the file afterwards, the
// next check of the prize carries over the newest details: the copy's, unless a
// winners file was put there since (that one is newer). A file gone is written again;
// a file that holds something and is not a winners file of ours is set aside first;
// a link is never written through.
void TestArquivoDeGanhadores::copiaMaisNovaQueOArquivo()
{
    QFETCH(QString, mudanca);
    QFETCH(QString, aParte);
    TempDataFolder pasta;
    kvr::ClientDataSet tabela(QStringLiteral("TableGanha"));
    tabela.setIndexFieldNames(Ganha::kIndice);
    ArquivosDeGanhadores arquivos(&tabela);
    const QString caminho = kvr::DataFolder::resolve(Ganha::nome(1));
    const QString ganhador = QStringLiteral("001234-3 ");
    {
        AtoDoOperador ato;
        arquivos.reescreve(1, 1, comGanhadores({ganhador}), ato);
        kvr::DataSetTable doRelatorio = kvr::DataSetFile::load(caminho);
        doRelatorio.records[0][Ganha::Nome] = QStringLiteral("Maria");
        QVERIFY(arquivos.gravaDoRelatorio(1, doRelatorio, ato));
        QCOMPARE(ato.encerra(), QString());
    }
    const std::optional<kvr::FileVersion> gravado = kvr::fileVersion(caminho);
    std::optional<LaidTarget> link;
    if (mudanca == QLatin1String("apagado")) {
        QVERIFY(QFile::remove(caminho));
    } else if (mudanca == QLatin1String("outro")) {
        gravaArquivo(caminho, Ganha::campos(), {registro(ganhador, {QStringLiteral("Outra")})});
    } else if (mudanca == QLatin1String("danificado")) {
        QVERIFY(pasta.write(Ganha::nome(1), QByteArray("estragado")));
    } else if (mudanca.startsWith(QLatin1String("formato"))) {
        std::vector<kvr::DataSetRecord> premios;
        if (mudanca == QLatin1String("formato"))
            premios.push_back({1, QStringLiteral("Moto")});
        gravaArquivo(caminho, {{campo::kPremio, kvr::FieldType::Integer, 0}, {campo::kNomePremio, kvr::FieldType::String, 60}},
                     premios);
    } else if (mudanca == QLatin1String("link")) {
        QVERIFY(QFile::remove(caminho));
        QVERIFY(link.emplace(UnsafeTarget::LinkToFile, caminho).laid());
    }
    const QByteArray antes = bytesDe(caminho);

    DetalhesGuardados recebidos;
    AtoDoOperador ato;
    arquivos.reescreve(1, 1, comGanhadores({ganhador}, &recebidos), ato);
    const QString texto = ato.encerra();
    QTEST(recebidos.value(ganhador)[0], "esperado");
    QFETCH(bool, escrito);
    if (escrito) {
        const kvr::DataSetTable t = kvr::DataSetFile::load(caminho);
        QCOMPARE(t.records.size(), size_t(1));
        QTEST(t.records[0][Ganha::Nome].toString(), "esperado");
    } else {
        QCOMPARE(link->changed(), QString());
        QVERIFY(guardaAlgo(arquivos));
        QVERIFY2(texto.contains(caminho) && texto.contains(QStringLiteral("1 ganhador do 1o. prêmio")), qPrintable(texto));
    }
    if (mudanca == QLatin1String("nada"))
        QCOMPARE(kvr::fileVersion(caminho), gravado);   // holds them already: not written again
    const QStringList copias = QDir(pasta.path()).entryList({QStringLiteral("ganha1-*")});
    if (aParte.isEmpty()) {
        QCOMPARE(copias, QStringList());
        if (escrito)
            QCOMPARE(texto, QString());
    } else {
        QCOMPARE(copias.size(), 1);
        QVERIFY(copias.first().startsWith(aParte));
        QCOMPARE(bytesDe(pasta.filePath(copias.first())), antes);
        QVERIFY2(texto.contains(QStringLiteral("foi guardado como \"%1\"").arg(pasta.filePath(copias.first()))),
                 qPrintable(texto));
    }
}

void TestArquivoDeGanhadores::guardadosNuncaPorCimaDoQueNaoENosso_data()
{
    QTest::addColumn<Lugar>("lugar");
    QTest::addColumn<Chance>("chance");
    const std::pair<const char *, Lugar> lugares[] = {{"nada", Lugar::Vazio},   {"danificado", Lugar::Danificado},
                                                      {"link", Lugar::Link},    {"cano", Lugar::Cano},
                                                      {"pasta", Lugar::Pasta}};
    const std::pair<const char *, Chance> chances[] = {{"pendentes", Chance::Pendentes},
                                                       {"conferência de outro prêmio", Chance::ConferenciaDeOutroPremio},
                                                       {"conferência do mesmo", Chance::ConferenciaDoMesmo},
                                                       {"fim", Chance::Fim}};
    for (const auto &[nomeLugar, lugar] : lugares)
        for (const auto &[nomeChance, chance] : chances)
            QTest::addRow("%s, %s", nomeLugar, nomeChance) << lugar << chance;
}

// The winners of prize 2 a full disk refused are kept and shown; something put in
// their file's place meanwhile is never written over: a damaged file is set aside
// first, whatever the chance, a link, a pipe or a folder stays as it is, and the
// winners stay kept and shown until their file can take them.
void TestArquivoDeGanhadores::guardadosNuncaPorCimaDoQueNaoENosso()
{
    QFETCH(Lugar, lugar);
    QFETCH(Chance, chance);
    TempDataFolder pasta;
    kvr::ClientDataSet tabela(QStringLiteral("TableGanha"));
    tabela.setIndexFieldNames(Ganha::kIndice);
    tabela.setWriteThrough(true);
    ArquivosDeGanhadores arquivos(&tabela);
    const QString caminho = kvr::DataFolder::resolve(Ganha::nome(2));
    const QString ganhador = QStringLiteral("001234-3 ");
    {
        AtoDoOperador primeiro;
        primeiro.corre([&] { arquivos.reescreve(2, 0, comGanhadores({}), primeiro); });   // the empty file
        QVERIFY(primeiro.encerra().isEmpty());
    }
    const QByteArray vazio = bytesDe(caminho);
    QVERIFY(!vazio.isEmpty());
    {
        AtoDoOperador cheio;
        reescreveComDiscoCheio(arquivos, 2, {ganhador}, cheio);
        QVERIFY(cheio.guardou());
        const QString texto = cheio.encerra();
        for (const QString &parte : {caminho, QStringLiteral("1 ganhador do 2o. prêmio"), QStringLiteral("guardado")})
            QVERIFY2(texto.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + texto));
        QVERIFY2(!texto.contains(QStringLiteral("tente de novo")), qPrintable(texto));
    }
    QCOMPARE(bytesDe(caminho), vazio);
    QCOMPARE(tabela.recordCount(), 1);
    QVERIFY(guardaAlgo(arquivos));

    const QByteArray estragado("estragado");
    std::optional<LaidTarget> posto;
    std::unique_ptr<NamedPipe> cano;
    switch (lugar) {
    case Lugar::Vazio:
        break;
    case Lugar::Danificado:
        QVERIFY(pasta.write(Ganha::nome(2), estragado));
        break;
    case Lugar::Link:
        QVERIFY(QFile::remove(caminho));
        posto.emplace(UnsafeTarget::LinkToFile, caminho);
        QVERIFY(posto->laid());
        break;
    case Lugar::Cano:
        QVERIFY(QFile::remove(caminho));
        cano = std::make_unique<NamedPipe>(caminho);
        QVERIFY(cano->made());
        break;
    case Lugar::Pasta:
        QVERIFY(QFile::remove(caminho));
        QVERIFY(QDir().mkdir(caminho));
        break;
    }

    AtoDoOperador ato;
    switch (chance) {
    case Chance::Pendentes:
        arquivos.gravaPendentes(ato);
        break;
    case Chance::ConferenciaDeOutroPremio:
        arquivos.reescreve(1, 0, comGanhadores({}), ato);
        break;
    case Chance::ConferenciaDoMesmo:
        arquivos.reescreve(2, 1, comGanhadores({ganhador}), ato);
        break;
    case Chance::Fim:
        // The last chance has no box: what it did or could not do goes to the log.
        if (lugar != Lugar::Vazio)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(lugar == Lugar::Danificado
                                                                       ? QStringLiteral("ganha2-danificado-")
                                                                       : QRegularExpression::escape(caminho)));
        arquivos.ultimaTentativa();
        break;
    }
    const QString texto = ato.encerra();

    const bool mesmo = chance == Chance::ConferenciaDoMesmo;
    if (lugar == Lugar::Vazio || lugar == Lugar::Danificado) {
        // Written: the place was free, or the damaged file was set aside first.
        QCOMPARE(cartelasNoArquivo(caminho), QStringList{ganhador});
        QVERIFY(!guardaAlgo(arquivos));
        if (lugar == Lugar::Danificado) {
            const QStringList aParte = QDir(pasta.path()).entryList({QStringLiteral("ganha2-danificado-*")});
            QCOMPARE(aParte.size(), 1);
            QCOMPARE(bytesDe(pasta.filePath(aParte.first())), estragado);
            if (chance != Chance::Fim)
                QVERIFY2(texto.contains(aParte.first()), qPrintable(texto));
        } else {
            QVERIFY2(texto.isEmpty(), qPrintable(texto));
        }
        return;
    }
    // Not written: what stands there stays, the winners stay kept, and the act names
    // the file with the remedy of what stands there.
    switch (lugar) {
    case Lugar::Link:
        QVERIFY2(posto->changed().isEmpty(), qPrintable(posto->changed()));
        break;
    case Lugar::Cano:
        QVERIFY(cano->stillAPipe());
        QVERIFY(!cano->readerWaited());
        break;
    case Lugar::Pasta:
        QVERIFY(QFileInfo(caminho).isDir());
        QVERIFY(QDir(caminho).isEmpty());
        break;
    case Lugar::Vazio:
    case Lugar::Danificado:
        break;
    }
    QVERIFY(QDir(pasta.path()).entryList({QStringLiteral("ganha2-danificado-*")}).isEmpty());
    if (chance == Chance::Fim) {
        QVERIFY(!tabela.active());
        return;
    }
    if (mesmo)
        QCOMPARE(tabela.recordCount(), 1);   // shown all the same
    QVERIFY(guardaAlgo(arquivos));
    QVERIFY2(texto.contains(caminho) && texto.contains(QStringLiteral("1 ganhador do 2o. prêmio")), qPrintable(texto));
    const kvr::FailureKind tipo = lugar == Lugar::Link ? kvr::FailureKind::SymbolicLink
                                  : lugar == Lugar::Cano ? kvr::FailureKind::NotARegularFile
                                                         : kvr::FailureKind::IsFolder;
    QVERIFY2(texto.contains(kvr::failureRemedy(tipo)), qPrintable(texto));
}

// A check without a winner whose file holds none leaves the file as it is: a full disk
// then has nothing to refuse, and nothing is said of winners.
void TestArquivoDeGanhadores::semGanhadorNadaMuda()
{
    TempDataFolder pasta;
    kvr::ClientDataSet tabela(QStringLiteral("TableGanha"));
    tabela.setIndexFieldNames(Ganha::kIndice);
    std::optional<ArquivosDeGanhadores> arquivos(std::in_place, &tabela);
    const QString caminho = kvr::DataFolder::resolve(Ganha::nome(3));
    AtoDoOperador ato;
    arquivos->reescreve(3, 0, comGanhadores({}), ato);   // the file is made
    QVERIFY(QFileInfo::exists(caminho));
    const QByteArray antes = bytesDe(caminho);
    for (bool novo : {false, true}) {   // known from the last write, or read by a unit that holds nothing
        if (novo)
            arquivos.emplace(&tabela);
        reescreveComDiscoCheio(*arquivos, 3, {}, ato, 16);
    }
    QVERIFY2(ato.encerra().isEmpty(), "a check without a winner told something");
    QVERIFY(!guardaAlgo(*arquivos));
    QCOMPARE(bytesDe(caminho), antes);
}

// The winners kept for a file are newer than it: the next check of the prize carries
// their details over, not the file's.
void TestArquivoDeGanhadores::detalhesDosGuardadosPassamAdiante()
{
    TempDataFolder pasta;
    kvr::ClientDataSet tabela(QStringLiteral("TableGanha"));
    tabela.setIndexFieldNames(Ganha::kIndice);
    ArquivosDeGanhadores arquivos(&tabela);
    const QString caminho = kvr::DataFolder::resolve(Ganha::nome(2));
    const QString ganhador = QStringLiteral("001234-3 ");
    const QString outro = QStringLiteral("000007-8 ");   // a second winner: the file has something to take
    gravaArquivo(caminho, Ganha::campos(), {registro(ganhador, {QStringLiteral("Maria")})});
    AtoDoOperador ato;
    reescreveComDiscoCheio(arquivos, 2, {ganhador, outro}, ato);   // carries "Maria", kept
    QVERIFY(guardaAlgo(arquivos));
    // Another prize takes the table: prize 2's winners stay kept by file.
    arquivos.reescreve(1, 0, comGanhadores({}), ato);
    QVERIFY(!guardaAlgo(arquivos));   // and written there, the disk being free
    gravaArquivo(caminho, Ganha::campos(), {registro(ganhador, {QStringLiteral("Maria")})});
    reescreveComDiscoCheio(arquivos, 2, {ganhador, outro}, ato);
    QVERIFY(guardaAlgo(arquivos));
    // The file is changed behind the kept winners: the check takes the kept ones.
    gravaArquivo(caminho, Ganha::campos(), {registro(ganhador, {QStringLiteral("Outra")})});
    DetalhesGuardados recebidos;
    arquivos.reescreve(2, 1, comGanhadores({ganhador}, &recebidos), ato);
    QCOMPARE(recebidos.value(ganhador)[0], QStringLiteral("Maria"));
    QCOMPARE(cartelasNoArquivo(caminho), QStringList{ganhador});
    QCOMPARE(kvr::DataSetFile::load(caminho).records.front()[Ganha::Nome].toString(), QStringLiteral("Maria"));
}

QTEST_GUILESS_MAIN(TestArquivoDeGanhadores)
#include "tst_arquivodeganhadores.moc"
