// Every caption of every window fits its control at the layout's size and font: the
// program is started as it starts, each window opened from the main window, each of
// its panels and pop-ups opened as the operator opens them, and every label, button,
// box, group title, combo and date box measured (tests/support/TextFit.h) as it shows.
//
// KVR4471_TEXTFIT=all prints every measurement (window/control | text width | room).
#include "app/KVR4471.h"
#include "app/UnitMenu.h"
#include "core/UnitDM.h"
#include "core/UnitProc.h"
#include "draw/DrawFixture.h"
#include "platform/widgets/ReportPreview.h"
#include "reports/UnitRel.h"
#include "reports/UnitRelSor.h"
#include "reports/UnitVar.h"
#include "support/Components.h"
#include "support/Modal.h"
#include "support/RecordedSounds.h"
#include "support/ScriptedDialogs.h"
#include "support/SetupWindows.h"
#include "support/TempDataFolder.h"
#include "support/TextFit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// One measurement, tagged with the objectName of the window it was taken in; mede compares that
// name to drop repeats, and cabe_data puts it in front of each row's name.
struct Medida {
    QString janela;
    TextFit fit;
};

// The draw's data as an evening has it: three chances, prizes with the names
// operators give them, cards validated.
constexpr int kGanhadora = 31415;
// The number of the prize given the longest name below; percorreSorteio selects this prize, so the
// draw window shows that name in its controls.
constexpr int kPremioLongo = 5;

// Needs DM, so it runs only after IniciaAplicacao succeeds. It inserts prizes 1, 2 and
// kPremioLongo, and stores card kGanhadora with the check digit CalculaDigito gives, converted to
// an integer.
void preparaDados()
{
    DrawWindows::defineChances(QStringLiteral("Tripla chance"));
    DrawWindows::inserePremio(1, QStringLiteral("Uma moto 0 km"));
    DrawWindows::inserePremio(2, QStringLiteral("Um televisor de 50 polegadas"));
    DrawWindows::inserePremio(kPremioLongo, QStringLiteral("Vale-compras de R$ 500,00 no Supermercado Central"));
    DM->DBRegLoc->exec(QString::fromLatin1(kInsertValidadas),
                       {kGanhadora, CalculaDigito(QString::number(kGanhadora)).toInt(), 20261, 100});
    DrawWindows::validaSequencia(40, 977, 10);
}

} // namespace

class TestLegendas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cabe_data();
    void cabe();

private:
    void mede(QWidget *janela);
    void percorreMenu();
    void percorreCadastro(QWidget *janela);
    void percorreValidacao(QWidget *janela);
    void percorreSorteio(QWidget *janela);
    void percorreRelatorio(QWidget *janela);
    void percorreDesenho(QWidget *janela);

    std::unique_ptr<TempDataFolder> m_pasta;
    std::unique_ptr<ScriptedDialogs> m_dialogos;
    std::unique_ptr<RecordedSounds> m_sons;
    // Filled only in initTestCase, which runs before cabe_data reads it, so every window must be
    // walked there to get its rows in cabe.
    QList<Medida> m_medidas;
};

// Takes every text measureTexts finds in the window as it shows now, and keeps one entry per
// window name, control and text. Measuring the menu four times in percorreMenu keeps an unchanged
// label once and adds only the texts that changed or appeared.
void TestLegendas::mede(QWidget *janela)
{
    for (const TextFit &fit : measureTexts(janela)) {
        const bool jaMedido = std::any_of(m_medidas.cbegin(), m_medidas.cend(), [&](const Medida &m) {
            return m.janela == janela->objectName() && m.fit.control == fit.control && m.fit.text == fit.text;
        });
        if (!jaMedido)
            m_medidas.append({janela->objectName(), fit});
    }
}

void TestLegendas::initTestCase()
{
    m_pasta = std::make_unique<TempDataFolder>();
    m_dialogos = std::make_unique<ScriptedDialogs>();
    m_sons = std::make_unique<RecordedSounds>();
    // Set to 1 each for the whole walk; cleanupTestCase sets them back to empty.
    sorteio::pausas() = {1, 1, 1};
    QVERIFY(IniciaAplicacao());
    preparaDados();
    FormMenu->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormMenu));

    // Order matters: percorreMenu ends with the menu's panels closed, so the entries clicked next
    // are reachable.
    percorreMenu();
    QVERIFY(inModalOpenedBy(FormMenu->LabelCad, QStringLiteral("FormExt"), [this](QWidget *j) { percorreCadastro(j); }));
    QVERIFY(inModalOpenedBy(FormMenu->LabelGes, QStringLiteral("FormVal"), [this](QWidget *j) { percorreValidacao(j); }));
    QVERIFY(inModalOpenedBy(FormMenu->LabelSor, QStringLiteral("FormSorteio"), [this](QWidget *j) { percorreSorteio(j); }));
    QVERIFY(inModalOpenedBy(FormMenu->LabelRel, QStringLiteral("FormRel"), [this](QWidget *j) { percorreRelatorio(j); }));
    // percorreMenu left RBGera chosen; RBEmite is chosen again so that ButtonDivOK opens FormVar
    // rather than the export panel.
    clica(FormMenu->LabelDiv);
    clica(FormMenu->RBEmite);
    QVERIFY(inModalOpenedBy(FormMenu->ButtonDivOK, QStringLiteral("FormVar"), [this](QWidget *j) { percorreDesenho(j); }));

    // Only prints; the pass or fail of each measurement is decided later, row by row, in cabe.
    if (qEnvironmentVariable("KVR4471_TEXTFIT") == QLatin1String("all"))
        for (const Medida &m : std::as_const(m_medidas))
            qInfo().noquote() << m.fit.line(m.janela);
}

void TestLegendas::cleanupTestCase()
{
    // The application ends while the scripted dialogs and the temporary folder it uses still
    // exist; the helpers are then released in reverse order of creation.
    EncerraAplicacao();
    sorteio::pausas() = {};
    m_sons.reset();
    m_dialogos.reset();
    m_pasta.reset();
}

void TestLegendas::percorreMenu()
{
    // The main window is measured in four states: plain, with the emission choice, with the export
    // panel after RBGera and ButtonDivOK, and with ButtonTesmar's panel open. Image6 and
    // ButtonSaiG then close those panels again.
    mede(FormMenu);
    clica(FormMenu->LabelDiv);
    mede(FormMenu);
    clica(FormMenu->RBGera);
    clica(FormMenu->ButtonDivOK);
    mede(FormMenu);
    clica(FormMenu->ButtonTesmar);
    mede(FormMenu);
    clica(FormMenu->Image6);
    clica(FormMenu->ButtonSaiG);
}

void TestLegendas::percorreCadastro(QWidget *janela)
{
    auto *w = static_cast<TFormExt *>(janela);
    mede(w);
    // The date box in the Brazilian short format as well, whatever the locale.
    const TextFit data = measureText(w->EditData, QDate(2026, 12, 28).toString(QStringLiteral("dd/MM/yyyy")));
    // Appended directly, not through mede, so this entry is never checked against earlier ones.
    m_medidas.append({w->objectName(), data});
    clica(w->PanelNP);
    digita(w->EditNomePremio, QStringLiteral("Bicicleta"));
    clica(w->PanelGP);
    mede(w);
    // Every hint of the status line, as the focus walks the window.
    for (QWidget *c : std::initializer_list<QWidget *>{w->EditData, w->ComboChances, w->EditNomePremio, w->GridPremios,
                                                       w->PanelNP, w->PanelGP, w->PanelEP}) {
        // Each focus change can change the status line; mede keeps only the hints not yet seen.
        c->setFocus(Qt::TabFocusReason);
        mede(w);
    }
    // Queued before the click that asks the question, so PanelZT's question is answered "yes" and
    // its panel shows for the next measurement.
    m_dialogos->answerYes();
    clica(w->PanelZT);
    mede(w);
    clica(w->ButtonZeraDesiste);
}

void TestLegendas::percorreValidacao(QWidget *janela)
{
    auto *w = static_cast<TFormVal *>(janela);
    mede(w);
    // A card typed twice opens the panel that removes the first one.
    digitaEnter(w->EditLoteAt, QStringLiteral("20262"));
    digitaEnter(w->EditOrdem, QStringLiteral("1"));
    // "4471" followed by its check digit; entering the same card twice in a row is what makes
    // PanelDel visible.
    const QString cartela = QStringLiteral("4471") + CalculaDigito(QStringLiteral("4471"));
    digitaEnter(w->EditVal, cartela);
    digitaEnter(w->EditVal, cartela);
    QVERIFY(w->PanelDel->isVisible());
    mede(w);
    digita(w->EditDel, QString());
    clica(w->ButtonDigito);

    const struct { QPushButton *abre; QWidget *painel; QPushButton *fecha; } paineis[] = {
        {w->BottonVF, w->PanelFaixa, w->ButtonFaixaDesiste},
        {w->ButtonLoc, w->PanelLocaliza, w->ButtonLocSai},
        {w->ButtonImp, w->PanelImp, w->ButtonSaiImp},
    };
    // Each panel is opened, checked visible, measured and closed before the next one opens, so no
    // two panels show at once.
    for (const auto &p : paineis) {
        clica(p.abre);
        QVERIFY2(p.painel->isVisible(), qPrintable(p.painel->objectName()));
        mede(w);
        clica(p.fecha);
    }
    clica(w->ButtonRem);
    QVERIFY(w->PanelDelVal->isVisible());
    mede(w);
    clica(w->ButtonDelLote);
    QVERIFY(w->PanelDelLote->isVisible());
    mede(w);
    // The answer is queued before ButtonDelMov, whose click asks a question before PanelDelMov
    // shows.
    m_dialogos->answerYes();
    clica(w->ButtonDelMov);
    QVERIFY(w->PanelDelMov->isVisible());
    mede(w);
    clica(w->ButtonZeraDesiste);
}

void TestLegendas::percorreSorteio(QWidget *janela)
{
    auto *w = static_cast<TFormSorteio *>(janela);
    mede(w);
    selecionaPremio(w, kPremioLongo);
    mede(w);
    clica(w->PanelSel);
    mede(w);
    // Every number of card kGanhadora is called, so the card wins and PanelGanha shows.
    for (int n : numerosDoCartao(kGanhadora, 0))
        chamaPedra(w, n);
    QVERIFY(w->PanelGanha->isVisible());
    mede(w);
    clica(w->SaiGanha);

    clica(w->PanelCC);
    digitaEEntra(w->EditConf, QString::number(kGanhadora));
    mede(w);
    clica(w->ButtonSaiConf);
    clica(w->PanelRS);
    clica(w->PanelRS);
    mede(w);
    clica(w->BitBtn1);
    clica(w->ImagemTitulo);
    mede(w);
    clica(w->ButtonSaiApresenta);
}

void TestLegendas::percorreRelatorio(QWidget *janela)
{
    auto *w = static_cast<TFormRel *>(janela);
    mede(w);
    clica(w->ButtonEmite);
    // ButtonEmite must have asked for exactly one preview; ScriptedDialogs records it instead of
    // showing it.
    QCOMPARE(m_dialogos->previews().size(), 1);
    // The preview window itself, on the report just emitted.
    kvr::ReportPreview previa(*FormRelSor->relatorio(), m_dialogos->previews().first().caption, w);
    previa.show();
    QVERIFY(QTest::qWaitForWindowExposed(&previa));
    mede(&previa);
}

void TestLegendas::percorreDesenho(QWidget *janela)
{
    auto *w = static_cast<TFormVar *>(janela);
    mede(w);
    clica(w->ButtonCorFundo);
    mede(w);
    clica(w->RBTrans);
    clica(w->ButtonFundo);
    mede(w);
    clica(w->ButtonSaiFundo);
}

// Rows are named window/control. When a control was measured again with another text, " = text" is
// added to the later name so each QTest row name stays distinct. For example, a second
// "FormExt/EditData" becomes "FormExt/EditData = 28/12/2026".
void TestLegendas::cabe_data()
{
    QTest::addColumn<TextFit>("fit");
    QSet<QString> nomes;
    for (const Medida &m : std::as_const(m_medidas)) {
        QString nome = m.janela + QLatin1Char('/') + m.fit.control;
        if (nomes.contains(nome))
            nome += QStringLiteral(" = ") + m.fit.text;
        nomes.insert(nome);
        QTest::newRow(qPrintable(nome)) << m.fit;
    }
}

void TestLegendas::cabe()
{
    QFETCH(TextFit, fit);
    // On failure the message gives the text, the width and height it needs, and the width and
    // height it has, so the control to widen shows in the log.
    QVERIFY2(fit.fits(), qPrintable(QStringLiteral("'%1' needs %2 px across (%3 down), has %4 (%5): %6")
                                        .arg(fit.text)
                                        .arg(fit.width)
                                        .arg(fit.height)
                                        .arg(fit.room)
                                        .arg(fit.roomHeight)
                                        .arg(fit.problem)));
}

QTEST_MAIN(TestLegendas)
#include "tst_legendas.moc"
