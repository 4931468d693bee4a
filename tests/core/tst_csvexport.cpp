// The CARTGRAF.CSV export: file layout, grouping of cards per line, check digits,
// the inputs that end it silently or are refused, and failures to write.
#include "cards/UnitCart.h"
#include "core/CsvExport.h"
#include "platform/FailureText.h"
#include "support/Files.h"
#include "support/LimiteDeArquivo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {

// The expected line for card 1 is laid out as digitoDaCartela builds it: six-digit number, check
// digit, seven-digit number with digit, the same between asterisks, then its sixty numbers. That
// makes 7 + 2 + 8 + 10 + 180 = 207 bytes, the block size checked below.
const QByteArray kLinhaCartela1 =
    "000001;9;0000019;*0000019*;"
    "01;04;06;10;14;19;23;24;28;32;33;36;37;38;41;48;52;53;56;57;"
    "02;05;07;11;13;16;20;22;25;26;30;34;40;44;46;47;49;54;58;60;"
    "03;08;09;12;15;17;18;21;27;29;31;35;39;42;43;45;50;51;55;59;\r\n";

// The tags of one position: "CA;DA;BA;BA3;01A;...;60A;".
QByteArray tagsDaPosicao(char letra)
{
    QByteArray t;
    // The four tags take 3 + 3 + 3 + 4 = 13 bytes and the sixty number tags 4 each, so one
    // position's tags are 253 bytes.
    t += QByteArray("C") + letra + ";D" + letra + ";B" + letra + ";B" + letra + "3;";
    for (int k = 1; k <= 60; ++k)
        t += QByteArray::number(k).rightJustified(2, '0') + letra + ';';
    return t;
}

QByteArray cabecalho(int posicoes)
{
    QByteArray h;
    // One block of tags per card on a line, lettered A, B, C…; for 6 cards per line, A to F.
    for (int i = 0; i < posicoes; ++i)
        h += tagsDaPosicao(char('A' + i));
    return h + "\r\n";
}

// The sixty numbers of card n's series, each followed by ";".
QByteArray dezenasDe(int n)
{
    QByteArray d;
    // The card's text holds two characters per number. The cards must have been loaded first, as
    // initTestCase does.
    const std::string_view s = Cartela(n)->Texto();
    for (int i = 0; i < 60; ++i)
        d += QByteArray(s.data() + 2 * i, 2) + ';';
    return d;
}

void grava(const QString &path, const QByteArray &conteudo)
{
    QFile f(path);
    // A failing check here returns from this helper only; the test goes on and fails at its own
    // checks.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(conteudo), conteudo.size());
}

// Splits at CR LF; every line must end so, the last one too.
QList<QByteArray> linhas(const QByteArray &arquivo)
{
    QList<QByteArray> out = arquivo.split('\n');
    // The final CR LF leaves an empty last piece, which is dropped.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    for (QByteArray &l : out) {
        // Any line not ending in CR, including a last line with no line end, makes the result
        // empty, so the callers' size checks fail.
        if (!l.endsWith('\r'))
            return {};
        l.chop(1);
    }
    return out;
}

} // namespace

class TstCsvExport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

private slots:
    void initTestCase()
    {
        // Loads every card's series before any export or dezenasDe runs.
        CarregaTodasCartelas();
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("CARTGRAF.CSV"));
    }
    // Runs before each test function and each data row, so no file from an earlier run is seen.
    void init() { QFile::remove(m_path); }

    void umaCartela()
    {
        // The arguments are the first card, the count and the cards per line, all as texts, then
        // the target path.
        const CsvExportOutcome r = ExportaCartgraf(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), m_path);
        QCOMPARE(r.kind, CsvExportOutcome::Written);
        QCOMPARE(r.message, QStringLiteral("Arquivo CARTGRAF.CSV gerado com sucesso na pasta do programa."));
        const QByteArray arquivo = fileBytes(m_path);
        QVERIFY(arquivo.startsWith("CA;DA;BA;BA3;01A;02A;03A;"));
        QCOMPARE(arquivo, cabecalho(1) + kLinhaCartela1);
        QCOMPARE(cabecalho(1).size(), 253 + 2);
    }

    void cartela3000DuasLinhas()
    {
        // Two cards at one card per line give the header plus two card lines.
        QCOMPARE(ExportaCartgraf(QStringLiteral("3000"), QStringLiteral("2"), QStringLiteral("1"), m_path).kind,
                 CsvExportOutcome::Written);
        const QList<QByteArray> l = linhas(fileBytes(m_path));
        QCOMPARE(l.size(), 3);
        QCOMPARE(l[0].size(), 253);
        QCOMPARE(l[1], "003000;7;0030007;*0030007*;" + dezenasDe(3000));
        QCOMPARE(l[1].size(), 207);
        QVERIFY(l[2].startsWith("003001;"));
        QCOMPARE(l[2].size(), 207);
    }

    void digitoDaCartela_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<char>("digito");
        QTest::newRow("1") << 1 << '9';
        // These two rows are named for the remainders 1 and 0, and both expect the digit '0'.
        QTest::newRow("6 (remainder 1)") << 6 << '0';
        QTest::newRow("14 (remainder 0)") << 14 << '0';
        QTest::newRow("123") << 123 << '6';
        QTest::newRow("3000") << 3000 << '7';
        QTest::newRow("12345") << 12345 << '5';
        QTest::newRow("99999") << 99999 << '7';
    }
    void digitoDaCartela()
    {
        QFETCH(int, numero);
        QFETCH(char, digito);
        QCOMPARE(ExportaCartgraf(QString::number(numero), QStringLiteral("1"), QStringLiteral("1"), m_path).kind,
                 CsvExportOutcome::Written);
        const QByteArray seis = QByteArray::number(numero).rightJustified(6, '0');
        const QByteArray esperado = seis + ';' + digito + ';' + seis + digito + ";*" + seis + digito + "*;" + dezenasDe(numero);
        // value(1) gives an empty line if the file has none, so the comparison fails instead of
        // reading out of range.
        QCOMPARE(linhas(fileBytes(m_path)).value(1), esperado);
    }

    // Cards per line from EditCRG, the header's positions, and how the cards of the
    // range fill the lines (the last line shorter, nothing added).
    void cartelasPorLinha_data()
    {
        QTest::addColumn<QString>("porRegistro");
        QTest::addColumn<int>("primeira");
        QTest::addColumn<int>("quantidade");
        QTest::addColumn<int>("posicoes");
        QTest::addColumn<QList<int>>("porLinhaEsperado");
        // Fourteen cards at six per line fill 6, 6 and then 2, with the last line not padded.
        QTest::newRow("6, 14 cards") << "6" << 500 << 14 << 6 << QList<int>{6, 6, 2};
        QTest::newRow("4, 4 cards") << "4" << 1 << 4 << 4 << QList<int>{4};
        // 99998 plus 2 cards ends at 99999, the last card that has a series.
        QTest::newRow("6, 2 cards") << "6" << 99998 << 2 << 6 << QList<int>{2};
        // Cards per line are capped at 6. Text that is not a positive number gives 1, and blanks
        // around the number are trimmed.
        QTest::newRow("9 is 6") << "9" << 10 << 7 << 6 << QList<int>{6, 1};
        QTest::newRow("abc is 1") << "abc" << 10 << 2 << 1 << QList<int>{1, 1};
        QTest::newRow("empty is 1") << "" << 10 << 2 << 1 << QList<int>{1, 1};
        QTest::newRow("0 is 1") << "0" << 10 << 2 << 1 << QList<int>{1, 1};
        QTest::newRow("-3 is 1") << "-3" << 10 << 2 << 1 << QList<int>{1, 1};
        QTest::newRow("blanks around 3") << " 3 " << 10 << 4 << 3 << QList<int>{3, 1};
    }
    void cartelasPorLinha()
    {
        QFETCH(QString, porRegistro);
        QFETCH(int, primeira);
        QFETCH(int, quantidade);
        QFETCH(int, posicoes);
        QFETCH(QList<int>, porLinhaEsperado);
        QCOMPARE(ExportaCartgraf(QString::number(primeira), QString::number(quantidade), porRegistro, m_path).kind,
                 CsvExportOutcome::Written);
        const QByteArray arquivo = fileBytes(m_path);
        for (char c : arquivo)
            QVERIFY((c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n');
        QCOMPARE(arquivo.count("\r\n"), arquivo.count('\n'));
        // Together with the count above, every LF is preceded by a CR and no CR stands alone.
        QCOMPARE(arquivo.count('\r'), arquivo.count('\n'));

        const QList<QByteArray> l = linhas(arquivo);
        QCOMPARE(l.size(), 1 + porLinhaEsperado.size());
        QCOMPARE(l[0] + "\r\n", cabecalho(posicoes));
        int n = primeira;
        for (int i = 0; i < porLinhaEsperado.size(); ++i) {
            const QByteArray &linha = l[i + 1];
            // Card blocks follow one another on a line with no separator between them, 207 bytes
            // each.
            QCOMPARE(linha.size(), 207 * porLinhaEsperado[i]);
            for (int j = 0; j < porLinhaEsperado[i]; ++j, ++n) {
                const QByteArray bloco = linha.mid(207 * j, 207);
                QVERIFY(bloco.startsWith(QByteArray::number(n).rightJustified(6, '0') + ';'));
                QVERIFY(bloco.endsWith(dezenasDe(n)));
            }
        }
        // The cards run on from the first with none skipped or repeated, and exactly the range
        // requested is covered.
        QCOMPARE(n, primeira + quantidade);
    }

    // An empty or zero first card or count: nothing happens, an earlier file stays.
    void nadaAFazer_data()
    {
        QTest::addColumn<QString>("primeira");
        QTest::addColumn<QString>("quantidade");
        QTest::newRow("first empty") << "" << "5";
        QTest::newRow("first blanks") << "   " << "5";
        QTest::newRow("first 0") << "0" << "5";
        // Blanks are trimmed, so " 00 " reads as 0.
        QTest::newRow("first 00") << " 00 " << "5";
        QTest::newRow("count empty") << "5" << "";
        QTest::newRow("count 0") << "5" << "0";
        // A zero count gives nothing to do even with a negative first card, which with a count of
        // 5 would be refused.
        QTest::newRow("negative first, count 0") << "-4" << "0";
    }
    void nadaAFazer()
    {
        QFETCH(QString, primeira);
        QFETCH(QString, quantidade);
        // The earlier file must come through unchanged.
        grava(m_path, "anterior");
        const CsvExportOutcome r = ExportaCartgraf(primeira, quantidade, QStringLiteral("1"), m_path);
        QCOMPARE(r.kind, CsvExportOutcome::Nothing);
        QVERIFY(r.message.isEmpty());
        QCOMPARE(fileBytes(m_path), QByteArray("anterior"));
    }

    void recusas_data()
    {
        QTest::addColumn<QString>("primeira");
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("letter behind first") << "12a" << "5" << kvr::notAnIntegerText(QStringLiteral("12a"));
        // The message names the trimmed text.
        QTest::newRow("blanks trimmed from the text") << "  12a " << "5" << kvr::notAnIntegerText(QStringLiteral("12a"));
        QTest::newRow("bad count") << "5" << "x1" << kvr::notAnIntegerText(QStringLiteral("x1"));
        // The first card is checked before the count, so only it is named.
        QTest::newRow("both bad: first named") << "a" << "b" << kvr::notAnIntegerText(QStringLiteral("a"));
        QTest::newRow("blank inside") << "1 0" << "5" << kvr::notAnIntegerText(QStringLiteral("1 0"));
        QTest::newRow("fraction") << "1.5" << "5" << kvr::notAnIntegerText(QStringLiteral("1.5"));
        // A number beyond 32 bits counts as not an integer.
        QTest::newRow("beyond 32 bits") << "99999999999" << "1" << kvr::notAnIntegerText(QStringLiteral("99999999999"));
        QTest::newRow("negative first") << "-1" << "5" << "A cartela inicial (-1) deve ser de 1 a 99999.";
        QTest::newRow("negative count") << "5" << "-2" << "A quantidade de cartelas (-2) não pode ser negativa.";
        // The last card is first + count − 1: 99999 + 2 − 1 = 100000.
        QTest::newRow("range reaches 100000") << "99999" << "2"
            << "A última cartela (100000) passa de 99999: não há série para cartelas acima de 99999.";
        QTest::newRow("first 100000") << "100000" << "1"
            << "A última cartela (100000) passa de 99999: não há série para cartelas acima de 99999.";
        // 2147483647 + 2147483647 − 1 = 4294967293 appears in full, so the sum is computed without
        // int overflow.
        QTest::newRow("no int overflow") << "2147483647" << "2147483647"
            << "A última cartela (4294967293) passa de 99999: não há série para cartelas acima de 99999.";
    }
    void recusas()
    {
        QFETCH(QString, primeira);
        QFETCH(QString, quantidade);
        QFETCH(QString, mensagem);
        grava(m_path, "anterior");
        const CsvExportOutcome r = ExportaCartgraf(primeira, quantidade, QStringLiteral("1"), m_path);
        QCOMPARE(r.kind, CsvExportOutcome::Refused);
        QCOMPARE(r.message, mensagem);
        QCOMPARE(fileBytes(m_path), QByteArray("anterior"));
    }

    void substituiArquivoMaior()
    {
        // A thousand cards at six per line make a file of more than 200000 bytes.
        QCOMPARE(ExportaCartgraf(QStringLiteral("1"), QStringLiteral("1000"), QStringLiteral("6"), m_path).kind,
                 CsvExportOutcome::Written);
        QVERIFY(QFileInfo(m_path).size() > 200000);
        QCOMPARE(ExportaCartgraf(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), m_path).kind,
                 CsvExportOutcome::Written);
        // The one-card export must truncate the file, leaving no tail of the larger one.
        QCOMPARE(fileBytes(m_path), cabecalho(1) + kLinhaCartela1);
    }

    // The success message only when the file is really there; otherwise a message that
    // names the file, says why and what to do, and ends with the system's own text. The
    // file there before stays whole. Under a file-size limit (a full disk, as a test
    // makes one) a small file is cut short only when it is flushed at the end.
    void falhaAoGravar_data()
    {
        QTest::addColumn<QString>("alvo");
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<int>("limite");   // bytes a file may reach; 0: no limit
        QTest::addColumn<QString>("frase");
        QTest::addColumn<QString>("tecnico");
        const QString naoExiste = QStringLiteral("Não foi possível criar o arquivo CARTGRAF.CSV (%1): o arquivo ou a pasta "
                                                 "não existe.");
        const QString pasta = QStringLiteral("Não foi possível criar o arquivo CARTGRAF.CSV (%1): existe uma pasta com o "
                                             "nome do arquivo.");
        const QString cheio = QStringLiteral("Não foi possível gravar o arquivo CARTGRAF.CSV (%1): o arquivo passaria do "
                                             "tamanho máximo que o sistema permite gravar.");
        // The system's text for EFBIG, in the local encoding, which the message must end with.
        const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
        QTest::newRow("missing folder") << "sem-pasta/CARTGRAF.CSV" << "10" << 0 << naoExiste
                                        << QString::fromLocal8Bit(std::strerror(ENOENT));
        // The target "pasta" is the folder created below, and this case has no technical detail.
        QTest::newRow("a folder in its place") << "pasta" << "10" << 0 << pasta << QString();
        // Ten cards make the header plus ten lines of 209 bytes with CR LF, about 2345 bytes, over
        // the 1000 limit only at the final flush.
        QTest::newRow("disk full at the last flush") << "CARTGRAF.CSV" << "10" << 1000 << cheio << tooLarge;
        // A thousand cards pass the 100000 limit partway through writing.
        QTest::newRow("disk full while writing") << "CARTGRAF.CSV" << "1000" << 100000 << cheio << tooLarge;
    }
    void falhaAoGravar()
    {
        QFETCH(QString, alvo);
        QFETCH(QString, quantidade);
        QFETCH(int, limite);
        QFETCH(QString, frase);
        QFETCH(QString, tecnico);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("pasta")));
        const QString path = m_dir.filePath(alvo);
        // "anterior" is written only where a file can be: not when the target is a folder or its
        // folder is missing.
        if (!QFileInfo(path).isDir() && QFileInfo(path).dir().exists())
            grava(path, "anterior");
        CsvExportOutcome r;
        {
            // The guard lives inside this block so the limit ends before the checks read and write
            // files.
            const LimiteDeArquivo guarda{rlim_t(limite)};   // 0: none
            QVERIFY(limite == 0 || guarda.baixado());
            r = ExportaCartgraf(QStringLiteral("1"), quantidade, QStringLiteral("1"), path);
        }
        QCOMPARE(r.kind, CsvExportOutcome::Failed);
        // The message names the path with the platform's native separators.
        QVERIFY2(r.message.startsWith(frase.arg(QDir::toNativeSeparators(path))), qPrintable(r.message));
        if (tecnico.isEmpty())
            QVERIFY2(!r.message.contains(QLatin1String("Detalhe técnico")), qPrintable(r.message));
        else
            QVERIFY2(r.message.endsWith(QStringLiteral("\n\nDetalhe técnico: ") + tecnico), qPrintable(r.message));
        if (QFileInfo(path).isFile())
            QCOMPARE(fileBytes(path), QByteArray("anterior"));
        // No hidden temporary file matching ".*.tmp*" may be left beside the target after a
        // failure.
        QCOMPARE(QFileInfo(path).dir().entryList({QStringLiteral(".*.tmp*")}, QDir::Files | QDir::Hidden), QStringList());
    }
};

// Builds a main function that runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstCsvExport)
#include "tst_csvexport.moc"
