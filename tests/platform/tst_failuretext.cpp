// The one translation of the system's, the database engine's and the dataset engine's
// failures into the operator's Portuguese: the kind read from the code, the sentence
// for the kind, the system's own text after it.
#include "platform/FailureText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

using namespace kvr;

// Registering FailureKind as a metatype lets it be a QTest data column and be read back with
// QFETCH in the data-driven tests below.
Q_DECLARE_METATYPE(kvr::FailureKind)

namespace {

// The opening clause of every composed message in these tests; each expected text is built as
// kWhat, then ": ", then the advice, so a change to the separator shows up in every row.
const QString kWhat = QStringLiteral("Não foi possível gravar o arquivo de dados \"/dados/premios.cds\"");

// What the operator is told to do, one phrase per kind.
QString whatToDo(FailureKind kind)
{
    // Returns a fragment of the operator's action for each kind, checked only with contains().
    // That is why some entries are mid-sentence, lower-case phrases rather than whole remedies.
    // The switch names each enumerator with no default, so adding a kind without a phrase here can
    // draw a compiler warning.
    switch (kind) {
    case FailureKind::DiskFull: return QStringLiteral("Libere espaço no disco");
    case FailureKind::FileTooLarge: return QStringLiteral("limite de tamanho de arquivos");
    case FailureKind::ReadOnly: return QStringLiteral("protegido contra gravação");
    case FailureKind::FolderNotWritable: return QStringLiteral("permissão de gravação na pasta do arquivo");
    case FailureKind::NoPermission: return QStringLiteral("Verifique as permissões da pasta");
    case FailureKind::InUse: return QStringLiteral("Feche o outro programa");
    case FailureKind::NotADatabase: return QStringLiteral("Confira a chave do banco de dados");
    case FailureKind::Damaged: return QStringLiteral("Mova o arquivo danificado para outra pasta");
    case FailureKind::NotFound: return QStringLiteral("se a pasta não foi movida");
    case FailureKind::IsFolder: return QStringLiteral("Mova ou renomeie a pasta que está com o nome do arquivo");
    case FailureKind::SymbolicLink: return QStringLiteral("Troque o link simbólico pelo próprio arquivo");
    case FailureKind::NotARegularFile: return QStringLiteral("Troque o pipe nomeado, o dispositivo ou o arquivo especial pelo próprio arquivo");
    case FailureKind::NotAPicture: return QStringLiteral("Escolha outra figura");
    case FailureKind::DeviceError: return QStringLiteral("Verifique o disco (ou pendrive)");
    case FailureKind::OutOfMemory: return QStringLiteral("Feche outros programas");
    case FailureKind::Other: return QStringLiteral("procure o suporte técnico");
    }
    // Reached only for a value outside the enumerators listed above.
    return {};
}

} // namespace

class TestFailureText : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a system error code with the kind it must read as. Several codes share a
    // kind: ENOSPC and EDQUOT are both DiskFull, EACCES and EPERM are both NoPermission. EMFILE
    // has no kind of its own and must fall to Other.
    void systemErrorsReadAsTheirKind_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<FailureKind>("kind");
        QTest::newRow("ENOSPC full disk") << ENOSPC << FailureKind::DiskFull;
        QTest::newRow("EDQUOT quota") << EDQUOT << FailureKind::DiskFull;
        QTest::newRow("EFBIG size limit") << EFBIG << FailureKind::FileTooLarge;
        QTest::newRow("EROFS read-only disk") << EROFS << FailureKind::ReadOnly;
        QTest::newRow("EACCES permission") << EACCES << FailureKind::NoPermission;
        QTest::newRow("EPERM permission") << EPERM << FailureKind::NoPermission;
        QTest::newRow("EBUSY busy") << EBUSY << FailureKind::InUse;
        QTest::newRow("EAGAIN lock held") << EAGAIN << FailureKind::InUse;
        QTest::newRow("ENOENT no such file") << ENOENT << FailureKind::NotFound;
        QTest::newRow("ENOTDIR folder gone") << ENOTDIR << FailureKind::NotFound;
        QTest::newRow("EISDIR folder in place") << EISDIR << FailureKind::IsFolder;
        QTest::newRow("ELOOP symbolic link") << ELOOP << FailureKind::SymbolicLink;
        QTest::newRow("EIO device") << EIO << FailureKind::DeviceError;
        QTest::newRow("ENOMEM memory") << ENOMEM << FailureKind::OutOfMemory;
        QTest::newRow("EMFILE anything else") << EMFILE << FailureKind::Other;
    }
    void systemErrorsReadAsTheirKind()
    {
        QFETCH(int, code);
        QFETCH(FailureKind, kind);
        // The kind is checked on its own before the full text, so a wrong mapping fails here with
        // a clear message.
        QCOMPARE(failureKindOfErrno(code), kind);
        const QString text = systemFailureText(kWhat, code);
        // The whole text is fixed: what failed, ": ", the advice for the kind, a blank line,
        // "Detalhe técnico: ", then strerror decoded from the local 8-bit encoding. For ENOSPC
        // that is kWhat + ": " + failureAdvice(DiskFull) + the blank-line detail with the C
        // library's text.
        QCOMPARE(text, kWhat + QStringLiteral(": ") + failureAdvice(kind) + QStringLiteral("\n\nDetalhe técnico: ")
                           + QString::fromLocal8Bit(std::strerror(code)));
        QVERIFY2(text.contains(whatToDo(kind)), qPrintable(text));
    }

    // Engine rows carry the system errno beside the result code. The rows fix when that errno
    // matters. For SQLITE_BUSY a leftover EACCES is ignored. For SQLITE_CANTOPEN it decides
    // between NotFound, NoPermission and IsFolder, and NotFound is expected when it is zero. For
    // the I/O codes an unrecognised errno such as EMFILE gives DeviceError, not Other.
    void engineCodesReadAsTheirKind_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("systemErrno");
        QTest::addColumn<FailureKind>("kind");
        QTest::newRow("full") << SQLITE_FULL << 0 << FailureKind::DiskFull;
        QTest::newRow("busy") << SQLITE_BUSY << 0 << FailureKind::InUse;
        QTest::newRow("busy, a stale errno ignored") << SQLITE_BUSY << EACCES << FailureKind::InUse;
        QTest::newRow("busy snapshot") << SQLITE_BUSY_SNAPSHOT << 0 << FailureKind::InUse;
        QTest::newRow("locked") << SQLITE_LOCKED << 0 << FailureKind::InUse;
        QTest::newRow("read-only") << SQLITE_READONLY << 0 << FailureKind::ReadOnly;
        QTest::newRow("read-only, cannot lock") << SQLITE_READONLY_CANTLOCK << 0 << FailureKind::ReadOnly;
        QTest::newRow("permission") << SQLITE_PERM << 0 << FailureKind::NoPermission;
        QTest::newRow("not a database") << SQLITE_NOTADB << 0 << FailureKind::NotADatabase;
        QTest::newRow("corrupt") << SQLITE_CORRUPT << 0 << FailureKind::Damaged;
        QTest::newRow("cannot open, no folder") << SQLITE_CANTOPEN << ENOENT << FailureKind::NotFound;
        QTest::newRow("cannot open, permission") << SQLITE_CANTOPEN << EACCES << FailureKind::NoPermission;
        QTest::newRow("cannot open, a folder") << SQLITE_CANTOPEN_ISDIR << EISDIR << FailureKind::IsFolder;
        QTest::newRow("cannot open, no errno") << SQLITE_CANTOPEN << 0 << FailureKind::NotFound;
        QTest::newRow("write, full disk") << SQLITE_IOERR_WRITE << ENOSPC << FailureKind::DiskFull;
        QTest::newRow("write, size limit") << SQLITE_IOERR_WRITE << EFBIG << FailureKind::FileTooLarge;
        QTest::newRow("read, device") << SQLITE_IOERR_READ << EIO << FailureKind::DeviceError;
        QTest::newRow("fsync, unknown errno") << SQLITE_IOERR_FSYNC << EMFILE << FailureKind::DeviceError;
        QTest::newRow("no memory") << SQLITE_NOMEM << 0 << FailureKind::OutOfMemory;
        QTest::newRow("SQL error") << SQLITE_ERROR << 0 << FailureKind::Other;
        QTest::newRow("constraint") << SQLITE_CONSTRAINT_NOTNULL << 0 << FailureKind::Other;
    }
    void engineCodesReadAsTheirKind()
    {
        QFETCH(int, code);
        QFETCH(int, systemErrno);
        QFETCH(FailureKind, kind);
        QCOMPARE(failureKindOfEngine(code, systemErrno), kind);
        // The engine's own English text for the code is the technical detail.
        const QString engine = QString::fromUtf8(sqlite3_errstr(code));
        const QString text = failureText(kWhat, failureKindOfEngine(code, systemErrno), engine,
                                         QStringLiteral("Nada foi gravado."));
        QCOMPARE(text, kWhat + QStringLiteral(": ") + failureAdvice(kind) + QStringLiteral(" Nada foi gravado.")
                           + QStringLiteral("\n\nDetalhe técnico: ") + engine);
        QVERIFY2(text.contains(whatToDo(kind)), qPrintable(text));
    }

    // Each kind says something of its own.
    void everyKindHasItsOwnSentence()
    {
        QSet<QString> seen;
        // The loop walks every integer from DiskFull to Other. It relies on those being the first
        // and last enumerators with no gaps between them.
        for (int k = int(FailureKind::DiskFull); k <= int(FailureKind::Other); ++k) {
            const QString advice = failureAdvice(FailureKind(k));
            // The advice must begin in lower case because it is appended after a colon.
            QVERIFY(advice.at(0).isLower());   // it follows a colon
            QVERIFY(advice.endsWith(QLatin1Char('.')));
            QVERIFY2(advice.contains(whatToDo(FailureKind(k))), qPrintable(advice));
            // The set catches two kinds that share identical advice.
            QVERIFY(!seen.contains(advice));
            seen.insert(advice);
            // Made of the one table: what happened, then what to do.
            const QString cause = failureCause(FailureKind(k));
            const QString remedy = failureRemedy(FailureKind(k));
            QVERIFY2(advice.startsWith(cause + QStringLiteral(". ")), qPrintable(advice));
            QVERIFY(remedy.at(0).isUpper() && !remedy.endsWith(QLatin1Char('.')));
            if (FailureKind(k) != FailureKind::Other)
                QVERIFY2(advice.contains(remedy), qPrintable(advice));
        }
    }

    // The remedies of several failures, told at once: each once, in order, one
    // sentence; a kind that tells none gives the general remedy.
    void remediesOncePerCause_data()
    {
        // Each row lists kinds in the order reported and the remedies expected in that order.
        // Duplicates are kept only at their first place. An empty list gives Other's remedy.
        QTest::addColumn<QList<FailureKind>>("kinds");
        QTest::addColumn<QStringList>("expected");   // in order, the first capitalised
        QTest::newRow("one") << QList<FailureKind>{FailureKind::DiskFull}
                             << QStringList{failureRemedy(FailureKind::DiskFull)};
        QTest::newRow("the same twice") << QList<FailureKind>{FailureKind::DiskFull, FailureKind::DiskFull}
                                        << QStringList{failureRemedy(FailureKind::DiskFull)};
        // SymbolicLink, DiskFull, SymbolicLink must give two remedies, SymbolicLink's first,
        // because the repeat is dropped.
        QTest::newRow("two kinds") << QList<FailureKind>{FailureKind::SymbolicLink, FailureKind::DiskFull, FailureKind::SymbolicLink}
                                   << QStringList{failureRemedy(FailureKind::SymbolicLink), failureRemedy(FailureKind::DiskFull)};
        QTest::newRow("none known") << QList<FailureKind>{} << QStringList{failureRemedy(FailureKind::Other)};
    }
    void remediesOncePerCause()
    {
        QFETCH(QList<FailureKind>, kinds);
        QFETCH(QStringList, expected);
        // All remedies after the first are lower-cased at their first letter, because
        // failureRemedies joins them with "; " into a single sentence.
        for (int i = 1; i < expected.size(); ++i)
            expected[i][0] = expected[i][0].toLower();
        QCOMPARE(failureRemedies(kinds), expected.join(QStringLiteral("; ")));
        // The combined remedy must not tell the operator to try again.
        QVERIFY(!failureRemedies(kinds).contains(QStringLiteral("tente de novo")));
    }

    // A message that tells several failures, or goes on after one, gives every
    // system's text last, each once.
    void technicalDetailsGoLast_data()
    {
        // technicalDetailsLast moves every "\n\nDetalhe técnico: …" part to the end of the message
        // and keeps each distinct detail once. Text with no detail comes back unchanged. With one
        // detail it stays on the line after the label. With two or more, each goes on its own line
        // under a bare "Detalhe técnico:".
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // This overload has no follow-on sentence, so the message is kWhat, ": ", the advice and
        // one detail.
        const QString one = failureText(kWhat, FailureKind::DiskFull, QStringLiteral("No space left on device"));
        const QString other = failureText(QStringLiteral("O banco de dados Reg4471.db recusou a operação"),
                                          FailureKind::InUse, QStringLiteral("database is locked"));
        const QString sentences = kWhat + QStringLiteral(": ") + failureAdvice(FailureKind::DiskFull);
        QTest::newRow("none") << QStringLiteral("Nada.\nNada mais.") << QStringLiteral("Nada.\nNada mais.");
        QTest::newRow("one, last already") << one << one;
        QTest::newRow("one, a sentence after it")
            << QStringLiteral("Os dados não foram apagados:\n") + one + QStringLiteral("\nNenhum arquivo foi apagado.")
            << QStringLiteral("Os dados não foram apagados:\n") + sentences
                   + QStringLiteral("\nNenhum arquivo foi apagado.\n\nDetalhe técnico: No space left on device");
        // The same detail twice is expected once. The sentences themselves are kept, both copies.
        QTest::newRow("the same twice") << one + QLatin1Char('\n') + one
                                        << sentences + QLatin1Char('\n') + sentences
                                               + QStringLiteral("\n\nDetalhe técnico: No space left on device");
        QTest::newRow("two") << one + QLatin1Char('\n') + other
                             << sentences + QLatin1Char('\n') + other.section(QStringLiteral("\n\n"), 0, 0)
                                    + QStringLiteral("\n\nDetalhe técnico:\nNo space left on device\ndatabase is locked");
    }
    void technicalDetailsGoLast()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(technicalDetailsLast(text), expected);
    }

    // The codes the engine really gives for a file that is no database and for a
    // database another connection holds.
    void realEngineFailuresReadAsTheirKind()
    {
        // A file of 4096 bytes of 'k' stands where a database is expected. sqlite3_open does not
        // read the file, so it succeeds, and the failure comes at the first statement.
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("x.db")));
        {
            QFile garbage(dir.filePath(QStringLiteral("x.db")));
            QVERIFY(garbage.open(QIODevice::WriteOnly));
            garbage.write(QByteArray(4096, 'k'));
        }
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.constData(), &db), SQLITE_OK);
        // Extended result codes are switched on so the code passed to failureKindOfEngine is the
        // extended one the program would see.
        sqlite3_extended_result_codes(db, 1);
        const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
        QCOMPARE(failureKindOfEngine(rc, sqlite3_system_errno(db)), FailureKind::NotADatabase);
        sqlite3_close(db);

        // The garbage file is removed so the second part starts from a new, empty database at the
        // same path.
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("x.db"))));
        sqlite3 *holder = nullptr;
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(path.constData(), &holder), SQLITE_OK);
        // The holder creates the table, then begins an exclusive transaction and inserts without
        // committing, so it keeps the exclusive lock. The other connection has no busy timeout, so
        // its read returns busy immediately instead of waiting.
        QCOMPARE(sqlite3_exec(holder, "CREATE TABLE T (A); BEGIN EXCLUSIVE; INSERT INTO T VALUES (1);", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_open(path.constData(), &other), SQLITE_OK);
        sqlite3_extended_result_codes(other, 1);
        const int busy = sqlite3_exec(other, "SELECT * FROM T;", nullptr, nullptr, nullptr);
        QCOMPARE(failureKindOfEngine(busy, sqlite3_system_errno(other)), FailureKind::InUse);
        // The reader is closed first. Closing the holder then abandons its open transaction.
        sqlite3_close(other);
        sqlite3_close(holder);
    }

    // Each row pins one fixed message exactly. The operator part is in Portuguese and the detail
    // keeps the raw input in quotes. The " " row shows a blank value is quoted as given, not
    // trimmed.
    void fixedTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << notAnIntegerText(QStringLiteral("abc"))
                                 << "O texto 'abc' não é um número inteiro válido. Corrija-o e tente de novo.\n\n"
                                    "Detalhe técnico: 'abc' is not a valid integer value";
        QTest::newRow("integer, one blank") << notAnIntegerText(QStringLiteral(" "))
                                            << "O texto ' ' não é um número inteiro válido. Corrija-o e tente de novo.\n\n"
                                               "Detalhe técnico: ' ' is not a valid integer value";
        QTest::newRow("boolean") << notABooleanText(QStringLiteral("talvez"))
                                 << "O texto 'talvez' não é um valor lógico válido (verdadeiro ou falso). Corrija-o e "
                                    "tente de novo.\n\nDetalhe técnico: 'talvez' is not a valid boolean value";
        QTest::newRow("closed query") << closedQueryText(QStringLiteral("QueryVal"))
                                      << "A consulta \"QueryVal\" ao banco de dados não está aberta: o banco de dados não "
                                         "foi aberto ou uma operação anterior falhou. Corrija o que a mensagem anterior "
                                         "indicou e abra o programa de novo.\n\n"
                                         "Detalhe técnico: QueryVal: operação não permitida com a consulta fechada.";
        QTest::newRow("database closed") << databaseClosedText()
                                         << "O banco de dados não está aberto: ele não pôde ser aberto ao iniciar o "
                                            "programa ou foi fechado. Corrija o que a mensagem anterior indicou e abra o "
                                            "programa de novo.\n\nDetalhe técnico: O banco de dados não está conectado.";
        // bad_alloc must read as lack of memory, with its what() text, expected here as
        // "std::bad_alloc", as the detail.
        QTest::newRow("out of memory") << unexpectedFailureText(std::bad_alloc())
                                       << "A operação não pôde ser concluída: faltou memória. Feche outros programas e "
                                          "tente de novo.\n\nDetalhe técnico: std::bad_alloc";
        // Any other exception gets Other's advice after a general opening, with its what() text as
        // the detail.
        QTest::newRow("unexpected") << unexpectedFailureText(std::runtime_error("vector::_M_range_check"))
                                    << QStringLiteral("A operação não pôde ser concluída: ")
                                           + failureAdvice(FailureKind::Other)
                                           + QStringLiteral("\n\nDetalhe técnico: vector::_M_range_check");
        // An empty technical text leaves out the blank line and the "Detalhe técnico" label
        // entirely.
        QTest::newRow("no technical text") << failureText(kWhat, FailureKind::DiskFull, QString())
                                           << kWhat + QStringLiteral(": ") + failureAdvice(FailureKind::DiskFull);
    }
    void fixedTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }
};

// The tests need only a core application; no widgets or fonts are used.
QTEST_GUILESS_MAIN(TestFailureText)
#include "tst_failuretext.moc"
