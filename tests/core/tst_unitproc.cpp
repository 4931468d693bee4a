/*
 * Checks the card helpers this test includes: the check digit computed from text and from a
 * number, the six- and five-digit card texts, the Aguarda pause and the Interleaved 2 of 5 barcode
 * picture. Each barcode picture is read back by decodeInterleaved2of5, which knows only the
 * symbology's rules. Its black columns are also compared with hand-written lists that columnList
 * expands. QtTest runs the private slots in declaration order, so the pause test that ends the
 * application comes after the ones that need queued events delivered. The GUI-less main supplies
 * the QCoreApplication that the timers and queued calls need.
 */
#include "core/UnitProc.h"
#include "platform/Error.h"
#include "platform/FailureText.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

namespace {

// Reads a picture made by GeraCodigoBarras back to its digits, knowing only the
// symbology: runs of black and white on the first row, 1 pixel narrow, 3 wide.
// Returns std::nullopt for anything that is not a well-formed symbol.
std::optional<QString> decodeInterleaved2of5(const QImage &image)
{
    // Fifty rows is the height every generated picture is expected to have, so any other height is
    // refused before any pixel is read.
    if (image.isNull() || image.height() != 50)
        return std::nullopt;
    // Every column is one colour from top to bottom, and every pixel black or white.
    QList<bool> black;
    // Collapses the picture to one flag per column, so a grey pixel or a column that changes
    // colour part way down refuses the whole picture.
    for (int x = 0; x < image.width(); ++x) {
        const QRgb top = image.pixel(x, 0);
        if (top != qRgb(0, 0, 0) && top != qRgb(255, 255, 255))
            return std::nullopt;
        for (int y = 1; y < image.height(); ++y)
            if (image.pixel(x, y) != top)
                return std::nullopt;
        black.append(top == qRgb(0, 0, 0));
    }
    // Runs of equal colour, alternating from a bar.
    QString elements;
    // x jumps to the end of each maximal run, so every column falls in exactly one run.
    for (int x = 0; x < black.size();) {
        int end = x;
        while (end < black.size() && black[end] == black[x])
            ++end;
        const int width = end - x;
        // Element indexes alternate bar, space, bar. Since neighbouring runs always differ, this
        // in effect refuses a picture whose first column is white.
        if (black[x] != (elements.size() % 2 == 0))
            return std::nullopt;
        // Only widths 1 and 3 map to elements, so a 2-pixel run refuses the symbol.
        if (width == 1)
            elements += QLatin1Char('n');
        else if (width == 3)
            elements += QLatin1Char('w');
        else
            return std::nullopt;
        x = end;
    }
    // Four narrow elements open the symbol and wide, narrow, narrow close it. Those 4 + 3 elements
    // are cut off to leave the digit body.
    if (!elements.startsWith(QLatin1String("nnnn")) || !elements.endsWith(QLatin1String("wnn")))
        return std::nullopt;
    const QString body = elements.mid(4, elements.size() - 7);
    // Each pair of digits takes ten elements. For example, "12" gives 4 + 10 + 3 = 17 elements and
    // a body of 10.
    if (body.size() % 10 != 0)
        return std::nullopt;
    static const QHash<QString, QChar> digits = {
        {"nnwwn", '0'}, {"wnnnw", '1'}, {"nwnnw", '2'}, {"wwnnn", '3'}, {"nnwnw", '4'},
        {"wnwnn", '5'}, {"nwwnn", '6'}, {"nnnww", '7'}, {"wnnwn", '8'}, {"nwnwn", '9'},
    };
    QString out;
    for (int i = 0; i < body.size(); i += 10) {
        QString bars, spaces;
        // Even offsets in a ten-element group are bars and spell the first digit; odd offsets are
        // spaces and spell the second.
        for (int k = 0; k < 10; k += 2) {
            bars += body.at(i + k);
            spaces += body.at(i + k + 1);
        }
        if (!digits.contains(bars) || !digits.contains(spaces))
            return std::nullopt;
        out += digits.value(bars);
        out += digits.value(spaces);
    }
    return out;
}

// Reads only row 0; decodeInterleaved2of5 is what proves every column is uniform.
QList<int> blackColumns(const QImage &image)
{
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, 0) == qRgb(0, 0, 0))
            columns.append(x);
    return columns;
}

// "0, 2, 4-6, 8" -> {0, 2, 4, 5, 6, 8}
QList<int> columnList(const QString &text)
{
    QList<int> columns;
    // "4-6" splits into two ends, while "8" splits into one, so first and last are the same and it
    // yields just 8.
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList range = part.trimmed().split(QLatin1Char('-'));
        const int from = range.first().toInt();
        const int to = range.last().toInt();
        for (int x = from; x <= to; ++x)
            columns.append(x);
    }
    return columns;
}

} // namespace

class TestUnitProc : public QObject {
    Q_OBJECT
private slots:
    void checkDigit_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("digito");
        // The weights run 2, 3, 4… from the rightmost digit. For "12345": 5·2 + 4·3 + 3·4 + 2·5 +
        // 1·6 = 50, 50 % 11 = 6, and 11 − 6 = 5. Leading zeros add nothing, so the next two rows
        // agree.
        QTest::newRow("12345") << "12345" << "5";
        QTest::newRow("leading zero") << "012345" << "5";
        QTest::newRow("leading zeros") << "00012345" << "5";
        QTest::newRow("99999") << "99999" << "7";
        // For "6": 6·2 = 12, remainder 1, and 11 − 1 = 10, which comes out as "0". For "14": 4·2 +
        // 1·3 = 11, remainder 0, and 11 also comes out as "0".
        QTest::newRow("remainder 1 gives 0") << "6" << "0";
        QTest::newRow("remainder 0 gives 0") << "14" << "0";
        QTest::newRow("weights cycle after 9") << "123456789" << "7";
        QTest::newRow("100000") << "100000" << "4";
        QTest::newRow("five-digit 100000") << "00000" << "0";
        QTest::newRow("1") << "1" << "9";
        QTest::newRow("123") << "123" << "6";
        QTest::newRow("001234") << "001234" << "3";
        // Empty or blank text gives "0" rather than an error, and blanks and control characters
        // around the digits are trimmed first.
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("blanks only") << "   " << "0";
        QTest::newRow("blanks around") << "  12345  " << "5";
        QTest::newRow("control characters around") << "\t\r\n12345\x01" << "5";
    }
    void checkDigit()
    {
        QFETCH(QString, numero);
        QFETCH(QString, digito);
        QCOMPARE(CalculaDigito(numero), digito);
    }

    // The number form agrees with the text form on every card number and beyond.
    void checkDigitOfANumber()
    {
        // Includes n = 0, whose text "0" sums to 0 and gives digit 0.
        for (int n = 0; n <= 100000; ++n)
            if (digitoDaCartela(n) != CalculaDigito(QString::number(n)).toInt())
                QFAIL(qPrintable(QStringLiteral("card %1").arg(n)));
        QCOMPARE(digitoDaCartela(123456789), 7);
    }

    void checkDigitLongTextByHand()
    {
        // 18 digits: the weights 2..9 run twice and restart at 2 for the 17th.
        const QString numero = QStringLiteral("111111111111111111");
        const int sum = 2 * (2 + 3 + 4 + 5 + 6 + 7 + 8 + 9) + 2 + 3;   // 93
        // 93 % 11 = 5, so the expected digit is "6".
        QCOMPARE(CalculaDigito(numero), QString::number(11 - sum % 11));
    }

    void checkDigitRefusesNonDigits_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("message");
        // The message names the offending character; "x1y" shows that the rightmost one is
        // reported.
        QTest::newRow("blank inside") << "12 345" << kvr::notAnIntegerText(QStringLiteral(" "));
        QTest::newRow("minus") << "-5" << kvr::notAnIntegerText(QStringLiteral("-"));
        QTest::newRow("plus") << "+5" << kvr::notAnIntegerText(QStringLiteral("+"));
        QTest::newRow("letter") << "12a45" << kvr::notAnIntegerText(QStringLiteral("a"));
        QTest::newRow("rightmost bad character named") << "x1y" << kvr::notAnIntegerText(QStringLiteral("y"));
        QTest::newRow("non-ASCII digit") << QStringLiteral("1\u0663") << kvr::notAnIntegerText(QStringLiteral("\u0663"));
    }
    void checkDigitRefusesNonDigits()
    {
        QFETCH(QString, numero);
        QFETCH(QString, message);
        try {
            CalculaDigito(numero);
            QFAIL("no conversion error");
        } catch (const kvr::ConversionError &e) {
            QCOMPARE(e.message(), message);
        }
    }

    void cardNumberTexts_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("seis");
        QTest::addColumn<QString>("cinco");
        QTest::newRow("7") << 7 << "000007" << "00007";
        QTest::newRow("12345") << 12345 << "012345" << "12345";
        QTest::newRow("99999") << 99999 << "099999" << "99999";
        // The five-digit text of 100000 drops its leading 1, leaving "00000", whose check digit is
        // 0.
        QTest::newRow("100000") << 100000 << "100000" << "00000";
    }
    void cardNumberTexts()
    {
        QFETCH(int, numero);
        QFETCH(QString, seis);
        QFETCH(QString, cinco);
        QCOMPARE(NumeroSeisDigitos(numero), seis);
        QCOMPARE(NumeroCincoDigitos(numero), cinco);
    }

    void pauseLastsItsTimeAndKeepsEventsFlowing()
    {
        bool ran = false;
        // A zero-delay timer can only run if the pause keeps processing events.
        QTimer::singleShot(0, this, [&] { ran = true; });
        QElapsedTimer t;
        t.start();
        Aguarda(60);
        QVERIFY(t.elapsed() >= 60);
        QVERIFY(ran);
    }

    void nestedPauseRunsToItsEndFirst()
    {
        QElapsedTimer t;
        t.start();
        qint64 innerDone = -1;
        QTimer::singleShot(10, this, [&] {
            Aguarda(80);
            innerDone = t.elapsed();
        });
        Aguarda(30);
        // The inner pause starts at 10 ms and lasts 80, so a value of at least 90, seen after the
        // outer 30 ms pause returns, shows the outer one waited for it.
        QVERIFY(innerDone >= 90);                // the inner pause ended inside the outer one
        QVERIFY(t.elapsed() >= innerDone);
    }

    void zeroOrNegativePauseProcessesNothing_data()
    {
        QTest::addColumn<int>("ms");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -100;
        QTest::newRow("most negative") << std::numeric_limits<int>::min();
    }
    void zeroOrNegativePauseProcessesNothing()
    {
        QFETCH(int, ms);
        bool ran = false;
        QTimer::singleShot(0, this, [&] { ran = true; });
        // Covers two delivery routes, a zero timer and a queued call; neither may run during a
        // pause of zero or less.
        QMetaObject::invokeMethod(this, [&] { ran = true; }, Qt::QueuedConnection);
        QElapsedTimer t;
        t.start();
        Aguarda(ms);
        QVERIFY(!ran);
        // The 20 ms margin separates an immediate return from a real wait.
        QVERIFY(t.elapsed() < 20);
        QTRY_VERIFY(ran);   // delivered later, by the test's own loop
    }

    // Last of the pause tests: once the application is told to end, no event loop
    // runs again in this process.
    void endingTheApplicationDoesNotShortenAPause()
    {
        // The exit request arrives 10 ms into an 80 ms pause.
        QTimer::singleShot(10, this, [] { QCoreApplication::exit(0); });
        QElapsedTimer t;
        t.start();
        Aguarda(80);
        QVERIFY(t.elapsed() >= 80);
    }

    void barcodeWorkedExamples_data()
    {
        QTest::addColumn<QString>("digitos");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("black");
        // For "12", columns 0–3 are the start pattern, with bars at 0 and 2. Each digit takes 9
        // px, and the stop is a wide bar at 22–24 and a narrow bar at 26, so the width is 4 + 18 +
        // 5 = 27. The empty row is just start plus stop: 9 px.
        QTest::newRow("12") << "12" << 27 << "0, 2, 4-6, 8, 12, 14, 16-18, 22-24, 26";
        QTest::newRow("5") << "5" << 27 << "0, 2, 4, 8, 10-12, 16-18, 20, 22-24, 26";
        QTest::newRow("empty") << "" << 9 << "0, 2, 4-6, 8";
        QTest::newRow("123455") << "123455" << 63
            << "0, 2, 4-6, 8, 12, 14, 16-18, 22-24, 26-28, 30, 34, 36, 40-42, 46, 48-50, 54, 56, 58-60, 62";
    }
    void barcodeWorkedExamples()
    {
        QFETCH(QString, digitos);
        QFETCH(int, width);
        QFETCH(QString, black);
        const QImage image = GeraCodigoBarras(digitos);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(width, 50));
        QCOMPARE(blackColumns(image), columnList(black));
        QVERIFY(decodeInterleaved2of5(image).has_value());   // also: uniform columns, only black and white
    }

    void barcodeOddCountGetsLeadingZero_data()
    {
        QTest::addColumn<QString>("odd");
        QTest::addColumn<QString>("even");
        // An odd digit count is padded with a leading zero, so both texts must give
        // pixel-identical pictures.
        QTest::newRow("5") << "5" << "05";
        QTest::newRow("123") << "123" << "0123";
    }
    void barcodeOddCountGetsLeadingZero()
    {
        QFETCH(QString, odd);
        QFETCH(QString, even);
        const QImage a = GeraCodigoBarras(odd);
        QVERIFY(!a.isNull());
        QCOMPARE(a, GeraCodigoBarras(even));
    }

    void barcodeRefusesNonDigits_data()
    {
        QTest::addColumn<QString>("digitos");
        // Unlike CalculaDigito, the barcode trims nothing, so any blank makes it return a null
        // image.
        QTest::newRow("leading blank") << " 12";
        QTest::newRow("trailing blank") << "12 ";
        QTest::newRow("blank inside") << "1 2";
        QTest::newRow("sign") << "-12";
        QTest::newRow("letter") << "12a4";
        QTest::newRow("non-ASCII digit") << QStringLiteral("1\u0663");
    }
    void barcodeRefusesNonDigits()
    {
        QFETCH(QString, digitos);
        QVERIFY(GeraCodigoBarras(digitos).isNull());
    }

    void barcodeDecodesBackToItsDigits_data()
    {
        QTest::addColumn<QString>("digitos");
        QTest::newRow("card 12345") << "123455";
        QTest::newRow("card 100000 barcode") << "000000";
        QTest::newRow("every digit") << "0123456789";
        QTest::newRow("nines") << "999999";
        QTest::newRow("odd") << "1234567";
        QString longText;
        // Because 7 and 10 share no factor, (i·7 + 3) % 10 visits all ten digits in each block of
        // ten.
        for (int i = 0; i < 200; ++i)
            longText += QChar(u'0' + (i * 7 + 3) % 10);
        QTest::newRow("200 digits") << longText;
        QTest::newRow("201 digits") << longText + QLatin1Char('8');
    }
    void barcodeDecodesBackToItsDigits()
    {
        QFETCH(QString, digitos);
        const QImage image = GeraCodigoBarras(digitos);
        QVERIFY(!image.isNull());
        const QString expected = digitos.size() % 2 ? QLatin1Char('0') + digitos : digitos;
        // Each digit is 3 narrow and 2 wide elements, 3 + 6 = 9 px, plus 4 px of start and 5 px of
        // stop. For example, "0123456789" gives 99.
        QCOMPARE(image.width(), 9 * int(expected.size()) + 9);
        QCOMPARE(decodeInterleaved2of5(image), std::optional<QString>(expected));
    }
};

QTEST_GUILESS_MAIN(TestUnitProc)
#include "tst_unitproc.moc"
