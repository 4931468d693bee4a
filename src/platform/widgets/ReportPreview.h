#pragma once
// The report preview: a modal window that shows one page at a time, painted only
// when shown, with paging, zoom, "Imprimir", "Salvar PDF" and "Fechar".
//
// It pages as a document viewer: Page Down and Page Up scroll the page and turn it at
// its foot or head, Home and End show the first and the last page, the mouse wheel
// turns the page at its edge, and the page-number box jumps to the page typed.
//
// Windows show a report with kvr::preview (through the dialog seam, so tests get the
// pages as images); the caller runs its own activation again when it returns.
#include "platform/Report.h"

#include <QDialog>
#include <QImage>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace kvr {

// Shows the report and returns when the operator closes the preview. A call made
// while a preview is open returns at once with false (nothing shown).
bool preview(QWidget *parent, const Report &report, const QString &caption, const QString &status = {});
// The same for a routine that paints all the pages on any painter: its pages are
// recorded once, page by page, then shown.
bool preview(QWidget *parent, const ReportLayout &layout, const AllPagesPainter &paintAll,
             const QString &caption, const QString &status = {});
// True while a preview is open.
bool previewOpen();

class ReportPreview final : public QDialog {
    Q_OBJECT
public:
    ReportPreview(const Report &report, const QString &caption, QWidget *parent = nullptr);
    ~ReportPreview() override;

    void setStatusText(const QString &text);

    int currentPage() const { return m_page; }   // 0-based
    int pageCount() const { return m_pageCount; }
    void showPage(int page);
    // Screen pixels of the page per pixel of its size on paper (1.0 = actual size).
    qreal zoom() const { return m_zoom; }

    // Zoom choices, as the combo box lists them.
    static QStringList zoomChoices();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class PreviewPage;
    // Shows the page at its head, or at its foot when coming back from the next one.
    void turnTo(int page, bool atFoot);
    // Page Down (forward) and Page Up: a screen of the page while there is more of it
    // that way, else the next or previous page.
    void pageKey(bool forward);
    void updateZoom();
    void updateControls();
    const QImage &pageImage();

    const Report &m_report;
    ReportLayout m_layout;
    int m_pageCount = 1;
    int m_page = 0;
    qreal m_zoom = 1.0;
    int m_dpi = 96;          // the page's dots per inch on screen at this zoom

    QImage m_image;          // the page shown, at the zoom shown
    int m_imagePage = -1;
    int m_imageDpi = 0;

    QWidget *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPushButton *m_first = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_last = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageLabel = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QLabel *m_status = nullptr;
    int m_wheel = 0;         // wheel turns at the page's edge not yet made a page
};

} // namespace kvr
