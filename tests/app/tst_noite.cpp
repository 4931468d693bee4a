// An operator's whole evening through the main window: the draw set up, cards typed
// and validated, a prize drawn until a typed card wins, the winner's details typed
// in the report window and printed, and the draw window showing them afterwards.
// Each window is opened by its entry in the main window and driven by keys and clicks.
#include "app/KVR4471.h"
#include "app/UnitMenu.h"
#include "core/ArquivosDeDados.h"
#include "core/UnitDM.h"
#include "core/UnitProc.h"
#include "draw/DrawFixture.h"
#include "platform/Report.h"
#include "reports/UnitRel.h"
#include "reports/UnitRelSor.h"
#include "support/Components.h"
#include "support/Modal.h"
#include "support/PdfReader.h"
#include "support/RecordedSounds.h"
#include "support/ScriptedDialogs.h"
#include "support/SetupWindows.h"
#include "support/TempDataFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <tuple>

namespace {

using arquivos::Ganha;

// The number a winning card shows in the winners' lists: six digits, check digit,
// and the letter of its card ("A" for the first of the series).
QString numeroGanhador(int cartela)
{
    return QStringLiteral("%1-%2 A").arg(NumeroSeisDigitos(cartela), CalculaDigito(QString::number(cartela)));
}

QString comDigito(int cartela)
{
    return QString::number(cartela) + CalculaDigito(QString::number(cartela));
}

} // namespace

class TestNoite : public QObject {
    Q_OBJECT
private slots:
    void umaNoiteInteira();
};

void TestNoite::umaNoiteInteira()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    RecordedSounds sons;
    QVERIFY(IniciaAplicacao());
    const auto encerra = qScopeGuard([] { EncerraAplicacao(); });
    FormMenu->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormMenu));

    // The cards typed under batch 20261 from entry 99: the winner is the one that
    // closes the batch (entry 100); the next card opens batch 20262.
    const int vencedora = 31415;
    const QString ganhador = numeroGanhador(vencedora);
    const QString nome = QStringLiteral("Maria das Dores");

    // 1. The draw's chances and two prizes.
    const auto cadastro = [](QWidget *janela) {
        auto *w = static_cast<TFormExt *>(janela);
        digita(w->ComboChances->lineEdit(), QStringLiteral("Dupla chance"));
        QTest::keyClick(w->ComboChances, Qt::Key_Tab);
        for (const QString &premio : {QStringLiteral("Uma moto"), QStringLiteral("Um televisor")}) {
            clica(w->PanelNP);
            digita(w->EditNomePremio, premio);
            clica(w->PanelGP);
            QCOMPARE(w->PanelHint->text(), QStringLiteral("Prêmio salvo"));
        }
    };
    QVERIFY(inModalOpenedBy(FormMenu->LabelCad, QStringLiteral("FormExt"), cadastro));
    QCOMPARE(DM->TableDados->fieldValue("Chances").toString(), QStringLiteral("Dupla chance"));
    QCOMPARE(DM->TablePre->recordCount(), 2);

    // 2. Three cards typed with their check digits and saved; a small range validated.
    const auto validacao = [&](QWidget *janela) {
        auto *w = static_cast<TFormVal *>(janela);
        digitaEnter(w->EditLoteAt, QStringLiteral("20261"));
        digitaEnter(w->EditOrdem, QStringLiteral("99"));
        for (int cartela : {4471, vencedora, 27182})
            digitaEnter(w->EditVal, comDigito(cartela));
        QCOMPARE(w->EditLoteAt->text(), QStringLiteral("20262"));
        QCOMPARE(w->EditOrdem->text(), QStringLiteral("2"));
        clica(w->ButtonSalva);
        QCOMPARE(w->PanelCV->text(), QStringLiteral("Validações salvas: 3"));
        clica(w->BottonVF);
        digitaEnter(w->EditCI, QStringLiteral("30"));
        digitaEnter(w->EditCF, QStringLiteral("34"));
        clica(w->ButtonFaixaConfirma);
        QCOMPARE(w->PanelCV->text(), QStringLiteral("Validações salvas: 8"));
    };
    QVERIFY(inModalOpenedBy(FormMenu->LabelGes, QStringLiteral("FormVal"), validacao));
    QStringList salvas;
    for (int cartela = 30; cartela <= 34; ++cartela)
        salvas << QStringLiteral("%1/%2/0/0").arg(cartela).arg(CalculaDigito(QString::number(cartela)));
    // Ordered by card.
    for (const auto &[cartela, lote, lan] :
         std::initializer_list<std::tuple<int, int, int>>{{4471, 20261, 99}, {27182, 20262, 1}, {vencedora, 20261, 100}})
        salvas << QStringLiteral("%1/%2/%3/%4").arg(cartela).arg(CalculaDigito(QString::number(cartela))).arg(lote).arg(lan);
    QCOMPARE(salvasNoBanco(), salvas);
    QVERIFY(dialogos.messages().isEmpty());

    // 3. Prize 1 drawn by typed balls, the winning card's twenty numbers in reverse.
    QList<int> chamadas = numerosDoCartao(vencedora, 0);
    std::reverse(chamadas.begin(), chamadas.end());
    const auto sorteia = [&](QWidget *janela) {
        auto *w = static_cast<TFormSorteio *>(janela);
        QCOMPARE(w->windowTitle(), QStringLiteral("Sorteio - Dupla chance"));
        selecionaPremio(w, 1);
        QVERIFY(w->PanelSel->text().startsWith(QLatin1String("Habilitar")));
        clica(w->PanelSel);
        QCOMPARE(w->PanelSel->text(), QStringLiteral("Sorteio habilitado"));
        for (int i = 0; i < chamadas.size(); ++i) {
            QVERIFY2(w->PanelGanhou->text().isEmpty(), qPrintable(QString::number(i)));
            chamaPedra(w, chamadas[i]);
        }
        QCOMPARE(w->PanelTC->text(), QString::number(chamadas.size()));
        QCOMPARE(w->PanelGanhou->text(), QStringLiteral("1"));
        QVERIFY(w->PanelGanha->isVisible());
        QCOMPARE(w->GridGanha->model()->rowCount(), 1);
        QCOMPARE(w->GridGanha->model()->index(0, 0).data().toString(), ganhador);
    };
    QVERIFY(inModalOpenedBy(FormMenu->LabelSor, QStringLiteral("FormSorteio"), sorteia));
    kvr::DataSetTable arquivo = DrawFixture::ganhadores(1);
    QCOMPARE(arquivo.records.size(), size_t(1));
    QCOMPARE(arquivo.records[0][Ganha::Numero].toString(), ganhador);
    QCOMPARE(arquivo.records[0][Ganha::Lote].toInt(), 20261);
    QCOMPARE(arquivo.records[0][Ganha::Lan].toInt(), 100);

    // 4. The winner in the report window: a name typed and saved, the report emitted.
    const auto relata = [&](QWidget *janela) {
        auto *w = static_cast<TFormRel *>(janela);
        QCOMPARE(w->GridGanha->model()->rowCount(), 1);
        QCOMPARE(w->LabelCartela->text(), QStringLiteral("Cartela ") + ganhador);
        QLineEdit *edit = component<QLineEdit>(w, QStringLiteral("DBEdit1"));
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, nome);
        clica(w->BitBtn1);
        clica(w->ButtonEmite);
        QCOMPARE(dialogos.previews().size(), 1);
        QVERIFY(!dialogos.previews().first().pages.isEmpty());
        const QString pdf = pasta.filePath(QStringLiteral("noite.pdf"));
        kvr::writePdf(*FormRelSor->relatorio(), pdf);
        const PdfDocument doc = readPdf(pdf);
        QVERIFY2(doc.ok, qPrintable(doc.error));
        QStringList pedras;
        for (int n : chamadas)
            pedras << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        const QString texto = doc.pageText(0);
        for (const QString &parte : {QStringLiteral("1o. Prêmio: Uma moto"), QStringLiteral("(20)"),
                                     pedras.join(QLatin1Char(' ')), ganhador.left(8),
                                     QStringLiteral("Nome : ") + nome, QStringLiteral("Chances:Dupla chance"),
                                     QStringLiteral("Emissão:") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))})
            QVERIFY2(texto.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + texto));
    };
    QVERIFY(inModalOpenedBy(FormMenu->LabelRel, QStringLiteral("FormRel"), relata));
    QCOMPARE(DrawFixture::ganhadores(1).records[0][Ganha::Nome].toString(), nome);

    // 5. Prize 1 selected again in the draw (not restarted): the details stay.
    dialogos.answerNo();
    const auto deNovo = [&](QWidget *janela) {
        auto *w = static_cast<TFormSorteio *>(janela);
        selecionaPremio(w, 1);
        QVERIFY(w->PanelGanha->isVisible());
        QCOMPARE(w->GridGanha->model()->rowCount(), 1);
    };
    QVERIFY(inModalOpenedBy(FormMenu->LabelSor, QStringLiteral("FormSorteio"), deNovo));
    QCOMPARE(dialogos.unusedAnswers(), 0);
    arquivo = DrawFixture::ganhadores(1);
    QCOMPARE(arquivo.records.size(), size_t(1));
    QCOMPARE(arquivo.records[0][Ganha::Numero].toString(), ganhador);
    QCOMPARE(arquivo.records[0][Ganha::Nome].toString(), nome);
    QCOMPARE(arquivo.records[0][Ganha::Lote].toInt(), 20261);
    QVERIFY(!dialogos.hadUnexpected());
}

QTEST_MAIN(TestNoite)
#include "tst_noite.moc"
