// Import of another installation's movement file.
#include "platform/DataFolder.h"
#include "platform/FailureText.h"
#include "support/Files.h"
#include "support/LimiteDeArquivo.h"
#include "support/PaintCounter.h"
#include "support/SetupWindows.h"
#include "support/NonRegularFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProgressBar>

#include <cstring>
#include <optional>

namespace {

struct Registro {
    QVariant numero, digito, lote, lan;
};

// Writes a movement file as another installation writes it.
QString gravaMovimento(const QString &path, const QList<Registro> &regs,
                       const QStringList &campos = {"Numero", "Digito", "Lote", "Lan"})
{
    kvr::ClientDataSet t;
    t.setFileName(path);
    for (const QString &c : campos)
        t.addFieldDef(c, c == "Lan" && !campos.contains("Numero") ? kvr::FieldType::String : kvr::FieldType::Integer);
    t.createDataSet();
    for (const Registro &r : regs) {
        t.append();
        const QVariantList values{r.numero, r.digito, r.lote, r.lan};
        for (int i = 0; i < campos.size() && i < 4; ++i)
            t.setFieldValue(campos[i], values[i]);
        t.post();
    }
    t.close();
    return path;
}

QStringList conjunto()
{
    QStringList rows;
    kvr::ClientDataSet *imp = DM->TableImp;
    for (int row = 0; row < imp->recordCount(); ++row)
        rows << QStringLiteral("%1/%2/%3/%4")
                    .arg(imp->valueAt(row, "Numero").toString(), imp->valueAt(row, "Digito").toString(),
                         imp->valueAt(row, "Lote").toString(), imp->valueAt(row, "Lan").toString());
    return rows;
}

void escolhe(SetupWindows &env, TFormVal *w, const QString &path)
{
    if (!w->PanelImp->isVisible())
        clica(w->ButtonImp);
    env.dialogs.chooseFile(path);
    clica(w->ButtonSelImp);
}

// What keeps the import file from being written back.
enum class Regravacao { DiscoCheio, SomenteLeitura, PastaSumiu };

} // namespace

Q_DECLARE_METATYPE(Regravacao)
Q_DECLARE_METATYPE(kvr::FailureKind)

class TstImporta : public QObject {
    Q_OBJECT
private slots:
    void importa()
    {
        SetupWindows env;
        QTemporaryDir outro;
        salvaNoBanco(20, 5, 1, 1);
        salvaNoBanco(30, 2, 9, 9);
        DM->QueryVal->close();
        DM->QueryVal->open();
        const QString arquivo = gravaMovimento(outro.filePath("movimento.cds"),
                                               {{10, 8, 1, 3},          // new
                                                {20, 5, 1, 1},          // saved as it is here
                                                {30, 2, 1, 2},          // saved with another entry
                                                {100000, 4, 1, 4},      // no such card
                                                {40, QVariant(), 1, 5},  // no digit
                                                {1234, 9, 2, 15}});     // new, digit not checked
        TFormVal *w = env.val();
        escolhe(env, w, arquivo);
        QCOMPARE(w->EditArquivo->text(), arquivo);
        QCOMPARE(w->PanelImportar->text(), QStringLiteral("Gravar as 6 cartelas importadas"));
        QCOMPARE(QDir::currentPath(), env.folder.path());   // the data folder never moves

        QList<int> barra;
        connect(w->PBImp, &QProgressBar::valueChanged, this, [&barra](int v) { barra << v; });
        clica(w->PanelImportar);
        QCOMPARE(barra, (QList<int>{16, 33, 50, 66, 83, 100}));
        QCOMPARE(salvasNoBanco(), (QStringList{"10/8/1/3", "20/5/1/1", "30/2/9/9", "1234/9/2/15"}));
        QCOMPARE(conjunto(), (QStringList{"30/2/1/2", "100000/4/1/4", "40//1/5"}));
        QCOMPARE(registrosDoArquivo(arquivo), (QStringList{"30/2/1/2", "100000/4/1/4", "40//1/5"}));
        QCOMPARE(w->PanelCV->text(), QStringLiteral("Cartelas validadas: 4"));
        // The count shows beside the open import panel, not under it.
        QVERIFY(w->PanelImp->isVisible());
        QVERIFY(!w->PanelImp->geometry().intersects(QRect(w->PanelCV->mapTo(w, QPoint()), w->PanelCV->size())));
        const QString aviso = env.dialogs.lastMessage().text;
        QVERIFY2(aviso.startsWith("2 cartelas não foram salvas e continuam no arquivo"), qPrintable(aviso));

        // A second run tries only the leftovers; nothing changes.
        env.dialogs.clearRequests();
        clica(w->PanelImportar);
        QCOMPARE(salvasNoBanco().size(), 4);
        QCOMPARE(conjunto().size(), 3);
        QCOMPARE(w->PanelImportar->text(), QStringLiteral("Gravar as 6 cartelas importadas"));
    }

    void barraDeQuatro()
    {
        SetupWindows env;
        QTemporaryDir outro;
        const QString arquivo =
            gravaMovimento(outro.filePath("m.cds"), {{1, 9, 1, 1}, {2, 7, 1, 2}, {3, 5, 1, 3}, {4, 3, 1, 4}});
        TFormVal *w = env.val();
        escolhe(env, w, arquivo);
        QList<int> barra;
        connect(w->PBImp, &QProgressBar::valueChanged, this, [&barra](int v) { barra << v; });
        clica(w->PanelImportar);
        QCOMPARE(barra, (QList<int>{25, 50, 75, 100}));
        QVERIFY(conjunto().isEmpty());
        QVERIFY(env.dialogs.messages().isEmpty());
        clica(w->ButtonImp);   // closing the set writes nothing new
        QVERIFY(registrosDoArquivo(arquivo).isEmpty());
        QCOMPARE(w->PBImp->value(), 0);
    }

    // The medium taken out after the file was chosen: the set only read it, so
    // opening the panel again (or choosing another file) neither writes it back nor
    // fails.
    void arquivoTiradoDepoisDeEscolhido()
    {
        SetupWindows env;
        QTemporaryDir pendrive;
        const QString arquivo = gravaMovimento(pendrive.filePath("m.cds"), {{1, 9, 1, 1}});
        TFormVal *w = env.val();
        escolhe(env, w, arquivo);
        QVERIFY(DM->TableImp->active());
        QVERIFY(QFile::remove(arquivo));

        env.dialogs.clearRequests();
        clica(w->ButtonImp);
        QVERIFY(!QFileInfo::exists(arquivo));
        QVERIFY(!DM->TableImp->active());
        QVERIFY(env.dialogs.messages().isEmpty());
    }

    // A large file: the bar still ends full, but the screen shows it at most every
    // 50 ms, not once a record (a repaint costs more than a record's save).
    void barraPintadaNoMaximoACada50ms()
    {
        SetupWindows env;
        QTemporaryDir outro;
        QList<Registro> regs;
        for (int n = 1; n <= 10000; ++n)
            regs.append({n, 0, 1 + (n - 1) / 100, 1 + (n - 1) % 100});
        const QString arquivo = gravaMovimento(outro.filePath("grande.cds"), regs);
        TFormVal *w = env.val();
        escolhe(env, w, arquivo);
        PaintCounter pinturas(w->PBImp);
        QElapsedTimer relogio;
        relogio.start();
        clica(w->PanelImportar);
        const qint64 ms = relogio.elapsed();
        QCOMPARE(salvasNoBanco().size(), 10000);
        QCOMPARE(w->PBImp->value(), 100);
        QVERIFY2(pinturas.paints >= 1 && pinturas.paints <= 2 + ms / 50,
                 qPrintable(QStringLiteral("%1 paints in %2 ms").arg(pinturas.paints).arg(ms)));
    }

    void arquivosRecusados_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("nomeNaMensagem");
        QTest::newRow("lacks Lan") << "semLan" << "Lan";
        QTest::newRow("Lan as text") << "lanTexto" << "Lan";
        QTest::newRow("corrupt") << "corrompido" << "m.cds";
        QTest::newRow("truncated") << "truncado" << "m.cds";
        QTest::newRow("missing") << "inexistente" << "m.cds";
    }
    void arquivosRecusados()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, nomeNaMensagem);
        SetupWindows env;
        QTemporaryDir outro;
        const QString path = outro.filePath("m.cds");
        if (tipo == "semLan") {
            gravaMovimento(path, {{1, 9, 1, 1}}, {"Numero", "Digito", "Lote"});
        } else if (tipo == "lanTexto") {
            kvr::ClientDataSet t;
            t.setFileName(path);
            for (const char *c : {"Numero", "Digito", "Lote"})
                t.addFieldDef(c, kvr::FieldType::Integer);
            t.addFieldDef("Lan", kvr::FieldType::String, 3);
            t.createDataSet();
            t.close();
        } else if (tipo == "corrompido") {
            gravaMovimento(path, {{1, 9, 1, 1}, {2, 7, 1, 2}});
            QByteArray b = fileBytes(path);
            b[b.size() / 2] = char(b[b.size() / 2] ^ 0x5a);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(b);
        } else if (tipo == "truncado") {
            gravaMovimento(path, {{1, 9, 1, 1}, {2, 7, 1, 2}});
            QFile f(path);
            QVERIFY(f.resize(f.size() / 2));
        }
        const QByteArray antes = fileBytes(path);
        TFormVal *w = env.val();
        w->PanelImportar->setText("antes");
        escolhe(env, w, path);
        const QString texto = env.dialogs.lastMessage().text;
        QVERIFY2(texto.contains(nomeNaMensagem), qPrintable(texto));
        QVERIFY(!DM->TableImp->active());
        QCOMPARE(fileBytes(path), antes);
        QCOMPARE(w->PanelImportar->text(), QStringLiteral("antes"));
        // Importing with no set open: the engine's refusal, nothing written.
        env.dialogs.clearRequests();
        clica(w->PanelImportar);
        QCOMPARE(env.dialogs.messages().size(), 1);
        QVERIFY(salvasNoBanco().isEmpty());
    }

    // Our own movement file, named in any case, is never imported.
    void proprioMovimento()
    {
        SetupWindows env;
        poeNoMovimento(10, 8, 1, 1);
        TFormVal *w = env.val();
        clica(w->ButtonImp);
        digitaEnter(w->EditArquivo, arquivos::Movimento::kNome.toUpper());   // "C:VALIDADAS.CDS"
        QVERIFY(env.dialogs.lastMessage().text.contains("não pode ser importado"));
        QVERIFY(!DM->TableImp->active());
        escolhe(env, w, env.folder.filePath(arquivos::naPasta(arquivos::Movimento::kNome).toLower()));
        QVERIFY(env.dialogs.lastMessage().text.contains("não pode ser importado"));
        QVERIFY(!DM->TableImp->active());
        QCOMPARE(DM->TableVal->recordCount(), 1);
    }

    // A cancelled dialog reuses the last file; before any file, the message.
    void dialogoCancelado()
    {
        SetupWindows env;
        QTemporaryDir outro;
        TFormVal *w = env.val();
        escolhe(env, w, QString());
        QVERIFY(env.dialogs.lastMessage().text.startsWith("Nenhum arquivo"));
        QVERIFY(!DM->TableImp->active());
        const QString arquivo = gravaMovimento(outro.filePath("m.cds"), {{1, 9, 1, 1}});
        escolhe(env, w, arquivo);
        QVERIFY(DM->TableImp->active());
        escolhe(env, w, QString());
        QCOMPARE(w->EditArquivo->text(), arquivo);
        QVERIFY(DM->TableImp->active());
    }

    // One insert fails mid-run (a trigger stands for a full disk): the import saves
    // nothing, the set and its file keep every record, the operator reads the reason,
    // and a second run after the cause is gone imports them all.
    void falhaNoMeioNaoImportaNada()
    {
        SetupWindows env;
        QTemporaryDir outro;
        const QString arquivo =
            gravaMovimento(outro.filePath("m.cds"), {{1, 9, 1, 1}, {2, 7, 1, 2}, {3, 5, 1, 3}});
        const QByteArray antes = fileBytes(arquivo);
        DM->DBRegLoc->exec(QStringLiteral("CREATE TRIGGER FALHA BEFORE INSERT ON VALIDADAS WHEN NEW.NUMERO = 2 "
                                          "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END;"));
        TFormVal *w = env.val();
        escolhe(env, w, arquivo);
        env.dialogs.clearRequests();
        clica(w->PanelImportar);
        QVERIFY2(env.dialogs.messageTexts().join('|').contains("disco cheio"),
                 qPrintable(env.dialogs.messageTexts().join('|')));
        QVERIFY(salvasNoBanco().isEmpty());
        QCOMPARE(conjunto().size(), 3);
        QCOMPARE(fileBytes(arquivo), antes);
        QCOMPARE(w->PanelCV->text(), QStringLiteral("Validações salvas: 0"));

        DM->DBRegLoc->exec(QStringLiteral("DROP TRIGGER FALHA;"));
        clica(w->PanelImportar);
        QCOMPARE(salvasNoBanco(), (QStringList{"1/9/1/1", "2/7/1/2", "3/5/1/3"}));
        QVERIFY(conjunto().isEmpty());
        QVERIFY(registrosDoArquivo(arquivo).isEmpty());
    }

    // A named pipe chosen as the import file is refused at once, by name, and left
    // as it is; nothing waits on it.
    void arquivoQueNaoEArquivo()
    {
        SetupWindows env;
        QTemporaryDir outro;
        const QString arquivo = outro.filePath("movimento.cds");
        NamedPipe cano(arquivo);
        QVERIFY(cano.made());
        TFormVal *w = env.val();
        escolhe(env, w, arquivo);
        QVERIFY2(env.dialogs.lastMessage().text.contains(arquivo), qPrintable(env.dialogs.lastMessage().text));
        QVERIFY(!DM->TableImp->active());
        QVERIFY(!cano.readerWaited());
        QVERIFY(cano.stillAPipe());
    }

    // An import file the operator marked read-only stays as it was, mode included:
    // the cards are saved, the file keeps them all (importing it again does not repeat
    // them), and the message says so. The mode is what counts: root writes any file.
    void arquivoSomenteLeitura()
    {
        SetupWindows env;
        QTemporaryDir outro;
        const QString arquivo = gravaMovimento(outro.filePath("m.cds"), {{1, 9, 1, 1}, {100000, 4, 1, 2}});
        QCOMPARE(::chmod(QFile::encodeName(arquivo).constData(), 0444), 0);
        const QByteArray antes = fileBytes(arquivo);
        TFormVal *w = env.val();
        escolhe(env, w, arquivo);
        clica(w->PanelImportar);
        const QString textos = env.dialogs.messageTexts().join('|');
        QVERIFY2(textos.contains("não pôde ser regravado") && textos.contains(arquivo), qPrintable(textos));
        QCOMPARE(salvasNoBanco(), QStringList{"1/9/1/1"});
        QCOMPARE(fileBytes(arquivo), antes);
        struct stat modo {};
        QCOMPARE(::stat(QFile::encodeName(arquivo).constData(), &modo), 0);
        QCOMPARE(modo.st_mode & 07777, mode_t(0444));
    }

    // The leftovers cannot be written back (the file's folder is gone, as a removed
    // stick): the cards stay saved, the file keeps every record, and a second import
    // does not repeat them; the set can still close.
    void arquivoNaoRegravado()
    {
        SetupWindows env;
        QTemporaryDir outro;
        QVERIFY(QDir(outro.path()).mkpath("pendrive"));
        const QString arquivo =
            gravaMovimento(outro.filePath("pendrive/m.cds"), {{1, 9, 1, 1}, {2, 7, 1, 2}, {100000, 4, 1, 3}});
        const QByteArray antes = fileBytes(arquivo);
        TFormVal *w = env.val();
        escolhe(env, w, arquivo);
        QVERIFY(QDir(outro.path()).rename("pendrive", "longe"));
        QVERIFY(QFile(outro.filePath("pendrive")).open(QIODevice::WriteOnly));
        clica(w->PanelImportar);
        QVERIFY2(env.dialogs.messageTexts().join('|').contains("não pôde ser regravado"),
                 qPrintable(env.dialogs.messageTexts().join('|')));
        QCOMPARE(salvasNoBanco(), (QStringList{"1/9/1/1", "2/7/1/2"}));
        QCOMPARE(conjunto().size(), 3);
        QVERIFY(QFile::remove(outro.filePath("pendrive")));
        QVERIFY(QDir(outro.path()).rename("longe", "pendrive"));
        QCOMPARE(fileBytes(arquivo), antes);

        env.dialogs.clearRequests();
        clica(w->PanelImportar);   // again: the saved ones leave, the file is written
        QCOMPARE(salvasNoBanco().size(), 2);
        QCOMPARE(registrosDoArquivo(arquivo), QStringList{"100000/4/1/3"});
        clica(w->ButtonImp);
        QVERIFY(!DM->TableImp->active());
    }

    void arquivoNaoRegravadoDizOQueHouve_data()
    {
        QTest::addColumn<Regravacao>("causa");
        QTest::addColumn<kvr::FailureKind>("tipo");
        QTest::newRow("full disk") << Regravacao::DiscoCheio << kvr::FailureKind::FileTooLarge;
        QTest::newRow("read-only file") << Regravacao::SomenteLeitura << kvr::FailureKind::ReadOnly;
        QTest::newRow("folder taken out") << Regravacao::PastaSumiu << kvr::FailureKind::NotFound;
    }
    // The cards are saved but the file cannot be written back without them: one box
    // says what is saved, names the file once with what happened, that it keeps every
    // record and that importing it again does not repeat them, the remedy once and the
    // system's text last; a record refused on the way is told in the same box. The
    // file is another installation's: nothing of it waits for the exit.
    void arquivoNaoRegravadoDizOQueHouve()
    {
        QFETCH(Regravacao, causa);
        QFETCH(kvr::FailureKind, tipo);
        SetupWindows env;
        QTemporaryDir outro;
        QVERIFY(QDir(outro.path()).mkpath("pendrive"));
        const QString arquivo =
            gravaMovimento(outro.filePath("pendrive/m.cds"), {{1, 9, 1, 1}, {2, 7, 1, 2}, {100000, 4, 1, 3}});
        const QByteArray antes = fileBytes(arquivo);
        TFormVal *w = env.val();
        escolhe(env, w, arquivo);
        std::optional<LimiteDeArquivo> discoCheio;
        switch (causa) {
        case Regravacao::DiscoCheio:
            setPassoDeGravacao([&discoCheio](const char *passo) {
                if (std::strcmp(passo, "depois do commit") == 0)
                    discoCheio.emplace(1);   // the cards are in: no file can grow past one byte now
            });
            break;
        case Regravacao::SomenteLeitura:
            QCOMPARE(::chmod(QFile::encodeName(arquivo).constData(), 0444), 0);
            break;
        case Regravacao::PastaSumiu:
            QVERIFY(QDir(outro.path()).rename("pendrive", "longe"));
            QVERIFY(QFile(outro.filePath("pendrive")).open(QIODevice::WriteOnly));
            break;
        }
        env.dialogs.clearRequests();
        clica(w->PanelImportar);
        setPassoDeGravacao({});
        if (discoCheio)
            QVERIFY(discoCheio->restaura());

        QCOMPARE(env.dialogs.messages().size(), 1);
        const kvr::MessageRequest caixa = env.dialogs.lastMessage();
        QCOMPARE(caixa.icon, kvr::MsgIcon::Error);
        const QString texto = caixa.text;
        QVERIFY2(texto.startsWith(QStringLiteral("As 2 cartelas importadas foram salvas nas validações e já valem para "
                                                 "o sorteio, mas o arquivo importado não pôde ser regravado sem elas:\n")),
                 qPrintable(texto));
        for (const QString &parte :
             {QStringLiteral("- \"%1\": %2.").arg(arquivo, kvr::failureCause(tipo)),
              QStringLiteral("O arquivo continua com todas as cartelas que tinha; importá-lo de novo não repete as que "
                             "já foram salvas."),
              QStringLiteral("1 cartela não foi salva e continua no arquivo")})
            QVERIFY2(texto.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + texto));
        QCOMPARE(texto.count(arquivo), 1);
        QCOMPARE(texto.count(kvr::failureRemedy(tipo)), 1);
        QVERIFY2(!texto.contains(QStringLiteral("tente de novo")), qPrintable(texto));
        if (texto.contains(QStringLiteral("Detalhe técnico")))
            QVERIFY2(texto.lastIndexOf(QStringLiteral("\n\n")) == texto.indexOf(QStringLiteral("\n\nDetalhe técnico")),
                     qPrintable(texto));
        QCOMPARE(salvasNoBanco(), (QStringList{"1/9/1/1", "2/7/1/2"}));

        // Nothing of the file is kept: the exit has nothing to write or ask about it.
        if (causa == Regravacao::PastaSumiu) {
            QVERIFY(QFile::remove(outro.filePath("pendrive")));
            QVERIFY(QDir(outro.path()).rename("longe", "pendrive"));
        }
        QCOMPARE(fileBytes(arquivo), antes);
        QVERIFY(DM->fechaParaSair().vazia());
        QCOMPARE(fileBytes(arquivo), antes);
        ::chmod(QFile::encodeName(arquivo).constData(), 0644);
    }
};

QTEST_MAIN(TstImporta)
#include "tst_importa.moc"
