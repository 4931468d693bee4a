// The validation window's typed movement, driven by keys as on an evening of typing.
#include "core/NumeroInteiro.h"
#include "core/UnitProc.h"
#include "support/LimiteDeArquivo.h"
#include "support/SetupWindows.h"

#include <QLabel>
#include <QMessageBox>
#include <QTableView>

namespace {

// Builds the "Lote/Lan" pair of the record that DM->TableVal currently points at, so a test can
// check which movement record became current, for example "7/2" after a taken batch/entry pair.
QString atual()
{
    return QStringLiteral("%1/%2").arg(DM->TableVal->fieldValue("Lote").toInt()).arg(DM->TableVal->fieldValue("Lan").toInt());
}

// A removal from the movement.
enum class Exclusao { Cartela, Lote, Descarte };

} // namespace

// Registers Exclusao with Qt's meta-type system, which QTest::addColumn and QFETCH need before the
// enum can serve as a data-driven column in exclusaoNaoGravadaConta.
Q_DECLARE_METATYPE(Exclusao)

class TstFormVal : public QObject {
    Q_OBJECT
private slots:
    // The components other code and the tests reach by name, and the grids' columns.
    void componentes()
    {
        // Each test slot builds its own SetupWindows, so windows, datasets and dialog records
        // start fresh in every test.
        SetupWindows env;
        TFormVal *w = env.val();
        QCOMPARE(w->size(), QSize(857, 687));
        // Names that findChild must resolve on the validation window; the list only asserts that
        // they exist, not their type beyond QWidget.
        const char *nomes[] = {"Panel1", "Panel2", "PanelCV", "ImageCV", "GridValidadas", "BottonVF", "ButtonLoc",
                               "ButtonRem", "ButtonImp", "PanelMV", "ImageMV", "EditLoteAt", "EditOrdem", "EditVal",
                               "ButtonDigito", "GridVal", "ButtonSalva", "ButtonDelLote", "ButtonDelMov", "PanelDel",
                               "LabelLote", "LabelLan", "EditDel", "PanelDelLote", "EditNumLote", "EditDelLote",
                               "PanelDelMov", "EditDesc", "ButtonDescConfirma", "ButtonZeraDesiste", "PanelFaixa",
                               "EditCI", "EditCF", "ButtonFaixaConfirma", "ButtonFaixaDesiste", "PanelLocaliza",
                               "EditLocCartela", "ButtonLocaliza", "ButtonLocSai", "PanelDelVal", "LabelCartval",
                               "LabelLoteVal", "LabelLanVal", "EditDelVal", "PanelImp", "PanelIV", "ImageIV",
                               "ButtonSelImp", "ButtonSaiImp", "EditArquivo", "DBGrid1", "PanelImportar",
                               "ImageImportar", "PBImp"};
        // QVERIFY2 passes the missing name as the failure text, so a failed run shows which
        // component is absent.
        for (const char *nome : nomes)
            QVERIFY2(w->findChild<QWidget *>(QString::fromLatin1(nome)), nome);
        // Collects the horizontal header texts of a grid's model in column order, letting the
        // expected titles be compared as one list.
        auto titulos = [](QTableView *grid) {
            QStringList t;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                t << grid->model()->headerData(c, Qt::Horizontal).toString();
            return t;
        };
        // The validated-cards grid expects a leading space in its first title, " Lote", while
        // GridVal expects "Lote" without one; the two lists are compared exactly.
        QCOMPARE(titulos(w->GridValidadas), (QStringList{" Lote", "Lançamento", "Cartela", "Dígito"}));
        QCOMPARE(titulos(w->GridVal), (QStringList{"Lote", "Lançamento", "Cartela", "Dígito"}));

        // The extraction window is checked the same way: its size, a panel size, the prize grid's
        // titles and widths, and a set of named children.
        TFormExt *e = env.ext();
        QCOMPARE(e->size(), QSize(559, 689));
        QCOMPARE(e->PanelZera->size(), QSize(443, 295));
        QCOMPARE(titulos(e->GridPremios), (QStringList{"Prêmio", "Descrição"}));
        QCOMPARE(e->GridPremios->columnWidth(0), 80);
        QCOMPARE(e->GridPremios->columnWidth(1), 329);
        for (const char *nome : {"ImageZT", "ImageNP", "ImageGP", "ImageEP", "ImageData", "ImageChance", "ImagePremio",
                                 "ImageDes", "ImageHint", "ImagePre", "PanelHint", "Label1", "Label6"})
            QVERIFY2(e->findChild<QWidget *>(QString::fromLatin1(nome)), nome);
    }

    // One continuous typing session in which each step depends on the movement, the counters and
    // the focus that the previous steps left behind.
    void noiteDeDigitacao()
    {
        SetupWindows env;
        TFormVal *w = env.val();
        QCOMPARE(w->PanelCV->text(), QStringLiteral("Validações salvas: 0"));
        QCOMPARE(w->focusWidget(), w->EditLoteAt);   // the movement side comes first

        // Batch and first entry, then cards.
        digitaEnter(w->EditLoteAt, "7");
        QCOMPARE(w->focusWidget(), w->EditOrdem);
        digitaEnter(w->EditOrdem, "1");
        QCOMPARE(w->focusWidget(), w->EditVal);
        // Spaces around the typed card are tolerated; "1236" is read as card 123 with check digit
        // 6 and recorded as "123/6/7/1", the form being card/digit/batch/entry.
        QTest::keyClicks(w->EditVal, " 1236 ");
        QTest::keyClick(w->EditVal, Qt::Key_Return);
        QCOMPARE(movimento(), QStringList{"123/6/7/1"});
        // An accepted card plays one "beep.wav" sound, clears the card edit and advances the entry
        // counter from 1 to 2.
        QCOMPARE(env.sounds.names(), QStringList{"beep.wav"});
        QCOMPARE(w->EditVal->text(), QString());
        QCOMPARE(w->EditLoteAt->text(), QStringLiteral("7"));
        QCOMPARE(w->EditOrdem->text(), QStringLiteral("2"));
        QCOMPARE(w->focusWidget(), w->EditVal);

        // Refusals keep the text for correction and the numbering as it was.
        struct Recusa {
            const char *typed;
            QString message;
        };
        // Each refused input must produce exactly its one message, keep the typed text for
        // correction and leave the entry counter at 2: a wrong digit, a digit alone, a non-digit
        // character, and two cards outside the accepted range.
        const Recusa recusas[] = {
            {"1235", QStringLiteral("Digito da cartela inválido. ")},
            {"5", QStringLiteral("Digito da cartela inválido. ")},
            {"12a45", QStringLiteral("A cartela só pode ter algarismos: digite o número seguido do dígito.")},
            {"1000004", kMsgCartelaInexistente},
            {"0", kMsgCartelaInexistente},
        };
        for (const Recusa &r : recusas) {
            env.dialogs.clearRequests();
            digitaEnter(w->EditVal, QString::fromLatin1(r.typed));
            QCOMPARE(env.dialogs.messageTexts(), QStringList{r.message});
            QCOMPARE(w->EditVal->text(), QString::fromLatin1(r.typed));
            QCOMPARE(w->EditOrdem->text(), QStringLiteral("2"));
        }
        // None of the refusals reached the movement, which still holds only the first card.
        QCOMPARE(movimento().size(), 1);

        // Leading zeros: the same card, shown as repeated.
        digitaEnter(w->EditVal, "001236");
        QVERIFY(w->PanelDel->isVisible());
        QCOMPARE(w->LabelLote->text(), QStringLiteral("7"));
        QCOMPARE(w->LabelLan->text(), QStringLiteral("1"));
        QCOMPARE(w->focusWidget(), w->EditDel);
        QVERIFY(linhaAVista(w, w->GridVal, w->GridVal->currentIndex().row()));   // its first entry, selected
        // Only the confirmation word removes; any other text in EditDel just closes the panel and
        // returns focus to the card edit.
        QTest::keyClicks(w->EditDel, "nada");
        QTest::keyClick(w->EditDel, Qt::Key_Return);   // any other word only closes
        QVERIFY(!w->PanelDel->isVisible());
        QCOMPARE(w->focusWidget(), w->EditVal);
        QCOMPARE(movimento(), QStringList{"123/6/7/1"});

        // The last card typed again and removed: the entry steps back.
        digitaEnter(w->EditVal, "19");   // card 1 as 7/2
        QCOMPARE(w->EditOrdem->text(), QStringLiteral("3"));
        digitaEnter(w->EditVal, "19");
        QVERIFY(w->PanelDel->isVisible());
        // The removal edit upper-cases what is typed and accepts the word with surrounding spaces;
        // Tab confirms just as Return does.
        QTest::keyClicks(w->EditDel, " exclui ");
        QCOMPARE(w->EditDel->text(), QStringLiteral(" EXCLUI "));
        QTest::keyClick(w->EditDel, Qt::Key_Tab);
        QVERIFY(!w->PanelDel->isVisible());
        QCOMPARE(movimento(), QStringList{"123/6/7/1"});
        // Because the removed record was the last entry, the counter steps back from 3 to 2, and
        // the card text "19" stays so a plain Return records it again as 7/2.
        QCOMPARE(w->EditOrdem->text(), QStringLiteral("2"));
        QCOMPARE(w->focusWidget(), w->EditVal);
        QCOMPARE(w->EditVal->text(), QStringLiteral("19"));
        QTest::keyClick(w->EditVal, Qt::Key_Return);   // entered again, same entry
        QCOMPARE(movimento(), (QStringList{"123/6/7/1", "1/9/7/2"}));

        // An older entry removed leaves the counter.
        digitaEnter(w->EditVal, "1236");
        QTest::keyClicks(w->EditDel, "EXCLUI");
        QTest::keyClick(w->EditDel, Qt::Key_Return);
        QCOMPARE(movimento(), QStringList{"1/9/7/2"});
        QCOMPARE(w->EditOrdem->text(), QStringLiteral("3"));

        // A taken pair: the message, the conflicting record current, edits kept.
        digita(w->EditOrdem, "2");
        env.dialogs.clearRequests();
        digitaEnter(w->EditVal, "1236");
        QCOMPARE(env.dialogs.messageTexts(), QStringList{"Lote/Lançamento já está cadastrado no movimento. "});
        QCOMPARE(env.dialogs.lastMessage().caption, QStringLiteral("Lote/Lançamento inválido"));
        QCOMPARE(atual(), QStringLiteral("7/2"));
        QCOMPARE(w->EditLoteAt->text(), QStringLiteral("7"));
        QCOMPARE(w->EditOrdem->text(), QStringLiteral("2"));

        // Entry 100 closes the batch: the next batch starts and the file holds it all.
        digita(w->EditOrdem, "100");
        digitaEnter(w->EditVal, "1236");
        QCOMPARE(w->EditLoteAt->text(), QStringLiteral("8"));
        QCOMPARE(w->EditOrdem->text(), QStringLiteral("1"));
        QCOMPARE(registrosDoArquivo(arquivos::Movimento::kNome), (QStringList{"1/9/7/2", "123/6/7/100"}));

        // Batch 0 (an empty batch edit): entry 0 for every card.
        digita(w->EditLoteAt, "");
        digitaEnter(w->EditVal, "1234" + QString("3"));
        QCOMPARE(w->EditLoteAt->text(), QStringLiteral("0"));
        QCOMPARE(w->EditOrdem->text(), QStringLiteral("1"));
        digitaEnter(w->EditVal, "999997");
        QVERIFY(movimento().contains("1234/3/0/0") && movimento().contains("99999/7/0/0"));

        // Enter pressed no button and no exit handler saved anything.
        QCOMPARE(DM->QueryVal->recordCount(), 0);
        QVERIFY(salvasNoBanco().isEmpty());
        QVERIFY(!env.dialogs.hadUnexpected());

        // Reopening empties the three edits; the movement stays.
        w->hide();
        env.val();
        QCOMPARE(w->EditLoteAt->text(), QString());
        QCOMPARE(w->EditOrdem->text(), QString());
        QCOMPARE(w->EditVal->text(), QString());
        QCOMPARE(movimento().size(), 4);
    }

    // A real message box takes the focus and the activation and gives them back: no
    // exit handler runs and the activation does not empty the batch and entry edits.
    void mensagemNaoEsvazia()
    {
        SetupWindows env;
        TFormVal *w = env.val();
        digitaEnter(w->EditLoteAt, "5");
        digitaEnter(w->EditOrdem, "3");
        // The dialog stub is replaced by a real QMessageBox that takes activation and then hands
        // it back, reproducing the focus changes of a live message box.
        env.dialogs.answerWith([w](const kvr::MessageRequest &request) {
            QMessageBox box(QMessageBox::Information, request.caption, request.text, QMessageBox::Ok, w);
            box.show();
            QApplication::setActiveWindow(&box);
            // A failed activation wait only logs a warning, so the assertions below still run and
            // decide the outcome.
            if (!QTest::qWaitForWindowActive(&box))
                qWarning("box not active");
            box.close();
            QApplication::setActiveWindow(w);
            if (!QTest::qWaitForWindowActive(w))
                qWarning("window not active again");
            return kvr::MsgResult::Ok;
        });
        // "1235" carries a wrong digit for card 123, which triggers the message box; afterwards
        // the batch 5 and entry 3 must not have been emptied by the reactivation.
        digitaEnter(w->EditVal, "1235");
        QCOMPARE(env.dialogs.messageTexts(), QStringList{"Digito da cartela inválido. "});
        QCOMPARE(w->EditLoteAt->text(), QStringLiteral("5"));
        QCOMPARE(w->EditOrdem->text(), QStringLiteral("3"));
        QCOMPARE(w->EditVal->text(), QStringLiteral("1235"));
        QCOMPARE(w->focusWidget(), w->EditVal);
    }

    // A closed dataset gives the error box, never a crash.
    void conjuntoFechado()
    {
        SetupWindows env;
        TFormVal *w = env.val();
        // With both datasets closed, each action below must end in a message rather than an
        // exception.
        DM->TableVal->close();
        DM->QueryVal->close();
        digitaEnter(w->EditVal, "1236");
        clica(w->ButtonSalva);
        clica(w->BottonVF);
        digitaEnter(w->EditCI, "1");
        digitaEnter(w->EditCF, "2");
        clica(w->ButtonFaixaConfirma);
        clica(w->ButtonImp);
        clica(w->PanelImportar);
        // The whole sequence of actions yields exactly four messages, and each one must carry the
        // error icon.
        QCOMPARE(env.dialogs.messages().size(), 4);
        for (const kvr::MessageRequest &m : env.dialogs.messages())
            QCOMPARE(m.icon, kvr::MsgIcon::Error);
        TFormExt *e = env.ext();
        DM->TablePre->close();
        env.dialogs.clearRequests();
        // The extraction window's prize action on a closed TablePre gives exactly one message.
        clica(e->PanelNP);
        QCOMPARE(env.dialogs.messages().size(), 1);
    }

    void descartaLote()
    {
        SetupWindows env;
        // Records are seeded as card, digit, batch, entry, matching the order of the strings that
        // movimento() returns.
        poeNoMovimento(10, 8, 6, 1);
        poeNoMovimento(11, 6, 7, 1);
        poeNoMovimento(12, 4, 7, 2);
        poeNoMovimento(13, 2, 8, 1);
        TFormVal *w = env.val();
        // A non-numeric batch "x" and an absent batch "9" both close the panel after confirmation
        // without removing anything, so four records remain.
        for (const QString &lote : {QStringLiteral("x"), QStringLiteral("9")}) {
            clica(w->ButtonDelLote);
            digitaEnter(w->EditNumLote, lote);
            QCOMPARE(w->focusWidget(), w->EditDelLote);
            QTest::keyClicks(w->EditDelLote, "exclui");
            QTest::keyClick(w->EditDelLote, Qt::Key_Return);
            QVERIFY(!w->PanelDelLote->isVisible());
            QCOMPARE(movimento().size(), 4);
        }
        clica(w->ButtonDelLote);
        // Removing batch 7 takes both of its entries, cards 11 and 12, and returns the focus to
        // the card edit.
        digitaEnter(w->EditNumLote, "7");
        QTest::keyClicks(w->EditDelLote, "EXCLUI");
        QTest::keyClick(w->EditDelLote, Qt::Key_Return);
        QCOMPARE(movimento(), (QStringList{"10/8/6/1", "13/2/8/1"}));
        QCOMPARE(w->focusWidget(), w->EditVal);
        // The last batch goes too.
        clica(w->ButtonDelLote);
        digitaEnter(w->EditNumLote, "8");
        QTest::keyClicks(w->EditDelLote, "EXCLUI");
        QTest::keyClick(w->EditDelLote, Qt::Key_Tab);
        QCOMPARE(movimento(), QStringList{"10/8/6/1"});
        QVERIFY(env.dialogs.messages().isEmpty());
    }

    void descartaMovimento()
    {
        SetupWindows env;
        poeNoMovimento(10, 8, 6, 1);
        poeNoMovimento(11, 6, 7, 1);
        // A record already saved in the database must survive the discard, which clears only the
        // typed movement.
        salvaNoBanco(500, 2, 1, 1);
        TFormVal *w = env.val();
        digitaEnter(w->EditLoteAt, "6");
        // Answering No to the confirmation leaves the discard panel hidden and the movement
        // untouched.
        env.dialogs.answerNo();
        clica(w->ButtonDelMov);
        QCOMPARE(env.dialogs.lastMessage().text,
                 QStringLiteral("Descartar o movimento significa apagar todoo movimento digitado. Confirma?"));
        QVERIFY(!w->PanelDelMov->isVisible());

        env.dialogs.answerYes();
        clica(w->ButtonDelMov);
        QVERIFY(w->PanelDelMov->isVisible());
        QCOMPARE(w->EditDesc->text(), QString());
        // "descartar " with a trailing space is refused with a message, and the edit's background
        // is not the red (255, 0, 0).
        digita(w->EditDesc, "descartar ");
        QVERIFY(w->EditDesc->palette().color(QPalette::Base) != QColor(255, 0, 0));
        env.dialogs.clearRequests();
        clica(w->ButtonDescConfirma);
        QCOMPARE(env.dialogs.messageTexts(), QStringList{"Tem que digitar DESCARTAR para confirmar. "});
        QVERIFY(w->PanelDelMov->isVisible());
        // Removing the trailing space turns the background red, and the confirmation then clears
        // both the movement and its file while keeping the saved record and the batch edit "6".
        QTest::keyClick(w->EditDesc, Qt::Key_Backspace);
        QCOMPARE(w->EditDesc->palette().color(QPalette::Base), QColor(255, 0, 0));
        clica(w->ButtonDescConfirma);
        QVERIFY(!w->PanelDelMov->isVisible());
        QVERIFY(movimento().isEmpty());
        QVERIFY(registrosDoArquivo(arquivos::Movimento::kNome).isEmpty());
        QCOMPARE(salvasNoBanco(), QStringList{"500/2/1/1"});
        QCOMPARE(w->EditLoteAt->text(), QStringLiteral("6"));
    }

    // The last batch of all has no next one: the card is refused, nothing overflows.
    void ultimoLote()
    {
        SetupWindows env;
        TFormVal *w = env.val();
        // Batch 2147483647 is the largest int, so entry 100, which would start the next batch,
        // cannot be accepted; the message names the batch and the card text stays for correction.
        digita(w->EditLoteAt, "2147483647");
        digita(w->EditOrdem, "100");
        digitaEnter(w->EditVal, "1236");
        QVERIFY(env.dialogs.lastMessage().text.contains("2147483647"));
        QVERIFY(movimento().isEmpty());
        QCOMPARE(w->EditVal->text(), QStringLiteral("1236"));
        // Entry 99 in the same batch is accepted normally, and the counter moves to 100 without
        // changing the batch.
        digita(w->EditOrdem, "99");
        digitaEnter(w->EditVal, "1236");
        QCOMPARE(movimento(), QStringList{"123/6/2147483647/99"});
        QCOMPARE(w->EditOrdem->text(), QStringLiteral("100"));
    }

    // A full disk while typing: every card still counts and the entry goes on (the
    // batch too, after entry 100), the message names the file and says it will be
    // written later; once space is freed the next card writes them all.
    void cartelaNaoGravadaConta()
    {
        SetupWindows env;
        TFormVal *w = env.val();
        // Appends the check digit that CalculaDigito gives, so every typed card is valid without
        // hard-coding digits.
        const auto comDigito = [](int n) { return QString::number(n) + CalculaDigito(QString::number(n)); };
        digitaEnter(w->EditLoteAt, "7");
        digitaEnter(w->EditOrdem, "99");
        digitaEnter(w->EditVal, comDigito(123));
        const QString arquivo = env.folder.filePath(arquivos::Movimento::kNome);
        {
            // The limit equals the file's current size, so any growth of the movement file fails
            // inside this block; baixado() must report the limit as applied, and restaura() lifts
            // it before the block ends.
            LimiteDeArquivo discoCheio(QFileInfo(arquivo).size());   // the movement cannot grow
            QVERIFY(discoCheio.baixado());
            digitaEnter(w->EditVal, comDigito(456));   // entry 100: the batch goes up
            QCOMPARE(w->EditVal->text(), QString());
            QCOMPARE(w->EditLoteAt->text(), QStringLiteral("8"));
            QCOMPARE(w->EditOrdem->text(), QStringLiteral("1"));
            digitaEnter(w->EditVal, comDigito(789));
            QCOMPARE(w->EditVal->text(), QString());
            QCOMPARE(w->EditOrdem->text(), QStringLiteral("2"));
            QVERIFY(discoCheio.restaura());
        }
        // Exactly two messages arose while the disk was full; the last one is the error that names
        // the file, says it will be written later and asks for space to be freed.
        QCOMPARE(env.dialogs.messages().size(), 2);
        const kvr::MessageRequest aviso = env.dialogs.lastMessage();
        QCOMPARE(aviso.icon, kvr::MsgIcon::Error);
        for (const QString &parte : {arquivo, QStringLiteral("próxima alteração ou, no mais tardar, na saída do sistema"),
                                     QStringLiteral("Libere espaço")})
            QVERIFY2(aviso.text.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + aviso.text));
        // The file still holds only the card typed before the limit, even though the movement went
        // on to batch 8.
        QCOMPARE(registrosDoArquivo(arquivos::Movimento::kNome), QStringList{"123/6/7/99"});

        // With space back, the next card writes the whole movement without any new message, so the
        // file and the movement both hold all four records.
        digitaEnter(w->EditVal, comDigito(1011));
        QCOMPARE(env.dialogs.messages().size(), 2);
        const QStringList todas{"123/6/7/99", "456/" + CalculaDigito("456") + "/7/100",
                                "789/" + CalculaDigito("789") + "/8/1", "1011/" + CalculaDigito("1011") + "/8/2"};
        QCOMPARE(movimento(), todas);
        QCOMPARE(registrosDoArquivo(arquivos::Movimento::kNome), todas);
    }

    // Each row names one kind of removal and the movement expected afterwards.
    void exclusaoNaoGravadaConta_data()
    {
        QTest::addColumn<Exclusao>("exclusao");
        QTest::addColumn<QStringList>("fica");
        // Typing card 10 again repeats its 6/1 entry and removing it leaves cards 11 and 12;
        // removing batch 6 leaves only card 12; the discard leaves nothing.
        QTest::newRow("a card, EXCLUI") << Exclusao::Cartela << QStringList{"11/6/6/2", "12/4/7/1"};
        QTest::newRow("a batch, EXCLUI") << Exclusao::Lote << QStringList{"12/4/7/1"};
        QTest::newRow("the movement, DESCARTAR") << Exclusao::Descarte << QStringList{};
    }
    // A removal on a full disk counts as a typed card does: the movement shows it, one
    // box says it is kept and written later (never to try again), and the next card,
    // once there is room, writes the movement as it stands.
    void exclusaoNaoGravadaConta()
    {
        QFETCH(Exclusao, exclusao);
        QFETCH(QStringList, fica);
        SetupWindows env;
        poeNoMovimento(10, 8, 6, 1);
        poeNoMovimento(11, 6, 6, 2);
        poeNoMovimento(12, 4, 7, 1);
        TFormVal *w = env.val();
        // Batch 8, entry 1 is free, so the card typed at the end lands without a pair conflict.
        digitaEnter(w->EditLoteAt, "8");
        digitaEnter(w->EditOrdem, "1");
        const QString arquivo = env.folder.filePath(arquivos::Movimento::kNome);
        // The file content before the full disk is kept to show that no removal reached it.
        const QStringList antes = registrosDoArquivo(arquivos::Movimento::kNome);
        env.dialogs.clearRequests();
        {
            // A one-byte limit makes every data file write fail while the removal runs.
            LimiteDeArquivo discoCheio(1);   // no data file can be written
            QVERIFY(discoCheio.baixado());
            switch (exclusao) {
            case Exclusao::Cartela:
                digitaEnter(w->EditVal, QStringLiteral("108"));   // card 10, typed again
                QVERIFY(w->PanelDel->isVisible());
                QTest::keyClicks(w->EditDel, "EXCLUI");
                QTest::keyClick(w->EditDel, Qt::Key_Return);
                break;
            case Exclusao::Lote:
                clica(w->ButtonDelLote);
                digitaEnter(w->EditNumLote, "6");
                QTest::keyClicks(w->EditDelLote, "EXCLUI");
                QTest::keyClick(w->EditDelLote, Qt::Key_Return);
                break;
            case Exclusao::Descarte:
                env.dialogs.answerYes();
                clica(w->ButtonDelMov);
                digita(w->EditDesc, "DESCARTAR");
                clica(w->ButtonDescConfirma);
                break;
            }
            QVERIFY(discoCheio.restaura());
        }
        QCOMPARE(movimento(), fica);
        QCOMPARE(registrosDoArquivo(arquivos::Movimento::kNome), antes);
        // Only boxes with the Ok button alone are counted, which skips the Yes/No confirmation
        // asked in the discard row.
        QStringList caixas;
        for (const kvr::MessageRequest &m : env.dialogs.messages())
            if (m.buttons == kvr::MsgButtons::Ok)
                caixas << m.text;
        QCOMPARE(caixas.size(), 1);
        for (const QString &parte : {arquivo, QStringLiteral("O que foi lançado continua valendo"),
                                     QStringLiteral("na saída do sistema")})
            QVERIFY2(caixas.first().contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + caixas.first()));
        // The single box must not ask the user to try again, since the removal already counts.
        QVERIFY2(!caixas.first().contains(QStringLiteral("tente de novo")), qPrintable(caixas.first()));

        // After the limit is lifted, the next card rewrites the file to match the movement, which
        // has grown by exactly one record.
        digitaEnter(w->EditVal, QStringLiteral("1236"));
        QCOMPARE(registrosDoArquivo(arquivos::Movimento::kNome), movimento());
        QCOMPARE(movimento().size(), fica.size() + 1);
    }
};

// Creates the application object that the windows need and runs every private slot of TstFormVal
// as a test.
QTEST_MAIN(TstFormVal)
#include "tst_formval.moc"
