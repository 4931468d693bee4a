// Saving the movement, validation by range, look-up, removal of a saved card and the
// check-digit calculator.
#include "app/UnitMenu.h"
#include "platform/FailureText.h"
#include "support/LimiteDeArquivo.h"
#include "support/SetupWindows.h"

#include <QTableView>

#include <cstring>
#include <optional>

#include <sys/stat.h>

namespace {

// A trigger that refuses one card, as a failing disk or a broken database would.
void falhaNasCartelas(const QString &numeros)
{
    DM->DBRegLoc->exec(QStringLiteral("CREATE TRIGGER FALHA BEFORE INSERT ON VALIDADAS WHEN NEW.NUMERO IN (%1) "
                                      "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END;")
                           .arg(numeros));
}

void clicaLinha(QTableView *grid, int row)
{
    grid->scrollTo(grid->model()->index(row, 0));
    const QRect cell = grid->visualRect(grid->model()->index(row, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void faixa(TFormVal *w, const QString &de, const QString &ate)
{
    clica(w->BottonVF);
    QCOMPARE(w->focusWidget(), w->EditCI);
    digitaEnter(w->EditCI, de);
    digitaEnter(w->EditCF, ate);
    clica(w->ButtonFaixaConfirma);
}

// What refuses the movement file once the cards are in the database.
enum class Recusa { DiscoCheio, SomenteLeitura, Link };

// Lays the refusal when the first save has committed its cards (the step the data
// module tells), until desfaz() makes room, gives the write permission back or takes
// the link away.
class MovimentoRecusado {
public:
    MovimentoRecusado(Recusa recusa, const QString &arquivo) : m_recusa(recusa), m_arquivo(arquivo)
    {
        setPassoDeGravacao([this](const char *passo) {
            if (std::strcmp(passo, "depois do commit") == 0 && !m_usada) {
                m_usada = true;
                poe();
            }
        });
    }
    ~MovimentoRecusado()
    {
        setPassoDeGravacao({});
        desfaz();
    }
    MovimentoRecusado(const MovimentoRecusado &) = delete;
    MovimentoRecusado &operator=(const MovimentoRecusado &) = delete;

    bool posta() const { return m_posta; }
    void desfaz()
    {
        if (!m_posta)
            return;
        m_posta = false;
        switch (m_recusa) {
        case Recusa::DiscoCheio:
            m_limite.reset();
            break;
        case Recusa::SomenteLeitura:
            ::chmod(QFile::encodeName(m_arquivo).constData(), 0644);
            break;
        case Recusa::Link:
            QFile::remove(m_arquivo);
            break;
        }
    }

private:
    void poe()
    {
        switch (m_recusa) {
        case Recusa::DiscoCheio:
            m_limite.emplace(1);   // no file can grow past one byte
            m_posta = m_limite->baixado();
            break;
        case Recusa::SomenteLeitura:
            m_posta = ::chmod(QFile::encodeName(m_arquivo).constData(), 0444) == 0;
            break;
        case Recusa::Link:
            m_posta = QFile::remove(m_arquivo) && QFile::link(m_alheio.filePath("outro.cds"), m_arquivo);
            break;
        }
    }

    Recusa m_recusa;
    QString m_arquivo;
    std::optional<LimiteDeArquivo> m_limite;
    QTemporaryDir m_alheio;
    bool m_posta = false;
    bool m_usada = false;   // laid once, at the first save
};

} // namespace

Q_DECLARE_METATYPE(Recusa)

class TstSalvas : public QObject {
    Q_OBJECT
private slots:
    void salvaMovimento()
    {
        SetupWindows env;
        salvaNoBanco(20, 2, 1, 1);   // saved as the movement has it
        salvaNoBanco(30, 7, 9, 9);   // saved with another batch
        DM->QueryVal->close();
        DM->QueryVal->open();
        poeNoMovimento(10, 8, 1, 3);
        poeNoMovimento(20, 2, 1, 1);
        poeNoMovimento(30, 7, 1, 2);
        poeNoMovimento(1234, 3, 2, 15);
        TFormVal *w = env.val();
        clica(w->ButtonSalva);
        QVERIFY(env.dialogs.messages().isEmpty());
        QCOMPARE(salvasNoBanco(), (QStringList{"10/8/1/3", "20/2/1/1", "30/7/9/9", "1234/3/2/15"}));
        QCOMPARE(movimento(), QStringList{"30/7/1/2"});
        QCOMPARE(registrosDoArquivo(arquivos::Movimento::kNome), QStringList{"30/7/1/2"});
        QCOMPARE(w->PanelCV->text(), QStringLiteral("Validações salvas: 4"));
        QCOMPARE(DM->QueryVal->recordCount(), 4);

        // An empty movement: nothing runs, the count is refreshed.
        DM->TableVal->first();
        DM->TableVal->deleteRecord();
        salvaNoBanco(40, 0, 0, 0);
        clica(w->ButtonSalva);
        QCOMPARE(w->PanelCV->text(), QStringLiteral("Validações salvas: 5"));
    }

    void movimentoRecusadoAoSalvar_data()
    {
        QTest::addColumn<Recusa>("recusa");
        QTest::addColumn<QString>("remedio");
        QTest::addColumn<bool>("digitando");   // what writes the kept removal: a card typed, or "Salvar"
        QTest::newRow("full disk, Salvar again") << Recusa::DiscoCheio << "Libere espaço no disco" << false;
        QTest::newRow("full disk, a card typed") << Recusa::DiscoCheio << "Libere espaço no disco" << true;
        QTest::newRow("read-only file, Salvar again")
            << Recusa::SomenteLeitura << kvr::failureRemedy(kvr::FailureKind::ReadOnly) << false;
        QTest::newRow("symbolic link, Salvar again")
            << Recusa::Link << kvr::failureRemedy(kvr::FailureKind::SymbolicLink) << false;
    }
    // The cards reach the database but the movement file refuses their removal: one
    // box says they are saved, that their removal is kept and when it is written, and
    // what to do; "Salvar" while the file still refuses says that again, and once the
    // cause is gone "Salvar" (or any change of the movement) writes it.
    void movimentoRecusadoAoSalvar()
    {
        QFETCH(Recusa, recusa);
        QFETCH(QString, remedio);
        QFETCH(bool, digitando);
        SetupWindows env;
        salvaNoBanco(30, 7, 9, 9);   // saved with another batch: stays in the movement
        DM->QueryVal->close();
        DM->QueryVal->open();
        poeNoMovimento(10, 8, 1, 1);
        poeNoMovimento(30, 7, 1, 2);
        poeNoMovimento(1234, 3, 1, 3);
        const QStringList antes = registrosDoArquivo(arquivos::Movimento::kNome);
        const QString arquivo = env.folder.filePath(arquivos::Movimento::kNome);
        TFormVal *w = env.val();
        MovimentoRecusado recusado(recusa, arquivo);

        clica(w->ButtonSalva);
        QVERIFY(recusado.posta());
        QCOMPARE(env.dialogs.messages().size(), 1);
        const kvr::MessageRequest caixa = env.dialogs.lastMessage();
        QCOMPARE(caixa.icon, kvr::MsgIcon::Error);
        const QString texto = caixa.text;
        QVERIFY2(texto.startsWith(QStringLiteral("As 2 cartelas foram salvas nas validações e já valem para o sorteio.")),
                 qPrintable(texto));
        for (const QString &parte :
             {QStringLiteral("\"%1\" (a retirada das cartelas salvas do movimento)").arg(arquivo),
              QStringLiteral("será gravado na próxima alteração ou, no mais tardar, na saída do sistema")})
            QVERIFY2(texto.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + texto));
        QCOMPARE(texto.count(arquivo), 1);
        QCOMPARE(texto.count(remedio), 1);
        QVERIFY2(!texto.contains(QStringLiteral("tente de novo")), qPrintable(texto));
        if (texto.contains(QStringLiteral("Detalhe técnico")))
            QVERIFY2(texto.lastIndexOf(QStringLiteral("\n\n")) == texto.indexOf(QStringLiteral("\n\nDetalhe técnico")),
                     qPrintable(texto));
        QCOMPARE(salvasNoBanco(), (QStringList{"10/8/1/1", "30/7/9/9", "1234/3/1/3"}));
        QCOMPARE(movimento(), QStringList{"30/7/1/2"});
        QCOMPARE(w->PanelCV->text(), QStringLiteral("Validações salvas: 3"));

        // Still refused: said again, without claiming new cards.
        env.dialogs.clearRequests();
        clica(w->ButtonSalva);
        QCOMPARE(env.dialogs.messages().size(), 1);
        const QString denovo = env.dialogs.lastMessage().text;
        QVERIFY2(denovo.contains(QStringLiteral("\"%1\" (a retirada das cartelas salvas do movimento)").arg(arquivo))
                     && !denovo.contains(QStringLiteral("foram salvas")),
                 qPrintable(denovo));

        recusado.desfaz();
        if (recusa != Recusa::Link)
            QCOMPARE(registrosDoArquivo(arquivos::Movimento::kNome), antes);
        env.dialogs.clearRequests();
        if (digitando)
            digitaEnter(w->EditVal, QStringLiteral("1236"));
        else
            clica(w->ButtonSalva);
        QVERIFY2(env.dialogs.messages().isEmpty(), qPrintable(env.dialogs.messageTexts().join('|')));
        QCOMPARE(registrosDoArquivo(arquivos::Movimento::kNome), movimento());
        QCOMPARE(movimento().size(), digitando ? 2 : 1);
    }

    void saidaNomeiaARetiradaGuardada_data()
    {
        QTest::addColumn<bool>("digitando");   // a card typed after the refused "Salvar"
        QTest::addColumn<QString>("oQue");
        QTest::newRow("nothing typed after") << false << "a retirada das cartelas salvas do movimento";
        QTest::newRow("a card typed after")
            << true << "a retirada das cartelas salvas do movimento e o que foi digitado nele depois";
    }
    // "Salvar" whose movement file refuses the removal of the cards saved, then the
    // exit while the disk is still full: its question names what waits, the removal
    // of cards already saved (and what was typed after it), not typed cards alone.
    void saidaNomeiaARetiradaGuardada()
    {
        QFETCH(bool, digitando);
        QFETCH(QString, oQue);
        SetupWindows env;
        poeNoMovimento(10, 8, 1, 1);
        poeNoMovimento(1234, 3, 1, 2);
        const QString arquivo = env.folder.filePath(arquivos::Movimento::kNome);
        TFormVal *w = env.val();
        env.aplicacao.criaJanelas(Aplicacao::Menu);
        MovimentoRecusado recusado(Recusa::DiscoCheio, arquivo);
        clica(w->ButtonSalva);
        QVERIFY(recusado.posta());
        if (digitando)
            digitaEnter(w->EditVal, QStringLiteral("1236"));
        QCOMPARE(env.dialogs.messages().size(), digitando ? 2 : 1);
        w->close();

        env.dialogs.clearRequests();
        env.dialogs.answerYes().answerNo();
        QVERIFY(!FormMenu->close());
        QCOMPARE(env.dialogs.messages().size(), 2);
        const QString pergunta = env.dialogs.lastMessage().text;
        QVERIFY2(pergunta.contains(QStringLiteral("\"%1\" (%2)").arg(arquivo, oQue)), qPrintable(pergunta));
        QVERIFY2(pergunta.contains(QStringLiteral("Sair mesmo assim?")), qPrintable(pergunta));
    }

    // A card saved by another route since the list was fetched stays in the movement.
    void salvaComCartelaJaNoBanco()
    {
        SetupWindows env;
        poeNoMovimento(10, 8, 1, 3);
        poeNoMovimento(11, 6, 1, 4);
        TFormVal *w = env.val();
        salvaNoBanco(11, 6, 5, 5);
        clica(w->ButtonSalva);
        QVERIFY(env.dialogs.messages().isEmpty());
        QCOMPARE(movimento(), QStringList{"11/6/1/4"});
        QCOMPARE(salvasNoBanco(), (QStringList{"10/8/1/3", "11/6/5/5"}));
    }

    // Any failure but the taken card: everything rolls back, the reason is shown.
    void falhaNoMeioNaoSalvaNada()
    {
        SetupWindows env;
        poeNoMovimento(10, 8, 1, 1);
        poeNoMovimento(11, 6, 1, 2);
        poeNoMovimento(12, 4, 1, 3);
        falhaNasCartelas("11, 110");
        TFormVal *w = env.val();
        clica(w->ButtonSalva);
        QVERIFY2(env.dialogs.lastMessage().text.contains("disco cheio"), qPrintable(env.dialogs.lastMessage().text));
        QVERIFY(salvasNoBanco().isEmpty());
        QCOMPARE(movimento().size(), 3);
        QCOMPARE(registrosDoArquivo(arquivos::Movimento::kNome).size(), 3);

        faixa(w, "100", "120");
        QVERIFY(env.dialogs.lastMessage().text.contains("disco cheio"));
        QVERIFY(salvasNoBanco().isEmpty());
        QVERIFY(w->PanelFaixa->isVisible());
    }

    void faixaCompleta()
    {
        SetupWindows env;
        TFormVal *w = env.val();
        faixa(w, "99990", "99999");
        QVERIFY(env.dialogs.messages().isEmpty());
        QVERIFY(!w->PanelFaixa->isVisible());
        const QStringList salvas = salvasNoBanco();
        QCOMPARE(salvas.size(), 10);
        QCOMPARE(salvas.first(), QStringLiteral("99990/3/0/0"));
        QCOMPARE(salvas.last(), QStringLiteral("99999/7/0/0"));
        QCOMPARE(w->PanelCV->text(), QStringLiteral("Validações salvas: 10"));
        faixa(w, "30", "30");
        QCOMPARE(salvasNoBanco().size(), 11);
    }

    void faixaRecusada_data()
    {
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("letters") << "abc" << "5" << "Número da cartela inicial inválida. " << "Cartela inicial inválida.";
        QTest::newRow("first 0") << "0" << "5" << "Número da cartela inicial inválida. " << "Cartela inicial inválida.";
        QTest::newRow("last 100000") << "1" << "100000" << "Número da cartela final inválida. " << "Cartela final inválida.";
        QTest::newRow("last 100001") << "1" << "100001" << "Número da cartela maior que 100.000 " << "Cartelas inválidas.";
        QTest::newRow("reversed") << "9" << "8" << "Número da cartela final menor que a inicial. " << "Cartelas inválidas.";
    }
    void faixaRecusada()
    {
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(QString, texto);
        QFETCH(QString, titulo);
        SetupWindows env;
        TFormVal *w = env.val();
        faixa(w, de, ate);
        QCOMPARE(env.dialogs.messageTexts(), QStringList{texto});
        QCOMPARE(env.dialogs.lastMessage().caption, titulo);
        QVERIFY(w->PanelFaixa->isVisible());
        QVERIFY(salvasNoBanco().isEmpty());
    }

    // A range that meets a saved card keeps the cards before it, and they show at once.
    void faixaParaNaSalva()
    {
        SetupWindows env;
        salvaNoBanco(15, 4, 3, 8);
        DM->QueryVal->close();
        DM->QueryVal->open();
        TFormVal *w = env.val();
        faixa(w, "10", "20");
        QCOMPARE(env.dialogs.messageTexts(), QStringList{"Cartela já validada e salva. Lote=3. Ordem=8"});
        QCOMPARE(env.dialogs.lastMessage().caption, QStringLiteral("Verificação da validação"));
        QVERIFY(w->PanelFaixa->isVisible());
        QCOMPARE(salvasNoBanco().size(), 6);   // 10 to 14, and 15
        QCOMPARE(w->PanelCV->text(), QStringLiteral("Validações salvas: 6"));
        QCOMPARE(DM->QueryVal->fieldValue("NUMERO").toInt(), 15);
        QCOMPARE(w->GridValidadas->currentIndex().row(), DM->QueryVal->currentRow());
        QVERIFY(linhaAVista(w, w->GridValidadas, DM->QueryVal->currentRow()));   // the panel stays open beside it
    }

    // A card saved since the list was fetched stops the range at that card, with the
    // system's words, never the engine's.
    void faixaParaNaChavePrimaria()
    {
        SetupWindows env;
        TFormVal *w = env.val();
        salvaNoBanco(13, 0, 4, 2);
        faixa(w, "10", "20");
        QCOMPARE(env.dialogs.messageTexts(), QStringList{"Cartela já validada e salva. Lote=4. Ordem=2"});
        QCOMPARE(salvasNoBanco().size(), 4);   // 10 to 12, and 13
    }

    void faixaParaNoMovimento()
    {
        SetupWindows env;
        poeNoMovimento(60, 1, 1, 1);
        poeNoMovimento(55, 5, 3, 9);
        poeNoMovimento(70, 1, 1, 2);
        TFormVal *w = env.val();
        faixa(w, "50", "65");
        QCOMPARE(env.dialogs.messageTexts(), QStringList{"Cartela já validada nesta operação. Lote=3. Ordem=9"});
        QCOMPARE(DM->TableVal->fieldValue("Numero").toInt(), 55);
        QCOMPARE(salvasNoBanco().size(), 5);
        QCOMPARE(movimento().size(), 3);
    }

    void localiza()
    {
        SetupWindows env;
        for (int n = 1; n <= 60; ++n)
            salvaNoBanco(n * 100, 0, 1, n);
        DM->QueryVal->close();
        DM->QueryVal->open();
        poeNoMovimento(77, 1, 1, 9);
        TFormVal *w = env.val();
        clica(w->ButtonLoc);
        QCOMPARE(w->focusWidget(), w->EditLocCartela);
        for (const QString &typed : {QStringLiteral("abc"), QStringLiteral("77"), QStringLiteral("-1000")}) {
            env.dialogs.clearRequests();
            digita(w->EditLocCartela, typed);
            clica(w->ButtonLocaliza);
            QCOMPARE(env.dialogs.messageTexts(), QStringList{"Número de cartela não encontrado. Cartela não validada. "});
        }
        env.dialogs.clearRequests();
        digita(w->EditLocCartela, "400");
        clica(w->ButtonLocaliza);
        QVERIFY(env.dialogs.messages().isEmpty());
        QCOMPARE(DM->QueryVal->fieldValue("NUMERO").toInt(), 400);
        QCOMPARE(w->GridValidadas->currentIndex().row(), 3);
        QVERIFY(w->PanelLocaliza->isVisible());
        // The grid shows the row found, and the panel, still open, does not hide it:
        // a row already in sight, and one far down the list.
        for (const int row : {10, 49}) {
            digita(w->EditLocCartela, QString::number((row + 1) * 100));
            clica(w->ButtonLocaliza);
            QCOMPARE(w->GridValidadas->currentIndex().row(), row);
            QVERIFY(w->PanelLocaliza->isVisible());
            QVERIFY2(linhaAVista(w, w->GridValidadas, row), qPrintable(QString::number(row)));
        }
        clica(w->ButtonLocSai);
        QVERIFY(!w->PanelLocaliza->isVisible());
    }

    void retira()
    {
        SetupWindows env;
        TFormVal *w = env.val();
        clica(w->ButtonRem);   // nothing saved: no panel
        QVERIFY(!w->PanelDelVal->isVisible());

        salvaNoBanco(100, 3, 1, 1);
        salvaNoBanco(200, 5, 1, 2);
        salvaNoBanco(300, 7, 2, 1);
        DM->QueryVal->close();
        DM->QueryVal->open();
        clicaLinha(w->GridValidadas, 1);
        clica(w->ButtonRem);
        QVERIFY(w->PanelDelVal->isVisible());
        QCOMPARE(w->LabelCartval->text(), QStringLiteral("200-5"));
        QCOMPARE(w->LabelLoteVal->text(), QStringLiteral("1"));
        QCOMPARE(w->LabelLanVal->text(), QStringLiteral("2"));
        QCOMPARE(w->focusWidget(), w->EditDelVal);
        QTest::keyClicks(w->EditDelVal, "nao");
        QTest::keyClick(w->EditDelVal, Qt::Key_Return);
        QVERIFY(!w->PanelDelVal->isVisible());
        QCOMPARE(salvasNoBanco().size(), 3);

        // The word, then a click on another row: the card the panel showed goes.
        clica(w->ButtonRem);
        QTest::keyClicks(w->EditDelVal, " exclui ");
        clicaLinha(w->GridValidadas, 2);
        QCOMPARE(salvasNoBanco(), (QStringList{"100/3/1/1", "300/7/2/1"}));
        QCOMPARE(w->PanelCV->text(), QStringLiteral("Validações salvas: 2"));
    }

    void calculadora()
    {
        SetupWindows env;
        TFormVal *w = env.val();
        clica(w->ButtonDigito);   // empty: nothing
        QVERIFY(env.dialogs.messages().isEmpty());
        digita(w->EditVal, " 1234 ");
        clica(w->ButtonDigito);
        QCOMPARE(env.dialogs.messageTexts(), QStringList{"O dígito da cartela 1234 é 3"});
        QCOMPARE(env.dialogs.lastMessage().caption, QStringLiteral("Cálculo do dígito da cartela"));
        QCOMPARE(w->focusWidget(), w->EditVal);
        digita(w->EditVal, "12a");
        clica(w->ButtonDigito);
        QCOMPARE(env.dialogs.lastMessage().text,
                 QStringLiteral("A cartela só pode ter algarismos: digite o número da cartela sem o dígito."));
        QVERIFY(movimento().isEmpty());
    }

    void contagem()
    {
        SetupWindows env;
        poeNoMovimento(10, 8, 1, 1);
        salvaNoBanco(5, 5, 0, 0);
        DM->QueryVal->close();
        DM->QueryVal->open();
        TFormVal *w = env.val();
        w->PanelCV->setText(QString());
        clica(w->PanelMV);
        QCOMPARE(w->PanelCV->text(), QStringLiteral("Validações salvas: 1"));
    }
};

QTEST_MAIN(TstSalvas)
#include "tst_salvas.moc"
