// The draw window driven as the operator drives it: prizes, balls, cancels, the
// automatic draw, the winner check and its file, the card check.
#include "ConferenciaLiteral.h"
#include "DrawFixture.h"

#include "core/UnitProc.h"
#include "support/TextFit.h"
#include "draw/logic/Conferencia.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

namespace {

// Builds the seven-slot call row as the window shows it: the latest call first, then each label of
// LabelAF in order. After calls 1 to 8 it reads 08, 07, …, 02, so the oldest call has dropped off
// the row.
QStringList fila(TFormSorteio *w)
{
    QStringList l{w->LabelUltima->text()};
    for (QLabel *label : w->LabelAF)
        l.append(label->text());
    return l;
}

// Looks through the winners file of the given prize for the first record whose Numero equals
// numero and returns its campo field. When no record matches, it returns a marker text rather than
// an empty string, so a failed comparison shows that the record was absent rather than blank.
QString detalhe(int premio, const QString &numero, arquivos::Ganha::Campo campo)
{
    for (const kvr::DataSetRecord &r : DrawFixture::ganhadores(premio).records)
        if (r[arquivos::Ganha::Numero].toString() == numero)
            return r[campo].toString();
    return QStringLiteral("<sem registro>");
}

} // namespace

// Qt Test class: each slot ending in _data feeds rows to the slot of the same name without the
// suffix, and QFETCH reads those rows back by column name.
class TestSorteio : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test function, so whatever CarregaTodasCartelas loads is shared
    // by every test below. numerosDoCartao and Cartela read card numbers that depend on it.
    void initTestCase() { CarregaTodasCartelas(); }

    void aberturaMostraOEstadoInicial();
    void umPremioInteiro_data();
    void umPremioInteiro();
    void contagensESonsDaSelecao();
    void janelaIgualALiteral_data();
    void janelaIgualALiteral();
    void inicioGravadoEFiguraDoPremio();
    void entradaDaPedra_data();
    void entradaDaPedra();
    void cliquesNoQuadro();
    void limpaSorteioDeixaOQueNaoLimpa();
    void filaECancelamentos();
    void reselecaoRefazQuadroFilaEInicio_data();
    void reselecaoRefazQuadroFilaEInicio();
    void reinicioDoPremio();
    void chancesInvalidas();
    void duploCliqueForaDasLinhas();
    void sessentaChamadasSemFicarNumeroPendente();
    void conferenciaDeCartela_data();
    void conferenciaDeCartela();
    void pedraDepoisDeUmPainel_data();
    void pedraDepoisDeUmPainel();
    void legendaDoPremioNumaLinha_data();
    void legendaDoPremioNumaLinha();
};

// A freshly opened window, with no prize selected: its size and title, a disabled board and entry
// box, and only the lucky-spin panel enabled.
void TestSorteio::aberturaMostraOEstadoInicial()
{
    // The constructor argument is the prize's chances text; abre shows the window over the
    // fixture's data.
    DrawFixture f(QStringLiteral("Dupla chance"));
    f.abre();
    TFormSorteio *w = f.w;
    QCOMPARE(w->windowTitle(), QStringLiteral("Sorteio - Dupla chance"));
    QCOMPARE(w->size(), QSize(1040, 685));
    QCOMPARE(w->PanelSel->text(), QStringLiteral("Dê um clique duplo num prêmio para selecionar"));
    QVERIFY(!w->PanelPedras->isEnabled());
    QVERIFY(!w->EditNumSort->isEnabled());
    QVERIFY(!w->PanelCan->isEnabled() && !w->PanelCC->isEnabled() && !w->PanelCG->isEnabled());
    QVERIFY(w->PanelRS->isEnabled());
    // Each of the 60 board numbers has the object name P<n>, a two-digit text (7 shows as "07")
    // and starts silver.
    for (int n = 1; n <= 60; ++n) {
        QCOMPARE(w->P[n]->objectName(), QStringLiteral("P%1").arg(n));
        QCOMPARE(w->P[n]->text(), QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
        QCOMPARE(f.cor(QStringLiteral("P%1").arg(n)), TFormSorteio::kPrata);
    }
    // Ten columns of six, numbered down the columns.
    QCOMPARE(w->P[2]->x(), w->P[1]->x());
    // P2 sits under P1 and P7 starts the next column at P1's height, so each column holds six
    // numbers.
    QVERIFY(w->P[2]->y() > w->P[1]->y());
    QCOMPARE(w->P[7]->y(), w->P[1]->y());
    QVERIFY(w->P[7]->x() > w->P[1]->x());
    QVERIFY(!f.componente<QLabel>(QStringLiteral("LabelF"))->isVisible());
    for (const char *name : {"PanelConf", "PanelGanha", "PanelRod", "PanelApresenta"})
        QVERIFY(!f.componente<QWidget>(QString::fromLatin1(name))->isVisible());

    // The disabled board still reads: dark numbers on silver, the start line on red.
    const QImage p1 = w->P[1]->grab().toImage();
    // Counts dark pixels (lightness under 100) inside a 4-pixel margin of P1's grab. More than 20
    // of them means the digits still show on the disabled board.
    int tinta = 0;
    for (int y = 4; y < p1.height() - 4; ++y)
        for (int x = 4; x < p1.width() - 4; ++x)
            tinta += p1.pixelColor(x, y).lightness() < 100;
    QVERIFY2(tinta > 20, "the numbers of the disabled board are not readable");
    const QImage quadro = w->PanelPedras->grab().toImage();
    // PanelInicio's geometry is read as coordinates inside the board's grab, so the start line is
    // expected to lie within PanelPedras. The 4,4 offset keeps the sample off its border.
    const QColor inicio = quadro.pixelColor(w->PanelInicio->geometry().topLeft() + QPoint(4, 4));
    // Red above 150 with green below 100 is taken as red; on failure the sampled colour's name is
    // printed.
    QVERIFY2(inicio.red() > 150 && inicio.green() < 100, qPrintable(inicio.name()));
    // The title panel's hint fits in it.
    QVERIFY(w->PanelApresenta->rect().contains(f.componente<QLabel>(QStringLiteral("Label20"))->geometry()));
}

void TestSorteio::umPremioInteiro_data()
{
    // The second column is the letter expected after each winner's number: none for a single
    // chance, "A" for two or three chances.
    QTest::addColumn<QString>("chances");
    QTest::addColumn<QString>("letra");
    QTest::newRow("Única") << "Única" << "";
    QTest::newRow("Dupla chance") << "Dupla chance" << "A";
    QTest::newRow("Tripla chance") << "Tripla chance" << "A";
}

// 16 and 17 calls, two winners in one check, the sounds, the winners' details kept
// when the prize is selected again, and the winning ball cancelled.
void TestSorteio::umPremioInteiro()
{
    QFETCH(QString, chances);
    QFETCH(QString, letra);
    // Two prizes and three validated cards given as number, batch and entry. Card 1234's batch 3
    // and entry 15 come back in the winners file below.
    DrawFixture f(chances, 2, {{1234, 3, 15}, {7, 12345, 1000}, {99999, 1, 1}});
    TFormSorteio *w = f.w;
    f.abre();
    f.habilita(1);

    // Calls: every number of the first cards of 1234 and 7, a number both hold last.
    const QList<int> a = numerosDoCartao(1234, 0);
    const QList<int> b = numerosDoCartao(7, 0);
    // comum ends as the last number of a that b also holds. It is held back until the very end so
    // that both cards complete on the same call.
    int comum = 0;
    for (int n : a)
        if (b.contains(n))
            comum = n;
    QVERIFY2(comum, "the two cards share no number");
    QList<int> chamadas;
    // The union of both cards without repeats and without comum, with comum appended last. If the
    // cards share 3 numbers, that gives 20 + 20 - 3 = 37 calls, the two other shared numbers among
    // the earlier ones.
    for (int n : a + b)
        if (n != comum && !chamadas.contains(n))
            chamadas.append(n);
    chamadas.append(comum);
    // a alone has 20 distinct numbers, so the walk always has at least 20 calls.
    QVERIFY(chamadas.size() >= 20);

    // The first 16 calls leave every count blank. The winners file already exists on disk, but it
    // holds no record.
    for (int i = 0; i < 16; ++i)
        f.chama(chamadas[i]);
    QCOMPARE(w->PanelTC->text(), QStringLiteral("16"));
    for (QLabel *l : {w->PanelF3, w->PanelF2, w->PanelF1, w->PanelGanhou})
        QVERIFY(l->text().isEmpty());
    QVERIFY(QFile::exists(f.folder->filePath(arquivos::Ganha::nome(1))));
    QCOMPARE(DrawFixture::ganhadores(1).records.size(), size_t(0));

    // Every call but comum. After each one, the shown counts must match sorteio::confere run over
    // the same validated cards.
    for (int i = 16; i < chamadas.size() - 1; ++i) {
        f.chama(chamadas[i]);
        // The counts shown are those of the check over the validated cards.
        const sorteio::ResultadoConferencia r = sorteio::confere(w->listaValidadas(), w->estado().mascara(),
                                                                 w->estado().quantidade(), w->estado().quantidade() ? (chances == "Única" ? 1 : chances == "Dupla chance" ? 2 : 3) : 0);
        QCOMPARE(w->PanelF3->text(), r.faltam3 ? QString::number(r.faltam3) : QString());
        QCOMPARE(w->PanelF1->text(), r.falta1 ? QString::number(r.falta1) : QString());
    }
    // With only comum left, both first cards lack one number, so "missing one" cannot be blank.
    QVERIFY(!w->PanelF1->text().isEmpty());
    QVERIFY(w->PanelGanhou->text().isEmpty() || letra.isEmpty() == false);
    f.sounds->clear();

    // comum completes card 1234's and card 7's first cards in one check.
    f.chama(comum);
    // The winner numbers as the file stores them, each followed by a space and the chance letter
    // of the row.
    const QStringList esperados{QStringLiteral("000007-8 ") + letra, QStringLiteral("001234-3 ") + letra};
    QStringList obtidos = DrawFixture::numerosGanhadores(1);
    for (const QString &e : esperados)
        QVERIFY2(obtidos.contains(e), qPrintable(obtidos.join(QLatin1Char('|'))));
    // The file's winner numbers must already be in sorted order; the lambda sorts a copy to
    // compare against.
    QCOMPARE(obtidos, [&] { QStringList s = obtidos; s.sort(); return s; }());
    QCOMPARE(w->PanelGanhou->text(), QString::number(obtidos.size()));
    QVERIFY(w->PanelGanha->isVisible());
    // A winner closes the prize: the board and the entry box are disabled, the situation reads
    // "Encerrado" on screen and on file, and the selection panel offers to enable the draw again.
    QVERIFY(!w->PanelPedras->isEnabled() && !w->EditNumSort->isEnabled());
    QCOMPARE(w->PanelSituacao->text(), QStringLiteral("Encerrado"));
    QCOMPARE(w->PanelSel->text(), QStringLiteral("Habilitar o sorteio do 1o. prêmio: "));
    QCOMPARE(DrawFixture::campoPremio(1, campo::kSituacao).toString(), QStringLiteral("Encerrado"));
    // "fimjogo.wav" once, started last.
    QVERIFY(!f.sounds->names().isEmpty());
    QCOMPARE(f.sounds->names().last(), QStringLiteral("fimjogo.wav"));
    QCOMPARE(f.sounds->names().count(QStringLiteral("fimjogo.wav")), 1);
    // The winner records: numbers, the real batch and entry (not cut to 4 and 3 digits).
    using arquivos::Ganha;
    // Card 1234's record holds its 20 numbers as two-digit texts, in the same order as a. Batch
    // 12345 and entry 1000 must come back whole, since they would not fit in 4 and 3 digits.
    for (const kvr::DataSetRecord &r : DrawFixture::ganhadores(1).records) {
        if (r[Ganha::Numero].toString() == esperados[1]) {
            for (int k = 0; k < 20; ++k)
                QCOMPARE(r[Ganha::N1 + k].toString(), QStringLiteral("%1").arg(a[k], 2, 10, QLatin1Char('0')));
            QCOMPARE(r[Ganha::Lote].toInt(), 3);
            QCOMPARE(r[Ganha::Lan].toInt(), 15);
        } else if (r[Ganha::Numero].toString() == esperados[0]) {
            QCOMPARE(r[Ganha::Lote].toInt(), 12345);
            QCOMPARE(r[Ganha::Lan].toInt(), 1000);
        }
    }
    // The winners grid and the edits show the file.
    QCOMPARE(w->GridGanha->model()->rowCount(), obtidos.size());
    QCOMPARE(w->DBEdit[1]->text().size(), 2);

    // The report window writes a winner's details; selecting the prize again keeps them.
    escreveDetalhes(1, esperados[0], QStringLiteral("Maria José"));
    f.sounds->clear();
    // Answering No to the restart question keeps the prize's calls. The check runs again, and the
    // winner records, with the details just written, must survive it.
    f.dialogs->answerNo();
    f.seleciona(1);
    QCOMPARE(DrawFixture::numerosGanhadores(1), obtidos);
    QCOMPARE(detalhe(1, esperados[0], arquivos::Ganha::Nome), QStringLiteral("Maria José"));
    QCOMPARE(detalhe(1, esperados[0], arquivos::Ganha::Cidade), QStringLiteral("Lagoa"));
    QVERIFY(w->PanelGanha->isVisible());
    // The sound list was cleared before selecting, so this single "fimjogo.wav" was started by the
    // new selection's check.
    QCOMPARE(f.sounds->names().count(QStringLiteral("fimjogo.wav")), 1);   // armed again by the selection

    // Cancelling the winning ball: no winner, the prize stays closed.
    f.dialogs->answerYes();
    FormSorteio->PanelCanClick();
    QCOMPARE(w->estado().quantidade(), chamadas.size() - 1);
    QVERIFY(!w->estado().chamado(comum));
    QCOMPARE(DrawFixture::ganhadores(1).records.size(), size_t(0));
    QVERIFY(w->PanelGanhou->text().isEmpty());
    QVERIFY(!w->PanelGanha->isVisible());
    QCOMPARE(w->PanelSituacao->text(), QStringLiteral("Encerrado"));
    QVERIFY(!w->PanelPedras->isEnabled());
    // The cancelled number's D field goes back to "N" and its H field to ten spaces.
    QCOMPARE(DrawFixture::campoPremio(1, campo::d(comum)).toString(), QStringLiteral("N"));
    QCOMPARE(DrawFixture::campoPremio(1, campo::h(comum)).toString(), QString(10, QLatin1Char(' ')));
    // "Cartelas ganhadoras" with no winner does nothing.
    DrawFixture::clica(w->PanelCG);
    QVERIFY(!w->PanelGanha->isVisible());
}

// The counts start at the 17th call; each sound plays once per selection of the
// prize, even when the count falls back to zero, and a check that finds both due
// starts "fimjogo.wav" last.
void TestSorteio::contagensESonsDaSelecao()
{
    // One prize, a single chance, and two validated cards.
    DrawFixture f(QStringLiteral("Única"), 1, {{1234, 1, 1}, {7, 1, 2}});
    TFormSorteio *w = f.w;
    f.abre();
    f.habilita(1);
    const QList<int> a = numerosDoCartao(1234, 0);
    const QList<int> b = numerosDoCartao(7, 0);
    int fora = 0;   // a number of card 7 that card 1234 lacks: never called
    for (int n : b)
        if (!a.contains(n))
            fora = n;
    QVERIFY(fora);
    // Card 7 without fora has 19 numbers, so called in order it passes through missing three, two
    // and one without ever winning.
    QList<int> deB = b;
    deB.removeOne(fora);
    auto contagens = [w] {
        return QStringList{w->PanelF3->text(), w->PanelF2->text(), w->PanelF1->text(), w->PanelGanhou->text()};
    };

    for (int i = 0; i < 16; ++i)
        f.chama(deB[i]);
    // After 16 calls nothing shows. The 17th leaves card 7 missing three numbers (20 - 17), the
    // 18th missing two, and the 19th missing one.
    QCOMPARE(contagens(), QStringList(4, QString()));
    f.chama(deB[16]);
    QCOMPARE(contagens(), (QStringList{"1", "", "", ""}));
    f.chama(deB[17]);
    QCOMPARE(contagens(), (QStringList{"", "1", "", ""}));
    // Missing two plays nothing; the first time a card is missing one, "sompedra.wav" plays.
    QVERIFY(f.sounds->names().isEmpty());
    f.chama(deB[18]);
    QCOMPARE(contagens(), (QStringList{"", "", "1", ""}));
    QCOMPARE(f.sounds->names(), QStringList{"sompedra.wav"});

    // Back to no card missing one, then missing one again: no second sound.
    f.dialogs->answerYes();
    // Cancelling deB[18] puts card 7 back at missing two. Calling it again reaches missing one a
    // second time, but the sound list stays at one entry, since each sound plays once per
    // selection.
    DrawFixture::clica(w->PanelCan);
    QCOMPARE(contagens(), (QStringList{"", "1", "", ""}));
    f.chama(deB[18]);
    QCOMPARE(contagens(), (QStringList{"", "", "1", ""}));
    QCOMPARE(f.sounds->names(), QStringList{"sompedra.wav"});

    // Calling the rest of card 1234 makes it win, while card 7 still lacks fora. "fimjogo.wav"
    // follows "sompedra.wav".
    for (int n : a)
        if (!w->estado().chamado(n))
            f.chama(n);
    QCOMPARE(w->PanelGanhou->text(), QStringLiteral("1"));
    QCOMPARE(DrawFixture::numerosGanhadores(1), QStringList{QStringLiteral("001234-3 ")});
    QCOMPARE(f.sounds->names(), (QStringList{"sompedra.wav", "fimjogo.wav"}));

    // Selected again: one check finds card 7 missing one and card 1234 winning.
    f.sounds->clear();
    f.dialogs->answerNo();
    f.seleciona(1);
    QCOMPARE(w->PanelF1->text(), QStringLiteral("1"));
    QCOMPARE(w->PanelGanhou->text(), QStringLiteral("1"));
    QCOMPARE(f.sounds->names(), (QStringList{"sompedra.wav", "fimjogo.wav"}));
}

// "Sorteio iniciado" reaches the file when the draw is enabled; a prize picture
// that does not load leaves its place empty and the selection goes on; a ball is
// written to the selected prize's record wherever the prize states stand.
void TestSorteio::janelaIgualALiteral_data()
{
    QTest::addColumn<QString>("chances");
    QTest::addColumn<quint32>("semente");
    QTest::addColumn<int>("numChances");
    // Each row has its own random seed, so the walk is the same on every run, and the number of
    // chances fed to the literal check.
    QTest::newRow("Única") << "Única" << 5u << 1;
    QTest::newRow("Dupla chance") << "Dupla chance" << 61u << 2;
    QTest::newRow("Tripla chance") << "Tripla chance" << 907u << 3;
}

// Random validated cards (with numbers that have no series) and a random walk of
// balls typed and cancelled up to all 60: after every step the counts shown and the
// winners file on disk are those of the literal check.
void TestSorteio::janelaIgualALiteral()
{
    QFETCH(QString, chances);
    QFETCH(quint32, semente);
    QFETCH(int, numChances);
    QRandomGenerator rng(semente);
    // Three fixed entries with numbers 0, 100000 and 150000, outside 1 to 99999. They are followed
    // by 300 distinct random numbers in 1 to 99999, each with a random batch and entry, for 303
    // entries in all.
    QList<Validada> validadas{{0, 1, 1}, {100000, 1, 2}, {150000, 1, 3}};
    std::vector<sorteio::Validacao> linhas;
    QSet<int> numeros;
    // Duplicates drawn by the generator are skipped, so the loop runs until exactly 300 distinct
    // numbers are in.
    while (numeros.size() < 300) {
        const int n = int(rng.bounded(1, 100000));
        if (!numeros.contains(n)) {
            numeros.insert(n);
            validadas.append({n, int(rng.bounded(0, 10000)), int(rng.bounded(0, 1000))});
        }
    }
    // The same entries in the form the literal check takes, so the window and the reference see
    // identical input.
    for (const Validada &v : validadas)
        linhas.push_back({v.numero, v.lote, v.lan});
    DrawFixture f(chances, 1, validadas);
    TFormSorteio *w = f.w;
    f.abre();
    f.habilita(1);

    // Indexed by ball number 1 to 60; slot 0 is never set.
    std::array<bool, 61> pedras{};
    std::vector<int> chamadas;
    bool cancelou = false;
    // The loop ends only when 60 balls are held. Cancels take one back, so the walk runs more than
    // 60 steps.
    while (chamadas.size() < 60) {
        if (w->PanelSel->text().startsWith(QLatin1String("Habilitar")))
            DrawFixture::clica(w->PanelSel);   // closed by a winner: enabled again
        // With calls made, about one step in five cancels the latest ball. A cancel never follows
        // another cancel, so each cancel takes back a ball just called.
        if (!chamadas.empty() && !cancelou && rng.bounded(5) == 0) {
            f.dialogs->answerYes();
            DrawFixture::clica(w->PanelCan);
            pedras[chamadas.back()] = false;
            chamadas.pop_back();
            cancelou = true;
        } else {
            // Draws until it finds an uncalled number. Fewer than 60 are held here, so the loop
            // ends.
            int n;
            do
                n = int(rng.bounded(1, 61));
            while (pedras[n]);
            f.chama(n);
            pedras[n] = true;
            chamadas.push_back(n);
            cancelou = false;
        }
        // The expected counts and winners are recomputed from scratch after every step and
        // compared with the panels and with the winners file on disk.
        const literal::Contagem esperado = literal::conferenciaLiteral(linhas, pedras, int(chamadas.size()), numChances);
        auto texto = [](int n) { return n ? QString::number(n) : QString(); };
        QCOMPARE(w->PanelTC->text(), QString::number(chamadas.size()));
        QCOMPARE(w->PanelF3->text(), texto(esperado.f3));
        QCOMPARE(w->PanelF2->text(), texto(esperado.f2));
        QCOMPARE(w->PanelF1->text(), texto(esperado.f1));
        QCOMPARE(w->PanelGanhou->text(), texto(int(esperado.ganhadores.size())));
        const kvr::DataSetTable arquivo = DrawFixture::ganhadores(1);
        QCOMPARE(int(arquivo.records.size()), int(esperado.ganhadores.size()));
        // The winners file must list the same records as the literal check, in the same order,
        // with the 20 numbers, the batch and the entry of each.
        for (qsizetype i = 0; i < esperado.ganhadores.size(); ++i) {
            const kvr::DataSetRecord &r = arquivo.records[size_t(i)];
            const literal::Registro &e = esperado.ganhadores[i];
            QCOMPARE(r[arquivos::Ganha::Numero].toString(), e.numero);
            for (int k = 0; k < 20; ++k)
                QCOMPARE(r[arquivos::Ganha::N1 + k].toString(), e.dezenas[k]);
            QCOMPARE(r[arquivos::Ganha::Lote].toInt(), e.lote);
            QCOMPARE(r[arquivos::Ganha::Lan].toInt(), e.lan);
        }
    }
    // At 60 calls every card in play wins.
    QCOMPARE(w->PanelGanhou->text(), QString::number(300 * numChances));
}

void TestSorteio::inicioGravadoEFiguraDoPremio()
{
    // Two prizes. The first prize's picture file holds text, and the second's holds PNG data under
    // a .jpg name.
    DrawFixture f(QStringLiteral("Única"), 2);
    TFormSorteio *w = f.w;
    QVERIFY(f.folder->write(QStringLiteral("PrimeiroPremio.jpg"), QByteArray("não é uma figura")));
    QImage png(40, 30, QImage::Format_RGB32);
    png.fill(Qt::darkGreen);
    QVERIFY(png.save(f.folder->filePath(QStringLiteral("SegundoPremio.jpg")), "PNG"));
    f.abre();
    f.habilita(1);
    // The unreadable picture raises no message and leaves the picture empty, while enabling the
    // draw writes "Sorteio iniciado" before any ball.
    QVERIFY(f.dialogs->messages().isEmpty());
    QVERIFY(w->ImagePremio->pixmap().isNull());
    QCOMPARE(DrawFixture::campoPremio(1, campo::kSituacao).toString(), QStringLiteral("Sorteio iniciado"));

    // Closed before any ball, the report opened: the prize is still started.
    w->close();
    DM->reabreParaRelatorio();
    f.abre();
    f.dialogs->answerNo();
    f.seleciona(1);
    QCOMPARE(w->PanelSituacao->text(), QStringLiteral("Sorteio iniciado"));

    f.seleciona(2);
    // The second prize's picture loads from its content even though the file name ends in .jpg.
    QVERIFY(!w->ImagePremio->pixmap().isNull());
    f.habilita(1, true);
    // After enabling prize 1 again, the sort table's current record is moved to prize 2. The ball
    // called next must still go to prize 1's record, leaving prize 2's D7 at "N" and prize 2
    // waiting.
    QVERIFY(DM->TableSort->locate(QStringLiteral("Premio"), {2}));
    f.chama(7);
    QCOMPARE(DrawFixture::campoPremio(1, campo::d(7)).toString(), QStringLiteral("S"));
    QCOMPARE(DrawFixture::campoPremio(2, campo::d(7)).toString(), QStringLiteral("N"));
    QCOMPARE(DrawFixture::campoPremio(2, campo::kSituacao).toString(), QStringLiteral("Aguardando"));
}

void TestSorteio::entradaDaPedra_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("chamadas");
    // Rows with 0 calls expect the text to stay in the box, except the empty row, which stays
    // empty.
    QTest::addColumn<QString>("fica");   // text left in the box
    QTest::newRow("7") << "7" << 1 << "";
    QTest::newRow("brancos em volta") << " 7 " << 1 << "";
    QTest::newRow("0") << "0" << 0 << "0";
    QTest::newRow("61") << "61" << 0 << "61";
    QTest::newRow("letras") << "abc" << 0 << "abc";
    QTest::newRow("vazio") << "" << 0 << "";
    QTest::newRow("-5") << "-5" << 0 << "-5";
    QTest::newRow("99 respondido Não") << "99" << 0 << "99";
}

void TestSorteio::entradaDaPedra()
{
    QFETCH(QString, texto);
    QFETCH(int, chamadas);
    QFETCH(QString, fica);
    DrawFixture f;
    // A fixed clock, so the start line and the H7 field read 20:10:05.
    sorteio::setRelogio([] { return QTime(20, 10, 5); });
    f.abre();
    f.habilita(1);
    // Only the 99 row gets a prepared answer, No. Every other row must raise no dialog at all, as
    // checked through hadUnexpected.
    if (texto == QLatin1String("99"))
        f.dialogs->answerNo();
    f.digita(f.w->EditNumSort, texto);
    QCOMPARE(f.w->estado().quantidade(), chamadas);
    QCOMPARE(f.w->EditNumSort->text(), fica);
    QVERIFY(!f.dialogs->hadUnexpected());
    if (chamadas) {
        QCOMPARE(f.cor(QStringLiteral("P7")), TFormSorteio::kAmarelo);
        QCOMPARE(f.w->PanelTC->text(), QStringLiteral("1"));
        QCOMPARE(f.w->LabelUltima->text(), QStringLiteral("07"));
        QCOMPARE(f.w->PanelInicio->text(), QStringLiteral("Inicio do sorteio 20:10:05"));
        QCOMPARE(DrawFixture::campoPremio(1, campo::d(7)).toString(), QStringLiteral("S"));
        QCOMPARE(DrawFixture::campoPremio(1, campo::h(7)).toString(), QStringLiteral("20:10:05"));
        // Each call is kept in "Pedras" as two digits and a space: one call gives "07 ", and 19
        // calls give 57 characters.
        QCOMPARE(DrawFixture::campoPremio(1, QStringLiteral("Pedras")).toString(), QStringLiteral("07 "));
        QCOMPARE(DrawFixture::campoPremio(1, campo::kSituacao).toString(), QStringLiteral("Sorteio iniciado"));
        QCOMPARE(f.w->focusWidget(), f.w->EditNumSort);
        // The same number again: the box empties and nothing else changes.
        f.digita(f.w->EditNumSort, QStringLiteral("7"));
        QCOMPARE(f.w->estado().quantidade(), 1);
        QVERIFY(f.w->EditNumSort->text().isEmpty());
    }
}

void TestSorteio::cliquesNoQuadro()
{
    DrawFixture f;
    f.abre();
    // Selected but not enabled, so the click on P12 calls nothing.
    f.seleciona(1);
    // Not enabled: the board takes no click.
    DrawFixture::clica(f.w->P[12]);
    QCOMPARE(f.w->estado().quantidade(), 0);
    DrawFixture::clica(f.w->PanelSel);
    // The 7 typed without Enter is not called. The click on P12 calls 12, and a second click on
    // the yellow P12 adds nothing.
    QTest::keyClicks(f.w->EditNumSort, QStringLiteral("7"));   // typed, no Enter
    DrawFixture::clica(f.w->P[12]);
    QCOMPARE(f.w->estado().ordem(), (std::vector<int>{12}));
    DrawFixture::clica(f.w->P[12]);   // already yellow
    QCOMPARE(f.w->estado().quantidade(), 1);
    // A click on "Sorteio habilitado" stops the draw of the prize.
    DrawFixture::clica(f.w->PanelSel);
    QVERIFY(!f.w->PanelPedras->isEnabled());
    DrawFixture::clica(f.w->P[13]);
    QCOMPARE(f.w->estado().quantidade(), 1);
}

// "Sorteio" from the main window clears the board, counters and row, closes the
// winners file, and leaves the prize caption and the start line.
void TestSorteio::limpaSorteioDeixaOQueNaoLimpa()
{
    DrawFixture f(QStringLiteral("Única"), 1, {{1234, 1, 1}});
    f.abre();
    // quaseGanha leaves prize 1 with 19 calls on file, which the "Pedras" length checked below
    // confirms.
    const QList<int> a = f.quaseGanha(1);
    QVERIFY(DM->TableGanha->active());
    const QString inicio = f.w->PanelInicio->text();
    // LimpaSorteio is called directly with a null sender.
    f.w->LimpaSorteio(nullptr);
    for (int n = 1; n <= 60; ++n)
        QCOMPARE(f.cor(QStringLiteral("P%1").arg(n)), TFormSorteio::kPrata);
    for (QLabel *l : {f.w->PanelTC, f.w->PanelF1, f.w->PanelGanhou, f.w->PanelChances, f.w->PanelSituacao, f.w->LabelUltima})
        QVERIFY(l->text().isEmpty());
    // All seven row slots are blank after clearing.
    QCOMPARE(fila(f.w), QStringList(7, QString()));
    QVERIFY(!f.w->PanelPedras->isEnabled() && !f.w->EditNumSort->isEnabled());
    QVERIFY(!f.w->PanelCC->isEnabled() && !f.w->PanelCG->isEnabled() && !f.w->PanelCan->isEnabled());
    QCOMPARE(f.w->PanelSel->text(), QStringLiteral("Dê um clique duplo num prêmio para selecionar"));
    QVERIFY(!DM->TableGanha->active());
    // The prize caption and the start line are left as they were.
    QCOMPARE(f.w->LabelPremio->text(), QStringLiteral("  1o. prêmio: Prêmio número 1"));
    QCOMPARE(f.w->PanelInicio->text(), inicio);
    // The prize's calls stay on file for its next selection.
    QCOMPARE(DrawFixture::campoPremio(1, QStringLiteral("Pedras")).toString().size(), 19 * 3);
}

void TestSorteio::filaECancelamentos()
{
    DrawFixture f;
    f.abre();
    f.habilita(1);
    for (int n = 1; n <= 8; ++n)
        f.chama(n);
    // The latest eight calls fill the row newest first; 01 no longer fits in the seven slots.
    QCOMPARE(fila(f.w), (QStringList{"08", "07", "06", "05", "04", "03", "02"}));
    // Answering No leaves all 8 calls.
    f.dialogs->answerNo();
    DrawFixture::clica(f.w->PanelCan);
    QCOMPARE(f.w->estado().quantidade(), 8);
    // Seven Yes answers are queued for eight clicks. Each cancel takes the newest call off the row
    // and the row does not refill, so the eighth click finds it empty, asks nothing and leaves
    // call 1 in place.
    for (int i = 0; i < 7; ++i)
        f.dialogs->answerYes();
    for (int i = 0; i < 8; ++i)
        DrawFixture::clica(f.w->PanelCan);   // the eighth finds the row empty and asks nothing
    QCOMPARE(fila(f.w), QStringList(7, QString()));
    QCOMPARE(f.w->estado().ordem(), std::vector<int>{1});
    QCOMPARE(f.w->PanelTC->text(), QStringLiteral("1"));
    QCOMPARE(f.cor(QStringLiteral("P2")), TFormSorteio::kPrata);
    QCOMPARE(f.cor(QStringLiteral("P1")), TFormSorteio::kAmarelo);
    QCOMPARE(DrawFixture::campoPremio(1, QStringLiteral("Pedras")).toString(), QStringLiteral("01 "));
    // Every queued answer was used, and no other dialog appeared.
    QCOMPARE(f.dialogs->unusedAnswers(), 0);
    QVERIFY(!f.dialogs->hadUnexpected());
}

void TestSorteio::reselecaoRefazQuadroFilaEInicio_data()
{
    // Each entry is "n=hh:mm:ss": the ball number before '=' and the clock time of its call after
    // it.
    QTest::addColumn<QStringList>("chamadas");   // "n=hh:mm:ss" in call order
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QStringList>("fila");
    QTest::newRow("horas diferentes") << QStringList{"5=20:10:05", "3=20:40:00", "9=21:02:00"}
                                      << "Inicio do sorteio: 20:10:05"
                                      << QStringList{"09", "03", "05", "", "", "", ""};
    // Equal times keep call order, so the row is rebuilt from call order and not by time.
    QTest::newRow("no mesmo segundo") << QStringList{"40=20:00:01", "9=20:00:01", "3=20:00:01"}
                                      << "Inicio do sorteio: 20:00:01"
                                      << QStringList{"03", "09", "40", "", "", "", ""};
    // The start line is the first call's time, 23:59:58, even though 00:00:03 is earlier in the
    // day.
    QTest::newRow("passando a meia-noite") << QStringList{"5=23:59:58", "2=23:59:59", "7=00:00:03"}
                                           << "Inicio do sorteio: 23:59:58"
                                           << QStringList{"07", "02", "05", "", "", "", ""};
    // Balls 8 down to 1 in the same second; the row shows the newest seven, 01 to 07, and 08 drops
    // off.
    QStringList oito;
    for (int n = 1; n <= 8; ++n)
        oito.append(QStringLiteral("%1=21:00:00").arg(9 - n));
    QTest::newRow("oito no mesmo segundo") << oito << "Inicio do sorteio: 21:00:00"
                                           << QStringList{"01", "02", "03", "04", "05", "06", "07"};
}

// Selecting a prize with calls again (answering No) rebuilds the board, the row in
// call order and the start line from the first call, and runs the check.
void TestSorteio::reselecaoRefazQuadroFilaEInicio()
{
    QFETCH(QStringList, chamadas);
    QFETCH(QString, inicio);
    QFETCH(QStringList, fila);
    DrawFixture f;
    f.abre();
    f.habilita(1);
    QTime hora;
    // The clock lambda captures hora by reference, so each call is stamped with the time set just
    // before it.
    sorteio::setRelogio([&hora] { return hora; });
    for (const QString &c : chamadas) {
        hora = QTime::fromString(c.section(QLatin1Char('='), 1), QStringLiteral("hh:mm:ss"));
        f.chama(c.section(QLatin1Char('='), 0, 0).toInt());
    }
    f.w->close();
    f.abre();
    // A newly opened window shows no start line until a prize is selected.
    QVERIFY(f.w->PanelInicio->text().isEmpty());
    // No to the restart question keeps the calls, so the board, the row and the start line are
    // rebuilt from file.
    f.dialogs->answerNo();
    f.seleciona(1);
    QCOMPARE(f.dialogs->lastMessage().text, QStringLiteral("O 1o. prêmio ja existe. Reinicia este prêmio do zero?"));
    QCOMPARE(f.w->PanelInicio->text(), inicio);
    // The :: prefix reaches the helper function, which the fila variable fetched above shadows.
    QCOMPARE(::fila(f.w), fila);
    QCOMPARE(f.w->PanelTC->text(), QString::number(chamadas.size()));
    QVERIFY(QFile::exists(f.folder->filePath(arquivos::Ganha::nome(1))));   // the check ran
    QCOMPARE(f.w->PanelSel->text(), QStringLiteral("Habilitar o sorteio do 1o. prêmio: "));
    QVERIFY(!f.w->PanelPedras->isEnabled());
    QVERIFY(f.w->PanelCC->isEnabled() && f.w->PanelCG->isEnabled() && f.w->PanelCan->isEnabled());
    // The call order file holds one record per call.
    const kvr::DataSetTable ordem = kvr::DataSetFile::load(f.folder->filePath(arquivos::Ordem::kNome));
    QCOMPARE(int(ordem.records.size()), chamadas.size());
    // A cancel takes back the latest call of that order.
    f.dialogs->answerYes();
    DrawFixture::clica(f.w->PanelCan);
    // After the cancel, the row's second entry becomes the latest call, and the cancelled ball is
    // no longer called.
    QCOMPARE(f.w->LabelUltima->text(), fila[1]);
    QVERIFY(!f.w->estado().chamado(fila[0].toInt()));
}

void TestSorteio::reinicioDoPremio()
{
    DrawFixture f;
    f.abre();
    f.habilita(2);
    QCOMPARE(f.w->LabelPremio->text(), QStringLiteral("  2o. prêmio: Prêmio número 2"));
    // The chances panel for a single-chance prize.
    QCOMPARE(f.w->PanelChances->text(), QStringLiteral(" 60x20 - Única"));
    for (int n : {4, 8, 15})
        f.chama(n);
    // Yes restarts the prize from zero: no calls, "Aguardando", D4 back to "N", "Pedras" empty and
    // P4 silver.
    f.dialogs->answerYes();
    f.seleciona(2);
    QCOMPARE(f.w->estado().quantidade(), 0);
    QCOMPARE(f.w->PanelTC->text(), QStringLiteral("0"));
    QCOMPARE(f.w->PanelSituacao->text(), QStringLiteral("Aguardando"));
    QCOMPARE(DrawFixture::campoPremio(2, QStringLiteral("D4")).toString(), QStringLiteral("N"));
    QVERIFY(DrawFixture::campoPremio(2, QStringLiteral("Pedras")).toString().isEmpty());
    QCOMPARE(f.cor(QStringLiteral("P4")), TFormSorteio::kPrata);
    QVERIFY(f.w->LabelUltima->text().isEmpty());
}

void TestSorteio::chancesInvalidas()
{
    // The chances text must match one of the three names exactly, so the lower-case "dupla chance"
    // is refused.
    DrawFixture f(QStringLiteral("dupla chance"));
    f.abre();
    f.seleciona(1);
    QCOMPARE(f.dialogs->lastMessage().text,
             QStringLiteral("O número de chances deve ser igual a Única,Dupla chance ou Tripla chance. Corriga dos dados "
                            "da extração. "));
    QCOMPARE(f.dialogs->lastMessage().caption, QStringLiteral("Número de chances"));
    // The refusal leaves the window unselected and the card-check button disabled.
    QCOMPARE(f.w->PanelSel->text(), QStringLiteral("Dê um clique duplo num prêmio para selecionar"));
    QVERIFY(!f.w->PanelCC->isEnabled());
}

// With 60 calls a typed number is refused and leaves nothing behind: after a
// cancel, a click calls the clicked number.
// A double click on the prize grid below its rows selects the current prize; on an
// empty prize list it says there is nothing to select.
void TestSorteio::duploCliqueForaDasLinhas()
{
    // No prizes at all. The point 4 pixels above the grid's bottom edge lies below any row.
    DrawFixture f(QStringLiteral("Única"), 0);
    TFormSorteio *w = f.w;
    f.abre();
    QWidget *grade = w->GridPremios->viewport();
    const QPoint abaixo(grade->width() / 2, grade->height() - 4);
    QTest::mouseDClick(grade, Qt::LeftButton, {}, abaixo);
    QCOMPARE(f.dialogs->lastMessage().text,
             QStringLiteral("Não há prêmio para selecionar: cadastre os prêmios em \"Cadastro da extração\"."));
    QCOMPARE(f.dialogs->lastMessage().caption, QStringLiteral("Prêmios"));
    QCOMPARE(w->PanelSel->text(), QStringLiteral("Dê um clique duplo num prêmio para selecionar"));
    QVERIFY(!w->PanelCC->isEnabled());
    // The refused selection creates no sort record for prize 0.
    QVERIFY(!DM->TableSort->locate(QStringLiteral("Premio"), {0}));

    // Two prizes added while the window is open; the grid shows them without reopening.
    for (int p = 1; p <= 2; ++p) {
        DM->TablePre->insert();
        DM->TablePre->setFieldValue(QStringLiteral("Premio"), p);
        DM->TablePre->setFieldValue(QStringLiteral("NomePremio"), QStringLiteral("Prêmio %1").arg(p));
        DM->TablePre->post();
    }
    // The double-click point must still be below the second row for the test to mean anything.
    QVERIFY(w->GridPremios->visualRect(w->GridPremios->model()->index(1, 0)).bottom() < abaixo.y());
    // A single click on row 0 makes prize 1 current; the double-click below the rows then selects
    // it.
    QTest::mouseClick(grade, Qt::LeftButton, {}, w->GridPremios->visualRect(w->GridPremios->model()->index(0, 1)).center());
    QTest::mouseDClick(grade, Qt::LeftButton, {}, abaixo);
    QCOMPARE(w->LabelPremio->text(), QStringLiteral("  1o. prêmio: Prêmio 1"));
    QCOMPARE(w->PanelSel->text(), QStringLiteral("Habilitar o sorteio do 1o. prêmio: "));
}

void TestSorteio::sessentaChamadasSemFicarNumeroPendente()
{
    DrawFixture f;
    f.abre();
    f.habilita(1);
    for (int n = 1; n <= 60; ++n)
        f.chama(n);
    QCOMPARE(f.w->estado().quantidade(), 60);
    // A 61st call of a number already called adds nothing; the count stays 60.
    f.chama(5);
    f.dialogs->answerYes();
    DrawFixture::clica(f.w->PanelCan);   // 60 is taken back; the prize has no card, so the board is on
    QVERIFY(f.w->PanelPedras->isEnabled());
    // The board is enabled again after the cancel, so clicking P60 calls 60 once more and it is
    // last in call order.
    DrawFixture::clica(f.w->P[60]);
    QCOMPARE(f.w->estado().ordem().back(), 60);
}

void TestSorteio::conferenciaDeCartela_data()
{
    QTest::addColumn<QString>("chances");
    QTest::addColumn<QString>("texto");
    // "-" marks text that shows no answer and no card.
    QTest::addColumn<QString>("resposta");   // "-" = nothing changes
    QTest::addColumn<int>("grupos");
    QTest::newRow("validada, uma chance") << "Única" << "1234" << "Validada no Lote:3, Ordem:15" << 1;
    QTest::newRow("brancos em volta, tripla") << "Tripla chance" << "  1234 " << "Validada no Lote:3, Ordem:15" << 3;
    QTest::newRow("não validada, dupla") << "Dupla chance" << "555" << "Cartela não validada" << 2;
    QTest::newRow("letras") << "Única" << "abc" << "-" << 1;
    QTest::newRow("vazio") << "Única" << "" << "-" << 1;
    QTest::newRow("zero") << "Única" << "0" << "Cartela inexistente: as cartelas vão de 1 a 99999." << 1;
    QTest::newRow("100000") << "Única" << "100000" << "Cartela inexistente: as cartelas vão de 1 a 99999." << 1;
    QTest::newRow("negativo") << "Única" << "-3" << "Cartela inexistente: as cartelas vão de 1 a 99999." << 1;
}

void TestSorteio::conferenciaDeCartela()
{
    QFETCH(QString, chances);
    QFETCH(QString, texto);
    QFETCH(QString, resposta);
    QFETCH(int, grupos);
    DrawFixture f(chances, 1, {{1234, 3, 15}});
    f.abre();
    f.habilita(1);
    const QList<int> a = numerosDoCartao(1234, 0);
    // Two numbers of card 1234 and 60 are called, so the card shown mixes called and uncalled
    // numbers.
    for (int n : {a[0], a[5], 60})
        f.chama(n);
    // "C.C." opens the check panel with the focus in its box and shows one group of 20 labels per
    // chance.
    DrawFixture::clica(f.w->PanelCC);
    QVERIFY(f.w->PanelConf->isVisible());
    QCOMPARE(f.w->focusWidget(), f.w->EditConf);
    for (int c = 0; c < 3; ++c)
        QCOMPARE(f.w->GroupConf[c]->isVisible(), c < grupos);
    f.digita(f.w->EditConf, texto);
    if (resposta == QLatin1String("-")) {
        QVERIFY(f.w->LabelVal->text().isEmpty());
        QVERIFY(f.componente<QLabel>(QStringLiteral("ca1"))->text().isEmpty());
        return;
    }
    QCOMPARE(f.w->LabelVal->text(), resposta);
    // Surrounding blanks are dropped before reading the number. Out of 1 to 99999 the answer shows
    // but no card is drawn.
    const int n = texto.trimmed().toInt();
    if (n < 1 || n > 99999) {
        QVERIFY(f.componente<QLabel>(QStringLiteral("ca1"))->text().isEmpty());
        return;
    }
    // Each number as on the board; with three chances each of 1 to 60 once.
    QSet<QString> vistos;
    const char *letras = "abc";
    // The labels are named c, the group letter and k, so "cb7" is number 7 of the second group and
    // must hold Dezena(27). Each label takes the colour of the same number on the board.
    for (int c = 0; c < grupos; ++c) {
        for (int k = 1; k <= 20; ++k) {
            const QString nome = QStringLiteral("c%1%2").arg(QLatin1Char(letras[c])).arg(k);
            const QString t = f.componente<QLabel>(nome)->text();
            QCOMPARE(t.toInt(), Cartela(n)->Dezena(20 * c + k));
            QCOMPARE(f.cor(nome), f.cor(QStringLiteral("P%1").arg(t.toInt())));
            vistos.insert(t);
        }
    }
    // With three chances the 60 labels are all distinct, so each of 1 to 60 shows once.
    QCOMPARE(vistos.size(), 20 * grupos);
    // For card 1234, ca1 is expected yellow; a[0] is among the calls.
    if (n == 1234)
        QCOMPARE(f.cor(QStringLiteral("ca1")), TFormSorteio::kAmarelo);
    // "C.C." again clears the previous card and answer.
    DrawFixture::clica(f.w->PanelCC);
    QVERIFY(f.w->LabelVal->text().isEmpty());
    QVERIFY(f.componente<QLabel>(QStringLiteral("ca1"))->text().isEmpty());
}

void TestSorteio::pedraDepoisDeUmPainel_data()
{
    QTest::addColumn<QString>("painel");
    QTest::newRow("conferência, Sai") << "PanelConf";
    QTest::newRow("giro da sorte, Sai") << "PanelRod";
    QTest::newRow("giro da sorte, Imprime") << "Imprime";
    QTest::newRow("imagem do título, Sai") << "PanelApresenta";
    QTest::newRow("ganhadores, Sai") << "PanelGanha";
    QTest::newRow("imagem do título escolhida") << "ImagemEscolhida";
    QTest::newRow("imagem do título, escolha cancelada") << "ImagemCancelada";
    QTest::newRow("imagem do título, arquivo que não é imagem") << "ImagemInvalida";
}

// A pop-up closed (or the preview back, or the title picture's file dialog, the
// title panel still open), the next ball typed with Enter is called: the keys go
// where the focus is, as on the operator's keyboard.
void TestSorteio::pedraDepoisDeUmPainel()
{
    QFETCH(QString, painel);
    DrawFixture f(QStringLiteral("Única"), 1, {{1234, 3, 15}});
    TFormSorteio *w = f.w;
    f.abre();
    // The window is made active first, so that keys sent to the focus widget are handled as the
    // operator's keyboard would.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    f.habilita(1);
    const QList<int> a = numerosDoCartao(1234, 0);
    // The smallest number that is not on card 1234's first card, so typing it can never complete a
    // winner.
    int pedra = 1;
    while (a.contains(pedra))
        ++pedra;

    if (painel == QLatin1String("PanelConf")) {
        DrawFixture::clica(w->PanelCC);
        f.digita(w->EditConf, QStringLiteral("1234"));
        DrawFixture::clica(w->ButtonSaiConf);
    } else if (painel == QLatin1String("PanelRod")) {
        DrawFixture::clica(w->PanelRS);
        DrawFixture::clica(w->BitBtn1);
    } else if (painel == QLatin1String("Imprime")) {
        DrawFixture::clica(w->PanelRS);
        DrawFixture::clica(w->BitBtn2);
        QCOMPARE(f.dialogs->previews().size(), 1);
    } else if (painel == QLatin1String("PanelApresenta")) {
        DrawFixture::clica(w->ImagemTitulo);
        DrawFixture::clica(w->ButtonSaiApresenta);
    } else if (painel.startsWith(QLatin1String("Imagem"))) {
        // escolhida stays empty for the cancelled choice; the file dialog stub returns whatever is
        // given to chooseFile.
        QString escolhida;
        if (painel == QLatin1String("ImagemEscolhida")) {
            escolhida = f.folder->filePath(QStringLiteral("titulo.png"));
            QImage png(38, 18, QImage::Format_RGB32);
            png.fill(Qt::red);
            QVERIFY(png.save(escolhida, "PNG"));
        } else if (painel == QLatin1String("ImagemInvalida")) {
            QVERIFY(f.folder->write(QStringLiteral("leia-me.txt"), QByteArray("não é uma imagem\n")));
            escolhida = f.folder->filePath(QStringLiteral("leia-me.txt"));
        }
        DrawFixture::clica(w->ImagemTitulo);
        f.dialogs->chooseFile(escolhida);
        DrawFixture::clica(w->ButtonFilesApresenta);
        // The title picture's path shows in the box only when a real image was chosen.
        QCOMPARE(w->EditImagemTitulo->text() == escolhida, painel == QLatin1String("ImagemEscolhida"));
    } else {
        // A winner, the draw enabled again, the list opened and closed.
        for (int n : a)
            f.chama(n);
        QVERIFY(w->PanelGanha->isVisible());
        DrawFixture::clica(w->SaiGanha);
        DrawFixture::clica(w->PanelSel);
        DrawFixture::clica(w->PanelCG);
        QVERIFY(w->PanelGanha->isVisible());
        DrawFixture::clica(w->SaiGanha);
    }
    // Which panel to check and whether it should still show: the print preview keeps the spin
    // panel open, and the picture cases keep the title panel open; the others must be closed.
    const bool imagem = painel.startsWith(QLatin1String("Imagem"));
    const QString nome = painel == QLatin1String("Imprime") ? QStringLiteral("PanelRod")
                         : imagem                           ? QStringLiteral("PanelApresenta")
                                                            : painel;
    QCOMPARE(f.componente<QWidget>(nome)->isVisible(), painel == QLatin1String("Imprime") || imagem);

    // Whatever widget holds the focus gets the digits and Enter, as keys would on the keyboard.
    QWidget *foco = QApplication::focusWidget();
    QVERIFY(foco);
    QTest::keyClicks(foco, QString::number(pedra));
    QTest::keyClick(foco, Qt::Key_Return);
    QVERIFY2(w->estado().chamado(pedra), qPrintable(foco->objectName()));
    // Only the print case opened a preview, and the ball typed afterwards opened no other.
    QCOMPARE(f.dialogs->previews().size(), painel == QLatin1String("Imprime") ? 1 : 0);
    QVERIFY(!f.dialogs->hadUnexpected());   // no file dialog again
}

void TestSorteio::legendaDoPremioNumaLinha_data()
{
    QTest::addColumn<QString>("nome");
    // Whether the caption ends up smaller than the layout's pixel size, and whether it is cut.
    QTest::addColumn<bool>("menor");     // set in a smaller font than the layout's
    QTest::addColumn<bool>("cortado");   // cut with "…", whole in the tool-tip
    QTest::newRow("short") << QStringLiteral("Uma moto") << false << false;
    QTest::newRow("smaller") << QStringLiteral("Um televisor de 50 polegadas") << true << false;
    QTest::newRow("long") << QStringLiteral("Vale-compras de R$ 500,00 no Supermercado Central de Lagoa")
                          << true << true;
}

// The prize caption is one line: the whole caption in the layout's font when it fits,
// else in a smaller one (never below a readable size), else cut with the whole caption
// in its tool-tip. The next prize starts again from the layout's font.
void TestSorteio::legendaDoPremioNumaLinha()
{
    QFETCH(QString, nome);
    QFETCH(bool, menor);
    QFETCH(bool, cortado);
    DrawFixture f;
    // The first prize is renamed before the window opens, so the first selection shows the new
    // name.
    DM->TablePre->first();
    DM->TablePre->edit();
    DM->TablePre->setFieldValue(QStringLiteral("NomePremio"), nome);
    DM->TablePre->post();
    f.abre();
    QLabel *legenda = f.w->LabelPremio;
    // The layout's pixel size is read before any selection changes the font.
    const int doLayout = legenda->font().pixelSize();
    f.seleciona(1);
    const QString inteira = QStringLiteral("  1o. prêmio: ") + nome;
    // measureText checks that the caption's text fits its label; on failure its report line is
    // printed.
    const TextFit fit = measureText(legenda);
    QVERIFY2(fit.fits(), qPrintable(fit.line(QStringLiteral("FormSorteio"))));
    QCOMPARE(legenda->font().pixelSize() < doLayout, menor);
    // However long the name, the font never drops below kMenorFonteLegivel.
    QVERIFY(legenda->font().pixelSize() >= kMenorFonteLegivel);
    if (cortado) {
        QVERIFY2(legenda->text().endsWith(QChar(0x2026)), qPrintable(legenda->text()));
        // A cut caption ends with the ellipsis, and what precedes it is a prefix of the whole
        // caption, which the tool-tip holds.
        QVERIFY(inteira.startsWith(legenda->text().chopped(1)));
        QCOMPARE(legenda->toolTip(), inteira);
    } else {
        QCOMPARE(legenda->text(), inteira);
        QVERIFY(legenda->toolTip().isEmpty());
    }
    // Selecting the second prize restores the layout's font and clears the tool-tip.
    f.seleciona(2);
    QCOMPARE(legenda->text(), QStringLiteral("  2o. prêmio: Prêmio número 2"));
    QCOMPARE(legenda->font().pixelSize(), doLayout);
    QVERIFY(legenda->toolTip().isEmpty());
}

// Generates main, which builds the application object and runs every private slot of TestSorteio
// in order.
QTEST_MAIN(TestSorteio)
#include "tst_sorteio.moc"
