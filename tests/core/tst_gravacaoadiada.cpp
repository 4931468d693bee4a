// One box per act: what it tells first (a file set aside, a failure) and the writes it
// kept, with the system's texts, whoever gave them, together at the end.
#include "core/GravacaoAdiada.h"
#include "platform/Error.h"
#include "platform/FailureText.h"

#include <QtTest>

namespace {

// A refused write of `arquivo`, as the dataset engine reports it.
kvr::Error recusa(const QString &arquivo, const QString &tecnico)
{
    return kvr::Error(QStringLiteral("Não foi possível gravar"), {{kvr::FailureKind::DiskFull, arquivo, tecnico}});
}

} // namespace

class TestGravacaoAdiada : public QObject {
    Q_OBJECT

private slots:
    void detalhesNoFim_data();
    void detalhesNoFim();
};

void TestGravacaoAdiada::detalhesNoFim_data()
{
    QTest::addColumn<QString>("tecnicoDaRecusa");   // the system's text of the refused write
    QTest::addColumn<QString>("fim");               // how the box ends
    QTest::newRow("outro texto") << "No space left on device"
                                 << "Detalhe técnico:\nArquivo inválido: truncado\n\"/d/ganha1.cds\": No space left on device";
    QTest::newRow("o mesmo texto") << "Arquivo inválido: truncado" << "Detalhe técnico: Arquivo inválido: truncado";
    QTest::newRow("nenhum") << "" << "Detalhe técnico: Arquivo inválido: truncado";
}

// A notice that carries the system's text (a damaged file set aside), then a write the
// disk refused: the box tells the notice, the write kept and the remedy, and only then
// the system's texts, each once. The exit's question, made of the same parts, the same.
void TestGravacaoAdiada::detalhesNoFim()
{
    QFETCH(QString, tecnicoDaRecusa);
    QFETCH(QString, fim);
    const QString aviso = QStringLiteral("O arquivo \"/d/ganha1.cds\" estava danificado e foi guardado.\n\nDetalhe "
                                         "técnico: Arquivo inválido: truncado");
    AtoDoOperador ato;
    ato.aviso(aviso);
    ato.guardado(QStringLiteral("1 ganhador do 1o. prêmio"), recusa(QStringLiteral("/d/ganha1.cds"), tecnicoDaRecusa));
    const QString caixa = ato.encerra();
    QVERIFY2(caixa.startsWith(QStringLiteral("O arquivo \"/d/ganha1.cds\" estava danificado e foi guardado.\n\nO que foi "
                                             "lançado continua valendo")),
             qPrintable(caixa));
    QVERIFY2(caixa.endsWith(QStringLiteral("\n\n") + kvr::failureRemedy(kvr::FailureKind::DiskFull) + QStringLiteral(".\n\n")
                            + fim),
             qPrintable(caixa));
    QCOMPARE(caixa.count(QStringLiteral("Detalhe técnico")), 1);

    RecusasDeGravacao recusas;
    recusas.anota(QStringLiteral("1 ganhador do 1o. prêmio"), recusa(QStringLiteral("/d/ganha1.cds"), tecnicoDaRecusa));
    const QString pergunta = recusas.texto(QStringLiteral("Os dados não foram gravados ao sair:"), QString(), QString(),
                                           QStringLiteral("Sair mesmo assim?"), aviso);
    QVERIFY2(pergunta.startsWith(QStringLiteral("O arquivo \"/d/ganha1.cds\" estava danificado e foi guardado.\n\nOs "
                                                "dados não foram gravados ao sair:")),
             qPrintable(pergunta));
    QVERIFY2(pergunta.endsWith(QStringLiteral("Sair mesmo assim?\n\n") + fim), qPrintable(pergunta));
}

QTEST_GUILESS_MAIN(TestGravacaoAdiada)
#include "tst_gravacaoadiada.moc"
