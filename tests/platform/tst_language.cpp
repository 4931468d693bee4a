// The program's language: the locale and Qt's own translation, which may be missing.
#include "platform/Language.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString cancelText()
{
    return QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text();
}

const QLocale kBrazil(QLocale::Portuguese, QLocale::Brazil);

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase() { kvr::installLanguage(QLocale::c(), m_empty.path()); }

    // Without Qt's translation the program goes on: its locale is set all the same and
    // Qt's texts stay in English; a later language replaces the earlier one.
    void translationMayBeMissing()
    {
        QVERIFY(m_empty.isValid());
        QVERIFY(!kvr::installLanguage(kBrazil, m_empty.path()));
        QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
        QCOMPARE(QLocale().toString(QDate(2026, 12, 20), QLocale::ShortFormat), QStringLiteral("20/12/2026"));
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));

        QVERIFY2(kvr::installLanguage(kBrazil), "qtbase_pt_BR.qm is not in Qt's translations folder");
        QCOMPARE(cancelText(), QStringLiteral("Cancelar"));

        QVERIFY(!kvr::installLanguage(kBrazil, m_empty.path()));
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    }

private:
    QTemporaryDir m_empty;
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
