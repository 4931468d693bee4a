// One newest copy of each prize's winners, driven as the operator drives the program
// through its main window: the draw's check and the report window's details are one
// copy, which "Sorteio", "Relatório" and the exit show and write; an older copy never
// takes its place, a winners file deleted comes back from it, a won prize whose file
// is gone is never shown as won by nobody, and a file at its name that is not a
// winners file of ours is set aside, whatever the act.
#include "app/KVR4471.h"
#include "app/UnitMenu.h"
#include "draw/DrawFixture.h"
#include "reports/UnitRel.h"
#include "support/Components.h"
#include "support/Files.h"
#include "support/Modal.h"
#include "support/NonRegularFiles.h"
#include "support/PeloMenu.h"
#include "support/SaidaDoMenu.h"

#include <QDir>
#include <QPushButton>

#include <optional>

namespace {

const QString kGanhador = QStringLiteral("001234-3 ");

// The name of the winner in the winners file; "(sem arquivo)" when it cannot be read,
// "(sem ganhador)" when the winner is not in it.
QString nomeNoArquivo(const QString &caminho)
{
    try {
        for (const kvr::DataSetRecord &r : kvr::DataSetFile::load(caminho).records)
            if (r[arquivos::Ganha::Numero].toString() == kGanhador)
                return r[arquivos::Ganha::Nome].toString();
    } catch (const kvr::Error &) {
        return QStringLiteral("(sem arquivo)");
    }
    return QStringLiteral("(sem ganhador)");
}

void clica(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// The name typed into the report window's first edit, as the operator types it.
void digitaNome(TFormRel *r, const QString &nome)
{
    QLineEdit *edit = r->DBEdit[0];
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, nome);
}

// A click on a row of one of the report window's grids.
void escolhe(QTableView *grade, int linha)
{
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                      grade->visualRect(grade->model()->index(linha, 0)).center());
}

// What stands at the winners file's name in place of the file.
enum class Lugar { Link, Pasta };
// What the draw does between the report window's "Salva" and the exit.
enum class Entre { SorteioAbertoEFechado, OutroPremio, MesmoPremio };
// The chance that finds the winners file deleted.
enum class Chance { SelecaoDeOutro, SelecaoDoMesmo, Relatorio, Saida };
// The act that finds a file of ours replaced by one that is not.
enum class Ato { Pedra, SelecaoDoMesmo, SelecaoDeOutro, Relatorio, Salva, OutroPremioNoRelatorio, Emite, FechaRelatorio,
                 Saida };

} // namespace

Q_DECLARE_METATYPE(Lugar)
Q_DECLARE_METATYPE(Entre)
Q_DECLARE_METATYPE(Chance)
Q_DECLARE_METATYPE(Ato)

class TestCopiaDosGanhadores : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { CarregaTodasCartelas(); }
    void init() { m_menu.inicia(); }
    void cleanup() { m_menu.encerra(); }

    void guardadosNaoSePerdem_data();
    void guardadosNaoSePerdem();
    void arquivoApagadoVoltaDaCopia_data();
    void arquivoApagadoVoltaDaCopia();
    void ganhoSemArquivoNemCopia_data();
    void ganhoSemArquivoNemCopia();
    void arquivoQueNaoENossoFicaAParte_data();
    void arquivoQueNaoENossoFicaAParte();

private:
    // The report window's "Salva" with the name typed for the winner of the prize it
    // opens on.
    void salvaNome(const QString &nome);
    QString arquivo(int premio) const { return m_menu.pasta->filePath(arquivos::naPasta(arquivos::Ganha::nome(premio))); }

    PeloMenu m_menu;
};

void TestCopiaDosGanhadores::salvaNome(const QString &nome)
{
    m_menu.noRelatorio([&nome](TFormRel *r) {
        digitaNome(r, nome);
        clica(r->BitBtn1);
    });
}

void TestCopiaDosGanhadores::guardadosNaoSePerdem_data()
{
    QTest::addColumn<Lugar>("lugar");
    QTest::addColumn<Entre>("entre");
    const std::pair<const char *, Lugar> lugares[] = {{"link", Lugar::Link}, {"pasta", Lugar::Pasta}};
    const std::pair<const char *, Entre> entres[] = {{"\"Sorteio\" aberto e fechado", Entre::SorteioAbertoEFechado},
                                                     {"outro prêmio selecionado", Entre::OutroPremio},
                                                     {"o mesmo prêmio selecionado de novo", Entre::MesmoPremio}};
    for (const auto &[nomeLugar, lugar] : lugares)
        for (const auto &[nomeEntre, entre] : entres)
            QTest::addRow("%s, %s", nomeLugar, nomeEntre) << lugar << entre;
}

// Prize 1 won in the draw, its winner on disk; in "Relatório", a link or a folder at
// its winners file and a name typed: "Salva" says the name is kept. The draw then
// (opened and closed, another prize selected, or the prize selected again) never puts
// its older copy in the name's place: a later box, and "Relatório" while the link
// stands, name the details typed; once it is gone, the exit writes the winner with
// the name and asks nothing.
void TestCopiaDosGanhadores::guardadosNaoSePerdem()
{
    QFETCH(Lugar, lugar);
    QFETCH(Entre, entre);
    m_menu.preparaSorteio(2);
    m_menu.ganha(1);
    const QString caminho = arquivo(1);
    const QString guardados = QStringLiteral("\"%1\" (os dados digitados do ganhador do 1o. prêmio)").arg(caminho);
    std::optional<LaidTarget> link;
    m_menu.noRelatorio([&](TFormRel *r) {
        QVERIFY(QFile::remove(caminho));
        if (lugar == Lugar::Link)
            QVERIFY(link.emplace(UnsafeTarget::LinkToNothing, caminho).laid());
        else
            QVERIFY(QDir().mkdir(caminho));
        digitaNome(r, QStringLiteral("Dora"));
        clica(r->BitBtn1);
    });
    // "Salva", then the window's close: each says it again.
    QStringList ditas = caixas(*m_menu.dialogos);
    QCOMPARE(ditas.size(), 2);
    for (const QString &texto : std::as_const(ditas))
        QVERIFY2(texto.contains(guardados) && texto.contains(QStringLiteral("Continua guardado no sistema")),
                 qPrintable(texto));

    m_menu.dialogos->clearRequests();
    m_menu.noSorteio([entre, this](TFormSorteio *w) {
        if (entre == Entre::OutroPremio) {
            selecionaPremio(w, 2);
        } else if (entre == Entre::MesmoPremio) {
            m_menu.dialogos->answerNo();   // not restarted: its check runs again
            selecionaPremio(w, 1);
            QCOMPARE(w->PanelGanhou->text(), QStringLiteral("1"));
        }
    });
    ditas = caixas(*m_menu.dialogos);
    QCOMPARE(ditas.size(), entre == Entre::SorteioAbertoEFechado ? 0 : 1);
    for (const QString &texto : std::as_const(ditas))
        QVERIFY2(texto.contains(guardados) && !texto.contains(QStringLiteral("1 ganhador")), qPrintable(texto));

    // "Relatório" while it still stands: not opened, and said why.
    m_menu.dialogos->clearRequests();
    QCOMPARE(closeModalOpenedBy([] { clica(FormMenu->LabelRel); }), QString());
    ditas = caixas(*m_menu.dialogos);
    QCOMPARE(ditas.size(), 1);
    QVERIFY2(ditas.first().startsWith(QStringLiteral("O relatório não foi aberto")) && ditas.first().contains(guardados),
             qPrintable(ditas.first()));

    if (link)
        QCOMPARE(link->changed(), QString());
    else
        QVERIFY(QFileInfo(caminho).isDir() && QDir(caminho).isEmpty());
    link.reset();
    QVERIFY(lugar == Lugar::Link || QDir().rmdir(caminho));
    QVERIFY(m_menu.saiSemPergunta());
    QCOMPARE(nomeNoArquivo(caminho), QStringLiteral("Dora"));
}

void TestCopiaDosGanhadores::arquivoApagadoVoltaDaCopia_data()
{
    QTest::addColumn<bool>("seguiu");   // the draw went on to prize 2 before the name was typed
    QTest::addColumn<Chance>("chance");
    const std::pair<const char *, Chance> chances[] = {{"seleção de outro prêmio", Chance::SelecaoDeOutro},
                                                       {"seleção do mesmo prêmio", Chance::SelecaoDoMesmo},
                                                       {"relatório", Chance::Relatorio},
                                                       {"saída", Chance::Saida}};
    for (bool seguiu : {false, true})
        for (const auto &[nome, chance] : chances)
            QTest::addRow("%s, %s", seguiu ? "o sorteio seguiu para o 2o. prêmio" : "o sorteio no 1o. prêmio", nome)
                << seguiu << chance;
}

// Prize 1 won, the name typed and saved in "Relatório", then its winners file deleted
// from outside: the next chance writes it again from the newest copy, the name with
// it, saying nothing; "Relatório" shows and prints the winner with the name.
void TestCopiaDosGanhadores::arquivoApagadoVoltaDaCopia()
{
    QFETCH(bool, seguiu);
    QFETCH(Chance, chance);
    m_menu.preparaSorteio(2);
    m_menu.ganha(1);
    if (seguiu)
        m_menu.noSorteio([](TFormSorteio *w) { selecionaPremio(w, 2); });
    salvaNome(QStringLiteral("Dora"));
    const QString caminho = arquivo(1);
    QCOMPARE(nomeNoArquivo(caminho), QStringLiteral("Dora"));
    QVERIFY(QFile::remove(caminho));
    m_menu.dialogos->clearRequests();

    switch (chance) {
    case Chance::SelecaoDeOutro:
        m_menu.noSorteio([seguiu, this](TFormSorteio *w) {
            if (seguiu)
                m_menu.dialogos->answerNo();   // prize 2 exists: not restarted
            selecionaPremio(w, 2);
        });
        break;
    case Chance::SelecaoDoMesmo:
        m_menu.noSorteio([this](TFormSorteio *w) {
            m_menu.dialogos->answerNo();
            selecionaPremio(w, 1);
            QCOMPARE(w->PanelGanhou->text(), QStringLiteral("1"));
        });
        break;
    case Chance::Relatorio:
        m_menu.noRelatorio([](TFormRel *r) {
            QCOMPARE(r->LabelCartela->text(), QStringLiteral("Cartela ") + kGanhador);
            QCOMPARE(r->DBEdit[0]->text(), QStringLiteral("Dora"));
            clica(r->ButtonEmite);
        });
        QCOMPARE(m_menu.dialogos->previews().size(), 1);
        break;
    case Chance::Saida:
        QVERIFY(m_menu.saiSemPergunta());
        break;
    }
    QCOMPARE(caixas(*m_menu.dialogos), QStringList());
    QCOMPARE(nomeNoArquivo(caminho), QStringLiteral("Dora"));
    if (chance == Chance::Relatorio) {
        kvr::ClientDataSet todos;
        todos.setFileName(arquivos::TodosG::kNome);
        todos.open();
        QCOMPARE(todos.recordCount(), 1);
        QCOMPARE(todos.fieldValue(campo::kNome).toString(), QStringLiteral("Dora"));
    }
}

void TestCopiaDosGanhadores::ganhoSemArquivoNemCopia_data()
{
    QTest::addColumn<bool>("relatorio");   // else "Sorteio"
    QTest::newRow("relatório") << true;
    QTest::newRow("sorteio") << false;
}

// Prize 1 won and its winner named in one run; before the next, its winners file is
// deleted. Nothing of it is in the program: "Relatório" never shows or prints the
// prize as won by nobody (it names the file and what to do, and the report is not
// emitted); "Sorteio" builds the winners again from the calls and says that the
// details typed could not be recovered.
void TestCopiaDosGanhadores::ganhoSemArquivoNemCopia()
{
    QFETCH(bool, relatorio);
    m_menu.preparaSorteio(1);
    m_menu.ganha(1);
    salvaNome(QStringLiteral("Dora"));
    QVERIFY(m_menu.saiSemPergunta());
    EncerraAplicacao();
    const QString caminho = arquivo(1);
    QVERIFY(QFile::remove(caminho));
    m_menu.dialogos->clearRequests();
    QVERIFY(IniciaAplicacao());
    FormMenu->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormMenu));

    if (relatorio) {
        m_menu.noRelatorio([](TFormRel *r) {
            QCOMPARE(r->GridGanha->model()->rowCount(), 0);
            clica(r->ButtonEmite);
        });
        QCOMPARE(m_menu.dialogos->previews().size(), 0);
        const QStringList ditas = caixas(*m_menu.dialogos);
        QCOMPARE(ditas.size(), 2);   // at the prize shown, then at "Emite o relatório"
        for (const QString &texto : ditas)
            for (const QString &parte : {QStringLiteral("O 1o. prêmio foi encerrado com ganhador"), caminho,
                                         QStringLiteral("selecione o 1o. prêmio e responda \"Não\"")})
                QVERIFY2(texto.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + texto));
        QVERIFY2(ditas.last().startsWith(QStringLiteral("O relatório não foi emitido")), qPrintable(ditas.last()));
        QVERIFY(!QFileInfo::exists(caminho));
        return;
    }
    m_menu.noSorteio([this](TFormSorteio *w) {
        m_menu.dialogos->answerNo();
        selecionaPremio(w, 1);
        QCOMPARE(w->PanelGanhou->text(), QStringLiteral("1"));
    });
    const QStringList ditas = caixas(*m_menu.dialogos);
    QCOMPARE(ditas.size(), 1);
    for (const QString &parte : {caminho, QStringLiteral("refeitos a partir das pedras chamadas"),
                                 QStringLiteral("não puderam ser recuperados")})
        QVERIFY2(ditas.first().contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + ditas.first()));
    QCOMPARE(nomeNoArquivo(caminho), QString());
}

void TestCopiaDosGanhadores::arquivoQueNaoENossoFicaAParte_data()
{
    QTest::addColumn<Ato>("ato");
    QTest::addColumn<bool>("danificado");   // else a data file of other fields, with records
    const std::pair<const char *, Ato> atos[] = {
        {"uma pedra", Ato::Pedra},
        {"o mesmo prêmio selecionado de novo", Ato::SelecaoDoMesmo},
        {"outro prêmio selecionado", Ato::SelecaoDeOutro},
        {"\"Relatório\"", Ato::Relatorio},
        {"\"Salva\"", Ato::Salva},
        {"outro prêmio no relatório", Ato::OutroPremioNoRelatorio},
        {"\"Emite o relatório\"", Ato::Emite},
        {"o relatório fechado", Ato::FechaRelatorio},
        {"a saída", Ato::Saida}};
    for (const auto &[nome, ato] : atos) {
        QTest::addRow("premios.cds copiado, %s", nome) << ato << false;
        QTest::addRow("danificado, %s", nome) << ato << true;
    }
}

// A file put at prize 1's winners file's name that holds something and is not a
// winners file of ours (a copy of premios.cds, or a damaged file): every act that
// writes the winners sets it aside under a name of its own, tells that name in its
// one box, and writes the winners; the copy keeps the file's bytes.
void TestCopiaDosGanhadores::arquivoQueNaoENossoFicaAParte()
{
    QFETCH(Ato, ato);
    QFETCH(bool, danificado);
    m_menu.preparaSorteio(2);
    m_menu.ganha(1);
    const QString caminho = arquivo(1);
    const QByteArray bytes = danificado ? QByteArray("estragado") : fileBytes(m_menu.pasta->filePath(QStringLiteral("premios.cds")));
    const auto poe = [&] { QVERIFY(m_menu.pasta->write(arquivos::naPasta(arquivos::Ganha::nome(1)), bytes)); };
    const bool doRelatorio = ato == Ato::Salva || ato == Ato::OutroPremioNoRelatorio || ato == Ato::Emite
                             || ato == Ato::FechaRelatorio;
    if (ato == Ato::OutroPremioNoRelatorio)
        m_menu.noSorteio([](TFormSorteio *w) { selecionaPremio(w, 2); });   // a second prize for the report to show
    m_menu.dialogos->clearRequests();

    switch (ato) {
    case Ato::Pedra:
    case Ato::SelecaoDoMesmo:
    case Ato::SelecaoDeOutro:
        m_menu.noSorteio([&](TFormSorteio *w) {
            if (ato != Ato::Pedra)
                poe();
            if (ato != Ato::SelecaoDeOutro)
                m_menu.dialogos->answerNo();   // prize 1 is not restarted
            selecionaPremio(w, ato == Ato::SelecaoDeOutro ? 2 : 1);
            if (ato != Ato::Pedra)
                return;
            clica(w->PanelSel);
            poe();
            int outra = 1;
            while (numerosDoCartao(1234, 0).contains(outra))
                ++outra;
            chamaPedra(w, outra);
        });
        break;
    case Ato::Relatorio:
        poe();
        QCOMPARE(closeModalOpenedBy([] { clica(FormMenu->LabelRel); }), QStringLiteral("FormRel"));
        break;
    case Ato::Saida:
        poe();
        m_menu.dialogos->answerYes();
        QVERIFY(fechaOMenu());
        break;
    default:
        m_menu.noRelatorio([&](TFormRel *r) {
            digitaNome(r, QStringLiteral("Dora"));
            poe();
            switch (ato) {
            case Ato::Salva:
                clica(r->BitBtn1);
                break;
            case Ato::OutroPremioNoRelatorio:
                escolhe(r->GridPremios, 1);
                QCOMPARE(r->LabelG->text(), QStringLiteral("Ganhadores do 2o. prêmio"));
                break;
            case Ato::Emite:
                clica(r->ButtonEmite);
                QCOMPARE(m_menu.dialogos->previews().size(), 1);
                break;
            default:
                QVERIFY(r->close());
                break;
            }
            QCOMPARE(caixas(*m_menu.dialogos).size(), 1);   // in the act itself
        });
        break;
    }

    const QStringList copias =
        QDir(m_menu.pasta->path())
            .entryList({danificado ? QStringLiteral("ganha1-danificado-*.cds") : QStringLiteral("ganha1-outro-formato-*.cds")});
    QCOMPARE(copias.size(), 1);
    QCOMPARE(fileBytes(m_menu.pasta->filePath(copias.first())), bytes);
    const QStringList ditas = caixas(*m_menu.dialogos);
    QCOMPARE(ditas.size(), 1);
    QVERIFY2(ditas.first().contains(QStringLiteral("\"ganha1.cds\" %1 e foi guardado como \"%2\"")
                                        .arg(danificado ? QStringLiteral("estava danificado")
                                                        : QStringLiteral("não era um arquivo de ganhadores (os campos "
                                                                         "dele são de outro arquivo de dados)"),
                                             copias.first())),
             qPrintable(ditas.first()));
    QCOMPARE(nomeNoArquivo(caminho), doRelatorio ? QStringLiteral("Dora") : QString());
}

QTEST_MAIN(TestCopiaDosGanhadores)
#include "tst_copiadosganhadores.moc"
