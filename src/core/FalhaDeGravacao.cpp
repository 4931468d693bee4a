/*
 * Turns write failure kinds into remedy sentences for the operator and builds the deferred-write
 * message. `remedio` maps one kind to a sentence, or to nothing when the kind tells no remedy.
 * `ComoVoltarAGravar` combines the sentences into one: it removes duplicates, adds a general
 * remedy when a kind is unknown, and lowercases the joined parts. `GravacaoAdiada` frames that
 * sentence after the dataset's reason.
 */
#include "core/FalhaDeGravacao.h"

#include "platform/DataFolder.h"

#include <QDir>
#include <QStringList>

namespace {

QString pasta()
{
    // The data folder in the platform's separators, as the operator sees it.
    return QDir::toNativeSeparators(kvr::DataFolder::dir());
}

// The remedy of one cause; empty when the cause does not tell one.
QString remedio(kvr::FailureKind causa)
{
    using kvr::FailureKind;
    // Every kind is listed and there is no default, so a kind added later shows up as a switch
    // warning. The four without a remedy fall through to an empty text.
    switch (causa) {
    case FailureKind::DiskFull:
        return QStringLiteral("Libere espaço no disco");
    case FailureKind::FileTooLarge:
        return QStringLiteral("Libere espaço no disco ou peça ao responsável pelo computador que aumente o limite "
                              "de tamanho de arquivos");
    case FailureKind::ReadOnly:
        return QStringLiteral("Devolva a permissão de gravação ao arquivo e à pasta \"%1\" (ou tire a proteção "
                              "contra gravação do disco ou pendrive)")
            .arg(pasta());
    case FailureKind::NoPermission:
        return QStringLiteral("Verifique se a pasta \"%1\" e o arquivo permitem gravação (permissões da pasta e do "
                              "arquivo)")
            .arg(pasta());
    case FailureKind::InUse:
        return QStringLiteral("Feche o outro programa que usa o arquivo");
    case FailureKind::IsFolder:
        return QStringLiteral("Mova ou renomeie a pasta que está com o nome do arquivo");
    case FailureKind::SymbolicLink:
        return QStringLiteral("Troque o link simbólico pelo próprio arquivo");
    case FailureKind::NotARegularFile:
        return QStringLiteral("Troque o pipe nomeado, o dispositivo ou o arquivo especial pelo próprio arquivo");
    case FailureKind::NotFound:
        return QStringLiteral("Verifique se o disco (ou pendrive) está conectado e se a pasta \"%1\" existe")
            .arg(pasta());
    case FailureKind::DeviceError:
        return QStringLiteral("Verifique o disco (ou pendrive) e a sua conexão");
    case FailureKind::OutOfMemory:
        return QStringLiteral("Feche outros programas");
    case FailureKind::NotADatabase:
    case FailureKind::Damaged:
    case FailureKind::NotAPicture:
    case FailureKind::Other:
        break;
    }
    return {};
}

} // namespace

QString ComoVoltarAGravar(const QList<kvr::FailureKind> &causas)
{
    QStringList remedios;
    // No causes at all count as an unknown cause.
    bool semRemedio = causas.isEmpty();
    for (const kvr::FailureKind causa : causas) {
        const QString r = remedio(causa);
        if (r.isEmpty())
            semRemedio = true;
        else if (!remedios.contains(r))
            remedios.append(r);
    }
    if (semRemedio) {
        const QString geral = QStringLiteral("Libere espaço no disco e verifique se a pasta \"%1\" permite gravação "
                                             "(permissões da pasta)")
                                  .arg(pasta());
        // The general remedy already frees disk space, so DiskFull's own line goes: {DiskFull,
        // Other} gives the general remedy alone.
        remedios.removeAll(remedio(kvr::FailureKind::DiskFull));   // part of it
        remedios.append(geral);
    }
    // One sentence: the remedies after the first go on in small letters.
    for (int i = 1; i < remedios.size(); ++i)
        remedios[i][0] = remedios[i][0].toLower();
    // No final period here: `GravacaoAdiada`'s "%2." adds it.
    return remedios.join(QStringLiteral("; "));
}

QString GravacaoAdiada(const QString &motivo, const QList<kvr::FailureKind> &causas)
{
    // The two-argument `arg` substitutes both texts at once, so a "%1" inside `motivo` is not
    // replaced again.
    return QStringLiteral("%1\n\nO que foi lançado continua valendo e será gravado no arquivo na próxima alteração "
                          "ou na saída do sistema. %2.")
        .arg(motivo, ComoVoltarAGravar(causas));
}

QString GravacaoAdiada(const kvr::DataSetWriteError &falha)
{
    return GravacaoAdiada(falha.message(), falha.causes());
}
