// The set-up window driven as the operator drives it: date, chances, prizes.
#include "support/Files.h"
#include "support/LimiteDeArquivo.h"
#include "support/Modal.h"
#include "support/SetupWindows.h"
#include "support/TextFit.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QWheelEvent>

namespace {

void poePremios(const QList<int> &numeros)
{
    for (int n : numeros) {
        DM->TablePre->insert();
        DM->TablePre->setFieldValue("Premio", n);
        DM->TablePre->setFieldValue("NomePremio", QStringLiteral("Prêmio %1").arg(n));
        DM->TablePre->post();
    }
}

QList<int> premios()
{
    QList<int> numeros;
    for (int row = 0; row < DM->TablePre->recordCount(); ++row)
        numeros << DM->TablePre->valueAt(row, "Premio").toInt();
    return numeros;
}

void clicaLinha(QTableView *grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// The next message is shown in a real message box over the window, which takes the
// activation and gives it back when it closes; the program gets `resposta`.
void caixaReal(ScriptedDialogs &dialogs, QWidget *janela, kvr::MsgResult resposta, bool *teveFoco)
{
    dialogs.answerWith([=](const kvr::MessageRequest &) {
        *teveFoco = showMessageBox(janela);
        return resposta;
    });
}

// The text of the date picker, where the operator clicks into it to type.
QLineEdit *textoDaData(QDateEdit *edit)
{
    return edit->findChild<QLineEdit *>();
}

// The point of an edit's text where a click puts the cursor at `posicao`: the middle
// of the stretch of the edit whose clicks put it there.
QPoint pontoDoCursor(QLineEdit *texto, int posicao)
{
    int primeiro = -1;
    int ultimo = -1;
    for (int x = 0; x < texto->width(); ++x)
        if (texto->inputMethodQuery(Qt::ImCursorPosition, QPointF(x, texto->height() / 2)).toInt() == posicao) {
            if (primeiro < 0)
                primeiro = x;
            ultimo = x;
        }
    return {primeiro < 0 ? -1 : (primeiro + ultimo) / 2, texto->height() / 2};
}

// Moves the date in the picker a day, as the operator does: a click into its text, the
// day chosen with Home and stepped with an arrow key (down on the last day of a month).
// Returns the new date.
QDate mudaODia(QDateEdit *edit)
{
    const QDate antes = edit->date();
    const bool sobe = antes.day() < antes.daysInMonth();
    QTest::mouseClick(textoDaData(edit), Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, sobe ? Qt::Key_Up : Qt::Key_Down);
    return antes.addDays(sobe ? 1 : -1);
}

} // namespace

class TstFormExt : public QObject {
    Q_OBJECT
private slots:
    void chances_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");   // empty: refused with the message
        QTest::newRow("exact") << "Tripla chance" << "Tripla chance";
        QTest::newRow("blanks around") << "  Dupla chance " << "Dupla chance";
        QTest::newRow("other capitals") << "Dupla Chance" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("no accent") << "Unica" << "";
    }
    void chances()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        SetupWindows env;
        TFormExt *w = env.ext();
        QCOMPARE(w->ComboChances->currentText(), QStringLiteral("Única"));
        QCOMPARE(w->ComboChances->count(), 3);

        digita(w->ComboChances->lineEdit(), typed);
        QTest::keyClick(w->ComboChances, Qt::Key_Tab);   // the focus moves on
        QCOMPARE(w->focusWidget(), w->EditNomePremio);
        const QString now = DM->TableDados->fieldValue("Chances").toString();
        if (stored.isEmpty()) {
            QCOMPARE(now, QStringLiteral("Única"));
            QCOMPARE(env.dialogs.messageTexts(),
                     QStringList{"O número de chances deve ser igual a Única, Dupla chance ou Tripla chance. "});
            QCOMPARE(env.dialogs.lastMessage().caption, QStringLiteral("Número de chances"));
            QCOMPARE(w->ComboChances->currentText(), typed);   // kept as typed
        } else {
            QCOMPARE(now, stored);
            QVERIFY(env.dialogs.messageTexts().isEmpty());
        }
        // The next opening shows what is stored.
        w->hide();
        env.ext();
        QCOMPARE(w->ComboChances->currentText(), stored.isEmpty() ? QStringLiteral("Única") : stored);
    }

    void dataGravadaAoSair()
    {
        SetupWindows env;
        TFormExt *w = env.ext();
        QCOMPARE(w->EditData->date(), QDate::currentDate());
        QTest::mouseClick(w->EditData, Qt::LeftButton);
        w->EditData->setDate(QDate(2026, 12, 24));
        QTest::keyClick(w->EditData, Qt::Key_Tab);
        QCOMPARE(DM->TableDados->fieldValue("Data").toDate(), QDate(2026, 12, 24));
        QCOMPARE(DM->TableDados->recordCount(), 1);
    }

    void numeracao_data()
    {
        QTest::addColumn<QList<int>>("antes");
        QTest::addColumn<int>("remove");   // a prize removed first, 0 for none
        QTest::addColumn<int>("novo");
        QTest::newRow("empty table") << QList<int>{} << 0 << 1;
        QTest::newRow("1, 2 and 5") << QList<int>{1, 2, 5} << 0 << 6;
        QTest::newRow("5 of 1 to 5 removed") << QList<int>{1, 2, 3, 4, 5} << 5 << 5;
    }
    void numeracao()
    {
        QFETCH(QList<int>, antes);
        QFETCH(int, remove);
        QFETCH(int, novo);
        SetupWindows env;
        poePremios(antes);
        TFormExt *w = env.ext();
        if (remove) {
            clicaLinha(w->GridPremios, 0);
            clicaLinha(w->GridPremios, antes.indexOf(remove));
            QCOMPARE(w->EditNP->text(), QString::number(remove));
            env.dialogs.answerYes();
            clica(w->PanelEP);
            QCOMPARE(env.dialogs.lastMessage().text,
                     QStringLiteral("Exclui mesmo o %1o. prêmio? Prêmio %1").arg(remove));
            QCOMPARE(env.dialogs.lastMessage().defaultButton, kvr::MsgResult::No);
            QCOMPARE(w->PanelHint->text(), QStringLiteral("Prêmio deletdo"));
        }
        clica(w->PanelHint);   // the status line makes a new prize too
        QCOMPARE(w->EditNP->text(), QString::number(novo));
        QCOMPARE(w->EditNomePremio->text(), QString());
        QCOMPARE(w->focusWidget(), w->EditNomePremio);
        QCOMPARE(w->PanelHint->text(), QStringLiteral("Editando prêmio"));
        QVERIFY(premios().contains(novo));
    }

    // Saving and removing act on the prize the edits show, never on another one.
    void gravaEExclui()
    {
        SetupWindows env;
        TFormExt *w = env.ext();
        // Before any prize: nothing to save.
        digita(w->EditNomePremio, "Carro");
        clica(w->PanelGP);
        QCOMPARE(env.dialogs.lastMessage().caption, QStringLiteral("Sem prêmio a salvar"));

        clica(w->PanelNP);
        QCOMPARE(w->EditNP->text(), QStringLiteral("1"));
        digita(w->EditNomePremio, "   ");
        clica(w->PanelGP);
        QCOMPARE(env.dialogs.lastMessage().caption, QStringLiteral("Descrição do prêmio inválida"));
        digita(w->EditNomePremio, "  Uma moto  ");
        clica(w->PanelGP);
        QCOMPARE(w->PanelHint->text(), QStringLiteral("Prêmio salvo"));
        QCOMPARE(DM->TablePre->fieldValue("NomePremio").toString(), QStringLiteral("Uma moto"));

        // Remove the only prize: the edits empty, and nothing is saved afterwards.
        env.dialogs.answerYes();
        clica(w->PanelEP);
        QCOMPARE(DM->TablePre->recordCount(), 0);
        QCOMPARE(w->EditNP->text(), QString());
        QCOMPARE(w->EditNomePremio->text(), QString());
        digita(w->EditNomePremio, "Fantasma");
        clica(w->PanelGP);
        QCOMPARE(env.dialogs.lastMessage().caption, QStringLiteral("Sem prêmio a salvar"));
        QCOMPARE(DM->TablePre->recordCount(), 0);
        // Removal on an empty table: a message, no failure.
        env.dialogs.clearRequests();
        clica(w->PanelEP);
        QCOMPARE(env.dialogs.messages().size(), 1);
        QCOMPARE(env.dialogs.lastMessage().caption, QStringLiteral("Exclusão de prêmio."));
        QVERIFY(!env.dialogs.hadUnexpected());

        // No answered No keeps the prize.
        clica(w->PanelNP);
        env.dialogs.answerNo();
        clica(w->PanelEP);
        QCOMPARE(premios(), QList<int>{1});
    }

    // The prizes' table jumps to its end (as the draw does) while the edits show
    // another prize: saving writes that prize, not the current record.
    void gravaOPremioDosEdits()
    {
        SetupWindows env;
        poePremios({1, 2, 3});
        TFormExt *w = env.ext();
        clicaLinha(w->GridPremios, 0);
        QCOMPARE(w->EditNP->text(), QStringLiteral("1"));
        DM->TablePre->last();
        QCOMPARE(w->EditNP->text(), QStringLiteral("1"));
        digita(w->EditNomePremio, "Televisor");
        clica(w->PanelGP);
        QCOMPARE(DM->TablePre->valueAt(0, "NomePremio").toString(), QStringLiteral("Televisor"));
        QCOMPARE(DM->TablePre->valueAt(2, "NomePremio").toString(), QStringLiteral("Prêmio 3"));
        QCOMPARE(w->EditNomePremio->text(), QStringLiteral("Televisor"));

        DM->TablePre->last();
        env.dialogs.answerYes();
        clica(w->PanelEP);
        QCOMPARE(premios(), (QList<int>{2, 3}));
        QCOMPARE(w->EditNP->text(), QStringLiteral("2"));   // the new current prize
    }

    // A move of the shared prize table (the draw's grid) refreshes the edits; a prize
    // without a description empties its edit.
    void movimentoDaTabelaAtualiza()
    {
        SetupWindows env;
        poePremios({1, 2});
        DM->TablePre->first();
        DM->TablePre->edit();
        DM->TablePre->setFieldValue("NomePremio", QVariant());
        DM->TablePre->post();
        TFormExt *w = env.ext();
        DM->TablePre->moveToRow(1);
        QCOMPARE(w->EditNP->text(), QStringLiteral("2"));
        QCOMPARE(w->EditNomePremio->text(), QStringLiteral("Prêmio 2"));
        DM->TablePre->moveToRow(0);
        QCOMPARE(w->EditNP->text(), QStringLiteral("1"));
        QCOMPARE(w->EditNomePremio->text(), QString());
    }

    // The description takes no more than its field's 60 characters, so what the edit
    // shows is what is stored; a longer description kept in a file whose field is wider
    // is shown whole, and stored again whole.
    void descricaoCabeNoCampo_data()
    {
        QTest::addColumn<int>("campo");      // the description field's size in premios.cds
        QTest::addColumn<int>("guardada");   // the length of the description on file
        QTest::addColumn<int>("digitada");   // the length typed after it
        QTest::addColumn<int>("fica");       // what the edit holds and the file keeps
        QTest::newRow("70 typed") << 60 << 10 << 70 << 60;
        QTest::newRow("60 typed") << 60 << 10 << 60 << 60;
        QTest::newRow("older file, 75 kept") << 80 << 75 << 0 << 75;
        QTest::newRow("older file, 90 typed") << 80 << 75 << 90 << 80;
    }
    void descricaoCabeNoCampo()
    {
        QFETCH(int, campo);
        QFETCH(int, guardada);
        QFETCH(int, digitada);
        QFETCH(int, fica);
        SetupWindows env;
        // premios.cds as it stands on disk, with the field's size given.
        DM->TablePre->close();
        {
            kvr::ClientDataSet arquivo;
            arquivo.setFileName(arquivos::Premios::kNome);
            arquivo.setIndexFieldNames(QStringLiteral("Premio"));
            arquivo.addFieldDef(QStringLiteral("Premio"), kvr::FieldType::Integer);
            arquivo.addFieldDef(QStringLiteral("NomePremio"), kvr::FieldType::String, campo);
            arquivo.createDataSet();
            for (int premio : {1, 2}) {
                arquivo.insert();
                arquivo.setFieldValue(QStringLiteral("Premio"), premio);
                arquivo.setFieldValue(QStringLiteral("NomePremio"), QString(premio == 1 ? guardada : 5, QLatin1Char('g')));
                arquivo.post();
            }
            arquivo.saveToFile();
        }
        DM->TablePre->open();
        TFormExt *w = env.ext();
        clicaLinha(w->GridPremios, 1);
        clicaLinha(w->GridPremios, 0);
        QCOMPARE(w->EditNomePremio->text(), QString(guardada, QLatin1Char('g')));
        if (digitada > 0)
            digita(w->EditNomePremio, QString(digitada, QLatin1Char('d')));
        const QString mostrada = w->EditNomePremio->text();
        QCOMPARE(mostrada.size(), fica);
        clica(w->PanelGP);
        QCOMPARE(w->PanelHint->text(), QStringLiteral("Prêmio salvo"));
        QCOMPARE(DM->TablePre->fieldValue("NomePremio").toString(), mostrada);
    }

    // The prize number, written by the program in a disabled edit, reads as dark as
    // the text of an edit the operator types in.
    // A full disk at "Novo prêmio": the prize still counts (number shown, focus in
    // the description), the message names the file and says it will be written
    // later; "Gravar prêmio" once space is freed writes both prizes.
    void novoPremioNaoGravadoConta()
    {
        SetupWindows env;
        poePremios({1});
        TFormExt *w = env.ext();
        const QString arquivo = env.folder.filePath(arquivos::Premios::kNome);
        {
            LimiteDeArquivo discoCheio(QFileInfo(arquivo).size());   // the prizes cannot grow
            QVERIFY(discoCheio.baixado());
            clica(w->PanelNP);
            QVERIFY(discoCheio.restaura());
        }
        QCOMPARE(env.dialogs.messages().size(), 1);
        const kvr::MessageRequest aviso = env.dialogs.lastMessage();
        QCOMPARE(aviso.icon, kvr::MsgIcon::Error);
        for (const QString &parte : {arquivo, QStringLiteral("próxima alteração ou, no mais tardar, na saída do sistema"),
                                     QStringLiteral("Libere espaço")})
            QVERIFY2(aviso.text.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + aviso.text));
        QCOMPARE(w->EditNP->text(), QStringLiteral("2"));
        QCOMPARE(w->focusWidget(), w->EditNomePremio);
        QCOMPARE(w->PanelHint->text(), QStringLiteral("Editando prêmio"));
        QCOMPARE(premios(), (QList<int>{1, 2}));

        digita(w->EditNomePremio, "Uma moto");
        clica(w->PanelGP);
        QCOMPARE(w->PanelHint->text(), QStringLiteral("Prêmio salvo"));
        QCOMPARE(env.dialogs.messages().size(), 1);
        kvr::ClientDataSet noArquivo;
        noArquivo.setFileName(arquivos::Premios::kNome);
        noArquivo.open();
        QCOMPARE(noArquivo.recordCount(), 2);
        QVERIFY(noArquivo.locate(QStringLiteral("Premio"), {2}));
        QCOMPARE(noArquivo.fieldValue(QStringLiteral("NomePremio")).toString(), QStringLiteral("Uma moto"));
    }

    // A date changed, then "Novo prêmio" on a full disk: the date is stored as the
    // click's handler moves the focus on, and both refusals come in one box that names
    // both files and gives the remedy once.
    void novoPremioDepoisDaDataUmaCaixa()
    {
        SetupWindows env;
        poePremios({1});
        TFormExt *w = env.ext();
        QTest::mouseClick(w->EditData, Qt::LeftButton);
        QCOMPARE(w->focusWidget(), w->EditData);
        w->EditData->setDate(QDate(2026, 12, 24));
        env.dialogs.clearRequests();
        {
            LimiteDeArquivo discoCheio(1);   // no data file can be written
            QVERIFY(discoCheio.baixado());
            clica(w->PanelNP);
            QVERIFY(discoCheio.restaura());
        }
        QCOMPARE(env.dialogs.messages().size(), 1);
        const QString texto = env.dialogs.lastMessage().text;
        for (const QString &parte : {env.folder.filePath(arquivos::Dados::kNome), QStringLiteral("a data do sorteio"),
                                     env.folder.filePath(arquivos::Premios::kNome), QStringLiteral("o novo prêmio 2")})
            QVERIFY2(texto.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + texto));
        QCOMPARE(texto.count(QStringLiteral("Libere espaço")), 1);
        QVERIFY2(!texto.contains(QStringLiteral("tente de novo")), qPrintable(texto));
        QCOMPARE(DM->TableDados->fieldValue("Data").toDate(), QDate(2026, 12, 24));
        QCOMPARE(premios(), (QList<int>{1, 2}));
        QCOMPARE(w->focusWidget(), w->EditNomePremio);
    }

    // A full disk at the date, the chances, "Gravar prêmio" and "Excluir prêmio": the
    // change stays in memory and the window shows it; the box says so, as the typed
    // card's does: written at the next change or at the exit, and what to do.
    void alteracaoAdiadaFicaEAparece_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("date") << "data" << arquivos::Dados::kNome;
        QTest::newRow("chances") << "chances" << arquivos::Dados::kNome;
        QTest::newRow("save prize") << "salva" << arquivos::Premios::kNome;
        QTest::newRow("remove prize") << "exclui" << arquivos::Premios::kNome;
    }
    void alteracaoAdiadaFicaEAparece()
    {
        QFETCH(QString, acao);
        QFETCH(QString, arquivo);
        SetupWindows env;
        poePremios({1, 2});
        TFormExt *w = env.ext();
        clicaLinha(w->GridPremios, 0);
        {
            LimiteDeArquivo discoCheio(1);   // no data file can be written
            QVERIFY(discoCheio.baixado());
            if (acao == QLatin1String("data")) {
                QTest::mouseClick(w->EditData, Qt::LeftButton);
                w->EditData->setDate(QDate(2026, 12, 24));
                QTest::keyClick(w->EditData, Qt::Key_Tab);
            } else if (acao == QLatin1String("chances")) {
                digita(w->ComboChances->lineEdit(), "Dupla chance");
                QTest::keyClick(w->ComboChances, Qt::Key_Tab);
            } else if (acao == QLatin1String("salva")) {
                digita(w->EditNomePremio, "Uma moto");
                clica(w->PanelGP);
            } else {
                env.dialogs.answerYes();
                clica(w->PanelEP);
            }
            QVERIFY(discoCheio.restaura());
        }
        const kvr::MessageRequest aviso = env.dialogs.lastMessage();
        QCOMPARE(aviso.icon, kvr::MsgIcon::Error);
        for (const QString &parte : {env.folder.filePath(arquivo), QStringLiteral("O que foi lançado continua valendo"),
                                     QStringLiteral("próxima alteração ou, no mais tardar, na saída do sistema"),
                                     QStringLiteral("Libere espaço")})
            QVERIFY2(aviso.text.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + aviso.text));

        if (acao == QLatin1String("data")) {
            QCOMPARE(DM->TableDados->fieldValue("Data").toDate(), QDate(2026, 12, 24));
            QCOMPARE(w->EditData->date(), QDate(2026, 12, 24));
        } else if (acao == QLatin1String("chances")) {
            QCOMPARE(DM->TableDados->fieldValue("Chances").toString(), QStringLiteral("Dupla chance"));
            QCOMPARE(w->ComboChances->currentText(), QStringLiteral("Dupla chance"));
        } else if (acao == QLatin1String("salva")) {
            QCOMPARE(DM->TablePre->valueAt(0, "NomePremio").toString(), QStringLiteral("Uma moto"));
            QCOMPARE(w->EditNP->text(), QStringLiteral("1"));
            QCOMPARE(w->EditNomePremio->text(), QStringLiteral("Uma moto"));
            QCOMPARE(w->PanelHint->text(), QStringLiteral("Prêmio guardado, sem gravar no arquivo"));
        } else {
            QCOMPARE(premios(), QList<int>{2});
            QCOMPARE(w->EditNP->text(), QStringLiteral("2"));
            QCOMPARE(w->EditNomePremio->text(), QStringLiteral("Prêmio 2"));
            QCOMPARE(w->PanelHint->text(), QStringLiteral("Prêmio excluído, sem gravar no arquivo"));
        }
        QVERIFY((arquivo == arquivos::Dados::kNome ? DM->TableDados : DM->TablePre)->hasUnwrittenChanges());
    }

    void campoDeixadoComoEstaNadaGrava_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("comTab");   // the focus leaves with Tab, else with a click elsewhere
        QTest::newRow("date, Tab") << "data" << true;
        QTest::newRow("date, a click elsewhere") << "data" << false;
        QTest::newRow("chances, Tab") << "chances" << true;
        QTest::newRow("chances, a click elsewhere") << "chances" << false;
    }
    void cliqueNaMolduraNaoMudaAData_data()
    {
        QTest::addColumn<QString>("onde");
        QTest::newRow("a click on the frame, left") << "esquerda";
        QTest::newRow("a click on the frame, top") << "cima";
        QTest::newRow("a click on the frame, bottom") << "baixo";
        QTest::newRow("a click on the frame, right") << "direita";
        QTest::newRow("a double click on the frame") << "duplo";
        QTest::newRow("the mouse wheel") << "roda";
        QTest::newRow("the arrow") << "seta";
    }
    // Only typing, the arrow keys and the calendar change the date: a click on the
    // picker's frame, around its text, only gives it the focus, the wheel moves
    // nothing, and a click on the arrow opens the calendar. Leaving it then writes
    // nothing.
    void cliqueNaMolduraNaoMudaAData()
    {
        QFETCH(QString, onde);
        SetupWindows env;
        TFormExt *w = env.ext();
        QDateEdit *data = w->EditData;
        const QDate antes = data->date();
        const QByteArray arquivo = fileBytes(env.folder.filePath(QStringLiteral("dados.cds")));
        QTest::mouseClick(w->EditNomePremio, Qt::LeftButton);   // the focus elsewhere first
        QVERIFY(w->focusWidget() != data);

        QStyleOptionComboBox opcao;
        opcao.initFrom(data);
        opcao.editable = true;
        opcao.frame = true;
        opcao.subControls = QStyle::SC_All;
        const QRect seta = data->style()->subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxArrow, data);
        const QRect texto = textoDaData(data)->geometry();
        QPoint ponto(1, data->height() / 2);
        if (onde == QLatin1String("cima"))
            ponto = {texto.center().x(), 1};
        else if (onde == QLatin1String("baixo"))
            ponto = {texto.center().x(), data->height() - 1};
        else if (onde == QLatin1String("direita"))
            ponto = {data->width() - 1, data->height() / 2};
        else if (onde == QLatin1String("seta"))
            ponto = seta.center();
        QVERIFY2(onde == QLatin1String("seta") || (!texto.contains(ponto) && !seta.contains(ponto)),
                 "the point is not on the frame");

        if (onde == QLatin1String("roda")) {
            QWheelEvent roda(QPointF(texto.center()), QPointF(data->mapToGlobal(texto.center())), QPoint(),
                             QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(data, &roda);
            QTest::mouseClick(textoDaData(data), Qt::LeftButton);
        } else if (onde == QLatin1String("duplo")) {
            QTest::mouseDClick(data, Qt::LeftButton, {}, ponto);
        } else {
            QTest::mouseClick(data, Qt::LeftButton, {}, ponto);
        }
        QCOMPARE(data->date(), antes);
        if (onde == QLatin1String("seta")) {
            QTRY_VERIFY(data->calendarWidget()->isVisible());
            QTest::keyClick(data->calendarWidget()->window(), Qt::Key_Escape);
            QTRY_VERIFY(!data->calendarWidget()->isVisible());
        }
        QCOMPARE(w->focusWidget(), data);
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
        QVERIFY(w->focusWidget() != data);
        QCOMPARE(data->date(), antes);
        QVERIFY2(env.dialogs.messages().isEmpty(), qPrintable(env.dialogs.messageTexts().join('|')));
        QCOMPARE(fileBytes(env.folder.filePath(QStringLiteral("dados.cds"))), arquivo);
    }

    void cliqueEscolheAParteDaData_data()
    {
        // The date shown is "14/07/2026".
        QTest::addColumn<int>("posicao");   // where the click puts the cursor in the text
        QTest::addColumn<QString>("digitos");
        QTest::addColumn<QDate>("fica");
        QTest::newRow("the day") << 1 << "21" << QDate(2026, 7, 21);
        QTest::newRow("the month") << 4 << "03" << QDate(2026, 3, 14);
        QTest::newRow("the year") << 8 << "2027" << QDate(2027, 7, 14);
        QTest::newRow("right of the year") << 10 << "2025" << QDate(2025, 7, 14);
    }
    // One click on the day, the month or the year selects it: the digits typed then
    // replace it, and leaving with Tab stores the new date.
    void cliqueEscolheAParteDaData()
    {
        QFETCH(int, posicao);
        QFETCH(QString, digitos);
        QFETCH(QDate, fica);
        SetupWindows env;
        DM->TableDados->edit();
        DM->TableDados->setFieldValue("Data", QDate(2026, 7, 14));
        DM->TableDados->post();
        TFormExt *w = env.ext();
        QDateEdit *data = w->EditData;
        QLineEdit *texto = textoDaData(data);
        QCOMPARE(texto->text(), QStringLiteral("14/07/2026"));
        QTest::mouseClick(w->EditNomePremio, Qt::LeftButton);   // the focus elsewhere first
        QVERIFY(w->focusWidget() != data);

        const QPoint ponto = pontoDoCursor(texto, posicao);
        QVERIFY2(ponto.x() >= 0, "no point of the text puts the cursor there");
        QTest::mouseClick(texto, Qt::LeftButton, {}, ponto);
        QCOMPARE(w->focusWidget(), data);
        QTest::keyClicks(w->focusWidget(), digitos);
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
        QVERIFY(w->focusWidget() == w->ComboChances || w->ComboChances->isAncestorOf(w->focusWidget()));

        QCOMPARE(data->date(), fica);
        QVERIFY2(env.dialogs.messages().isEmpty(), qPrintable(env.dialogs.messageTexts().join('|')));
        kvr::ClientDataSet noArquivo;
        noArquivo.setFileName(arquivos::Dados::kNome);
        noArquivo.open();
        QCOMPARE(noArquivo.fieldValue("Data").toDate(), fica);
    }

    // On a full disk, the date or the chances left as they are stored: nothing to write
    // and nothing to tell, and the exit has nothing to ask about them.
    void campoDeixadoComoEstaNadaGrava()
    {
        QFETCH(QString, campo);
        QFETCH(bool, comTab);
        SetupWindows env;
        TFormExt *w = env.ext();
        QWidget *editor = campo == QLatin1String("data") ? static_cast<QWidget *>(textoDaData(w->EditData))
                                                         : w->ComboChances->lineEdit();
        QWidget *const campoAntes = campo == QLatin1String("data") ? static_cast<QWidget *>(w->EditData)
                                                                   : w->ComboChances;
        QTest::mouseClick(editor, Qt::LeftButton);
        QCOMPARE(w->focusWidget(), campoAntes);
        LimiteDeArquivo discoCheio(1);   // no data file can be written
        QVERIFY(discoCheio.baixado());
        if (comTab)
            QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
        else
            QTest::mouseClick(w->EditNomePremio, Qt::LeftButton);
        QVERIFY(w->focusWidget() != campoAntes);
        QVERIFY2(env.dialogs.messages().isEmpty(), qPrintable(env.dialogs.messageTexts().join('|')));
        QVERIFY(!DM->TableDados->hasUnwrittenChanges());

        // Nothing for the exit to write or to ask about.
        QVERIFY(DM->fechaParaSair(conjuntosDasJanelas()).vazia());
        QVERIFY(discoCheio.restaura());
    }

    // On a full disk, with the date as it is stored: "Zera tudo", "Sim", a click into
    // the confirmation and ZERA TUDO typed. No box comes between, and the edit holds
    // what was typed.
    void zeraTudoDigitadoComDiscoCheio()
    {
        SetupWindows env;
        TFormExt *w = env.ext();
        QCOMPARE(w->focusWidget(), w->EditData);
        LimiteDeArquivo discoCheio(1);   // no data file can be written
        QVERIFY(discoCheio.baixado());
        env.dialogs.answerYes();
        clica(w->PanelZT);
        QVERIFY(w->PanelZera->isVisible());
        QTest::mouseClick(w->EditZera, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), "zera tudo");
        QVERIFY(discoCheio.restaura());
        QCOMPARE(env.dialogs.messageTexts(),
                 QStringList{"Zerar os dados significa apagar todos os arquivos. Confirma?"});
        QCOMPARE(QApplication::focusWidget(), w->EditZera);
        QCOMPARE(w->EditZera->text(), QStringLiteral("ZERA TUDO"));
        QVERIFY(!DM->TableDados->hasUnwrittenChanges());
    }

    void dadosGuardadosDizemOQueMudou_data()
    {
        // Each step changes a field and leaves it with Tab; "!" on a full disk.
        QTest::addColumn<QStringList>("passos");
        QTest::addColumn<QString>("guardado");   // what the last box says dados.cds keeps
        QTest::newRow("date") << QStringList{"data!"} << "a data do sorteio";
        QTest::newRow("chances") << QStringList{"chances!"} << "as chances do sorteio";
        QTest::newRow("date, then chances") << QStringList{"data!", "chances!"} << "a data e as chances do sorteio";
        QTest::newRow("chances, then date") << QStringList{"chances!", "data!"} << "a data e as chances do sorteio";
        QTest::newRow("date, chances written with it, date again")
            << QStringList{"data!", "chances", "data!"} << "a data do sorteio";
    }
    // A changed field on a full disk: one box, naming dados.cds once with what of it
    // is kept: the date, the chances, or both when both wait to be written.
    void dadosGuardadosDizemOQueMudou()
    {
        QFETCH(QStringList, passos);
        QFETCH(QString, guardado);
        SetupWindows env;
        TFormExt *w = env.ext();
        const QString arquivo = env.folder.filePath(arquivos::Dados::kNome);
        QDate data = QDate::currentDate();
        int chances = 0;
        for (const QString &passo : passos) {
            env.dialogs.clearRequests();
            std::optional<LimiteDeArquivo> discoCheio;
            if (passo.endsWith(QLatin1Char('!')))
                discoCheio.emplace(1);   // no data file can be written
            if (passo.startsWith(QLatin1String("data"))) {
                data = mudaODia(w->EditData);
                QCOMPARE(w->EditData->date(), data);
                QTest::keyClick(w->EditData, Qt::Key_Tab);
            } else {
                const QStringList outras{"Dupla chance", "Tripla chance", "Única"};   // each another than the last
                digita(w->ComboChances->lineEdit(), outras.at(chances++ % outras.size()));
                QTest::keyClick(w->ComboChances, Qt::Key_Tab);
            }
            QCOMPARE(env.dialogs.messages().size(), discoCheio ? 1 : 0);
        }
        const kvr::MessageRequest caixa = env.dialogs.lastMessage();
        QCOMPARE(caixa.icon, kvr::MsgIcon::Error);
        const QString linha = QStringLiteral("- \"%1\" (%2): ").arg(arquivo, guardado);
        QVERIFY2(caixa.text.contains(linha), qPrintable(linha + QStringLiteral(" not in: ") + caixa.text));
        QCOMPARE(caixa.text.count(arquivo), 1);
        QCOMPARE(DM->TableDados->fieldValue("Data").toDate(), data);
    }

    void numeroDoPremioLegivel()
    {
        SetupWindows env;
        TFormExt *w = env.ext();
        clica(w->PanelNP);
        QCOMPARE(w->EditNP->text(), QStringLiteral("1"));
        QVERIFY(!w->EditNP->isEnabled());
        const QImage imagem = w->EditNP->grab().toImage();
        const QRect dentro = w->EditNP->rect().adjusted(4, 4, -4, -4);
        int maisEscuro = 255;
        for (int y = dentro.top(); y <= dentro.bottom(); ++y)
            for (int x = dentro.left(); x <= dentro.right(); ++x)
                maisEscuro = std::min(maisEscuro, qGray(imagem.pixel(x, y)));
        const int texto = qGray(w->EditNomePremio->palette().color(QPalette::Active, QPalette::Text).rgb());
        QVERIFY2(maisEscuro <= texto + 48, qPrintable(QStringLiteral("darkest grey %1, an edit's text %2")
                                                         .arg(maisEscuro)
                                                         .arg(texto)));
    }

    // The status line as the focus walks the window with Tab, and as a click puts it
    // into the description.
    void dicas()
    {
        SetupWindows env;
        TFormExt *w = env.ext();
        QCOMPARE(w->focusWidget(), w->EditData);
        QCOMPARE(w->PanelHint->text(), QStringLiteral("Entre com a data do sorteio"));
        const std::pair<QWidget *, QString> passos[] = {
            {w->ComboChances, "Entre com o número de chances: Única, Dupla Chance ou Tripla Chance"},
            {w->EditNomePremio, "Entre com a descrição(nome) do prêmio"},
            {w->GridPremios, ""},
            {w->PanelNP, "Inserir um novo prêmio para sorteio"},
            {w->PanelGP, "Salvar os dados editados do prêmio"},
            {w->PanelEP, "Excluir o prêmio marcado na tabela dos prêmios"},
        };
        for (const auto &[onde, dica] : passos) {
            QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
            QVERIFY2(w->focusWidget() == onde || onde->isAncestorOf(w->focusWidget()), qPrintable(onde->objectName()));
            QCOMPARE(w->PanelHint->text(), dica);
            // On one line, the longest one in a smaller font.
            const TextFit fit = measureText(w->PanelHint);
            QVERIFY2(fit.fits(), qPrintable(fit.line(w->objectName())));
        }
        QTest::mouseClick(w->EditNomePremio, Qt::LeftButton);
        QCOMPARE(w->PanelHint->text(), QStringLiteral("Entre com a descrição(nome) do prêmio"));
        // The reset panel clears it.
        env.dialogs.answerYes();
        clica(w->PanelZT);
        QTest::mouseClick(w->EditZera, Qt::LeftButton);
        QCOMPARE(w->PanelHint->text(), QString());
    }

    void dicaSoEntreControles_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("depois");   // the status line once the window is active again
        QTest::newRow("Excluir, Sim") << "excluir sim" << "Prêmio deletdo";
        QTest::newRow("Excluir, Não") << "excluir nao" << "Prêmio salvo";
        QTest::newRow("Gravar sem prêmio") << "gravar sem numero" << "";
        QTest::newRow("Gravar sem descrição") << "gravar sem descricao" << "";
        QTest::newRow("Zera tudo, Sim") << "zera tudo" << "";
        QTest::newRow("lista das chances aberta e fechada") << "lista" << "";
        QTest::newRow("outra janela e de volta") << "outra janela" << "";
        QTest::newRow("ZERA TUDO confirmado") << "confirma" << "";
        QTest::newRow("Desiste") << "desiste" << "";
    }
    // The status line changes only when the focus moves from one control to another:
    // the focus that comes back from a real message box or from a popup, or that a
    // hidden panel hands on, leaves what the action wrote.
    void dicaSoEntreControles()
    {
        QFETCH(QString, acao);
        QFETCH(QString, depois);
        SetupWindows env;
        poePremios({1, 2});
        TFormExt *w = env.ext();
        bool caixaTeveFoco = true;
        auto caixa = [&](kvr::MsgResult resposta) { caixaReal(env.dialogs, w, resposta, &caixaTeveFoco); };
        const bool excluir = acao.startsWith(QLatin1String("excluir"));
        if (excluir || acao == QLatin1String("gravar sem descricao")) {
            clicaLinha(w->GridPremios, 0);
            clicaLinha(w->GridPremios, 1);
            QCOMPARE(w->EditNP->text(), QStringLiteral("2"));
        }
        if (acao == QLatin1String("excluir nao")) {
            digita(w->EditNomePremio, "Bicicleta");
            clica(w->PanelGP);
            QCOMPARE(w->PanelHint->text(), QStringLiteral("Prêmio salvo"));
        } else if (acao != QLatin1String("lista")) {
            digita(w->EditNomePremio, acao == QLatin1String("gravar sem descricao") ? "  " : "Carro");
            QCOMPARE(w->PanelHint->text(), QStringLiteral("Entre com a descrição(nome) do prêmio"));
        }

        if (excluir) {
            const bool sim = acao == QLatin1String("excluir sim");
            caixa(sim ? kvr::MsgResult::Yes : kvr::MsgResult::No);
            clica(w->PanelEP);
            QCOMPARE(premios(), sim ? QList<int>{1} : QList<int>({1, 2}));
        } else if (acao.startsWith(QLatin1String("gravar"))) {
            caixa(kvr::MsgResult::Ok);
            clica(w->PanelGP);
        } else if (acao == QLatin1String("zera tudo")) {
            caixa(kvr::MsgResult::Yes);
            clica(w->PanelZT);
            QVERIFY(w->PanelZera->isVisible());
        } else if (acao == QLatin1String("lista") || acao == QLatin1String("outra janela")) {
            QTest::mouseClick(w->ComboChances->lineEdit(), Qt::LeftButton);
            clica(w->PanelGP);   // no prize shown: a message, the line cleared
            QCOMPARE(env.dialogs.lastMessage().caption, QStringLiteral("Sem prêmio a salvar"));
            QCOMPARE(w->PanelHint->text(), QString());
            if (acao == QLatin1String("lista")) {
                QTest::keyClick(w->ComboChances, Qt::Key_F4);
                QTRY_VERIFY(QApplication::activePopupWidget());
                QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            } else {
                QWidget outra;
                outra.show();
                QApplication::setActiveWindow(&outra);
                QVERIFY(QTest::qWaitForWindowActive(&outra));
                outra.close();
                QApplication::setActiveWindow(w);
            }
        } else {
            env.dialogs.answerYes();
            clica(w->PanelZT);
            QTest::mouseClick(w->EditZera, Qt::LeftButton);
            QCOMPARE(w->PanelHint->text(), QString());
            if (acao == QLatin1String("confirma")) {
                QTest::keyClicks(w->EditZera, "zera tudo");
                clica(w->ButtonZeraConfirma);
                QCOMPARE(DM->TablePre->recordCount(), 0);
            } else {
                clica(w->ButtonZeraDesiste);
            }
            QVERIFY(!w->PanelZera->isVisible());
        }

        // The window active again, the focus back in one of its controls.
        QTRY_VERIFY(QApplication::activeWindow() == w && !QApplication::activePopupWidget()
                    && QApplication::focusWidget() && QApplication::focusWidget()->window() == w);
        QTest::qWait(20);
        QVERIFY2(caixaTeveFoco, "the message box did not take the focus");
        QCOMPARE(w->PanelHint->text(), depois);
        QVERIFY(!env.dialogs.hadUnexpected());
    }
};

QTEST_MAIN(TstFormExt)
#include "tst_formext.moc"
