// The full reset killed at each of its steps (and the start that finishes it killed
// too): the next start leaves the folder as a finished reset leaves it and says so,
// at least once whatever the moment of the kill; a reset that cannot start changes
// nothing; a start that cannot finish it keeps every table closed, tries again the
// next time and then says that the last attempt failed, not that it was cut short;
// anything at the mark's name that the reset did not write (a file, a folder, a link,
// a pipe) is not the mark, is told, and wipes nothing.
#include "platform/AtomicFile.h"
#include "platform/DataFolder.h"
#include "support/AnsweringDialogs.h"
#include "support/HeldDatabaseLock.h"
#include "support/LimiteDeArquivo.h"
#include "support/NonRegularFiles.h"
#include "support/PastaSomenteLeitura.h"
#include "support/SetupWindows.h"

#include <QDir>
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <optional>

namespace {

const QString &marca()
{
    return arquivos::ZeraTudo::kMarca;
}

// The child: runs the reset from the set-up window ("zera") or only starts ("inicia"),
// and dies at the step named; "<step>+<n>" dies at the n-th step after it. Each box
// shown is written to its standard output ("aviso: <caption>").
int filho(const QStringList &args)
{
    const QString pasta = args.value(2), operacao = args.value(3), morreEm = args.value(4);
    kvr::DataFolder::init(pasta);
    QDir::setCurrent(pasta);
    AnsweringDialogs silencio([](const kvr::MessageRequest &pedido) {   // no one to click
        std::printf("aviso: %s\n", qPrintable(pedido.caption));
        std::fflush(stdout);
        return AnsweringDialogs::yesAndOk(pedido);
    });
    kvr::installDialogProvider(&silencio);
    const qsizetype mais = morreEm.lastIndexOf(QLatin1Char('+'));
    const QString passoNomeado = mais < 0 ? morreEm : morreEm.left(mais);
    const int depois = mais < 0 ? 0 : morreEm.mid(mais + 1).toInt();
    setPassoDeGravacao([passoNomeado, depois, contados = -1](const char *passo) mutable {
        if (contados < 0 && passoNomeado == QLatin1String(passo))
            contados = 0;
        else if (contados >= 0)
            ++contados;
        if (contados == depois)
            std::raise(SIGKILL);
    });
    auto *aplicacao = new Aplicacao;   // never ended: the process dies at the step
    aplicacao->iniciaDados();
    if (operacao == QLatin1String("zera")) {
        aplicacao->criaJanelas(Aplicacao::Ext);
        FormExt->EditZera->setText(QStringLiteral("ZERA TUDO"));
        FormExt->ButtonZeraConfirmaClick();
    }
    return 0;
}

// Runs the child; true when it died at the step. *saida (when given) gets what it wrote.
bool morre(const QString &pasta, const QString &operacao, const QString &passo, QByteArray *saida = nullptr)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"filho", pasta, operacao, passo});
    const bool morreu = child.waitForFinished(60000) && child.exitStatus() == QProcess::CrashExit;
    if (saida)
        *saida = child.readAllStandardOutput();
    return morreu;
}

QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Files the reset leaves as they are.
QStringList sobrevivem()
{
    using namespace arquivos;
    return {Ganha::nome(21), Ordem::kNome, TodosG::kNome, Variantes::kNome, Cartelas::kNome};
}

// A draw under way: settings, three prizes with their states, a lucky spin, a card
// typed and one saved, winners files of prizes 1 to 20 and the files that stay; then
// the module ends, which writes everything.
void preparaSorteio(SetupWindows &env)
{
    for (int p = 1; p <= 20; ++p)
        QVERIFY(env.folder.write(arquivos::Ganha::nome(p), "ganhadores velhos"));
    for (const QString &name : sobrevivem())
        QVERIFY(env.folder.write(name, name.toUtf8() + " conteúdo"));
    DM->TableDados->edit();
    DM->TableDados->setFieldValue(campo::kData, QDate(2020, 1, 2));
    DM->TableDados->setFieldValue(campo::kChances, "Tripla chance");
    DM->TableDados->post();
    for (int n = 1; n <= 3; ++n) {
        DM->TablePre->insert();
        DM->TablePre->setFieldValue(campo::kPremio, n);
        DM->TablePre->post();
        DM->TableSort->insert();
        DM->TableSort->setFieldValue(campo::kPremio, n);
        DM->TableSort->post();
    }
    DM->TableRod->insert();
    DM->TableRod->setFieldValue(campo::kPremioRod, 1);
    DM->TableRod->post();
    poeNoMovimento(1, 9, 1, 1);
    salvaNoBanco(123, 6, 2, 3);
    DM->DBRegLoc->exec("UPDATE MASTER SET CLIENTE=?;", {"Clube"});
    env.aplicacao.encerra();
}

// The folder as a finished reset leaves it, with DM started on it.
void confereZerado(SetupWindows &env, const QMap<QString, QByteArray> &antes)
{
    QVERIFY(DM->TableDados->active());
    QCOMPARE(DM->TableDados->recordCount(), 1);
    QCOMPARE(DM->TableDados->fieldValue(campo::kData).toDate(), QDate::currentDate());
    QCOMPARE(DM->TableDados->fieldValue(campo::kChances).toString(), QStringLiteral("Única"));
    for (kvr::ClientDataSet *t : {DM->TablePre, DM->TableSort, DM->TableVal, DM->TableRod}) {
        QVERIFY2(t->active(), qPrintable(t->objectName()));
        QVERIFY2(t->recordCount() == 0, qPrintable(t->objectName()));
    }
    QVERIFY(DM->QueryVal->active());
    QCOMPARE(salvasNoBanco(), QStringList());
    QCOMPARE(DM->QueryMST->fieldValue("CLIENTE").toString(), QStringLiteral("Clube"));
    for (int p = 1; p <= 20; ++p)
        QVERIFY2(!kvr::DataFolder::exists(arquivos::Ganha::nome(p)), qPrintable(arquivos::Ganha::nome(p)));
    for (const QString &name : sobrevivem())
        QCOMPARE(bytes(env.folder.filePath(name)), antes[name]);
    QVERIFY(!kvr::DataFolder::exists(marca()));
    // Nothing else is left in the folder: no copy, no temporary file.
    QStringList nomes = QDir(env.folder.path()).entryList(QDir::Files | QDir::Hidden);
    nomes.removeAll(banco::nome());
    QCOMPARE(nomes.size(), 5 + sobrevivem().size());
}

QMap<QString, QByteArray> sobreviventes(const SetupWindows &env)
{
    QMap<QString, QByteArray> m;
    for (const QString &name : sobrevivem())
        m[name] = bytes(env.folder.filePath(name));
    return m;
}

// What a start that finished a reset says, after when it began and what it knows of
// why it had not ended: that it was finished now, and which file told it.
QString terminadoAgora(const SetupWindows &env)
{
    return QStringLiteral(", e foi terminado agora (o arquivo %1 o indicava): as cartelas salvas, o movimento, os "
                          "prêmios, a situação dos prêmios, a roda da sorte, os dados do sorteio e os ganhadores dos "
                          "prêmios 1 a 20 estão zerados. Confira a data e as chances em \"Cadastro da extração\" e "
                          "cadastre os prêmios de novo.")
        .arg(env.folder.filePath(marca()));
}

// The start's notice of a reset it finished: when it began, then `porque` (what is
// known of why it had not ended), then that it ended now. It never says that a run
// was cut short: it cannot tell that from a run that failed without noting it.
void confereTerminado(const SetupWindows &env, const QString &texto, const QString &porque)
{
    const QString inicio = QStringLiteral("O zerar de todos os dados começado em ");
    QVERIFY2(texto.startsWith(inicio), qPrintable(texto));
    QVERIFY2(texto.mid(inicio.size() + 22).startsWith(porque + terminadoAgora(env)), qPrintable(texto));
    QVERIFY2(!texto.contains(QStringLiteral("interrompido")), qPrintable(texto));
}

const QString kNaoTinhaTerminado = QStringLiteral(" não tinha terminado");

// The mark as the reset writes it: taken from a reset killed once it is written.
QByteArray marcaDoPrograma()
{
    static const QByteArray gravada = [] {
        SetupWindows env;
        env.aplicacao.encerra();
        return morre(env.folder.path(), "zera", "marca gravada") ? bytes(env.folder.filePath(marca())) : QByteArray();
    }();
    return gravada;
}

} // namespace

Q_DECLARE_METATYPE(kvr::FailureKind)

class TstZeraQueda : public QObject {
    Q_OBJECT
private slots:
    void morte_data()
    {
        QTest::addColumn<QString>("passo");
        QTest::addColumn<QString>("eDepois");   // where the start that finishes it dies too
        QStringList passos{"marca gravada", "validadas apagadas"};
        for (const QString &nome : {arquivos::Movimento::kNome, arquivos::Sorteio::kNome, arquivos::Premios::kNome,
                                    arquivos::RodaSorte::kNome, arquivos::Dados::kNome})
            passos << "apagado " + nome;
        for (int p = 1; p <= 20; ++p)
            passos << "apagado " + arquivos::Ganha::nome(p);
        for (const QString &nome : {arquivos::Dados::kNome, arquivos::Premios::kNome, arquivos::Sorteio::kNome,
                                    arquivos::Movimento::kNome, arquivos::RodaSorte::kNome})
            passos << "recriado " + nome;
        passos << "marca apagada";
        for (const QString &p : std::as_const(passos))
            QTest::newRow(qPrintable(p)) << p << QString();
        QTest::newRow("apagado premios, then the start at recriado premios")
            << "apagado " + arquivos::Premios::kNome << "recriado " + arquivos::Premios::kNome;
        QTest::newRow("marca gravada, then the start at apagado ganha7")
            << "marca gravada" << "apagado " + arquivos::Ganha::nome(7);
    }
    void morte()
    {
        QFETCH(QString, passo);
        QFETCH(QString, eDepois);
        SetupWindows env;
        preparaSorteio(env);
        const QMap<QString, QByteArray> antes = sobreviventes(env);

        QVERIFY2(morre(env.folder.path(), "zera", passo), "the reset did not reach the step");
        if (!eDepois.isEmpty())
            QVERIFY2(morre(env.folder.path(), "inicia", eDepois), "the start did not reach the step");

        // Started again as the program starts.
        QVERIFY(env.aplicacao.iniciaDados());
        confereZerado(env, antes);
        const bool interrompido = passo != QLatin1String("marca apagada");
        QCOMPARE(env.dialogs.messages().size(), interrompido ? 1 : 0);
        if (interrompido) {
            const kvr::MessageRequest aviso = env.dialogs.lastMessage();
            confereTerminado(env, aviso.text, kNaoTinhaTerminado);
            QCOMPARE(aviso.caption, QStringLiteral("Zerar todos os dados do sistema."));
        }
        // Told once: the start after it is a plain one.
        env.aplicacao.encerra();
        env.dialogs.clearRequests();
        QVERIFY(env.aplicacao.iniciaDados());
        QVERIFY(env.dialogs.messages().isEmpty());
        QVERIFY(!env.dialogs.hadUnexpected());
    }

    // A reset cut short under the version before the mark had its first line: the
    // mark it left (the sentence alone) is the program's own, and the start finishes
    // the reset.
    void marcaDaVersaoAnterior()
    {
        QByteArray anterior = marcaDoPrograma();   // before this test's own folder
        SetupWindows env;
        preparaSorteio(env);
        const QMap<QString, QByteArray> antes = sobreviventes(env);
        anterior.remove(0, arquivos::ZeraTudo::kPrimeiraLinha.toUtf8().size() + 1);
        QVERIFY(anterior.startsWith("Os dados deste sorteio começaram a ser zerados (ZERA TUDO) em "));
        QVERIFY(env.folder.write(marca(), anterior));
        QVERIFY(env.aplicacao.iniciaDados());
        confereZerado(env, antes);
        QCOMPARE(env.dialogs.messages().size(), 1);
        confereTerminado(env, env.dialogs.lastMessage().text, kNaoTinhaTerminado);
    }

    // Killed while the mark was being written: only its temporary file is there. The
    // reset had not begun; the start removes that file and changes nothing else.
    void marcaPelaMetade()
    {
        SetupWindows env;
        preparaSorteio(env);
        const QString temporario = QString::fromUtf8(kvr::AtomicFile::temporaryPrefix(env.folder.filePath(marca())))
                                   + QStringLiteral("1a2b3c");
        QVERIFY(env.folder.write(temporario, "Os dados deste sorteio"));
        QVERIFY(env.aplicacao.iniciaDados());
        QVERIFY(env.dialogs.messages().isEmpty());
        QVERIFY(!QFileInfo::exists(env.folder.filePath(temporario)));
        QCOMPARE(DM->TablePre->recordCount(), 3);
        QCOMPARE(movimento(), QStringList{"1/9/1/1"});
        QCOMPARE(salvasNoBanco(), QStringList{"123/6/2/3"});
        QVERIFY(kvr::DataFolder::exists(arquivos::Ganha::nome(1)));
    }

    // The mark cannot be written (a full disk, a folder that takes no new file): the
    // reset does not start and says so, naming the file, that nothing was deleted and,
    // last, the system's text.
    void marcaQueNaoSeGrava_data()
    {
        QTest::addColumn<bool>("somenteLeitura");
        QTest::addColumn<kvr::FailureKind>("porque");
        QTest::newRow("full disk") << false << kvr::FailureKind::FileTooLarge;
        QTest::newRow("read-only folder") << true << kvr::FailureKind::NoPermission;
    }
    void marcaQueNaoSeGrava()
    {
        QFETCH(bool, somenteLeitura);
        QFETCH(kvr::FailureKind, porque);
        SetupWindows env;
        TFormExt *w = env.ext();
        DM->TablePre->insert();
        DM->TablePre->setFieldValue(campo::kPremio, 1);
        DM->TablePre->post();
        poeNoMovimento(1, 9, 1, 1);
        salvaNoBanco(123, 6, 2, 3);
        QVERIFY(env.folder.write(arquivos::Ganha::nome(1), "ganhadores velhos"));
        const QByteArray premios = bytes(env.folder.filePath(arquivos::Premios::kNome));

        env.dialogs.answerYes();
        clica(w->PanelZT);
        digita(w->EditZera, "ZERA TUDO");
        {
            std::optional<PastaSomenteLeitura> pasta;
            if (somenteLeitura && !pasta.emplace(env.folder.path()).feita())
                QSKIP("a folder that refuses a new file could not be made here");
            LimiteDeArquivo discoCheio(somenteLeitura ? 0 : 16);
            clica(w->ButtonZeraConfirma);
        }
        const QString text = env.dialogs.lastMessage().text;
        QVERIFY2(text.startsWith(QStringLiteral("Os dados não foram apagados:\nO arquivo %1, que marca o zerar em "
                                                "andamento, não pôde ser gravado: %2")
                                     .arg(env.folder.filePath(marca()), kvr::failureCause(porque))),
                 qPrintable(text));
        const qsizetype detalhe = text.indexOf(QStringLiteral("\nNenhum arquivo foi apagado.\n\nDetalhe técnico: "));
        QVERIFY2(detalhe > 0, qPrintable(text));
        QVERIFY2(!text.mid(detalhe + 30).contains(QLatin1Char('\n')), qPrintable(text));   // one line, the last
        QVERIFY(!kvr::DataFolder::exists(marca()));
        QCOMPARE(QDir(env.folder.path()).entryList({".*.tmp*"}, QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(bytes(env.folder.filePath(arquivos::Premios::kNome)), premios);
        QCOMPARE(bytes(env.folder.filePath(arquivos::Ganha::nome(1))), QByteArray("ganhadores velhos"));
        QCOMPARE(DM->TablePre->recordCount(), 1);
        QCOMPARE(movimento(), QStringList{"1/9/1/1"});
        QCOMPARE(salvasNoBanco(), QStringList{"123/6/2/3"});
        QVERIFY(DM->QueryVal->active());

        env.aplicacao.encerra();
        env.dialogs.clearRequests();
        QVERIFY(env.aplicacao.iniciaDados());
        QVERIFY(env.dialogs.messages().isEmpty());
        QCOMPARE(DM->TablePre->recordCount(), 1);
        QCOMPARE(salvasNoBanco(), QStringList{"123/6/2/3"});
    }

    // A file at the mark's name that the reset did not write (in any letter case) is
    // not the mark: the start wipes nothing, leaves the file as it is, says so once
    // and opens; ZERA TUDO neither writes over it nor deletes it, and goes once the
    // file is moved away.
    void marcaAlheia_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("conteudo");
        const QByteArray nossa = marcaDoPrograma();
        const QByteArray linha = arquivos::ZeraTudo::kPrimeiraLinha.toUtf8();
        QVERIFY(nossa.startsWith(linha + '\n'));
        QTest::newRow("empty") << marca() << QByteArray();
        QTest::newRow("other text") << marca() << QByteArray("Prêmios do bingo de sábado\n");
        QTest::newRow("first line in other case")
            << marca() << QByteArray(nossa).replace(linha, arquivos::ZeraTudo::kPrimeiraLinha.toLower().toUtf8());
        QTest::newRow("first line alone") << marca() << linha + '\n';
        QTest::newRow("cut short") << marca() << nossa.chopped(12);
        QTest::newRow("a line added") << marca() << nossa + "anotado à mão\n";
        QTest::newRow("name in capitals, other text") << QStringLiteral("ZERANDOTUDO.TXT") << QByteArray("anotações\n");
    }
    void marcaAlheia()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, conteudo);
        SetupWindows env;
        preparaSorteio(env);
        QVERIFY(env.folder.write(nome, conteudo));
        const QString arquivo = env.folder.filePath(nome);
        const QStringList antes = QDir(env.folder.path()).entryList(QDir::Files | QDir::Hidden);
        const auto nadaMudou = [&] {
            QCOMPARE(bytes(arquivo), conteudo);
            QCOMPARE(QDir(env.folder.path()).entryList(QDir::Files | QDir::Hidden), antes);
            QCOMPARE(DM->TablePre->recordCount(), 3);
            QCOMPARE(DM->TableDados->fieldValue(campo::kChances).toString(), QStringLiteral("Tripla chance"));
            QCOMPARE(movimento(), QStringList{"1/9/1/1"});
            QCOMPARE(salvasNoBanco(), QStringList{"123/6/2/3"});
            QCOMPARE(bytes(env.folder.filePath(arquivos::Ganha::nome(1))), QByteArray("ganhadores velhos"));
        };

        QVERIFY(env.aplicacao.iniciaDados());
        QCOMPARE(env.dialogs.messageTexts(),
                 QStringList{QStringLiteral("O arquivo %1 tem o nome da marca do zerar de todos os dados, mas não é "
                                            "uma marca gravada por este programa: nada foi apagado, e os dados do "
                                            "sorteio continuam como estavam. Se não precisar desse arquivo, apague-o; "
                                            "senão, renomeie-o ou mova-o para outra pasta. Enquanto ele estiver na "
                                            "pasta de dados com esse nome, o ZERA TUDO não é feito.")
                                 .arg(arquivo)});
        QCOMPARE(env.dialogs.lastMessage().caption, QStringLiteral("Zerar todos os dados do sistema."));
        nadaMudou();
        if (QTest::currentTestFailed())
            return;

        env.dialogs.clearRequests();
        TFormExt *w = env.ext();
        env.dialogs.answerYes();
        clica(w->PanelZT);
        digita(w->EditZera, "ZERA TUDO");
        clica(w->ButtonZeraConfirma);
        QCOMPARE(env.dialogs.lastMessage().text,
                 QStringLiteral("Os dados não foram apagados:\nO arquivo %1 tem o nome da marca do zerar de todos os "
                                "dados, mas não é uma marca gravada por este programa, e não foi apagado nem gravado "
                                "por cima. Apague, renomeie ou mova esse arquivo e confirme ZERA TUDO de novo.\n"
                                "Nenhum arquivo foi apagado.")
                     .arg(arquivo));
        nadaMudou();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!env.dialogs.hadUnexpected());

        QVERIFY(QFile::rename(arquivo, env.folder.filePath("guardado.txt")));
        env.dialogs.clearRequests();
        env.dialogs.answerYes();
        clica(w->PanelZT);
        digita(w->EditZera, "ZERA TUDO");
        clica(w->ButtonZeraConfirma);
        QCOMPARE(env.dialogs.messages().size(), 1);   // the question only
        QCOMPARE(DM->TablePre->recordCount(), 0);
        QCOMPARE(salvasNoBanco(), QStringList());
        QCOMPARE(bytes(env.folder.filePath("guardado.txt")), conteudo);
    }

    // A folder, a link or a pipe at the mark's name is not the mark either: the start
    // wipes nothing, leaves it as it is and says so, in words that fit it; ZERA TUDO
    // neither deletes it nor writes through it, and goes once it is moved away.
    void naoArquivoNaMarca_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("sujeito");   // how the boxes name it; %1 is its path
        QTest::addColumn<bool>("feminino");
        QTest::newRow("folder") << "pasta" << "A pasta %1" << true;
        QTest::newRow("link to a mark of the program") << "link" << "O link simbólico %1" << false;
        QTest::newRow("link to nothing") << "link vazio" << "O link simbólico %1" << false;
        QTest::newRow("named pipe") << "pipe" << "O pipe nomeado %1" << false;
    }
    void naoArquivoNaMarca()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, sujeito);
        QFETCH(bool, feminino);
        const QByteArray nossa = marcaDoPrograma();   // before this test's own folder
        SetupWindows env;
        preparaSorteio(env);
        const QString caminho = env.folder.filePath(marca());
        QTemporaryDir outra;
        const QString alvo = outra.filePath(QStringLiteral("ZerandoTudo.txt"));
        std::optional<NamedPipe> pipe;
        if (tipo == QLatin1String("pasta")) {
            QVERIFY(QDir().mkpath(caminho + QStringLiteral("/dentro")));
        } else if (tipo == QLatin1String("pipe")) {
            QVERIFY(pipe.emplace(caminho).made());
        } else {
            if (tipo == QLatin1String("link")) {
                QFile f(alvo);
                QVERIFY(f.open(QIODevice::WriteOnly) && f.write(nossa) == nossa.size());
            }
            QVERIFY(QFile::link(alvo, caminho));
        }
        const auto intacto = [&] {
            if (tipo == QLatin1String("pasta")) {
                QVERIFY(QFileInfo(caminho + QStringLiteral("/dentro")).isDir());
            } else if (pipe) {
                QVERIFY(pipe->stillAPipe());
                QVERIFY(!pipe->readerWaited());
            } else {
                QCOMPARE(QFileInfo(caminho).symLinkTarget(), alvo);
                QCOMPARE(bytes(alvo), tipo == QLatin1String("link") ? nossa : QByteArray("<missing>"));
            }
        };
        const auto nadaMudou = [&] {
            QCOMPARE(DM->TablePre->recordCount(), 3);
            QCOMPARE(DM->TableDados->fieldValue(campo::kChances).toString(), QStringLiteral("Tripla chance"));
            QCOMPARE(movimento(), QStringList{"1/9/1/1"});
            QCOMPARE(salvasNoBanco(), QStringList{"123/6/2/3"});
            QCOMPARE(bytes(env.folder.filePath(arquivos::Ganha::nome(1))), QByteArray("ganhadores velhos"));
        };
        const QString nome = sujeito.arg(caminho);

        QVERIFY(env.aplicacao.iniciaDados());
        QCOMPARE(env.dialogs.messages().size(), 1);
        const kvr::MessageRequest aviso = env.dialogs.lastMessage();
        QVERIFY2(aviso.text.startsWith(nome + QStringLiteral(" tem o nome da marca do zerar de todos os dados, mas não "
                                                             "é uma marca gravada por este programa: nada foi "
                                                             "apagado, e os dados do sorteio continuam como estavam. "
                                                             "Se não precisar ")),
                 qPrintable(aviso.text));
        QVERIFY2(aviso.text.endsWith(QStringLiteral("Enquanto %1 estiver na pasta de dados com esse nome, o ZERA TUDO "
                                                    "não é feito.")
                                         .arg(feminino ? "ela" : "ele")),
                 qPrintable(aviso.text));
        QCOMPARE(aviso.caption, QStringLiteral("Zerar todos os dados do sistema."));
        nadaMudou();
        intacto();
        if (QTest::currentTestFailed())
            return;

        env.dialogs.clearRequests();
        TFormExt *w = env.ext();
        env.dialogs.answerYes();
        clica(w->PanelZT);
        digita(w->EditZera, "ZERA TUDO");
        clica(w->ButtonZeraConfirma);
        const QString recusa = env.dialogs.lastMessage().text;
        QVERIFY2(recusa.startsWith(QStringLiteral("Os dados não foram apagados:\n") + nome
                                   + QStringLiteral(" tem o nome da marca do zerar de todos os dados, mas não é uma "
                                                    "marca gravada por este programa, e não foi apagad")),
                 qPrintable(recusa));
        QVERIFY2(recusa.endsWith(QStringLiteral(" e confirme ZERA TUDO de novo.\nNenhum arquivo foi apagado.")),
                 qPrintable(recusa));
        nadaMudou();
        intacto();
        QVERIFY(!env.dialogs.hadUnexpected());
        if (QTest::currentTestFailed())
            return;

        if (tipo == QLatin1String("pasta"))
            QVERIFY(QDir(caminho).removeRecursively());
        else if (pipe)
            pipe.reset();
        else
            QVERIFY(QFile::remove(caminho));
        env.dialogs.clearRequests();
        env.dialogs.answerYes();
        clica(w->PanelZT);
        digita(w->EditZera, "ZERA TUDO");
        clica(w->ButtonZeraConfirma);
        QCOMPARE(env.dialogs.messages().size(), 1);   // the question only
        QCOMPARE(DM->TablePre->recordCount(), 0);
        QCOMPARE(salvasNoBanco(), QStringList());
    }

    // A start that finishes a reset, killed at any step from its last rebuild on (the
    // data wiped, the operator not told yet): the operator is told at least once, by
    // that start before it died or by the next one, and the folder is as a finished
    // reset leaves it.
    void avisadoAoMenosUmaVez()
    {
        const QString ultimo = QStringLiteral("recriado ") + arquivos::RodaSorte::kNome;
        for (int depois = 0;; ++depois) {
            SetupWindows env;
            preparaSorteio(env);
            const QMap<QString, QByteArray> antes = sobreviventes(env);
            QVERIFY(morre(env.folder.path(), "zera", "marca gravada"));
            QByteArray saida;
            const bool morreu =
                morre(env.folder.path(), "inicia", ultimo + QLatin1Char('+') + QString::number(depois), &saida);
            const bool avisado = saida.contains("aviso: Zerar todos os dados do sistema.");

            QVERIFY(env.aplicacao.iniciaDados());
            confereZerado(env, antes);
            const QStringList textos = env.dialogs.messageTexts();
            QVERIFY2(avisado || !textos.isEmpty(),
                     qPrintable(QStringLiteral("killed %1 step(s) after \"%2\": never told").arg(depois).arg(ultimo)));
            for (const QString &texto : textos) {
                QVERIFY2(texto.startsWith(QStringLiteral("O zerar de todos os dados ")), qPrintable(texto));
                QVERIFY2(texto.contains(QStringLiteral(" estão zerados.")), qPrintable(texto));
            }
            if (QTest::currentTestFailed() || !morreu)
                break;   // not killed: the start went through
            QVERIFY2(depois < 10, "the start never went through");
        }
    }

    // The folder takes no new file (its mode, with no privilege past it): a start that
    // finds a reset under way cannot finish it. The database's refusal (it cannot make
    // its journal there) names the folder's permission, not a missing file. Once the
    // folder takes files again, the next start finishes the reset and says that it had
    // not ended, never that the run that failed was cut short.
    void pastaSomenteLeitura()
    {
        SetupWindows env;
        preparaSorteio(env);
        const QMap<QString, QByteArray> antes = sobreviventes(env);
        QVERIFY(morre(env.folder.path(), "zera", "marca gravada"));
        {
            PastaSomenteLeitura pasta(env.folder.path());
            if (!pasta.feita())
                QSKIP("a folder that refuses a new file could not be made here");
            QVERIFY(!env.aplicacao.iniciaDados());
        }
        QCOMPARE(env.dialogs.messages().size(), 1);
        const QString erro = env.dialogs.lastMessage().text;
        QVERIFY2(erro.contains(QStringLiteral("Apagar as cartelas salvas: O banco de dados %1 recusou a operação: a "
                                              "pasta do arquivo não permite gravação")
                                   .arg(banco::nome())),
                 qPrintable(erro));
        QVERIFY2(erro.contains(QStringLiteral("Dê ao seu usuário a permissão de gravação na pasta do arquivo")),
                 qPrintable(erro));
        QVERIFY2(!erro.contains(QStringLiteral("o arquivo ou a pasta não existe")), qPrintable(erro));
        QVERIFY(kvr::DataFolder::exists(marca()));
        for (kvr::ClientDataSet *t : {DM->TableDados, DM->TablePre, DM->TableSort, DM->TableVal, DM->TableRod})
            QVERIFY2(!t->active(), qPrintable(t->objectName()));

        env.aplicacao.encerra();
        env.dialogs.clearRequests();
        QVERIFY(env.aplicacao.iniciaDados());
        QCOMPARE(env.dialogs.messages().size(), 1);
        confereTerminado(env, env.dialogs.lastMessage().text, kNaoTinhaTerminado);
        confereZerado(env, antes);
    }

    // A reset cut short, and a start that cannot finish it (another program holds the
    // database): the start says so and what to do, opens no table, and keeps the mark;
    // the next start, with the database free, finishes it.
    void inicioComBancoTravado()
    {
        SetupWindows env;
        preparaSorteio(env);
        const QMap<QString, QByteArray> antes = sobreviventes(env);
        QVERIFY(morre(env.folder.path(), "zera", "apagado " + arquivos::Premios::kNome));

        {
            HeldDatabaseLock outro(env.folder.filePath(banco::nome()), kvr::databaseKey(), std::chrono::milliseconds(-1));
            QCOMPARE(outro.error(), QString());
            QVERIFY(!env.aplicacao.iniciaDados([](TDM &dm) { dm.DBRegLoc->setBusyTimeout(200); }));
        }
        const kvr::MessageRequest erro = env.dialogs.lastMessage();
        QCOMPARE(env.dialogs.messages().size(), 1);
        QVERIFY2(erro.text.startsWith(QStringLiteral("O zerar de todos os dados não terminou:\nApagar as cartelas "
                                                     "salvas: ")),
                 qPrintable(erro.text));
        QVERIFY(erro.text.contains(QStringLiteral("o arquivo está em uso por outro programa. Feche o outro programa")));
        QVERIFY(erro.text.contains(QStringLiteral("Resolva o que está acima e inicie o programa de novo")));
        QVERIFY(erro.text.contains(env.folder.filePath(marca())));
        for (kvr::ClientDataSet *t : {DM->TableDados, DM->TablePre, DM->TableSort, DM->TableVal, DM->TableRod})
            QVERIFY2(!t->active(), qPrintable(t->objectName()));
        QVERIFY(!DM->QueryVal->active());
        QCOMPARE(DM->falhaValidadas(), erro.text);
        QVERIFY(kvr::DataFolder::exists(marca()));

        // The next start, with the database free, finishes it and says that the last
        // attempt failed (as that start said), not that it was cut short.
        env.aplicacao.encerra();
        env.dialogs.clearRequests();
        QVERIFY(env.aplicacao.iniciaDados());
        QCOMPARE(env.dialogs.messages().size(), 1);
        const QString aviso = env.dialogs.lastMessage().text;
        confereTerminado(env, aviso, QStringLiteral(" não pôde ser terminado da última vez (a tentativa de %1 falhou, "
                                                    "como a mensagem de então disse)")
                                         .arg(aviso.mid(aviso.indexOf(QStringLiteral("tentativa de ")) + 13, 22)));
        confereZerado(env, antes);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("filho"))
        return filho(args);
    TstZeraQueda test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zeraqueda.moc"
