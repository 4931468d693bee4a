// The draw's files when they fail: damaged data files, a damaged or unwritable
// winners file, saved validations that cannot be read, and saved validations without
// a series.
#include "DrawFixture.h"
#include "support/Files.h"
#include "support/HeldDatabaseLock.h"
#include "support/LimiteDeArquivo.h"
#include "support/NonRegularFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>

#include <optional>

namespace {

// Every file of the folder with its bytes.
QMap<QString, QByteArray> conteudo(const QString &pasta)
{
    QMap<QString, QByteArray> arquivos;
    const QDir dir(pasta);
    for (const QString &nome : dir.entryList(QDir::Files | QDir::Hidden))
        arquivos.insert(nome, fileBytes(dir.filePath(nome)));
    return arquivos;
}

} // namespace

class TestArquivos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { CarregaTodasCartelas(); }

    void arquivoDeDadosDanificado_data();
    void arquivoDeDadosDanificado();
    void arquivoDeGanhadoresDanificado();
    void validadasIlegiveisNadaSeGrava_data();
    void validadasIlegiveisNadaSeGrava();
    void conferenciaComConsultaFechada();
    void lugarDosGanhadoresTomado_data();
    void lugarDosGanhadoresTomado();
    void gravacaoRecusadaDeixaOArquivoAnterior();
    void ganhadoresRecusadosFicamGuardados_data();
    void ganhadoresRecusadosFicamGuardados();
    void pedraNaoGravadaAindaEConferida();
    void situacaoNaoGravadaFicaEDita_data();
    void situacaoNaoGravadaFicaEDita();
    void validadasForaDaFaixa();
};

void TestArquivos::arquivoDeDadosDanificado_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("comando");
    using namespace arquivos;
    QTest::newRow("dados do sorteio, seleção") << naPasta(Dados::kNome) << "seleciona";
    QTest::newRow("prêmios, seleção") << naPasta(Premios::kNome) << "seleciona";
    QTest::newRow("estados dos prêmios, seleção") << naPasta(Sorteio::kNome) << "seleciona";
    QTest::newRow("giros da sorte, G.S.") << naPasta(RodaSorte::kNome) << "G.S.";
}

// A data file refused as damaged: the window opens; what needs the file names it,
// does nothing else and leaves the file as it is.
void TestArquivos::arquivoDeDadosDanificado()
{
    QFETCH(QString, arquivo);
    QFETCH(QString, comando);
    TempDataFolder pasta;
    const QByteArray estragado("isto não é um arquivo de dados");
    ScriptedDialogs dialogs;
    DrawWindows janelas;
    if (comando == QLatin1String("seleciona")) {
        // Spoiled during the run: the main window's "Relatório" could not open it again.
        janelas.criaDados();
        QVERIFY(pasta.write(arquivo, estragado));
        QVERIFY_THROWS_EXCEPTION(kvr::Error, DM->reabreParaRelatorio());
    } else {
        QVERIFY(pasta.write(arquivo, estragado));
        QVERIFY_THROWS_EXCEPTION(kvr::Error, janelas.criaDados());
    }
    janelas.criaJanelas();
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
    const QString arquivo = arquivos::naPasta(arquivos::Ganha::nome(1));   // "ganha1.cds"
    QVERIFY(f.folder->write(arquivo, QByteArray("estragado")));
    f.abre();
    f.habilita(1);
    for (int n : numerosDoCartao(1234, 0))
        f.chama(n);
    QCOMPARE(DrawFixture::numerosGanhadores(1), QStringList{QStringLiteral("001234-3 ")});
    const QStringList guardados =
        QDir(f.folder->path()).entryList({QFileInfo(arquivo).completeBaseName() + QStringLiteral("-danificado-*.cds")});
    QCOMPARE(guardados.size(), 1);
    QCOMPARE(QFile(f.folder->filePath(guardados[0])).size(), qint64(9));
    bool avisou = false;
    for (const QString &m : f.dialogs->messageTexts())
        avisou = avisou || (m.contains(arquivo) && m.contains(guardados[0]));
    QVERIFY(avisou);
}

void TestArquivos::validadasIlegiveisNadaSeGrava_data()
{
    QTest::addColumn<QString>("falha");
    QTest::addColumn<QStringList>("motivo");   // empty: the validations are read
    QTest::newRow("banco bloqueado por um momento") << "bloqueio breve" << QStringList();
    QTest::newRow("banco bloqueado além da espera")
        << "bloqueio longo" << QStringList{QStringLiteral("em uso por outro programa")};
    QTest::newRow("senha errada") << "senha" << QStringList{QStringLiteral("a chave do banco de dados não o abre")};
    const QString movimento = arquivos::naPasta(arquivos::Movimento::kNome);
    QTest::newRow("movimento danificado")
        << movimento << QStringList{QStringLiteral("O programa não terminou de iniciar"), movimento};
    const QString premios = arquivos::naPasta(arquivos::Premios::kNome);
    QTest::newRow("prêmios danificados")
        << premios << QStringList{QStringLiteral("O programa não terminou de iniciar"), premios};
}

// The saved validations could not be read at start: opening the draw window says so,
// and selecting a prize drawn before (answering "Não" to its restart) or spinning is
// refused with that message, touching no file; the winner and the details typed for
// him stay. A lock released within the wait is no failure at all. After a start
// stopped at a data file, the draw says what every window says: the start's own text,
// with its one remedy.
void TestArquivos::validadasIlegiveisNadaSeGrava()
{
    QFETCH(QString, falha);
    QFETCH(QStringList, motivo);
    const QString ganhador = QStringLiteral("001234-3 ");
    std::unique_ptr<TempDataFolder> pasta;
    {
        // An evening: prize 1 won by card 1234, the winner named in the report window.
        DrawFixture f(QStringLiteral("Única"), 1, {{1234, 1, 1}});
        f.abre();
        f.habilita(1);
        for (int n : numerosDoCartao(1234, 0))
            f.chama(n);
        QCOMPARE(DrawFixture::numerosGanhadores(1), QStringList{ganhador});
        pasta = std::move(f.folder);
    }
    escreveDetalhes(1, ganhador, QStringLiteral("Maria José"));

    // The next start, with the fault.
    const QString caminhoBanco = pasta->filePath(banco::nome());
    std::unique_ptr<HeldDatabaseLock> bloqueio;
    if (falha.startsWith(QLatin1String("bloqueio"))) {
        bloqueio = std::make_unique<HeldDatabaseLock>(
            caminhoBanco, kvr::databaseKey(), std::chrono::milliseconds(falha == QLatin1String("bloqueio breve") ? 400 : -1));
        QVERIFY2(bloqueio->held(), qPrintable(bloqueio->error()));
    } else if (falha == QLatin1String("senha")) {
        qputenv("KVR4471_DB_KEY", "outra-chave");
    } else {
        QVERIFY(pasta->write(falha, QByteArray("estragado")));
    }
    auto semChave = qScopeGuard([] { qunsetenv("KVR4471_DB_KEY"); });
    const QMap<QString, QByteArray> antes = conteudo(pasta->path());

    ScriptedDialogs dialogs;
    DrawWindows janelas;
    const auto espera = [&falha](TDM &dm) {
        if (falha == QLatin1String("bloqueio longo"))
            dm.DBRegLoc->setBusyTimeout(300);
    };
    if (motivo.isEmpty())
        janelas.criaDados(espera);
    else
        QVERIFY_THROWS_EXCEPTION(kvr::Error, janelas.criaDados(espera));
    bloqueio.reset();
    janelas.criaJanelas();
    TFormSorteio *w = FormSorteio;
    w->LimpaSorteio(nullptr);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));

    if (motivo.isEmpty()) {
        // Waited for: the draw goes on as ever.
        QVERIFY(dialogs.messages().isEmpty());
        QCOMPARE(w->listaValidadas().quantidade(), 1);
        dialogs.answerNo();
        selecionaPremio(w, 1);
        QCOMPARE(dialogs.unusedAnswers(), 0);
        QCOMPARE(DrawFixture::numerosGanhadores(1), QStringList{ganhador});
        QCOMPARE(DrawFixture::ganhadores(1).records[0][arquivos::Ganha::Nome].toString(), QStringLiteral("Maria José"));
        return;
    }

    QCOMPARE(dialogs.messages().size(), 1);
    const kvr::MessageRequest aviso = dialogs.lastMessage();
    QCOMPARE(aviso.icon, kvr::MsgIcon::Error);
    for (const QString &m : motivo)
        QVERIFY2(aviso.text.contains(m), qPrintable(aviso.text));
    const bool parado = DM->inicioParado();
    QCOMPARE(parado, !motivo.isEmpty() && motivo.first().startsWith(QStringLiteral("O programa não terminou de iniciar")));
    if (parado) {
        QCOMPARE(aviso.caption, QString::fromLatin1(kvr::kApplicationTitle));
        QCOMPARE(aviso.text, DM->falhaValidadas());
        QCOMPARE(aviso.text.count(QStringLiteral("inicie-o de novo")), 1);
        QVERIFY2(!aviso.text.contains(QStringLiteral("não puderam ser lidas"))
                     && !aviso.text.contains(QLatin1String("abra o sistema novamente")),
                 qPrintable(aviso.text));
    } else {
        QCOMPARE(aviso.caption, QStringLiteral("Cartelas validadas"));
        QVERIFY2(aviso.text.startsWith(QStringLiteral("As cartelas validadas, salvas no banco de dados %1, não puderam "
                                                      "ser lidas: nenhuma cartela pode ser conferida.")
                                           .arg(banco::nome())),
                 qPrintable(aviso.text));
        QVERIFY(aviso.text.contains(QLatin1String("abra o sistema novamente")));
    }

    // The prize drawn before (listed when the prizes could be read): refused before its
    // restart question.
    qsizetype ditas = 1;
    if (DM->TablePre->active()) {
        dialogs.answerNo();
        selecionaPremio(w, 1);
        QCOMPARE(dialogs.unusedAnswers(), 1);
        QCOMPARE(dialogs.messages().size(), ++ditas);
        QCOMPARE(dialogs.lastMessage().text, aviso.text);
        QCOMPARE(w->PanelSel->text(), QStringLiteral("Dê um clique duplo num prêmio para selecionar"));
        QVERIFY(!w->PanelCC->isEnabled());
    }
    // The lucky spin opens its list, and refuses to spin. After a start stopped at a
    // data file, the files it did not open stay closed: the list says why in the start's
    // own words, naming the file that stopped it, not its own sound RodaSorte.cds.
    DrawFixture::clica(w->PanelRS);
    if (parado) {
        QCOMPARE(dialogs.messages().size(), ++ditas);
        QVERIFY(!w->PanelRod->isVisible());
        const kvr::MessageRequest giro = dialogs.lastMessage();
        QCOMPARE(giro.text, aviso.text);
        QCOMPARE(giro.icon, kvr::MsgIcon::Error);
        QCOMPARE(giro.caption, QString::fromLatin1(kvr::kApplicationTitle));
        QVERIFY2(giro.text.contains(falha) && !giro.text.contains(arquivos::naPasta(arquivos::RodaSorte::kNome)),
                 qPrintable(giro.text));
    } else {
        QVERIFY(w->PanelRod->isVisible());
        DrawFixture::clica(w->PanelRS);
        QCOMPARE(dialogs.messages().size(), ++ditas);
        QCOMPARE(dialogs.lastMessage().text, aviso.text);
    }
    QCOMPARE(w->ButtonNo->text(), QString());

    w->close();
    janelas.fecha();
    QCOMPARE(conteudo(pasta->path()), antes);
    QCOMPARE(DrawFixture::ganhadores(1).records[0][arquivos::Ganha::Nome].toString(), QStringLiteral("Maria José"));
}

// The card check never answers "Cartela não validada" from a list it cannot read.
void TestArquivos::conferenciaComConsultaFechada()
{
    DrawFixture f(QStringLiteral("Única"), 1, {{1234, 3, 15}});
    f.abre();
    f.seleciona(1);
    DrawFixture::clica(f.w->PanelCC);
    f.digita(f.w->EditConf, QStringLiteral("1234"));
    QCOMPARE(f.w->LabelVal->text(), QStringLiteral("Validada no Lote:3, Ordem:15"));

    DM->QueryVal->close();   // as a failed reopening by the validation window leaves it
    f.digita(f.w->EditConf, QStringLiteral("1234"));
    QVERIFY(f.w->LabelVal->text().isEmpty());
    QCOMPARE(f.dialogs->lastMessage().caption, QStringLiteral("Cartelas validadas"));
    QVERIFY(f.dialogs->lastMessage().text.contains(banco::nome()));
}

void TestArquivos::lugarDosGanhadoresTomado_data()
{
    addUnsafeTargetRows(false);
}

// A link or a named pipe where the winners file goes: the ball is called and checked
// at once, the message names the file, and the link (and its target) or the pipe stay
// as they were: nothing is read through them, moved aside or written over them.
void TestArquivos::lugarDosGanhadoresTomado()
{
    QFETCH(int, unsafe);
    DrawFixture f(QStringLiteral("Única"), 1, {{1234, 1, 1}});
    const QString arquivo = f.folder->filePath(arquivos::Ganha::nome(1));
    LaidTarget posto(UnsafeTarget(unsafe), arquivo);
    QVERIFY(posto.laid());
    f.abre();
    f.habilita(1);
    const int pedra = numerosDoCartao(1234, 0).first();
    f.chama(pedra);
    QCOMPARE(f.cor(QStringLiteral("P%1").arg(pedra)), TFormSorteio::kAmarelo);
    QCOMPARE(f.w->EditNumSort->text(), QString());
    QVERIFY2(f.dialogs->lastMessage().text.contains(arquivo), qPrintable(f.dialogs->lastMessage().text));
    QVERIFY2(posto.changed().isEmpty(), qPrintable(posto.changed()));
    QVERIFY(QDir(f.folder->path()).entryList({QFileInfo(arquivo).completeBaseName() + QStringLiteral("-danificado-*")}).isEmpty());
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
    QCOMPARE(DrawFixture::numerosGanhadores(1).size(), 1);
    // A file without the winner put in its place: the check has something to write.
    const QString arquivo = f.folder->filePath(arquivos::Ganha::nome(1));
    kvr::DataSetFile::save(arquivo, kvr::DataSetTable{arquivos::Ganha::campos(), arquivos::Ganha::kIndice, {}});
    const QByteArray antes = fileBytes(arquivo);

    // Files may not grow past a few bytes: the write fails.
    {
        LimiteDeArquivo limite(64);
        QVERIFY(limite.baixado());
        f.w->ConfereCartelas();
        QVERIFY(limite.restaura());
    }

    QVERIFY(f.dialogs->lastMessage().text.contains(QFileInfo(arquivo).fileName()));
    QVERIFY2(f.dialogs->lastMessage().text.contains(QStringLiteral("1 ganhador do 1o. prêmio")), qPrintable(f.dialogs->lastMessage().text));
    QVERIFY(f.dialogs->lastMessage().text.contains(QLatin1String("guardado no sistema")));
    QCOMPARE(fileBytes(arquivo), antes);
    QVERIFY(!f.w->conferindoCartelas());
    QCOMPARE(f.w->GridGanha->model()->rowCount(), 1);
    // The next check writes again: the prize selected again.
    f.dialogs->answerNo();
    f.seleciona(1);
    QCOMPARE(DrawFixture::numerosGanhadores(1).size(), 1);
}

void TestArquivos::ganhadoresRecusadosFicamGuardados_data()
{
    QTest::addColumn<QString>("chance");
    QTest::addColumn<bool>("outroPremio");   // prize 1 selected while the disk is still full
    QTest::addColumn<QString>("fim");        // ganha2.cds at the end: the winner, none, or as it was put
    QTest::newRow("próxima pedra") << "pedra" << false << "gravado";
    QTest::newRow("outro prêmio, depois outra seleção") << "seleção" << true << "gravado";
    QTest::newRow("outro prêmio, depois uma pedra dele") << "pedra" << true << "gravado";
    QTest::newRow("relatório") << "relatório" << false << "gravado";
    QTest::newRow("saída") << "saída" << false << "gravado";
    QTest::newRow("outro prêmio, depois a saída") << "saída" << true << "gravado";
    QTest::newRow("outro prêmio, zera tudo, saída") << "zera tudo" << true << "apagado";
    QTest::newRow("outro prêmio, arquivo danificado posto no lugar, saída") << "saída" << true << "danificado";
    QTest::newRow("arquivo danificado posto no lugar, relatório") << "relatório" << false << "danificado";
}

// The winning ball's winners file cannot be written (a full disk): the window shows
// the winner and "Encerrado", the message names the file and says the winners are
// kept, and they are written at the next chance, also after another prize took the
// winners' table meanwhile. A full reset drops them with the file; a damaged file
// put in its place is not written over: the exit sets it aside, names the copy and
// writes the winners.
void TestArquivos::ganhadoresRecusadosFicamGuardados()
{
    QFETCH(QString, chance);
    QFETCH(bool, outroPremio);
    QFETCH(QString, fim);
    const QString ganhador = QStringLiteral("001234-3 ");
    DrawFixture f(QStringLiteral("Única"), 2, {{1234, 1, 1}});
    f.abre();
    const QList<int> a = f.quaseGanha(2);
    const QString arquivo = f.folder->filePath(arquivos::Ganha::nome(2));
    QVERIFY(DrawFixture::numerosGanhadores(2).isEmpty());

    std::optional<LimiteDeArquivo> discoCheio;
    discoCheio.emplace(64);
    QVERIFY(discoCheio->baixado());
    f.chama(a[19]);
    QCOMPARE(f.w->PanelGanhou->text(), QStringLiteral("1"));
    QCOMPARE(f.w->PanelSituacao->text(), QStringLiteral("Encerrado"));
    QCOMPARE(f.w->GridGanha->model()->rowCount(), 1);
    QString aviso;
    for (const QString &m : f.dialogs->messageTexts())
        if (m.contains(QFileInfo(arquivo).fileName()))
            aviso = m;
    for (const QString &parte : {QStringLiteral("1 ganhador do 2o. prêmio"), QStringLiteral("guardado no sistema"),
                                 QStringLiteral("na saída do sistema"), QStringLiteral("Libere espaço"), arquivo})
        QVERIFY2(aviso.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + aviso));
    if (outroPremio) {
        f.seleciona(1);   // its prize state cannot be written either: told, and kept
        QCOMPARE(f.w->GridGanha->model()->rowCount(), 0);
    }
    QVERIFY(DrawFixture::numerosGanhadores(2).isEmpty());
    QVERIFY(discoCheio->restaura());
    const QByteArray estragado("estragado");
    if (fim == QLatin1String("danificado"))
        QVERIFY(f.folder->write(arquivos::Ganha::nome(2), estragado));
    QStringList avisos;   // what the report or the exit tells besides

    if (chance == QLatin1String("pedra")) {
        DrawFixture::clica(f.w->PanelSel);   // the draw of the prize shown enabled (again)
        int outra = 1;
        while (a.contains(outra))
            ++outra;
        f.chama(outra);
        QVERIFY(f.w->estado().chamado(outra));
    } else if (chance == QLatin1String("seleção")) {
        f.dialogs->answerNo();
        f.seleciona(1);
    } else if (chance == QLatin1String("relatório")) {
        avisos << DM->reabreParaRelatorio();
        avisos.removeAll(QString());
    } else {
        if (chance == QLatin1String("zera tudo")) {
            const QStringList falhas = DM->zeraTudo();
            QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1Char('\n'))));
        }
        QVERIFY(DM->fechaParaSair({}, &avisos).vazia());
    }
    if (fim == QLatin1String("danificado")) {
        const QStringList copias = QDir(f.folder->path()).entryList({QStringLiteral("ganha2-danificado-*")});
        QCOMPARE(copias.size(), 1);
        QCOMPARE(fileBytes(f.folder->filePath(copias.first())), estragado);
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.first().contains(
                     QStringLiteral("\"%1\" estava danificado e foi guardado como \"%2\"")
                         .arg(arquivo, f.folder->filePath(copias.first()))),
                 qPrintable(avisos.first()));
    } else if (chance == QLatin1String("relatório") || chance == QLatin1String("saída")) {
        QCOMPARE(avisos, QStringList());
    }
    if (fim == QLatin1String("apagado"))
        QVERIFY(!QFileInfo::exists(arquivo));
    else
        QCOMPARE(DrawFixture::numerosGanhadores(2), QStringList{ganhador});
}

// A ball whose record cannot be written is still shown and checked; the failure is
// shown after the check and the prize states on disk stay as they were.
void TestArquivos::pedraNaoGravadaAindaEConferida()
{
    DrawFixture f(QStringLiteral("Única"), 1, {{1234, 1, 1}});
    f.abre();
    const QList<int> a = f.quaseGanha(1);
    const QString estados = f.folder->filePath(arquivos::Sorteio::kNome);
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

void TestArquivos::situacaoNaoGravadaFicaEDita_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("situacao");
    QTest::newRow("seleção do prêmio") << "seleção" << "Sorteio iniciado";
    QTest::newRow("pedra vencedora") << "pedra" << "Encerrado";
}

// A prize's new state that its file cannot take (a full disk) stays in the program and
// on screen, and the operator reads, once for the file, that it still counts and is
// written at the next change or at the exit.
void TestArquivos::situacaoNaoGravadaFicaEDita()
{
    QFETCH(QString, acao);
    QFETCH(QString, situacao);
    DrawFixture f(QStringLiteral("Única"), 1, {{1234, 1, 1}});
    f.abre();
    const QList<int> a = numerosDoCartao(1234, 0);
    if (acao == QLatin1String("pedra")) {
        f.habilita(1);
        for (int i = 0; i < 19; ++i)
            f.chama(a[i]);
    } else {
        f.seleciona(1);
    }
    const QString estados = f.folder->filePath(arquivos::Sorteio::kNome);
    const QByteArray antes = fileBytes(estados);
    f.dialogs->clearRequests();
    {
        LimiteDeArquivo limite(antes.size() / 2);   // the prize states no longer fit
        QVERIFY(limite.baixado());
        if (acao == QLatin1String("pedra"))
            f.chama(a[19]);
        else
            DrawFixture::clica(f.w->PanelSel);
        QVERIFY(limite.restaura());
    }

    QCOMPARE(f.w->PanelSituacao->text(), situacao);
    QCOMPARE(DM->TableSort->fieldValue(campo::kSituacao).toString(), situacao);
    QCOMPARE(fileBytes(estados), antes);
    QStringList sobreOArquivo;
    for (const kvr::MessageRequest &m : f.dialogs->messages())
        if (m.text.contains(estados))
            sobreOArquivo << m.text;
    QCOMPARE(sobreOArquivo.size(), 1);
    QVERIFY2(sobreOArquivo.first().contains(QStringLiteral("O que foi lançado continua valendo")),
             qPrintable(sobreOArquivo.first()));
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
