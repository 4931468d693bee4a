#include "platform/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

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
        QTest::newRow("Tahoma") << "Tahoma" << "DejaVu Sans";
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << "DejaVu Sans";
        QTest::newRow("Consolas") << "Consolas" << "Liberation Mono";
        QTest::newRow("Times New Roman") << "Times New Roman" << "Liberation Serif";
        QTest::newRow("Courier New") << "Courier New" << "Liberation Mono";
    }
    void windowsFontsResolveToInstalledFonts()
    {
        QFETCH(QString, windows);
        QFETCH(QString, installed);
        QVERIFY(QFont::substitutes(windows).contains(installed, Qt::CaseInsensitive));
        if (!QFontDatabase::families().contains(installed))
            QSKIP(qPrintable(installed + QStringLiteral(" is not installed (scripts/setup-deps.sh installs it)")));
        QCOMPARE(QFontInfo(QFont(windows, 11)).family(), installed);
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
