// The full reset of the set-up window: the two confirmations, what goes, what stays,
// and what the operator is told when a step fails.
#include "platform/DataFolder.h"
#include "support/LimiteDeArquivo.h"
#include "support/SetupWindows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

// Returns the whole file at path, or the literal text "<missing>" when it cannot be opened. A
// deleted file therefore compares unequal to an empty one, and a test can assert absence by
// comparing bytes.
QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Files the reset must leave as they are.
QStringList sobrevivem()
{
    using namespace arquivos;
    // Winners files 21 and 35 lie outside the 1-to-20 range that zeraTudo checks is wiped, so they
    // stay with the other kept files. The same list drives the writes before the reset and the
    // byte comparison after it.
    return {Ganha::nome(21), Ganha::nome(35), Ordem::kNome, TodosG::kNome, Variantes::kNome, Cartelas::kNome};
}

// The stub answers Yes before the click, because the click asks the confirmation question and the
// panel opens only on Yes (perguntas shows No keeps it closed). The click goes to PanelZT, or to
// onde when given, such as one of the labels that also ask the question.
void abrePainel(SetupWindows &env, TFormExt *w, QWidget *onde = nullptr)
{
    env.dialogs.answerYes();
    clica(onde ? onde : w->PanelZT);
}

// Another program holds the database's write lock while it lives.
class BancoTravado {
public:
    // Opens a second connection to the database at caminho, gives it the key and starts an
    // exclusive transaction. The program's connection cannot write while this object lives. ok()
    // is false if the open, the key or the BEGIN failed.
    explicit BancoTravado(const QString &caminho)
    {
        // With a busy timeout of 0 the program's own connection gets the lock as an immediate
        // failure instead of waiting for it.
        sqlite3_busy_timeout(DM->DBRegLoc->handle(), 0);
        m_ok = sqlite3_open(qPrintable(caminho), &m_outro) == SQLITE_OK;
        const QByteArray key = "PRAGMA key = '" + kvr::databaseKey().toUtf8() + "';";
        // The && chain stops at the first failure, so a failed open skips both statements and a
        // failed key skips the BEGIN.
        m_ok = m_ok && sqlite3_exec(m_outro, key.constData(), nullptr, nullptr, nullptr) == SQLITE_OK
               && sqlite3_exec(m_outro, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Rolls back the transaction, which wrote nothing, and closes the connection, so the lock is
    // gone before the assertions read the database.
    ~BancoTravado()
    {
        sqlite3_exec(m_outro, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(m_outro);
    }
    // Copying is deleted so that exactly one object rolls back and closes the connection.
    BancoTravado(const BancoTravado &) = delete;
    BancoTravado &operator=(const BancoTravado &) = delete;
    bool ok() const { return m_ok; }

private:
    sqlite3 *m_outro = nullptr;
    bool m_ok = false;
};

// The three ways detalheTecnicoPorUltimo makes ZERA TUDO refuse before anything is deleted.
enum class Recusa { DiscoCheio, BancoTravado, ArquivoAlheio };

} // namespace

// Registers Recusa with Qt's metatype system so it can be a QTest data column.
Q_DECLARE_METATYPE(Recusa)

class TstZera : public QObject {
    Q_OBJECT
private slots:
    // The edit turns typed small letters into capitals (perguntas types "zera" and reads "ZERA"),
    // so the phrase is accepted in either case. A trailing blank or a part of the phrase is
    // refused, and in every row red equals accepted.
    void palavra_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("small letters") << "zera tudo" << true << true;
        QTest::newRow("capitals") << "ZERA TUDO" << true << true;
        QTest::newRow("blank after") << "ZERA TUDO " << false << false;
        QTest::newRow("part") << "ZERA" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    // Types a row into the freshly emptied edit and checks the pure red background. Then it
    // confirms: a refusal keeps the panel open with one "Texto inválido" box, and an acceptance
    // closes it with no box.
    void palavra()
    {
        QFETCH(QString, typed);
        QFETCH(bool, red);
        QFETCH(bool, accepted);
        SetupWindows env;
        TFormExt *w = env.ext();
        abrePainel(env, w);
        QVERIFY(w->PanelZera->isVisible());
        QCOMPARE(w->EditZera->text(), QString());
        digita(w->EditZera, typed);
        QCOMPARE(w->EditZera->palette().color(QPalette::Base) == QColor(255, 0, 0), red);
        // Drops the question recorded while opening, so the list holds only what the confirm click
        // shows.
        env.dialogs.clearRequests();
        clica(w->ButtonZeraConfirma);
        QCOMPARE(w->PanelZera->isVisible(), !accepted);
        if (!accepted) {
            QCOMPARE(env.dialogs.messageTexts(), QStringList{"Tem que digitar ZERA TUDO para confirmar. "});
            QCOMPARE(env.dialogs.lastMessage().caption, QStringLiteral("Texto inválido"));
        } else {
            QVERIFY(env.dialogs.messageTexts().isEmpty());
        }
    }

    // Each label asks the same question with No as the default button. No keeps a closed panel
    // closed, No on an open panel leaves it and its text as they were, and Yes empties the edit.
    void perguntas()
    {
        SetupWindows env;
        TFormExt *w = env.ext();
        env.dialogs.answerNo();
        clica(w->Label1);
        QCOMPARE(env.dialogs.lastMessage().text, QStringLiteral("Zerar os dados significa apagar todos os arquivos. Confirma?"));
        QCOMPARE(env.dialogs.lastMessage().caption, QStringLiteral("Zerar todos os dados do sistema."));
        QCOMPARE(env.dialogs.lastMessage().defaultButton, kvr::MsgResult::No);
        QVERIFY(!w->PanelZera->isVisible());

        abrePainel(env, w, w->Label2);
        digita(w->EditZera, "zera");
        env.dialogs.answerNo();
        clica(w->Label4);   // asked again; No leaves the panel and its text
        QVERIFY(w->PanelZera->isVisible());
        QCOMPARE(w->EditZera->text(), QStringLiteral("ZERA"));
        abrePainel(env, w, w->Label6);   // Yes empties the edit
        QCOMPARE(w->EditZera->text(), QString());
        clica(w->ButtonZeraDesiste);
        QVERIFY(!w->PanelZera->isVisible());
        // Giving up touches no table: the prize table is still open.
        QCOMPARE(DM->TablePre->active(), true);
    }

    void zeraTudo()
    {
        SetupWindows env;
        const TempDataFolder &f = env.folder;
        // Writes winners files 1, 4, 7, 10, 13, 16 and 19, a sample from the range the reset
        // removes.
        for (int p = 1; p <= 20; p += 3)
            QVERIFY(f.write(arquivos::Ganha::nome(p), "velho"));
        for (const QString &name : sobrevivem())
            QVERIFY(f.write(name, name.toUtf8() + " conteúdo"));
        // The kept files are snapshotted before the reset and compared byte for byte afterwards.
        QMap<QString, QByteArray> antes;
        for (const QString &name : sobrevivem())
            antes[name] = bytes(f.filePath(name));

        // The stored date and chances differ from what the reset sets (today and "Única"), so the
        // change is visible.
        DM->TableDados->edit();
        DM->TableDados->setFieldValue("Data", QDate(2020, 1, 2));
        DM->TableDados->setFieldValue("Chances", "Tripla chance");
        DM->TableDados->post();
        for (int n = 1; n <= 3; ++n) {
            DM->TablePre->insert();
            DM->TablePre->setFieldValue("Premio", n);
            DM->TablePre->post();
            DM->TableSort->insert();
            DM->TableSort->setFieldValue("Premio", n);
            DM->TableSort->post();
        }
        // Adds a movement record and a saved validation. Afterwards QueryVal must be open and
        // empty, and the movement file must have no records.
        poeNoMovimento(1, 9, 1, 1);
        salvaNoBanco(123, 6, 2, 3);
        // QueryMST is closed around the direct UPDATE and then reopened so it reads the new
        // CLIENTE, which the reset must keep.
        DM->QueryMST->close();
        DM->DBRegLoc->exec("UPDATE MASTER SET CLIENTE=?;", {"Clube"});
        DM->QueryMST->open();

        TFormExt *w = env.ext();
        QCOMPARE(w->EditData->date(), QDate(2020, 1, 2));
        // The typed prize number and name are not stored, but the reset must still empty both
        // edits.
        w->EditNP->setText("3");
        w->EditNomePremio->setText("Carro");
        abrePainel(env, w);
        digita(w->EditZera, "zera tudo");
        clica(w->ButtonZeraConfirma);
        QVERIFY(!env.dialogs.hadUnexpected());
        // Exactly one box is expected, the question asked while opening; any notice or error would
        // add another. The joined texts show on failure.
        QVERIFY2(env.dialogs.messages().size() == 1, qPrintable(env.dialogs.messageTexts().join('|')));

        QVERIFY(!w->PanelZera->isVisible());
        QCOMPARE(w->EditData->date(), QDate::currentDate());
        QCOMPARE(w->ComboChances->currentText(), QStringLiteral("Única"));
        QCOMPARE(w->EditNP->text(), QString());
        QCOMPARE(w->EditNomePremio->text(), QString());
        // TableDados keeps its single settings row, while the other tables are emptied.
        QCOMPARE(DM->TableDados->recordCount(), 1);
        QCOMPARE(DM->TablePre->recordCount(), 0);
        QCOMPARE(DM->TableSort->recordCount(), 0);
        QCOMPARE(DM->TableVal->recordCount(), 0);
        QCOMPARE(DM->TableRod->recordCount(), 0);
        QVERIFY(DM->QueryVal->active());
        QCOMPARE(DM->QueryVal->recordCount(), 0);
        // The validations table exists after the reset; only its rows go.
        QVERIFY(DM->DBRegLoc->tableExists("VALIDADAS"));
        QCOMPARE(DM->QueryMST->fieldValue("CLIENTE").toString(), QStringLiteral("Clube"));
        for (int p = 1; p <= 20; ++p)
            QVERIFY(!kvr::DataFolder::exists(arquivos::Ganha::nome(p)));
        for (const QString &name : sobrevivem())
            QCOMPARE(bytes(f.filePath(name)), antes[name]);
        QVERIFY(registrosDoArquivo(arquivos::Movimento::kNome).isEmpty());
    }

    // A symbolic link at a winners file's name (to nothing, or to a file elsewhere)
    // goes with the reset like the file it stands for; its target is left untouched,
    // and the operator hears what a clean reset tells: nothing more than the question.
    void linkNoLugarDosGanhadores_data()
    {
        // true makes a link to a real file in another temporary folder; false makes a link to
        // nothing.
        QTest::addColumn<bool>("paraArquivo");   // else a link to nothing
        QTest::newRow("link para nada") << false;
        QTest::newRow("link para um arquivo de outra pasta") << true;
    }
    void linkNoLugarDosGanhadores()
    {
        QFETCH(bool, paraArquivo);
        SetupWindows env;
        QTemporaryDir outra;
        const QString alvo = outra.filePath(QStringLiteral("guardado.cds"));
        if (paraArquivo) {
            QFile f(alvo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 25 is the byte length of the text written.
            QCOMPARE(f.write("ganhadores de outra noite"), qint64(25));
        }
        const QString link = env.folder.filePath(arquivos::Ganha::nome(1));
        QVERIFY(QFile::link(alvo, link));
        // A plain winners file next to the link shows that both kinds go.
        QVERIFY(env.folder.write(arquivos::Ganha::nome(2), "velho"));

        TFormExt *w = env.ext();
        abrePainel(env, w);
        digita(w->EditZera, "ZERA TUDO");
        clica(w->ButtonZeraConfirma);
        QVERIFY(!env.dialogs.hadUnexpected());
        QCOMPARE(env.dialogs.messageTexts(),
                 QStringList{QStringLiteral("Zerar os dados significa apagar todos os arquivos. Confirma?")});
        // The link itself is gone, not merely left pointing nowhere.
        QVERIFY(!QFileInfo(link).isSymLink());
        QVERIFY(!QFileInfo::exists(link));
        QVERIFY(!kvr::DataFolder::exists(arquivos::Ganha::nome(2)));
        QVERIFY(!kvr::DataFolder::exists(arquivos::ZeraTudo::kMarca));
        // The target keeps its bytes; in the dangling case it still does not exist.
        QCOMPARE(bytes(alvo), paraArquivo ? QByteArray("ganhadores de outra noite") : QByteArray("<missing>"));
        QVERIFY(DM->TablePre->active());
    }

    // A winners file that cannot be deleted: the rest is done and the file named, with
    // why and what to do; the reset is not over, so every table stays closed and the
    // mark stays. Once the folder is moved away, the reset confirmed again finishes.
    void arquivoQueFica()
    {
        SetupWindows env;
        // The folder at winners file 3's name holds a subfolder, so it is not empty, and deleting
        // it as a file fails with EISDIR.
        QVERIFY(QDir(env.folder.path()).mkpath(arquivos::naPasta(arquivos::Ganha::nome(3)) + "/dentro"));
        QVERIFY(env.folder.write(arquivos::Ganha::nome(4), "velho"));
        TFormExt *w = env.ext();
        abrePainel(env, w);
        digita(w->EditZera, "ZERA TUDO");
        clica(w->ButtonZeraConfirma);
        const kvr::MessageRequest msg = env.dialogs.lastMessage();
        QVERIFY2(msg.text.startsWith(QStringLiteral("Os dados não foram todos apagados:\nO zerar de todos os dados "
                                                    "não terminou:\n")),
                 qPrintable(msg.text));
        QVERIFY(msg.text.contains(QStringLiteral("Resolva o que está acima e inicie o programa de novo (ou confirme "
                                                 "ZERA TUDO de novo em \"Cadastro da extração\")")));
        // Winners file 4 was still deleted: the reset goes on past a file it cannot delete.
        QVERIFY(!kvr::DataFolder::exists(arquivos::Ganha::nome(4)));
        QVERIFY(kvr::DataFolder::exists(arquivos::ZeraTudo::kMarca));
        for (kvr::ClientDataSet *t : {DM->TableDados, DM->TablePre, DM->TableSort, DM->TableVal, DM->TableRod})
            QVERIFY2(!t->active(), qPrintable(t->objectName()));
        QVERIFY2(msg.text.contains(QStringLiteral("O arquivo %1 não pôde ser apagado: existe uma pasta com o nome do "
                                                  "arquivo. Mova ou renomeie a pasta que está com o nome do arquivo")
                                       .arg(env.folder.filePath(arquivos::Ganha::nome(3)))),
                 qPrintable(msg.text));
        // The detail is the system's text for EISDIR, in the local encoding.
        QVERIFY(msg.text.contains(QStringLiteral("Detalhe técnico: ") + QString::fromLocal8Bit(std::strerror(EISDIR))));
        // Only the file that failed is named; file 4, which was deleted, is not.
        QVERIFY(!msg.text.contains(arquivos::naPasta(arquivos::Ganha::nome(4))));

        // Once the folder is removed, the second confirmation can finish the reset.
        QVERIFY(QDir(env.folder.filePath(arquivos::Ganha::nome(3))).removeRecursively());
        env.dialogs.clearRequests();
        abrePainel(env, w);
        digita(w->EditZera, "ZERA TUDO");
        clica(w->ButtonZeraConfirma);
        // (Leaving the date edit while the tables were closed said that it was not stored.)
        for (const QString &text : env.dialogs.messageTexts())
            QVERIFY2(!text.contains(QStringLiteral("não foram todos apagados")), qPrintable(text));
        QVERIFY(!kvr::DataFolder::exists(arquivos::ZeraTudo::kMarca));
        QCOMPARE(w->ComboChances->currentText(), QStringLiteral("Única"));
        // The windows go on working.
        clica(w->PanelNP);
        QCOMPARE(DM->TablePre->recordCount(), 1);
    }

    // ZERA TUDO refused before anything goes (its mark cannot be written, the database
    // refuses the drop, another program's file stands at the mark's name): the box
    // says what failed and that no file was deleted, and the system's own text comes
    // last, after every sentence.
    void detalheTecnicoPorUltimo_data()
    {
        QTest::addColumn<Recusa>("recusa");
        QTest::newRow("the mark cannot be written (full disk)") << Recusa::DiscoCheio;
        QTest::newRow("the database refuses the drop (locked)") << Recusa::BancoTravado;
        QTest::newRow("another program's file at the mark's name") << Recusa::ArquivoAlheio;
    }
    void detalheTecnicoPorUltimo()
    {
        QFETCH(Recusa, recusa);
        SetupWindows env;
        // One prize is recorded first; finding it still there at the end shows nothing was wiped.
        DM->TablePre->insert();
        DM->TablePre->setFieldValue("Premio", 1);
        DM->TablePre->post();
        if (recusa == Recusa::ArquivoAlheio)
            QVERIFY(env.folder.write(arquivos::ZeraTudo::kMarca, "anotações\n"));
        TFormExt *w = env.ext();
        abrePainel(env, w);
        digita(w->EditZera, "ZERA TUDO");
        {
            // The block limits the lock and the file limit to the confirm click. Both are released
            // before the assertions read the tables.
            std::optional<BancoTravado> travado;
            if (recusa == Recusa::BancoTravado)
                QVERIFY(travado.emplace(env.folder.filePath(banco::nome())).ok());
            // The limit is 16 only in the DiscoCheio row, where writing the mark must fail; the
            // other rows pass 0.
            LimiteDeArquivo discoCheio(recusa == Recusa::DiscoCheio ? 16 : 0);
            clica(w->ButtonZeraConfirma);
        }

        const QString text = env.dialogs.lastMessage().text;
        QVERIFY2(text.startsWith(QStringLiteral("Os dados não foram apagados:\n")), qPrintable(text));
        // nenhum must be past the opening line, hence > 0.
        const qsizetype nenhum = text.indexOf(QStringLiteral("\nNenhum arquivo foi apagado."));
        QVERIFY2(nenhum > 0, qPrintable(text));
        const qsizetype detalhe = text.indexOf(QStringLiteral("Detalhe técnico"));
        // The foreign-file refusal carries no system error, so it has no technical line and ends
        // with the no-file sentence.
        if (recusa == Recusa::ArquivoAlheio) {
            QCOMPARE(detalhe, qsizetype(-1));
            QVERIFY(text.endsWith(QStringLiteral("\nNenhum arquivo foi apagado.")));
        } else {
            QVERIFY2(detalhe > nenhum, qPrintable(text));
            // The detail follows a blank line and contains no newline itself. For example
            // "...apagado.\n\nDetalhe técnico: ..." makes it the single last line.
            QCOMPARE(text.mid(detalhe - 2, 2), QStringLiteral("\n\n"));
            QVERIFY2(!text.mid(detalhe).contains(QLatin1Char('\n')), qPrintable(text));   // one line, the last
        }
        // The prize and the prizes file remain, so nothing was deleted.
        QCOMPARE(DM->TablePre->recordCount(), 1);
        QVERIFY(kvr::DataFolder::exists(arquivos::Premios::kNome));
    }

    // The saved validations cannot be dropped (the database is locked by another
    // program): nothing is deleted and the reason is shown.
    void bancoTravado()
    {
        SetupWindows env;
        salvaNoBanco(123, 6, 2, 3);
        // QueryVal is reopened so it holds the saved validation before the reset.
        DM->QueryVal->close();
        DM->QueryVal->open();
        DM->TablePre->insert();
        DM->TablePre->setFieldValue("Premio", 1);
        DM->TablePre->post();
        // Same lock as BancoTravado, written inline. The zero timeout makes the program's
        // connection fail at once instead of waiting.
        sqlite3_busy_timeout(DM->DBRegLoc->handle(), 0);

        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(qPrintable(env.folder.filePath(banco::nome())), &other), SQLITE_OK);
        const QByteArray key = "PRAGMA key = '" + kvr::databaseKey().toUtf8() + "';";
        QCOMPARE(sqlite3_exec(other, key.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);

        TFormExt *w = env.ext();
        abrePainel(env, w);
        digita(w->EditZera, "ZERA TUDO");
        clica(w->ButtonZeraConfirma);
        // The lock is released right after the click, before the checks read the database.
        sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(other);

        const QString text = env.dialogs.lastMessage().text;
        // Deleting the saved cards is the step that fails, and the message opens with it.
        QVERIFY2(text.startsWith(QStringLiteral("Os dados não foram apagados:\nApagar as cartelas salvas: ")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("o arquivo está em uso por outro programa. Feche o outro programa")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Detalhe técnico: database is locked")));
        QVERIFY(text.contains("Nenhum arquivo foi apagado."));
        // No mark is left after a refusal at this step.
        QVERIFY(!kvr::DataFolder::exists(arquivos::ZeraTudo::kMarca));
        QCOMPARE(DM->TablePre->recordCount(), 1);
        QVERIFY(kvr::DataFolder::exists(arquivos::Premios::kNome));
        QVERIFY(DM->QueryVal->active());
        // The saved validation survives and QueryVal is still open on it.
        QCOMPARE(DM->QueryVal->recordCount(), 1);
    }
};

// QTEST_MAIN provides main, which runs every private slot of TstZera. The moc include that follows
// supplies the Q_OBJECT code for a class declared in a .cpp.
QTEST_MAIN(TstZera)
#include "tst_zera.moc"
