// Card emission and card sheets: the table of all cards filled and written beside its
// floor (writing the same bytes), cards into "Cartelas.cds", the first page shown,
// a far page shown, pages leafed through, a closed PDF. Peak memory (VmHWM) is a
// per-process figure: run one benchmark per process for it
// (--benchmark_filter=BM_Emissao99999).
#include "BenchMain.h"
#include "cards/UnitCart.h"
#include "core/ArquivosDeDados.h"
#include "platform/ClientDataSet.h"
#include "platform/DataFolder.h"
#include "platform/DataSetFile.h"
#include "platform/Fonts.h"
#include "platform/Report.h"
#include "reports/UnitRelCar.h"
#include "reports/UnitVar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// The emission as "Emite" runs it; a refused write ends the benchmark with its message
// rather than timing cards that never reached their file.
bool emite(benchmark::State &state, kvr::ClientDataSet *tabela, int primeira, int ultima)
{
    const QString falha = EmiteCartelas(tabela, primeira, ultima);
    if (falha.isEmpty())
        return true;
    state.SkipWithError(falha.toStdString().c_str());
    return false;
}

// A figure of /proc/self/status in megabytes: "VmHWM:" (peak) or "VmRSS:" (now).
double memoriaMB(const char *chave = "VmHWM:")
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith(chave))
            return linha.mid(int(qstrlen(chave))).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

folha::ConfigFolha configCompleta()
{
    folha::ConfigFolha c;
    const int lefts[4] = {21, 111, 201, 291};
    for (int j = 0; j < 4; ++j)
        c.quadros[j] = {true, lefts[j], 11, QStringLiteral("Prêmio %1").arg(j + 1)};
    c.chances = 3;
    c.corFundo = QColor(255, 255, 200);
    return c;
}

QImage fundoGrande()
{
    QImage img(2000, 2800, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *linha = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            linha[x] = qRgb((x / 7) % 256, (y / 11) % 256, (x + y) % 256);
    }
    return img;
}

// 1,000 cards, four frames, three chances, stub, a 2000 x 2800 background: from
// "Emite" to a closed PDF.
void BM_Pdf1000(benchmark::State &state)
{
    QTemporaryDir dir;
    kvr::DataFolder::init(dir.path());
    const QImage fundo = fundoGrande();
    for (auto _ : state) {
        kvr::ClientDataSet tabela;
        tabela.setFileName(arquivos::Cartelas::kNome);
        tabela.setIndexFieldNames(QStringLiteral("Numero"));
        if (!emite(state, &tabela, 1, 1000))
            break;
        const RelatorioCartelas relatorio(configCompleta(), fundo, &tabela);
        kvr::writePdf(relatorio, dir.filePath(QStringLiteral("cartelas.pdf")));
    }
    state.counters["pdf_MB"] = double(QFile(dir.filePath(QStringLiteral("cartelas.pdf"))).size()) / (1024.0 * 1024.0);
}

// From "Emite" to the first page painted as the preview paints it, then a far page,
// then 500 pages leafed through one after another.
void BM_Emissao(benchmark::State &state)
{
    const int quantas = int(state.range(0));
    QTemporaryDir dir;
    kvr::DataFolder::init(dir.path());
    double primeira = 0, distante = 0, folhear = 0, pico = 0;
    for (auto _ : state) {
        kvr::ClientDataSet tabela;
        tabela.setFileName(arquivos::Cartelas::kNome);
        tabela.setIndexFieldNames(QStringLiteral("Numero"));
        QElapsedTimer t;
        t.start();
        if (!emite(state, &tabela, 1, quantas))
            break;
        const RelatorioCartelas relatorio(configCompleta(), {}, &tabela);
        benchmark::DoNotOptimize(kvr::renderPage(relatorio, 0, 96));
        primeira = t.elapsed();

        t.restart();
        benchmark::DoNotOptimize(kvr::renderPage(relatorio, relatorio.pageCount() - 1, 96));
        distante = t.elapsed();

        const double antes = memoriaMB("VmRSS:");
        for (int p = 0; p < qMin(500, relatorio.pageCount()); ++p)
            benchmark::DoNotOptimize(kvr::renderPage(relatorio, p, 96));
        folhear = memoriaMB("VmRSS:") - antes;
        pico = memoriaMB();
    }
    state.counters["first_page_ms"] = primeira;
    state.counters["last_page_ms"] = distante;
    state.counters["500_pages_rss_add_MB"] = folhear;
    state.counters["peak_MB"] = pico;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The emission's table of all 99,999 cards filled as "Emite" fills it before the
// preview (the time shown), then written to Cartelas.cds as the fill's end writes it;
// each iteration first runs the floor: writing the same file's bytes, made beforehand,
// the same way (temporary file, flush to disk, rename). Counters: the medians of the
// floor, of the write, of fill / floor and of (fill + write) / floor.
void BM_TabelaEmissao99999(benchmark::State &state)
{
    QTemporaryDir dir;
    kvr::DataFolder::init(dir.path());
    const QString arquivo = dir.filePath(arquivos::Cartelas::kNome);
    QByteArray bytes;
    {
        kvr::ClientDataSet tabela;
        tabela.setFileName(arquivos::Cartelas::kNome);
        tabela.setIndexFieldNames(QStringLiteral("Numero"));
        if (!emite(state, &tabela, 1, 99999))
            return;
        tabela.close();
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    std::vector<double> pisos, gravacoes, razoes, razoesComGravacao;
    for (auto _ : state) {
        QFile::remove(arquivo);
        QElapsedTimer relogio;
        relogio.start();
        kvr::DataSetFile::writeAtomically(arquivo, bytes);
        const double piso = double(relogio.nsecsElapsed()) / 1e6;
        QFile::remove(arquivo);

        kvr::ClientDataSet tabela;   // no file yet: the fill alone
        tabela.setIndexFieldNames(QStringLiteral("Numero"));
        relogio.restart();
        if (!emite(state, &tabela, 1, 99999))
            break;
        const double enchimento = double(relogio.nsecsElapsed()) / 1e6;
        tabela.setFileName(arquivos::Cartelas::kNome);
        relogio.restart();
        tabela.saveToFile();
        const double gravacao = double(relogio.nsecsElapsed()) / 1e6;
        state.SetIterationTime(enchimento / 1000);
        pisos.push_back(piso);
        gravacoes.push_back(gravacao);
        razoes.push_back(enchimento / piso);
        razoesComGravacao.push_back((enchimento + gravacao) / piso);
        if (QFileInfo(arquivo).size() != bytes.size())
            state.SkipWithError("the table's file differs from the floor's");
        tabela.setFileName(QString());   // written already
    }
    state.counters["floor_ms"] = mediana(pisos);
    state.counters["write_ms"] = mediana(gravacoes);
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
    state.counters["ratio"] = mediana(razoes);
    state.counters["ratio_with_write"] = mediana(razoesComGravacao);
}

} // namespace

BENCHMARK(BM_TabelaEmissao99999)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Pdf1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Emissao)->Name("BM_Emissao10000")->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Emissao)->Name("BM_Emissao99999")->Arg(99999)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] {
        kvr::installFontSubstitutions();
        CarregaTodasCartelas();
    });
}
