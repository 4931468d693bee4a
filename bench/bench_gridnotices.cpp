// One post or delete on a dataset bound to a shown grid of 100,000 rows: the work
// the model and the view do, at once, for the dataset's notice of one row removed,
// inserted, changed, or moved by a post; beside it the whole reset every change
// cost before, and the model's own share (no view). The painting that follows in
// the event loop is measured apart ("_painted"), as it is the same for both.
#include "BenchMain.h"
#include "platform/ClientDataSet.h"
#include "platform/widgets/DataSetModel.h"

#include <QApplication>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

using namespace kvr;

namespace {

// The thread's own CPU time: the figures hold on a machine shared with other work.
struct Clock {
    using time_point = double;
    static double now()
    {
        timespec t {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
};

constexpr int Rows = 100000;
constexpr int Middle = Rows / 2;

// Rows whose values follow from their position: a change costs the dataset
// nothing, so what is timed is the model's and the view's work. A change
// announces itself after it is made, as the engine does.
class NumberDataSet : public DataSet {
public:
    int count = Rows;
    int current = 0;

    bool active() const override { return true; }
    int recordCount() const override { return count; }
    QStringList fieldNames() const override { return {QStringLiteral("NUMERO"), QStringLiteral("LOTE")}; }
    QVariant valueAt(int row, const QString &field) const override
    {
        return field == QLatin1String("LOTE") ? (row + 1) / 100 : row + 1;
    }
    int currentRow() const override { return current; }
    void moveToRow(int row) override
    {
        current = row;
        emit afterScroll();
    }

    void remove(int row)   // a delete: the follower becomes current
    {
        --count;
        emit rowRemoved(row);
        emit afterScroll();
    }
    void insert(int row)   // a posted insertion: the new record is current
    {
        ++count;
        current = row;
        emit rowInserted(row);
        emit afterScroll();
    }
    void move(int from, int to)   // a post that re-sorted the current record
    {
        current = to;
        emit rowMoved(from, to);
        emit afterScroll();
    }
};

struct Grid {
    NumberDataSet data;
    std::unique_ptr<QTableView> view;
    std::unique_ptr<DataSetModel> model;   // without a view

    explicit Grid(bool withView)
    {
        if (withView) {
            view = std::make_unique<QTableView>();
            view->resize(640, 480);
            bindGrid(view.get(), &data,
                     {{QStringLiteral("NUMERO"), QStringLiteral("Cartela"), 80}, {QStringLiteral("LOTE"), QStringLiteral("Lote"), 60}});
            view->show();
        } else {
            model = std::make_unique<DataSetModel>(&data);
        }
        data.moveToRow(Middle);
        QApplication::processEvents();
    }
};

enum class Change { Delete, Insert, Update, Move, Reset };

// Times only the change itself; what puts the records back is left out.
void notice(benchmark::State &state, Change what, bool withView, bool painted)
{
    Grid grid(withView);
    for (auto _ : state) {
        const double start = Clock::now();
        switch (what) {
        case Change::Delete: grid.data.remove(Middle); break;
        case Change::Insert: grid.data.insert(Middle); break;
        case Change::Update: emit grid.data.rowUpdated(Middle); break;
        case Change::Move: grid.data.move(Middle, Rows - 10); break;
        case Change::Reset: emit grid.data.dataChanged(); break;
        }
        if (painted)
            QApplication::processEvents();
        state.SetIterationTime(Clock::now() - start);
        switch (what) {
        case Change::Delete: grid.data.insert(Middle); break;
        case Change::Insert: grid.data.remove(Middle); break;
        case Change::Move: grid.data.move(Rows - 10, Middle); break;
        default: break;
        }
        if (painted)
            QApplication::processEvents();
    }
}

// The same with the engine: a delete and a post on a 100,000-record dataset (no
// file), with and without a shown grid; the difference is the grid's share.
void enginePostAndDelete(benchmark::State &state, bool withGrid)
{
    ClientDataSet table(QStringLiteral("TableVal"));
    table.addFieldDef(QStringLiteral("Numero"), FieldType::Integer);
    table.addFieldDef(QStringLiteral("Lote"), FieldType::Integer);
    table.setIndexFieldNames(QStringLiteral("Numero"));
    table.createDataSet();
    {
        BatchScope batch(&table);
        for (int numero = 1; numero <= Rows; ++numero) {
            table.append();
            table.setFieldValue(0, numero);
            table.setFieldValue(1, numero / 100);
            table.post();
        }
        batch.finish();
    }
    QTableView view;
    if (withGrid) {
        view.resize(640, 480);
        bindGrid(&view, &table);
        view.show();
    }
    table.moveToRow(Middle);
    QApplication::processEvents();
    for (auto _ : state) {
        const QVariant numero = table.fieldValue(0);
        double start = Clock::now();
        table.deleteRecord();
        double seconds = Clock::now() - start;
        table.append();
        table.setFieldValue(0, numero);
        table.setFieldValue(1, numero.toInt() / 100);
        start = Clock::now();
        table.post();
        seconds += Clock::now() - start;
        state.SetIterationTime(seconds / 2);   // per change
    }
}

} // namespace

BENCHMARK_CAPTURE(enginePostAndDelete, engine_without_grid, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(enginePostAndDelete, engine_with_grid, true)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(notice, delete, Change::Delete, true, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(notice, insert, Change::Insert, true, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(notice, update, Change::Update, true, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(notice, move, Change::Move, true, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(notice, reset, Change::Reset, true, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(notice, delete_model_only, Change::Delete, false, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(notice, delete_painted, Change::Delete, true, true)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(notice, reset_painted, Change::Reset, true, true)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
