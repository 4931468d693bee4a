// The one reader of typed whole numbers.
#include "core/NumeroInteiro.h"

#include <QtTest>

class TstNumeroInteiro : public QObject {
    Q_OBJECT
private slots:
    void le_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<int>("valor");
        QTest::newRow("simple") << "123" << true << 123;
        QTest::newRow("blanks and tab around") << " \t42 " << true << 42;
        QTest::newRow("leading zeros") << "000017" << true << 17;
        QTest::newRow("plus sign") << "+5" << true << 5;
        QTest::newRow("minus sign") << "-3" << true << -3;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        // 2147483648 does not fit in int, so the smallest value is built from a long long literal
        // and then narrowed.
        QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL);
        QTest::newRow("one past largest") << "2147483648" << false << 0;
        QTest::newRow("one past smallest") << "-2147483649" << false << 0;
        QTest::newRow("many digits") << "99999999999999999999999" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blanks only") << "   " << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("two signs") << "--1" << false << 0;
        QTest::newRow("blank inside") << "1 2" << false << 0;
        QTest::newRow("blank after sign") << "- 1" << false << 0;
        QTest::newRow("letter") << "12a" << false << 0;
        QTest::newRow("hexadecimal") << "$1F" << false << 0;
        QTest::newRow("decimal point") << "1.0" << false << 0;
        // Arabic-Indic digits are refused: only ASCII digits count.
        QTest::newRow("other script digits") << QString::fromUtf8("١٢") << false << 0;
    }
    void le()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QFETCH(int, valor);
        // An empty optional means the text was refused; its value is only read when the row says
        // the text is valid.
        const std::optional<int> lido = lerInteiro(texto);
        QCOMPARE(lido.has_value(), valido);
        if (valido)
            QCOMPARE(*lido, valor);
        // -1000 appears as no row's value, so returning the fallback for a valid text, or a value
        // for an invalid one, fails the comparison.
        QCOMPARE(lerInteiroOu(texto, -1000), valido ? valor : -1000);
    }

    // Card numbers run from 1 to 99999, so both 0 and 100000 fall outside.
    void faixaDasCartelas()
    {
        QVERIFY(!cartelaExiste(0));
        QVERIFY(cartelaExiste(1));
        QVERIFY(cartelaExiste(99999));
        QVERIFY(!cartelaExiste(100000));
    }
};

QTEST_APPLESS_MAIN(TstNumeroInteiro)
#include "tst_numerointeiro.moc"
