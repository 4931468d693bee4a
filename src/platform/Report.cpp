#include "platform/Report.h"

#include "platform/AtomicFile.h"
#include "platform/Error.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>

#include <cmath>

namespace kvr {

namespace {

// Resolution of the PDFs written: coordinates are whole device units, so a fine
// grid keeps positions exact; the file itself is vector and no larger for it.
constexpr int kPdfResolution = 1200;

qreal worldScale(const QPainter &painter)
{
    const QTransform t = painter.worldTransform();
    const qreal scale = std::sqrt(std::abs(t.determinant()));
    return scale > 0 ? scale : 1.0;
}

// Restores on a new painter what the routine set on the one before (newPage()).
struct PainterState {
    QPen pen;
    QBrush brush;
    QFont font;
    QTransform transform;
    QPainter::RenderHints hints;
    qreal opacity = 1.0;

    void take(const QPainter &p)
    {
        pen = p.pen();
        brush = p.brush();
        font = p.font();
        transform = p.worldTransform();
        hints = p.renderHints();
        opacity = p.opacity();
    }
    void give(QPainter &p) const
    {
        p.setPen(pen);
        p.setBrush(brush);
        p.setFont(font);
        p.setWorldTransform(transform);
        p.setRenderHints(hints);
        p.setOpacity(opacity);
    }
};

} // namespace

qreal ReportLayout::unitsPerInch() const
{
    return unit == Unit::Millimetre ? 25.4 : 96.0;
}

QSizeF ReportLayout::paperSize() const
{
    // From the paper's own definition: Qt's converted sizes are rounded (A4 would be
    // 11.69 inches high, a pixel short at 96 dpi).
    QSizeF inches;
    const QSizeF defined = pageSize.definitionSize();
    switch (pageSize.definitionUnits()) {
    case QPageSize::Millimeter: inches = defined / 25.4; break;
    case QPageSize::Inch: inches = defined; break;
    case QPageSize::Point: inches = defined / 72.0; break;
    default: inches = pageSize.size(QPageSize::Millimeter) / 25.4; break;
    }
    if (orientation == QPageLayout::Landscape)
        inches.transpose();
    return inches * unitsPerInch();
}

QSizeF ReportLayout::printableSize() const
{
    const QSizeF paper = paperSize();
    return QSizeF(std::max<qreal>(0, paper.width() - margins.left() - margins.right()),
                  std::max<qreal>(0, paper.height() - margins.top() - margins.bottom()));
}

QPageLayout ReportLayout::pageLayout() const
{
    QPageLayout layout(pageSize, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point, QMarginsF(0, 0, 0, 0));
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

QFont pageFont(const QPainter &painter, const QFont &font)
{
    // The device resolves a point size at its own resolution, in the painter's
    // units, and the painter then scales by device pixels per unit: divide once.
    qreal points = font.pointSizeF();
    if (points <= 0)
        points = font.pixelSize() > 0 ? font.pixelSize() * 72.0 / 96.0 : 12.0;
    QFont out(font);
    out.setPointSizeF(points / worldScale(painter));
    out.setHintingPreference(QFont::PreferNoHinting);
    return out;
}

void setPageFont(QPainter &painter, const QFont &font)
{
    painter.setFont(pageFont(painter, font));
}

namespace {

// Units of the fine grid in one unit of the painter: fonts are sized in whole units
// of this grid.
constexpr qreal kFine = 64.0;

// The painter's font made kFine times larger, for a painter scaled down as much.
QFont fineFont(const QPainter &painter)
{
    QFont font = painter.font();
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF()
                       : font.pixelSize() > 0 ? font.pixelSize() * 72.0 / painter.device()->logicalDpiY()
                                              : 12.0;
    font.setPointSizeF(points * kFine);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Scales the painter down to the fine grid, with its font scaled up to match, for
// the scope of one text call.
class FineGrid {
public:
    explicit FineGrid(QPainter &painter) : m_painter(painter)
    {
        m_painter.save();
        const QFont font = fineFont(m_painter);
        m_painter.scale(1.0 / kFine, 1.0 / kFine);
        m_painter.setFont(font);
    }
    ~FineGrid() { m_painter.restore(); }

    static QPointF up(const QPointF &p) { return p * kFine; }
    static QRectF up(const QRectF &r) { return QRectF(r.topLeft() * kFine, r.size() * kFine); }
    static QRectF down(const QRectF &r) { return QRectF(r.topLeft() / kFine, r.size() / kFine); }

private:
    QPainter &m_painter;
};

// The painter's font on the fine grid, for measuring without a painter to scale.
QFontMetricsF fineMetrics(const QPainter &painter)
{
    return QFontMetricsF(fineFont(painter), painter.device());
}

} // namespace

void drawPageText(QPainter &painter, const QPointF &baseline, const QString &text)
{
    FineGrid fine(painter);
    painter.drawText(FineGrid::up(baseline), text);
}

void drawPageText(QPainter &painter, const QRectF &box, int flags, const QString &text)
{
    FineGrid fine(painter);
    painter.drawText(FineGrid::up(box), flags, text);
}

QRectF pageTextBounds(const QPainter &painter, const QRectF &box, int flags, const QString &text)
{
    return FineGrid::down(fineMetrics(painter).boundingRect(FineGrid::up(box), flags, text));
}

PageTextMetrics pageTextMetrics(const QPainter &painter)
{
    const QFontMetricsF m = fineMetrics(painter);
    return {m.ascent() / kFine, m.descent() / kFine, m.height() / kFine};
}

qreal pageTextWidth(const QPainter &painter, const QString &text)
{
    return fineMetrics(painter).horizontalAdvance(text) / kFine;
}

void preparePainter(QPainter &painter, const ReportLayout &layout, const QPaintDevice &device)
{
    const qreal sx = device.logicalDpiX() / layout.unitsPerInch();
    const qreal sy = device.logicalDpiY() / layout.unitsPerInch();
    QTransform t;
    t.scale(sx, sy);
    t.translate(layout.margins.left(), layout.margins.top());
    painter.setWorldTransform(t);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    setPageFont(painter, QFont(QStringLiteral("Arial"), 10));
}

QSize pageImageSize(const ReportLayout &layout, int dotsPerInch)
{
    const QSizeF inches = layout.paperSize() / layout.unitsPerInch();
    return QSize(std::max(1, int(std::lround(inches.width() * dotsPerInch))),
                 std::max(1, int(std::lround(inches.height() * dotsPerInch))));
}

QImage renderPage(const Report &report, int page, int dotsPerInch)
{
    const ReportLayout layout = report.layout();
    QImage image(pageImageSize(layout, dotsPerInch), QImage::Format_RGB32);
    const int dotsPerMetre = int(std::lround(dotsPerInch / 0.0254));   // reads back as dotsPerInch
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    preparePainter(painter, layout, image);
    report.paintPage(painter, page);
    return image;
}

void writePdf(const Report &report, const QString &path)
{
    writePdf(report, path, {});
}

bool writePdf(const Report &report, const QString &path, const PageProgress &progress)
{
    const QString what = QStringLiteral("Não foi possível salvar o PDF \"%1\"").arg(QDir::toNativeSeparators(path));

    // A folder, a link or a pipe in the file's place is refused; a link's target is
    // never written.
    AtomicFile file(path);
    if (!file.open())
        throw Error(file.failureText(what));

    const ReportLayout layout = report.layout();
    const int pages = std::max(1, report.pageCount());
    {
        QPdfWriter writer(&file);
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(layout.pageLayout());
        writer.setCreator(QStringLiteral("KVR4471"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            throw Error(what + QStringLiteral(": o arquivo não pôde ser iniciado."));
        }
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.save();
            preparePainter(painter, layout, writer);
            report.paintPage(painter, page);
            painter.restore();
            if (progress && !progress(page + 1, pages)) {
                painter.end();
                file.cancelWriting();
                return false;
            }
        }
        painter.end();
    }
    if (!file.commit())
        throw Error(file.failureText(what));
    return true;
}

RecordedReport::RecordedReport(const ReportLayout &layout, const AllPagesPainter &paintAll)
    : m_layout(layout)
{
    // Each page is recorded as the layer prepares any device (here, the picture's own
    // resolution); a picture scales itself to the device it is played on.
    auto picture = std::make_unique<QPicture>();
    QPainter painter(picture.get());
    preparePainter(painter, layout, *picture);
    std::function<void()> newPage = [&] {
        PainterState state;
        state.take(painter);
        painter.end();
        m_pages.push_back(std::move(picture));
        picture = std::make_unique<QPicture>();
        painter.begin(picture.get());
        state.give(painter);
    };
    if (paintAll)
        paintAll(painter, newPage);
    painter.end();
    m_pages.push_back(std::move(picture));
}

RecordedReport::~RecordedReport() = default;

int RecordedReport::pageCount() const
{
    return int(m_pages.size());
}

void RecordedReport::paintPage(QPainter &painter, int page) const
{
    if (page < 0 || page >= pageCount())
        return;
    QPicture &picture = *m_pages[size_t(page)];   // play() is not const
    // A picture plays itself at the device's resolution, from the device's origin:
    // put that origin at the paper's corner, and keep any scale the painter has
    // beyond the device's own (a page drawn smaller).
    const QTransform t = painter.worldTransform();
    const qreal deviceScale = painter.device()->logicalDpiY() / m_layout.unitsPerInch();
    const qreal extra = std::sqrt(std::abs(t.determinant())) / deviceScale;
    const QPointF corner = t.map(QPointF(-m_layout.margins.left(), -m_layout.margins.top()));
    painter.save();
    painter.setWorldTransform(QTransform(extra, 0, 0, extra, corner.x(), corner.y()));
    picture.play(&painter);
    painter.restore();
}

} // namespace kvr
