// The report window driven as the operator drives it: the winners' data typed and
// kept in each prize's winners file, and the draw report built from the files.
#include "app/KVR4471.h"
#include "core/ArquivosDeDados.h"
#include "core/UnitDM.h"
#include "platform/ClientDataSet.h"
#include "platform/Fonts.h"
#include "platform/Report.h"
#include "reports/UnitRel.h"
#include "reports/UnitRelSor.h"
#include "support/Components.h"
#include "support/Files.h"
#include "support/LimiteDeArquivo.h"
#include "support/NonRegularFiles.h"
#include "support/PdfReader.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDataFolder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <optional>

namespace {


// A prize state file with the prizes given: number, name and calls (number, time).
void gravaSorteio(const QList<std::tuple<int, QString, QList<int>>> &premios)
{
    using arquivos::Sorteio;
    kvr::ClientDataSet t;
    t.setFileName(Sorteio::kNome);
    t.setIndexFieldNames(Sorteio::kIndice);
    arquivos::defineCampos(&t, Sorteio::campos());
    t.createDataSet();
    for (const auto &[premio, nome, chamadas] : premios) {
        t.append();
        t.setFieldValue(Sorteio::Premio, premio);
        t.setFieldValue(Sorteio::NomePremio, nome);
        QString pedras;
        for (int i = 0; i < chamadas.size(); ++i) {
            t.setFieldValue(Sorteio::d(chamadas[i]), QStringLiteral("S"));
            // Every call in the same second: only the kept order tells them apart.
            t.setFieldValue(Sorteio::h(chamadas[i]), QStringLiteral("21:00:00"));
            pedras += QStringLiteral("%1 ").arg(chamadas[i], 2, 10, QLatin1Char('0'));
        }
        t.setFieldValue(Sorteio::Pedras, pedras);
        t.post();
    }
    t.close();
}

void gravaGanhadores(int premio, const QStringList &cartelas)
{
    using arquivos::Ganha;
    kvr::ClientDataSet t;
    t.setFileName(Ganha::nome(premio));
    t.setIndexFieldNames(Ganha::kIndice);
    arquivos::defineCampos(&t, Ganha::campos());
    t.createDataSet();
    for (const QString &c : cartelas) {
        t.append();
        t.setFieldValue(Ganha::Numero, c);
        for (int i = 0; i < 20; ++i)
            t.setFieldValue(Ganha::N1 + i, QStringLiteral("%1").arg(2 * (i + 1), 2, 10, QLatin1Char('0')));
        t.setFieldValue(Ganha::Lote, 3);
        t.setFieldValue(Ganha::Lan, 15);
        t.post();
    }
    t.close();
}

// The winners of a prize as the file holds them: card -> name.
QMap<QString, QString> nomesNoArquivo(int premio)
{
    kvr::ClientDataSet t;
    t.setFileName(arquivos::Ganha::nome(premio));
    t.open();
    QMap<QString, QString> nomes;
    for (int r = 0; r < t.recordCount(); ++r)
        nomes.insert(t.valueAt(r, campo::kNumero).toString(), t.valueAt(r, campo::kNome).toString());
    return nomes;
}

struct Janela {
    Janela()
    {
        aplicacao.criaJanelas(Aplicacao::Rel | Aplicacao::RelSor);
        form = FormRel;
        QVERIFY(showActive(form));
    }
    ~Janela() { form->close(); }
    void escolhe(const QString &grade, int linha)
    {
        auto *view = component<QTableView>(form, grade);
        const QRect r = view->visualRect(view->model()->index(linha, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }
    void digitaNome(const QString &nome)
    {
        auto *edit = component<QLineEdit>(form, QStringLiteral("DBEdit1"));
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, nome);
    }
    Aplicacao aplicacao;   // the report window and the report, as the program makes them
    TFormRel *form = nullptr;
};

const QString kNumA = QStringLiteral("001234-3 A");
const QString kNumB = QStringLiteral("004321-9 B");

} // namespace

class TestReportWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { kvr::installFontSubstitutions(); }
    void semPremio_data();
    void semPremio();
    void salvaEOutroGanhador();
    void outroPremioOuFechar_data();
    void outroPremioOuFechar();
    void limiteDoNome();
    void falhaAoSalvar();
    void fechaSemPoderGravar_data();
    void fechaSemPoderGravar();
    void arquivoDanificado();
    void sorteioDanificado();
    void dadosDoRelatorioSemArquivo();
    void relatorio_data();
    void relatorio();
    void relatorioEmPdf();
    void cabecalhoDoSorteio();
};

void TestReportWindow::semPremio_data()
{
    QTest::addColumn<bool>("arquivo");
    QTest::newRow("no prize record") << true;
    QTest::newRow("no prize-state file") << false;
}

void TestReportWindow::semPremio()
{
    QFETCH(bool, arquivo);
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    if (arquivo)
        gravaSorteio({});
    Janela j;
    QCOMPARE(component<QLabel>(j.form, QStringLiteral("LabelG"))->text(), QStringLiteral("Ganhadores"));
    QCOMPARE(component<QLabel>(j.form, QStringLiteral("LabelPremio"))->text(), QStringLiteral("Ganhador do"));
    QCOMPARE(component<QLabel>(j.form, QStringLiteral("LabelCartela"))->text(), QStringLiteral("Cartela "));
    QVERIFY(component<QLineEdit>(j.form, QStringLiteral("DBEdit1"))->isReadOnly());
    QCOMPARE(j.form->size(), QSize(1014, 606));
    // The report of nothing: one page, an empty all-winners file.
    QTest::mouseClick(component(j.form, QStringLiteral("ButtonEmite")), Qt::LeftButton);
    QVERIFY(dialogos.messages().isEmpty());
    QCOMPARE(dialogos.previews().size(), 1);
    QCOMPARE(dialogos.previews().first().pageCount, 1);
    kvr::ClientDataSet todos;
    todos.setFileName(arquivos::TodosG::kNome);
    todos.open();
    QCOMPARE(todos.recordCount(), 0);
}

void TestReportWindow::salvaEOutroGanhador()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    gravaSorteio({{1, QStringLiteral("Moto"), {5, 7}}, {2, QStringLiteral("TV"), {9}}});
    gravaGanhadores(1, {kNumB, kNumA});
    gravaGanhadores(2, {QStringLiteral("000042-6 A")});
    Janela j;
    QCOMPARE(component<QLabel>(j.form, QStringLiteral("LabelG"))->text(), QStringLiteral("Ganhadores do 1o. prêmio"));
    QCOMPARE(component<QLabel>(j.form, QStringLiteral("LabelPremio"))->text(), QStringLiteral("Ganhador do 1o. prêmio"));
    QCOMPARE(component<QLabel>(j.form, QStringLiteral("LabelCartela"))->text(), QStringLiteral("Cartela ") + kNumA);
    QVERIFY(!component<QLineEdit>(j.form, QStringLiteral("DBEdit1"))->isReadOnly());

    j.digitaNome(QStringLiteral("Ana"));
    QTest::mouseClick(component(j.form, QStringLiteral("BitBtn1")), Qt::LeftButton);
    QCOMPARE(nomesNoArquivo(1).value(kNumA), QStringLiteral("Ana"));

    // Typed, then another winner chosen: posted and in the file at once.
    j.escolhe(QStringLiteral("GridGanha"), 1);
    QCOMPARE(component<QLabel>(j.form, QStringLiteral("LabelCartela"))->text(), QStringLiteral("Cartela ") + kNumB);
    j.digitaNome(QStringLiteral("Bia"));
    j.escolhe(QStringLiteral("GridGanha"), 0);
    QCOMPARE(nomesNoArquivo(1).value(kNumB), QStringLiteral("Bia"));
    QCOMPARE(component<QLineEdit>(j.form, QStringLiteral("DBEdit1"))->text(), QStringLiteral("Ana"));
    QVERIFY(dialogos.messages().isEmpty());
}

void TestReportWindow::outroPremioOuFechar_data()
{
    QTest::addColumn<bool>("fecha");
    QTest::newRow("another prize") << false;
    QTest::newRow("closing") << true;
}

void TestReportWindow::outroPremioOuFechar()
{
    QFETCH(bool, fecha);
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    gravaSorteio({{1, QStringLiteral("Moto"), {5}}, {2, QStringLiteral("TV"), {9}}});
    gravaGanhadores(1, {kNumA});
    gravaGanhadores(2, {QStringLiteral("000042-6 A")});
    {
        Janela j;
        j.digitaNome(QStringLiteral("Caio sem salvar"));
        if (fecha) {
            j.form->close();
        } else {
            j.escolhe(QStringLiteral("GridPremios"), 1);
            QCOMPARE(component<QLabel>(j.form, QStringLiteral("LabelG"))->text(), QStringLiteral("Ganhadores do 2o. prêmio"));
        }
        QCOMPARE(nomesNoArquivo(1).value(kNumA), QStringLiteral("Caio sem salvar"));
    }
    // Opened again: the first prize, with the data kept.
    Janela j;
    QCOMPARE(component<QLineEdit>(j.form, QStringLiteral("DBEdit1"))->text(), QStringLiteral("Caio sem salvar"));
}

void TestReportWindow::limiteDoNome()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    gravaSorteio({{1, QStringLiteral("Moto"), {5}}});
    gravaGanhadores(1, {kNumA});
    Janela j;
    j.digitaNome(QString(61, u'n'));
    QCOMPARE(component<QLineEdit>(j.form, QStringLiteral("DBEdit1"))->text(), QString(60, u'n'));
    auto *cidade = component<QLineEdit>(j.form, QStringLiteral("DBEdit5"));
    QTest::mouseClick(cidade, Qt::LeftButton);
    QTest::keyClicks(cidade, QString(31, u'c'));
    QCOMPARE(cidade->text(), QString(30, u'c'));
}

void TestReportWindow::falhaAoSalvar()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    gravaSorteio({{1, QStringLiteral("Moto"), {5}}});
    gravaGanhadores(1, {kNumA});
    Janela j;
    j.digitaNome(QStringLiteral("Dora"));
    // The data folder is gone for a moment: the file cannot be written.
    const QString longe = pasta.path() + QStringLiteral("-longe");
    QVERIFY(QDir().rename(pasta.path(), longe));
    QTest::mouseClick(component(j.form, QStringLiteral("BitBtn1")), Qt::LeftButton);
    QVERIFY(QDir().rename(longe, pasta.path()));
    QCOMPARE(dialogos.messages().size(), 1);
    QVERIFY(dialogos.lastMessage().text.startsWith(QStringLiteral("Os dados do ganhador não foram salvos")));
    QCOMPARE(component<QLineEdit>(j.form, QStringLiteral("DBEdit1"))->text(), QStringLiteral("Dora"));
    // Saved again once the folder takes it.
    QTest::mouseClick(component(j.form, QStringLiteral("BitBtn1")), Qt::LeftButton);
    QCOMPARE(nomesNoArquivo(1).value(kNumA), QStringLiteral("Dora"));
}

void TestReportWindow::fechaSemPoderGravar_data()
{
    QTest::addColumn<bool>("discoCheio");   // else the data folder is gone
    QTest::addColumn<bool>("fechaAssimMesmo");
    QTest::newRow("full disk, stay and close again") << true << false;
    QTest::newRow("full disk, close losing the data") << true << true;
    QTest::newRow("folder gone, stay and close again") << false << false;
    QTest::newRow("folder gone, close losing the data") << false << true;
}

// A winner's details typed and the winners file unwritable: closing asks, naming the
// file, the reason and what to do about it. Staying keeps the details on screen and the next close writes
// them; closing anyway leaves the file as it was.
void TestReportWindow::fechaSemPoderGravar()
{
    QFETCH(bool, discoCheio);
    QFETCH(bool, fechaAssimMesmo);
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    gravaSorteio({{1, QStringLiteral("Moto"), {5}}});
    gravaGanhadores(1, {kNumA});
    const QString arquivo = pasta.filePath(arquivos::Ganha::nome(1));
    const QByteArray antes = fileBytes(arquivo);
    {
        Janela j;
        j.digitaNome(QStringLiteral("Dora"));
        std::optional<LimiteDeArquivo> limite;
        const QString longe = pasta.path() + QStringLiteral("-longe");
        if (discoCheio) {
            limite.emplace(antes.size());   // the file cannot grow
            QVERIFY(limite->baixado());
        } else {
            QVERIFY(QDir().rename(pasta.path(), longe));
        }
        dialogos.answer(fechaAssimMesmo ? kvr::MsgResult::Yes : kvr::MsgResult::No);
        QCOMPARE(j.form->close(), fechaAssimMesmo);
        if (limite)
            QVERIFY(limite->restaura());
        else
            QVERIFY(QDir().rename(longe, pasta.path()));

        QCOMPARE(dialogos.messages().size(), 1);
        const kvr::MessageRequest pergunta = dialogos.lastMessage();
        QCOMPARE(pergunta.caption, QStringLiteral("Relatório de sorteio"));
        QCOMPARE(pergunta.icon, kvr::MsgIcon::Error);
        QCOMPARE(pergunta.buttons, kvr::MsgButtons::YesNo);
        QCOMPARE(pergunta.defaultButton, kvr::MsgResult::No);
        // The remedy of the cause: space on a full disk, the folder back where it was.
        const QString remedio = discoCheio ? QStringLiteral("Libere espaço no disco")
                                           : QStringLiteral("se a pasta não foi movida, renomeada ou apagada; depois "
                                                            "feche a janela de novo");
        for (const QString &parte : {arquivo, remedio, QStringLiteral("feche a janela de novo"),
                                     QStringLiteral("Fechar mesmo assim?")})
            QVERIFY2(pergunta.text.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + pergunta.text));

        QCOMPARE(j.form->isVisible(), !fechaAssimMesmo);
        if (!fechaAssimMesmo) {
            QCOMPARE(component<QLineEdit>(j.form, QStringLiteral("DBEdit1"))->text(), QStringLiteral("Dora"));
            QVERIFY(j.form->close());   // space freed: closes without a word
            QCOMPARE(dialogos.messages().size(), 1);
        }
    }
    if (fechaAssimMesmo) {
        QCOMPARE(fileBytes(arquivo), antes);
        Janela j;
        QCOMPARE(component<QLineEdit>(j.form, QStringLiteral("DBEdit1"))->text(), QString());
    } else {
        QCOMPARE(nomesNoArquivo(1).value(kNumA), QStringLiteral("Dora"));
    }
}

void TestReportWindow::arquivoDanificado()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    gravaSorteio({{1, QStringLiteral("Moto"), {5}}, {2, QStringLiteral("TV"), {9}}});
    gravaGanhadores(1, {kNumA});
    pasta.write(arquivos::Ganha::nome(2), QByteArray("damaged winners"));
    pasta.write(arquivos::TodosG::kNome, QByteArray("earlier report"));
    Janela j;
    QTest::mouseClick(component(j.form, QStringLiteral("ButtonEmite")), Qt::LeftButton);
    QCOMPARE(dialogos.messages().size(), 1);
    QVERIFY(dialogos.lastMessage().text.contains(arquivos::naPasta(arquivos::Ganha::nome(2))));
    QVERIFY(dialogos.previews().isEmpty());
    QCOMPARE(fileBytes(pasta.filePath(arquivos::TodosG::kNome)), QByteArray("earlier report"));
    QCOMPARE(fileBytes(pasta.filePath(arquivos::Ganha::nome(2))), QByteArray("damaged winners"));
}

void TestReportWindow::sorteioDanificado()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    pasta.write(arquivos::Sorteio::kNome, QByteArray("damaged prize states"));
    pasta.write(arquivos::TodosG::kNome, QByteArray("earlier report"));
    {
        Janela j;
        QCOMPARE(dialogos.messages().size(), 1);
        QVERIFY(dialogos.lastMessage().text.contains(arquivos::naPasta(arquivos::Sorteio::kNome)));
        QVERIFY(component<QLineEdit>(j.form, QStringLiteral("DBEdit1"))->isReadOnly());
        QTest::mouseClick(component(j.form, QStringLiteral("ButtonEmite")), Qt::LeftButton);
        QCOMPARE(dialogos.messages().size(), 2);
        QVERIFY(dialogos.previews().isEmpty());
    }
    QCOMPARE(fileBytes(pasta.filePath(arquivos::Sorteio::kNome)), QByteArray("damaged prize states"));
    QCOMPARE(fileBytes(pasta.filePath(arquivos::TodosG::kNome)), QByteArray("earlier report"));
}

// TodosG.cds that cannot be written (a link to nothing in its place): the report says
// so by name and keeps nothing for later; the real file put there afterwards is never
// written over at the end of the run.
void TestReportWindow::dadosDoRelatorioSemArquivo()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    gravaSorteio({{1, QStringLiteral("Moto"), {5}}});
    gravaGanhadores(1, {kNumA});
    const QString caminho = pasta.filePath(arquivos::TodosG::kNome);
    std::optional<LaidTarget> alvo(std::in_place, UnsafeTarget::LinkToNothing, caminho);
    QVERIFY(alvo->laid());
    {
        Janela j;
        QTest::mouseClick(component(j.form, QStringLiteral("ButtonEmite")), Qt::LeftButton);
        QCOMPARE(dialogos.messages().size(), 1);
        QVERIFY2(dialogos.lastMessage().text.contains(caminho), qPrintable(dialogos.lastMessage().text));
        QVERIFY(dialogos.previews().isEmpty());
        QVERIFY(!j.form->TableTodosG->hasUnwrittenChanges());
        QCOMPARE(alvo->changed(), QString());
        alvo.reset();
        QVERIFY(pasta.write(arquivos::TodosG::kNome, QByteArray("the real report")));
    }
    QCOMPARE(fileBytes(caminho), QByteArray("the real report"));
    QCOMPARE(dialogos.messages().size(), 1);
}

void TestReportWindow::relatorio_data()
{
    QTest::addColumn<QList<int>>("ganhadoresPorPremio");
    QTest::addColumn<int>("paginas");
    QTest::newRow("no winner") << QList<int>{0, 0} << 1;
    QTest::newRow("4 winners") << QList<int>{4} << 1;
    QTest::newRow("5 winners") << QList<int>{5} << 2;
    QTest::newRow("3 then 1: the next group starts a page") << QList<int>{3, 1} << 2;
}

void TestReportWindow::relatorio()
{
    QFETCH(QList<int>, ganhadoresPorPremio);
    QFETCH(int, paginas);
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    QList<std::tuple<int, QString, QList<int>>> premios;
    int esperados = 0;
    for (int p = 0; p < ganhadoresPorPremio.size(); ++p) {
        premios.append({p + 1, QStringLiteral("Prêmio %1").arg(p + 1), {60, 1, 30}});
        QStringList cartelas;
        for (int g = 0; g < ganhadoresPorPremio[p]; ++g)
            cartelas.append(QStringLiteral("%1-1 A").arg(100 + g, 6, 10, QLatin1Char('0')));
        gravaGanhadores(p + 1, cartelas);
        esperados += cartelas.size();
    }
    gravaSorteio(premios);
    Janela j;
    QTest::mouseClick(component(j.form, QStringLiteral("ButtonEmite")), Qt::LeftButton);
    QVERIFY(dialogos.messages().isEmpty());
    QCOMPARE(dialogos.previews().size(), 1);
    QCOMPARE(dialogos.previews().first().pageCount, paginas);

    kvr::ClientDataSet todos;
    todos.setFileName(arquivos::TodosG::kNome);
    todos.open();
    QCOMPARE(todos.recordCount(), esperados);
    QCOMPARE(todos.fieldNames().size(), 10);
    if (esperados) {
        QCOMPARE(todos.valueAt(0, campo::kOrdem).toInt(), 1);
        QCOMPARE(todos.valueAt(0, campo::kPedras).toString().size(), 59);
    }
}

void TestReportWindow::relatorioEmPdf()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    QList<int> sessenta;
    for (int n = 60; n >= 1; --n)
        sessenta.append(n);
    gravaSorteio({{1, QStringLiteral("Moto"), sessenta}, {2, QStringLiteral("TV"), {9, 3}}});
    gravaGanhadores(1, {kNumA, kNumB, QStringLiteral("000100-1 A"), QStringLiteral("000200-1 A"),
                        QStringLiteral("000300-1 A")});
    gravaGanhadores(2, {QStringLiteral("000042-6 A")});
    Janela j;
    j.digitaNome(QStringLiteral("Ana"));   // not saved: posted by the report
    QTest::mouseClick(component(j.form, QStringLiteral("ButtonEmite")), Qt::LeftButton);
    QCOMPARE(dialogos.previews().size(), 1);

    const QString pdf = pasta.filePath(QStringLiteral("sorteio.pdf"));
    kvr::writePdf(*FormRelSor->relatorio(), pdf);
    const PdfDocument doc = readPdf(pdf);
    QVERIFY2(doc.ok, qPrintable(doc.error));
    QCOMPARE(doc.pageCount, 2);
    QCOMPARE(doc.pageSize.toSize(), QSize(612, 792));
    for (int p = 0; p < 2; ++p) {
        const PdfWord folha = doc.find(QStringLiteral("Folha:%1").arg(p + 1), p);
        QCOMPARE(folha.page, p);
        // At the foot of the page: 10 mm margin, 8.7 mm band, 2.1 mm into it.
        QVERIFY(qAbs(pointsToMillimetres(folha.box.top()) - (10 + 259.4 - 8.7 + 2.1)) < 1.5);
        QCOMPARE(doc.find(QStringLiteral("Relatório"), p).page, p);
    }
    // Page 1: prize 1 with four winners; page 2: its fifth without the group header
    // again, then prize 2.
    QVERIFY(doc.pageText(0).contains(QStringLiteral("1o. Prêmio: Moto")));
    QVERIFY(!doc.pageText(1).contains(QStringLiteral("1o. Prêmio")));
    QVERIFY(doc.pageText(1).contains(QStringLiteral("004321-9")));
    QVERIFY(doc.pageText(1).contains(QStringLiteral("2o. Prêmio: TV")));
    QVERIFY(doc.pageText(0).contains(QStringLiteral("Nome : Ana")));
    QVERIFY(doc.pageText(0).contains(QStringLiteral("(60)")));
    // Calls in the order made, 25 / 25 / 10 a line.
    QVERIFY(doc.pageText(0).contains(QStringLiteral("60 59 58")));
    QVERIFY(doc.pageText(1).contains(QStringLiteral("(2)")));
    QVERIFY(doc.pageText(1).contains(QStringLiteral("09 03")));
    const PdfWord l2 = doc.find(QStringLiteral("35"), 0);
    const PdfWord l3 = doc.find(QStringLiteral("10"), 0);
    QVERIFY(l2.page == 0 && l3.page == 0);
    QVERIFY(l3.box.top() > l2.box.top());
    // Label and value of the winner's block, Consolas 12 pt bold.
    const PdfWord vendedor = doc.find(QStringLiteral("Vendedor:"), 0);
    QVERIFY(vendedor.page == 0);
    QVERIFY(qAbs(pointsToMillimetres(vendedor.box.left()) - (10 + 38.1)) < 1.0);
    // 12-pt words print 12 pt high (a word's box is the font's ascent + descent),
    // not rounded to whole millimetres (4 mm would be 5.5 % short).
    const struct {
        const char *palavra;
        const char *familia;
    } doze[] = {{"Vendedor:", "Consolas"}, {"Bolas", "Arial"}};
    for (const auto &d : doze) {
        const PdfWord w = doc.find(QString::fromUtf8(d.palavra), 0);
        QFont f(QString::fromLatin1(d.familia));
        f.setBold(true);
        f.setPixelSize(1000);
        const QFontMetricsF m(f);
        const double altura = 12 * (m.ascent() + m.descent()) / 1000;
        QVERIFY2(w.page == 0 && qAbs(w.box.height() - altura) < 0.25,
                 qPrintable(QStringLiteral("%1: %2 pt high, %3 expected").arg(w.text).arg(w.box.height()).arg(altura)));
    }
    // The block's columns are Consolas' (0.55 em a letter), whatever font prints it:
    // "1o. ganhador:" and "Cartela:" end before the next column begins.
    QVERIFY(qAbs(vendedor.box.width() - 9 * 12 * 1126.0 / 2048) < 0.5);
    for (const char *par : {"ganhador:|Nome", "Cartela:|000100-1"}) {
        const QStringList p = QString::fromUtf8(par).split(u'|');
        const PdfWord rotulo = doc.find(p[0], 0);
        const PdfWord seguinte = doc.find(p[1], 0);
        QVERIFY(rotulo.page == 0 && seguinte.page == 0);
        QVERIFY(qAbs(rotulo.box.top() - seguinte.box.top()) < 1);
        QVERIFY2(seguinte.box.left() - rotulo.box.right() > 2,
                 qPrintable(QStringLiteral("%1 ends at %2, %3 begins at %4").arg(p[0]).arg(rotulo.box.right())
                                .arg(p[1]).arg(seguinte.box.left())));
    }
}

void TestReportWindow::cabecalhoDoSorteio()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    Aplicacao dados;
    dados.criaDados();
    DM->TableDados->edit();
    DM->TableDados->setFieldValue(QStringLiteral("Data"), QDate(2026, 12, 24));
    DM->TableDados->setFieldValue(QStringLiteral("Chances"), QStringLiteral("Dupla chance"));
    DM->TableDados->post();
    const QString cliente = DM->QueryMST->fieldValue(QStringLiteral("CLIENTE")).toString();
    gravaSorteio({{1, QStringLiteral("Moto"), {5}}});
    gravaGanhadores(1, {kNumA});
    Janela j;
    QTest::mouseClick(component(j.form, QStringLiteral("ButtonEmite")), Qt::LeftButton);
    QCOMPARE(dialogos.previews().size(), 1);
    const QString pdf = pasta.filePath(QStringLiteral("cabecalho.pdf"));
    kvr::writePdf(*FormRelSor->relatorio(), pdf);
    const PdfDocument doc = readPdf(pdf);
    QVERIFY2(doc.ok, qPrintable(doc.error));
    const QString texto = doc.pageText(0);
    QVERIFY2(texto.contains(QStringLiteral("Relatório do sorteio do dia 24/12/2026")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("Chances:Dupla chance")));
    QVERIFY(texto.contains(cliente.simplified()));
    QVERIFY(texto.contains(QStringLiteral("Emissão:")));
    // The organisation's name in 24 pt: about 8.5 mm of box.
    const PdfWord primeira = doc.find(cliente.simplified().section(u' ', 0, 0), 0);
    QVERIFY(primeira.page == 0);
    QVERIFY(qAbs(pointsToMillimetres(primeira.box.left()) - (10 + 1.6)) < 1.0);
    QVERIFY(pointsToMillimetres(primeira.box.height()) > 7 && pointsToMillimetres(primeira.box.height()) < 11);
}

QTEST_MAIN(TestReportWindow)
#include "tst_reportwindow.moc"
