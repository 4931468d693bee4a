// The rules of the validation: typed entry, range plan, and what a save or an
// import does with each record.
#include "setup/logic/Classificacao.h"
#include "setup/logic/EntradaDigitada.h"
#include "setup/logic/PlanoFaixa.h"

#include <QtTest>

using setup::DecisaoEntrada;
using setup::Destino;
using setup::LoteLan;
using Acao = DecisaoEntrada::Acao;

// These declarations let the QTest data columns below hold the decision action, the range stop
// kind and a list of ints, since addColumn needs a registered metatype.
Q_DECLARE_METATYPE(DecisaoEntrada::Acao)
Q_DECLARE_METATYPE(setup::PlanoFaixa::Parada)
Q_DECLARE_METATYPE(QList<int>)

namespace {

// A small movement: card 500 in batch 5 entry 3, card 600 in batch 0.
bool noMovimento(int numero) { return numero == 500 || numero == 600; }
// The only pairs taken in this stub movement are batch 5 entry 3 and batch 0 entry 0; the row
// "batch 0 has no pair test" shows that (0,0) is still accepted.
bool parNoMovimento(const LoteLan &p) { return p == LoteLan{5, 3} || p == LoteLan{0, 0}; }

} // namespace

// Drives the pure validation logic through table-driven slots, with stub look-ups and sets in
// place of the movement and the database.
class TstRegras : public QObject {
    Q_OBJECT
private slots:
    // The last character of the typed card is its check digit: "1236" is card 123 with digit 6. An
    // accepted entry is recorded at the batch and entry typed, and the next pair is the same batch
    // with entry plus one.
    void entrada_data()
    {
        QTest::addColumn<QString>("cartela");
        QTest::addColumn<QString>("lote");
        QTest::addColumn<QString>("lan");
        QTest::addColumn<Acao>("acao");
        QTest::addColumn<int>("numero");      // posted card (Aceita) or -1
        QTest::addColumn<int>("loteGravado");
        QTest::addColumn<int>("lanGravado");
        QTest::addColumn<int>("proximoLote");
        QTest::addColumn<int>("proximoLan");
        QTest::addColumn<bool>("virada");

        // Card 123, digit 6, batch 7 entry 1: recorded as 7/1, the next pair is 7/2, no rollover.
        QTest::newRow("batch 7 entry 1") << "1236" << "7" << "1" << Acao::Aceita << 123 << 7 << 1 << 7 << 2 << false;
        QTest::newRow("leading zeros") << "001236" << "7" << "1" << Acao::Aceita << 123 << 7 << 1 << 7 << 2 << false;
        QTest::newRow("blanks around") << "  1236 " << "7" << "1" << Acao::Aceita << 123 << 7 << 1 << 7 << 2 << false;
        // Blank batch and entry read as 0/0, so card 1 is recorded at 0/0 and the next pair is
        // 0/1.
        QTest::newRow("card 1") << "19" << "" << "" << Acao::Aceita << 1 << 0 << 0 << 0 << 1 << false;
        QTest::newRow("card 99999") << "999997" << "1" << "1" << Acao::Aceita << 99999 << 1 << 1 << 1 << 2 << false;
        QTest::newRow("wrong digit") << "1235" << "7" << "1" << Acao::DigitoInvalido << -1 << 0 << 0 << 0 << 0 << false;
        QTest::newRow("single other char") << "5" << "" << "" << Acao::DigitoInvalido << -1 << 0 << 0 << 0 << 0 << false;
        QTest::newRow("letter as digit") << "123a" << "" << "" << Acao::DigitoInvalido << -1 << 0 << 0 << 0 << 0 << false;
        QTest::newRow("letter inside") << "12a45" << "" << "" << Acao::NaoNumerico << -1 << 0 << 0 << 0 << 0 << false;
        QTest::newRow("blank inside") << "1 236" << "" << "" << Acao::NaoNumerico << -1 << 0 << 0 << 0 << 0 << false;
        QTest::newRow("sign") << "-1236" << "" << "" << Acao::NaoNumerico << -1 << 0 << 0 << 0 << 0 << false;
        QTest::newRow("single 0") << "0" << "" << "" << Acao::CartelaInexistente << -1 << 0 << 0 << 0 << 0 << false;
        QTest::newRow("100000") << "1000004" << "" << "" << Acao::CartelaInexistente << -1 << 0 << 0 << 0 << 0 << false;
        QTest::newRow("beyond 32 bits") << "999999999997" << "" << "" << Acao::CartelaInexistente << -1 << 0 << 0 << 0 << 0 << false;
        // Blanks alone give Nada even with a batch and entry filled in.
        QTest::newRow("empty") << "   " << "7" << "1" << Acao::Nada << -1 << 0 << 0 << 0 << 0 << false;
        QTest::newRow("repeated card") << "5002" << "5" << "3" << Acao::Repetida << -1 << 0 << 0 << 0 << 0 << false;
        QTest::newRow("pair taken") << "1236" << "5" << "3" << Acao::ParRepetido << -1 << 0 << 0 << 0 << 0 << false;
        QTest::newRow("batch 0 has no pair test") << "1236" << "0" << "0" << Acao::Aceita << 123 << 0 << 0 << 0 << 1 << false;
        QTest::newRow("batch not a number") << "1236" << "x" << "9" << Acao::Aceita << 123 << 0 << 0 << 0 << 1 << false;
        // An entry outside the accepted range (150 here, -3 below) is recorded as 0 in the typed
        // batch, and the next entry is 1.
        QTest::newRow("entry 150") << "1236" << "5" << "150" << Acao::Aceita << 123 << 5 << 0 << 5 << 1 << false;
        QTest::newRow("entry -3") << "1236" << "6" << "-3" << Acao::Aceita << 123 << 6 << 0 << 6 << 1 << false;
        QTest::newRow("negative batch") << "1236" << "-2" << "4" << Acao::Aceita << 123 << -2 << 4 << -2 << 5 << false;
        // Entry 100 is kept as typed, but the next pair moves to batch 8 entry 1 and virada is
        // set.
        QTest::newRow("entry 100 rolls over") << "1236" << "7" << "100" << Acao::Aceita << 123 << 7 << 100 << 8 << 1 << true;
        // The rollover works from a negative batch too: -1 at entry 100 leads to batch 0 entry 1.
        QTest::newRow("batch -1 rolls into 0") << "1236" << "-1" << "100" << Acao::Aceita << 123 << -1 << 100 << 0 << 1 << true;
        // Batch 2147483647 at entry 100 has no batch after it, so the entry is refused instead of
        // overflowing.
        QTest::newRow("last batch has no next") << "1236" << "2147483647" << "100" << Acao::SemLoteSeguinte << -1 << 0 << 0 << 0 << 0 << false;
        // A batch that does not fit in 32 bits reads as 0, like a non-numeric batch, so the record
        // is 0/0 and the next pair is 0/1.
        QTest::newRow("batch past 32 bits") << "1236" << "2147483648" << "7" << Acao::Aceita << 123 << 0 << 0 << 0 << 1 << false;
    }
    void entrada()
    {
        QFETCH(QString, cartela);
        QFETCH(QString, lote);
        QFETCH(QString, lan);
        QFETCH(Acao, acao);
        QFETCH(int, numero);
        const DecisaoEntrada d = setup::decideEntrada(cartela, lote, lan, noMovimento, parNoMovimento);
        QCOMPARE(d.acao, acao);
        // For refused entries only the action is compared; the zeros in their other columns are
        // placeholders.
        if (acao != Acao::Aceita)
            return;
        QFETCH(int, loteGravado);
        QFETCH(int, lanGravado);
        QFETCH(int, proximoLote);
        QFETCH(int, proximoLan);
        QFETCH(bool, virada);
        QCOMPARE(d.numero, numero);
        // The digit kept is the last character of the trimmed text: " 1236 " gives 6.
        QCOMPARE(d.digito, cartela.trimmed().right(1).toInt());
        QCOMPARE(d.registro, (LoteLan{loteGravado, lanGravado}));
        QCOMPARE(d.proximo, (LoteLan{proximoLote, proximoLan}));
        QCOMPARE(d.virada, virada);
        // After an acceptance the batch and entry counters already hold the next pair, and the
        // card counter holds the card just posted.
        QCOMPARE(d.atual, d.proximo);
        QCOMPARE(d.numeroAtual, numero);
    }

    // The counters keep what the removal of a repeated card needs.
    void contadores()
    {
        // A repeated card sets the card counter, not the batch and entry ones.
        DecisaoEntrada d = setup::decideEntrada("5002", "9", "9", noMovimento, parNoMovimento);
        QCOMPARE(d.numeroAtual, 500);
        // A repeated card leaves the batch and entry counter empty.
        QVERIFY(!d.atual);
        // A taken pair was read: the counters hold it.
        d = setup::decideEntrada("1236", "5", "3", noMovimento, parNoMovimento);
        QCOMPARE(d.atual, (LoteLan{5, 3}));
        // A wrong digit changes no counter.
        d = setup::decideEntrada("1235", "5", "3", noMovimento, parNoMovimento);
        QVERIFY(!d.numeroAtual && !d.atual);
        // A number too large for the counter passes the digit test and counts as 0.
        d = setup::decideEntrada("999999999997", "", "", noMovimento, parNoMovimento);
        QCOMPARE(d.acao, Acao::CartelaInexistente);
        QCOMPARE(d.numeroAtual, 0);
    }

    // lanAposExclusao gives the entry counter after a saved card is removed. Only a removal of the
    // pair just before the current one steps back: 7/12 against 7/13 gives 12. An older entry or
    // another batch leaves 13.
    void passoAtras_data()
    {
        QTest::addColumn<int>("lote");
        QTest::addColumn<int>("lan");
        QTest::addColumn<int>("loteAtual");
        QTest::addColumn<int>("lanAtual");
        QTest::addColumn<int>("esperado");
        QTest::newRow("last accepted") << 7 << 12 << 7 << 13 << 12;
        QTest::newRow("older entry") << 7 << 5 << 7 << 13 << 13;
        QTest::newRow("other batch") << 6 << 12 << 7 << 13 << 13;
        QTest::newRow("batch 0") << 0 << 0 << 0 << 1 << 0;
    }
    void passoAtras()
    {
        QFETCH(int, lote);
        QFETCH(int, lan);
        QFETCH(int, loteAtual);
        QFETCH(int, lanAtual);
        QFETCH(int, esperado);
        QCOMPARE(setup::lanAposExclusao({lote, lan}, {loteAtual, lanAtual}), esperado);
    }

    // faixa() checks every row against the movement {18, 50} and the saved cards {15, 16, 50,
    // 100000}. A range stops at its first conflicting card, "ate" is the card before it, and card
    // 50, found in both, is reported as a movement stop.
    void faixa_data()
    {
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("final");
        // A card the database refuses when the range is written, applied by concluiFaixa after the
        // plan.
        QTest::addColumn<int>("recusadaPeloBanco");   // 0: the database took every card
        QTest::addColumn<QString>("recusa");   // empty: accepted
        QTest::addColumn<int>("ate");
        QTest::addColumn<setup::PlanoFaixa::Parada>("parada");
        using P = setup::PlanoFaixa::Parada;
        QTest::newRow("one card") << "30" << "30" << 0 << "" << 30 << P::Nenhuma;
        QTest::newRow("whole free range") << "20" << "40" << 0 << "" << 40 << P::Nenhuma;
        QTest::newRow("stops at saved 15") << "10" << "20" << 0 << "" << 14 << P::Salva;
        QTest::newRow("in both: the movement is named") << "50" << "60" << 0 << "" << 49 << P::NoMovimento;
        QTest::newRow("movement card first") << "18" << "20" << 0 << "" << 17 << P::NoMovimento;
        QTest::newRow("first card saved") << "15" << "16" << 0 << "" << 14 << P::Salva;
        QTest::newRow("up to 99999") << "99990" << "99999" << 0 << "" << 99999 << P::Nenhuma;
        // The database refuses card 11 in 10..12, so the range ends at 10 with a Salva stop even
        // though the saved set has no 11.
        QTest::newRow("saved since the fetch: stops there") << "10" << "12" << 11 << "" << 10 << P::Salva;
        QTest::newRow("first card saved since the fetch") << "30" << "30" << 30 << "" << 29 << P::Salva;
        // The movement stop at 50 comes before the refusal at 55, so the plan still ends at 49.
        QTest::newRow("database refusal past a movement stop") << "50" << "60" << 55 << "" << 49 << P::NoMovimento;
        QTest::newRow("database refusal outside the range") << "20" << "40" << 41 << "" << 40 << P::Nenhuma;
        // Once the input is refused, the database refusal has no effect.
        QTest::newRow("refused range, database ignored") << "9" << "8" << 8 << "Número da cartela final menor que a inicial. " << 0 << P::Nenhuma;
        QTest::newRow("first not a number") << "a" << "5" << 0 << "Número da cartela inicial inválida. " << 0 << P::Nenhuma;
        QTest::newRow("last not a number") << "5" << "" << 0 << "Número da cartela final inválida. " << 0 << P::Nenhuma;
        QTest::newRow("last below first") << "9" << "8" << 0 << "Número da cartela final menor que a inicial. " << 0 << P::Nenhuma;
        QTest::newRow("last 100001") << "1" << "100001" << 0 << "Número da cartela maior que 100.000 " << 0 << P::Nenhuma;
        QTest::newRow("first 0") << "0" << "5" << 0 << "Número da cartela inicial inválida. " << 0 << P::Nenhuma;
        QTest::newRow("first negative") << "-5" << "5" << 0 << "Número da cartela inicial inválida. " << 0 << P::Nenhuma;
        QTest::newRow("last 100000") << "99998" << "100000" << 0 << "Número da cartela final inválida. " << 0 << P::Nenhuma;
        // When both ends are invalid, only the first card is named.
        QTest::newRow("0 to 100000: first named") << "0" << "100000" << 0 << "Número da cartela inicial inválida. " << 0 << P::Nenhuma;
        // Last below first is reported, not that the last card is invalid.
        QTest::newRow("below first before 100000") << "5" << "-1" << 0 << "Número da cartela final menor que a inicial. " << 0 << P::Nenhuma;
    }
    void faixa()
    {
        QFETCH(QString, inicial);
        QFETCH(QString, final);
        QFETCH(int, recusadaPeloBanco);
        QFETCH(QString, recusa);
        QFETCH(int, ate);
        QFETCH(setup::PlanoFaixa::Parada, parada);
        const QSet<int> movimento{18, 50};
        const QSet<int> salvas{15, 16, 50, 100000};
        const setup::PlanoFaixa plano = setup::concluiFaixa(
            setup::planejaFaixa(inicial, final, movimento, salvas),
            recusadaPeloBanco ? std::optional<int>(recusadaPeloBanco) : std::nullopt);
        // A refused plan carries the row's text, a non-empty title and a count of zero.
        if (!recusa.isEmpty()) {
            QVERIFY(plano.recusa);
            QCOMPARE(plano.recusa->texto, recusa);
            QVERIFY(!plano.recusa->titulo.isEmpty());
            QCOMPARE(plano.quantidade(), 0);
            return;
        }
        QVERIFY(!plano.recusa);
        QCOMPARE(plano.ateCartela, ate);
        QCOMPARE(plano.parada, parada);
        // A stopped plan names the conflicting card, which is always the card after ate.
        if (parada != setup::PlanoFaixa::Parada::Nenhuma)
            QCOMPARE(plano.cartelaParada, ate + 1);
        // Count worked through: 10..20 stopping at saved 15 gives ate 14, so 14 - 10 + 1 = 5
        // cards.
        QCOMPARE(plano.quantidade(), ate - inicial.toInt() + 1);
    }

    // Each row is one movement record checked against a single saved card, 10 with digit 5 at
    // batch 1 entry 1. Matching in every field gives JaGravada, any difference gives JaSalva, and
    // cards outside 1..99999 give ForaDaFaixa.
    void classificacao_data()
    {
        QTest::addColumn<QList<int>>("registro");   // numero, digito, lote, lan; -99 = no value
        QTest::addColumn<Destino>("destino");
        QTest::newRow("new card") << QList<int>{7, 1, 2, 3} << Destino::Gravar;
        QTest::newRow("saved identical") << QList<int>{10, 5, 1, 1} << Destino::JaGravada;
        QTest::newRow("saved, other entry") << QList<int>{10, 5, 1, 2} << Destino::JaSalva;
        QTest::newRow("saved, other digit") << QList<int>{10, 6, 1, 1} << Destino::JaSalva;
        QTest::newRow("no card") << QList<int>{-99, 5, 1, 1} << Destino::SemValor;
        QTest::newRow("no entry") << QList<int>{7, 5, 1, -99} << Destino::SemValor;
        QTest::newRow("card 0") << QList<int>{0, 0, 1, 1} << Destino::ForaDaFaixa;
        QTest::newRow("card 100000") << QList<int>{100000, 4, 1, 1} << Destino::ForaDaFaixa;
        QTest::newRow("negative card") << QList<int>{-4, 4, 1, 1} << Destino::ForaDaFaixa;
        // Card 7 with a wrong digit is still marked to save, since classifica does not check
        // digits.
        QTest::newRow("digit not checked") << QList<int>{7, 9, 2, 3} << Destino::Gravar;
    }
    void classificacao()
    {
        QFETCH(QList<int>, registro);
        QFETCH(Destino, destino);
        // Turns the -99 marker into an empty optional so that SemValor can be tested.
        auto valor = [](int v) { return v == -99 ? std::optional<int>() : std::optional<int>(v); };
        const setup::RegistroMovimento r{valor(registro[0]), valor(registro[1]), valor(registro[2]), valor(registro[3])};
        const QHash<int, setup::ValidacaoSalva> salvas{{10, {5, 1, 1}}};
        // classifica returns one destination for each record, in input order.
        QCOMPARE(setup::classifica({r}, salvas), std::vector<Destino>{destino});
    }

    // A card met twice in one set: the second is identical or stays.
    void repetidaNoConjunto()
    {
        // The second record repeats the first in every field and the third differs only in entry.
        // So, with nothing saved, the earlier records of the same set act as saved cards:
        // JaGravada, then JaSalva.
        const std::vector<setup::RegistroMovimento> regs{{7, 1, 2, 3}, {7, 1, 2, 3}, {7, 1, 2, 4}, {-1, 1, 1, 1}, {}};
        const std::vector<Destino> d = setup::classifica(regs, {});
        QCOMPARE(d, (std::vector<Destino>{Destino::Gravar, Destino::JaGravada, Destino::JaSalva,
                                           Destino::ForaDaFaixa, Destino::SemValor}));
        const setup::Contagem c = setup::conta(d);
        QCOMPARE(c.gravar, 1);
        // The refusal message counts only the out-of-range and valueless records, 2 here. The
        // repeats are not among them.
        const QString msg = setup::mensagemRecusados(c, "no arquivo");
        QVERIFY2(msg.startsWith("2 cartelas não foram salvas e continuam no arquivo: "), qPrintable(msg));
        QVERIFY(msg.contains("1 sem algum dos valores"));
        QVERIFY(msg.contains("1 com cartela fora da faixa de 1 a 99999"));
        // With no valueless or out-of-range record there is no message at all, even when a card
        // was already saved.
        QVERIFY(setup::mensagemRecusados(setup::conta({Destino::Gravar, Destino::JaSalva}), "no arquivo").isEmpty());
    }
};

// No QApplication is created: every slot here calls the logic functions directly, with no window.
QTEST_APPLESS_MAIN(TstRegras)
#include "tst_regras.moc"
