// The order of a dataset's records in blocks: a long random run of insertions,
// deletions and reads at every kind of place (front, end, middle, block edges) keeps
// the same rows as a plain list, through block splits and joins.
#include "platform/RecordOrder.h"

#include <QRandomGenerator>
#include <QtTest>

#include <vector>

using namespace kvr;

class TestRecordOrder : public QObject {
    Q_OBJECT
private slots:
    void followsAPlainList_data()
    {
        QTest::addColumn<int>("start");   // rows assigned at once before the run
        QTest::addColumn<int>("seed");
        QTest::newRow("from empty") << 0 << 1;
        QTest::newRow("from a loaded table") << 5000 << 2;
        QTest::newRow("from one row") << 1 << 3;
    }
    void followsAPlainList()
    {
        QFETCH(int, start);
        QFETCH(int, seed);
        QRandomGenerator random{quint32(seed)};
        std::vector<RecordSpan> plain;
        qint64 next = 0;
        for (int i = 0; i < start; ++i)
            plain.push_back({next++, 1});
        RecordOrder order;
        order.assign(plain);

        const auto check = [&] {
            QCOMPARE(order.size(), int(plain.size()));
            const std::vector<RecordSpan> flat = order.flat();
            QCOMPARE(flat.size(), plain.size());
            for (size_t i = 0; i < plain.size(); ++i)
                QCOMPARE(flat[i].offset, plain[i].offset);
            int rows = 0;
            order.forEach([&](int row, const RecordSpan &span) {
                rows += span.offset == plain[size_t(row)].offset ? 1 : 0;
                return true;
            });
            QCOMPARE(rows, int(plain.size()));
        };

        for (int step = 0; step < 40000; ++step) {
            const int size = int(plain.size());
            const int kind = int(random.bounded(10));
            // Places: the front, the end, near the end, anywhere.
            const auto place = [&](int bound) {
                switch (random.bounded(4)) {
                case 0: return 0;
                case 1: return bound;
                case 2: return std::max(0, bound - int(random.bounded(3)));
                default: return int(random.bounded(bound + 1));
                }
            };
            // Growing the first half of the run, shrinking the second (blocks split,
            // then run small and join).
            const int inserts = step < 20000 ? 6 : 2;
            if (kind < inserts || size == 0) {
                const int row = place(size);
                order.insert(row, {next, 1});
                plain.insert(plain.begin() + row, {next, 1});
                ++next;
            } else if (kind < 8 || (step >= 20000 && kind < 9)) {
                const int row = std::min(place(size - 1), size - 1);
                order.erase(row);
                plain.erase(plain.begin() + row);
            } else {
                const int row = int(random.bounded(size));
                QCOMPARE(order.at(row).offset, plain[size_t(row)].offset);
                order.at(row).size = 2;   // written through
                plain[size_t(row)].size = 2;
                QCOMPARE(order.at(row).size, qint64(2));
                // A sequential walk from there, as a grid reads.
                for (int r = row; r < std::min(size, row + 700); ++r)
                    QCOMPARE(order.at(r).offset, plain[size_t(r)].offset);
            }
            if (step % 5000 == 0)
                check();
        }
        check();

        // partitionPoint over a sorted list finds the first row past a value.
        std::vector<RecordSpan> sorted;
        for (int i = 0; i < 3000; ++i)
            sorted.push_back({i / 3, 1});
        order.assign(sorted);
        for (qint64 v : {-1LL, 0LL, 1LL, 511LL, 512LL, 998LL, 999LL, 1000LL})
            QCOMPARE(order.partitionPoint([v](const RecordSpan &s) { return s.offset > v; }),
                     int(std::upper_bound(sorted.begin(), sorted.end(), v,
                                          [](qint64 x, const RecordSpan &s) { return x < s.offset; })
                         - sorted.begin()));
        order.clear();
        QVERIFY(order.empty());
        QCOMPARE(order.partitionPoint([](const RecordSpan &) { return true; }), 0);
    }
};

QTEST_MAIN(TestRecordOrder)
#include "tst_recordorder.moc"
