/*
 * Turns failures reported by the system (errno), the database engine (result codes) or a caught
 * exception into Portuguese texts for the operator. A failure is first reduced to a FailureKind,
 * and each kind has one row of cause, remedy and ending that every text here is built from.
 * failureText joins what failed, that advice and an optional consequence, then appends the
 * technical text under a "Detalhe técnico: " mark. technicalDetailsLast later gathers those marked
 * lines at the end of a message that tells several failures.
 */
#include "platform/FailureText.h"

#include <QStringList>

#include <cerrno>
#include <cstring>
#include <new>

// SQLCipher's header (the same result codes as SQLite's).
#include <sqlite3.h>

namespace kvr {

// Any errno not listed gives Other, which failureKindOfEngine takes as "errno told nothing" and
// falls back on the result code.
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
    // Extended result codes carry their primary code in the low byte, so masking lets one switch
    // handle both kinds of code.
    const int primary = resultCode & 0xFF;
    // Only for these two codes does a nonzero errno take precedence: CANTOPEN with EACCES gives
    // NoPermission rather than NotFound. An errno that maps to Other falls through, so CANTOPEN
    // then gives NotFound and IOERR gives DeviceError.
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

namespace {

// One row per kind: what happened (a clause that follows a colon), what to do about it
// (a sentence without its full stop), and how the advice of a failure that is not
// kept ends after the remedy.
struct Row {
    // Clause placed after a colon, without its full stop.
    const char *cause;
    // Sentence without its full stop, so failureRemedies can join several with semicolons.
    const char *remedy;
    // Appended directly after the remedy, so it begins with a space or a full stop; null only in
    // the default row, which failureAdvice replaces with a fixed text.
    const char *ending;
};

// Leading space because it is concatenated right after the remedy.
constexpr const char *kRetry = " e tente de novo.";

Row row(FailureKind kind)
{
    // Other and any value without a case fall out of the switch to the default row below.
    switch (kind) {
    case FailureKind::DiskFull:
        return {"o disco está cheio", "Libere espaço no disco (apague ou mova arquivos de que não precisa)", kRetry};
    case FailureKind::FileTooLarge:
        return {"o arquivo passaria do tamanho máximo que o sistema permite gravar",
                "Libere espaço no disco ou peça ao responsável pelo computador que aumente o limite de tamanho de "
                "arquivos",
                kRetry};
    case FailureKind::ReadOnly:
        return {"o disco, a pasta ou o arquivo só permite leitura",
                "Verifique se o disco (ou pendrive) não está protegido contra gravação e devolva a permissão de "
                "gravação ao arquivo e à sua pasta",
                kRetry};
    case FailureKind::FolderNotWritable:
        return {"a pasta do arquivo não permite gravação, e o programa precisa criar arquivos nela para gravar",
                "Dê ao seu usuário a permissão de gravação na pasta do arquivo", kRetry};
    case FailureKind::NoPermission:
        return {"o sistema negou a permissão de acesso",
                "Verifique as permissões da pasta e do arquivo (o seu usuário deve poder ler e gravar neles)", kRetry};
    case FailureKind::InUse:
        return {"o arquivo está em uso por outro programa", "Feche o outro programa (ou a outra cópia deste programa)",
                kRetry};
    case FailureKind::NotADatabase:
        return {"o arquivo não é um banco de dados deste sistema, ou a chave do banco de dados não o abre",
                "Confira a chave do banco de dados ou restaure uma cópia de segurança do arquivo", "."};
    case FailureKind::Damaged:
        return {"o arquivo está danificado",
                "Mova o arquivo danificado para outra pasta ou restaure uma cópia de segurança dele", "."};
    case FailureKind::NotFound:
        return {"o arquivo ou a pasta não existe",
                "Verifique se o disco (ou pendrive) está conectado e se a pasta não foi movida, renomeada ou apagada",
                "."};
    case FailureKind::IsFolder:
        return {"existe uma pasta com o nome do arquivo", "Mova ou renomeie a pasta que está com o nome do arquivo",
                kRetry};
    case FailureKind::SymbolicLink:
        return {"o nome é um link simbólico, por onde o programa não grava", "Troque o link simbólico pelo próprio arquivo",
                kRetry};
    case FailureKind::NotARegularFile:
        return {"o nome não é de um arquivo comum, e sim de um pipe nomeado, de um dispositivo ou de outro arquivo "
                "especial, que o programa não lê nem grava",
                "Troque o pipe nomeado, o dispositivo ou o arquivo especial pelo próprio arquivo", kRetry};
    case FailureKind::NotAPicture:
        return {"o arquivo não é uma figura que o programa consiga ler (JPEG, PNG, BMP ou GIF), ou a figura está "
                "danificada ou é grande demais",
                "Escolha outra figura ou salve esta de novo num desses formatos", "."};
    case FailureKind::DeviceError:
        return {"o disco falhou ao ler ou gravar", "Verifique o disco (ou pendrive) e a sua conexão",
                " e tente de novo; se o arquivo ficou danificado, restaure uma cópia de segurança."};
    case FailureKind::OutOfMemory:
        return {"faltou memória", "Feche outros programas", kRetry};
    case FailureKind::Other:
        break;
    }
    return {"o sistema informou uma falha",
            "Verifique se há espaço no disco e se a pasta do arquivo permite gravação; se a falha continuar, anote o "
            "detalhe técnico e procure o suporte técnico",
            nullptr};
}

} // namespace

QString failureCause(FailureKind kind)
{
    return QString::fromUtf8(row(kind).cause);
}

QString failureRemedy(FailureKind kind)
{
    return QString::fromUtf8(row(kind).remedy);
}

QString failureRemedies(const QList<FailureKind> &kinds)
{
    QStringList remedies;
    // An empty list is read as one unknown cause, so the result is never empty.
    for (const FailureKind kind : kinds.isEmpty() ? QList<FailureKind>{FailureKind::Other} : kinds) {
        const QString remedy = failureRemedy(kind);
        // Duplicates are detected by text, so two kinds sharing a remedy contribute it once, in
        // first-seen order.
        if (!remedies.contains(remedy))
            remedies.append(remedy);
    }
    // One sentence: the remedies after the first go on in small letters.
    for (int i = 1; i < remedies.size(); ++i)
        remedies[i][0] = remedies[i][0].toLower();
    return remedies.join(QStringLiteral("; "));
}

QString failureAdvice(FailureKind kind)
{
    const Row r = row(kind);
    if (!r.ending)   // nothing told what it was: try again, then ask for help
        return QStringLiteral("o sistema informou uma falha. Tente de novo; se a falha continuar, anote o detalhe "
                              "técnico abaixo e procure o suporte técnico.");
    // For DiskFull this gives "o disco está cheio. Libere espaço no disco (…) e tente de novo."
    return QString::fromUtf8(r.cause) + QStringLiteral(". ") + QString::fromUtf8(r.remedy) + QString::fromUtf8(r.ending);
}

namespace {

QString withTechnical(const QString &sentences, const QString &technical)
{
    // A technical text that is blank after trimming adds no detail line at all.
    const QString detail = technical.trimmed();
    if (detail.isEmpty())
        return sentences;
    return sentences + QStringLiteral("\n\nDetalhe técnico: ") + detail;
}

} // namespace

// Each detail runs from just after the mark to the next newline or the end of the text; everything
// else stays in order in rest. For example, "A.\n\nDetalhe técnico: t\n\nB.\n\nDetalhe técnico: t"
// becomes "A.\n\nB.\n\nDetalhe técnico: t", and the repeated t is kept once.
QString technicalDetailsLast(const QString &text)
{
    static const QString mark = QStringLiteral("\n\nDetalhe técnico: ");
    QString rest;
    QStringList details;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(mark, from);
        if (at < 0) {
            rest += text.mid(from);
            break;
        }
        rest += text.mid(from, at - from);
        const qsizetype start = at + mark.size();
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        const QString detail = text.mid(start, end - start).trimmed();
        if (!detail.isEmpty() && !details.contains(detail))
            details.append(detail);
        // Resuming at the newline keeps the separator before the next sentence inside rest.
        from = end;
    }
    // If there are no marks, or only blank details, the text is returned unchanged and untrimmed.
    if (details.isEmpty())
        return text;
    rest = rest.trimmed();
    // A single detail is written with the same mark failureText uses; several go one per line
    // under a bare heading.
    if (details.size() == 1)
        return rest + mark + details.first();
    return rest + QStringLiteral("\n\nDetalhe técnico:\n") + details.join(QLatin1Char('\n'));
}

QString failureText(const QString &what, FailureKind kind, const QString &technical, const QString &consequence)
{
    // The consequence is a separate sentence of the caller, placed after the advice and before the
    // technical detail.
    QString sentences = what + QStringLiteral(": ") + failureAdvice(kind);
    if (!consequence.isEmpty())
        sentences += QLatin1Char(' ') + consequence;
    return withTechnical(sentences, technical);
}

QString systemFailureText(const QString &what, int errnoValue, const QString &consequence)
{
    // The kind comes from the errno number, and strerror only supplies the technical line, whose
    // wording depends on the locale.
    return failureText(what, failureKindOfErrno(errnoValue), QString::fromLocal8Bit(std::strerror(errnoValue)),
                       consequence);
}

QString unexpectedFailureText(const std::exception &e)
{
    // Only bad_alloc, or a type derived from it, counts as out of memory; anything else is Other,
    // whose advice asks to try again and then call support.
    const FailureKind kind = dynamic_cast<const std::bad_alloc *>(&e) ? FailureKind::OutOfMemory : FailureKind::Other;
    return failureText(QStringLiteral("A operação não pôde ser concluída"), kind, QString::fromLocal8Bit(e.what()));
}

QString notAnIntegerText(const QString &text)
{
    // No FailureKind is involved: the sentence is fixed, and the English wording of the dataset
    // engine becomes the technical detail.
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
    // The query name appears in both the sentence and the technical line, so the detail still
    // identifies the query after technicalDetailsLast has moved it.
    return withTechnical(QStringLiteral("A consulta \"%1\" ao banco de dados não está aberta: o banco de dados não foi "
                                        "aberto ou uma operação anterior falhou. Corrija o que a mensagem anterior "
                                        "indicou e abra o programa de novo.").arg(query),
                         QStringLiteral("%1: operação não permitida com a consulta fechada.").arg(query));
}

QString databaseClosedText()
{
    // Takes no argument, because the connection has no name to report.
    return withTechnical(QStringLiteral("O banco de dados não está aberto: ele não pôde ser aberto ao iniciar o programa "
                                        "ou foi fechado. Corrija o que a mensagem anterior indicou e abra o programa de "
                                        "novo."),
                         QStringLiteral("O banco de dados não está conectado."));
}

} // namespace kvr
