// The draw's files when they fail: damaged data files, a damaged or unwritable
// winners file, and saved validations without a series.
#include "DrawFixture.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>

namespace {

// While it lives, files may not grow past a given size: a write past it fails (the
// signal that would end the process is ignored). The limit and the signal's handling
// come back in restaura() or, when a check failed before that, in the destructor.
class LimiteDeArquivo {
public:
    explicit LimiteDeArquivo(rlim_t bytes)
        : m_sinal(std::signal(SIGXFSZ, SIG_IGN))
    {
        if (getrlimit(RLIMIT_FSIZE, &m_original) != 0)
            return;
        rlimit limite = m_original;
        limite.rlim_cur = bytes;
        m_baixado = setrlimit(RLIMIT_FSIZE, &limite) == 0;
    }
    ~LimiteDeArquivo() { restaura(); }
    LimiteDeArquivo(const LimiteDeArquivo &) = delete;
    LimiteDeArquivo &operator=(const LimiteDeArquivo &) = delete;

    bool baixado() const { return m_baixado; }
    // Puts the limit back; false if that failed.
    bool restaura()
    {
        bool ok = true;
        if (m_baixado) {
            ok = setrlimit(RLIMIT_FSIZE, &m_original) == 0;
            m_baixado = false;
        }
        if (m_sinal != SIG_ERR) {
            std::signal(SIGXFSZ, m_sinal);
            m_sinal = SIG_ERR;
        }
        return ok;
    }

private:
    rlimit m_original{};
    bool m_baixado = false;
    void (*m_sinal)(int);
};

} // namespace

class TestArquivos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { CarregaTodasCartelas(); }

    void arquivoDeDadosDanificado_data();
    void arquivoDeDadosDanificado();
    void arquivoDeGanhadoresDanificado();
    void gravacaoRecusadaDeixaOArquivoAnterior();
    void pedraNaoGravadaAindaEConferida();
    void validadasForaDaFaixa();
};

void TestArquivos::arquivoDeDadosDanificado_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("comando");
    QTest::newRow("dados do sorteio, seleção") << "dados.cds" << "seleciona";
    QTest::newRow("prêmios, seleção") << "premios.cds" << "seleciona";
    QTest::newRow("estados dos prêmios, seleção") << "sorteio.cds" << "seleciona";
    QTest::newRow("giros da sorte, G.S.") << "RodaSorte.cds" << "G.S.";
}

// A data file refused as damaged: the window opens; what needs the file names it,
// does nothing else and leaves the file as it is.
void TestArquivos::arquivoDeDadosDanificado()
{
    QFETCH(QString, arquivo);
    QFETCH(QString, comando);
    TempDataFolder pasta;
    const QByteArray estragado("isto não é um arquivo de dados");
    QVERIFY(pasta.write(arquivo, estragado));
    ScriptedDialogs dialogs;
    DrawWindows janelas;
    QVERIFY_THROWS_EXCEPTION(kvr::DataSetError, janelas.criaDados());
    janelas.criaJanelas(false);
    FormSorteio->LimpaSorteio(nullptr);
    FormSorteio->show();
    QVERIFY(FormSorteio->isVisible());
    if (comando == QLatin1String("seleciona"))
        FormSorteio->GridPremiosDblClick();
    else
        DrawFixture::clica(FormSorteio->PanelRS);
    QVERIFY(dialogs.lastMessage().text.contains(arquivo));
    QCOMPARE(FormSorteio->PanelSel->text(), QStringLiteral("Dê um clique duplo num prêmio para selecionar"));
    QVERIFY(!FormSorteio->PanelRod->isVisible());
    QCOMPARE(QFile(pasta.filePath(arquivo)).size(), qint64(estragado.size()));
}

// A damaged winners file is kept under a new name and a new one written.
void TestArquivos::arquivoDeGanhadoresDanificado()
{
    DrawFixture f(QStringLiteral("Única"), 1, {{1234, 1, 1}});
    QVERIFY(f.folder->write(QStringLiteral("ganha1.cds"), QByteArray("estragado")));
    f.abre();
    f.habilita(1);
    for (int n : numerosDoCartao(1234, 0))
        f.chama(n);
    QCOMPARE(DrawFixture::numerosGanhadores(1), QStringList{QStringLiteral("001234-3 ")});
    const QStringList guardados = QDir(f.folder->path()).entryList({QStringLiteral("ganha1-danificado-*.cds")});
    QCOMPARE(guardados.size(), 1);
    QCOMPARE(QFile(f.folder->filePath(guardados[0])).size(), qint64(9));
    bool avisou = false;
    for (const QString &m : f.dialogs->messageTexts())
        avisou = avisou || (m.contains(QLatin1String("ganha1.cds")) && m.contains(guardados[0]));
    QVERIFY(avisou);
}

// A winners file that cannot be written is reported; the previous one stays whole
// and the next check writes again.
void TestArquivos::gravacaoRecusadaDeixaOArquivoAnterior()
{
    DrawFixture f(QStringLiteral("Única"), 1, {{1234, 1, 1}});
    f.abre();
    f.habilita(1);
    for (int n : numerosDoCartao(1234, 0))
        f.chama(n);
    const QString arquivo = f.folder->filePath(QStringLiteral("ganha1.cds"));
    const QByteArray antes = fileBytes(arquivo);
    QCOMPARE(DrawFixture::numerosGanhadores(1).size(), 1);

    // Files may not grow past a few bytes: the write fails.
    {
        LimiteDeArquivo limite(64);
        QVERIFY(limite.baixado());
        f.w->ConfereCartelas();
        QVERIFY(limite.restaura());
    }

    QVERIFY(f.dialogs->lastMessage().text.contains(QLatin1String("ganha1.cds")));
    QVERIFY(f.dialogs->lastMessage().text.contains(QLatin1String("o anterior ficou como estava")));
    QCOMPARE(fileBytes(arquivo), antes);
    QVERIFY(!f.w->conferindoCartelas());
    QCOMPARE(f.w->GridGanha->model()->rowCount(), 1);
    // The next check writes again.
    f.dialogs->answerYes();
    DrawFixture::clica(f.w->PanelCan);
    QCOMPARE(DrawFixture::numerosGanhadores(1).size(), 0);
}

// A ball whose record cannot be written is still shown and checked; the failure is
// shown after the check and the prize states on disk stay as they were.
void TestArquivos::pedraNaoGravadaAindaEConferida()
{
    DrawFixture f(QStringLiteral("Única"), 1, {{1234, 1, 1}});
    f.abre();
    f.habilita(1);
    const QList<int> a = numerosDoCartao(1234, 0);
    for (int i = 0; i < 19; ++i)
        f.chama(a[i]);
    const QString estados = f.folder->filePath(QStringLiteral("sorteio.cds"));
    const QByteArray antes = fileBytes(estados);
    QVERIFY(antes.size() > 1000);

    // The prize states no longer fit; the small winners file still does.
    {
        LimiteDeArquivo limite(1000);
        QVERIFY(limite.baixado());
        f.chama(a[19]);
        QVERIFY(limite.restaura());
    }

    QCOMPARE(f.cor(QStringLiteral("P%1").arg(a[19])), TFormSorteio::kAmarelo);
    QCOMPARE(f.w->PanelGanhou->text(), QStringLiteral("1"));
    QCOMPARE(DrawFixture::numerosGanhadores(1), QStringList{QStringLiteral("001234-3 ")});
    QCOMPARE(f.dialogs->lastMessage().caption, QString::fromLatin1(kvr::kApplicationTitle));
    QCOMPARE(fileBytes(estados), antes);
}

void TestArquivos::validadasForaDaFaixa()
{
    DrawFixture f(QStringLiteral("Única"), 1, {{0, 1, 1}, {100000, 1, 2}, {150000, 1, 3}, {7, 1, 4}});
    f.abre();
    QCOMPARE(f.w->listaValidadas().quantidade(), 1);
    QCOMPARE(f.dialogs->messages().size(), 1);
    QVERIFY(f.dialogs->lastMessage().text.startsWith(QLatin1String("3 cartela(s)")));
    // Nothing is deleted.
    QCOMPARE(DM->QueryVal->recordCount(), 4);
    // At 60 calls only the card with a series wins.
    f.habilita(1);
    for (int n = 1; n <= 60 && f.w->PanelGanhou->text().isEmpty(); ++n)
        f.chama(n);
    QCOMPARE(DrawFixture::numerosGanhadores(1), QStringList{QStringLiteral("000007-8 ")});
}

QTEST_MAIN(TestArquivos)
#include "tst_arquivos.moc"
