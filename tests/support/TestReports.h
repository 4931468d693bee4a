#pragma once
// Small reports for tests: a layout, a page count and a painting routine given as a
// function, with a record of the pages painted.
#include "platform/Report.h"

#include <QList>
#include <QPainter>

#include <functional>

class FunctionReport : public kvr::Report {
public:
    using PagePainter = std::function<void(QPainter &, int page)>;

    FunctionReport(const kvr::ReportLayout &layout, int pages, PagePainter paint)
        : m_layout(layout), m_pages(pages), m_paint(std::move(paint)) {}

    kvr::ReportLayout layout() const override { return m_layout; }
    int pageCount() const override { return m_pages; }
    void paintPage(QPainter &painter, int page) const override
    {
        m_painted.append(page);
        if (m_paint)
            m_paint(painter, page);
    }

    // Pages painted so far, in order (repeats included).
    const QList<int> &painted() const { return m_painted; }
    void forgetPainted() { m_painted.clear(); }

private:
    kvr::ReportLayout m_layout;
    int m_pages;
    PagePainter m_paint;
    mutable QList<int> m_painted;
};

// A4 portrait in 1/96 inch, or Letter portrait in millimetres, with margins.
inline kvr::ReportLayout a4Pixels(qreal margin = 0)
{
    return {QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(margin, margin, margin, margin),
            kvr::ReportLayout::Unit::Pixel96};
}
inline kvr::ReportLayout letterMillimetres(qreal margin = 10)
{
    return {QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(margin, margin, margin, margin),
            kvr::ReportLayout::Unit::Millimetre};
}

// "Página N" near the top of every page, in 12 pt.
inline FunctionReport::PagePainter pageNumberPainter()
{
    return [](QPainter &p, int page) {
        kvr::setPageFont(p, QFont(QStringLiteral("Arial"), 12));
        kvr::drawPageText(p, QPointF(20, 40), QStringLiteral("Página %1").arg(page + 1));
    };
}
