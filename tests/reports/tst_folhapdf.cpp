// Card sheets written to PDF and read back: paper, pages, where the texts stand and
// how large they are, the background stored once, and both barcodes read from the
// rasterised page.
#include "cards/UnitCart.h"
#include "core/ArquivosDeDados.h"
#include "platform/ClientDataSet.h"
#include "platform/Fonts.h"
#include "reports/UnitRelCar.h"
#include "reports/UnitVar.h"
#include "support/PdfReader.h"
#include "support/TempDataFolder.h"

#include <QFileInfo>
#include <QtTest>

#include <optional>

namespace {

folha::ConfigFolha config(int cartelasPorFolha, bool suprime = false)
{
    folha::ConfigFolha c;
    const int lefts[4] = {21, 111, 201, 291};
    for (int j = 0; j < 4; ++j)
        c.quadros[j] = {true, lefts[j], 11, QStringLiteral("Moto")};
    c.cartelasPorFolha = cartelasPorFolha;
    c.suprimeCanhoto = suprime;
    return c;
}

// Reads an Interleaved 2 of 5 symbol from a row of pixels: the first dark run is
// the start pattern; narrow and wide told apart at twice the narrowest run.
std::optional<QString> leCodigo(const QList<bool> &escuro)
{
    QList<int> larguras;
    int x = 0;
    while (x < escuro.size() && !escuro[x])
        ++x;
    while (x < escuro.size()) {
        int fim = x;
        while (fim < escuro.size() && escuro[fim] == escuro[x])
            ++fim;
        larguras.append(fim - x);
        x = fim;
    }
    if (!larguras.isEmpty() && !escuro.isEmpty() && !escuro.last())
        larguras.removeLast();   // the white after the stop
    if (larguras.size() < 7)
        return std::nullopt;
    const int estreito = *std::min_element(larguras.begin(), larguras.end());
    QString e;
    for (int w : larguras)
        e += w >= 2 * estreito ? u'w' : u'n';
    if (!e.startsWith(QStringLiteral("nnnn")) || !e.endsWith(QStringLiteral("wnn")) || (e.size() - 7) % 10 != 0)
        return std::nullopt;
    static const QStringList padroes{"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                     "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    QString digitos;
    for (int i = 4; i + 10 <= e.size() - 3; i += 10) {
        QString barras, espacos;
        for (int k = 0; k < 10; k += 2) {
            barras += e[i + k];
            espacos += e[i + k + 1];
        }
        const int a = int(padroes.indexOf(barras));
        const int b = int(padroes.indexOf(espacos));
        if (a < 0 || b < 0)
            return std::nullopt;
        digitos += QString::number(a) + QString::number(b);
    }
    return digitos;
}

// The barcode in its box at (x, y) pixels of 1/96 inch on the page image.
std::optional<QString> codigoEm(const QImage &pagina, double dpi, int x, int y)
{
    const double escala = dpi / 96.0;
    const int linha = int((y + 28) * escala);
    QList<bool> escuro;
    for (int px = int((x + 2) * escala); px < int((x + 124) * escala); ++px)
        escuro.append(qGray(pagina.pixel(px, linha)) < 128);
    return leCodigo(escuro);
}

struct Emitidas {
    explicit Emitidas(int primeira, int ultima)
    {
        tabela.setFileName(arquivos::Cartelas::kNome);
        tabela.setIndexFieldNames(arquivos::Cartelas::kIndice);
        QCOMPARE(EmiteCartelas(&tabela, primeira, ultima), QString());
    }
    kvr::ClientDataSet tabela;
};

QImage fundoEscuro(QSize tamanho = {400, 560})
{
    QImage img(tamanho, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(20 + (x * 37 + y * 11) % 40, 30, 60 + (x ^ y) % 50));
    return img;
}

} // namespace

class TestFolhaPdf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void textos_data();
    void textos();
    void fundoGuardadoUmaVez();
    void linhasDoCanhotoNaTela_data();
    void linhasDoCanhotoNaTela();
    void codigos_data();
    void codigos();
};

void TestFolhaPdf::initTestCase()
{
    kvr::installFontSubstitutions();
    CarregaTodasCartelas();
}

void TestFolhaPdf::textos_data()
{
    QTest::addColumn<int>("porFolha");
    QTest::addColumn<bool>("suprime");
    QTest::addColumn<int>("paginas");
    QTest::addColumn<QString>("palavra");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QPointF>("lugar");   // px from the paper's corner; (-1,-1): not on the page
    QTest::addColumn<double>("altura");   // px of the text's box; 0: not checked

    const QPointF nenhum(-1, -1);
    QTest::newRow("Cartela: on the card") << 1 << false << 3 << "Cartela:" << 0 << QPointF(460, 950) << 18.0;
    QTest::newRow("Cartela: of card 2") << 1 << false << 3 << "Cartela:" << 1 << QPointF(460, 950) << 18.0;
    QTest::newRow("stub number right-aligned") << 1 << false << 3 << "00001" << 0 << QPointF(719, 1060) << 18.0;
    QTest::newRow("stub Nome:") << 1 << false << 3 << QString("Nome:" + QString(50, u'_')) << 0 << QPointF(35, 1006) << 18.0;
    QTest::newRow("prize caption") << 1 << false << 3 << "Moto" << 0 << QPointF(42, 40) << 15.0;
    QTest::newRow("prize number") << 1 << false << 3 << "1º" << 0 << QPointF(42, 22) << 15.0;
    QTest::newRow("two a sheet: card 2 below") << 2 << false << 2 << "Cartela:" << 0 << QPointF(460, 392) << 18.0;
    QTest::newRow("suppressed stub: number lower") << 1 << true << 3 << "Cartela:" << 0 << QPointF(460, 1029) << 18.0;
    QTest::newRow("suppressed stub: no Nome") << 1 << true << 3 << QString("Nome:" + QString(50, u'_')) << 0 << nenhum << 0.0;
}

void TestFolhaPdf::textos()
{
    QFETCH(int, porFolha);
    QFETCH(bool, suprime);
    QFETCH(int, paginas);
    QFETCH(QString, palavra);
    QFETCH(int, pagina);
    QFETCH(QPointF, lugar);
    QFETCH(double, altura);
    TempDataFolder pasta;
    Emitidas emitidas(1, 3);
    const RelatorioCartelas relatorio(config(porFolha, suprime), {}, &emitidas.tabela);
    const QString pdf = pasta.filePath(QStringLiteral("cartelas.pdf"));
    kvr::writePdf(relatorio, pdf);
    const PdfDocument doc = readPdf(pdf);
    QVERIFY2(doc.ok, qPrintable(doc.error));
    QCOMPARE(doc.pageCount, paginas);
    QCOMPARE(doc.pageSize.toSize(), QSize(595, 842));

    QList<PdfWord> achadas;
    for (const PdfWord &w : doc.wordsOn(pagina))
        if (w.text == palavra)
            achadas.append(w);
    if (lugar == QPointF(-1, -1)) {
        QVERIFY(achadas.isEmpty());
        return;
    }
    // The word nearest the place (the stub repeats some of them); a right-aligned
    // number is placed by its right edge.
    const bool direita = palavra == QLatin1String("00001");
    auto ponto = [&](const PdfWord &w) {
        return QPointF(pointsToPixels(direita ? w.box.right() : w.box.left()), pointsToPixels(w.box.top()));
    };
    auto perto = [&](QPointF alvo) -> const PdfWord * {
        const PdfWord *melhor = nullptr;
        for (const PdfWord &w : achadas)
            if (!melhor || (ponto(w) - alvo).manhattanLength() < (ponto(*melhor) - alvo).manhattanLength())
                melhor = &w;
        return melhor;
    };
    const QList<QPointF> alvos = porFolha == 2 ? QList<QPointF>{lugar, lugar + QPointF(0, 558)} : QList<QPointF>{lugar};
    for (const QPointF &alvo : alvos) {
        const PdfWord *w = perto(alvo);
        QVERIFY2(w, qPrintable(doc.pageText(pagina)));
        const QPointF px = ponto(*w);
        QVERIFY2(qAbs(px.x() - alvo.x()) <= 2 && qAbs(px.y() - alvo.y()) <= 2,
                 qPrintable(QStringLiteral("%1 at %2,%3").arg(palavra).arg(px.x()).arg(px.y())));
        if (altura > 0)
            QVERIFY2(qAbs(pointsToPixels(w->box.height()) - altura) <= 3,
                     qPrintable(QStringLiteral("height %1").arg(pointsToPixels(w->box.height()))));
    }
}

void TestFolhaPdf::fundoGuardadoUmaVez()
{
    TempDataFolder pasta;
    const QImage fundo = fundoEscuro({1000, 1400});
    qint64 tamanho[2] = {};
    const int quantas[2] = {2, 20};
    for (int i = 0; i < 2; ++i) {
        Emitidas emitidas(1, quantas[i]);
        const RelatorioCartelas relatorio(config(1), fundo, &emitidas.tabela);
        const QString pdf = pasta.filePath(QStringLiteral("f%1.pdf").arg(i));
        kvr::writePdf(relatorio, pdf);
        tamanho[i] = QFileInfo(pdf).size();
    }
    // Each further sheet adds its texts and bars, never the picture again.
    QVERIFY2(tamanho[1] - tamanho[0] < 18 * 40000,
             qPrintable(QStringLiteral("2 sheets %1 bytes, 20 sheets %2").arg(tamanho[0]).arg(tamanho[1])));
    QVERIFY2(tamanho[1] < 2 * tamanho[0], qPrintable(QStringLiteral("%1 / %2").arg(tamanho[0]).arg(tamanho[1])));
}

void TestFolhaPdf::linhasDoCanhotoNaTela_data()
{
    QTest::addColumn<int>("dpi");
    for (int dpi : {30, 45, 60, 96})
        QTest::addRow("%d dpi", dpi) << dpi;
}

// The stub's write-in lines ("Nome:____...") show whole at every zoom of the
// preview: a label sized to its text never cuts it.
void TestFolhaPdf::linhasDoCanhotoNaTela()
{
    QFETCH(int, dpi);
    TempDataFolder pasta;
    Emitidas emitidas(1, 1);
    const RelatorioCartelas relatorio(config(1), {}, &emitidas.tabela);
    const QImage pagina = kvr::renderPage(relatorio, 0, dpi);
    const double escala = dpi / 96.0;
    for (int topo : {1006, 1034, 1058}) {
        // Some row under the label's text is dark from x 155 to 475 (the underscores).
        bool linha = false;
        for (int y = int((topo + 8) * escala); y <= int((topo + 24) * escala) && !linha; ++y) {
            int escuros = 0, total = 0;
            for (int x = int(155 * escala); x < int(475 * escala); ++x, ++total)
                escuros += qGray(pagina.pixel(x, y)) < 230;
            linha = escuros >= total * 9 / 10;
        }
        QVERIFY2(linha, qPrintable(QStringLiteral("no line under the label at %1").arg(topo)));
    }
}

void TestFolhaPdf::codigos_data()
{
    QTest::addColumn<int>("porFolha");
    QTest::addColumn<bool>("fundo");
    QTest::newRow("one a sheet") << 1 << false;
    QTest::newRow("two a sheet, dark background") << 2 << true;
    QTest::newRow("one a sheet, dark background") << 1 << true;
}

void TestFolhaPdf::codigos()
{
    QFETCH(int, porFolha);
    QFETCH(bool, fundo);
    TempDataFolder pasta;
    Emitidas emitidas(12345, 12346);
    // Two a sheet with three chances would put frame 4's third grid over the card's
    // barcode, as the designer's default places do: two chances keep it clear.
    folha::ConfigFolha c = config(porFolha);
    c.chances = porFolha == 2 ? 2 : 3;
    const RelatorioCartelas relatorio(c, fundo ? fundoEscuro() : QImage(), &emitidas.tabela);
    const QString pdf = pasta.filePath(QStringLiteral("codigos.pdf"));
    kvr::writePdf(relatorio, pdf);
    const int dpi = 300;
    const QImage pagina = rasterisePdfPage(pdf, 0, dpi);
    QVERIFY(!pagina.isNull());
    // Card 12345 (digit 5): on the card (ImB2) and on the stub (ImB1).
    const int deslocamento = porFolha == 2 ? -558 : 0;
    QCOMPARE(codigoEm(pagina, dpi, 605, 924 + deslocamento), std::optional<QString>(QStringLiteral("123455")));
    QCOMPARE(codigoEm(pagina, dpi, 605, 1003 + deslocamento), std::optional<QString>(QStringLiteral("123455")));
    if (porFolha == 2) {
        // Card 12346 (digit 3) on the lower half of the same page.
        QCOMPARE(codigoEm(pagina, dpi, 605, 558 + 366), std::optional<QString>(QStringLiteral("123463")));
        QCOMPARE(codigoEm(pagina, dpi, 605, 558 + 445), std::optional<QString>(QStringLiteral("123463")));
    }
}

QTEST_MAIN(TestFolhaPdf)
#include "tst_folhapdf.moc"
