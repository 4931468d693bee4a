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
#include "support/LimiteDeArquivo.h"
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

// What stood at a winners file's name when the program started.
enum class Antes { Danificado, OutroArquivo, SemCartela, DeOutroLugar };
// The act that finds it.
enum class AtoAntes { Relatorio, Salva, Emite, Sorteio };
// What the operator put at a winners file's name while the details typed waited.
enum class Posto { CopiaAntiga, OutraNoite, Danificado, OMesmo };
// Why the details waited: a link in the file's place, or a full disk.
enum class Espera { Link, DiscoCheio };
// The act that finds it.
enum class AtoPosto { Relatorio, SelecaoDeOutro, Saida };

// A data file of the fields and records given, as bytes.
QByteArray arquivoDeDados(const QList<kvr::FieldDef> &campos, const std::vector<kvr::DataSetRecord> &registros)
{
    kvr::DataSetTable t;
    t.fields = campos;
    t.records = registros;
    return kvr::DataSetFile::serialize(t);
}

// A winners file of the program's own fields: each card with the name given.
QByteArray arquivoDeGanhadores(const QList<std::pair<QString, QString>> &ganhadores)
{
    std::vector<kvr::DataSetRecord> registros;
    for (const auto &[cartela, nome] : ganhadores) {
        kvr::DataSetRecord r(size_t(arquivos::Ganha::Campos));
        if (!cartela.isNull())
            r[arquivos::Ganha::Numero] = cartela;
        r[arquivos::Ganha::Nome] = nome;
        registros.push_back(std::move(r));
    }
    return arquivoDeDados(arquivos::Ganha::campos(), registros);
}

// The files set aside beside `caminho`, with the mark given ("danificado", ...).
QStringList aParte(const QString &caminho, const QString &marca)
{
    const QFileInfo f(caminho);
    QStringList l;
    for (const QString &nome :
         f.dir().entryList({QStringLiteral("%1-%2-*").arg(f.completeBaseName(), marca)}, QDir::Files))
        l << f.dir().filePath(nome);
    return l;
}

} // namespace

Q_DECLARE_METATYPE(Antes)
Q_DECLARE_METATYPE(AtoAntes)
Q_DECLARE_METATYPE(Posto)
Q_DECLARE_METATYPE(Espera)
Q_DECLARE_METATYPE(AtoPosto)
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
    void oQueEstavaAntesDoInicio_data();
    void oQueEstavaAntesDoInicio();
    void postoEnquantoOsDadosEsperam_data();
    void postoEnquantoOsDadosEsperam();
    void postoComAJanelaAberta_data();
    void postoComAJanelaAberta();
    void saidaNomeiaOsGanhadoresSemArquivo();
    void pastaNoLugarDitaUmaVez();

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
    // The winner is in no file while the link or the folder stands: it is named with
    // the details typed.
    const QString guardados = QStringLiteral("\"%1\" (1 ganhador do 1o. prêmio e os dados digitados dele)").arg(caminho);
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
        QVERIFY2(texto.contains(guardados) && !texto.contains(QStringLiteral("(1 ganhador do 1o. prêmio)")),
                 qPrintable(texto));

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
    QVERIFY2(ditas.first().contains(QStringLiteral("\"%1\" %2 e foi guardado como \"%3\"")
                                        .arg(caminho,
                                             danificado ? QStringLiteral("estava danificado")
                                                        : QStringLiteral("não era um arquivo de ganhadores (os campos "
                                                                         "dele são de outro arquivo de dados)"),
                                             m_menu.pasta->filePath(copias.first()))),
             qPrintable(ditas.first()));
    QCOMPARE(nomeNoArquivo(caminho), doRelatorio ? QStringLiteral("Dora") : QString());
}

void TestCopiaDosGanhadores::oQueEstavaAntesDoInicio_data()
{
    QTest::addColumn<Antes>("antes");
    QTest::addColumn<AtoAntes>("ato");
    const std::pair<const char *, Antes> antes[] = {{"danificado", Antes::Danificado},
                                                    {"premios.cds copiado", Antes::OutroArquivo},
                                                    {"um registro sem cartela", Antes::SemCartela},
                                                    {"ganhadores de outro lugar", Antes::DeOutroLugar}};
    const std::pair<const char *, AtoAntes> atos[] = {{"\"Relatório\"", AtoAntes::Relatorio},
                                                      {"\"Salva\"", AtoAntes::Salva},
                                                      {"\"Emite o relatório\"", AtoAntes::Emite},
                                                      {"\"Sorteio\"", AtoAntes::Sorteio}};
    for (const auto &[nomeAntes, a] : antes)
        for (const auto &[nomeAto, ato] : atos)
            QTest::addRow("%s, %s", nomeAntes, nomeAto) << a << ato;
}

// Prizes 1 and 2 won in an earlier run. Before this one, something was put at a winners
// file's name (prize 1's; prize 2's for "Emite o relatório", the report window opening
// on prize 1): a damaged file, another data file, a winners file of the program's with
// a record that names no card, or a winners file from elsewhere (other fields, found by
// name). The first act that reads it treats it as every act does: a damaged file or
// another data file is set aside under a name of its own and told with its full path
// and the system's text, and the prize is then one won without its file (the report
// window names it and does not emit the report; the draw builds the winners again from
// the calls and says the details typed are lost). Nothing blank is ever shown, printed
// or written as a winner; a winners file from elsewhere is shown as it is.
void TestCopiaDosGanhadores::oQueEstavaAntesDoInicio()
{
    QFETCH(Antes, antes);
    QFETCH(AtoAntes, ato);
    m_menu.preparaSorteio(2);
    m_menu.ganha(1);
    m_menu.ganha(2);
    QVERIFY(m_menu.saiSemPergunta());
    m_menu.encerraPrograma();

    const int premio = ato == AtoAntes::Emite ? 2 : 1;
    const QString caminho = arquivo(premio);
    QByteArray bytes;
    switch (antes) {
    case Antes::Danificado:
        bytes = QByteArray("estragado");
        break;
    case Antes::OutroArquivo:
        bytes = fileBytes(m_menu.pasta->filePath(QStringLiteral("premios.cds")));
        break;
    case Antes::SemCartela:
        bytes = arquivoDeGanhadores({{kGanhador, QStringLiteral("Dora")}, {QString(), QStringLiteral("Ninguém")}});
        break;
    case Antes::DeOutroLugar:
        bytes = arquivoDeDados({{QStringLiteral("NOME"), kvr::FieldType::String, 60},
                                {QStringLiteral("numero"), kvr::FieldType::String, 10}},
                               {{QStringLiteral("Zé"), kGanhador}});
        break;
    }
    QVERIFY(!bytes.isEmpty());
    QVERIFY(QFile::remove(caminho));
    QVERIFY(m_menu.pasta->write(QFileInfo(caminho).fileName(), bytes));
    m_menu.dialogos->clearRequests();
    m_menu.reinicia();

    int linhas = -1;   // the winners the report window shows of prize 1
    switch (ato) {
    case AtoAntes::Relatorio:
    case AtoAntes::Salva:
    case AtoAntes::Emite:
        m_menu.noRelatorio([&](TFormRel *r) {
            linhas = r->GridGanha->model()->rowCount();
            if (ato == AtoAntes::Salva)
                clica(r->BitBtn1);
            else if (ato == AtoAntes::Emite)
                clica(r->ButtonEmite);
        });
        break;
    case AtoAntes::Sorteio:
        m_menu.noSorteio([this](TFormSorteio *w) {
            m_menu.dialogos->answerNo();   // not restarted: its winners are checked again
            selecionaPremio(w, 1);
            QCOMPARE(w->PanelGanhou->text(), QStringLiteral("1"));
        });
        break;
    }
    const QStringList ditas = caixas(*m_menu.dialogos);
    const bool afastado = antes == Antes::Danificado || antes == Antes::OutroArquivo;
    const QString marca = antes == Antes::Danificado ? QStringLiteral("danificado") : QStringLiteral("outro-formato");
    const bool relatorio = ato != AtoAntes::Sorteio;
    const bool daOutroLugarNoSorteio = antes == Antes::DeOutroLugar && !relatorio;   // set aside by the write

    if (!afastado && !daOutroLugarNoSorteio) {
        QVERIFY2(ditas.isEmpty(), qPrintable(ditas.join(QStringLiteral("\n---\n"))));
        QCOMPARE(aParte(caminho, QStringLiteral("*")), QStringList());
        if (relatorio)
            QCOMPARE(linhas, 1);   // the winner; the record without a card is none
        if (ato == AtoAntes::Emite) {
            QCOMPARE(m_menu.dialogos->previews().size(), 1);
            kvr::ClientDataSet todos;
            todos.setFileName(arquivos::TodosG::kNome);
            todos.open();
            QCOMPARE(todos.recordCount(), 2);   // one winner of each prize
            QVERIFY(todos.locate(campo::kPremio, {2}));
            QCOMPARE(todos.fieldValue(campo::kNumero).toString(), kGanhador);
            QCOMPARE(todos.fieldValue(campo::kNome).toString(),
                     antes == Antes::SemCartela ? QStringLiteral("Dora") : QStringLiteral("Zé"));
        }
        if (ato == AtoAntes::Sorteio) {
            QCOMPARE(nomeNoArquivo(caminho), QStringLiteral("Dora"));
            QCOMPARE(kvr::DataSetFile::load(caminho).records.size(), size_t(1));
        } else {
            QCOMPARE(fileBytes(caminho), bytes);   // only read
        }
        return;
    }

    // Set aside, with its bytes, and told once, in the act that found it.
    const QStringList copias = aParte(caminho, daOutroLugarNoSorteio ? QStringLiteral("outro-formato") : marca);
    QCOMPARE(copias.size(), 1);
    QCOMPARE(fileBytes(copias.first()), bytes);
    QCOMPARE(ditas.size(), 1);
    const QString &texto = ditas.first();
    QStringList partes{QStringLiteral("\"%1\"").arg(caminho), QStringLiteral("foi guardado como \"%1\"").arg(copias.first())};
    if (afastado)
        partes << QStringLiteral("Detalhe técnico: ");
    if (relatorio) {
        partes << QStringLiteral("O %1o. prêmio foi encerrado com ganhador").arg(premio);
        QVERIFY(!QFileInfo::exists(caminho));   // nothing blank written in its place
        QCOMPARE(m_menu.dialogos->previews().size(), 0);
        if (premio == 1)
            QCOMPARE(linhas, 0);
        if (ato == AtoAntes::Emite)
            partes << QStringLiteral("O relatório não foi emitido");
    } else if (afastado) {
        partes << QStringLiteral("refeitos a partir das pedras chamadas") << QStringLiteral("não puderam ser recuperados");
        QCOMPARE(nomeNoArquivo(caminho), QString());
    } else {
        // A winners file from elsewhere is replaced by one of the program's own
        // fields, with the details found in it.
        QCOMPARE(nomeNoArquivo(caminho), QStringLiteral("Zé"));
    }
    for (const QString &parte : std::as_const(partes))
        QVERIFY2(texto.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + texto));
    QVERIFY2(!texto.contains(QStringLiteral("\n\nDetalhe técnico")) || texto.indexOf(QStringLiteral("Detalhe técnico"))
                                                                           > texto.lastIndexOf(QStringLiteral("\n\n")),
             qPrintable(texto));   // the system's text comes last
}

void TestCopiaDosGanhadores::postoEnquantoOsDadosEsperam_data()
{
    QTest::addColumn<Espera>("espera");
    QTest::addColumn<Posto>("posto");
    QTest::addColumn<AtoPosto>("ato");
    const std::pair<const char *, Espera> esperas[] = {{"link", Espera::Link}, {"disco cheio", Espera::DiscoCheio}};
    const std::pair<const char *, Posto> postos[] = {{"uma cópia antiga", Posto::CopiaAntiga},
                                                     {"os ganhadores de outra noite", Posto::OutraNoite},
                                                     {"um arquivo danificado", Posto::Danificado},
                                                     {"o próprio arquivo de volta", Posto::OMesmo}};
    const std::pair<const char *, AtoPosto> atos[] = {{"\"Relatório\"", AtoPosto::Relatorio},
                                                      {"outro prêmio selecionado", AtoPosto::SelecaoDeOutro},
                                                      {"a saída", AtoPosto::Saida}};
    for (const auto &[nomeEspera, espera] : esperas)
        for (const auto &[nomePosto, posto] : postos)
            for (const auto &[nomeAto, ato] : atos)
                QTest::addRow("%s, %s, %s", nomeEspera, nomePosto, nomeAto) << espera << posto << ato;
}

// Prize 1 won; in "Relatório" the name typed is kept by "Salva" (a link at the winners
// file, or a full disk), as the box says. The operator then puts a file at the name
// (an older copy, another evening's winners, a damaged file), and the next act
// ("Relatório", another prize selected, the exit) sets it aside under a name of its
// own, tells it, and writes the winner with the name kept. The very file that was
// there before, put back, is the program's own: it is written over, and nothing is
// told.
void TestCopiaDosGanhadores::postoEnquantoOsDadosEsperam()
{
    QFETCH(Espera, espera);
    QFETCH(Posto, posto);
    QFETCH(AtoPosto, ato);
    m_menu.preparaSorteio(2);
    m_menu.ganha(1);
    const QString caminho = arquivo(1);
    const QByteArray doSorteio = fileBytes(caminho);
    std::optional<LaidTarget> link;
    std::optional<LimiteDeArquivo> discoCheio;
    m_menu.noRelatorio([&](TFormRel *r) {
        if (espera == Espera::Link) {
            QVERIFY(QFile::remove(caminho));
            QVERIFY(link.emplace(UnsafeTarget::LinkToNothing, caminho).laid());
        } else {
            QVERIFY(discoCheio.emplace(64).baixado());
        }
        digitaNome(r, QStringLiteral("Dora"));
        clica(r->BitBtn1);
    });
    QVERIFY(!caixas(*m_menu.dialogos).isEmpty());
    QVERIFY2(caixas(*m_menu.dialogos).first().contains(QStringLiteral("Continua guardado no sistema")),
             qPrintable(caixas(*m_menu.dialogos).first()));

    // The operator takes the link away, or frees the disk, and puts a file there.
    link.reset();
    if (discoCheio)
        QVERIFY(discoCheio->restaura());
    QByteArray bytes;
    switch (posto) {
    case Posto::CopiaAntiga:
        bytes = arquivoDeGanhadores({{kGanhador, QStringLiteral("Antigo")}});
        break;
    case Posto::OutraNoite:
        bytes = arquivoDeGanhadores({{QStringLiteral("000007-8 "), QStringLiteral("Outro")}});
        break;
    case Posto::Danificado:
        bytes = QByteArray("estragado");
        break;
    case Posto::OMesmo:
        bytes = doSorteio;
        break;
    }
    QVERIFY(!QFileInfo(caminho).isSymLink());
    QVERIFY(m_menu.pasta->write(QFileInfo(caminho).fileName(), bytes));
    m_menu.dialogos->clearRequests();

    switch (ato) {
    case AtoPosto::Relatorio:
        QCOMPARE(closeModalOpenedBy([] { clica(FormMenu->LabelRel); }), QStringLiteral("FormRel"));
        break;
    case AtoPosto::SelecaoDeOutro:
        m_menu.noSorteio([](TFormSorteio *w) { selecionaPremio(w, 2); });
        break;
    case AtoPosto::Saida:
        m_menu.dialogos->answerYes();
        QVERIFY(fechaOMenu());
        break;
    }
    const QStringList ditas = caixas(*m_menu.dialogos);
    QCOMPARE(nomeNoArquivo(caminho), QStringLiteral("Dora"));
    if (posto == Posto::OMesmo) {
        QCOMPARE(ditas, QStringList());
        QCOMPARE(aParte(caminho, QStringLiteral("*")), QStringList());
        return;
    }
    const QStringList copias =
        aParte(caminho, posto == Posto::Danificado ? QStringLiteral("danificado") : QStringLiteral("encontrado"));
    QCOMPARE(copias.size(), 1);
    QCOMPARE(fileBytes(copias.first()), bytes);
    QCOMPARE(ditas.size(), 1);
    QStringList partes{QStringLiteral("\"%1\"").arg(caminho), QStringLiteral("foi guardado como \"%1\"").arg(copias.first()),
                       QStringLiteral("os ganhadores do 1o. prêmio e os dados digitados deles foram gravados no lugar dele")};
    if (posto != Posto::Danificado)
        partes << QStringLiteral("foi posto no lugar enquanto o sistema guardava");
    for (const QString &parte : std::as_const(partes))
        QVERIFY2(ditas.first().contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + ditas.first()));
}

void TestCopiaDosGanhadores::postoComAJanelaAberta_data()
{
    QTest::addColumn<Posto>("posto");
    QTest::newRow("uma cópia antiga") << Posto::CopiaAntiga;
    QTest::newRow("os ganhadores de outra noite") << Posto::OutraNoite;
    QTest::newRow("o próprio arquivo de novo") << Posto::OMesmo;
}

// The report window shows prize 1's winner and the operator types a name; meanwhile a
// winners file is put at the name. "Salva" sets it aside under a name of its own before
// it writes the name, and tells it; the very file the window read, put there again,
// is written over without a word.
void TestCopiaDosGanhadores::postoComAJanelaAberta()
{
    QFETCH(Posto, posto);
    m_menu.preparaSorteio(1);
    m_menu.ganha(1);
    const QString caminho = arquivo(1);
    const QByteArray bytes = posto == Posto::CopiaAntiga  ? arquivoDeGanhadores({{kGanhador, QStringLiteral("Antigo")}})
                             : posto == Posto::OutraNoite ? arquivoDeGanhadores({{QStringLiteral("000007-8 "), QString()}})
                                                          : fileBytes(caminho);
    m_menu.dialogos->clearRequests();
    m_menu.noRelatorio([&](TFormRel *r) {
        digitaNome(r, QStringLiteral("Dora"));
        QVERIFY(QFile::remove(caminho));
        QVERIFY(m_menu.pasta->write(QFileInfo(caminho).fileName(), bytes));
        clica(r->BitBtn1);
        QCOMPARE(nomeNoArquivo(caminho), QStringLiteral("Dora"));
    });
    const QStringList ditas = caixas(*m_menu.dialogos);
    const QStringList copias = aParte(caminho, QStringLiteral("encontrado"));
    if (posto == Posto::OMesmo) {
        QCOMPARE(ditas, QStringList());
        QCOMPARE(copias, QStringList());
        return;
    }
    QCOMPARE(copias.size(), 1);
    QCOMPARE(fileBytes(copias.first()), bytes);
    QCOMPARE(ditas.size(), 1);
    QVERIFY2(ditas.first().contains(QStringLiteral("\"%1\" foi posto no lugar enquanto o sistema guardava").arg(caminho))
                 && ditas.first().contains(copias.first()),
             qPrintable(ditas.first()));
}

// Prize 1's winner named in "Relatório"; there, on a full disk, a damaged file stands at
// the name when "Salva" is pressed: it is set aside (said with the full path, the
// system's text, and that the winners are kept), and the new file is refused. The
// winner is then in no file: the exit names it with the details typed.
void TestCopiaDosGanhadores::saidaNomeiaOsGanhadoresSemArquivo()
{
    m_menu.preparaSorteio(1);
    m_menu.ganha(1);
    const QString caminho = arquivo(1);
    std::optional<LimiteDeArquivo> discoCheio;
    m_menu.dialogos->clearRequests();
    m_menu.noRelatorio([&](TFormRel *r) {
        digitaNome(r, QStringLiteral("Dora"));
        QVERIFY(m_menu.pasta->write(QFileInfo(caminho).fileName(), QByteArray("estragado")));
        QVERIFY(discoCheio.emplace(64).baixado());
        clica(r->BitBtn1);
    });
    const QStringList copias = aParte(caminho, QStringLiteral("danificado"));
    QCOMPARE(copias.size(), 1);
    const QStringList ditas = caixas(*m_menu.dialogos);
    QVERIFY(!ditas.isEmpty());
    for (const QString &parte :
         {QStringLiteral("\"%1\" estava danificado e foi guardado como \"%2\"").arg(caminho, copias.first()),
          QStringLiteral("os ganhadores do 1o. prêmio e os dados digitados deles não puderam ser gravados no lugar "
                         "dele e continuam guardados no sistema"),
          QStringLiteral("\"%1\" (1 ganhador do 1o. prêmio e os dados digitados dele)").arg(caminho)})
        QVERIFY2(ditas.first().contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + ditas.first()));
    // The system's texts last: why the file was set aside, and why the write failed.
    const QString tecnicos = ditas.first().mid(ditas.first().indexOf(QStringLiteral("\n\nDetalhe técnico:")));
    QVERIFY2(tecnicos.contains(QStringLiteral("inválido")) && tecnicos.count(QStringLiteral("\n\n")) == 1,
             qPrintable(ditas.first()));

    m_menu.dialogos->clearRequests();
    m_menu.dialogos->answerYes().answerNo();
    QVERIFY(!fechaOMenu());
    const QString pergunta = m_menu.dialogos->lastMessage().text;
    QVERIFY2(pergunta.contains(QStringLiteral("\"%1\" (1 ganhador do 1o. prêmio e os dados digitados dele)").arg(caminho)),
             qPrintable(pergunta));
    QVERIFY(discoCheio->restaura());
    QVERIFY(m_menu.saiSemPergunta());
    QCOMPARE(nomeNoArquivo(caminho), QStringLiteral("Dora"));
}

// A folder at prize 1's winners file before anyone won: nothing is lost while there is
// no winner to write, so the first ball tells it and the next ones do not; the winning
// ball tells it again, with the winner kept.
void TestCopiaDosGanhadores::pastaNoLugarDitaUmaVez()
{
    m_menu.preparaSorteio(1);
    const QString caminho = arquivo(1);
    QVERIFY(QDir().mkdir(caminho));
    m_menu.noSorteio([&](TFormSorteio *w) {
        selecionaPremio(w, 1);
        DrawFixture::clica(w->PanelSel);
        const QList<int> numeros = numerosDoCartao(1234, 0);
        QList<int> outros;
        for (int n = 1; outros.size() < 3; ++n)
            if (!numeros.contains(n))
                outros << n;
        for (int n : outros)
            chamaPedra(w, n);
        QStringList ditas = caixas(*m_menu.dialogos);
        QCOMPARE(ditas.size(), 1);
        QVERIFY2(ditas.first().contains(QStringLiteral("\"%1\" (a conferência do 1o. prêmio)").arg(caminho)),
                 qPrintable(ditas.first()));
        m_menu.dialogos->clearRequests();
        for (int n : numeros)
            chamaPedra(w, n);
        QCOMPARE(w->PanelGanhou->text(), QStringLiteral("1"));
        ditas = caixas(*m_menu.dialogos);
        QCOMPARE(ditas.size(), 1);
        QVERIFY2(ditas.first().contains(QStringLiteral("\"%1\" (1 ganhador do 1o. prêmio)").arg(caminho)),
                 qPrintable(ditas.first()));
    });
    QVERIFY(QFileInfo(caminho).isDir());
}

QTEST_MAIN(TestCopiaDosGanhadores)
#include "tst_copiadosganhadores.moc"
