// The painted pictures come out at their sizes and with something drawn on them.
#include "ui/Pictures.h"

#include <QSet>
#include <QtTest>

// Registers QImage as a metatype so it can go in a QTest data column and come back out through
// QFETCH.
Q_DECLARE_METATYPE(QImage)

namespace {

// Samples every third pixel in each direction and counts the distinct colours. A 24x24 glyph gives
// 8x8 = 64 samples, so a blank or flat image yields only a few colours.
int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void sizesAndContent_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QSize>("size");
        QTest::newRow("menu background") << Pictures::menuBackground() << QSize(1121, 743);
        QTest::newRow("bevel bar") << Pictures::bevelBar(QSize(200, 30)) << QSize(200, 30);
        QTest::newRow("Continua glyph") << Pictures::glyphContinua() << QSize(24, 24);
        QTest::newRow("Sai glyph") << Pictures::glyphSai() << QSize(24, 24);
        QTest::newRow("Limpa glyph") << Pictures::glyphLimpa() << QSize(24, 24);
        QTest::newRow("advert") << Pictures::advertCard(QSize(722, 291)) << QSize(722, 291);
    }
    void sizesAndContent()
    {
        QFETCH(QImage, image);
        QFETCH(QSize, size);
        QCOMPARE(image.size(), size);
        // More than three colours rules out an empty image or one of only a few flat fills.
        QVERIFY(distinctColours(image) > 3);
    }

    void bevelBarIsLitAboveAndShadedBelow()
    {
        const QImage bar = Pictures::bevelBar(QSize(100, 20));
        // At the same column, the top row must be lighter than the middle row, and the bottom row
        // darker.
        QVERIFY(qGray(bar.pixel(50, 0)) > qGray(bar.pixel(50, 10)));
        QVERIFY(qGray(bar.pixel(50, 19)) < qGray(bar.pixel(50, 10)));
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
