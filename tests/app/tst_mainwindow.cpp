// The main window driven by its components' names, on the whole application
// started offscreen in a temporary data folder.
#include "cards/UnitCart.h"
#include "app/KVR4471.h"
#include "core/ArquivosDeDados.h"
#include "core/UnitDM.h"
#include "app/UnitMenu.h"
#include "draw/DrawFixture.h"
#include "draw/UnitRelGiro.h"
#include "draw/UnitSorteio.h"
#include "platform/DataFolder.h"
#include "platform/FailureText.h"
#include "platform/Report.h"
#include "reports/UnitRel.h"
#include "reports/UnitRelSor.h"
#include "reports/UnitVar.h"
#include "setup/UnitExt.h"
#include "support/Files.h"
#include "support/LimiteDeArquivo.h"
#include "support/Modal.h"
#include "support/PdfReader.h"
#include "support/ScriptedDialogs.h"
#include "support/NonRegularFiles.h"
#include "support/TempDataFolder.h"
#include "support/WindowPlace.h"
#include "ui/Widgets.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

namespace {

void click(QWidget *widget)
{
    QVERIFY2(widget->isVisible(), qPrintable(widget->objectName()));
    // A radio button takes the click on its indicator.
    const QPoint at = qobject_cast<QRadioButton *>(widget) ? QPoint(6, widget->height() / 2) : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

// Runs the message loop until the application is told to end; 99 when it never is.
int runUntilEnd()
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    return QCoreApplication::exec();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpCreatesEverythingInOrder();
    void startUpGoesOnAfterADataFailure();
    void brazilianPortugueseWhateverTheDesktop_data();
    void brazilianPortugueseWhateverTheDesktop();
    void entriesOpenTheirWindows_data();
    void entriesOpenTheirWindows();
    void drawEntryClosesTheWinnersFile();
    void windowsReopenWhereTheyFirstOpened_data();
    void windowsReopenWhereTheyFirstOpened();
    void reportEntryShowsTheDrawAsItStands();
    void reportEntryFailureShowsNoWindow();
    void reportRefusedForKeptWinnersSaysSo();
    void reportAndWindowsWhileAResetIsNotFinished();
    void drawAndReportShowTheCallsAlike_data();
    void drawAndReportShowTheCallsAlike();
    void emissionChoice_data();
    void emissionChoice();
    void emissionChoiceKeepsTheRadioAndCoversTheEntries();
    void csvExportMessages_data();
    void csvExportMessages();
    void csvExportNeverWritesThroughALink_data();
    void csvExportNeverWritesThroughALink();
    void advertPanel();
    void exitAnsweredNoKeepsEverything();
    void exitAnsweredYesClosesAndEnds();
    void exitFailureTellsWhatToDoAndKeepsTheRun_data();
    void exitFailureTellsWhatToDoAndKeepsTheRun();
    void exitFailureCanLeaveAnyway();
    void exitGivesTheRemedyOfTheCause_data();
    void exitGivesTheRemedyOfTheCause();
    void exitNeverWritesAFileRefusedAtStart_data();
    void exitNeverWritesAFileRefusedAtStart();
    void exitAfterBallsNotWrittenAsksAndKeepsThem();
    void exitNamesTheWinnersNotWrittenAndWritesThemLater();
    void exitQuestionReadsOneLinePerFile();
    void exitLeavesAnImportedFileAlone();

private:
    // Through "Sorteio": prizes 1 ("Uma moto") to `premio` ("Uma bicicleta" the second),
    // card 1234 validated, prize `premio` enabled and 19 of the card's numbers called;
    // then the disk fills up (`discoCheio`, a file-size limit) and the 20th number
    // makes the winner; `depois` runs in the draw window before it closes.
    void ganhadorComDiscoCheio(int premio, std::optional<LimiteDeArquivo> &discoCheio,
                               const std::function<void(TFormSorteio *)> &depois = {});

    std::unique_ptr<TempDataFolder> m_folder;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestMainWindow::ganhadorComDiscoCheio(int premio, std::optional<LimiteDeArquivo> &discoCheio,
                                           const std::function<void(TFormSorteio *)> &depois)
{
    const QStringList nomes{QStringLiteral("Uma moto"), QStringLiteral("Uma bicicleta")};
    for (int p = 1; p <= premio; ++p)
        DrawWindows::inserePremio(p, nomes.value(p - 1, QStringLiteral("Prêmio %1").arg(p)));
    DM->DBRegLoc->exec(QString::fromLatin1(kInsertValidadas), {1234, 3, 1, 1});
    DM->QueryVal->close();
    DM->QueryVal->open();
    QPointer<QObject> watch = onModal([&](QWidget *janela) {
        auto *w = qobject_cast<TFormSorteio *>(janela);
        QVERIFY(w);
        selecionaPremio(w, premio);
        click(w->PanelSel);
        const QList<int> a = numerosDoCartao(1234, 0);
        for (int i = 0; i < 19; ++i)
            chamaPedra(w, a[i]);
        discoCheio.emplace(64);
        QVERIFY(discoCheio->baixado());
        chamaPedra(w, a[19]);
        QCOMPARE(w->PanelGanhou->text(), QStringLiteral("1"));
        QCOMPARE(w->PanelSituacao->text(), QStringLiteral("Encerrado"));
        if (depois)
            depois(w);
        janela->close();
    });
    click(FormMenu->LabelSor);
    delete watch.data();
    QVERIFY(discoCheio.has_value());
}

void TestMainWindow::init()
{
    m_folder = std::make_unique<TempDataFolder>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_dialogs->setStrictOk(true);
    QVERIFY(IniciaAplicacao());
    FormMenu->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormMenu));
}

void TestMainWindow::cleanup()
{
    EncerraAplicacao();
    QVERIFY(!DM && !FormMenu && !FormExt && !FormVar);
    m_dialogs.reset();
    m_folder.reset();
}

void TestMainWindow::startUpCreatesEverythingInOrder()
{
    QVERIFY(DM->TableDados->active() && DM->QueryMST->active());
    QCOMPARE(FormMenu->size(), QSize(1126, 752));
    QVERIFY(!FormMenu->PanelDiv->isVisible());
    QVERIFY(!FormMenu->PanelTexto->isVisible());
    QVERIFY(!FormMenu->BitBtn1->isVisible());
    QVERIFY(FormMenu->RBEmite->isChecked());
    QCOMPARE(FormMenu->EditCRG->text(), QStringLiteral("1"));
    QCOMPARE(FormMenu->Memo1->toPlainText().split('\n').size(), 12);
    for (QLabel *entry : {FormMenu->LabelCad, FormMenu->LabelGes, FormMenu->LabelSor, FormMenu->LabelRel, FormMenu->LabelDiv})
        QVERIFY2(entry->font().bold(), qPrintable(entry->objectName()));
    // Every window but the main one is hidden until asked for.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(w == FormMenu || !w->isVisible(), qPrintable(w->objectName()));
    QVERIFY(m_dialogs->requests().isEmpty());
}

void TestMainWindow::startUpGoesOnAfterADataFailure()
{
    EncerraAplicacao();
    // A database that the program's key does not open.
    QVERIFY(QFile::remove(m_folder->filePath(banco::nome())));
    {
        kvr::Connection other;
        other.setDatabase(banco::nome());
        other.setKey("outra-chave");
        other.connect();
        other.exec("CREATE TABLE OUTRA (X INTEGER);");
    }

    m_dialogs->answer(kvr::MsgResult::Ok);
    QVERIFY(!IniciaAplicacao());
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->lastMessage().icon, kvr::MsgIcon::Error);
    QCOMPARE(m_dialogs->lastMessage().caption, QString::fromLatin1(kvr::kApplicationTitle));
    // Every window exists; the files opened before the failure stay open.
    QVERIFY(FormMenu && FormExt && FormSorteio && FormVar);
    QVERIFY(DM->TableRod->active());
    QVERIFY(!DM->QueryVal->active());
    FormMenu->show();
    QCOMPARE(closeModalOpenedBy([] { click(FormMenu->LabelCad); }), QStringLiteral("FormExt"));
}

namespace {

enum class Shown { DatePicker, LuckySpinIssue, CancelButton, OpenFileTitle, SaveFileTitle, EditMenuUndo };

// The text a place of the program or of Qt shows, as the operator reads it.
QString shownText(Shown place, const QString &folder)
{
    switch (place) {
    case Shown::DatePicker:
        FormExt->EditData->setDate(QDate(2026, 12, 20));
        return FormExt->EditData->text();
    case Shown::LuckySpinIssue: {
        const QString pdf = folder + QStringLiteral("/giro.pdf");
        kvr::writePdf(FormRelGiro->relatorio(), pdf);
        const PdfDocument doc = readPdf(pdf);
        if (!doc.ok)
            return doc.error;
        // The label and the date after it (a blank between them or not).
        const QRegularExpressionMatch issue =
            QRegularExpression(QStringLiteral("Emissão: ?(\\S+)")).match(doc.pageText(0));
        return issue.hasMatch() ? QStringLiteral("Emissão:") + issue.captured(1) : doc.pageText(0);
    }
    case Shown::CancelButton:
        return QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text();
    case Shown::OpenFileTitle:
    case Shown::SaveFileTitle: {
        QFileDialog dialog(FormMenu);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(place == Shown::OpenFileTitle ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        return dialog.windowTitle();
    }
    case Shown::EditMenuUndo: {
        QLineEdit edit;
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        return menu->actions().value(0) ? menu->actions().value(0)->text().section(u'\t', 0, 0) : QString();
    }
    }
    return {};
}

} // namespace

// The tests run under the C locale (as a stock Debian desktop): what the program
// shows is Brazilian Portuguese all the same.
void TestMainWindow::brazilianPortugueseWhateverTheDesktop_data()
{
    QTest::addColumn<Shown>("place");
    QTest::addColumn<QString>("expected");
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QTest::newRow("set-up date picker") << Shown::DatePicker << QStringLiteral("20/12/2026");
    QTest::newRow("lucky-spin report's date of issue") << Shown::LuckySpinIssue << QStringLiteral("Emissão:") + today;
    QTest::newRow("standard button") << Shown::CancelButton << QStringLiteral("Cancelar");
    QTest::newRow("file dialog to open") << Shown::OpenFileTitle << QStringLiteral("Abrir");
    QTest::newRow("file dialog to save") << Shown::SaveFileTitle << QStringLiteral("Salvar como");
    QTest::newRow("edit menu") << Shown::EditMenuUndo << QStringLiteral("&Desfazer");
}

void TestMainWindow::brazilianPortugueseWhateverTheDesktop()
{
    QFETCH(Shown, place);
    QFETCH(QString, expected);
    QVERIFY2(QLocale::system().name() != QLatin1String("pt_BR"), "the desktop's locale must not be the program's");
    QCOMPARE(shownText(place, m_folder->path()), expected);
}

void TestMainWindow::entriesOpenTheirWindows_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("window");
    QTest::newRow("Cadastro da extração") << "LabelCad" << "FormExt";
    QTest::newRow("Validação de cartelas") << "LabelGes" << "FormVal";
    QTest::newRow("Sorteio") << "LabelSor" << "FormSorteio";
    QTest::newRow("Relatório") << "LabelRel" << "FormRel";
}

void TestMainWindow::entriesOpenTheirWindows()
{
    QFETCH(QString, entry);
    QFETCH(QString, window);
    auto *label = FormMenu->findChild<ClickableLabel *>(entry);
    QVERIFY(label);
    QCOMPARE(closeModalOpenedBy([&] { click(label); }), window);
    QVERIFY(FormMenu->isVisible());
    QVERIFY(m_dialogs->requests().isEmpty());
}

void TestMainWindow::drawEntryClosesTheWinnersFile()
{
    AtoDoOperador ato;   // a check of prize 1 without a winner: the file is made
    DM->ganhadores().reescreve(
        1, 0, [](const ganhadores::DetalhesGuardados &, const ganhadores::Guarda &) { return ganhadores::DetalhesGuardados{}; },
        ato);
    QVERIFY(ato.encerra().isEmpty());
    QVERIFY(DM->TableGanha->active());

    QCOMPARE(closeModalOpenedBy([] { click(FormMenu->LabelSor); }), QStringLiteral("FormSorteio"));
    QVERIFY(!DM->TableGanha->active());
    QVERIFY(QFile::exists(m_folder->filePath(arquivos::Ganha::nome(1))));
}

// Opened again, the draw and the card sheets' designer open where they opened the
// first time, their insides (the prizes, the buttons) and their frames: the operator's
// hand goes by position. Its test on a desktop, where the window manager frames the
// windows, is app_mainwindow_onDesktop.
void TestMainWindow::windowsReopenWhereTheyFirstOpened_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("window");
    QTest::newRow("Sorteio") << "LabelSor" << "FormSorteio";
    QTest::newRow("card sheets (Emissão, Continua)") << "ButtonDivOK" << "FormVar";
}

void TestMainWindow::windowsReopenWhereTheyFirstOpened()
{
    QFETCH(QString, entry);
    QFETCH(QString, window);
    auto *button = FormMenu->findChild<QWidget *>(entry);
    QVERIFY(button);
    QList<QRect> insides;
    QList<QRect> frames;
    for (int vez = 0; vez < 3; ++vez) {
        if (window == QLatin1String("FormVar"))
            click(FormMenu->LabelDiv);
        QVERIFY(inModalOpenedBy(button, window, [&](QWidget *shown) {
            QVERIFY2(placedOnScreen(shown), "not shown, or not framed by the window manager within 5 s");
            insides << shown->geometry();
            frames << frameOnScreen(shown);
        }));
    }
    QCOMPARE(insides, QList<QRect>(3, insides.value(0)));
    QCOMPARE(frames, QList<QRect>(3, frames.value(0)));
}

void TestMainWindow::reportEntryShowsTheDrawAsItStands()
{
    DM->TableSort->insert();
    DM->TableSort->setFieldValue("Premio", 1);
    DM->TableSort->setFieldValue("D7", "S");
    DM->TableSort->post();

    QCOMPARE(closeModalOpenedBy([] { click(FormMenu->LabelRel); }), QStringLiteral("FormRel"));
    kvr::ClientDataSet view;
    view.setFileName(arquivos::Sorteio::kNome);
    view.open();
    QCOMPARE(view.recordCount(), 1);
    QCOMPARE(view.fieldValue(campo::d(7)).toString(), QStringLiteral("S"));
    QVERIFY(DM->TableDados->active() && DM->TablePre->active() && DM->TableSort->active());
}

// "Relatório" while the winners of a ball and its prize states wait for room on the
// disk: one box says the report was not opened, names each file with what it keeps
// and gives the remedy once; with room, the report opens on the draw as it stands.
void TestMainWindow::reportRefusedForKeptWinnersSaysSo()
{
    m_dialogs->setStrictOk(false);   // the draw's own box needs no answer
    const QString ganhadores = m_folder->filePath(arquivos::Ganha::nome(2));
    const QString estados = m_folder->filePath(arquivos::Sorteio::kNome);
    std::optional<LimiteDeArquivo> discoCheio;
    ganhadorComDiscoCheio(2, discoCheio);
    if (QTest::currentTestFailed())
        return;

    m_dialogs->clearRequests();
    m_dialogs->setStrictOk(true);
    m_dialogs->answer(kvr::MsgResult::Ok);
    QCOMPARE(closeModalOpenedBy([] { click(FormMenu->LabelRel); }), QString());
    QCOMPARE(m_dialogs->messages().size(), 1);
    const QString texto = m_dialogs->lastMessage().text;
    QVERIFY2(texto.startsWith(QStringLiteral("O relatório não foi aberto")), qPrintable(texto));
    for (const QString &parte : {ganhadores, QStringLiteral("1 ganhador do 2o. prêmio"), estados,
                                 QStringLiteral("continua guardado"), QStringLiteral("\"Relatório\" de novo")})
        QVERIFY2(texto.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + texto));
    QCOMPARE(texto.count(QStringLiteral("Libere espaço")), 1);
    QVERIFY2(!texto.contains(QStringLiteral("tente de novo")), qPrintable(texto));

    QVERIFY(discoCheio->restaura());
    m_dialogs->clearRequests();
    QCOMPARE(closeModalOpenedBy([] { click(FormMenu->LabelRel); }), QStringLiteral("FormRel"));
    QVERIFY(m_dialogs->messages().isEmpty());
    QCOMPARE(DrawFixture::numerosGanhadores(2), QStringList{QStringLiteral("001234-3 ")});
    QCOMPARE(DrawFixture::campoPremio(2, campo::kSituacao).toString(), QStringLiteral("Encerrado"));
}

// A full reset that could not finish (a folder where a winners file goes) keeps the
// tables closed: "Relatório" does not read the old files back and says why, and the
// set-up and validation windows say the reset is pending and how it finishes, not
// that a dataset or a query is closed.
void TestMainWindow::reportAndWindowsWhileAResetIsNotFinished()
{
    DrawWindows::inserePremio(1, QStringLiteral("Uma moto"));
    QVERIFY(QDir(m_folder->path()).mkpath(arquivos::naPasta(arquivos::Ganha::nome(3)) + QStringLiteral("/dentro")));
    QVERIFY(!DM->zeraTudo().isEmpty());
    QVERIFY(!DM->TableDados->active());

    m_dialogs->answer(kvr::MsgResult::Ok);
    QCOMPARE(closeModalOpenedBy([] { click(FormMenu->LabelRel); }), QString());
    QCOMPARE(m_dialogs->messages().size(), 1);
    const QString texto = m_dialogs->lastMessage().text;
    for (const QString &parte : {QStringLiteral("O relatório não foi aberto"),
                                 QStringLiteral("O zerar de todos os dados ainda não terminou"),
                                 m_folder->filePath(arquivos::naPasta(arquivos::ZeraTudo::kMarca)),
                                 QStringLiteral("confirme ZERA TUDO de novo em \"Cadastro da extração\"")})
        QVERIFY2(texto.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + texto));
    for (kvr::ClientDataSet *t : {DM->TableDados, DM->TablePre, DM->TableSort})
        QVERIFY2(!t->active(), qPrintable(t->objectName()));

    m_dialogs->setStrictOk(false);
    for (ClickableLabel *entrada : {FormMenu->LabelCad, FormMenu->LabelGes}) {
        m_dialogs->clearRequests();
        QCOMPARE(closeModalOpenedBy([entrada] { click(entrada); }),
                 entrada == FormMenu->LabelCad ? QStringLiteral("FormExt") : QStringLiteral("FormVal"));
        QVERIFY(!m_dialogs->messages().isEmpty());
        for (const QString &t : m_dialogs->messageTexts()) {
            QVERIFY2(t.contains(QStringLiteral("O zerar de todos os dados ainda não terminou")), qPrintable(t));
            QVERIFY2(!t.contains(QStringLiteral("conjunto de dados")) && !t.contains(QStringLiteral("consulta")),
                     qPrintable(t));
        }
    }
    QVERIFY(!DM->TableDados->active());
}

void TestMainWindow::reportEntryFailureShowsNoWindow()
{
    // The prize states file was spoiled behind the program's back.
    QVERIFY(m_folder->write(arquivos::Sorteio::kNome, "not a data file"));
    m_dialogs->answer(kvr::MsgResult::Ok);

    QCOMPARE(closeModalOpenedBy([] { click(FormMenu->LabelRel); }), QString());
    QCOMPARE(m_dialogs->messages().size(), 1);
    const kvr::MessageRequest error = m_dialogs->lastMessage();
    QCOMPARE(error.caption, QString::fromLatin1(kvr::kApplicationTitle));
    QCOMPARE(error.icon, kvr::MsgIcon::Error);
    QVERIFY2(error.text.contains(arquivos::naPasta(arquivos::Sorteio::kNome), Qt::CaseInsensitive),
             qPrintable(error.text));
    QVERIFY(DM->TableDados->active() && DM->TablePre->active());
    QVERIFY(!DM->TableSort->active());
}

void TestMainWindow::drawAndReportShowTheCallsAlike_data()
{
    QTest::addColumn<QString>("d7");
    QTest::addColumn<QString>("h7");
    QTest::addColumn<QString>("pedras");
    QTest::newRow("D7 = \"s\"") << "s" << "21:00:01" << "12 07 ";
    QTest::newRow("Pedras \"12 7\"") << "S" << "21:00:00" << "12 7";
}

// A prize record from elsewhere, with 12 called and then 7: the draw window, on
// selecting the prize again, and the draw report both show 12 then 07.
void TestMainWindow::drawAndReportShowTheCallsAlike()
{
    QFETCH(QString, d7);
    QFETCH(QString, h7);
    QFETCH(QString, pedras);
    DM->TablePre->insert();
    DM->TablePre->setFieldValue("Premio", 1);
    DM->TablePre->setFieldValue("NomePremio", "Uma moto");
    DM->TablePre->post();
    DM->TableSort->insert();
    DM->TableSort->setFieldValue("Premio", 1);
    DM->TableSort->setFieldValue("NomePremio", "Uma moto");
    DM->TableSort->setFieldValue("Situacao", "Sorteio iniciado");
    DM->TableSort->setFieldValue("D12", "S");
    DM->TableSort->setFieldValue("H12", "21:00:00");
    DM->TableSort->setFieldValue("D7", d7);
    DM->TableSort->setFieldValue("H7", h7);
    DM->TableSort->setFieldValue("Pedras", pedras);
    DM->TableSort->post();

    QStringList fila;
    QString total;
    m_dialogs->answerNo();   // not restarted
    QPointer<QObject> watch = onModal([&](QWidget *janela) {
        auto *w = static_cast<TFormSorteio *>(janela);
        selecionaPremio(w, 1);
        fila = QStringList{w->LabelUltima->text(), w->LabelAF[0]->text(), w->LabelAF[1]->text()};
        total = w->PanelTC->text();
        janela->close();
    });
    click(FormMenu->LabelSor);
    delete watch.data();
    QCOMPARE(fila, (QStringList{"07", "12", ""}));
    QCOMPARE(total, QStringLiteral("2"));

    // A winner, so that the report prints the prize with its calls.
    {
        kvr::ClientDataSet ganha;
        ganha.setFileName(arquivos::Ganha::nome(1));
        arquivos::defineCampos(&ganha, arquivos::Ganha::campos());
        ganha.createDataSet();
        ganha.append();
        ganha.setFieldValue(campo::kNumero, "001234-3 A");
        ganha.post();
        ganha.close();
    }
    watch = onModal([](QWidget *janela) {
        click(static_cast<TFormRel *>(janela)->ButtonEmite);
        janela->close();
    });
    click(FormMenu->LabelRel);
    delete watch.data();
    QCOMPARE(m_dialogs->previews().size(), 1);
    const QString pdf = m_folder->filePath("chamadas.pdf");
    kvr::writePdf(*FormRelSor->relatorio(), pdf);
    const PdfDocument doc = readPdf(pdf);
    QVERIFY2(doc.ok, qPrintable(doc.error));
    const QString texto = doc.pageText(0);
    for (const QString &parte : {QStringLiteral("(2)"), QStringLiteral("12 07")})
        QVERIFY2(texto.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + texto));
}

void TestMainWindow::emissionChoice_data()
{
    QTest::addColumn<bool>("gera");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("csvPanel");
    QTest::newRow("Continua, card sheets") << false << "ButtonDivOK" << "FormVar" << false;
    QTest::newRow("Continua, CSV file") << true << "ButtonDivOK" << "" << true;
    QTest::newRow("Sai, card sheets") << false << "ButtonDivSai" << "" << false;
    QTest::newRow("Sai, CSV file") << true << "ButtonDivSai" << "" << false;
}

void TestMainWindow::emissionChoice()
{
    QFETCH(bool, gera);
    QFETCH(QString, button);
    QFETCH(QString, window);
    QFETCH(bool, csvPanel);

    click(FormMenu->LabelDiv);
    QVERIFY(FormMenu->PanelDiv->isVisible());
    if (gera)
        click(FormMenu->RBGera);
    auto *pushButton = FormMenu->PanelDiv->findChild<QPushButton *>(button);
    QVERIFY(pushButton);
    QCOMPARE(closeModalOpenedBy([&] { click(pushButton); }), window);
    QVERIFY(!FormMenu->PanelDiv->isVisible());
    QCOMPARE(FormMenu->PanelTexto->isVisible(), csvPanel);

    if (csvPanel) {
        click(FormMenu->ButtonSaiG);
        QVERIFY(!FormMenu->PanelTexto->isVisible());
        QVERIFY(!FormMenu->PanelDiv->isVisible());
    }
}

void TestMainWindow::emissionChoiceKeepsTheRadioAndCoversTheEntries()
{
    click(FormMenu->LabelDiv);
    for (QWidget *entry : {FormMenu->LabelCad, FormMenu->LabelGes, FormMenu->LabelSor, FormMenu->LabelRel,
                           FormMenu->LabelDiv}) {
        QWidget *hit = FormMenu->childAt(entry->geometry().center());
        QVERIFY2(hit == FormMenu->PanelDiv || FormMenu->PanelDiv->isAncestorOf(hit), qPrintable(entry->objectName()));
    }
    click(FormMenu->RBGera);
    click(FormMenu->ButtonDivSai);
    click(FormMenu->LabelDiv);
    QVERIFY(FormMenu->RBGera->isChecked());
    QVERIFY(!FormMenu->RBEmite->isChecked());

    click(FormMenu->ButtonDivOK);
    FormMenu->EditCIG->setText("10");
    click(FormMenu->ButtonSaiG);
    click(FormMenu->LabelDiv);
    click(FormMenu->ButtonDivOK);
    QCOMPARE(FormMenu->EditCIG->text(), QStringLiteral("10"));   // the edits keep their texts
}

void TestMainWindow::csvExportMessages_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("blocked");   // a folder holds the file's name
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");       // -1: no message
    QTest::addColumn<int>("lines");      // of the file; -1: no file

    const int info = int(kvr::MsgIcon::Information), error = int(kvr::MsgIcon::Error);
    QTest::newRow("written") << "3000" << "2" << false
                             << "Arquivo CARTGRAF.CSV gerado com sucesso na pasta do programa." << "Arquivo gerado"
                             << info << 3;
    QTest::newRow("not a number") << "12a" << "2" << false << kvr::notAnIntegerText(QStringLiteral("12a"))
                                  << "Arquivo não gerado" << info << -1;
    QTest::newRow("empty first card") << "" << "2" << false << "" << "" << -1 << -1;
    QTest::newRow("count 0") << "5" << "0" << false << "" << "" << -1 << -1;
    QTest::newRow("cannot be written") << "1" << "1" << true << "" << QString::fromLatin1(kvr::kApplicationTitle)
                                       << error << -1;
}

void TestMainWindow::csvExportMessages()
{
    QFETCH(QString, first);
    QFETCH(QString, count);
    QFETCH(bool, blocked);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    QFETCH(int, lines);

    if (blocked)
        QVERIFY(QDir(m_folder->path()).mkdir("CARTGRAF.CSV"));
    click(FormMenu->LabelDiv);
    click(FormMenu->RBGera);
    click(FormMenu->ButtonDivOK);
    FormMenu->EditCIG->setText(first);
    FormMenu->EditQuantG->setText(count);
    if (icon >= 0)
        m_dialogs->answer(kvr::MsgResult::Ok);
    click(FormMenu->ButtonGera);

    QCOMPARE(m_dialogs->messages().size(), icon >= 0 ? 1 : 0);
    if (icon >= 0) {
        const kvr::MessageRequest shown = m_dialogs->lastMessage();
        QCOMPARE(int(shown.icon), icon);
        QCOMPARE(shown.caption, caption);
        if (!message.isEmpty())
            QCOMPARE(shown.text, message);
        else
            QVERIFY2(shown.text.contains("CARTGRAF.CSV"), qPrintable(shown.text));
    }
    const QString path = m_folder->filePath("CARTGRAF.CSV");
    if (lines < 0)
        QVERIFY(!QFileInfo(path).isFile());
    else
        QCOMPARE(fileBytes(path).count("\r\n"), lines);
    if (first == QLatin1String("3000") && lines > 0) {
        // The written file, line by line: 253 header characters, then cards 3000 and
        // 3001 with their check digits, barcode texts and the sixty numbers of their series.
        const QList<QByteArray> got = fileBytes(path).split('\n');
        QCOMPARE(got.size(), 4);   // three lines and nothing after the last CR LF
        QVERIFY(got[0].startsWith("CA;DA;BA;BA3;01A;02A;03A;") && got[0].endsWith("59A;60A;\r"));
        QCOMPARE(got[0].size(), 253 + 1);
        const char *const heads[] = {"003000;7;0030007;*0030007*;", "003001;5;0030015;*0030015*;"};
        for (int i = 0; i < 2; ++i) {
            QByteArray expected = heads[i];
            const std::string_view series = Cartela(3000 + i)->Texto();
            for (int k = 0; k < 60; ++k)
                expected += QByteArray(series.data() + 2 * k, 2) + ';';
            QCOMPARE(got[i + 1], expected + '\r');
            QCOMPARE(expected.size(), 207);
        }
        QVERIFY(got[3].isEmpty());
    }
    QVERIFY(FormMenu->PanelTexto->isVisible());   // the panel stays, its edits unchanged
    QCOMPARE(FormMenu->EditCIG->text(), first);
}

void TestMainWindow::csvExportNeverWritesThroughALink_data()
{
    addUnsafeTargetRows();
}

// What stands in CARTGRAF.CSV's place, under any letter case, is refused with the error
// box naming it, never reported as written, and left as it was with a link's target.
void TestMainWindow::csvExportNeverWritesThroughALink()
{
    QFETCH(int, unsafe);
    const QString path = m_folder->filePath("cartgraf.csv");
    const LaidTarget laid(UnsafeTarget(unsafe), path);
    QVERIFY(laid.laid());
    click(FormMenu->LabelDiv);
    click(FormMenu->RBGera);
    click(FormMenu->ButtonDivOK);
    FormMenu->EditCIG->setText("1");
    FormMenu->EditQuantG->setText("10");
    m_dialogs->answer(kvr::MsgResult::Ok);
    click(FormMenu->ButtonGera);
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->lastMessage().icon, kvr::MsgIcon::Error);
    QVERIFY2(m_dialogs->lastMessage().text.contains(path), qPrintable(m_dialogs->lastMessage().text));
    QVERIFY2(laid.changed().isEmpty(), qPrintable(laid.changed()));
    QCOMPARE(QDir(m_folder->path()).entryList({"*.CSV*", "*.csv*"}, QDir::AllEntries | QDir::Hidden | QDir::System),
             QStringList{"cartgraf.csv"});
}

void TestMainWindow::advertPanel()
{
    click(FormMenu->LabelDiv);
    click(FormMenu->RBGera);
    click(FormMenu->ButtonDivOK);
    QVERIFY(!FormMenu->PanelTesmar->isVisible());
    click(FormMenu->ButtonTesmar);
    QVERIFY(FormMenu->PanelTesmar->isVisible());

    QTest::mouseMove(FormMenu->LabelTesmar);
    QTRY_COMPARE(FormMenu->LabelTesmar->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(FormMenu->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(FormMenu->LabelTesmar, &leave);
    QCOMPARE(FormMenu->LabelTesmar->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(FormMenu->cursor().shape(), Qt::ArrowCursor);

    click(FormMenu->Image6);
    QVERIFY(!FormMenu->PanelTesmar->isVisible());
    // It keeps its state while the export panel is closed and opened again.
    click(FormMenu->ButtonTesmar);
    click(FormMenu->ButtonSaiG);
    click(FormMenu->LabelDiv);
    click(FormMenu->ButtonDivOK);
    QVERIFY(FormMenu->PanelTesmar->isVisible());
    click(FormMenu->Label58);
    QVERIFY(!FormMenu->PanelTesmar->isVisible());
}

void TestMainWindow::exitAnsweredNoKeepsEverything()
{
    m_dialogs->answerNo();
    QVERIFY(!FormMenu->close());

    const kvr::MessageRequest question = m_dialogs->lastMessage();
    QCOMPARE(question.text, QStringLiteral("Confirma a saida do sistema? "));
    QCOMPARE(question.caption, QStringLiteral("Sair do sistema de bingo."));
    QCOMPARE(question.icon, kvr::MsgIcon::Question);
    QCOMPARE(question.buttons, kvr::MsgButtons::YesNo);
    QCOMPARE(question.defaultButton, kvr::MsgResult::Yes);

    QVERIFY(FormMenu->isVisible());
    for (kvr::ClientDataSet *t : {DM->TableVal, DM->TableDados, DM->TablePre, DM->TableSort, DM->TableRod})
        QVERIFY2(t->active(), qPrintable(t->objectName()));
    QVERIFY(DM->DBRegLoc->connected());
    QVERIFY(DM->QueryVal->active());
}

void TestMainWindow::exitAnsweredYesClosesAndEnds()
{
    DM->TableVal->insert();
    DM->TableVal->setFieldValue("Numero", 1234);
    DM->TableVal->post();
    DM->TableRod->insert();
    DM->TableRod->setFieldValue("PremioRod", 1);
    DM->TableRod->post();

    m_dialogs->answerYes();
    QTimer::singleShot(0, FormMenu, [] { FormMenu->close(); });
    QCOMPARE(runUntilEnd(), 0);   // the run ends

    QCOMPARE(m_dialogs->messages().size(), 1);
    // Every table is written by the exit itself, where a failure could still be told.
    for (kvr::ClientDataSet *t : DM->findChildren<kvr::ClientDataSet *>() + conjuntosDasJanelas())
        QVERIFY2(!t->active(), qPrintable(t->objectName()));
    QVERIFY(!DM->DBRegLoc->connected());

    EncerraAplicacao();
    kvr::ClientDataSet val;
    val.setFileName(arquivos::Movimento::kNome);
    val.open();
    QCOMPARE(val.recordCount(), 1);
    kvr::ClientDataSet rod;
    rod.setFileName(arquivos::RodaSorte::kNome);
    rod.open();
    QCOMPARE(rod.recordCount(), 1);
}

namespace {

// A dataset of the data module ("TableVal") or of a window ("FormVar.TableVar").
kvr::ClientDataSet *dataSetNamed(const QString &name)
{
    if (!name.contains(QLatin1Char('.')))
        return DM->findChild<kvr::ClientDataSet *>(name);
    for (kvr::ClientDataSet *t : conjuntosDasJanelas())
        if (t->parent()->objectName() + QLatin1Char('.') + t->objectName() == name)
            return t;
    return nullptr;
}

// Makes the data file unwritable (a folder takes its name, which stops the write even
// for root) and leaves a change to it in memory only. Returns the file's path.
QString blockWrites(const TempDataFolder &folder, const QString &fileName, const char *table,
                    const char *field, int value)
{
    const QString path = kvr::DataFolder::resolve(fileName);
    if (!QFile::remove(path) || !QDir(folder.path()).mkdir(QFileInfo(path).fileName()))
        return {};
    kvr::ClientDataSet *dataSet = dataSetNamed(QString::fromLatin1(table));
    dataSet->insert();
    dataSet->setFieldValue(QString::fromLatin1(field), value);
    try {
        dataSet->post();
    } catch (const kvr::Error &) {
        // the write-through failed; the record stays in memory
    }
    return path;
}

int recordsIn(const QString &fileName)
{
    kvr::ClientDataSet table;
    table.setFileName(fileName);
    table.open();
    return table.recordCount();
}

} // namespace

void TestMainWindow::exitFailureTellsWhatToDoAndKeepsTheRun_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    using namespace arquivos;
    QTest::newRow("first table closed") << Movimento::kNome << "TableVal" << campo::kNumero;
    QTest::newRow("after two closed") << Premios::kNome << "TablePre" << campo::kPremio;
    QTest::newRow("prize states") << Sorteio::kNome << "TableSort" << campo::kPremio;
    QTest::newRow("lucky spins") << RodaSorte::kNome << "TableRod" << campo::kPremioRod;
    QTest::newRow("card sheet settings") << Variantes::kNome << "FormVar.TableVar" << "NP";
}

void TestMainWindow::exitFailureTellsWhatToDoAndKeepsTheRun()
{
    QFETCH(QString, fileName);
    QFETCH(QString, table);
    QFETCH(QString, field);
    const QString path = blockWrites(*m_folder, fileName, qPrintable(table), qPrintable(field), 77);
    QVERIFY(!path.isEmpty());
    const int records = dataSetNamed(table)->recordCount();

    m_dialogs->answerYes().answerNo();
    QVERIFY(!FormMenu->close());
    QCOMPARE(m_dialogs->messages().size(), 2);
    const kvr::MessageRequest failure = m_dialogs->lastMessage();
    QCOMPARE(failure.caption, QStringLiteral("Sair do sistema de bingo."));
    QCOMPARE(failure.icon, kvr::MsgIcon::Error);
    QCOMPARE(failure.buttons, kvr::MsgButtons::YesNo);
    QCOMPARE(failure.defaultButton, kvr::MsgResult::No);
    // The file, the reason, what to do about it, and what leaving anyway costs; the
    // exit asks, it does not say to try again.
    QVERIFY2(!failure.text.contains(QStringLiteral("tente de novo")), qPrintable(failure.text));
    for (const QString &part : {path, kvr::failureCause(kvr::FailureKind::IsFolder),
                                QStringLiteral("Mova ou renomeie a pasta que está com o nome do arquivo; depois saia de "
                                               "novo e responda \"Sim\""),
                                QStringLiteral("Sair mesmo assim? O que não foi gravado será perdido.")})
        QVERIFY2(failure.text.contains(part), qPrintable(part + QStringLiteral(" in: ") + failure.text));
    // Each failing file is tried and named once.
    QVERIFY2(failure.text.count(path) == 1, qPrintable(failure.text));

    // "Não": the run goes on with every table open and nothing lost.
    QVERIFY(FormMenu->isVisible());
    for (kvr::ClientDataSet *t : {DM->TableVal, DM->TableDados, DM->TablePre, DM->TableSort, DM->TableRod})
        QVERIFY2(t->active(), qPrintable(t->objectName()));
    QVERIFY(DM->DBRegLoc->connected());
    QCOMPARE(dataSetNamed(table)->recordCount(), records);

    // Once the folder is gone the exit goes through and writes the change.
    QVERIFY(QDir(m_folder->path()).rmdir(QFileInfo(path).fileName()));
    m_dialogs->answerYes();
    QTimer::singleShot(0, FormMenu, [] { FormMenu->close(); });
    QCOMPARE(runUntilEnd(), 0);
    QCOMPARE(m_dialogs->messages().size(), 3);
    QVERIFY(!DM->DBRegLoc->connected());
    EncerraAplicacao();
    QCOMPARE(recordsIn(fileName), records);
}

// The exit's question gives the remedy of what stopped the write, as the failure
// text tells it: a link, a pipe, a read-only file, a folder, a full disk.
void TestMainWindow::exitGivesTheRemedyOfTheCause_data()
{
    QTest::addColumn<int>("unsafe");   // an UnsafeTarget, or one of the two below
    QTest::addColumn<QString>("remedy");
    constexpr int folder = -1, fullDisk = -2;
    QTest::newRow("link to nothing") << int(UnsafeTarget::LinkToNothing)
                                     << "Troque o link simbólico pelo próprio arquivo; depois saia de novo";
    QTest::newRow("named pipe") << int(UnsafeTarget::Pipe)
                                << "Troque o pipe nomeado, o dispositivo ou o arquivo especial pelo próprio arquivo";
    QTest::newRow("read-only file") << int(UnsafeTarget::ProtectedFile) << "devolva a permissão de gravação ao arquivo";
    QTest::newRow("folder") << folder << "Mova ou renomeie a pasta que está com o nome do arquivo";
    QTest::newRow("full disk") << fullDisk << "Libere espaço no disco";
}

void TestMainWindow::exitGivesTheRemedyOfTheCause()
{
    QFETCH(int, unsafe);
    QFETCH(QString, remedy);
    const QString path = kvr::DataFolder::resolve(arquivos::Premios::kNome);
    std::optional<LaidTarget> laid;
    std::optional<LimiteDeArquivo> fullDisk;
    if (unsafe == -2) {
        fullDisk.emplace(1);
        QVERIFY(fullDisk->baixado());
    } else {
        QVERIFY(QFile::remove(path));
        if (unsafe == -1)
            QVERIFY(QDir(m_folder->path()).mkdir(QFileInfo(path).fileName()));
        else
            QVERIFY(laid.emplace(UnsafeTarget(unsafe), path).laid());
    }
    DM->TablePre->insert();
    DM->TablePre->setFieldValue(campo::kPremio, 5);
    QVERIFY_THROWS_EXCEPTION(kvr::DataSetWriteError, DM->TablePre->post());

    m_dialogs->answerYes().answerNo();
    QVERIFY(!FormMenu->close());
    if (fullDisk)
        QVERIFY(fullDisk->restaura());
    const QString text = m_dialogs->lastMessage().text;
    QVERIFY2(text.contains(path), qPrintable(text));
    QVERIFY2(text.contains(remedy), qPrintable(remedy + QStringLiteral(" not in: ") + text));
    if (unsafe != -2)
        QVERIFY2(!text.contains(QStringLiteral("Libere espaço")), qPrintable(text));
    if (laid)
        QCOMPARE(laid->changed(), QString());
    DM->TablePre->closeWithoutWriting();   // the tear-down has nothing to try again
}

// A file refused at start (a link, to nothing or to a file, or a pipe where it
// should be) is never written: the exit does not ask about what the program holds in
// its place, and the real file the operator puts back meanwhile stays as it is.
void TestMainWindow::exitNeverWritesAFileRefusedAtStart_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("unsafe");
    using namespace arquivos;
    QTest::newRow("card sheet settings, link to nothing") << Variantes::kNome << int(UnsafeTarget::LinkToNothing);
    QTest::newRow("card sheet settings, link to a file") << Variantes::kNome << int(UnsafeTarget::LinkToFile);
    QTest::newRow("card sheet settings, pipe") << Variantes::kNome << int(UnsafeTarget::Pipe);
    QTest::newRow("draw settings, link to nothing") << Dados::kNome << int(UnsafeTarget::LinkToNothing);
    QTest::newRow("prizes, link to nothing") << Premios::kNome << int(UnsafeTarget::LinkToNothing);
    QTest::newRow("prizes, pipe") << Premios::kNome << int(UnsafeTarget::Pipe);
}

void TestMainWindow::exitNeverWritesAFileRefusedAtStart()
{
    QFETCH(QString, fileName);
    QFETCH(int, unsafe);
    EncerraAplicacao();
    const QString path = kvr::DataFolder::resolve(fileName);
    QVERIFY(QFile::remove(path));   // the first start built it
    std::optional<LaidTarget> laid(std::in_place, UnsafeTarget(unsafe), path);
    QVERIFY(laid->laid());
    m_dialogs->setStrictOk(false);
    IniciaAplicacao();
    const QString told = m_dialogs->messageTexts().join(QLatin1Char('\n'));
    QVERIFY2(told.contains(path), qPrintable(told));   // the start named it
    FormMenu->show();

    // The real file put back, as the start's message says.
    laid.reset();
    QVERIFY(m_folder->write(fileName, QByteArray("the real file")));
    m_dialogs->clearRequests();
    m_dialogs->answerYes();
    QTimer::singleShot(0, FormMenu, [] { FormMenu->close(); });
    QCOMPARE(runUntilEnd(), 0);
    QCOMPARE(m_dialogs->messageTexts(), QStringList{QStringLiteral("Confirma a saida do sistema? ")});
    EncerraAplicacao();
    QCOMPARE(fileBytes(path), QByteArray("the real file"));
}

// Two files that cannot be written: the one question names both; "Sim" leaves
// without them.
void TestMainWindow::exitFailureCanLeaveAnyway()
{
    const QString premios = blockWrites(*m_folder, arquivos::Premios::kNome, "TablePre", "Premio", 5);
    const QString giros = blockWrites(*m_folder, arquivos::RodaSorte::kNome, "TableRod", "PremioRod", 1);
    QVERIFY(!premios.isEmpty() && !giros.isEmpty());

    m_dialogs->answerYes().answerYes();
    QTimer::singleShot(0, FormMenu, [] { FormMenu->close(); });
    QCOMPARE(runUntilEnd(), 0);   // the run ends without the prize and the spin
    QCOMPARE(m_dialogs->messages().size(), 2);
    QVERIFY(m_dialogs->lastMessage().text.contains(premios));
    QVERIFY(m_dialogs->lastMessage().text.contains(giros));
    // The tear-down tries once more; what fails there goes to the log.
    for (const auto &[tabela, arquivo] : {std::pair{"TableRod", arquivos::RodaSorte::kNome},
                                          std::pair{"TablePre", arquivos::Premios::kNome}})
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QString::fromLatin1(tabela) + QStringLiteral(".*")
                                                + QRegularExpression::escape(arquivos::naPasta(arquivo))));
    EncerraAplicacao();
    QVERIFY(QFileInfo(premios).isDir());
}

// A full disk in the middle of a draw: the balls called go on being shown, leaving
// asks "Sair mesmo assim?" naming the prize states, and once space is freed the exit
// writes them all, so the next start has every ball.
void TestMainWindow::exitAfterBallsNotWrittenAsksAndKeepsThem()
{
    m_dialogs->setStrictOk(false);   // the draw's own failure boxes need no answer
    DrawWindows::inserePremio(1, QStringLiteral("Uma moto"));
    const QString estados = m_folder->filePath(arquivos::Sorteio::kNome);
    const QList<int> gravadas{7, 21}, naoGravadas{33, 48};
    std::optional<LimiteDeArquivo> discoCheio;
    QPointer<QObject> watch = onModal([&](QWidget *janela) {
        auto *w = qobject_cast<TFormSorteio *>(janela);
        QVERIFY(w);
        selecionaPremio(w, 1);
        click(w->PanelSel);
        for (int n : gravadas)
            chamaPedra(w, n);
        discoCheio.emplace(QFileInfo(estados).size());   // the file cannot grow any more
        QVERIFY(discoCheio->baixado());
        for (int n : naoGravadas)
            chamaPedra(w, n);
        QCOMPARE(w->PanelTC->text(), QStringLiteral("4"));
        janela->close();
    });
    click(FormMenu->LabelSor);
    delete watch.data();
    QVERIFY(discoCheio.has_value());
    QVERIFY(m_dialogs->lastMessage().text.contains(estados));   // the draw told of it, and that the balls count
    QVERIFY2(m_dialogs->lastMessage().text.contains(QStringLiteral("na próxima pedra chamada ou cancelada")),
             qPrintable(m_dialogs->lastMessage().text));

    m_dialogs->clearRequests();
    m_dialogs->answerYes().answerNo();
    QVERIFY(!FormMenu->close());
    QCOMPARE(m_dialogs->messages().size(), 2);
    const QString aviso = m_dialogs->lastMessage().text;
    for (const QString &parte : {estados, QStringLiteral("Libere espaço"), QStringLiteral("Sair mesmo assim?")})
        QVERIFY2(aviso.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + aviso));
    QVERIFY(FormMenu->isVisible());

    // Space freed: "Sim" leaves, and the next start has every ball.
    QVERIFY(discoCheio->restaura());
    m_dialogs->answerYes();
    QTimer::singleShot(0, FormMenu, [] { FormMenu->close(); });
    QCOMPARE(runUntilEnd(), 0);
    EncerraAplicacao();
    QVERIFY(IniciaAplicacao());
    QVERIFY(DM->TableSort->locate(campo::kPremio, {1}));
    for (int n : gravadas + naoGravadas)
        QCOMPARE(DM->TableSort->fieldValue(campo::d(n)).toString(), QStringLiteral("S"));
}

// A full disk at the winning ball: the draw shows the winner, the winners stay kept
// through a new opening of the draw, leaving asks "Sair mesmo assim?" naming the
// winners file, and once space is freed the draw report writes it first and prints
// the prize with its winner.
void TestMainWindow::exitNamesTheWinnersNotWrittenAndWritesThemLater()
{
    m_dialogs->setStrictOk(false);   // the draw's own failure boxes need no answer
    const QString ganhadores = m_folder->filePath(arquivos::Ganha::nome(2));
    std::optional<LimiteDeArquivo> discoCheio;
    ganhadorComDiscoCheio(2, discoCheio);
    if (QTest::currentTestFailed())
        return;
    // The draw opened again takes its table for nothing: the winners stay kept.
    QCOMPARE(closeModalOpenedBy([] { click(FormMenu->LabelSor); }), QStringLiteral("FormSorteio"));

    m_dialogs->clearRequests();
    m_dialogs->answerYes().answerNo();
    QVERIFY(!FormMenu->close());
    QCOMPARE(m_dialogs->messages().size(), 2);
    const QString aviso = m_dialogs->lastMessage().text;
    for (const QString &parte : {ganhadores, QStringLiteral("Libere espaço"), QStringLiteral("Sair mesmo assim?")})
        QVERIFY2(aviso.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + aviso));
    QVERIFY(FormMenu->isVisible());

    QVERIFY(discoCheio->restaura());
    // With space freed but a link in the winners file's place, the question gives the
    // remedy of the link, and the kept winners are not written through it.
    {
        QVERIFY(!QFileInfo::exists(ganhadores) || QFile::remove(ganhadores));
        const LaidTarget link(UnsafeTarget::LinkToNothing, ganhadores);
        QVERIFY(link.laid());
        m_dialogs->clearRequests();
        m_dialogs->answerYes().answerNo();
        QVERIFY(!FormMenu->close());
        const QString texto = m_dialogs->lastMessage().text;
        for (const QString &parte : {ganhadores, QStringLiteral("Troque o link simbólico pelo próprio arquivo")})
            QVERIFY2(texto.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + texto));
        QVERIFY2(!texto.contains(QStringLiteral("Libere espaço")), qPrintable(texto));
        QCOMPARE(link.changed(), QString());
    }
    QPointer<QObject> watch = onModal([](QWidget *janela) {
        click(static_cast<TFormRel *>(janela)->ButtonEmite);
        janela->close();
    });
    click(FormMenu->LabelRel);
    delete watch.data();
    QCOMPARE(DrawFixture::numerosGanhadores(2), QStringList{QStringLiteral("001234-3 ")});
    QCOMPARE(m_dialogs->previews().size(), 1);
    const QString pdf = m_folder->filePath("ganhadores.pdf");
    kvr::writePdf(*FormRelSor->relatorio(), pdf);
    const PdfDocument doc = readPdf(pdf);
    QVERIFY2(doc.ok, qPrintable(doc.error));
    const QString texto = doc.pageText(0);
    for (const QString &parte : {QStringLiteral("Uma bicicleta"), QStringLiteral("001234-3")})
        QVERIFY2(texto.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + texto));
}

// Leaving on a full disk with the balls, a winner and a prize not written: the
// question gives one line per file (what it holds, what happened), the remedy once,
// the question, and the system's texts last; the call order, which every selection
// makes again, is not among what would be lost.
void TestMainWindow::exitQuestionReadsOneLinePerFile()
{
    m_dialogs->setStrictOk(false);   // the draw's own boxes need no answer
    std::optional<LimiteDeArquivo> discoCheio;
    ganhadorComDiscoCheio(1, discoCheio, [this](TFormSorteio *w) {
        m_dialogs->answerNo();   // selected again: the call order cannot be written either
        selecionaPremio(w, 1);
    });
    if (QTest::currentTestFailed())
        return;
    // A new prize, kept: its file refused it.
    QVERIFY_THROWS_EXCEPTION(kvr::DataSetWriteError, DrawWindows::inserePremio(2, QStringLiteral("Uma bicicleta")));

    m_dialogs->clearRequests();
    m_dialogs->answerYes().answerNo();
    QVERIFY(!FormMenu->close());
    QVERIFY(discoCheio->restaura());
    QCOMPARE(m_dialogs->messages().size(), 2);
    const QString texto = m_dialogs->lastMessage().text;
    const QStringList arquivosNaoGravados{m_folder->filePath(arquivos::Premios::kNome),
                                          m_folder->filePath(arquivos::Sorteio::kNome),
                                          m_folder->filePath(arquivos::Ganha::nome(1))};
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    QCOMPARE(linhas.value(0), QStringLiteral("Os dados não foram gravados ao sair:"));
    for (int i = 0; i < arquivosNaoGravados.size(); ++i) {
        QVERIFY2(linhas.value(i + 1).startsWith(QStringLiteral("- \"%1\" (").arg(arquivosNaoGravados[i])),
                 qPrintable(texto));
        QVERIFY2(linhas.value(i + 1).endsWith(kvr::failureCause(kvr::FailureKind::FileTooLarge) + QLatin1Char('.')),
                 qPrintable(texto));
        QCOMPARE(texto.count(arquivosNaoGravados[i]), 1);
    }
    QVERIFY2(linhas.value(2).contains(QStringLiteral("as pedras chamadas")), qPrintable(texto));
    QVERIFY2(linhas.value(3).contains(QStringLiteral("1 ganhador do 1o. prêmio")), qPrintable(texto));
    QCOMPARE(linhas.value(4), QString());
    QVERIFY2(linhas.value(5).startsWith(kvr::failureRemedy(kvr::FailureKind::FileTooLarge)), qPrintable(texto));
    QCOMPARE(texto.count(kvr::failureRemedy(kvr::FailureKind::FileTooLarge)), 1);
    QVERIFY2(texto.indexOf(QStringLiteral("Sair mesmo assim?")) < texto.indexOf(QStringLiteral("Detalhe técnico")),
             qPrintable(texto));
    QVERIFY2(texto.endsWith(QStringLiteral("\n\nDetalhe técnico: File too large")), qPrintable(texto));
    QVERIFY2(!texto.contains(arquivos::naPasta(arquivos::Ordem::kNome)), qPrintable(texto));
    QVERIFY2(!texto.contains(QStringLiteral("tente de novo")), qPrintable(texto));
}

// The import set is only read: its medium taken out after the import does not hold
// up the exit, and nothing is written in its place.
void TestMainWindow::exitLeavesAnImportedFileAlone()
{
    const QString pendrive = m_folder->filePath(QStringLiteral("pendrive"));
    QVERIFY(QDir().mkpath(pendrive));
    {
        kvr::ClientDataSet movimento;
        movimento.setFileName(pendrive + QStringLiteral("/m.cds"));
        arquivos::defineCampos(&movimento, arquivos::Movimento::campos());
        movimento.createDataSet();
        movimento.close();
    }
    DM->TableImp->setFileName(pendrive + QStringLiteral("/m.cds"));
    DM->TableImp->open();
    QVERIFY(QDir(pendrive).removeRecursively());

    m_dialogs->answerYes();
    QTimer::singleShot(0, FormMenu, [] { FormMenu->close(); });
    QCOMPARE(runUntilEnd(), 0);
    QCOMPARE(m_dialogs->messages().size(), 1);
    QVERIFY(!DM->TableImp->active());
    QVERIFY(!QFileInfo::exists(pendrive));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
