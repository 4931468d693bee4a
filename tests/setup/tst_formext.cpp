// The set-up window driven as the operator drives it: date, chances, prizes.
#include "support/SetupWindows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTableView>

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
        }
        QTest::mouseClick(w->EditNomePremio, Qt::LeftButton);
        QCOMPARE(w->PanelHint->text(), QStringLiteral("Entre com a descrição(nome) do prêmio"));
        // The reset panel clears it.
        env.dialogs.answerYes();
        clica(w->PanelZT);
        QTest::mouseClick(w->EditZera, Qt::LeftButton);
        QCOMPARE(w->PanelHint->text(), QString());
    }
};

QTEST_MAIN(TstFormExt)
#include "tst_formext.moc"
