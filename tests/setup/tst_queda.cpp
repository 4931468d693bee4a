// A save or an import killed at its worst moments: after a restart and one more run,
// every card is saved once or still waits in the movement or the file, never both,
// never neither.
#include "platform/DataFolder.h"
#include "support/AnsweringDialogs.h"
#include "support/SetupWindows.h"

#include <QProcess>
#include <QSet>

#include <csignal>

namespace {

// The child: saves the movement or imports the file, and dies at the step named.
int filho(const QStringList &args)
{
    const QString pasta = args.value(2), operacao = args.value(3), morreEm = args.value(4), arquivo = args.value(5);
    kvr::DataFolder::init(pasta);
    QDir::setCurrent(pasta);
    // The child has no one to click: OK to every box.
    AnsweringDialogs silencio([](const kvr::MessageRequest &) { return kvr::MsgResult::Ok; });
    kvr::installDialogProvider(&silencio);
    auto *aplicacao = new Aplicacao;   // never ended: the process dies at the step
    aplicacao->criaDados();
    aplicacao->criaJanelas(Aplicacao::Val);
    setPassoDeGravacao([morreEm](const char *passo) {
        if (morreEm == QLatin1String(passo))
            std::raise(SIGKILL);
    });
    if (operacao == QLatin1String("salva")) {
        FormVal->ButtonSalvaClick();
    } else {
        FormVal->EditArquivo->setText(arquivo);
        FormVal->EditArquivoExit();
        FormVal->PanelImportarClick();
    }
    return 0;
}

constexpr int kCartelas = 300;

QSet<int> salvas()
{
    QSet<int> s;
    for (const QString &row : salvasNoBanco())
        s.insert(row.section('/', 0, 0).toInt());
    return s;
}

QSet<int> pendentes(const QString &arquivo)
{
    QSet<int> s;
    for (const QString &row : registrosDoArquivo(arquivo))
        s.insert(row.section('/', 0, 0).toInt());
    return s;
}

} // namespace

class TstQueda : public QObject {
    Q_OBJECT
private slots:
    void morte_data()
    {
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QString>("passo");
        for (const char *op : {"salva", "importa"})
            for (const char *p : {"antes do commit", "depois do commit", "arquivo gravado"})
                QTest::addRow("%s, %s", op, p) << QString::fromLatin1(op) << QString::fromLatin1(p);
    }
    void morte()
    {
        QFETCH(QString, operacao);
        QFETCH(QString, passo);
        QTemporaryDir fora;
        const QString externo = fora.filePath("externo.cds");
        SetupWindows env;
        {
            // Cards 1..300 to save; 1..20 are saved already as they are.
            for (int n = 1; n <= 20; ++n)
                salvaNoBanco(n, 0, 1, n);
            kvr::ClientDataSet externoSet;
            kvr::ClientDataSet *destino = DM->TableVal;
            if (operacao == "importa") {
                externoSet.setFileName(externo);
                for (const char *f : {"Numero", "Digito", "Lote", "Lan"})
                    externoSet.addFieldDef(QString::fromLatin1(f), kvr::FieldType::Integer);
                externoSet.createDataSet();
                destino = &externoSet;
            }
            {
                kvr::BatchScope scope(destino);
                for (int n = 1; n <= kCartelas; ++n) {
                    destino->append();
                    destino->setFieldValue("Numero", n);
                    destino->setFieldValue("Digito", 0);
                    destino->setFieldValue("Lote", 1);
                    destino->setFieldValue("Lan", n);
                    destino->post();
                }
                scope.finish();
            }
            externoSet.close();
            env.aplicacao.encerra();
        }

        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {"filho", env.folder.path(), operacao, passo, externo});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // Restart and run once more.
        env.aplicacao.criaDados();
        const QString pendenteEm = operacao == "salva" ? arquivos::Movimento::kNome : externo;
        QSet<int> antes = salvas() + pendentes(pendenteEm);
        QCOMPARE(antes.size(), kCartelas);   // never neither
        TFormVal *w = env.val();
        if (operacao == "salva") {
            clica(w->ButtonSalva);
        } else {
            clica(w->ButtonImp);
            env.dialogs.chooseFile(externo);
            clica(w->ButtonSelImp);
            clica(w->PanelImportar);
        }
        if (operacao == "importa")
            clica(w->ButtonImp);   // closes the set
        const QSet<int> s = salvas(), p = pendentes(pendenteEm);
        QCOMPARE(s.size(), kCartelas);
        QVERIFY2(p.isEmpty(), qPrintable(QStringLiteral("%1 still pending").arg(p.size())));
        QVERIFY(!env.dialogs.hadUnexpected());
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("filho"))
        return filho(args);
    TstQueda test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_queda.moc"
