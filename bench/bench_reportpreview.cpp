// The report preview over a synthetic 10,000-page report (A4, a header, 40 lines of
// text and a ruled frame a page, every page painted from its number alone): the first
// page shown at actual size, a jump to the last page, and the memory 500 pages viewed
// add; and the same pages written to a PDF.
#include "BenchMain.h"
#include "platform/Fonts.h"
#include "platform/Report.h"
#include "platform/widgets/ReportPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <benchmark/benchmark.h>

namespace {

class SyntheticReport : public kvr::Report {
public:
    explicit SyntheticReport(int pages) : m_pages(pages) {}
    kvr::ReportLayout layout() const override
    {
        // The frame drawn in paintPage is 718 by 1047, which is A4 at 96 pixels per inch (about
        // 794 by 1123) less two 38 margins on each axis.
        return {QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(38, 38, 38, 38),
                kvr::ReportLayout::Unit::Pixel96};
    }
    int pageCount() const override { return m_pages; }
    void paintPage(QPainter &p, int page) const override
    {
        // Recorded before anything is drawn, and through a mutable member because paintPage is
        // const; paintShown polls this value to know which page was last painted.
        lastPainted = page;
        p.drawRect(QRectF(0, 0, 718, 1047));
        kvr::setPageFont(p, QFont(QStringLiteral("Arial"), 14, QFont::Bold));
        // Pages are counted from zero here, so page 0 is titled 1 and page 9999 is titled 10000.
        kvr::drawPageText(p, QPointF(10, 30), QStringLiteral("Relatório de teste — página %1").arg(page + 1));
        kvr::setPageFont(p, QFont(QStringLiteral("Consolas"), 10));
        for (int line = 0; line < 40; ++line) {
            const int n = page * 40 + line;
            kvr::drawPageText(p, QPointF(10, 70 + 24 * line),
                              QStringLiteral("%1  cartela %2-%3  lote %4  ordem %5")
                                  .arg(n, 6).arg(n % 99999 + 1, 5, 10, QLatin1Char('0')).arg(n % 10)
                                  .arg(n / 100).arg(n % 100));
            // The rule sits 6 units below the point each line's text is drawn at, on the same
            // 24-unit pitch.
            p.drawLine(QPointF(0, 76 + 24 * line), QPointF(718, 76 + 24 * line));
        }
    }

    // Public so paintShown can reset it to -1 and wait until it equals the preview's current page.
    mutable int lastPainted = -1;

private:
    int m_pages;
};

// Reads the VmHWM line from /proc/self/status, e.g. "VmHWM:   123456 kB" gives 123456; returns 0
// when the file cannot be opened or has no such line, so the memory counter then reads 0.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Writes to /proc/self/clear_refs so the next VmHWM read starts from the current size; if the file
// cannot be opened nothing is reset and the earlier peak stays in the figure.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Declared ahead so paintShown, defined before it, can reach the same report the preview was built
// with.
const SyntheticReport &tenThousandPages();

// Returns once the page the preview holds is painted on screen.
void paintShown(kvr::ReportPreview &window)
{
    const SyntheticReport &report = tenThousandPages();
    // Cleared first so a page painted earlier cannot end the wait below at once.
    report.lastPainted = -1;
    // The scroll area's widget is repainted at once, then events are pumped until the report has
    // painted the page the preview calls current; if that page is never painted the loop does not
    // end.
    window.findChild<QScrollArea *>(QStringLiteral("ScrollPagina"))->widget()->repaint();
    while (report.lastPainted != window.currentPage())
        QApplication::processEvents();
}

void actualSize(kvr::ReportPreview &window)
{
    auto *zoom = window.findChild<QComboBox *>(QStringLiteral("ComboZoom"));
    zoom->setCurrentText(QStringLiteral("100%"));
}

const SyntheticReport &tenThousandPages()
{
    // One report for all runs.
    static const SyntheticReport report(10000);
    return report;
}

} // namespace

static void BM_PreviewFirstPageShown(benchmark::State &state)
{
    // Only building, zooming, showing and the first paint are timed; closing and its events are
    // paused out.
    for (auto _ : state) {
        kvr::ReportPreview window(tenThousandPages(), QStringLiteral("Relatório"));
        actualSize(window);
        window.show();
        paintShown(window);
        state.PauseTiming();
        window.close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PreviewFirstPageShown)->Unit(benchmark::kMillisecond)->Iterations(10);

static void BM_PreviewJumpToPage10000(benchmark::State &state)
{
    // Built and painted once outside the loop, so each iteration times only the jump to the last
    // page.
    kvr::ReportPreview window(tenThousandPages(), QStringLiteral("Relatório"));
    actualSize(window);
    window.show();
    paintShown(window);
    auto *first = window.findChild<QPushButton *>(QStringLiteral("ButtonPrimeira"));
    auto *last = window.findChild<QPushButton *>(QStringLiteral("ButtonUltima"));
    for (auto _ : state) {
        last->click();
        paintShown(window);
        state.PauseTiming();
        // Back to the first page outside the measure, so every timed click travels the full 0 to
        // 9999.
        first->click();
        paintShown(window);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PreviewJumpToPage10000)->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_Preview500PagesViewedPeakMemory(benchmark::State &state)
{
    for (auto _ : state) {
        kvr::ReportPreview window(tenThousandPages(), QStringLiteral("Relatório"));
        actualSize(window);
        window.show();
        paintShown(window);
        // Pending events are drained before the peak is reset, so they do not count toward the 500
        // pages.
        QApplication::processEvents();
        resetPeak();
        const long before = peakKilobytes();
        auto *next = window.findChild<QPushButton *>(QStringLiteral("ButtonProxima"));
        // From the first page, 500 Next clicks end on page 501, which the page counter should
        // report.
        for (int i = 0; i < 500; ++i) {
            next->click();
            paintShown(window);
            QApplication::processEvents();
        }
        const long after = peakKilobytes();
        // Kilobytes to megabytes: 51200 kB added gives 50.
        state.counters["added_peak_MB"] = double(after - before) / 1024.0;
        state.counters["page"] = window.currentPage() + 1;
    }
}
BENCHMARK(BM_Preview500PagesViewedPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same pages, 1,000 of them, to a closed PDF.
static void BM_WritePdf1000Pages(benchmark::State &state)
{
    QTemporaryDir dir;
    // A local 1,000-page report, separate from the shared 10,000-page one.
    const SyntheticReport report(1000);
    for (auto _ : state) {
        // Each iteration writes the same path again, and the size is read after writePdf returns.
        kvr::writePdf(report, dir.filePath(QStringLiteral("r.pdf")));
        state.counters["pdf_KB"] = double(QFileInfo(dir.filePath(QStringLiteral("r.pdf"))).size()) / 1024.0;
    }
}
BENCHMARK(BM_WritePdf1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] {
        kvr::installFontSubstitutions();
    });
}
