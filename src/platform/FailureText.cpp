#include "platform/FailureText.h"

#include <cerrno>
#include <cstring>
#include <new>

// SQLCipher's header (the same result codes as SQLite's).
#include <sqlite3.h>

namespace kvr {

FailureKind failureKindOfErrno(int errnoValue)
{
    switch (errnoValue) {
    case ENOSPC:
    case EDQUOT:
        return FailureKind::DiskFull;
    case EFBIG:
        return FailureKind::FileTooLarge;
    case EROFS:
        return FailureKind::ReadOnly;
    case EACCES:
    case EPERM:
        return FailureKind::NoPermission;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        return FailureKind::InUse;
    case ENOENT:
    case ENOTDIR:
        return FailureKind::NotFound;
    case EISDIR:
        return FailureKind::IsFolder;
    case ELOOP:
        return FailureKind::SymbolicLink;
    case EIO:
        return FailureKind::DeviceError;
    case ENOMEM:
        return FailureKind::OutOfMemory;
    default:
        return FailureKind::Other;
    }
}

FailureKind failureKindOfEngine(int resultCode, int systemErrno)
{
    const int primary = resultCode & 0xFF;
    if ((primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) && systemErrno != 0) {
        // The engine keeps the errno only for these two; the system call tells more.
        const FailureKind kind = failureKindOfErrno(systemErrno);
        if (kind != FailureKind::Other)
            return kind;
    }
    switch (primary) {
    case SQLITE_FULL:
        return FailureKind::DiskFull;
    case SQLITE_NOLFS:
    case SQLITE_TOOBIG:
        return FailureKind::FileTooLarge;
    case SQLITE_READONLY:
        return FailureKind::ReadOnly;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return FailureKind::NoPermission;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
        return FailureKind::InUse;
    case SQLITE_NOTADB:
        return FailureKind::NotADatabase;
    case SQLITE_CORRUPT:
        return FailureKind::Damaged;
    case SQLITE_CANTOPEN:
        return FailureKind::NotFound;
    case SQLITE_IOERR:
        return FailureKind::DeviceError;
    case SQLITE_NOMEM:
        return FailureKind::OutOfMemory;
    default:
        return FailureKind::Other;
    }
}

QString failureAdvice(FailureKind kind)
{
    switch (kind) {
    case FailureKind::DiskFull:
        return QStringLiteral("o disco está cheio. Libere espaço no disco (apague ou mova arquivos de que não "
                              "precisa) e tente de novo.");
    case FailureKind::FileTooLarge:
        return QStringLiteral("o arquivo passaria do tamanho máximo que o sistema permite gravar. Libere espaço "
                              "no disco ou peça ao responsável pelo computador que aumente o limite de tamanho "
                              "de arquivos, e tente de novo.");
    case FailureKind::ReadOnly:
        return QStringLiteral("o disco, a pasta ou o arquivo só permite leitura. Verifique se o disco (ou "
                              "pendrive) não está protegido contra gravação e se as permissões da pasta e do "
                              "arquivo permitem gravar, e tente de novo.");
    case FailureKind::NoPermission:
        return QStringLiteral("o sistema negou a permissão de acesso. Verifique as permissões da pasta e do "
                              "arquivo (o seu usuário deve poder ler e gravar neles) e tente de novo.");
    case FailureKind::InUse:
        return QStringLiteral("o arquivo está em uso por outro programa. Feche o outro programa (ou a outra "
                              "cópia deste programa) e tente de novo.");
    case FailureKind::NotADatabase:
        return QStringLiteral("o arquivo não é um banco de dados deste sistema, ou a chave do banco de dados "
                              "não o abre. Confira a chave do banco de dados ou restaure uma cópia de "
                              "segurança do arquivo.");
    case FailureKind::Damaged:
        return QStringLiteral("o arquivo está danificado. Restaure uma cópia de segurança do arquivo.");
    case FailureKind::NotFound:
        return QStringLiteral("o arquivo ou a pasta não existe. Verifique se o disco (ou pendrive) está "
                              "conectado e se a pasta não foi movida, renomeada ou apagada.");
    case FailureKind::IsFolder:
        return QStringLiteral("existe uma pasta com o nome do arquivo. Mova ou renomeie essa pasta e tente "
                              "de novo.");
    case FailureKind::SymbolicLink:
        return QStringLiteral("o nome é um link simbólico, por onde o programa não grava. Troque o link pelo "
                              "próprio arquivo e tente de novo.");
    case FailureKind::NotARegularFile:
        return QStringLiteral("o nome não é de um arquivo comum, e sim de um pipe nomeado, de um dispositivo ou de "
                              "outro arquivo especial, que o programa não lê nem grava. Troque-o pelo próprio "
                              "arquivo e tente de novo.");
    case FailureKind::NotAPicture:
        return QStringLiteral("o arquivo não é uma figura que o programa consiga ler (JPEG, PNG, BMP ou GIF), ou a "
                              "figura está danificada ou é grande demais. Escolha outra figura ou salve esta de novo "
                              "num desses formatos.");
    case FailureKind::DeviceError:
        return QStringLiteral("o disco falhou ao ler ou gravar. Verifique o disco (ou pendrive) e a sua "
                              "conexão e tente de novo; se o arquivo ficou danificado, restaure uma cópia de "
                              "segurança.");
    case FailureKind::OutOfMemory:
        return QStringLiteral("faltou memória. Feche outros programas e tente de novo.");
    case FailureKind::Other:
        break;
    }
    return QStringLiteral("o sistema informou uma falha. Tente de novo; se a falha continuar, anote o detalhe "
                          "técnico abaixo e procure o suporte técnico.");
}

namespace {

QString withTechnical(const QString &sentences, const QString &technical)
{
    const QString detail = technical.trimmed();
    if (detail.isEmpty())
        return sentences;
    return sentences + QStringLiteral("\n\nDetalhe técnico: ") + detail;
}

} // namespace

QString failureText(const QString &what, FailureKind kind, const QString &technical, const QString &consequence)
{
    QString sentences = what + QStringLiteral(": ") + failureAdvice(kind);
    if (!consequence.isEmpty())
        sentences += QLatin1Char(' ') + consequence;
    return withTechnical(sentences, technical);
}

QString systemFailureText(const QString &what, int errnoValue, const QString &consequence)
{
    return failureText(what, failureKindOfErrno(errnoValue), QString::fromLocal8Bit(std::strerror(errnoValue)),
                       consequence);
}

QString engineFailureText(const QString &what, int resultCode, int systemErrno, const QString &engineMessage,
                          const QString &consequence)
{
    return failureText(what, failureKindOfEngine(resultCode, systemErrno), engineMessage, consequence);
}

QString unexpectedFailureText(const std::exception &e)
{
    const FailureKind kind = dynamic_cast<const std::bad_alloc *>(&e) ? FailureKind::OutOfMemory : FailureKind::Other;
    return failureText(QStringLiteral("A operação não pôde ser concluída"), kind, QString::fromLocal8Bit(e.what()));
}

QString notAnIntegerText(const QString &text)
{
    return withTechnical(QStringLiteral("O texto '%1' não é um número inteiro válido. Corrija-o e tente de novo.").arg(text),
                         QStringLiteral("'%1' is not a valid integer value").arg(text));
}

QString notABooleanText(const QString &text)
{
    return withTechnical(QStringLiteral("O texto '%1' não é um valor lógico válido (verdadeiro ou falso). Corrija-o "
                                        "e tente de novo.").arg(text),
                         QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

QString closedQueryText(const QString &query)
{
    return withTechnical(QStringLiteral("A consulta \"%1\" ao banco de dados não está aberta: o banco de dados não foi "
                                        "aberto ou uma operação anterior falhou. Corrija o que a mensagem anterior "
                                        "indicou e abra o programa de novo.").arg(query),
                         QStringLiteral("%1: operação não permitida com a consulta fechada.").arg(query));
}

QString databaseClosedText()
{
    return withTechnical(QStringLiteral("O banco de dados não está aberto: ele não pôde ser aberto ao iniciar o programa "
                                        "ou foi fechado. Corrija o que a mensagem anterior indicou e abra o programa de "
                                        "novo."),
                         QStringLiteral("O banco de dados não está conectado."));
}

} // namespace kvr
