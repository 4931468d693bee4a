#include "core/FalhaDeGravacao.h"

#include "platform/DataFolder.h"

#include <QDir>

QString ComoVoltarAGravar()
{
    return QStringLiteral("Libere espaço no disco e verifique se a pasta \"%1\" permite gravação (permissões da pasta)")
        .arg(QDir::toNativeSeparators(kvr::DataFolder::dir()));
}

QString GravacaoAdiada(const QString &motivo)
{
    return QStringLiteral("%1\n\nO que foi lançado continua valendo e será gravado no arquivo na próxima alteração "
                          "ou na saída do sistema. %2.")
        .arg(motivo, ComoVoltarAGravar());
}
