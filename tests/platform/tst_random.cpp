/*
 * Checks the program's random draws. A fixed seed replays the same sequence and a different seed
 * changes it. Draws below n stay in [0, n) and spread evenly, whether seeded or from the system
 * source, and a bound of zero or less yields 0.
 */
#include "platform/Random.h"

#include <QtTest>

using namespace kvr;

class TestRandom : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function, so a seed set by one test never carries into the next test
    // or into the "system" row.
    void cleanup() { useSystemRandom(); }

    void seededSequenceRepeats()
    {
        auto draw = [] {
            QList<int> out;
            for (int i = 0; i < 50; ++i)
                out.append(randomBelow(60));
            return out;
        };
        seedRandomForTests(4471);
        const QList<int> first = draw();
        seedRandomForTests(4471);
        QCOMPARE(draw(), first);
        seedRandomForTests(4472);
        QVERIFY(draw() != first);
    }

    void valuesCoverTheWholeRange_data()
    {
        QTest::addColumn<bool>("seeded");
        QTest::newRow("seeded") << true;
        QTest::newRow("system") << false;
    }
    void valuesCoverTheWholeRange()
    {
        QFETCH(bool, seeded);
        if (seeded)
            seedRandomForTests(7);
        QList<int> hits(10, 0);
        for (int i = 0; i < 5000; ++i) {
            const int v = randomBelow(10);
            QVERIFY2(v >= 0 && v < 10, qPrintable(QString::number(v)));
            ++hits[v];
        }
        for (int h : hits)
            QVERIFY(h > 350 && h < 650);   // about 500 each
        QCOMPARE(randomBelow(1), 0);
    }

    void emptyRangeGivesZero()
    {
        QCOMPARE(randomBelow(0), 0);
        QCOMPARE(randomBelow(-3), 0);
    }
};

QTEST_GUILESS_MAIN(TestRandom)
#include "tst_random.moc"
