#pragma once
// Band pagination: which band goes on which page, and where, from the bands' heights
// alone. Every page has the page header at its top and the page footer at its foot;
// the bands flow in the room between. A group header is kept with its first detail
// (both move to the next page when they do not fit together) and is not repeated on
// the pages its group continues on. No bands still make one page.
#include <QList>

namespace kvr {

enum class BandKind { GroupHeader, Detail };

struct Band {
    BandKind kind = BandKind::Detail;
    double height = 0;
};

struct PageBands {
    double pageHeight = 0;     // the printable height
    double headerHeight = 0;   // page header, at the top of every page
    double footerHeight = 0;   // page footer, at the foot of every page
};

struct PlacedBand {
    int band = 0;      // index in the list given to paginate
    double top = 0;    // from the top of the printable area
    bool operator==(const PlacedBand &o) const { return band == o.band && top == o.top; }
};

using PagePlan = QList<PlacedBand>;

// A band taller than a page's whole room is placed alone on its page (and
// overflows) rather than never placed.
QList<PagePlan> paginate(const PageBands &page, const QList<Band> &bands);

} // namespace kvr
