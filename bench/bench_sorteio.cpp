// The live draw with 99,999 validated cards and three chances: the winner check
// against the same check written out character by character, one ball from Enter
// to the winners file, showing the window, a ball that makes about 3,000 winners, and
// the check at 60 calls where every card wins. The last two run their floor in every
// iteration, writing the same winners file's bytes as every data file is written
// (temporary file, flush to disk, rename), and report the medians: the machine's load
// moves both alike. Counters of the ball: floor_ms, above_floor_ms (ball - floor),
// and the same against all three files that ball writes (three_files_ms,
// above_three_files_ms); of the check: floor_ms, ratio (check / floor) and peak_MB,
// the process's peak resident size after the program's own checks (before the floor
// reads its copy of the file), which holds for the check alone when it runs alone in
// its process:
//   build/bench/bench_sorteio --benchmark_filter='BM_TodasGanham/'
//   build/bench/bench_sorteio --benchmark_filter='BM_TodasGanhamLendoOArquivo'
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
#include <QElapsedTimer>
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

QByteArray bytesDoArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double msDesde(const QElapsedTimer &relogio)
{
    return double(relogio.nsecsElapsed()) / 1e6;
}

// Where the floors write: a folder beside the data folder, on the same disk.
struct Piso {
    QTemporaryDir pasta;
    QString ganhadores = pasta.filePath(arquivos::naPasta(arquivos::Ganha::nome(1)));
    QString estados = pasta.filePath(arquivos::naPasta(arquivos::Sorteio::kNome));
    // Milliseconds to write the bytes to `caminho`.
    static double grava(const QString &caminho, const QByteArray &bytes)
    {
        QElapsedTimer relogio;
        relogio.start();
        kvr::DataSetFile::writeAtomically(caminho, bytes);
        return msDesde(relogio);
    }
};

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
// written and shown (the 99,999 cards checked, the ball's record written, the prize
// closed); the ball is cancelled and the draw enabled again outside the measure. The
// balls come in a fixed shuffled order; the ball measured is the first that makes
// 3,000 winners or more.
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
    // The files as that ball leaves them, for the floors.
    const auto volta = [&] {
        FormSorteio->PanelCanClick();
        if (!FormSorteio->EditNumSort->isEnabled())
            FormSorteio->PanelSelClick();
    };
    p.chama(ultima);
    const QByteArray ganhadores = bytesDoArquivo(Programa::arquivoGanhadores());
    const QByteArray estados = bytesDoArquivo(kvr::DataFolder::resolve(arquivos::Sorteio::kNome));
    state.counters["ganhadores"] = double(DM->TableGanha->recordCount());
    volta();

    Piso piso;
    std::vector<double> pisos, tresArquivos, acimaDoPiso, acimaDosTres;
    for (auto _ : state) {
        const double umArquivo = Piso::grava(piso.ganhadores, ganhadores);
        const double tres = Piso::grava(piso.estados, estados) + Piso::grava(piso.ganhadores, ganhadores)
                            + Piso::grava(piso.estados, estados);
        QElapsedTimer relogio;
        relogio.start();
        p.chama(ultima);
        const double bola = msDesde(relogio);
        state.SetIterationTime(bola / 1000);
        if (!FormSorteio->estado().chamado(ultima))
            state.SkipWithError("the ball was not called");
        pisos.push_back(umArquivo);
        tresArquivos.push_back(tres);
        acimaDoPiso.push_back(bola - umArquivo);
        acimaDosTres.push_back(bola - tres);
        volta();
    }
    state.counters["chamadas"] = double(FormSorteio->estado().quantidade() + 1);
    state.counters["floor_ms"] = mediana(pisos);
    state.counters["above_floor_ms"] = mediana(acimaDoPiso);
    state.counters["three_files_ms"] = mediana(tresArquivos);
    state.counters["above_three_files_ms"] = mediana(acimaDosTres);
}
BENCHMARK(BM_TresMilGanhadores)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// All 60 called: every card in play wins, written in one file. With `lendo`, the old
// file must be read first, as at the first check after a prize is selected: it is
// touched before each check, so the check cannot take it for the one it wrote.
void todasGanham(benchmark::State &state, bool lendo)
{
    Programa p;
    p.habilita();
    for (int n = 1; n <= 60; ++n)
        p.chama(n);
    if (FormSorteio->estado().quantidade() != 60)
        state.SkipWithError("not all called");
    int segundos = 0;
    const auto toca = [&] {
        QFile arquivo(Programa::arquivoGanhadores());
        if (!arquivo.open(QIODevice::ReadWrite)
            || !arquivo.setFileTime(QDateTime::currentDateTime().addSecs(++segundos), QFileDevice::FileModificationTime))
            state.SkipWithError("the winners file could not be touched");
    };
    // The program's peak, before the floor's own copy of the file is read.
    if (lendo) {
        toca();
        FormSorteio->ConfereCartelas();
    }
    state.counters["peak_MB"] = picoResidenteMB();
    const QByteArray bytes = bytesDoArquivo(Programa::arquivoGanhadores());
    Piso piso;
    std::vector<double> pisos, razoes;
    for (auto _ : state) {
        const double umArquivo = Piso::grava(piso.ganhadores, bytes);
        if (lendo)
            toca();
        QElapsedTimer relogio;
        relogio.start();
        FormSorteio->ConfereCartelas();
        const double conferencia = msDesde(relogio);
        state.SetIterationTime(conferencia / 1000);
        pisos.push_back(umArquivo);
        razoes.push_back(conferencia / umArquivo);
    }
    state.counters["ganhadores"] = double(DM->TableGanha->recordCount());
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
    state.counters["floor_ms"] = mediana(pisos);
    state.counters["ratio"] = mediana(razoes);
}

void BM_TodasGanham(benchmark::State &state) { todasGanham(state, false); }
BENCHMARK(BM_TodasGanham)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TodasGanhamLendoOArquivo(benchmark::State &state) { todasGanham(state, true); }
BENCHMARK(BM_TodasGanhamLendoOArquivo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] {
        CarregaTodasCartelas();
    });
}
