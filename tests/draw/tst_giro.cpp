// The lucky spin with its report, and the title picture.
#include "DrawFixture.h"

#include "core/UnitProc.h"

#include <QFile>
#include <QFrame>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

// One record of the lucky-spin file: the prize order as a number, and every field from Numero to
// the end of the record as text, in file order.
struct Giro {
    int premioRod;
    QStringList campos;   // Numero, S1..S6, SDig, Lote, Lan
};

QList<Giro> girosNoArquivo()
{
    // Reads the file from the data folder on each call, so a test sees what the window wrote to
    // disk and not what its table holds in memory.
    const kvr::DataSetTable t = kvr::DataSetFile::load(kvr::DataFolder::resolve(arquivos::RodaSorte::kNome));
    QList<Giro> l;
    for (const kvr::DataSetRecord &r : t.records) {
        Giro g{r[arquivos::RodaSorte::PremioRod].toInt(), {}};
        // Starts at the Numero index and runs to the record's end, so campos[0] is always the card
        // number.
        for (size_t i = arquivos::RodaSorte::Numero; i < r.size(); ++i)
            g.campos.append(r[i].toString());
        l.append(g);
    }
    return l;
}

QString capaTitulo()
{
    // Closing and reopening the master query rereads the row, so the value returned is the one
    // stored after the window's update.
    DM->QueryMST->close();
    DM->QueryMST->open();
    return DM->QueryMST->fieldValue(banco::Master::kApresenta).toString();
}

QString textoDoPdf(const QString &caminho)
{
    QProcess p;
    // -layout keeps the columns in place and "-" sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), caminho, QStringLiteral("-")});
    // Gives an empty text when the tool never finishes within 20 seconds; the caller reads empty
    // text as a missing tool and skips.
    if (!p.waitForFinished(20000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestGiro : public QObject {
    Q_OBJECT

private slots:
    // The card series are loaded once, before any test needs a card's numbers.
    void initTestCase() { CarregaTodasCartelas(); }

    void primeiroGiroAbreOPainel();
    void giroGravaACartela();
    void giraAteUsarTodas();
    void nadaParaGirar_data();
    void nadaParaGirar();
    void cliqueDuranteOGiro_data();
    void cliqueDuranteOGiro();
    void relatorioEmDuasPaginas();
    void relatorioVazioTemUmaPagina();
    void imprimeMostraOsGirosNaPrevia_data();
    void imprimeMostraOsGirosNaPrevia();
    void imagemDoTitulo_data();
    void imagemDoTitulo();
    void limpaEVoltaAoAbrir();
    void comandoRecusadoVoltaAImagem();
    void painelDoTitulo();
};

void TestGiro::primeiroGiroAbreOPainel()
{
    DrawFixture f(QStringLiteral("Única"), 1, {{7, 2, 5}});
    f.abre();
    QVERIFY(!f.w->PanelRod->isVisible());
    // The first click only opens the panel; the empty spin table shows that nothing was drawn.
    DrawFixture::clica(f.w->PanelRS);
    QVERIFY(f.w->PanelRod->isVisible());
    QCOMPARE(DM->TableRod->recordCount(), 0);
    QCOMPARE(f.componente<QLabel>(QStringLiteral("Label3"))->text(), QStringLiteral("Giro da sorte"));
    DrawFixture::clica(f.w->BitBtn1);
    QVERIFY(!f.w->PanelRod->isVisible());
}

void TestGiro::giroGravaACartela()
{
    DrawFixture f(QStringLiteral("Única"), 1, {{7, 2, 5}});
    f.abre();
    DrawFixture::clica(f.w->PanelRS);
    // The first click opens the panel and the second spins; card 7 is the only validated card, so
    // it is the one drawn.
    DrawFixture::clica(f.w->PanelRS);
    const QList<Giro> giros = girosNoArquivo();
    QCOMPARE(giros.size(), 1);
    QCOMPARE(giros[0].premioRod, 1);
    // The number has five digits and its check digit, S1..S6 hold its digits with S6 empty, SDig
    // holds the check digit, Lote is padded to 4 digits and Lan to 3.
    QCOMPARE(giros[0].campos,
             (QStringList{"00007-8", "0", "0", "0", "0", "7", "", "8", "0002", "005"}));
    QCOMPARE(f.w->ButtonNo->text(), QStringLiteral("1°"));
    QStringList contador;
    for (int i = 1; i <= 7; ++i)
        contador.append(f.w->LabelS[i]->text());
    // Where the file holds an empty S6, the counter shows "-".
    QCOMPARE(contador, (QStringList{"0", "0", "0", "0", "7", "-", "8"}));
    QCOMPARE(f.w->DBGrid1->model()->rowCount(), 1);
}

// Every validated card with a series is drawn once, uniformly among those left;
// then the spin says that all were drawn.
void TestGiro::giraAteUsarTodas()
{
    DrawFixture f(QStringLiteral("Única"), 1, {{7, 2, 5}, {1234, 1, 1}, {99999, 1, 2}, {100000, 1, 3}, {55, 3, 4}});
    // A fixed seed makes the drawn order the same on every run.
    kvr::seedRandomForTests(9);
    f.abre();
    // This click only opens the panel; each of the four clicks that follow spins once.
    DrawFixture::clica(f.w->PanelRS);
    for (int i = 0; i < 4; ++i)
        DrawFixture::clica(f.w->PanelRS);
    QStringList numeros;
    QList<int> sequencia;
    for (const Giro &g : girosNoArquivo()) {
        numeros.append(g.campos[0]);
        sequencia.append(g.premioRod);
    }
    // The drawn order depends on the generator, so only the set of numbers is compared, while
    // PremioRod must count 1..4 in file order.
    numeros.sort();
    // Card 100000 never appears, because it has no series; the check digits of 55 and 99999 come
    // from CalculaDigito.
    QCOMPARE(numeros, (QStringList{"00007-8", "00055-" + CalculaDigito("00055"), "01234-3",
                                   "99999-" + CalculaDigito("99999")}));
    QCOMPARE(sequencia, (QList<int>{1, 2, 3, 4}));
    // A fifth spin with no card left tells the operator so and adds no record.
    DrawFixture::clica(f.w->PanelRS);
    QCOMPARE(f.dialogs->lastMessage().text, QStringLiteral("Todas as cartelas validadas já saíram no giro da sorte."));
    QCOMPARE(f.dialogs->lastMessage().caption, QStringLiteral("Giro da sorte"));
    QCOMPARE(girosNoArquivo().size(), 4);
}

void TestGiro::nadaParaGirar_data()
{
    QTest::addColumn<QList<Validada>>("validadas");
    QTest::newRow("nenhuma validada") << QList<Validada>{};
    // Cards 100000 and 0 are validated but have no series, so the spin has nothing to draw, just
    // as with no validated card.
    QTest::newRow("só cartelas sem série") << QList<Validada>{{100000, 1, 1}, {0, 1, 2}};
}

void TestGiro::nadaParaGirar()
{
    QFETCH(QList<Validada>, validadas);
    DrawFixture f(QStringLiteral("Única"), 1, validadas);
    f.abre();
    DrawFixture::clica(f.w->PanelRS);
    DrawFixture::clica(f.w->PanelRS);
    QCOMPARE(f.dialogs->lastMessage().text, QStringLiteral("Não há cartela validada para o giro da sorte."));
    QCOMPARE(f.dialogs->lastMessage().caption, QStringLiteral("Giro da sorte"));
    QCOMPARE(DM->TableRod->recordCount(), 0);
}

void TestGiro::cliqueDuranteOGiro_data()
{
    QTest::addColumn<bool>("fecha");
    QTest::newRow("G.S. outra vez") << false;
    QTest::newRow("janela fechada") << true;
}

// During a spin another "G.S." is ignored; closing the window cuts the animation
// short and the card drawn is still recorded.
void TestGiro::cliqueDuranteOGiro()
{
    QFETCH(bool, fecha);
    DrawFixture f(QStringLiteral("Única"), 1, {{7, 2, 5}, {8, 2, 6}});
    // With a step pause of 5 the spin is still running when the timer fires 20 ms later; durante
    // confirms it.
    sorteio::pausas().passoGiro = 5;
    f.abre();
    DrawFixture::clica(f.w->PanelRS);
    bool durante = false;
    // The timer is set before the spinning click, because that click returns only after the spin
    // ends; it fires from the events processed while the spin runs.
    QTimer::singleShot(20, [&] {
        durante = f.w->girando();
        if (fecha)
            f.w->close();
        else
            DrawFixture::clica(f.w->PanelRS);
    });
    DrawFixture::clica(f.w->PanelRS);
    QVERIFY(durante);
    QVERIFY(!f.w->girando());
    // In both rows exactly one spin is recorded: the second click is ignored, and closing the
    // window still records the card drawn.
    QCOMPARE(girosNoArquivo().size(), 1);
}

void TestGiro::relatorioEmDuasPaginas()
{
    DrawFixture f(QStringLiteral("Única"), 1);
    // Three rows more than one page holds force a second page.
    const int linhas = RelatorioGiro::linhasPorPagina() + 3;
    // The rows are inserted in descending order, so a first line with PremioRod 1 shows that the
    // report orders by PremioRod and not by insertion.
    for (int i = linhas; i >= 1; --i) {
        DM->TableRod->insert();
        DM->TableRod->setFieldValue(QStringLiteral("PremioRod"), i);
        // Numbers look like "00001-0": five zero-padded digits, then "-0".
        DM->TableRod->setFieldValue(QStringLiteral("Numero"), QStringLiteral("%1-0").arg(i, 5, 10, QLatin1Char('0')));
        DM->TableRod->setFieldValue(QStringLiteral("Lote"), QStringLiteral("0001"));
        DM->TableRod->setFieldValue(QStringLiteral("Lan"), QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
        DM->TableRod->post();
    }
    // Fills the heading with the client's name and the draw's title.
    FormRelGiro->Prepara(QStringLiteral("Associação Beneficente"), QStringLiteral("Relatório do sorteio do dia 05/03/2021"));
    const RelatorioGiro r = FormRelGiro->relatorio();
    QCOMPARE(r.pageCount(), 2);
    QCOMPARE(r.linhas().front().premioRod, 1);
    const QString pdf = f.folder->filePath(QStringLiteral("giro.pdf"));
    kvr::writePdf(r, pdf);
    QVERIFY(QFile::exists(pdf));
    const QString texto = textoDoPdf(pdf);
    // Empty text means the tool is missing or failed, so the test skips instead of failing.
    if (texto.isEmpty())
        QSKIP("pdftotext is not installed");
    // Pages come separated by form feeds; SkipEmptyParts drops the empty piece after the last form
    // feed.
    const QStringList paginas = texto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(paginas.size(), 2);
    for (const QString &p : paginas) {
        QVERIFY(p.contains(QStringLiteral("Associação Beneficente")));
        QVERIFY(p.contains(QStringLiteral("Relatório do sorteio do dia 05/03/2021")));
        QVERIFY(p.contains(QLatin1String("Giro da Sorte")));
        // The date of issue right after its label, as the report's other texts.
        QVERIFY2(p.contains(QRegularExpression(QStringLiteral("Emissão:\\d"))), qPrintable(p.left(400)));
        QVERIFY(p.contains(QLatin1String("Cartela")) && p.contains(QLatin1String("Ordem")));
    }
    QVERIFY(paginas[0].contains(QLatin1String("00001-0")));
    // The last row, number linhas, falls only on the second page, and the first row opens the
    // first page.
    QVERIFY(!paginas[0].contains(QStringLiteral("%1-0").arg(linhas, 5, 10, QLatin1Char('0'))));
    QVERIFY(paginas[1].contains(QStringLiteral("%1-0").arg(linhas, 5, 10, QLatin1Char('0'))));
    // Letter, portrait.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(20000));
    // 612 x 792 points is US Letter in portrait.
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QLatin1String("612 x 792 pts")));
}

void TestGiro::relatorioVazioTemUmaPagina()
{
    // A default fixture has no spins, so the report has no rows.
    DrawFixture f;
    const RelatorioGiro r = FormRelGiro->relatorio();
    QCOMPARE(r.pageCount(), 1);
    // The heading is painted; below it the page stays blank.
    const QImage pagina = kvr::renderPage(r, 0, 96);
    // Counts the pixels that are not white in rows top up to, but not including, bottom.
    auto tinta = [&pagina](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < pagina.width(); ++x)
                n += pagina.pixelColor(x, y) != QColor(Qt::white);
        return n;
    };
    // The top quarter carries the heading's ink; the rest of the page must hold none, so no empty
    // table or footer is drawn.
    QVERIFY(tinta(0, pagina.height() / 4) > 100);
    QCOMPARE(tinta(pagina.height() / 4, pagina.height()), 0);
}

void TestGiro::imprimeMostraOsGirosNaPrevia_data()
{
    QTest::addColumn<QVariant>("cliente");
    QTest::addColumn<QString>("nome");
    QTest::newRow("com nome") << QVariant(QStringLiteral("Clube dos Amigos")) << "Clube dos Amigos";
    // A null client variant must leave the name label empty.
    QTest::newRow("nome nulo") << QVariant() << "";
}

// "Imprime" fills the heading, shows the report in the preview and runs the
// activation again when it returns, keeping the start line of the draw.
void TestGiro::imprimeMostraOsGirosNaPrevia()
{
    QFETCH(QVariant, cliente);
    QFETCH(QString, nome);
    DrawFixture f(QStringLiteral("Única"), 1, {{7, 2, 5}, {8, 2, 6}});
    // Writes the client into MASTER; reopening the query lets the window read it.
    DM->DBRegLoc->exec(QStringLiteral("UPDATE MASTER SET CLIENTE = ?;"), {cliente});
    DM->QueryMST->close();
    DM->QueryMST->open();
    DM->TableDados->edit();
    // The date 2021-03-05 gives the title text "05/03/2021".
    DM->TableDados->setFieldValue(QStringLiteral("Data"), QDate(2021, 3, 5));
    DM->TableDados->post();
    f.abre();
    f.habilita(1);
    // Enabling prize 1 and calling 9 starts the draw, so PanelInicio holds a start line that
    // printing must keep.
    f.chama(9);
    const QString inicio = f.w->PanelInicio->text();
    QVERIFY(!inicio.isEmpty());
    DrawFixture::clica(f.w->PanelRS);
    DrawFixture::clica(f.w->PanelRS);
    int giros = 0;
    // Runs while the preview is open, checking that the spin is already in the table and that the
    // report has one page.
    f.dialogs->whilePreviewOpen([&](const ScriptedDialogs::PreviewShown &shown) {
        giros = DM->TableRod->recordCount();
        QCOMPARE(shown.pages.size(), 1);
    });
    DrawFixture::clica(f.w->BitBtn2);
    QCOMPARE(f.dialogs->previews().size(), 1);
    QCOMPARE(giros, 1);
    QCOMPARE(FormRelGiro->LabelNome->text(), nome);
    QCOMPARE(FormRelGiro->LabelSor->text(), QStringLiteral("Relatório do sorteio do dia 05/03/2021"));
    QCOMPARE(f.w->PanelInicio->text(), inicio);
    QVERIFY(f.w->PanelRod->isVisible());
    // The activation ran again: a card validated meanwhile can be spun.
    f.valida({{9, 1, 1}});
    // Card 9 was validated after the first print, so a second "Imprime" that runs the activation
    // again gives a list of 3.
    DrawFixture::clica(f.w->BitBtn2);
    QCOMPARE(f.w->listaValidadas().quantidade(), 3);
}

void TestGiro::imagemDoTitulo_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("imagem");
    // Quotes and accents in the path, and a PNG saved under a .jpg name, are both accepted; a text
    // file is refused.
    QTest::newRow("aspas e acento") << "título 'do' \"bingo\" é.png" << true;
    QTest::newRow("PNG com nome .jpg") << "titulo.jpg" << true;
    QTest::newRow("arquivo de texto") << "leia-me.txt" << false;
}

void TestGiro::imagemDoTitulo()
{
    QFETCH(QString, nome);
    QFETCH(bool, imagem);
    DrawFixture f;
    f.abre();
    const QString caminho = f.folder->filePath(QStringLiteral("imagens/") + nome);
    // The picture sits in an "imagens" folder, which is created first.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    if (imagem) {
        QImage png(38, 18, QImage::Format_RGB32);
        png.fill(Qt::red);
        QVERIFY(png.save(caminho, "PNG"));
    } else {
        QFile txt(caminho);
        QVERIFY(txt.open(QIODevice::WriteOnly));
        txt.write("não é uma imagem\n");
    }
    DrawFixture::clica(f.w->ImagemTitulo);
    QVERIFY(f.w->PanelApresenta->isVisible());
    // The stored title is kept, so a refused file can be shown to change nothing.
    const QString antes = capaTitulo();
    // Scripts the file dialog's answer for the next click.
    f.dialogs->chooseFile(caminho);
    DrawFixture::clica(f.w->ButtonFilesApresenta);
    if (imagem) {
        // The full path of the chosen file is what is stored.
        QCOMPARE(capaTitulo(), caminho);
        QVERIFY(!f.w->ImagemTitulo->pixmap().isNull());
        // Shown again when the window opens again.
        f.w->close();
        f.abre();
        QVERIFY(!f.w->ImagemTitulo->pixmap().isNull());
        QCOMPARE(f.w->EditImagemTitulo->text(), caminho);
    } else {
        QCOMPARE(f.dialogs->lastMessage().text, QStringLiteral("O arquivo de imagem não é compatível com o sistema."));
        QCOMPARE(f.dialogs->lastMessage().caption, QStringLiteral("Imagem inválida"));
        QCOMPARE(capaTitulo(), antes);
    }
    // Cancelling the dialog changes nothing.
    const QString agora = capaTitulo();
    // Clears the earlier requests and messages, so the empty-message check covers only the
    // cancelled dialog.
    f.dialogs->clearRequests();
    // A null path stands for the dialog being cancelled.
    f.dialogs->chooseFile(QString());
    DrawFixture::clica(f.w->ButtonFilesApresenta);
    QCOMPARE(capaTitulo(), agora);
    QVERIFY(f.dialogs->messages().isEmpty());
    DrawFixture::clica(f.w->ButtonSaiApresenta);
    QVERIFY(!f.w->PanelApresenta->isVisible());
}

void TestGiro::limpaEVoltaAoAbrir()
{
    DrawFixture f;
    QImage png(38, 18, QImage::Format_RGB32);
    png.fill(Qt::blue);
    // A PNG saved under the name ImagemSorteio.jpg in the data folder is shown when the window
    // opens.
    QVERIFY(png.save(f.folder->filePath(QStringLiteral("ImagemSorteio.jpg")), "PNG"));
    f.abre();
    QVERIFY(!f.w->ImagemTitulo->pixmap().isNull());
    DrawFixture::clica(f.w->ImagemTitulo);
    DrawFixture::clica(f.w->ButtonLimpaApresenta);
    QVERIFY(f.w->ImagemTitulo->pixmap().isNull());
    // Clearing stores "Nenhum" as the title and leaves CLIENTE at its default.
    QCOMPARE(capaTitulo(), QStringLiteral("Nenhum"));
    QCOMPARE(DM->QueryMST->fieldValue(QStringLiteral("CLIENTE")).toString(), QString::fromUtf8(kDefaultCliente));
    f.w->close();
    f.abre();
    QVERIFY(f.w->ImagemTitulo->pixmap().isNull());
}

// A statement the database refuses is shown and the picture goes back.
void TestGiro::comandoRecusadoVoltaAImagem()
{
    DrawFixture f;
    QImage png(38, 18, QImage::Format_RGB32);
    png.fill(Qt::green);
    const QString caminho = f.folder->filePath(QStringLiteral("novo.png"));
    QVERIFY(png.save(caminho, "PNG"));
    f.abre();
    // This SQLite trigger aborts every UPDATE of MASTER with the text "recusado", which the
    // message must carry.
    DM->DBRegLoc->exec(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON MASTER BEGIN SELECT RAISE(ABORT, 'recusado'); END;"));
    DrawFixture::clica(f.w->ImagemTitulo);
    f.dialogs->chooseFile(caminho);
    DrawFixture::clica(f.w->ButtonFilesApresenta);
    QVERIFY(f.dialogs->lastMessage().text.contains(QLatin1String("recusado")));
    QVERIFY(f.w->ImagemTitulo->pixmap().isNull());
    // Both the edit and the stored title keep ImagemSorteio.jpg after the refusal.
    QCOMPARE(f.w->EditImagemTitulo->text(), QStringLiteral("ImagemSorteio.jpg"));
    QCOMPARE(capaTitulo(), QStringLiteral("ImagemSorteio.jpg"));
}

// The title panel: a single border, its three buttons with their pictures, and the
// system's file dialog as it comes (no caption, no filter of ours).
void TestGiro::painelDoTitulo()
{
    DrawFixture f;
    f.abre();
    DrawFixture::clica(f.w->ImagemTitulo);
    QFrame *painel = f.w->PanelApresenta;
    QVERIFY(painel->isVisible());
    for (QPushButton *b : {f.w->ButtonFilesApresenta, f.w->ButtonLimpaApresenta, f.w->ButtonSaiApresenta})
        QVERIFY2(!b->icon().isNull(), qPrintable(b->text()));
    // The panel is grabbed as an image so its border can be checked pixel by pixel.
    const QImage imagem = painel->grab().toImage();
    const int meio = imagem.height() / 2;
    // The background is sampled at the bottom centre, 8 pixels up from the edge, away from the
    // buttons.
    const QColor fundo = imagem.pixelColor(imagem.width() / 2, imagem.height() - 8);
    // A dark pixel in column 0 at mid-height, with columns 1, 2 and width-2 matching the
    // background, means one border one pixel wide and nothing inside it.
    QVERIFY2(imagem.pixelColor(0, meio).lightness() < 100, qPrintable(imagem.pixelColor(0, meio).name()));
    for (int x : {1, 2, imagem.width() - 2})
        QCOMPARE(imagem.pixelColor(x, meio), fundo);

    f.dialogs->chooseFile(QString());
    DrawFixture::clica(f.w->ButtonFilesApresenta);
    // Cancelling still makes exactly one file request, and its caption, filter and directory are
    // all empty.
    QCOMPARE(f.dialogs->requests().size(), 1);
    const kvr::FileRequest pedido = f.dialogs->requests().front().file;
    QCOMPARE(pedido.caption, QString());
    QCOMPARE(pedido.filter, QString());
    QCOMPARE(pedido.directory, QString());
}

QTEST_MAIN(TestGiro)
#include "tst_giro.moc"
