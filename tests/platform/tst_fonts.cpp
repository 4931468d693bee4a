/*
 * Checks the program's font setup after installFontSubstitutions runs once in initTestCase.
 * Windows family names must resolve, regular and bold, to families that are installed. A loaded
 * Tahoma must give a line height close to the Windows one, with its ascent and descent holding
 * accented capitals and descenders. Rows skip rather than fail when a needed font is absent. The
 * last slot removes every application font, so it relies on QtTest running slots in the order they
 * are declared.
 */
#include "platform/Fonts.h"
#include "support/TextFit.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QtTest>

namespace {

QString wineFonts()
{
    // An unset or empty KVR4471_WINE_FONTS falls back to the system folder.
    const QString folder = qEnvironmentVariable("KVR4471_WINE_FONTS");
    return folder.isEmpty() ? QStringLiteral("/usr/share/wine/fonts") : folder;
}

bool wineTahomaInstalled()
{
    // Only the presence of tahoma.ttf in that folder decides whether the Tahoma rows run.
    return QFile::exists(wineFonts() + QStringLiteral("/tahoma.ttf"));
}

} // namespace

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { kvr::installFontSubstitutions(); }

    void windowsFontsResolveToInstalledFonts_data()
    {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("installed");
        QTest::newRow("Arial") << "Arial" << "Liberation Sans";
        QTest::newRow("Arial Rounded") << "Arial Rounded MT Bold" << "Liberation Sans";
        QTest::newRow("Tahoma") << "Tahoma" << "Tahoma";
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << "Tahoma";
        QTest::newRow("Consolas") << "Consolas" << "Liberation Mono";
        QTest::newRow("Times New Roman") << "Times New Roman" << "Liberation Serif";
        QTest::newRow("Courier New") << "Courier New" << "Liberation Mono";
    }
    void windowsFontsResolveToInstalledFonts()
    {
        QFETCH(QString, windows);
        QFETCH(QString, installed);
        if (installed == QLatin1String("Tahoma") && !wineTahomaInstalled())
            QSKIP("fonts-wine is not installed (scripts/setup-deps.sh installs it)");
        // The substitution table is checked for rows that resolve to a family other than Tahoma.
        // Rows that resolve to Tahoma are checked only through the family QFontInfo reports.
        if (installed != QLatin1String("Tahoma"))
            QVERIFY(QFont::substitutes(windows).contains(installed, Qt::CaseInsensitive));
        if (!QFontDatabase::families().contains(installed))
            QSKIP(qPrintable(installed + QStringLiteral(" is not installed (scripts/setup-deps.sh installs it)")));
        // Bold is checked too, because the family chosen for a bold request can differ from the
        // regular one.
        for (bool bold : {false, true}) {
            QFont font(windows, 11);
            font.setBold(bold);
            QCOMPARE(QFontInfo(font).family(), installed);
        }
    }

    // Tahoma's line is its Windows line at every size the windows use: 1.21 em, with
    // room for accented capitals above and descenders below, as the layouts were
    // drawn. (Wine's file, as installed, gives a line of about one em.)
    void tahomaLineHoldsItsLetters_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        // Eight sizes in both weights give 16 rows, named like "11 px bold".
        for (int pixels : {11, 12, 13, 15, 16, 19, 24, 32})
            for (bool bold : {false, true})
                QTest::addRow("%d px%s", pixels, bold ? " bold" : "") << pixels << bold;
    }
    void tahomaLineHoldsItsLetters()
    {
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        if (!wineTahomaInstalled())
            QSKIP("fonts-wine is not installed (scripts/setup-deps.sh installs it)");
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(pixels);
        font.setBold(bold);
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Tahoma"));
        const QFontMetrics metrics(font);
        // Expected line height is pixels × 2472 / 2048, rounded. For example 11 px gives 13.28, so
        // 13, and 32 px gives 38.63, so 39. Up to 2 px of difference is accepted.
        const int windowsLine = qRound(pixels * (2049.0 + 423.0) / 2048.0);
        QVERIFY2(qAbs(metrics.height() - windowsLine) <= 2,   // rounding: FreeType rounds the ascent up
                 qPrintable(QStringLiteral("line %1, Windows' line %2").arg(metrics.height()).arg(windowsLine)));
        // The string holds accented capitals and letters with descenders. The test reads top as
        // negative above the baseline and bottom as the last inked row below it, which is why the
        // message prints bottom + 1.
        const auto [top, bottom] = inkRows(font, QStringLiteral("ÉÇÃÊÁÔgjpqyç"));
        QVERIFY2(-top <= metrics.ascent(), qPrintable(QStringLiteral("ink %1 above, ascent %2").arg(-top).arg(metrics.ascent())));
        // Strictly less than the descent, so the lowest inked row lies inside the line.
        QVERIFY2(bottom < metrics.descent(),
                 qPrintable(QStringLiteral("ink %1 below, descent %2").arg(bottom + 1).arg(metrics.descent())));
    }

    // Without Wine's Tahoma the narrowest stand-in takes its place. Runs last: it
    // takes the loaded Tahoma away.
    void standInWithoutWineTahoma()
    {
        // Removing every application font takes away the Tahoma loaded earlier. loadTahoma must
        // then report failure for a folder that does not exist.
        QFontDatabase::removeAllApplicationFonts();
        QVERIFY(!kvr::loadTahoma(QDir(QDir::tempPath()).filePath(QStringLiteral("no-wine-fonts-here"))));
        if (!QFontDatabase::families().contains(QStringLiteral("Liberation Sans Narrow")))
            QSKIP("fonts-liberation is not installed (scripts/setup-deps.sh installs it)");
        // A system-wide Tahoma would win over the narrow family, so the check would prove nothing.
        if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
            QSKIP("a Tahoma is installed on this system");
        for (const char *family : {"Tahoma", "MS Sans Serif"})
            QCOMPARE(QFontInfo(QFont(QString::fromLatin1(family), 11)).family(), QStringLiteral("Liberation Sans Narrow"));
    }
};

// QTEST_MAIN is used because font matching needs a GUI application object.
QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
