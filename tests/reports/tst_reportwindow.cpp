// The report window driven as the operator drives it: the winners' data typed and
// kept in each prize's winners file, and the draw report built from the files.
#include "app/KVR4471.h"
#include "app/UnitMenu.h"
#include "core/ArquivoDeGanhadores.h"
#include "core/ArquivosDeDados.h"
#include "core/UnitDM.h"
#include "platform/ClientDataSet.h"
#include "platform/FailureText.h"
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

#include <functional>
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

// The report window as the program shows it: the data module started (a damaged file
// among its own leaves it with that table closed), the report window and the report
// (and the main window, when asked for); `antes` runs before the window is shown.
struct Janela {
    explicit Janela(const std::function<void()> &antes = {}, Aplicacao::Janelas outras = {})
    {
        try {
            aplicacao.criaDados();
        } catch (const kvr::Error &) {
            // A file of the data module that does not load: the window reads its own.
        }
        aplicacao.criaJanelas(outras | Aplicacao::Rel | Aplicacao::RelSor);
        if (antes)
            antes();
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
    QString nome() const { return component<QLineEdit>(form, QStringLiteral("DBEdit1"))->text(); }
    void clica(const char *botao) { QTest::mouseClick(component(form, QString::fromLatin1(botao)), Qt::LeftButton); }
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
    void salvaRecusada_data();
    void salvaRecusada();
    void umaCaixaPorAto_data();
    void umaCaixaPorAto();
    void saidaComDadosGuardados();
    void relatorioComDadosGuardados();
    void conferenciaLevaOsDadosGuardados();
    void danificadoNoLugar_data();
    void danificadoNoLugar();
    void arquivoDanificado_data();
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
    // The data module makes an empty prize-state file: taken away again.
    Janela j([&] { QVERIFY(arquivo || QFile::remove(pasta.filePath(arquivos::Sorteio::kNome))); });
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

namespace {

// What stands in the way of the winners file when the report window writes it.
enum class Causa { DiscoCheio, LinkParaNada, LinkParaArquivo, Pipe, Pasta, SoLeitura, PastaSumiu };

// Lays the cause at `arquivo` (a full disk: files may not grow past 64 bytes) and
// takes it away again: while it lives, no write of the winners file goes through.
class Obstaculo {
public:
    Obstaculo(Causa causa, const TempDataFolder &pasta, const QString &arquivo)
        : m_causa(causa), m_pasta(pasta.path()), m_arquivo(arquivo), m_antes(fileBytes(arquivo))
    {
        switch (causa) {
        case Causa::DiscoCheio:
            m_limite.emplace(64);
            m_posto = m_limite->baixado();
            break;
        case Causa::LinkParaNada:
        case Causa::LinkParaArquivo:
        case Causa::Pipe:
            m_posto = QFile::remove(arquivo)
                      && m_alvo.emplace(causa == Causa::Pipe             ? UnsafeTarget::Pipe
                                        : causa == Causa::LinkParaNada ? UnsafeTarget::LinkToNothing
                                                                        : UnsafeTarget::LinkToFile,
                                        arquivo)
                             .laid();
            break;
        case Causa::Pasta:
            m_posto = QFile::remove(arquivo) && QDir().mkdir(arquivo);
            break;
        case Causa::SoLeitura:
            // The mode is looked at by the program itself, so it stops root too.
            m_posto = QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            break;
        case Causa::PastaSumiu:
            m_posto = QDir().rename(m_pasta, m_pasta + QStringLiteral("-longe"));
            break;
        }
    }
    ~Obstaculo() { tira(); }

    bool posto() const { return m_posto; }
    kvr::FailureKind tipo() const
    {
        switch (m_causa) {
        case Causa::DiscoCheio: return kvr::FailureKind::FileTooLarge;
        case Causa::LinkParaNada:
        case Causa::LinkParaArquivo: return kvr::FailureKind::SymbolicLink;
        case Causa::Pipe: return kvr::FailureKind::NotARegularFile;
        case Causa::Pasta: return kvr::FailureKind::IsFolder;
        case Causa::SoLeitura: return kvr::FailureKind::ReadOnly;
        case Causa::PastaSumiu: return kvr::FailureKind::NotFound;
        }
        return kvr::FailureKind::Other;
    }
    // What the box names of what it keeps: the name typed while the file still holds
    // the winner; the winner itself too when the cause took the file's place.
    QString guardado() const
    {
        return m_causa == Causa::DiscoCheio || m_causa == Causa::SoLeitura
                   ? QStringLiteral("os dados digitados do ganhador do 1o. prêmio")
                   : QStringLiteral("1 ganhador do 1o. prêmio e os dados digitados dele");
    }
    // Empty while what was laid is as it was laid (nothing written over it).
    QString mudou() const
    {
        if (m_alvo)
            return m_alvo->changed();
        if (m_causa == Causa::Pasta)
            return QFileInfo(m_arquivo).isDir() ? QString() : QStringLiteral("the folder was replaced");
        const QString arquivo = m_causa == Causa::PastaSumiu
                                    ? m_pasta + QStringLiteral("-longe/") + QFileInfo(m_arquivo).fileName()
                                    : m_arquivo;
        return fileBytes(arquivo) == m_antes ? QString() : QStringLiteral("the winners file was written");
    }
    // Takes the cause away: the place is free (the file as it was, or none).
    bool tira()
    {
        bool ok = true;
        if (m_limite)
            ok = m_limite->restaura();
        m_alvo.reset();
        if (m_causa == Causa::Pasta)
            ok = QDir().rmdir(m_arquivo) && ok;
        if (m_causa == Causa::SoLeitura)
            ok = QFile::setPermissions(m_arquivo, QFile::ReadOwner | QFile::WriteOwner) && ok;
        if (m_causa == Causa::PastaSumiu && !QFileInfo::exists(m_pasta))
            ok = QDir().rename(m_pasta + QStringLiteral("-longe"), m_pasta) && ok;
        return ok;
    }

private:
    Causa m_causa;
    QString m_pasta;
    QString m_arquivo;
    QByteArray m_antes;
    std::optional<LimiteDeArquivo> m_limite;
    std::optional<LaidTarget> m_alvo;
    bool m_posto = false;
};

// The one box of an act whose write was refused: the error icon, the file named once
// with what it keeps, the remedy once, no "tente de novo", the system's text last.
void confereCaixa(const kvr::MessageRequest &caixa, const QString &arquivo, kvr::FailureKind tipo,
                  const QString &oQue = QStringLiteral("os dados digitados do ganhador do 1o. prêmio"))
{
    const QString &t = caixa.text;
    QCOMPARE(caixa.icon, kvr::MsgIcon::Error);
    QVERIFY2(t.count(arquivo) == 1, qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("\"%1\" (%2)").arg(arquivo, oQue)), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("continua valendo")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("guardado no sistema e será gravado")), qPrintable(t));
    QVERIFY2(t.count(kvr::failureRemedy(tipo)) == 1, qPrintable(t));
    QVERIFY2(!t.contains(QStringLiteral("tente de novo")), qPrintable(t));
    const qsizetype detalhe = t.indexOf(QStringLiteral("Detalhe técnico"));
    QVERIFY2(detalhe < 0 || (detalhe > t.indexOf(kvr::failureRemedy(tipo)) && !t.mid(detalhe).contains(u"\n\n")),
             qPrintable(t));
}

} // namespace

Q_DECLARE_METATYPE(Causa)

void TestReportWindow::salvaRecusada_data()
{
    QTest::addColumn<Causa>("causa");
    QTest::newRow("disco cheio") << Causa::DiscoCheio;
    QTest::newRow("link para nada") << Causa::LinkParaNada;
    QTest::newRow("link para um arquivo") << Causa::LinkParaArquivo;
    QTest::newRow("pipe") << Causa::Pipe;
    QTest::newRow("pasta") << Causa::Pasta;
    QTest::newRow("arquivo só para leitura") << Causa::SoLeitura;
    QTest::newRow("pasta de dados sumiu") << Causa::PastaSumiu;
}

// "Salva" when the winners file cannot be written: one box, as the rule tells a
// refusal; the name typed stays on screen and nothing is written over what stands
// there; once the cause is gone the next "Salva" writes it.
void TestReportWindow::salvaRecusada()
{
    QFETCH(Causa, causa);
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    gravaSorteio({{1, QStringLiteral("Moto"), {5}}});
    gravaGanhadores(1, {kNumA});
    const QString arquivo = pasta.filePath(arquivos::Ganha::nome(1));
    Janela j;
    j.digitaNome(QStringLiteral("Dora"));
    {
        Obstaculo obstaculo(causa, pasta, arquivo);
        QVERIFY(obstaculo.posto());
        j.clica("BitBtn1");
        QCOMPARE(obstaculo.mudou(), QString());
        QVERIFY(obstaculo.tira());
        QCOMPARE(dialogos.messages().size(), 1);
        confereCaixa(dialogos.lastMessage(), arquivo, obstaculo.tipo(), obstaculo.guardado());
    }
    QCOMPARE(j.nome(), QStringLiteral("Dora"));
    j.clica("BitBtn1");
    QCOMPARE(dialogos.messages().size(), 1);
    QCOMPARE(nomesNoArquivo(1).value(kNumA), QStringLiteral("Dora"));
}

namespace {

enum class Ato { Salva, OutroGanhador, OutroPremio, Emite, Fecha };

} // namespace

Q_DECLARE_METATYPE(Ato)

void TestReportWindow::umaCaixaPorAto_data()
{
    QTest::addColumn<Ato>("ato");
    QTest::addColumn<bool>("digita");
    const std::pair<const char *, Ato> atos[] = {
        {"Salva", Ato::Salva},          {"outro ganhador", Ato::OutroGanhador}, {"outro prêmio", Ato::OutroPremio},
        {"Emite o relatório", Ato::Emite}, {"fechar", Ato::Fecha}};
    for (const auto &[nome, ato] : atos) {
        QTest::addRow("%s, nome digitado", nome) << ato << true;
        QTest::addRow("%s, nada digitado", nome) << ato << false;
    }
}

// Each act of the report window on a full disk: one box at most, naming the winners
// file (and, for the report, the report's data) once, with what is kept, the remedy
// once and the system's text last; nothing typed, nothing to write and nothing told
// (but the report, which is not emitted). Once the disk has room, the next chance
// writes what was typed.
void TestReportWindow::umaCaixaPorAto()
{
    QFETCH(Ato, ato);
    QFETCH(bool, digita);
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    gravaSorteio({{1, QStringLiteral("Moto"), {5}}, {2, QStringLiteral("TV"), {9}}});
    gravaGanhadores(1, {kNumA, kNumB});
    gravaGanhadores(2, {QStringLiteral("000042-6 A")});
    const QString arquivo = pasta.filePath(arquivos::Ganha::nome(1));
    const QString todos = pasta.filePath(arquivos::TodosG::kNome);
    const QByteArray antes = fileBytes(arquivo);
    Janela j;
    if (digita)
        j.digitaNome(QStringLiteral("Dora"));
    {
        Obstaculo discoCheio(Causa::DiscoCheio, pasta, arquivo);
        QVERIFY(discoCheio.posto());
        switch (ato) {
        case Ato::Salva:
            j.clica("BitBtn1");
            break;
        case Ato::OutroGanhador:
            j.escolhe(QStringLiteral("GridGanha"), 1);
            QCOMPARE(component<QLabel>(j.form, QStringLiteral("LabelCartela"))->text(), QStringLiteral("Cartela ") + kNumB);
            break;
        case Ato::OutroPremio:
            j.escolhe(QStringLiteral("GridPremios"), 1);
            QCOMPARE(component<QLabel>(j.form, QStringLiteral("LabelG"))->text(),
                     QStringLiteral("Ganhadores do 2o. prêmio"));
            break;
        case Ato::Emite:
            j.clica("ButtonEmite");
            break;
        case Ato::Fecha:
            QVERIFY(j.form->close());   // closing loses nothing: it is not refused
            QVERIFY(!j.form->isVisible());
            QVERIFY(!j.form->TableGanha->active());
            break;
        }
        QVERIFY(discoCheio.tira());
    }
    QCOMPARE(fileBytes(arquivo), antes);
    const bool caixa = digita || ato == Ato::Emite;
    QCOMPARE(dialogos.messages().size(), caixa ? 1 : 0);
    if (ato == Ato::Emite) {
        QVERIFY(dialogos.previews().isEmpty());
        const QString t = dialogos.lastMessage().text;
        QVERIFY2(t.startsWith(QStringLiteral("O relatório não foi emitido")), qPrintable(t));
        QVERIFY2(t.count(todos) == 1, qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("emita o relatório de novo")), qPrintable(t));
        QCOMPARE(t.contains(arquivo), digita);
        QCOMPARE(dialogos.lastMessage().icon, kvr::MsgIcon::Error);
        QCOMPARE(t.count(QStringLiteral("Libere espaço")), 1);
        QVERIFY2(!t.contains(QStringLiteral("tente de novo")), qPrintable(t));
    }
    if (digita)
        confereCaixa(dialogos.lastMessage(), arquivo, kvr::FailureKind::FileTooLarge,
                     QStringLiteral("os dados digitados dos ganhadores do 1o. prêmio"));
    if (!digita)
        return;

    // What was typed is still there, and the next chance writes it.
    switch (ato) {
    case Ato::Salva:
    case Ato::Emite:
        QCOMPARE(j.nome(), QStringLiteral("Dora"));
        j.clica("BitBtn1");
        break;
    case Ato::OutroGanhador:
        j.escolhe(QStringLiteral("GridGanha"), 0);   // nothing new to write
        QCOMPARE(j.nome(), QStringLiteral("Dora"));
        QCOMPARE(nomesNoArquivo(1).value(kNumA), QString());
        j.clica("BitBtn1");
        break;
    case Ato::OutroPremio:
        j.escolhe(QStringLiteral("GridPremios"), 0);
        break;
    case Ato::Fecha:
        DM->reabreParaRelatorio();   // "Relatório", as the main window opens the window
        QVERIFY(showActive(j.form));
        break;
    }
    QCOMPARE(dialogos.messages().size(), 1);
    QCOMPARE(j.nome(), QStringLiteral("Dora"));
    QCOMPARE(nomesNoArquivo(1).value(kNumA), QStringLiteral("Dora"));
}

// The window closed with a name the full disk refused: the exit asks before it is
// lost, naming the winners file and the details typed, and leaves it as it is; with
// room, it writes it.
// The window's own table is never written behind the winners unit's back.
void TestReportWindow::saidaComDadosGuardados()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    gravaSorteio({{1, QStringLiteral("Moto"), {5}}});
    gravaGanhadores(1, {kNumA});
    const QString arquivo = pasta.filePath(arquivos::Ganha::nome(1));
    const QByteArray antes = fileBytes(arquivo);
    Janela j({}, Aplicacao::Menu);
    j.digitaNome(QStringLiteral("Dora"));
    Obstaculo discoCheio(Causa::DiscoCheio, pasta, arquivo);
    QVERIFY(discoCheio.posto());
    QVERIFY(j.form->close());
    QCOMPARE(dialogos.messages().size(), 1);

    dialogos.clearRequests();
    dialogos.answerYes().answerNo();
    QVERIFY(!FormMenu->close());
    QCOMPARE(dialogos.messages().size(), 2);
    const QString pergunta = dialogos.lastMessage().text;
    // Named as the first box named it: the details typed, not a winner unrecorded.
    for (const QString &parte : {QStringLiteral("\"%1\" (os dados digitados do ganhador do 1o. prêmio)").arg(arquivo),
                                 QStringLiteral("Sair mesmo assim?")})
        QVERIFY2(pergunta.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + pergunta));
    QVERIFY2(!pergunta.contains(QStringLiteral("1 ganhador")), qPrintable(pergunta));
    QCOMPARE(fileBytes(arquivo), antes);

    QVERIFY(discoCheio.tira());
    dialogos.clearRequests();
    dialogos.answerYes();
    FormMenu->close();
    QCOMPARE(dialogos.messageTexts(), QStringList{QStringLiteral("Confirma a saida do sistema? ")});
    for (kvr::ClientDataSet *t : conjuntosDasJanelas())
        QVERIFY2(!t->active(), qPrintable(t->objectName()));
    QCOMPARE(nomesNoArquivo(1).value(kNumA), QStringLiteral("Dora"));
}

// A name the winners file refuses (a link in its place) on an otherwise sound disk:
// "Emite o relatório" tells once that it is kept and prints it all the same; the
// window's return from the preview tells nothing more.
void TestReportWindow::relatorioComDadosGuardados()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    gravaSorteio({{1, QStringLiteral("Moto"), {5}}});
    gravaGanhadores(1, {kNumA});
    const QString arquivo = pasta.filePath(arquivos::Ganha::nome(1));
    Janela j;
    j.digitaNome(QStringLiteral("Dora"));
    Obstaculo link(Causa::LinkParaNada, pasta, arquivo);
    QVERIFY(link.posto());
    j.clica("ButtonEmite");
    QCOMPARE(dialogos.messages().size(), 1);
    confereCaixa(dialogos.lastMessage(), arquivo, kvr::FailureKind::SymbolicLink, link.guardado());
    QCOMPARE(dialogos.previews().size(), 1);
    kvr::ClientDataSet todos;
    todos.setFileName(arquivos::TodosG::kNome);
    todos.open();
    QCOMPARE(todos.fieldValue(campo::kNome).toString(), QStringLiteral("Dora"));
    QCOMPARE(link.mudou(), QString());
    QCOMPARE(j.nome(), QStringLiteral("Dora"));
}

// The window closed with a name the full disk refused, then the draw's next check of
// that prize (the winners it rebuilds): the check carries the name kept into the
// winners it writes.
void TestReportWindow::conferenciaLevaOsDadosGuardados()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    gravaSorteio({{1, QStringLiteral("Moto"), {5}}});
    gravaGanhadores(1, {kNumA});
    const QString arquivo = pasta.filePath(arquivos::Ganha::nome(1));
    Janela j;
    j.digitaNome(QStringLiteral("Dora"));
    {
        Obstaculo discoCheio(Causa::DiscoCheio, pasta, arquivo);
        QVERIFY(discoCheio.posto());
        QVERIFY(j.form->close());
    }
    QCOMPARE(dialogos.messages().size(), 1);

    ganhadores::DetalhesGuardados recebidos;
    AtoDoOperador ato(QuandoSeGrava::NoSorteio);
    DM->ganhadores().reescreve(
        1, 1,
        [&recebidos](const ganhadores::DetalhesGuardados &detalhes, const ganhadores::Guarda &guarda) {
            recebidos = detalhes;
            std::array<QString, arquivos::Ganha::Campos> textos;
            textos[arquivos::Ganha::Numero] = kNumA;
            textos[arquivos::Ganha::Nome] = detalhes.value(kNumA)[0];
            std::array<QStringView, arquivos::Ganha::Campos> vistas;
            for (size_t i = 0; i < vistas.size(); ++i)
                vistas[i] = textos[i];
            guarda(vistas);
            return detalhes;
        },
        ato);
    QCOMPARE(ato.encerra(), QString());
    QCOMPARE(recebidos.value(kNumA)[0], QStringLiteral("Dora"));
    QCOMPARE(nomesNoArquivo(1).value(kNumA), QStringLiteral("Dora"));
    // Nothing is left kept: another chance finds nothing to write.
    const std::optional<kvr::FileVersion> escrito = kvr::fileVersion(arquivo);
    AtoDoOperador depois(QuandoSeGrava::NoSorteio);
    DM->ganhadores().gravaPendentes(depois);
    QCOMPARE(depois.encerra(), QString());
    QCOMPARE(kvr::fileVersion(arquivo), escrito);
}

void TestReportWindow::danificadoNoLugar_data()
{
    QTest::addColumn<Ato>("ato");
    QTest::newRow("Salva") << Ato::Salva;
    QTest::newRow("outro ganhador") << Ato::OutroGanhador;
    QTest::newRow("outro prêmio") << Ato::OutroPremio;
    QTest::newRow("Emite o relatório") << Ato::Emite;
    QTest::newRow("fechar") << Ato::Fecha;
}

// A damaged file put in the winners file's place while the window shows its prize:
// the act that writes the name typed sets it aside under a name of its own, which the
// box gives, and only then writes; the damaged bytes are never written over.
void TestReportWindow::danificadoNoLugar()
{
    QFETCH(Ato, ato);
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    gravaSorteio({{1, QStringLiteral("Moto"), {5}}, {2, QStringLiteral("TV"), {9}}});
    gravaGanhadores(1, {kNumA, kNumB});
    gravaGanhadores(2, {QStringLiteral("000042-6 A")});
    const QByteArray estragado("estragado");
    Janela j;
    j.digitaNome(QStringLiteral("Dora"));
    QVERIFY(pasta.write(arquivos::Ganha::nome(1), estragado));
    switch (ato) {
    case Ato::Salva:
        j.clica("BitBtn1");
        break;
    case Ato::OutroGanhador:
        j.escolhe(QStringLiteral("GridGanha"), 1);
        break;
    case Ato::OutroPremio:
        j.escolhe(QStringLiteral("GridPremios"), 1);
        break;
    case Ato::Emite:
        j.clica("ButtonEmite");
        QCOMPARE(dialogos.previews().size(), 1);
        break;
    case Ato::Fecha:
        QVERIFY(j.form->close());
        break;
    }
    const QStringList copias = QDir(pasta.path()).entryList({QStringLiteral("ganha1-danificado-*")});
    QCOMPARE(copias.size(), 1);
    QCOMPARE(fileBytes(pasta.filePath(copias.first())), estragado);
    QCOMPARE(dialogos.messages().size(), 1);
    const QString t = dialogos.lastMessage().text;
    QVERIFY2(t.contains(QStringLiteral("\"%1\" estava danificado e foi guardado como \"%2\"")
                            .arg(pasta.filePath(arquivos::Ganha::nome(1)), pasta.filePath(copias.first()))),
             qPrintable(t));
    QCOMPARE(nomesNoArquivo(1).value(kNumA), QStringLiteral("Dora"));
}

void TestReportWindow::arquivoDanificado_data()
{
    QTest::addColumn<bool>("encerrado");   // prize 2 was won
    QTest::newRow("prêmio encerrado") << true;
    QTest::newRow("prêmio sem ganhador") << false;
}

// A damaged winners file found when the report is emitted, with nothing of its prize
// held: it is set aside under a name of its own, which the box gives with the system's
// text. A prize won is then a prize without its file: named, and the report is not
// emitted without its winners; a prize nobody won has none to lose.
void TestReportWindow::arquivoDanificado()
{
    QFETCH(bool, encerrado);
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    gravaSorteio({{1, QStringLiteral("Moto"), {5}}, {2, QStringLiteral("TV"), {9}}});
    if (encerrado) {
        kvr::ClientDataSet t;
        t.setFileName(arquivos::Sorteio::kNome);
        t.open();
        QVERIFY(t.locate(campo::kPremio, {2}));
        t.edit();
        t.setFieldValue(campo::kSituacao, arquivos::Sorteio::kEncerrado);
        t.post();
        t.close();
    }
    gravaGanhadores(1, {kNumA});
    pasta.write(arquivos::Ganha::nome(2), QByteArray("damaged winners"));
    pasta.write(arquivos::TodosG::kNome, QByteArray("earlier report"));
    Janela j;
    QTest::mouseClick(component(j.form, QStringLiteral("ButtonEmite")), Qt::LeftButton);
    const QStringList copias = QDir(pasta.path()).entryList({QStringLiteral("ganha2-danificado-*")});
    QCOMPARE(copias.size(), 1);
    QCOMPARE(fileBytes(pasta.filePath(copias.first())), QByteArray("damaged winners"));
    QVERIFY(!QFileInfo::exists(pasta.filePath(arquivos::Ganha::nome(2))));
    QCOMPARE(dialogos.messages().size(), 1);
    const QString t = dialogos.lastMessage().text;
    for (const QString &parte :
         {QStringLiteral("\"%1\" estava danificado e foi guardado como \"%2\"")
              .arg(pasta.filePath(arquivos::Ganha::nome(2)), pasta.filePath(copias.first())),
          QStringLiteral("Detalhe técnico: ")})
        QVERIFY2(t.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + t));
    if (encerrado) {
        QVERIFY2(t.contains(QStringLiteral("O 2o. prêmio foi encerrado com ganhador")) && t.contains(QStringLiteral(
                                                                                               "O relatório não foi emitido")),
                 qPrintable(t));
        QVERIFY(dialogos.previews().isEmpty());
        QCOMPARE(fileBytes(pasta.filePath(arquivos::TodosG::kNome)), QByteArray("earlier report"));
    } else {
        QCOMPARE(dialogos.previews().size(), 1);
    }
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
