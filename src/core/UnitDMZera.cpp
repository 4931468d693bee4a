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
#include <QTime>

#include <algorithm>
#include <exception>
#include <optional>

#include <unistd.h>

using kvr::ClientDataSet;

namespace {

// A date and time in the mark: "dd/MM/yyyy hh:mm:ss".
const QString kDataDaMarca = QStringLiteral("dd/MM/yyyy"), kHoraDaMarca = QStringLiteral("hh:mm:ss");
constexpr qsizetype kQuandoDaMarca = 19;
// Stands for a date and time in the mark's texts below.
constexpr char kQuando = '\x01';

QString agora()
{
    const QDateTime t = QDateTime::currentDateTime();
    return t.toString(kDataDaMarca) + QLatin1Char(' ') + t.toString(kHoraDaMarca);
}

bool quandoValido(const QString &quando)
{
    return quando.size() == kQuandoDaMarca && QDate::fromString(quando.left(10), kDataDaMarca).isValid()
           && quando.at(10) == QLatin1Char(' ') && QTime::fromString(quando.mid(11), kHoraDaMarca).isValid();
}

// "02/01/2020 às 21:00:00".
QString quandoParaLer(const QString &quando)
{
    return quando.left(10) + QStringLiteral(" às ") + quando.mid(11);
}

// The mark's texts. It begins with its fixed first line (left out by the marks of
// earlier versions, which held the sentence of a reset under way alone); a reset under
// way whose last attempt to finish failed says so on a line of its own; a reset that
// a start finished keeps its mark, told so, until the operator has been told.
QString primeiraLinha()
{
    return arquivos::ZeraTudo::kPrimeiraLinha + QLatin1Char('\n');
}
QString emAndamento()
{
    return QStringLiteral("Os dados deste sorteio começaram a ser zerados (ZERA TUDO) em %1 e o zerar ainda não "
                          "terminou. O programa o termina ao iniciar; não apague este arquivo.\n")
        .arg(QLatin1Char(kQuando));
}
QString notaDeFalha()
{
    return QStringLiteral("A última tentativa de terminá-lo, em %1, falhou; o programa tenta de novo ao iniciar.\n")
        .arg(QLatin1Char(kQuando));
}
QString terminado()
{
    return QStringLiteral("Os dados deste sorteio foram zerados (ZERA TUDO): o zerar começou em %1 e terminou em %1. "
                          "Falta só avisar quem usa o programa, o que ele faz ao iniciar; depois apaga este arquivo.\n")
        .arg(QLatin1Char(kQuando));
}

// What stands at the mark's name.
struct Marca {
    enum Estado {
        Nenhuma,       // nothing
        EmAndamento,   // a reset under way (a crash, or a failure that could not be noted, cut it short)
        Falhou,        // a reset under way whose last attempt to finish failed
        Terminado,     // a reset a start finished, not yet told
        Alheia,        // anything else: not the program's mark
    };
    Estado estado = Nenhuma;
    QString caminho;
    kvr::FileKind tipo = kvr::FileKind::Missing;
    QString comeco;   // when the reset began
    QString depois;   // when the last attempt failed (Falhou), when it ended (Terminado)

    bool pendente() const { return estado == EmAndamento || estado == Falhou; }
};

struct Molde {
    QString texto;
    Marca::Estado estado;
};

QList<Molde> moldes()
{
    return {{primeiraLinha() + emAndamento(), Marca::EmAndamento},
            {emAndamento(), Marca::EmAndamento},
            {primeiraLinha() + emAndamento() + notaDeFalha(), Marca::Falhou},
            {primeiraLinha() + terminado(), Marca::Terminado}};
}

// The text with the dates and times in their places, in order.
QByteArray preenche(const QString &molde, const QStringList &quandos)
{
    QString texto = molde;
    for (const QString &quando : quandos)
        texto.replace(texto.indexOf(QLatin1Char(kQuando)), 1, quando);
    return texto.toUtf8();
}

// The dates and times, when `lido` is exactly the text with valid ones in their places.
std::optional<QStringList> casa(const QByteArray &lido, const QString &molde)
{
    const QList<QByteArray> partes = molde.toUtf8().split(kQuando);
    qsizetype tamanho = (partes.size() - 1) * kQuandoDaMarca;
    for (const QByteArray &parte : partes)
        tamanho += parte.size();
    if (lido.size() != tamanho)
        return std::nullopt;
    QStringList quandos;
    qsizetype pos = 0;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        if (lido.mid(pos, partes[i].size()) != partes[i])
            return std::nullopt;
        pos += partes[i].size();
        if (i + 1 == partes.size())
            break;
        const QString quando = QString::fromLatin1(lido.mid(pos, kQuandoDaMarca));
        if (!quandoValido(quando))
            return std::nullopt;
        quandos << quando;
        pos += kQuandoDaMarca;
    }
    return quandos;
}

// Reads what stands at the mark's name. Only a regular file holding exactly one of
// the mark's texts is the mark: the reset writes no other, and anything else in its
// place (a file of the operator's or of another program, a folder, a link, a pipe)
// must not empty the data at every start. What cannot be read is not the mark either.
Marca leMarca()
{
    Marca marca;
    marca.caminho = kvr::DataFolder::resolve(arquivos::ZeraTudo::kMarca);
    marca.tipo = kvr::fileKindAt(marca.caminho);
    if (marca.tipo == kvr::FileKind::Missing)
        return marca;
    marca.estado = Marca::Alheia;
    if (marca.tipo != kvr::FileKind::Regular)
        return marca;
    const kvr::OpenedForReading aberto = kvr::openForReading(marca.caminho, kvr::Links::Refuse);
    if (aberto.fd < 0) {
        if (aberto.kind != kvr::FileKind::Unknown && aberto.kind != kvr::FileKind::Missing)
            marca.tipo = aberto.kind;   // swapped meanwhile
        return marca;
    }
    QFile arquivo;
    if (!arquivo.open(aberto.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(aberto.fd);
        return marca;
    }
    const QList<Molde> todos = moldes();
    qsizetype maior = 0;
    for (const Molde &m : todos)
        maior = std::max(maior, m.texto.toUtf8().size() + m.texto.count(QLatin1Char(kQuando)) * kQuandoDaMarca);
    const QByteArray lido = arquivo.read(maior + 1);   // one byte more tells a longer file
    for (const Molde &m : todos) {
        if (const std::optional<QStringList> quandos = casa(lido, m.texto)) {
            marca.estado = m.estado;
            marca.comeco = quandos->value(0);
            marca.depois = quandos->value(1);
            break;
        }
    }
    return marca;
}

// Writes the mark whole or not at all; false with *falha (when given) telling why.
bool gravaMarca(const QString &texto, const QStringList &quandos, const QString &porque, QString *falha = nullptr)
{
    const QString caminho = kvr::DataFolder::resolve(arquivos::ZeraTudo::kMarca);
    const QByteArray bytes = preenche(texto, quandos);
    kvr::AtomicFile arquivo(caminho);
    if (arquivo.open() && arquivo.write(bytes) == bytes.size() && arquivo.commit())
        return true;
    if (falha)
        *falha = arquivo.failureText(porque.arg(caminho));
    return false;
}

// What stands at the mark's name when it is not the mark, for a sentence: "O arquivo
// /x/ZerandoTudo.txt", and how the rest of the sentence refers to it.
struct Coisa {
    QString sujeito;     // "O arquivo %1"
    QString nome;        // "arquivo": "desse arquivo", "esse arquivo"
    bool feminino = false;
};

Coisa coisaNaMarca(const Marca &marca)
{
    switch (marca.tipo) {
    case kvr::FileKind::Directory:
        return {QStringLiteral("A pasta %1").arg(marca.caminho), QStringLiteral("pasta"), true};
    case kvr::FileKind::SymbolicLink:
        return {QStringLiteral("O link simbólico %1").arg(marca.caminho), QStringLiteral("link"), false};
    case kvr::FileKind::NamedPipe:
        return {QStringLiteral("O pipe nomeado %1").arg(marca.caminho), QStringLiteral("pipe"), false};
    case kvr::FileKind::Device:
    case kvr::FileKind::Socket:
        return {QStringLiteral("O arquivo especial %1 (um dispositivo ou um socket)").arg(marca.caminho),
                QStringLiteral("arquivo especial"), false};
    default:
        return {QStringLiteral("O arquivo %1").arg(marca.caminho), QStringLiteral("arquivo"), false};
    }
}

// The start of what the operator reads about something at the mark's name that is
// not the mark.
QString marcaAlheia(const Coisa &coisa)
{
    return coisa.sujeito
           + QStringLiteral(" tem o nome da marca do zerar de todos os dados, mas não é uma marca gravada por este "
                            "programa");
}

// What the start tells of it: nothing was wiped, and what to do.
QString avisoDeAlheia(const Marca &marca)
{
    const Coisa coisa = coisaNaMarca(marca);
    const QString o = coisa.feminino ? QStringLiteral("a") : QStringLiteral("o");
    QString texto = marcaAlheia(coisa)
                    + QStringLiteral(": nada foi apagado, e os dados do sorteio continuam como estavam. Se não precisar "
                                     "%1 %2, apague-%3; senão, renomeie-%3 ou mova-%3 para outra pasta")
                          .arg(coisa.feminino ? QStringLiteral("dessa") : QStringLiteral("desse"), coisa.nome, o);
    if (marca.tipo == kvr::FileKind::SymbolicLink)
        texto += QStringLiteral(" (apagar o link não apaga aquilo para onde ele aponta)");
    return texto
           + QStringLiteral(". Enquanto %1 estiver na pasta de dados com esse nome, o ZERA TUDO não é feito.")
                 .arg(coisa.feminino ? QStringLiteral("ela") : QStringLiteral("ele"));
}

// What a start that finished a reset, or found one finished and not yet told, says.
QString avisoDoZera(const Marca &marca, bool terminadoAgora)
{
    QString inicio;
    const QString comeco = quandoParaLer(marca.comeco);
    if (!terminadoAgora)
        inicio = QStringLiteral("O zerar de todos os dados começado em %1 foi terminado em %2")
                     .arg(comeco, quandoParaLer(marca.depois));
    else if (marca.estado == Marca::Falhou)
        inicio = QStringLiteral("O zerar de todos os dados começado em %1 não pôde ser terminado da última vez (a "
                                "tentativa de %2 falhou, como a mensagem de então disse), e foi terminado agora")
                     .arg(comeco, quandoParaLer(marca.depois));
    else
        inicio = QStringLiteral("O zerar de todos os dados começado em %1 não tinha terminado, e foi terminado agora")
                     .arg(comeco);
    return inicio
           + QStringLiteral(" (o arquivo %1 o indicava): as cartelas salvas, o movimento, os prêmios, a situação dos "
                            "prêmios, a roda da sorte, os dados do sorteio e os ganhadores dos prêmios 1 a 20 estão "
                            "zerados. Confira a data e as chances em \"Cadastro da extração\" e cadastre os prêmios de "
                            "novo.")
                 .arg(marca.caminho);
}

} // namespace

QString TDM::zeraTerminadoNoInicio() const
{
    return m_avisoDoInicio;
}

QString TDM::zeraAvisado()
{
    if (!m_marcaPorApagar)
        return {};
    m_marcaPorApagar = false;
    if (leMarca().estado != Marca::Terminado)
        return {};   // not the mark any more: left as it is
    QString falha;
    if (kvr::DataFolder::removeDurably(arquivos::ZeraTudo::kMarca, &falha)) {
        passoDeGravacao("marca apagada");
        return {};
    }
    return kvr::technicalDetailsLast(falha + QStringLiteral("\nEnquanto esse arquivo existir, o aviso de que os dados "
                                                            "foram zerados volta a aparecer quando o programa iniciar."));
}

bool TDM::cuidaDaMarca(bool noInicio)
{
    const Marca marca = leMarca();
    if (!marca.pendente()) {
        if (noInicio && marca.estado == Marca::Alheia) {
            m_avisoDoInicio = avisoDeAlheia(marca);   // left where it is, and told
        } else if (noInicio && marca.estado == Marca::Terminado) {
            m_avisoDoInicio = avisoDoZera(marca, false);
            m_marcaPorApagar = true;
        }
        return false;
    }
    // A reset under way (a crash cut it short, or it runs now) is finished before any
    // table opens; until it is, every table stays closed.
    const QStringList falhas = terminaZera(marca.comeco, noInicio);
    if (!falhas.isEmpty())
        throw kvr::Error(kvr::technicalDetailsLast(
            QStringLiteral("O zerar de todos os dados não terminou:\n%1\nOs arquivos de dados ficam fechados até ele "
                           "terminar, para que nada seja digitado sobre dados zerados pela metade. Resolva o que está "
                           "acima e inicie o programa de novo (ou confirme ZERA TUDO de novo em \"Cadastro da "
                           "extração\"): o zerar é terminado enquanto existir o arquivo %2.")
                .arg(falhas.join(QLatin1Char('\n')), marca.caminho)));
    if (noInicio)
        m_avisoDoInicio = avisoDoZera(marca, true);
    return true;
}

void TDM::dropValidadas()
{
    kvr::Transaction transacao(DBRegLoc);
    executa(QStringLiteral("DROP TABLE IF EXISTS VALIDADAS;"));
    transacao.commit();
    QueryVal->close();
}

QStringList TDM::terminaZera(const QString &comeco, bool noInicio)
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
    QueryVal->releaseHold();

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

    // Built again empty and opened; then the mark goes, last. A start keeps it, told
    // finished, until the operator has read that the data were wiped: a crash before
    // that has the next start tell it (and wipe nothing).
    if (falhas.isEmpty())
        tenta(QStringLiteral("Recriar os arquivos de dados"), [this] { abreArquivos(); });
    if (falhas.isEmpty()) {
        if (noInicio && gravaMarca(primeiraLinha() + terminado(), {comeco, agora()}, {})) {
            m_marcaPorApagar = true;
            passoDeGravacao("marca terminada");
        } else {
            QString falha;
            if (kvr::DataFolder::removeDurably(arquivos::ZeraTudo::kMarca, &falha))
                passoDeGravacao("marca apagada");
            else
                falhas << falha;
        }
    }
    if (!falhas.isEmpty()) {
        // The next start says that this attempt failed, not that it was cut short (when
        // the folder takes the note; else it says only that the reset had not ended).
        if (leMarca().pendente())
            gravaMarca(primeiraLinha() + emAndamento() + notaDeFalha(), {comeco, agora()}, {});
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
        QueryVal->holdClosed(m_zeraPorTerminar);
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
            inicia(false);
        } catch (const kvr::Error &e) {
            falhas << e.message();
        } catch (const std::exception &e) {
            falhas << kvr::unexpectedFailureText(e);
        }
        // Told here, not as a start's news.
        m_avisoDoInicio.clear();
        m_marcaPorApagar = false;
    };

    // A reset left unfinished (its files may be gone already) is finished with every
    // step tried, as a start finishes it; its mark stays until it is.
    const Marca marca = leMarca();
    if (marca.pendente()) {
        reconstroi();
        return falhas;
    }
    // Whatever else stands at the mark's name is neither written over nor deleted.
    if (marca.estado == Marca::Alheia) {
        nada(true);
        const Coisa coisa = coisaNaMarca(marca);
        return {marcaAlheia(coisa)
                    + (coisa.feminino ? QStringLiteral(", e não foi apagada nem gravada por cima. Apague, renomeie ou "
                                                       "mova essa %1 e confirme ZERA TUDO de novo.")
                                      : QStringLiteral(", e não foi apagado nem gravado por cima. Apague, renomeie ou "
                                                       "mova esse %1 e confirme ZERA TUDO de novo."))
                          .arg(coisa.nome),
                QStringLiteral("Nenhum arquivo foi apagado.")};
    }

    // The mark goes on the disk before anything changes (over the mark of a reset
    // finished and not yet told): a crash from here on leaves it, and the next start
    // finishes the reset. When it cannot be written, nothing is done.
    {
        QString falha;
        if (!gravaMarca(primeiraLinha() + emAndamento(), {agora()},
                        QStringLiteral("O arquivo %1, que marca o zerar em andamento, não pôde ser gravado"), &falha)) {
            nada(true);
            return {falha, QStringLiteral("Nenhum arquivo foi apagado.")};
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
