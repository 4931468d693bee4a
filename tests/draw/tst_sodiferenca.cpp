// What the draw writes, and tells, on a full disk: a file is written only when what
// is on disk differs from what the draw has, a box tells only what would be lost, and
// a winners file's close writes it again when it is gone. Driven as the operator
// does, through the main window's "Sorteio" and its exit.
#include "DrawFixture.h"
#include "app/KVR4471.h"
#include "app/UnitMenu.h"
#include "platform/FailureText.h"
#include "platform/RegularFile.h"
#include "support/Files.h"
#include "support/LimiteDeArquivo.h"
#include "support/Modal.h"
#include "support/NonRegularFiles.h"
#include "support/PeloMenu.h"
#include "support/SaidaDoMenu.h"

#include <optional>

namespace {

// The file's fields and records as they are on disk.
kvr::DataSetTable noDisco(const QString &caminho) { return kvr::DataSetFile::load(caminho); }

// The winners' cards in the file; "(sem arquivo)" when it cannot be read.
QStringList cartelas(const QString &caminho)
{
    QStringList l;
    try {
        for (const kvr::DataSetRecord &r : noDisco(caminho).records)
            l << r[arquivos::Ganha::Numero].toString();
    } catch (const kvr::Error &) {
        return {QStringLiteral("(sem arquivo)")};
    }
    return l;
}

// What stands in the winners file's place after the winning ball.
enum class Lugar { Apagado, Link, Cano };
// When the winners table closes: a prize selection, or the exit.
enum class Fechamento { Selecao, Saida };
// The chance, once there is room, that makes a missing empty winners file.
enum class Chance { Pedra, Selecao, Saida };

const QString kGanhador = QStringLiteral("001234-3 ");

} // namespace

Q_DECLARE_METATYPE(Lugar)
Q_DECLARE_METATYPE(Fechamento)
Q_DECLARE_METATYPE(Chance)

class TestSoDiferenca : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { CarregaTodasCartelas(); }
    void init() { m_menu.inicia(); }
    void cleanup() { m_menu.encerra(); }

    void ganhadorJaNoArquivo_data();
    void ganhadorJaNoArquivo();
    void conferenciaSemArquivo_data();
    void conferenciaSemArquivo();
    void ganhadoresVelhosDeUmPremioReiniciado();
    void arquivoDeGanhadoresSumido_data();
    void arquivoDeGanhadoresSumido();
    void vazioDeOutroLeiaute_data();
    void vazioDeOutroLeiaute();

private:
    PeloMenu m_menu;
    // The exit answered "Sim", then its question about what was not written answered
    // "Não"; that question's text (empty when there was none).
    QString perguntaDaSaida();
    QString arquivo(const QString &nome) const { return m_menu.pasta->filePath(arquivos::naPasta(nome)); }
};

QString TestSoDiferenca::perguntaDaSaida()
{
    const qsizetype antes = m_menu.dialogos->messages().size();
    m_menu.dialogos->answerYes().answerNo();
    if (fechaOMenu() || m_menu.dialogos->messages().size() != antes + 2)
        return {};
    return m_menu.dialogos->lastMessage().text;
}

void TestSoDiferenca::ganhadorJaNoArquivo_data()
{
    QTest::addColumn<bool>("pedra");   // after the selection, a ball that makes no new winner
    QTest::newRow("seleção de novo") << false;
    QTest::newRow("seleção de novo e mais uma pedra") << true;
}

// A prize whose winner is in its file, selected again on a full disk (and a ball that
// adds no winner): nothing to write, so no box and no question at the exit speaks of
// the winner; the winners file and the call order, the same as on disk, stay as they
// are.
void TestSoDiferenca::ganhadorJaNoArquivo()
{
    QFETCH(bool, pedra);
    m_menu.preparaSorteio(1);
    m_menu.ganha(1);
    const QString ganhadores = arquivo(arquivos::Ganha::nome(1));
    const QString ordem = arquivo(arquivos::Ordem::kNome);
    QCOMPARE(cartelas(ganhadores), QStringList{kGanhador});
    std::optional<LimiteDeArquivo> discoCheio;
    std::optional<kvr::FileVersion> versaoGanhadores, versaoOrdem;
    m_menu.noSorteio([&](TFormSorteio *w) {
        m_menu.dialogos->answerNo();
        selecionaPremio(w, 1);   // the call order with the 20 calls
        versaoGanhadores = kvr::fileVersion(ganhadores);
        versaoOrdem = kvr::fileVersion(ordem);
        m_menu.dialogos->clearRequests();
        discoCheio.emplace(64);
        QVERIFY(discoCheio->baixado());
        m_menu.dialogos->answerNo();
        selecionaPremio(w, 1);
        QCOMPARE(w->PanelGanhou->text(), QStringLiteral("1"));
        QCOMPARE(w->GridGanha->model()->rowCount(), 1);
        if (pedra) {
            DrawFixture::clica(w->PanelSel);
            int outra = 60;
            while (numerosDoCartao(1234, 0).contains(outra))
                --outra;
            chamaPedra(w, outra);
            QCOMPARE(w->PanelGanhou->text(), QStringLiteral("1"));
        }
    });
    QVERIFY(discoCheio.has_value());
    const QStringList ditas = caixas(*m_menu.dialogos);
    // The prize enabled again and the ball: each kept in the prize states.
    QCOMPARE(ditas.size(), pedra ? 2 : 0);
    for (const QString &texto : ditas) {
        // The prize states of the ball and the state are kept; the winner is not.
        QVERIFY2(texto.contains(arquivo(arquivos::Sorteio::kNome)), qPrintable(texto));
        QVERIFY2(!texto.contains(ganhadores) && !texto.contains(QStringLiteral("ganhador")), qPrintable(texto));
    }

    if (pedra) {
        const QString pergunta = perguntaDaSaida();
        QVERIFY2(pergunta.contains(arquivo(arquivos::Sorteio::kNome)), qPrintable(pergunta));
        QVERIFY2(!pergunta.contains(ganhadores) && !pergunta.contains(QStringLiteral("ganhador")), qPrintable(pergunta));
        QVERIFY(discoCheio->restaura());
    }
    QVERIFY(m_menu.saiSemPergunta());
    QCOMPARE(kvr::fileVersion(ganhadores), versaoGanhadores);
    QCOMPARE(kvr::fileVersion(ordem), versaoOrdem);
    QCOMPARE(cartelas(ganhadores), QStringList{kGanhador});
}

void TestSoDiferenca::conferenciaSemArquivo_data()
{
    QTest::addColumn<Chance>("chance");
    QTest::newRow("a próxima pedra") << Chance::Pedra;
    QTest::newRow("a seleção de outro prêmio") << Chance::Selecao;
    QTest::newRow("a saída") << Chance::Saida;
}

// The balls of a prize without a winners file, on a full disk, while nobody has won:
// the empty file cannot be made, which loses nothing, so no box and no question at
// the exit names it; it is made at the first chance once there is room.
void TestSoDiferenca::conferenciaSemArquivo()
{
    QFETCH(Chance, chance);
    m_menu.preparaSorteio(2);
    const QString ganhadores = arquivo(arquivos::Ganha::nome(1));
    std::optional<LimiteDeArquivo> discoCheio;
    m_menu.noSorteio([&](TFormSorteio *w) {
        selecionaPremio(w, 1);
        DrawFixture::clica(w->PanelSel);
        discoCheio.emplace(64);
        QVERIFY(discoCheio->baixado());
        for (int n : {1, 2, 3})
            chamaPedra(w, n);
        QCOMPARE(w->PanelTC->text(), QStringLiteral("3"));
        if (chance == Chance::Saida)
            return;
        QVERIFY(discoCheio->restaura());
        if (chance == Chance::Pedra)
            chamaPedra(w, 4);
        else
            selecionaPremio(w, 2);
    });
    QVERIFY(discoCheio.has_value());
    const QStringList ditas = caixas(*m_menu.dialogos);
    QCOMPARE(ditas.size(), 3);   // each ball, kept in the prize states
    for (const QString &texto : ditas) {
        QVERIFY2(texto.contains(arquivo(arquivos::Sorteio::kNome)), qPrintable(texto));
        QVERIFY2(!texto.contains(ganhadores) && !texto.contains(QStringLiteral("conferência")), qPrintable(texto));
    }
    if (chance == Chance::Saida) {
        QVERIFY(!QFileInfo::exists(ganhadores));
        const QString pergunta = perguntaDaSaida();
        QVERIFY2(pergunta.contains(arquivo(arquivos::Sorteio::kNome)), qPrintable(pergunta));
        QVERIFY2(!pergunta.contains(ganhadores) && !pergunta.contains(QStringLiteral("conferência")),
                 qPrintable(pergunta));
        QVERIFY(discoCheio->restaura());
        QVERIFY(m_menu.saiSemPergunta());
    }
    QVERIFY(QFileInfo::exists(ganhadores));
    const kvr::DataSetTable t = noDisco(ganhadores);
    QCOMPARE(t.fields, arquivos::Ganha::campos());
    QCOMPARE(t.records.size(), size_t(0));
}

// A prize restarted after its winner, its first ball on a full disk: the winner of
// before is still in the file, which the check must empty; that is at stake, and told
// by the ball and by the exit. With room, the exit writes it.
void TestSoDiferenca::ganhadoresVelhosDeUmPremioReiniciado()
{
    m_menu.preparaSorteio(1);
    m_menu.ganha(1);
    const QString ganhadores = arquivo(arquivos::Ganha::nome(1));
    QCOMPARE(cartelas(ganhadores), QStringList{kGanhador});
    std::optional<LimiteDeArquivo> discoCheio;
    m_menu.noSorteio([&](TFormSorteio *w) {
        m_menu.dialogos->answerYes();   // restarted from nothing
        selecionaPremio(w, 1);
        DrawFixture::clica(w->PanelSel);
        m_menu.dialogos->clearRequests();
        discoCheio.emplace(64);
        QVERIFY(discoCheio->baixado());
        chamaPedra(w, 1);
    });
    QVERIFY(discoCheio.has_value());
    const QStringList ditas = caixas(*m_menu.dialogos);
    QCOMPARE(ditas.size(), 1);
    QVERIFY2(ditas.first().contains(ganhadores) && ditas.first().contains(QStringLiteral("a conferência do 1o. prêmio")),
             qPrintable(ditas.first()));
    const QString pergunta = perguntaDaSaida();
    QVERIFY2(pergunta.contains(ganhadores), qPrintable(pergunta));
    QCOMPARE(cartelas(ganhadores), QStringList{kGanhador});
    QVERIFY(discoCheio->restaura());
    QVERIFY(m_menu.saiSemPergunta());
    QCOMPARE(cartelas(ganhadores), QStringList());
}

void TestSoDiferenca::arquivoDeGanhadoresSumido_data()
{
    QTest::addColumn<Lugar>("lugar");
    QTest::addColumn<Fechamento>("fechamento");
    const std::pair<const char *, Lugar> lugares[] = {
        {"apagado", Lugar::Apagado}, {"link no lugar", Lugar::Link}, {"pipe no lugar", Lugar::Cano}};
    const std::pair<const char *, Fechamento> fechamentos[] = {{"seleção de outro prêmio", Fechamento::Selecao},
                                                               {"saída", Fechamento::Saida}};
    for (const auto &[nomeLugar, lugar] : lugares)
        for (const auto &[nomeFechamento, fechamento] : fechamentos)
            QTest::addRow("%s, %s", nomeLugar, nomeFechamento) << lugar << fechamento;
}

// The winners file deleted after the winning ball: the close of the winners table (a
// prize selection, the exit) writes it again with the winner. A link or a pipe put in
// its place is not written through: the close keeps the winner, and the selection's
// box or the exit's question names the file with its remedy; once it is gone, the
// exit writes the winner.
void TestSoDiferenca::arquivoDeGanhadoresSumido()
{
    QFETCH(Lugar, lugar);
    QFETCH(Fechamento, fechamento);
    m_menu.preparaSorteio(2);
    m_menu.ganha(2);
    const QString ganhadores = arquivo(arquivos::Ganha::nome(2));
    QVERIFY(QFile::remove(ganhadores));
    std::optional<LaidTarget> posto;
    if (lugar != Lugar::Apagado)
        QVERIFY(posto.emplace(lugar == Lugar::Link ? UnsafeTarget::LinkToFile : UnsafeTarget::Pipe, ganhadores).laid());
    const QString remedio = kvr::failureRemedy(lugar == Lugar::Link ? kvr::FailureKind::SymbolicLink
                                                                    : kvr::FailureKind::NotARegularFile);
    m_menu.dialogos->clearRequests();

    QString dito;
    if (fechamento == Fechamento::Selecao) {
        m_menu.noSorteio([](TFormSorteio *w) { selecionaPremio(w, 1); });
        const QStringList ditas = caixas(*m_menu.dialogos);
        QCOMPARE(ditas.size(), posto ? 1 : 0);
        dito = ditas.value(0);
    } else {
        dito = posto ? perguntaDaSaida() : QString();
    }
    if (posto) {
        for (const QString &parte : {ganhadores, QStringLiteral("1 ganhador do 2o. prêmio"), remedio})
            QVERIFY2(dito.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + dito));
        QCOMPARE(posto->changed(), QString());
        posto.reset();   // the operator takes it away
        QVERIFY(!QFileInfo::exists(ganhadores) && !QFileInfo(ganhadores).isSymLink());
    }
    if (fechamento == Fechamento::Selecao && lugar == Lugar::Apagado)
        QCOMPARE(cartelas(ganhadores), QStringList{kGanhador});
    QVERIFY(m_menu.saiSemPergunta());
    QCOMPARE(cartelas(ganhadores), QStringList{kGanhador});
}

void TestSoDiferenca::vazioDeOutroLeiaute_data()
{
    QTest::addColumn<QList<kvr::FieldDef>>("campos");
    QTest::addColumn<bool>("refeito");
    using kvr::FieldType;
    const QList<kvr::FieldDef> proprios = arquivos::Ganha::campos();
    QList<kvr::FieldDef> loteTexto = proprios;
    loteTexto[arquivos::Ganha::Lote].type = FieldType::String;
    loteTexto[arquivos::Ganha::Lote].size = 4;
    QList<kvr::FieldDef> maisUm = proprios;
    maisUm.append({QStringLiteral("Extra"), FieldType::String, 10});
    QTest::newRow("só o número") << QList<kvr::FieldDef>{{campo::kNumero, FieldType::String, 10}} << true;
    QTest::newRow("o lote como texto") << loteTexto << true;
    QTest::newRow("um campo a mais") << maisUm << true;
    QTest::newRow("os 30 campos do arquivo de ganhadores") << proprios << false;
}

// An empty winners file of another layout is rebuilt by a check without a winner, in
// the winners file's own 30 fields; one of those fields is left as it is.
void TestSoDiferenca::vazioDeOutroLeiaute()
{
    QFETCH(QList<kvr::FieldDef>, campos);
    QFETCH(bool, refeito);
    m_menu.preparaSorteio(1);
    const QString ganhadores = arquivo(arquivos::Ganha::nome(1));
    kvr::DataSetFile::save(ganhadores, kvr::DataSetTable{campos, QString(), {}});
    const QByteArray antes = fileBytes(ganhadores);
    m_menu.noSorteio([](TFormSorteio *w) {
        selecionaPremio(w, 1);
        DrawFixture::clica(w->PanelSel);
        chamaPedra(w, 7);
    });
    QCOMPARE(caixas(*m_menu.dialogos), QStringList());
    const kvr::DataSetTable t = noDisco(ganhadores);
    QCOMPARE(t.fields, arquivos::Ganha::campos());
    QCOMPARE(t.records.size(), size_t(0));
    QCOMPARE(fileBytes(ganhadores) != antes, refeito);
}

QTEST_MAIN(TestSoDiferenca)
#include "tst_sodiferenca.moc"
