/*
 * Shows a report one page at a time in a modal dialog with page buttons, a zoom choice, printing
 * and saving to PDF. The dialog keeps the current page and a dots-per-inch value. The page widget
 * asks pageImage() for its picture when it paints, and pageImage() renders through renderPage()
 * only when the page or resolution has changed since the last image. Changing page, zoom or window
 * size, or showing the dialog, updates those values and repaints. The free preview() functions
 * allow one preview at a time through a process-wide flag.
 */
#include "platform/ReportPreview.h"

#include "platform/Dialogs.h"
#include "platform/ReportPrint.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace kvr {

namespace {

// Process-wide flag that preview() sets while its dialog is up and previewOpen() reports.
bool &openFlag()
{
    static bool open = false;
    return open;
}

constexpr int kPaperGap = 12;   // grey around the page, in screen pixels

// No button is default or auto-default, so Enter in the dialog presses none of them.
QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

// The page on its grey table: paints the page the preview holds, rendering it only
// when it is first shown at the current zoom.
class PreviewPage : public QWidget {
public:
    explicit PreviewPage(ReportPreview *preview)
        : QWidget(preview), m_preview(preview)
    {
        setObjectName(QStringLiteral("PreviewPage"));
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(128, 128, 128));
        setPalette(pal);
    }

protected:
    // The image carries the screen's pixel ratio, so its device-independent size is the page in
    // widget pixels, and centring leaves kPaperGap of grey on each side. The dark rectangle,
    // offset 3 pixels, is a shadow that the page then covers except at its edge.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QImage &image = m_preview->pageImage();
        const QSizeF logical = image.deviceIndependentSize();
        const QPointF at((width() - logical.width()) / 2.0, (height() - logical.height()) / 2.0);
        painter.fillRect(QRectF(at + QPointF(3, 3), logical), QColor(64, 64, 64));
        painter.drawImage(at, image);
    }

private:
    ReportPreview *m_preview;
};

bool previewOpen()
{
    return openFlag();
}

// Returns false without showing anything while another preview is open. The guard's destructor
// clears the flag whether the call returns or throws, so a failed preview does not block later
// ones.
bool preview(QWidget *parent, const Report &report, const QString &caption, const QString &status)
{
    if (openFlag())
        return false;
    openFlag() = true;
    struct Reset {
        ~Reset() { openFlag() = false; }
    } reset;
    dialogs().preview(parent, PreviewRequest{&report, caption, status});
    return true;
}

// The flag is checked before recording, so the paint routine never runs for a preview that would
// be refused. The recorded report lives only until this call returns.
bool preview(QWidget *parent, const ReportLayout &layout, const AllPagesPainter &paintAll, const QString &caption,
             const QString &status)
{
    if (openFlag())
        return false;
    const RecordedReport report(layout, paintAll);
    return preview(parent, report, caption, status);
}

// The order matters to updateZoom. Index 0 fits the whole page and index 1 fits its width. Every
// later entry is a percentage, read by dropping its last character.
QStringList ReportPreview::zoomChoices()
{
    return {QStringLiteral("Página inteira"), QStringLiteral("Largura da página"), QStringLiteral("50%"),
            QStringLiteral("75%"),          QStringLiteral("100%"),              QStringLiteral("150%"),
            QStringLiteral("200%"),         QStringLiteral("400%")};
}

ReportPreview::ReportPreview(const Report &report, const QString &caption, QWidget *parent)
    : QDialog(parent), m_report(report), m_layout(report.layout()), m_pageCount(std::max(1, report.pageCount()))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(caption);
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    m_first = button(QStringLiteral("ButtonPrimeira"), QStringLiteral("|<"), this);
    m_previous = button(QStringLiteral("ButtonAnterior"), QStringLiteral("<"), this);
    m_next = button(QStringLiteral("ButtonProxima"), QStringLiteral(">"), this);
    m_last = button(QStringLiteral("ButtonUltima"), QStringLiteral(">|"), this);
    m_first->setToolTip(QStringLiteral("Primeira página"));
    m_previous->setToolTip(QStringLiteral("Página anterior"));
    m_next->setToolTip(QStringLiteral("Próxima página"));
    m_last->setToolTip(QStringLiteral("Última página"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("LabelPagina"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    // Measured with the page count in both places, which is the widest text the label shows, so
    // the bar does not shift as pages change.
    m_pageLabel->setMinimumWidth(m_pageLabel->fontMetrics().horizontalAdvance(
        QStringLiteral("página %1 de %1").arg(m_pageCount)) + 16);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("ComboZoom"));
    m_zoomBox->addItems(zoomChoices());
    m_zoomBox->setToolTip(QStringLiteral("Zoom"));
    auto *print = button(QStringLiteral("ButtonImprimir"), QStringLiteral("Imprimir"), this);
    auto *save = button(QStringLiteral("ButtonSalvarPdf"), QStringLiteral("Salvar PDF"), this);
    auto *close = button(QStringLiteral("ButtonFechar"), QStringLiteral("Fechar"), this);
    for (QWidget *w : {static_cast<QWidget *>(m_first), static_cast<QWidget *>(m_previous),
                       static_cast<QWidget *>(m_pageLabel), static_cast<QWidget *>(m_next),
                       static_cast<QWidget *>(m_last), static_cast<QWidget *>(m_zoomBox)})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(print);
    bar->addWidget(save);
    bar->addWidget(close);
    layout->addLayout(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollPagina"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PreviewPage(this);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LabelStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->hide();
    layout->addWidget(m_status);

    connect(m_first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { showPage(m_pageCount - 1); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, [this] { updateZoom(); });
    connect(print, &QPushButton::clicked, this, [this] { printWithDialog(this, m_report); });
    connect(save, &QPushButton::clicked, this, [this] {
        // The caption names the file offered, without what a file name cannot hold.
        QString name = windowTitle().trimmed();
        name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("-"));
        const QString saved = savePdfWithDialog(this, m_report, name.isEmpty() ? QString() : name + QStringLiteral(".pdf"));
        if (!saved.isEmpty())
            setStatusText(QStringLiteral("PDF salvo em %1").arg(QDir::toNativeSeparators(saved)));
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // A normal window, tall enough for a whole page at a readable size.
    QRect available(0, 0, 1280, 1024);
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        available = screen->availableGeometry();
    const QSizeF paper = m_layout.paperSize() / m_layout.unitsPerInch();   // inches
    // On a screen 1000 pixels high the window is 850 high, leaving 730 for the page. A portrait A4
    // page (8.27 by 11.69 inches) then needs about 516 + 80 pixels, so the width rises to the 640
    // minimum, capped at nine tenths of the screen's width.
    const int height = int(available.height() * 0.85);
    const int pageHeight = height - 120;
    const int width = std::min(int(available.width() * 0.9),
                               std::max(640, int(pageHeight * paper.width() / paper.height()) + 80));
    resize(width, height);

    updateControls();
    updateZoom();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setStatusText(const QString &text)
{
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
}

void ReportPreview::showPage(int page)
{
    // Clamping lets m_page - 1 and m_page + 1 from the buttons run past the ends harmlessly.
    // Asking for the page already shown changes nothing, not even the scroll position.
    page = std::clamp(page, 0, m_pageCount - 1);
    if (page == m_page)
        return;
    m_page = page;
    updateControls();
    // update() only schedules a repaint; the image is rendered when that paint asks pageImage()
    // for it.
    m_scroll->verticalScrollBar()->setValue(0);
    m_view->update();
}

void ReportPreview::updateControls()
{
    m_pageLabel->setText(QStringLiteral("página %1 de %2").arg(m_page + 1).arg(m_pageCount));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < m_pageCount - 1);
    m_last->setEnabled(m_page < m_pageCount - 1);
}

void ReportPreview::updateZoom()
{
    const int screenDpi = logicalDpiX();
    // Paper in screen pixels at actual size: A4 at 96 dpi is about 794 by 1123.
    const QSizeF paper = m_layout.paperSize() / m_layout.unitsPerInch() * screenDpi;   // actual size
    const QSize room = m_scroll->maximumViewportSize() - QSize(2 * kPaperGap, 2 * kPaperGap);
    const int choice = m_zoomBox->currentIndex();
    qreal zoom = 1.0;
    if (choice == 0)
        zoom = std::min(room.width() / paper.width(), room.height() / paper.height());
    else if (choice == 1)
        zoom = (room.width() - m_scroll->verticalScrollBar()->sizeHint().width()) / paper.width();
    else
        zoom = QStringView(m_zoomBox->currentText()).chopped(1).toDouble() / 100.0;
    // Pages are painted at whole dots per inch; a fitted page rounds down so it fits.
    const qreal dots = screenDpi * std::max<qreal>(0.05, zoom);
    // On a 96 dpi screen a fitted zoom of 0.73 gives 70.08 dots, floored to 70 so the page still
    // fits. A choice of 75% gives exactly 72. m_zoom becomes the zoom actually used, 70/96 in the
    // first case.
    m_dpi = std::max(1, int(choice <= 1 ? std::floor(dots) : std::lround(dots)));
    m_zoom = qreal(m_dpi) / screenDpi;
    m_view->resize(pageImageSize(m_layout, m_dpi) + QSize(2 * kPaperGap, 2 * kPaperGap));
    m_view->update();
}

const QImage &ReportPreview::pageImage()
{
    // Renders at the device's own pixels: with m_dpi 70 and a ratio of 2, the image is made at 140
    // dpi and marked with ratio 2, so it keeps its logical size. A screen of another ratio
    // therefore renders again.
    const qreal dpr = m_view->devicePixelRatioF();
    const int dpi = std::max(1, int(std::lround(m_dpi * dpr)));
    if (m_imagePage != m_page || m_imageDpi != dpi) {
        // Keeps at most one full page in memory while rendering; A4 at 400 dpi is about 3300 by
        // 4700 pixels.
        m_image = QImage();   // the old page goes before the new one is made
        try {
            m_image = renderPage(m_report, m_page, dpi);
        } catch (const std::exception &e) {
            m_image = QImage(pageImageSize(m_layout, dpi), QImage::Format_RGB32);
            m_image.fill(Qt::white);
            QPainter p(&m_image);
            p.drawText(m_image.rect(), Qt::AlignCenter | Qt::TextWordWrap, QString::fromLocal8Bit(e.what()));
        }
        m_image.setDevicePixelRatio(dpr);
        m_imagePage = m_page;
        m_imageDpi = dpi;
    }
    return m_image;
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Only the two fitted choices depend on the window's size; a percentage keeps its size and the
    // scroll area adapts.
    if (m_zoomBox->currentIndex() <= 1)
        updateZoom();
}

void ReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Zoom again once shown, when the scroll area has its real size.
    updateZoom();
}

} // namespace kvr
