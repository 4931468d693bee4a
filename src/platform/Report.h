#pragma once
// Report pages. A report is a page layout, a page count and a routine that paints one
// page; the same routine serves the screen, the printer and the PDF writer. The layer
// prepares the painter for each device: its unit is the report's (1/96 inch or
// millimetre) and its origin is the corner of the area inside the margins.
//
// Fonts: a font's size means its size on paper only when set with setPageFont (or
// made with pageFont): the painter is scaled, so a plain QFont would be scaled by the
// device's resolution once more.
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class QPicture;

namespace kvr {

struct ReportLayout {
    enum class Unit { Pixel96, Millimetre };

    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins;   // in the report's unit, from the paper's edges
    Unit unit = Unit::Pixel96;

    // Units in an inch: 96 or 25.4.
    qreal unitsPerInch() const;
    // The paper, oriented, in the report's unit.
    QSizeF paperSize() const;
    // The area inside the margins, in the report's unit.
    QSizeF printableSize() const;
    // The same paper and orientation for Qt's devices, without margins (the layer
    // places the margins itself).
    QPageLayout pageLayout() const;
};

class Report {
public:
    virtual ~Report() = default;
    virtual ReportLayout layout() const = 0;
    // At least 1.
    virtual int pageCount() const = 0;
    // Paints page `page` (0-based). The painter is already in the layout's unit with
    // its origin at the corner of the printable area; the page is white.
    virtual void paintPage(QPainter &painter, int page) const = 0;
};

// A font whose point size (or pixel size, in 1/96 inch) is its size on paper, for a
// painter the layer prepared. Hinting is off, so text takes the same room on every
// device.
QFont pageFont(const QPainter &painter, const QFont &font);
void setPageFont(QPainter &painter, const QFont &font);

// Text at its exact size. Qt sizes a font in whole units of the painter, so in
// millimetres 12 pt (4.23 mm) would come out as 4 mm, and 10 pt in 1/96 inch as
// 13 px instead of 13.33. These draw and measure with the painter's font (set with
// setPageFont) on a fine grid, so size and width are exact in any unit. Positions
// and results are in the painter's unit; a box clips its text unless the flags
// hold Qt::TextDontClip.
void drawPageText(QPainter &painter, const QPointF &baseline, const QString &text);
void drawPageText(QPainter &painter, const QRectF &box, int flags, const QString &text);
// The box the text takes as drawPageText(box, flags) lays it out.
QRectF pageTextBounds(const QPainter &painter, const QRectF &box, int flags, const QString &text);
struct PageTextMetrics {
    qreal ascent = 0;    // baseline to the top of the tallest letters
    qreal descent = 0;   // baseline to the bottom
    qreal height = 0;    // a line
};
PageTextMetrics pageTextMetrics(const QPainter &painter);
qreal pageTextWidth(const QPainter &painter, const QString &text);

// Device pixels of an image at `dotsPerInch` showing the whole paper.
QSize pageImageSize(const ReportLayout &layout, int dotsPerInch);
// One page painted into an image of the whole paper at `dotsPerInch` (white paper).
QImage renderPage(const Report &report, int page, int dotsPerInch);

// Prepares a painter that is active on `device` (origin at the paper's corner) for
// the report's unit and margins. Used by every device the layer paints on; a
// routine that paints pages elsewhere can use it too.
void preparePainter(QPainter &painter, const ReportLayout &layout, const QPaintDevice &device);

// Told after each page written or printed (1-based count of pages done, total);
// returns false to stop.
using PageProgress = std::function<bool(int done, int total)>;

// Writes every page into a PDF at `path`, through a temporary file in the same folder
// that replaces `path` only when complete. Throws Error with a message for
// the operator when the file cannot be written; nothing is left behind and a file
// already at `path` stays as it was.
void writePdf(const Report &report, const QString &path);
// The same with progress: returns false when `progress` stopped it (no file
// written, an existing one untouched).
bool writePdf(const Report &report, const QString &path, const PageProgress &progress);

// A routine that paints all the pages of a report in turn on whatever painter it is
// given, calling newPage() between two pages (like QPagedPaintDevice::newPage). The
// painter keeps its pen, brush, font and transform across newPage(). Text goes
// through drawPageText like on any report page.
using AllPagesPainter = std::function<void(QPainter &painter, const std::function<void()> &newPage)>;

// A report whose pages are recorded once, page by page, from such a routine (small
// reports). The routine runs here, once.
class RecordedReport : public Report {
public:
    RecordedReport(const ReportLayout &layout, const AllPagesPainter &paintAll);
    ~RecordedReport() override;

    ReportLayout layout() const override { return m_layout; }
    int pageCount() const override;
    void paintPage(QPainter &painter, int page) const override;

private:
    ReportLayout m_layout;
    std::vector<std::unique_ptr<QPicture>> m_pages;
};

} // namespace kvr
