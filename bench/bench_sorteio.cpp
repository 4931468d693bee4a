// The live draw with 99,999 validated cards and three chances: the winner check
// against the same check written out character by character, one ball from Enter
// to the winners file, showing the window, a ball that makes about 3,000 winners, and
// a check where every card wins; each of the last two beside its floor, writing the
// same winners file's bytes (atomically, as every data file is written), and the
// ball beside all three files it writes.
//
// The process's peak resident size is the counter pico_MB of BM_TodasGanham; it
// holds for the check alone when that benchmark runs alone in its process:
//   build/bench/bench_sorteio --benchmark_filter='BM_TodasGanham$'
#include "BenchMain.h"
#include "cards/UnitCart.h"
#include "core/ArquivosDeDados.h"
#include "draw/DrawWindows.h"   // tests/draw, header only
#include "draw/logic/Conferencia.h"
#include "draw/logic/EstadoSorteio.h"
#include "platform/DataFolder.h"
#include "platform/DataSetFile.h"
#include "platform/widgets/Dialogs.h"
#include "support/AnsweringDialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>

#include <sys/resource.h>

namespace {

std::vector<sorteio::Validacao> todasAsCartelas()
{
    std::vector<sorteio::Validacao> v;
    for (int n = 1; n <= 99999; ++n)
        v.push_back({n, n / 1000, n % 1000});
    return v;
}

// The numbers 1 to k called: with 19 no card wins; with 50 about half the cards miss
// three or fewer.
sorteio::EstadoSorteio primeirasChamadas(int k)
{
    sorteio::EstadoSorteio e;
    for (int n = 1; e.quantidade() < k; ++n)
        e.chama(n);
    return e;
}
sorteio::EstadoSorteio dezenoveChamadas() { return primeirasChamadas(19); }

// The check written the long way: list entries of 133 characters, each number read
// back from its two characters.
struct ListaTexto {
    std::vector<QString> entradas;
};

ListaTexto listaTexto(const std::vector<sorteio::Validacao> &linhas)
{
    ListaTexto l;
    l.entradas.reserve(linhas.size());
    for (const auto &v : linhas)
        l.entradas.push_back(QString(TextoLatin1(*Cartela(int(v.numero)))) + QString::number(v.numero + 1000000).mid(1)
                             + QString::number(v.lote + 10000).mid(1, 4) + QString::number(v.lan + 1000).mid(1, 3));
    return l;
}

std::array<int, 4> conferenciaLiteral(const ListaTexto &lista, const std::array<bool, 61> &pedras, int numChances)
{
    std::array<int, 4> c{};
    for (const QString &e : lista.entradas) {
        for (int pos : {1, 41, 81}) {
            if ((pos == 41 && numChances < 2) || (pos == 81 && numChances < 3))
                break;
            int falta = 20;
            for (int k = 0; k < 20; ++k)
                if (pedras[QStringView(e).mid(pos - 1 + 2 * k, 2).toInt()])
                    --falta;
            if (falta <= 3)
                ++c[falta];
        }
    }
    return c;
}

void BM_ConferenciaMascaras(benchmark::State &state)
{
    const sorteio::ListaValidadas lista = sorteio::ListaValidadas::monta(todasAsCartelas());
    const sorteio::EstadoSorteio e = primeirasChamadas(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(sorteio::confere(lista, e.mascara(), e.quantidade(), 3));
}
BENCHMARK(BM_ConferenciaMascaras)->Unit(benchmark::kMillisecond)->Arg(19)->Arg(50);

void BM_ConferenciaLiteral(benchmark::State &state)
{
    const ListaTexto lista = listaTexto(todasAsCartelas());
    const sorteio::EstadoSorteio e = primeirasChamadas(int(state.range(0)));
    std::array<bool, 61> pedras{};
    for (int n = 1; n <= 60; ++n)
        pedras[n] = e.chamado(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(conferenciaLiteral(lista, pedras, 3));
}
BENCHMARK(BM_ConferenciaLiteral)->Unit(benchmark::kMillisecond)->Arg(19)->Arg(50);

// The program with 99,999 saved validations and prize 1, three chances.
struct Programa {
    QTemporaryDir pasta;
    AnsweringDialogs sim;   // Yes to every question, OK to every notice
    DrawWindows janelas;
    Programa()
    {
        kvr::DataFolder::init(pasta.path());
        kvr::installDialogProvider(&sim);
        janelas.criaDados();
        DrawWindows::defineChances(QStringLiteral("Tripla chance"));
        DrawWindows::inserePremio(1, QStringLiteral("Carro"));
        DrawWindows::validaSequencia(99999, 1, 1000);
        janelas.criaJanelas();
    }
    ~Programa()
    {
        janelas.fecha();
        kvr::installDialogProvider(nullptr);
    }
    void abre()
    {
        FormSorteio->LimpaSorteio(nullptr);
        FormSorteio->show();
        QApplication::processEvents();
    }
    void digita(const QString &t)
    {
        FormSorteio->EditNumSort->setText(t);
        QTest::keyClick(FormSorteio->EditNumSort, Qt::Key_Return);
    }
    // Prize 1 selected and enabled.
    void habilita()
    {
        abre();
        FormSorteio->GridPremiosDblClick();
        FormSorteio->PanelSelClick();
    }
    // The ball called, the draw enabled again first when a winner closed it.
    void chama(int n)
    {
        if (!FormSorteio->EditNumSort->isEnabled())
            FormSorteio->PanelSelClick();
        digita(QString::number(n));
    }
    static QString arquivoGanhadores() { return kvr::DataFolder::resolve(arquivos::Ganha::nome(1)); }
};

// The process's peak resident size so far, in megabytes.
double picoResidenteMB()
{
    struct rusage uso {};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_maxrss) / 1024.0;
}

// The floor of a winners file: its bytes written as every data file is written.
void gravaOsMesmosBytes(benchmark::State &state, const QByteArray &bytes)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(arquivos::naPasta(arquivos::Ganha::nome(1)));
    for (auto _ : state)
        kvr::DataSetFile::writeAtomically(caminho, bytes);
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

QByteArray bytesDoArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files as the benchmarks above their floors left them.
QByteArray g_bytesTresMil;
QByteArray g_bytesEstados;
QByteArray g_bytesTodas;

void BM_MostraJanela(benchmark::State &state)
{
    Programa p;
    for (auto _ : state) {
        p.abre();
        state.PauseTiming();
        FormSorteio->hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MostraJanela)->Unit(benchmark::kMillisecond)->Iterations(10);

// Enter on the 19th ball until board, counts, record and winners file are done; the
// ball is cancelled again outside the measure.
void BM_UmaPedra(benchmark::State &state)
{
    Programa p;
    p.abre();
    FormSorteio->GridPremiosDblClick();
    FormSorteio->PanelSelClick();
    const sorteio::EstadoSorteio e = dezenoveChamadas();
    for (int i = 0; i < 18; ++i)
        p.digita(QString::number(e.ordem()[i]));
    const QString ultima = QString::number(e.ordem()[18]);
    for (auto _ : state) {
        p.digita(ultima);
        state.PauseTiming();
        if (FormSorteio->estado().quantidade() != 19)
            state.SkipWithError("the ball was not called");
        FormSorteio->PanelCanClick();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UmaPedra)->Unit(benchmark::kMillisecond)->Iterations(30);

// The ball that brings the winners to about 3,000, from Enter to the winners file
// written and shown (the 99,999 cards checked, the ball's record written too); the
// ball is cancelled again outside the measure. The balls come in a fixed shuffled
// order; the ball measured is the first that makes 3,000 winners or more.
void BM_TresMilGanhadores(benchmark::State &state)
{
    Programa p;
    p.habilita();
    std::vector<int> ordem(60);
    std::iota(ordem.begin(), ordem.end(), 1);
    QRandomGenerator semente(4471);
    std::shuffle(ordem.begin(), ordem.end(), semente);
    sorteio::EstadoSorteio e;
    int ultima = 0;
    for (int n : ordem) {
        e.chama(n);
        if (sorteio::confere(FormSorteio->listaValidadas(), e.mascara(), e.quantidade(), 3).ganhadores.size() >= 3000) {
            ultima = n;
            break;
        }
        p.chama(n);
    }
    for (auto _ : state) {
        p.chama(ultima);
        state.PauseTiming();
        if (!FormSorteio->estado().chamado(ultima))
            state.SkipWithError("the ball was not called");
        g_bytesTresMil = bytesDoArquivo(Programa::arquivoGanhadores());
        g_bytesEstados = bytesDoArquivo(kvr::DataFolder::resolve(arquivos::Sorteio::kNome));
        state.counters["ganhadores"] = double(DM->TableGanha->recordCount());
        FormSorteio->PanelCanClick();
        if (!FormSorteio->EditNumSort->isEnabled())
            FormSorteio->PanelSelClick();
        state.ResumeTiming();
    }
    state.counters["chamadas"] = double(FormSorteio->estado().quantidade() + 1);
}
BENCHMARK(BM_TresMilGanhadores)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_TresMilGanhadoresSoGravar(benchmark::State &state)
{
    if (g_bytesTresMil.isEmpty())
        state.SkipWithError("run BM_TresMilGanhadores first");
    gravaOsMesmosBytes(state, g_bytesTresMil);
}
BENCHMARK(BM_TresMilGanhadoresSoGravar)->Unit(benchmark::kMillisecond)->Iterations(20);

// Every file that ball writes, as it writes them: the prize states with the call, the
// winners, the prize states again with the prize closed.
void BM_TresMilGanhadoresSoGravarOsTres(benchmark::State &state)
{
    if (g_bytesTresMil.isEmpty() || g_bytesEstados.isEmpty())
        state.SkipWithError("run BM_TresMilGanhadores first");
    QTemporaryDir pasta;
    const QString estados = pasta.filePath(arquivos::naPasta(arquivos::Sorteio::kNome));
    const QString ganhadores = pasta.filePath(arquivos::naPasta(arquivos::Ganha::nome(1)));
    for (auto _ : state) {
        kvr::DataSetFile::writeAtomically(estados, g_bytesEstados);
        kvr::DataSetFile::writeAtomically(ganhadores, g_bytesTresMil);
        kvr::DataSetFile::writeAtomically(estados, g_bytesEstados);
    }
}
BENCHMARK(BM_TresMilGanhadoresSoGravarOsTres)->Unit(benchmark::kMillisecond)->Iterations(20);

// All 60 called: every card in play wins, written in one file.
void BM_TodasGanham(benchmark::State &state)
{
    Programa p;
    p.habilita();
    for (int n = 1; n <= 60; ++n)
        p.chama(n);
    if (FormSorteio->estado().quantidade() != 60)
        state.SkipWithError("not all called");
    for (auto _ : state)
        FormSorteio->ConfereCartelas();
    state.counters["ganhadores"] = double(DM->TableGanha->recordCount());
    state.counters["pico_MB"] = picoResidenteMB();
    g_bytesTodas = bytesDoArquivo(Programa::arquivoGanhadores());
}
BENCHMARK(BM_TodasGanham)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same check when the old file must be read first, as at the first check after a
// prize is selected: the file is touched before each check, so the check cannot take
// it for the one it wrote.
void BM_TodasGanhamLendoOArquivo(benchmark::State &state)
{
    Programa p;
    p.habilita();
    for (int n = 1; n <= 60; ++n)
        p.chama(n);
    int segundos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile arquivo(Programa::arquivoGanhadores());
        if (!arquivo.open(QIODevice::ReadWrite)
            || !arquivo.setFileTime(QDateTime::currentDateTime().addSecs(++segundos), QFileDevice::FileModificationTime))
            state.SkipWithError("the winners file could not be touched");
        arquivo.close();
        state.ResumeTiming();
        FormSorteio->ConfereCartelas();
    }
    state.counters["ganhadores"] = double(DM->TableGanha->recordCount());
}
BENCHMARK(BM_TodasGanhamLendoOArquivo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TodasGanhamSoGravar(benchmark::State &state)
{
    if (g_bytesTodas.isEmpty())
        state.SkipWithError("run BM_TodasGanham first");
    gravaOsMesmosBytes(state, g_bytesTodas);
}
BENCHMARK(BM_TodasGanhamSoGravar)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] {
        CarregaTodasCartelas();
    });
}
