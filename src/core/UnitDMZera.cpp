// The data module's full reset: its mark, finishing a reset a crash cut short, and
// ZERA TUDO itself (UnitDM.h).
#include "core/UnitDM.h"

#include "core/ArquivosDeDados.h"
#include "platform/AtomicFile.h"
#include "platform/DataFolder.h"
#include "platform/FailureText.h"
#include "platform/RegularFile.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <exception>

#include <unistd.h>

using kvr::ClientDataSet;

namespace {

// When the reset began, as its mark gives it: the date, a blank and the time.
const QString kDataDaMarca = QStringLiteral("dd/MM/yyyy"), kHoraDaMarca = QStringLiteral("hh:mm:ss");
constexpr qsizetype kQuandoDaMarca = 19;

// The mark's text: its fixed first line (left out by the marks of earlier versions,
// which held the sentence alone), then the sentence with the date and time.
QByteArray textoDaMarca(const QString &quando, bool comPrimeiraLinha = true)
{
    return ((comPrimeiraLinha ? arquivos::ZeraTudo::kPrimeiraLinha + QLatin1Char('\n') : QString())
            + QStringLiteral("Os dados deste sorteio começaram a ser zerados (ZERA TUDO) em %1 e o zerar ainda não "
                             "terminou. O programa o termina ao iniciar; não apague este arquivo.\n")
                  .arg(quando))
        .toUtf8();
}

// Whether the file holds exactly what textoDaMarca writes (or wrote before the first
// line), at some date and time. A file that cannot be read is not taken for the mark.
bool ehMarcaDoZera(const QString &caminho)
{
    const kvr::OpenedForReading aberto = kvr::openForReading(caminho, kvr::Links::Refuse);
    if (aberto.fd < 0)
        return false;
    QFile arquivo;
    if (!arquivo.open(aberto.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(aberto.fd);
        return false;
    }
    const QByteArray lido = arquivo.read(textoDaMarca(QStringLiteral("\x01")).size() + kQuandoDaMarca);
    for (const bool comPrimeiraLinha : {true, false}) {
        const QByteArray molde = textoDaMarca(QStringLiteral("\x01"), comPrimeiraLinha);
        const qsizetype onde = molde.indexOf('\x01');
        const QByteArray antes = molde.left(onde), depois = molde.mid(onde + 1);
        if (lido.size() != antes.size() + kQuandoDaMarca + depois.size() || !lido.startsWith(antes)
            || !lido.endsWith(depois))
            continue;
        const QString quando = QString::fromLatin1(lido.mid(antes.size(), kQuandoDaMarca));
        return QDate::fromString(quando.left(10), kDataDaMarca).isValid() && quando.at(10) == QLatin1Char(' ')
               && QTime::fromString(quando.mid(11), kHoraDaMarca).isValid();
    }
    return false;
}

// The start of what the operator reads about a file at the mark's name that is not
// the mark.
QString marcaAlheia(const QString &caminho)
{
    return QStringLiteral("O arquivo %1 tem o nome da marca do zerar de todos os dados, mas não é uma marca gravada "
                          "por este programa")
        .arg(caminho);
}

} // namespace

QString TDM::zeraTerminadoNoInicio() const
{
    if (!m_marcaAlheia.isEmpty())
        return marcaAlheia(m_marcaAlheia)
               + QStringLiteral(": nada foi apagado, e os dados do sorteio continuam como estavam. Se não precisar "
                                "desse arquivo, apague-o; senão, renomeie-o ou mova-o para outra pasta. Enquanto ele "
                                "estiver na pasta de dados com esse nome, o ZERA TUDO não é feito.");
    if (!m_zeraTerminado)
        return {};
    return QStringLiteral("O zerar de todos os dados foi interrompido da última vez que o programa rodou, e foi "
                          "terminado agora (o arquivo %1 o indicava): as cartelas salvas, o movimento, os prêmios, a "
                          "situação dos prêmios, a roda da sorte, os dados do sorteio e os ganhadores dos prêmios 1 a "
                          "20 estão zerados. Confira a data e as chances em \"Cadastro da extração\" e "
                          "cadastre os prêmios de novo.")
        .arg(kvr::DataFolder::resolve(arquivos::ZeraTudo::kMarca));
}

bool TDM::zeraPendente(QString *alheia)
{
    if (alheia)
        alheia->clear();
    // Only a regular file is the mark: the reset writes no other kind, and something
    // else in its place (a folder, a link) must not empty the data at every start.
    const QString caminho = kvr::DataFolder::resolve(arquivos::ZeraTudo::kMarca);
    const QFileInfo marca(caminho);
    if (!marca.isFile() || marca.isSymLink())
        return false;
    // Nor does a file of the operator's (or of another program) that happens to bear
    // the name: only what the reset wrote, read back whole.
    if (ehMarcaDoZera(caminho))
        return true;
    if (alheia)
        *alheia = caminho;
    return false;
}

void TDM::dropValidadas()
{
    kvr::Transaction transacao(DBRegLoc);
    executa(QStringLiteral("DROP TABLE IF EXISTS VALIDADAS;"));
    transacao.commit();
    QueryVal->close();
}

QStringList TDM::terminaZera()
{
    QStringList falhas;
    const auto tenta = [&falhas](const QString &oQue, const auto &acao) {
        try {
            acao();
        } catch (const kvr::Error &e) {
            falhas << oQue + QStringLiteral(": ") + e.message();
        } catch (const std::exception &e) {
            falhas << oQue + QStringLiteral(": ") + kvr::unexpectedFailureText(e);
        }
    };
    const auto apaga = [&falhas](const QString &nome) {
        QString falha;
        if (!kvr::DataFolder::remove(nome, &falha))
            falhas << falha;
        passoDeGravacao(QByteArray("apagado " + nome.toUtf8()).constData());
    };
    const QList<ClientDataSet *> tabelas{TableVal, TableSort, TablePre, TableRod, TableDados};
    m_zeraPorTerminar.clear();
    for (ClientDataSet *tabela : tabelas)
        tabela->releaseHold();   // built again below

    // Every step is tried, so the message names all that is in the way; each is done
    // again, harmlessly, by a later attempt. The database is reached first (at a start
    // it is not connected yet).
    tenta(QStringLiteral("Apagar as cartelas salvas"), [this] {
        DBRegLoc->connect();
        dropValidadas();
    });
    // Closed without writing: what is about to be deleted is not written first (and
    // a file a full disk left unwritten does not stop its own deletion).
    for (ClientDataSet *tabela : tabelas) {
        const QString nome = tabela->fileName();
        tabela->closeWithoutWriting();
        apaga(nome);
    }
    // Winners kept for a file the reset deletes are dropped with it; a later prize's
    // stay.
    m_ganhadores->descartaAte(20);
    for (int premio = 1; premio <= 20; ++premio)
        apaga(arquivos::Ganha::nome(premio));

    // Built again empty and opened; then the mark goes, last.
    if (falhas.isEmpty())
        tenta(QStringLiteral("Recriar os arquivos de dados"), [this] { abreArquivos(); });
    if (falhas.isEmpty()) {
        QString falha;
        if (kvr::DataFolder::removeDurably(arquivos::ZeraTudo::kMarca, &falha))
            passoDeGravacao("marca apagada");
        else
            falhas << falha;
    }
    if (!falhas.isEmpty()) {
        // Nothing may be typed into a half-done reset, nor the old files read back: the
        // next attempt would delete it. The windows say so in place of a bare "closed".
        m_zeraPorTerminar =
            QStringLiteral("O zerar de todos os dados ainda não terminou (o arquivo %1 o marca): os arquivos de dados "
                           "ficam fechados até ele terminar, para que nada seja lido ou digitado sobre dados zerados "
                           "pela metade. Resolva o que a mensagem do zerar indicou e inicie o programa de novo, ou "
                           "confirme ZERA TUDO de novo em \"Cadastro da extração\".")
                .arg(kvr::DataFolder::resolve(arquivos::ZeraTudo::kMarca));
        for (ClientDataSet *tabela : tabelas)
            tabela->holdClosed(m_zeraPorTerminar);
        QueryVal->close();
    }
    return falhas;
}

QStringList TDM::zeraTudo(bool *nadaApagado)
{
    QStringList falhas;
    const auto nada = [nadaApagado](bool sim) {
        if (nadaApagado)
            *nadaApagado = sim;
    };
    nada(false);
    const auto reconstroi = [&] {
        try {
            inicia();
        } catch (const kvr::Error &e) {
            falhas << e.message();
        } catch (const std::exception &e) {
            falhas << kvr::unexpectedFailureText(e);
        }
        m_zeraTerminado = false;   // told here, not as a start's news
        m_marcaAlheia.clear();
    };

    // A reset left unfinished (its files may be gone already) is finished with every
    // step tried, as a start finishes it; its mark stays until it is.
    QString alheia;
    if (zeraPendente(&alheia)) {
        reconstroi();
        return falhas;
    }
    // Someone else's file at the mark's name is neither written over nor deleted.
    if (!alheia.isEmpty()) {
        nada(true);
        return {marcaAlheia(alheia)
                    + QStringLiteral(", e não foi apagado nem gravado por cima. Apague, renomeie ou mova esse arquivo "
                                     "e confirme ZERA TUDO de novo."),
                QStringLiteral("Nenhum arquivo foi apagado.")};
    }

    // The mark goes on the disk before anything changes: a crash from here on leaves
    // it, and the next start finishes the reset. When it cannot be written, nothing
    // is done.
    {
        const QString marca = kvr::DataFolder::resolve(arquivos::ZeraTudo::kMarca);
        const QDateTime agora = QDateTime::currentDateTime();
        const QByteArray texto = textoDaMarca(agora.toString(kDataDaMarca) + QLatin1Char(' ')
                                              + agora.toString(kHoraDaMarca));
        kvr::AtomicFile arquivo(marca);
        if (!arquivo.open() || arquivo.write(texto) != texto.size() || !arquivo.commit()) {
            nada(true);
            return {arquivo.failureText(QStringLiteral("O arquivo %1, que marca o zerar em andamento, não pôde ser "
                                                       "gravado")
                                            .arg(marca)),
                    QStringLiteral("Nenhum arquivo foi apagado.")};
        }
    }
    passoDeGravacao("marca gravada");

    // The saved validations go first: when they cannot be dropped, no file is touched,
    // the mark goes and the saved list stays as it was fetched (the query holds its
    // rows).
    QString recusa;
    try {
        DBRegLoc->connect();   // does nothing when connected
        dropValidadas();
    } catch (const kvr::Error &e) {
        recusa = e.message();
    } catch (const std::exception &e) {
        recusa = kvr::unexpectedFailureText(e);
    }
    if (!recusa.isEmpty()) {
        falhas << QStringLiteral("Apagar as cartelas salvas: ") + recusa;
        QString falha;
        if (kvr::DataFolder::removeDurably(arquivos::ZeraTudo::kMarca, &falha)) {
            falhas << QStringLiteral("Nenhum arquivo foi apagado.");
            nada(true);
        } else {
            falhas << falha;   // the mark stays: the reset goes on below, or at the next start
        }
    } else {
        passoDeGravacao("validadas apagadas");
    }
    // The rest is what a start does with the mark in place; without it, the tables
    // are only made sure of.
    reconstroi();
    return falhas;
}
