/*
 * Opens a modal preview of a report, one page at a time. The free preview functions let only one
 * preview be open through a static flag, and hand the request to the dialogs seam. ReportPreview
 * builds the toolbar, the scroll area holding a PreviewPage and the status label, then wires
 * buttons, the page box, keys and the wheel into turnTo. updateZoom turns the zoom choice into
 * whole dots per inch and sizes the page widget to match. PreviewPage paints through pageImage,
 * which renders the current page only when its page or resolution changed and keeps it cached.
 */
#include "platform/widgets/ReportPreview.h"

#include "platform/widgets/Dialogs.h"
#include "platform/FailureText.h"
#include "platform/widgets/ReportPrint.h"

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
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace kvr {

namespace {

bool &openFlag()
{
    // Shared by both preview overloads and previewOpen; only the GUI thread touches it.
    static bool open = false;
    return open;
}

constexpr int kPaperGap = 12;   // grey around the page, in screen pixels

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Neither default nor autoDefault, so Enter in the page-number box reaches the spin box
    // instead of pressing a button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

// The page on its grey table: paints the page the preview holds, rendering it only
// when it is first shown at the current zoom.
class PreviewPage final : public QWidget {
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
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QImage &image = m_preview->pageImage();
        // The image carries the device pixel ratio, so its logical size matches the widget size
        // set by updateZoom and the page sits centred within the grey gap.
        const QSizeF logical = image.deviceIndependentSize();
        const QPointF at((width() - logical.width()) / 2.0, (height() - logical.height()) / 2.0);
        // A dark rectangle offset 3 pixels right and down, drawn first, shows as a shadow under
        // the page.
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

bool preview(QWidget *parent, const Report &report, const QString &caption, const QString &status)
{
    if (openFlag())
        return false;
    openFlag() = true;
    struct Reset {
        // The flag is cleared on every way out of this function, an exception from the dialog
        // included, so a failed preview does not block every later one.
        ~Reset() { openFlag() = false; }
    } reset;
    dialogs().preview(parent, PreviewRequest{&report, caption, status});
    return true;
}

bool preview(QWidget *parent, const ReportLayout &layout, const AllPagesPainter &paintAll, const QString &caption,
             const QString &status)
{
    // Checked before recording, so a refused call does not paint all the pages for nothing.
    if (openFlag())
        return false;
    const RecordedReport report(layout, paintAll);
    return preview(parent, report, caption, status);
}

QStringList ReportPreview::zoomChoices()
{
    // updateZoom depends on this order: index 0 fits the whole page, index 1 fits the width, and
    // every later entry ends in '%' after its number.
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
    m_first->setToolTip(QStringLiteral("Primeira página (Home)"));
    m_previous->setToolTip(QStringLiteral("Página anterior (Page Up)"));
    m_next->setToolTip(QStringLiteral("Próxima página (Page Down)"));
    m_last->setToolTip(QStringLiteral("Última página (End)"));
    // "página [N] de M": the number is a box in which to type the page to go to.
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("EditPagina"));
    m_pageBox->setRange(1, m_pageCount);
    m_pageBox->setPrefix(QStringLiteral("página "));
    m_pageBox->setAlignment(Qt::AlignRight);
    m_pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // With tracking off, valueChanged fires on Enter or on losing focus; typing 12 does not jump
    // to page 1 first.
    m_pageBox->setKeyboardTracking(false);   // the page changes on Enter, not at each digit
    m_pageBox->setToolTip(QStringLiteral("Digite o número da página e tecle Enter para ir a ela"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("LabelPagina"));
    m_pageLabel->setText(QStringLiteral("de %1").arg(m_pageCount));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("ComboZoom"));
    m_zoomBox->addItems(zoomChoices());
    m_zoomBox->setToolTip(QStringLiteral("Zoom"));
    auto *print = button(QStringLiteral("ButtonImprimir"), QStringLiteral("Imprimir"), this);
    auto *save = button(QStringLiteral("ButtonSalvarPdf"), QStringLiteral("Salvar PDF"), this);
    auto *close = button(QStringLiteral("ButtonFechar"), QStringLiteral("Fechar"), this);
    for (QWidget *w : {static_cast<QWidget *>(m_first), static_cast<QWidget *>(m_previous),
                       static_cast<QWidget *>(m_pageBox), static_cast<QWidget *>(m_pageLabel),
                       static_cast<QWidget *>(m_next),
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
    m_scroll->viewport()->installEventFilter(this);   // the wheel at the page's edge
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
    // The box shows pages from 1 and showPage takes them from 0; updateControls blocks this signal
    // when it sets the box itself.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int shown) { showPage(shown - 1); });
    // The keys work wherever the focus is in the window, but for Home and End in the
    // page-number box, which move in the number typed.
    const auto key = [this](QKeyCombination combination, auto action) {
        // Each shortcut belongs to the dialog, so it works wherever the focus is inside the
        // window.
        connect(new QShortcut(QKeySequence(combination), this), &QShortcut::activated, this, action);
    };
    key(Qt::Key_PageDown, [this] { pageKey(true); });
    key(Qt::Key_PageUp, [this] { pageKey(false); });
    // Home and End are bound both plain and with Ctrl.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        key(QKeyCombination(modifiers, Qt::Key_Home), [this] { showPage(0); });
        key(QKeyCombination(modifiers, Qt::Key_End), [this] { showPage(m_pageCount - 1); });
    }
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, [this] { updateZoom(); });
    connect(print, &QPushButton::clicked, this, [this] { printWithDialog(this, m_report); });
    connect(save, &QPushButton::clicked, this, [this] {
        // The caption names the file offered, without what a file name cannot hold.
        QString name = windowTitle().trimmed();
        name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("-"));
        const QString saved = savePdfWithDialog(this, m_report, name.isEmpty() ? QString() : name + QStringLiteral(".pdf"));
        // An empty path means the save was cancelled or failed, and the status line is left as it
        // was.
        if (!saved.isEmpty())
            setStatusText(QStringLiteral("PDF salvo em %1").arg(QDir::toNativeSeparators(saved)));
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // A normal window, tall enough for a whole page at a readable size.
    QRect available(0, 0, 1280, 1024);
    // The fallback rectangle is used only when there is no screen at all.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        available = screen->availableGeometry();
    const QSizeF paper = m_layout.paperSize() / m_layout.unitsPerInch();   // inches
    const int height = int(available.height() * 0.85);
    const int pageHeight = height - 120;
    // Example: an available height of 1000 gives a window 850 high and a page area 730 high; an
    // 8.27 by 11.69 inch page is then 516 wide, plus 80 is 596, raised to the 640 minimum and
    // capped at 90% of the screen width.
    const int width = std::min(int(available.width() * 0.9),
                               std::max(640, int(pageHeight * paper.width() / paper.height()) + 80));
    resize(width, height);

    updateControls();
    // This first zoom uses the viewport size before the window is shown; showEvent computes it
    // again.
    updateZoom();
    m_scroll->setFocus();   // the keys and the wheel page from the start
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setStatusText(const QString &text)
{
    m_status->setText(text);
    // The label takes no room while there is no text.
    m_status->setVisible(!text.isEmpty());
}

void ReportPreview::showPage(int page)
{
    turnTo(page, false);
}

void ReportPreview::turnTo(int page, bool atFoot)
{
    // Out-of-range requests land on the first or last page, so the buttons and keys need no bounds
    // checks.
    page = std::clamp(page, 0, m_pageCount - 1);
    // A new page starts the wheel count again, so leftover wheel travel from the old page cannot
    // turn this one.
    m_wheel = 0;
    if (page != m_page) {
        m_page = page;
        updateControls();
        // Only the repaint is asked for; pageImage renders the new page when the paint happens.
        m_view->update();
    }
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // The scroll position is set even when the page did not change, so Home on the first page
    // still goes to its head.
    bar->setValue(atFoot ? bar->maximum() : bar->minimum());
}

void ReportPreview::pageKey(bool forward)
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // While the page has more to show in that direction, the key scrolls by a screen; only at the
    // foot or head does it turn.
    if (forward ? bar->value() < bar->maximum() : bar->value() > bar->minimum()) {
        bar->triggerAction(forward ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
        return;
    }
    const int page = m_page + (forward ? 1 : -1);
    if (page >= 0 && page < m_pageCount)
        turnTo(page, !forward);
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_scroll->viewport() || event->type() != QEvent::Wheel)
        return QDialog::eventFilter(watched, event);
    const auto *wheel = static_cast<QWheelEvent *>(event);
    const int delta = wheel->angleDelta().y();
    // A wheel with a modifier, or a horizontal-only wheel, is left to the scroll area and other
    // handlers.
    if (delta == 0 || wheel->modifiers() != Qt::NoModifier)
        return false;
    // A negative vertical delta is the wheel turned toward the user, which reads down the page.
    const bool forward = delta < 0;
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    if (forward ? bar->value() < bar->maximum() : bar->value() > bar->minimum()) {
        m_wheel = 0;
        return false;   // the scroll area moves the page
    }
    // At the edge: a whole step of the wheel turns the page (a touchpad gives many
    // small ones); a turn the other way starts counting again.
    if ((m_wheel < 0) != (delta < 0))
        m_wheel = 0;
    // Example: a touchpad sending -30 four times reaches -120, one full step, and turns to the
    // next page; a mouse step of -120 does so at once.
    m_wheel += delta;
    if (std::abs(m_wheel) >= QWheelEvent::DefaultDeltasPerStep) {
        m_wheel = 0;
        const int page = m_page + (forward ? 1 : -1);
        if (page >= 0 && page < m_pageCount)
            turnTo(page, !forward);
    }
    // The event is consumed at the edge so the scroll area does not also act on it.
    return true;
}

void ReportPreview::updateControls()
{
    {
        // Blocking the box's signals keeps this programmatic update from calling showPage again.
        const QSignalBlocker quiet(m_pageBox);
        m_pageBox->setValue(m_page + 1);
    }
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < m_pageCount - 1);
    m_last->setEnabled(m_page < m_pageCount - 1);
}

void ReportPreview::updateZoom()
{
    const int screenDpi = logicalDpiX();
    // The page's size in screen pixels at 100%.
    const QSizeF paper = m_layout.paperSize() / m_layout.unitsPerInch() * screenDpi;   // actual size
    // The gap on each side is taken off, so a fitted page keeps its grey border.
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
    // Zoom is held at least 0.05. Example on a 96 dpi screen: whole page at 0.83 gives 79.68 dots,
    // rounded down to 79, so zoom becomes 79/96 ≈ 0.823 and the page still fits; 150% gives
    // exactly 144.
    m_dpi = std::max(1, int(choice <= 1 ? std::floor(dots) : std::lround(dots)));
    m_zoom = qreal(m_dpi) / screenDpi;
    // The widget takes the image size plus the gap, which lets the scroll area set its scroll
    // bars.
    m_view->resize(pageImageSize(m_layout, m_dpi) + QSize(2 * kPaperGap, 2 * kPaperGap));
    m_view->update();
}

const QImage &ReportPreview::pageImage()
{
    const qreal dpr = m_view->devicePixelRatioF();
    // The image is rendered at physical pixels: 96 logical dots at a pixel ratio of 1.5 renders at
    // 144, keeping text sharp on scaled screens.
    const int dpi = std::max(1, int(std::lround(m_dpi * dpr)));
    // The cache is keyed on page and physical dpi, so repeated paints, scrolling included, reuse
    // the same image.
    if (m_imagePage != m_page || m_imageDpi != dpi) {
        m_image = QImage();   // the old page goes before the new one is made
        try {
            m_image = renderPage(m_report, m_page, dpi);
        } catch (const std::exception &e) {
            // A page that fails to render becomes a white page of the right size with the failure
            // written on it, so the preview stays usable.
            m_image = QImage(pageImageSize(m_layout, dpi), QImage::Format_RGB32);
            m_image.fill(Qt::white);
            QPainter p(&m_image);
            p.drawText(m_image.rect(), Qt::AlignCenter | Qt::TextWordWrap, unexpectedFailureText(e));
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
    // Only the two fitted choices depend on the window size; percentage zooms stay as they are.
    if (m_zoomBox->currentIndex() <= 1)
        updateZoom();
}

void ReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The viewport has its real size once the dialog is shown, so a fitted zoom is computed again
    // here.
    updateZoom();
}

} // namespace kvr
