// The validation window on an encrypted database: range, save, import, typed entry,
// and the saved grid of a full draw. Each figure is click to result shown. The range
// of the whole series has its floor beside it: the same rows by a plain loop of
// SQLCipher's calls.
#include "BenchMain.h"
#include "app/KVR4471.h"
#include "core/UnitDM.h"
#include "core/UnitProc.h"
#include "platform/DataFolder.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Sound.h"
#include "setup/UnitVal.h"
#include "support/AnsweringDialogs.h"
#include "support/PaintCounter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <sqlite3.h>

namespace {

// A data folder with the data module and the validation window shown.
struct Ambiente {
    Ambiente()
    {
        // The data folder is set up before the data module is created, and the dialog provider and
        // silent sound hook are installed before any window, so prompts raised during creation are
        // already answered.
        kvr::DataFolder::init(folder.path());
        QDir::setCurrent(folder.path());
        kvr::installDialogProvider(&dialogs);
        kvr::setSoundHook([](const QString &) {});
        aplicacao.criaDados();
        aplicacao.criaJanelas(Aplicacao::Val);
    }
    ~Ambiente()
    {
        // The application is shut down while the dialog provider and sound hook are still
        // installed, so prompts raised while closing are answered too.
        aplicacao.encerra();
        kvr::installDialogProvider(nullptr);
        kvr::setSoundHook({});
    }
    void mostra()
    {
        FormVal->show();
        // Events are processed so the window is shown and settled before any timed step.
        QApplication::processEvents();
    }
    static void esvaziaSalvas()
    {
        // Every saved row is deleted and QueryVal is reopened, so the query sees the empty table.
        DM->DBRegLoc->exec(QStringLiteral("DELETE FROM VALIDADAS;"));
        DM->QueryVal->close();
        DM->QueryVal->open();
    }
    // Saves cards first..last (step) straight into the database.
    static void salva(int first, int last, int step = 1)
    {
        // One transaction and one prepared statement for the whole loop; batch and order come from
        // the card, e.g. 12345 gives batch 123, order 45, and step 2 over 1..9 inserts 1, 3, 5, 7
        // and 9.
        kvr::Transaction t(DM->DBRegLoc);
        kvr::Statement s(DM->DBRegLoc, QStringLiteral("INSERT INTO VALIDADAS (NUMERO,DIGITO,LOTE,LAN) VALUES(?,?,?,?);"));
        for (int n = first; n <= last; n += step)
            s.exec({n, CalculaDigito(QString::number(n)).toInt(), n / 100, n % 100});
        t.commit();
        // The query is reopened after the commit so it shows the inserted rows.
        DM->QueryVal->close();
        DM->QueryVal->open();
    }
    static void movimento(int first, int last)
    {
        kvr::ClientDataSet *val = DM->TableVal;
        kvr::BatchScope scope(val);
        for (int n = first; n <= last; ++n) {
            val->append();
            val->setFieldValue(QStringLiteral("Numero"), n);
            val->setFieldValue(QStringLiteral("Digito"), CalculaDigito(QString::number(n)).toInt());
            // Batch and order count from the first card, e.g. first 90000 and card 90250 give
            // batch 3, order 51.
            val->setFieldValue(QStringLiteral("Lote"), 1 + (n - first) / 100);
            val->setFieldValue(QStringLiteral("Lan"), 1 + (n - first) % 100);
            val->post();
        }
        scope.finish();
    }
    static void esvaziaMovimento()
    {
        kvr::ClientDataSet *val = DM->TableVal;
        kvr::BatchScope scope(val);
        // Starting at the first record, the current one is deleted until the table is empty.
        val->first();
        while (!val->isEmpty())
            val->deleteRecord();
        scope.finish();
    }

    // Declared first, so it exists before dialogs and aplicacao are built and is removed only
    // after both are destroyed.
    QTemporaryDir folder;
    // OK to every notice, No to every question, and nothing recorded: the runs must not stop.
    AnsweringDialogs dialogs{[](const kvr::MessageRequest &r) {
        // A request whose buttons are OK alone gets OK; any other set of buttons gets No.
        return r.buttons == kvr::MsgButtons::Ok ? kvr::MsgResult::Ok : kvr::MsgResult::No;
    }};
    Aplicacao aplicacao;
};

void BM_Faixa(benchmark::State &state)
{
    Ambiente a;
    Ambiente::movimento(90000, 99999);   // 10,000 other cards in the movement
    a.mostra();
    TFormVal *w = FormVal;
    for (auto _ : state) {
        state.PauseTiming();
        Ambiente::esvaziaSalvas();
        // The range panel is opened before the two edits are filled, all outside the measure.
        w->BottonVF->click();
        w->EditCI->setText(QStringLiteral("1"));
        w->EditCF->setText(QStringLiteral("89999"));
        state.ResumeTiming();
        w->ButtonFaixaConfirma->click();
        QApplication::processEvents();
    }
    // Checked once after the loop; since each iteration empties the saved rows first, this checks
    // the last run alone.
    if (DM->QueryVal->recordCount() != 89999 || w->PanelFaixa->isVisible())
        state.SkipWithError("range not saved");
}
BENCHMARK(BM_Faixa)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor of the range: the same 99,999 rows (digits worked out beforehand) by a
// plain loop of SQLCipher's own calls, one prepared statement in one transaction, on
// the same encrypted database. Milliseconds.
double pisoFaixa(sqlite3 *db, const std::vector<int> &digitos)
{
    QElapsedTimer relogio;
    relogio.start();
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt *insere = nullptr;
    ok = ok && sqlite3_prepare_v2(db, kInsertValidadas, -1, &insere, nullptr) == SQLITE_OK;
    for (int n = 1; n < int(digitos.size()) && ok; ++n) {
        sqlite3_bind_int(insere, 1, n);
        sqlite3_bind_int(insere, 2, digitos[size_t(n)]);
        sqlite3_bind_int(insere, 3, 0);
        sqlite3_bind_int(insere, 4, 0);
        ok = sqlite3_step(insere) == SQLITE_DONE;
        // Reset so the same statement can be stepped again with the next bindings.
        sqlite3_reset(insere);
    }
    sqlite3_finalize(insere);
    // COMMIT is written first in the condition so it runs even after a failed insert, and any
    // failure turns the result into -1.
    ok = sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    return ok ? double(relogio.nsecsElapsed()) / 1e6 : -1;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Sorts a copy and takes the upper middle: four values give the third smallest; an empty list
    // gives 0.
    return v.empty() ? 0 : v[v.size() / 2];
}

// The whole series as one range on an empty database, from the click to the saved
// list and count shown; each iteration first runs the floor above on the same
// database. Counters: the floor's median and the median of the ratios.
void BM_Faixa99999(benchmark::State &state)
{
    Ambiente a;
    a.mostra();
    TFormVal *w = FormVal;
    // Sized 100,000 so the index is the card number; the digits are worked out before timing, so
    // the floor measures only the inserts.
    std::vector<int> digitos(100000);
    for (int n = 1; n <= 99999; ++n)
        digitos[size_t(n)] = CalculaDigito(QString::number(n)).toInt();
    std::vector<double> pisos, razoes;
    for (auto _ : state) {
        // Emptied before both the floor and the range, so each starts from an empty table.
        Ambiente::esvaziaSalvas();
        const double piso = pisoFaixa(DM->DBRegLoc->handle(), digitos);
        if (piso < 0)
            state.SkipWithError("floor loop failed");
        Ambiente::esvaziaSalvas();
        w->BottonVF->click();
        w->EditCI->setText(QStringLiteral("1"));
        w->EditCF->setText(QStringLiteral("99999"));
        // The edits' events are handled before the clock starts, so only the confirm click and
        // what follows are measured.
        QApplication::processEvents();
        QElapsedTimer relogio;
        relogio.start();
        w->ButtonFaixaConfirma->click();
        QApplication::processEvents();
        const double ms = double(relogio.nsecsElapsed()) / 1e6;
        // Manual time is in seconds, so 1200 ms is given as 1.2.
        state.SetIterationTime(ms / 1000);
        pisos.push_back(piso);
        // Per-iteration ratio, e.g. 1200 ms against a 300 ms floor gives 4.
        razoes.push_back(ms / piso);
    }
    if (DM->QueryVal->recordCount() != 99999 || w->PanelFaixa->isVisible())
        state.SkipWithError("range not saved");
    state.counters["floor_ms"] = mediana(pisos);
    state.counters["ratio"] = mediana(razoes);
}
BENCHMARK(BM_Faixa99999)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_SalvaMovimento(benchmark::State &state)
{
    Ambiente a;
    // Arg 0 saves into an empty table; Arg 1 saves with 89,999 other cards already there.
    const bool cheio = state.range(0) != 0;
    a.mostra();
    for (auto _ : state) {
        state.PauseTiming();
        Ambiente::esvaziaSalvas();
        if (cheio)
            Ambiente::salva(10001, 99999);   // 89,999 saved already
        // Cards 1 to 10,000 do not overlap the saved 10,001 to 99,999, so together they make the
        // full 99,999.
        Ambiente::movimento(1, 10000);
        state.ResumeTiming();
        FormVal->ButtonSalva->click();
        QApplication::processEvents();
    }
    if (DM->TableVal->recordCount() != 0)
        state.SkipWithError("movement not saved");
}
BENCHMARK(BM_SalvaMovimento)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// An import file of n records; the last one names a card out of range.
QString arquivoDeImportacao(const QString &dir, int n)
{
    const QString path = dir + QStringLiteral("/externo.cds");
    kvr::ClientDataSet t;
    t.setFileName(path);
    for (const char *f : {"Numero", "Digito", "Lote", "Lan"})
        t.addFieldDef(QString::fromLatin1(f), kvr::FieldType::Integer);
    t.createDataSet();
    const int numero = t.fieldIndex(QStringLiteral("Numero"));
    for (int i = 0; i < n; ++i) {
        // All records but the last cycle through 1 to 99,999, so files over 99,999 records repeat
        // cards (record 99,999 is card 1 again); n of 1 gives only the out-of-range 100000.
        const int card = i == n - 1 ? 100000 : 1 + i % 99999;
        t.append();
        t.setFieldValue(numero, card);
        t.setFieldValue(QStringLiteral("Digito"), 0);
        t.setFieldValue(QStringLiteral("Lote"), 1 + i / 100);
        t.setFieldValue(QStringLiteral("Lan"), 1 + i % 100);
        t.post();
    }
    t.close();
    return path;
}

void BM_AbreImportacao(benchmark::State &state)
{
    Ambiente a;
    QTemporaryDir outro;
    const QString path = arquivoDeImportacao(outro.path(), int(state.range(0)));
    a.mostra();
    FormVal->ButtonImp->click();
    // Set after the import panel opens and before the loop, so every timed selection click gets
    // the same file.
    a.dialogs.file = path;
    for (auto _ : state) {
        FormVal->ButtonSelImp->click();
        QApplication::processEvents();
    }
    if (!DM->TableImp->active())
        state.SkipWithError("file not opened");
}
BENCHMARK(BM_AbreImportacao)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The progress bar's paints are counted (counter "paints", per import).
void BM_Importa(benchmark::State &state)
{
    Ambiente a;
    QTemporaryDir outro;
    const int n = int(state.range(0));
    a.mostra();
    FormVal->ButtonImp->click();
    // Paints of PBImp are counted; each iteration adds only the paints made during its own import.
    PaintCounter pinturas(FormVal->PBImp);
    qint64 pintadas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Ambiente::esvaziaSalvas();
        // The previous import file is closed and a new one written outside the measure.
        DM->TableImp->close();
        a.dialogs.file = arquivoDeImportacao(outro.path(), n);
        FormVal->ButtonSelImp->click();
        QApplication::processEvents();
        const qint64 antes = pinturas.paints;
        state.ResumeTiming();
        FormVal->PanelImportarClick();
        QApplication::processEvents();
        pintadas += pinturas.paints - antes;
    }
    // The last, out-of-range record is expected to stay in the import table.
    if (DM->TableImp->recordCount() < 1)
        state.SkipWithError("import did not keep the refused record");
    // kAvgIterations divides the summed paints by the number of iterations, giving paints per
    // import.
    state.counters["paints"] = benchmark::Counter(double(pintadas), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Importa)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EntradaDigitada(benchmark::State &state)
{
    Ambiente a;
    // Typed cards start at 20001, clear of the 1 to 10,000 already in the movement.
    Ambiente::movimento(1, 10000);
    a.mostra();
    TFormVal *w = FormVal;
    w->EditLoteAt->setText(QStringLiteral("500"));
    w->EditOrdem->setText(QStringLiteral("1"));
    int card = 20000;
    for (auto _ : state) {
        state.PauseTiming();
        ++card;
        // The typed text is the card number followed by its check digit.
        w->EditVal->setText(QString::number(card) + CalculaDigito(QString::number(card)));
        state.ResumeTiming();
        w->SaiEnterV();
        QApplication::processEvents();
    }
    // Each typed card adds one row; every repetition builds a new Ambiente, so the count starts
    // again at 10,000.
    if (DM->TableVal->recordCount() != 10000 + int(state.iterations()))
        state.SkipWithError("cards not entered");
}
BENCHMARK(BM_EntradaDigitada)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(3)->ReportAggregatesOnly(true);

// The saved grid of a full draw: first paint of the window, look-up, removal.
void BM_GradeCheia(benchmark::State &state)
{
    Ambiente a;
    // All 99,999 cards are saved once; Arg 1 looks up and Arg 2 removes cards from 50001 upward,
    // one per iteration.
    Ambiente::salva(1, 99999);
    const int qual = int(state.range(0));
    TFormVal *w = FormVal;
    int card = 50000;
    for (auto _ : state) {
        if (qual == 0) {
            w->show();
            benchmark::DoNotOptimize(w->grab());   // every pixel painted
            state.PauseTiming();
            // Hidden again outside the measure, so each timed show is a fresh first paint of the
            // window.
            w->hide();
            QApplication::processEvents();
            state.ResumeTiming();
        } else if (qual == 1) {
            state.PauseTiming();
            if (!w->isVisible())
                a.mostra();
            w->EditLocCartela->setText(QString::number(++card));
            state.ResumeTiming();
            w->ButtonLocaliza->click();
            benchmark::DoNotOptimize(w->GridValidadas->grab());
        } else {
            state.PauseTiming();
            if (!w->isVisible())
                a.mostra();
            // The card is made current and the removal opened and confirmed with the text before
            // timing; only EditDelValExit and the grid's repaint are measured.
            DM->QueryVal->locate(QStringLiteral("NUMERO"), ++card);
            w->ButtonRem->click();
            w->EditDelVal->setText(QStringLiteral("EXCLUI"));
            state.ResumeTiming();
            w->EditDelValExit();
            benchmark::DoNotOptimize(w->GridValidadas->grab());
        }
    }
}
BENCHMARK(BM_GradeCheia)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
