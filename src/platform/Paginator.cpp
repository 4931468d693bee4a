#include "platform/Paginator.h"

namespace kvr {

QList<PagePlan> paginate(const PageBands &page, const QList<Band> &bands)
{
    const double bodyTop = page.headerHeight;
    const double bodyBottom = page.pageHeight - page.footerHeight;
    // Rounding in band heights given in millimetres must not push a band that fits
    // exactly onto the next page.
    constexpr double slack = 1e-9;

    QList<PagePlan> pages(1);
    double y = bodyTop;
    for (int i = 0; i < bands.size(); ++i) {
        double needed = bands[i].height;
        if (bands[i].kind == BandKind::GroupHeader && i + 1 < bands.size()
            && bands[i + 1].kind == BandKind::Detail)
            needed += bands[i + 1].height;
        const bool pageHasBands = !pages.last().isEmpty();
        if (pageHasBands && y + needed > bodyBottom + slack) {
            pages.append(PagePlan());
            y = bodyTop;
        }
        pages.last().append(PlacedBand{i, y});
        y += bands[i].height;
    }
    return pages;
}

} // namespace kvr
