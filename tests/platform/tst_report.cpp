// Report pages on every device: paper and page count in the PDF, text at its size and
// place on paper and on screen, safe PDF writing, printing a range, reports recorded
// from a routine that paints all pages.
#include "platform/Error.h"
#include "platform/Fonts.h"
#include "platform/Report.h"
#include "platform/widgets/ReportPrint.h"
#include "support/Files.h"
#include "support/LimiteDeArquivo.h"
#include "support/PdfReader.h"
#include "support/TestReports.h"

#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using kvr::ReportLayout;

namespace {

// The size on paper, in points, of a font given in points or 1/96-inch pixels.
QFont nominal(const QString &family, const QString &size, bool bold = false)
{
    QFont f(family);
    // A size such as "16px" sets whole pixels and "12pt" sets points; chopped(2) drops the
    // two-letter unit, so "12pt" becomes 12.0.
    if (size.endsWith(QLatin1String("px")))
        f.setPixelSize(size.chopped(2).toInt());
    else
        f.setPointSizeF(size.chopped(2).toDouble());
    f.setBold(bold);
    return f;
}

// Metrics on a device of `dpi` (at 72, one device pixel is one point).
QFontMetricsF metricsAt(const QFont &font, int dpi)
{
    QImage device(8, 8, QImage::Format_RGB32);
    // Dots per metre is dpi / 0.0254; for example, 72 dpi gives about 2835. The image then reports
    // the requested resolution to QFontMetricsF.
    device.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    device.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    QFont f(font);
    // Hinting is turned off, so the measures come from the unhinted outlines and can be compared
    // between resolutions.
    f.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(f, &device);
}

double pointsPerUnit(const ReportLayout &layout)
{
    // Points per report unit. A layout with 96 units per inch gives 0.75, and one in millimetres
    // (25.4 per inch) gives about 2.835.
    return 72.0 / layout.unitsPerInch();
}

// The box of everything not white in an image.
QRect inkBox(const QImage &image)
{
    // An empty QRect united with each dark pixel grows to their bounding box, so an all-white
    // image leaves it empty.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        // Each scanline is read as QRgb values, which needs a 32-bit-per-pixel image.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // Pixels with a grey level of 250 or more count as paper, so faint anti-aliased fringes do
        // not widen the box.
        for (int x = 0; x < image.width(); ++x)
            if (qGray(line[x]) < 250)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    // Installed once before any test, so the families named below resolve to the fonts the PDF
    // checks expect to find embedded.
    void initTestCase() { kvr::installFontSubstitutions(); }

    void paperAndPageCount_data()
    {
        QTest::addColumn<ReportLayout>("layout");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QSizeF>("points");
        // A4 is 595 x 842 points and Letter is 612 x 792; landscape swaps the two sides.
        QTest::newRow("A4 in pixels, one page") << a4Pixels() << 1 << QSizeF(595, 842);
        QTest::newRow("Letter in millimetres, three pages") << letterMillimetres() << 3 << QSizeF(612, 792);
        ReportLayout landscape = a4Pixels(20);
        landscape.orientation = QPageLayout::Landscape;
        QTest::newRow("A4 landscape") << landscape << 2 << QSizeF(842, 595);
    }

    void paperAndPageCount()
    {
        QFETCH(ReportLayout, layout);
        QFETCH(int, pages);
        QFETCH(QSizeF, points);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.pdf"));
        // The pages are drawn by pageNumberPainter, whose text the loop below expects to be
        // "Página n" for page n, counted from 1.
        kvr::writePdf(FunctionReport(layout, pages, pageNumberPainter()), path);
        const PdfDocument pdf = readPdf(path);
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        QCOMPARE(pdf.pageCount, pages);
        QCOMPARE(pdf.pageSizes.size(), pages);
        for (const QSizeF &size : pdf.pageSizes) {
            // The sizes are rounded to whole points because page boxes can be fractional; A4, for
            // example, is about 595.3 x 841.9.
            QCOMPARE(qRound(size.width()), qRound(points.width()));
            QCOMPARE(qRound(size.height()), qRound(points.height()));
        }
        for (int page = 0; page < pages; ++page)
            QCOMPARE(pdf.pageText(page), QStringLiteral("Página %1").arg(page + 1));
        // The fonts travel with the file.
        QVERIFY(!pdf.fonts.isEmpty());
        // Every font must be embedded and be a Liberation face, which shows that the substitutions
        // from initTestCase were used when writing.
        for (const PdfFont &font : pdf.fonts) {
            QVERIFY2(font.embedded, qPrintable(font.name));
            QVERIFY2(font.name.contains(QLatin1String("Liberation")), qPrintable(font.name));
        }
    }

    // Text drawn at a baseline point comes out where it was put and as wide as its
    // size says, in the PDF and on a screen image, whatever the unit.
    void textSizeAndPlace_data()
    {
        QTest::addColumn<ReportLayout>("layout");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QPointF>("at");   // baseline start, in the report's unit
        QTest::addColumn<bool>("plain");   // QPainter::drawText (whole pixels only)
        // The plain row draws with QPainter::drawText itself. The other rows go through
        // drawPageText, whose placement is not limited to whole pixels.
        QTest::newRow("16 px in pixels") << a4Pixels(30) << "Arial" << "16px" << false << QPointF(100, 200) << false;
        QTest::newRow("16 px in pixels, plain drawText")
            << a4Pixels(30) << "Arial" << "16px" << false << QPointF(100, 200) << true;
        QTest::newRow("12 pt in pixels") << a4Pixels(0) << "Arial" << "12pt" << false << QPointF(400, 1000) << false;
        QTest::newRow("10 pt in pixels") << a4Pixels(0) << "Arial" << "10pt" << false << QPointF(400, 1000) << false;
        QTest::newRow("12 pt bold mono in millimetres")
            << letterMillimetres(10) << "Consolas" << "12pt" << true << QPointF(30, 40) << false;
        QTest::newRow("16 px in millimetres")
            << letterMillimetres(10) << "Arial" << "16px" << false << QPointF(120, 230) << false;
        QTest::newRow("large title in millimetres")
            << letterMillimetres(10) << "Arial" << "28pt" << true << QPointF(5, 20) << false;
    }

    void textSizeAndPlace()
    {
        QFETCH(ReportLayout, layout);
        QFETCH(QString, family);
        QFETCH(QString, size);
        QFETCH(bool, bold);
        QFETCH(QPointF, at);
        QFETCH(bool, plain);
        const QString word = QStringLiteral("Relatorio");
        const QFont font = nominal(family, size, bold);
        // The painter runs each time the report is written or rendered below, so it captures these
        // locals by reference; they live until this function ends.
        const FunctionReport report(layout, 1, [&](QPainter &p, int) {
            kvr::setPageFont(p, font);
            if (plain)
                p.drawText(at, word);
            else
                kvr::drawPageText(p, at, word);
        });
        QFont inPoints(font);
        // Pixel sizes become points at 0.75 pt per 1/96-inch pixel (16px becomes 12pt). At 72 dpi
        // one device pixel is one point, so the metrics come out in points.
        if (font.pixelSize() > 0)
            inPoints.setPointSizeF(font.pixelSize() * 0.75);
        const QFontMetricsF metrics = metricsAt(inPoints, 72);
        const double unit = pointsPerUnit(layout);
        // PDF positions count from the paper corner, so the margin is added before scaling. With a
        // 10 mm left margin and at.x of 30 mm, x = 40 × 2.835 ≈ 113.4 points.
        const double x = (layout.margins.left() + at.x()) * unit;
        const double baseline = (layout.margins.top() + at.y()) * unit;
        const double tolerance = 1.5;   // 2 px in points

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.pdf"));
        kvr::writePdf(report, path);
        const PdfDocument pdf = readPdf(path);
        QVERIFY2(pdf.ok, qPrintable(pdf.error));
        const PdfWord found = pdf.find(word);
        QCOMPARE(found.page, 0);
        QVERIFY2(std::abs(found.box.left() - x) <= tolerance,
                 qPrintable(QStringLiteral("x %1, expected %2").arg(found.box.left()).arg(x)));
        QVERIFY2(std::abs(found.box.width() - metrics.horizontalAdvance(word)) <= tolerance,
                 qPrintable(QStringLiteral("width %1, expected %2").arg(found.box.width()).arg(metrics.horizontalAdvance(word))));
        // Vertical placement is checked loosely: the baseline must lie strictly inside the found
        // box, and the box height must fall between 80% and 130% of the font's line height.
        QVERIFY(found.box.top() < baseline && baseline < found.box.bottom());
        const double points = metrics.height();
        QVERIFY2(found.box.height() > 0.8 * points && found.box.height() < 1.3 * points,
                 qPrintable(QStringLiteral("height %1, font %2").arg(found.box.height()).arg(points)));

        // On screen at 96 dpi, the same ink in pixels.
        const QImage image = kvr::renderPage(report, 0, 96);
        // The image must be exactly the page size the layout gives at 96 dpi, so its pixel
        // coordinates map to paper without further scaling.
        QCOMPARE(image.size(), kvr::pageImageSize(layout, 96));
        const QRect ink = inkBox(image);
        const double px = 96.0 / 72.0;
        // tightBoundingRect is relative to the baseline origin, so moving it by the baseline point
        // in pixels (points × 96/72) gives the expected ink. For example, x = 100 pt lands at
        // about 133.3 px.
        const QRectF expected = metricsAt(inPoints, 96).tightBoundingRect(word).translated(x * px, baseline * px);
        // The +1 is there because QRect::bottom is the last row inside the box, while a QRectF's
        // bottom is the edge just below it.
        QVERIFY2(std::abs(ink.left() - expected.left()) <= 2 && std::abs(ink.width() - expected.width()) <= 2
                     && std::abs(ink.bottom() + 1 - expected.bottom()) <= 2 && std::abs(ink.top() - expected.top()) <= 2,
                 qPrintable(QStringLiteral("ink %1,%2 %3x%4, expected %5,%6 %7x%8")
                                .arg(ink.left()).arg(ink.top()).arg(ink.width()).arg(ink.height())
                                .arg(expected.left()).arg(expected.top()).arg(expected.width()).arg(expected.height())));
    }

    // What the text helpers measure is what they draw: a right-aligned word ends at
    // its box's right edge, as wide as measured; a box too narrow clips its text.
    void measuredAsDrawn()
    {
        // The box's right edge is at 100 mm and the narrow box's at 28 mm, both from the printable
        // corner.
        const QRectF box(20, 30, 80, 10);   // mm, from the printable corner (10 mm margins)
        const QRectF narrow(20, 60, 8, 10);
        qreal measured = 0;
        QRectF bounds;
        kvr::PageTextMetrics metrics;
        const FunctionReport report(letterMillimetres(10), 1, [&](QPainter &p, int) {
            kvr::setPageFont(p, QFont(QStringLiteral("Consolas"), 12, QFont::Bold));
            // All four measures are taken inside the painter while the page font is set, so they
            // describe the same font that draws the text.
            measured = kvr::pageTextWidth(p, QStringLiteral("Ganhador"));
            bounds = kvr::pageTextBounds(p, box, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Ganhador"));
            metrics = kvr::pageTextMetrics(p);
            kvr::drawPageText(p, box, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Ganhador"));
            kvr::drawPageText(p, narrow, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Cortado"));
        });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.pdf"));
        kvr::writePdf(report, path);
        const PdfWord word = readPdf(path).find(QStringLiteral("Ganhador"));
        const double mm = 72 / 25.4;
        // The PDF box is in points from the paper corner, so the 10 mm margin is added first: (10
        // + 100) mm × 72/25.4 ≈ 311.8 points for the right edge.
        QVERIFY(std::abs(word.box.right() - (10 + box.right()) * mm) <= 1.5);
        QVERIFY(std::abs(word.box.width() - measured * mm) <= 1.5);
        // The bounds must agree with the measured width to within 0.1 mm and end at the box's
        // right edge, so measuring applies the same alignment as drawing.
        QVERIFY(std::abs(bounds.width() - measured) <= 0.1);
        QVERIFY(std::abs(bounds.right() - box.right()) <= 0.1);
        // 12 pt is about 4.23 mm, so the expected line height is about 4.78 mm, with 0.5 mm to
        // spare.
        QVERIFY(std::abs(metrics.height - 12 * 25.4 / 72 * 1.13) <= 0.5);   // Liberation Mono's line: 1.13 em
        QVERIFY(metrics.ascent > 0 && metrics.descent > 0);

        const QImage image = kvr::renderPage(report, 0, 200);
        const double dots = 200 / 25.4;
        // At 200 dpi a millimetre is about 7.87 dots. The strip from 65 to 85 mm down the paper
        // holds the narrow box (70 to 80 mm) and nothing else that is drawn, so its ink is
        // "Cortado" alone.
        const QRect clipped = inkBox(image.copy(QRect(0, int((10 + 55) * dots), image.width(), int(20 * dots))));
        QVERIFY(!clipped.isEmpty());
        // The ink must end by the narrow box's right edge, (10 + 28) mm ≈ 299 dots, plus one dot
        // for rounding. This shows the word was clipped rather than drawn at full width.
        QVERIFY(clipped.right() <= (10 + narrow.right()) * dots + 1);
    }

    void boxesLandAtTheirMillimetres()
    {
        // A 50 x 20 mm filled box 15 mm from the printable corner, on a 300 dpi image.
        const FunctionReport report(letterMillimetres(10), 1, [](QPainter &p, int) {
            // With the 10 mm margin, the box starts 25 mm from the paper corner. At 300 dpi, 25 mm
            // is about 295.3 dots and 50 mm about 590.6.
            p.fillRect(QRectF(15, 15, 50, 20), Qt::black);
        });
        const QRect ink = inkBox(kvr::renderPage(report, 0, 300));
        const double dots = 300 / 25.4;
        QVERIFY(std::abs(ink.left() - 25 * dots) <= 1.5);
        QVERIFY(std::abs(ink.top() - 25 * dots) <= 1.5);
        QVERIFY(std::abs(ink.width() - 50 * dots) <= 1.5);
        QVERIFY(std::abs(ink.height() - 20 * dots) <= 1.5);
    }

    void savingIsAllOrNothing_data()
    {
        QTest::addColumn<QString>("target");   // relative to a temporary folder
        QTest::addColumn<int>("stopAfter");    // pages; 0: let it finish
        QTest::addColumn<int>("limit");        // bytes a file may reach (a full disk); 0: none
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("why");      // what the message says after the file's name
        QTest::newRow("new file") << "novo.pdf" << 0 << 0 << true << QString();
        QTest::newRow("existing file replaced") << "velho.pdf" << 0 << 0 << true << QString();
        QTest::newRow("cancelled after two pages") << "velho.pdf" << 2 << 0 << false << QString();
        QTest::newRow("a folder where the file should be")
            << "pasta.pdf" << 0 << 0 << false << "existe uma pasta com o nome do arquivo.";
        QTest::newRow("missing folder") << "nenhuma/r.pdf" << 0 << 0 << false << "o arquivo ou a pasta não existe.";
        // The whole PDF is smaller than a write buffer: the disk fills only at the end.
        QTest::newRow("disk full") << "velho.pdf" << 0 << 1000 << false
                                   << "o arquivo passaria do tamanho máximo que o sistema permite gravar.";
    }

    void savingIsAllOrNothing()
    {
        QFETCH(QString, target);
        QFETCH(int, stopAfter);
        QFETCH(int, limit);
        QFETCH(bool, replaced);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QByteArray old = "old contents";
        {
            // velho.pdf exists in every row, so the rows that fail or cancel can check that its
            // old bytes are still there.
            QFile f(dir.filePath(QStringLiteral("velho.pdf")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // pasta.pdf is a folder, so writing to that name must fail with the folder message.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pasta.pdf")));
        // The listing includes hidden entries, so a temporary file left behind by writing would
        // appear as an extra name.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const QString path = dir.filePath(target);
        const FunctionReport report(a4Pixels(), 4, pageNumberPainter());

        bool completed = false;
        QString error;
        try {
            // The limit object lives only for the try block, so whatever it sets applies to the
            // writePdf call and ends before the checks.
            const LimiteDeArquivo fullDisk{rlim_t(limit)};   // 0: none
            QVERIFY(limit == 0 || fullDisk.baixado());
            // The callback gets the pages done so far and returns false to cancel. With stopAfter
            // at 2 it refuses once two pages are done; the "cancelled" row then expects a false
            // result with no exception.
            completed = kvr::writePdf(report, path, [&](int done, int) { return stopAfter == 0 || done < stopAfter; });
        } catch (const kvr::Error &e) {
            error = e.message();
        }
        QCOMPARE(completed, replaced);
        // An error is expected exactly when the save neither completed nor was cancelled by the
        // callback.
        QCOMPARE(error.isEmpty(), replaced || stopAfter > 0);
        if (!error.isEmpty())
            QVERIFY2(error.startsWith(QStringLiteral("Não foi possível salvar o PDF \"%1\": %2")
                                          .arg(QDir::toNativeSeparators(path), why)),
                     qPrintable(error));

        const QStringList after = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QStringList expected = before;
        // On success the target must hold four pages. It joins the expected listing only if it did
        // not exist before, so replacing velho.pdf leaves the listing unchanged.
        if (replaced) {
            QCOMPARE(readPdf(path).pageCount, 4);
            if (!expected.contains(target))
                expected.append(target);
            expected.sort();
        }
        QCOMPARE(after, expected);   // no temporary file left
        // A cancelled or failed write over velho.pdf must leave its old contents unchanged.
        if (target == QLatin1String("velho.pdf") && !replaced)
            QCOMPARE(fileBytes(path), old);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("pasta.pdf"))).isDir());
    }

    // A printer that refuses the job: the operator is told what to do (a PDF printer
    // whose file cannot be made stands in for it).
    void aRefusedPrintSaysWhatToDo()
    {
        QTemporaryDir dir;
        const FunctionReport report(letterMillimetres(), 2, pageNumberPainter());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The output lies in a folder that does not exist, so QPainter::begin fails. Its Qt
        // warning is declared expected so that it does not fail the test.
        printer.setOutputFileName(dir.filePath(QStringLiteral("nenhuma/impresso.pdf")));
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        try {
            kvr::printReport(report, printer);
            // Reaching this line means printReport returned without throwing.
            QFAIL("it printed");
        } catch (const kvr::Error &e) {
            QVERIFY2(e.message().contains(QStringLiteral(": a impressora não aceitou o trabalho. Verifique se a "
                                                         "impressora está ligada")),
                     qPrintable(e.message()));
        }
    }

    void printingARangeOnAHighResolutionPrinter()
    {
        QTemporaryDir dir;
        const QString direct = dir.filePath(QStringLiteral("direto.pdf"));
        const QString printed = dir.filePath(QStringLiteral("impresso.pdf"));
        const FunctionReport report(letterMillimetres(), 5, pageNumberPainter());
        kvr::writePdf(report, direct);

        QPrinter printer(QPrinter::HighResolution);
        kvr::setUpPrinter(printer, report.layout(), report.pageCount());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        printer.setPrintRange(QPrinter::PageRange);
        // The range counts from 1, so pages 2 to 4 are printed: three pages, starting with "Página
        // 2".
        printer.setFromTo(2, 4);
        kvr::printReport(report, printer);

        const PdfDocument a = readPdf(direct);
        const PdfDocument b = readPdf(printed);
        QVERIFY2(b.ok, qPrintable(b.error));
        QCOMPARE(b.pageCount, 3);
        QCOMPARE(qRound(b.pageSize.width()), 612);
        QCOMPARE(qRound(b.pageSize.height()), 792);
        for (int page = 0; page < 3; ++page)
            QCOMPARE(b.pageText(page), QStringLiteral("Página %1").arg(page + 2));
        // Full page: the same place as in the PDF written directly.
        const QRectF onPaper = a.find(QStringLiteral("Página"), 1).box;
        const QRectF printedBox = b.find(QStringLiteral("Página"), 0).box;
        // The tolerance of 1.5 points allows for rounding only; printing a range at high
        // resolution must not shift or scale the page.
        QVERIFY(std::abs(onPaper.left() - printedBox.left()) <= 1.5);
        QVERIFY(std::abs(onPaper.top() - printedBox.top()) <= 1.5);
        QVERIFY(std::abs(onPaper.width() - printedBox.width()) <= 1.5);
    }

    // A routine that paints all pages is recorded once, page by page; its pages then
    // look the same as a report painted page by page, on any device.
    void recordedRoutine_data()
    {
        QTest::addColumn<ReportLayout>("layout");
        QTest::newRow("millimetres") << letterMillimetres();
        QTest::newRow("pixels") << a4Pixels(40);
    }

    void recordedRoutine()
    {
        QFETCH(ReportLayout, layout);
        int runs = 0;
        // The routine paints every page into one painter and calls newPage to start each next
        // page. The recorded report keeps the pages for later output.
        const kvr::RecordedReport recorded(layout, [&](QPainter &p, const std::function<void()> &newPage) {
            ++runs;
            kvr::setPageFont(p, QFont(QStringLiteral("Arial"), 12));   // kept across pages
            for (int page = 0; page < 3; ++page) {
                // newPage is called only between pages, so three pages need two calls.
                if (page > 0)
                    newPage();
                // This text and place must match what pageNumberPainter draws, because the pages
                // are compared with that report below.
                kvr::drawPageText(p, QPointF(20, 40), QStringLiteral("Página %1").arg(page + 1));
            }
        });
        // The routine ran exactly once while the report was recorded, before any output was made.
        QCOMPARE(runs, 1);
        QCOMPARE(recorded.pageCount(), 3);
        const FunctionReport direct(layout, 3, pageNumberPainter());

        QTemporaryDir dir;
        kvr::writePdf(recorded, dir.filePath(QStringLiteral("a.pdf")));
        kvr::writePdf(direct, dir.filePath(QStringLiteral("b.pdf")));
        const PdfDocument a = readPdf(dir.filePath(QStringLiteral("a.pdf")));
        const PdfDocument b = readPdf(dir.filePath(QStringLiteral("b.pdf")));
        QCOMPARE(a.pageCount, 3);
        for (int page = 0; page < 3; ++page) {
            QCOMPARE(a.pageText(page), b.pageText(page));
            const QRectF x = a.find(QStringLiteral("Página"), page).box;
            const QRectF y = b.find(QStringLiteral("Página"), page).box;
            QVERIFY2(std::abs(x.left() - y.left()) <= 1.5 && std::abs(x.top() - y.top()) <= 1.5
                         && std::abs(x.width() - y.width()) <= 1.5 && std::abs(x.height() - y.height()) <= 1.5,
                     qPrintable(QStringLiteral("page %1: %2,%3 %4x%5 against %6,%7 %8x%9").arg(page)
                                    .arg(x.left()).arg(x.top()).arg(x.width()).arg(x.height())
                                    .arg(y.left()).arg(y.top()).arg(y.width()).arg(y.height())));
        }
        // The third page (index 2) is compared as raster images at a screen and a print-like
        // resolution.
        for (int dpi : {96, 200}) {
            const QRect x = inkBox(kvr::renderPage(recorded, 2, dpi));
            const QRect y = inkBox(kvr::renderPage(direct, 2, dpi));
            // The top-left corners may differ by at most 2 pixels summed over x and y, and the
            // widths by at most 2.
            QVERIFY2((x.topLeft() - y.topLeft()).manhattanLength() <= 2 && std::abs(x.width() - y.width()) <= 2,
                     qPrintable(QStringLiteral("%1 dpi").arg(dpi)));
        }
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
