// Band pagination from heights alone: which band lands on which page, and where.
#include "platform/Paginator.h"

#include <QtTest>

using kvr::Band;
using kvr::BandKind;

namespace {

// "G10 D20 D20": a group header 10 high, then two details 20 high.
QList<Band> bands(const QString &text)
{
    QList<Band> out;
    for (const QString &item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.append(Band{item.startsWith(QLatin1Char('G')) ? BandKind::GroupHeader : BandKind::Detail,
                        item.mid(1).toDouble()});
    return out;
}

// Pages as "band@top band@top | band@top", bands by index.
QString describe(const QList<kvr::PagePlan> &pages)
{
    // A band is written as its index and top. A page with no bands writes as an empty string, as
    // does an empty list of pages.
    QStringList out;
    for (const kvr::PagePlan &page : pages) {
        QStringList items;
        for (const kvr::PlacedBand &b : page)
            items.append(QStringLiteral("%1@%2").arg(b.band).arg(b.top));
        out.append(items.join(QLatin1Char(' ')));
    }
    return out.join(QStringLiteral(" | "));
}

} // namespace

class TestPaginator : public QObject {
    Q_OBJECT
private slots:
    void pages_data()
    {
        // Bands start under the header and must end by pageHeight minus footer. In the "details
        // flow on" row, G10 sits at 10, then the details at 20 and 50; the next one would end at
        // 110, past 90, so it starts page two at 10.
        QTest::addColumn<double>("pageHeight");
        QTest::addColumn<double>("header");
        QTest::addColumn<double>("footer");
        QTest::addColumn<QString>("bands");
        QTest::addColumn<QString>("pages");

        // Room for bands: from 10 (under the header) to 90 (over the footer).
        QTest::newRow("no bands: one page") << 100.0 << 10.0 << 10.0 << "" << "";
        QTest::newRow("all fit") << 100.0 << 10.0 << 10.0 << "G20 D20 D20" << "0@10 1@30 2@50";
        QTest::newRow("exact fit stays") << 100.0 << 10.0 << 10.0 << "D40 D40" << "0@10 1@50";
        QTest::newRow("details flow on under the header")
            << 100.0 << 10.0 << 10.0 << "G10 D30 D30 D30 D30" << "0@10 1@20 2@50 | 3@10 4@40";
        QTest::newRow("group header not repeated on the next page")
            << 100.0 << 10.0 << 10.0 << "G20 D30 D40 D30" << "0@10 1@30 | 2@10 3@50";
        // The second G10 would fit at 80–90, but together with its D10 it would end at 100, so
        // both move to the next page.
        QTest::newRow("group header goes with its first detail")
            << 100.0 << 10.0 << 10.0 << "G10 D30 D30 G10 D10" << "0@10 1@20 2@50 | 3@10 4@20";
        QTest::newRow("header fits, header and detail do not")
            << 100.0 << 10.0 << 10.0 << "D50 G20 D20" << "0@10 | 1@10 2@30";
        QTest::newRow("second group starts its own page when it must")
            << 100.0 << 0.0 << 0.0 << "G50 D40 G5 D10" << "0@0 1@50 | 2@0 3@5";
        QTest::newRow("empty group keeps its header where it fits")
            << 100.0 << 10.0 << 10.0 << "G10 G10 D20" << "0@10 1@20 2@30";
        // A band taller than the room is placed alone at the top of its own page, and the band
        // after it also starts a new page.
        QTest::newRow("band taller than the page stands alone")
            << 100.0 << 10.0 << 10.0 << "D10 D200 D10" << "0@10 | 1@10 | 2@10";
        QTest::newRow("no header, no footer") << 30.0 << 0.0 << 0.0 << "D10 D10 D10 D10" << "0@0 1@10 2@20 | 3@0";
        // Sums of these decimal heights need not equal the room exactly in floating point. The row
        // expects both bands to fit on one page.
        QTest::newRow("millimetre heights that add up to the room")
            << 0.9 << 0.3 << 0.3 << "D0.1 D0.2" << "0@0.3 1@0.4";
    }

    void pages()
    {
        QFETCH(double, pageHeight);
        QFETCH(double, header);
        QFETCH(double, footer);
        QFETCH(QString, bands);
        QFETCH(QString, pages);
        const kvr::PageBands page{pageHeight, header, footer};
        QCOMPARE(describe(kvr::paginate(page, ::bands(bands))), pages);
    }

    void tenThousandDetailsPagedInOrder()
    {
        // The room is 280 − 20 − 10 = 250, and 250 / 7 allows 35 bands a page. 10000 / 35 needs
        // 286 pages, the last one partial.
        QList<Band> many(10000, Band{BandKind::Detail, 7});
        const QList<kvr::PagePlan> pages = kvr::paginate({280, 20, 10}, many);
        QCOMPARE(pages.size(), 286);   // 35 a page
        int next = 0;
        for (const kvr::PagePlan &page : pages) {
            QVERIFY(page.size() <= 35);
            for (const kvr::PlacedBand &b : page)
                QCOMPARE(b.band, next++);
        }
        QCOMPARE(next, 10000);
    }
};

// No application object is created, since pagination works on numbers only.
QTEST_APPLESS_MAIN(TestPaginator)
#include "tst_paginator.moc"
