#include "core/ArquivoDeGanhadores.h"

#include "platform/ClientDataSet.h"
#include "platform/DamagedFile.h"
#include "platform/DataFolder.h"

#include <QFileInfo>

#include <array>
#include <exception>
#include <utility>

using arquivos::Ganha;

namespace ganhadores {

DetalhesGuardados detalhesGuardados(const kvr::PackedTable &antigo)
{
    DetalhesGuardados detalhes;
    const QList<kvr::FieldDef> campos = Ganha::campos();
    int numero = -1;
    std::array<int, Ganha::kDetalhes> pos;
    pos.fill(-1);
    for (int f = 0; f < antigo.fields.size(); ++f) {
        const QString &nome = antigo.fields[f].name;
        if (nome.compare(campos[Ganha::Numero].name, Qt::CaseInsensitive) == 0)
            numero = f;
        for (int k = 0; k < Ganha::kDetalhes; ++k)
            if (nome.compare(campos[Ganha::Nome + k].name, Qt::CaseInsensitive) == 0)
                pos[size_t(k)] = f;
    }
    if (numero < 0)
        return detalhes;
    const kvr::RecordLayout layout(antigo.fields);
    const char *arena = antigo.arena.constData();
    for (const kvr::RecordSpan &span : antigo.records) {
        const char *registro = arena + span.offset;
        // Most winners have no detail: only their presence bits are looked at.
        bool algum = false;
        for (int p : pos)
            algum = algum || (p >= 0 && !layout.slice(registro, p).isNull());
        if (!algum)
            continue;
        Detalhes d;
        for (int k = 0; k < Ganha::kDetalhes; ++k) {
            const int p = pos[size_t(k)];
            if (p < 0 || layout.slice(registro, p).isNull())
                continue;
            d[size_t(k)] = layout.value(registro, p).toString();
            if (d[size_t(k)].isNull())
                d[size_t(k)] = QLatin1String("");   // an empty text is a value
        }
        detalhes.insert(layout.value(registro, numero).toString(), d);
    }
    return detalhes;
}

ArquivoAnterior leArquivoAnterior(const QString &caminho)
{
    ArquivoAnterior a;
    if (kvr::fileKindAt(caminho) == kvr::FileKind::Missing)
        return a;
    try {
        kvr::PackedTable antigo = kvr::DataSetFile::loadPacked(caminho);
        a.detalhes = detalhesGuardados(antigo);
        a.registros = int(antigo.records.size());
        a.doLeiaute = antigo.fields == Ganha::campos();
        a.estado = ArquivoAnterior::Estado::Lido;
        if (a.doLeiaute)
            a.conteudo = std::move(antigo);
    } catch (const kvr::NotRegularFileError &e) {
        a.estado = ArquivoAnterior::Estado::Recusado;
        a.motivo = e.message();
        a.tipo = kvr::refusedKind(kvr::fileKindAt(caminho));
    } catch (const kvr::Error &e) {
        a.estado = ArquivoAnterior::Estado::Danificado;
        a.motivo = e.message();
        a.tipo = kvr::FailureKind::Damaged;
    }
    return a;
}

} // namespace ganhadores

using namespace ganhadores;

namespace {

// What a box names of a check's winners kept.
QString daConferencia(int premio, int ganhadores)
{
    if (ganhadores == 0)
        return QStringLiteral("a conferência do %1o. prêmio").arg(premio);
    if (ganhadores == 1)
        return QStringLiteral("1 ganhador do %1o. prêmio").arg(premio);
    return QStringLiteral("%1 ganhadores do %2o. prêmio").arg(ganhadores).arg(premio);
}

// What a box names of the report window's winners kept: the details typed for them.
QString dadosDigitados(int premio, int ganhadores)
{
    if (ganhadores == 1)
        return QStringLiteral("os dados digitados do ganhador do %1o. prêmio").arg(premio);
    return QStringLiteral("os dados digitados dos ganhadores do %1o. prêmio").arg(premio);
}

// A refused write that loses nothing: no winner to write, and no file there that
// would tell otherwise. The empty file is made at a later chance.
bool semPerda(int registros, const QString &caminho)
{
    return registros == 0 && kvr::fileKindAt(caminho) == kvr::FileKind::Missing;
}

// The records of a report window's table in the winners file's own fields, matched by
// name without regard to case (a file from elsewhere may lack one or hold them in
// another order).
kvr::DataSetTable noLeiauteDosGanhadores(const kvr::DataSetTable &tabela)
{
    kvr::DataSetTable t;
    t.fields = Ganha::campos();
    t.indexFieldNames = Ganha::kIndice;
    if (tabela.fields == t.fields) {
        t.records = tabela.records;
        return t;
    }
    const int campos = int(t.fields.size());
    std::vector<int> origem(size_t(campos), -1);
    for (int c = 0; c < campos; ++c)
        for (int f = 0; f < int(tabela.fields.size()); ++f)
            if (t.fields[c].name.compare(tabela.fields[f].name, Qt::CaseInsensitive) == 0)
                origem[size_t(c)] = f;
    t.records.reserve(tabela.records.size());
    for (const kvr::DataSetRecord &r : tabela.records) {
        kvr::DataSetRecord novo(static_cast<size_t>(campos));
        for (int c = 0; c < campos; ++c) {
            const int f = origem[size_t(c)];
            if (f < 0 || size_t(f) >= r.size() || r[size_t(f)].isNull())
                continue;
            const kvr::FieldDef &campo = t.fields[c];
            const QVariant &v = r[size_t(f)];
            if (campo.type == kvr::FieldType::Integer) {
                bool ok = false;
                const int n = v.toInt(&ok);
                if (ok)
                    novo[size_t(c)] = n;
            } else {
                novo[size_t(c)] = v.toString().left(campo.size);
            }
        }
        t.records.push_back(std::move(novo));
    }
    return t;
}

// The winners' cards of a copy are those of the table, in the same order.
bool mesmasCartelas(const kvr::PackedTable &copia, const kvr::ClientDataSet &tabela)
{
    if (int(copia.records.size()) != tabela.recordCount())
        return false;
    const kvr::RecordLayout layout(copia.fields);
    for (int r = 0; r < tabela.recordCount(); ++r)
        if (layout.value(copia.arena.constData() + copia.records[size_t(r)].offset, Ganha::Numero)
            != tabela.valueAt(r, Ganha::Numero))
            return false;
    return true;
}

} // namespace

ArquivosDeGanhadores::ArquivosDeGanhadores(kvr::ClientDataSet *tabela)
    : m_tabela(tabela)
{
    // The winners reach their file only here, where the place is checked first.
    m_tabela->setWriteThrough(false);
}

ArquivosDeGanhadores::~ArquivosDeGanhadores()
{
    // Only this unit writes the table: what is left in it is not written behind its
    // back (over a damaged file, say) when the table goes.
    m_tabela->closeWithoutWriting();
}

void ArquivosDeGanhadores::conta(const Relato &relato, AtoDoOperador &ato) const
{
    for (const QString &aviso : relato.avisos)
        ato.aviso(aviso);
    ato.guardados(relato.recusas);
}

void ArquivosDeGanhadores::recolheTabela()
{
    if (!m_tabela->active())
        return;
    Copia copia = std::exchange(m_daTabela, {});
    copia.tabela = m_tabela->closeTakingRecords();
    m_copias[std::exchange(m_caminhoDaTabela, {})] = std::move(copia);
}

std::optional<ArquivosDeGanhadores::Copia> ArquivosDeGanhadores::tomaCopia(const QString &caminho)
{
    recolheTabela();
    const auto it = m_copias.find(caminho);
    if (it == m_copias.end())
        return std::nullopt;
    Copia copia = std::move(it->second);
    m_copias.erase(it);
    return copia;
}

void ArquivosDeGanhadores::fecha()
{
    recolheTabela();
}

bool ArquivosDeGanhadores::abreLugar(const QString &caminho, const ArquivoAnterior &lugar, const QString &oQue,
                                     Relato &relato)
{
    if (!lugar.alheio())
        return true;
    const QString arquivo = QFileInfo(caminho).fileName();
    const bool danificado = lugar.estado == ArquivoAnterior::Estado::Danificado;
    try {
        const QString guardado =
            QFileInfo(danificado ? kvr::setAsideDamaged(caminho) : kvr::setAsideOtherFormat(caminho)).fileName();
        relato.avisos << (danificado ? QStringLiteral("O arquivo de ganhadores \"%1\" estava danificado e foi guardado "
                                                      "como \"%2\".\n\n%3")
                                           .arg(arquivo, guardado, lugar.motivo)
                                     : QStringLiteral("O arquivo \"%1\" não era um arquivo de ganhadores (os campos dele "
                                                      "são de outro arquivo de dados) e foi guardado como \"%2\"; os "
                                                      "ganhadores foram gravados no lugar dele.")
                                           .arg(arquivo, guardado));
        return true;
    } catch (const kvr::Error &e) {
        relato.avisos << (danificado ? QStringLiteral("O arquivo de ganhadores \"%1\" está danificado e não pôde ser "
                                                      "guardado com outro nome: ficou como estava, e nada foi gravado "
                                                      "por cima dele.\n\n%2")
                                           .arg(arquivo, lugar.motivo)
                                     : QStringLiteral("O arquivo \"%1\" não é um arquivo de ganhadores (os campos dele "
                                                      "são de outro arquivo de dados) e não pôde ser guardado com outro "
                                                      "nome: ficou como estava, e nada foi gravado por cima dele.")
                                           .arg(arquivo));
        relato.recusas.anota(oQue, e);
        return false;
    }
}

void ArquivosDeGanhadores::grava(const QString &caminho, Copia &copia, std::optional<ArquivoAnterior> lugar,
                                 Relato &relato)
{
    copia.pendente = true;
    copia.versao.reset();
    if (!lugar && kvr::fileKindAt(caminho) == kvr::FileKind::Regular)
        lugar = leArquivoAnterior(caminho);
    if (lugar && !abreLugar(caminho, *lugar, copia.oQue, relato))
        return;
    try {
        kvr::DataSetFile::save(caminho, copia.tabela);
        copia.pendente = false;
        copia.versao = kvr::fileVersion(caminho);
    } catch (const kvr::Error &e) {
        if (!semPerda(int(copia.tabela.records.size()), caminho))
            relato.recusas.anota(copia.oQue, e);
    }
}

bool ArquivosDeGanhadores::noArquivo(const QString &caminho, Copia &copia, std::optional<ArquivoAnterior> &lugar)
{
    if (copia.pendente)
        return false;
    const std::optional<kvr::FileVersion> versao = kvr::fileVersion(caminho);
    if (!versao)
        return false;   // gone, or something not a regular file in its place
    if (versao == copia.versao)
        return true;
    // A file put there since: a winners file of ours is newer than the copy.
    lugar = leArquivoAnterior(caminho);
    if (lugar->estado != ArquivoAnterior::Estado::Lido || !lugar->doLeiaute)
        return false;
    copia.tabela = std::move(*lugar->conteudo);
    copia.versao = versao;
    lugar.reset();
    return true;
}

void ArquivosDeGanhadores::acerta(const QString &caminho, Copia &copia, Relato &relato)
{
    std::optional<ArquivoAnterior> lugar;
    if (!noArquivo(caminho, copia, lugar))
        grava(caminho, copia, std::move(lugar), relato);
}

void ArquivosDeGanhadores::gravaPendentes(Relato &relato)
{
    recolheTabela();
    for (auto &[caminho, copia] : m_copias)
        acerta(caminho, copia, relato);
}

void ArquivosDeGanhadores::gravaPendentes(AtoDoOperador &ato)
{
    Relato relato;
    gravaPendentes(relato);
    conta(relato, ato);
}

RecusasDeGravacao ArquivosDeGanhadores::gravaPendentes(QStringList &avisos)
{
    Relato relato;
    gravaPendentes(relato);
    avisos << relato.avisos;
    return relato.recusas;
}

bool ArquivosDeGanhadores::haPendentes() const
{
    if (m_tabela->active() && m_daTabela.pendente)
        return true;
    for (const auto &[caminho, copia] : m_copias)
        if (copia.pendente)
            return true;
    return false;
}

void ArquivosDeGanhadores::reescreve(int premio, int quantos, const Preenche &preenche, AtoDoOperador &ato, bool ganho)
{
    const QString nome = Ganha::nome(premio);
    const QString caminho = kvr::DataFolder::resolve(nome);
    Relato relato;
    // The copy this check replaces: its details go on to the check's winners.
    std::optional<Copia> anterior = tomaCopia(caminho);
    // The other copies get their chance first.
    gravaPendentes(relato);

    // What stands at the file, and the newest details: the copy's (which a winners
    // file of ours put there since replaces), else the file's.
    std::optional<ArquivoAnterior> lugar;   // read, unless the file holds the copy
    DetalhesGuardados detalhes;
    const bool copiaNoArquivo = anterior && noArquivo(caminho, *anterior, lugar);
    if (!copiaNoArquivo && !lugar)
        lugar = leArquivoAnterior(caminho);
    if (anterior) {
        detalhes = detalhesGuardados(anterior->tabela);
    } else {
        detalhes = lugar->detalhes;
        if (ganho && lugar->estado == ArquivoAnterior::Estado::Ausente && quantos > 0)
            relato.avisos << QStringLiteral("O arquivo de ganhadores \"%1\" do %2o. prêmio não existia mais: os "
                                            "ganhadores foram refeitos a partir das pedras chamadas, mas os dados "
                                            "digitados deles no relatório (nome, endereço, telefone...) não puderam ser "
                                            "recuperados. Digite-os de novo em \"Relatório\", ou restaure uma cópia de "
                                            "segurança do arquivo.")
                                 .arg(kvr::DataFolder::resolve(nome))
                                 .arg(premio);
    }

    m_tabela->setFileName(nome);
    arquivos::defineCampos(m_tabela, Ganha::campos());
    m_tabela->createDataSet();
    {
        kvr::BatchScope lote(m_tabela);
        try {
            m_tabela->reserve(quantos);
            preenche(detalhes, [this](std::span<const QStringView> textos) { m_tabela->appendTexts(textos); });
            if (!m_tabela->isEmpty())
                m_tabela->first();
        } catch (...) {
            // Nothing of a half-built table reaches the file; the copy it was to
            // replace stays.
            m_tabela->closeWithoutWriting();
            if (anterior)
                m_copias[caminho] = std::move(*anterior);
            conta(relato, ato);
            throw;
        }
        lote.finish();   // one notice for the views; the file is written below
    }
    const int registros = m_tabela->recordCount();
    m_caminhoDaTabela = caminho;
    m_daTabela = Copia{premio, {}, daConferencia(premio, registros), false, true, std::nullopt};
    if (anterior && anterior->pendente && anterior->doRelatorio && mesmasCartelas(anterior->tabela, *m_tabela)) {
        // The same winners as the report window's copy not yet written: what waits is
        // still the details typed for them.
        m_daTabela.oQue = anterior->oQue;
        m_daTabela.doRelatorio = true;
    }
    // What the file holds, when known: the copy, or a winners file of ours as read.
    const kvr::PackedTable *noDisco = copiaNoArquivo ? &anterior->tabela : lugar->conteudo ? &*lugar->conteudo : nullptr;
    if (noDisco && m_tabela->holdsSameAs(*noDisco)) {
        // The file holds these winners already: it stays as it is.
        m_daTabela.pendente = false;
        m_daTabela.versao = copiaNoArquivo ? anterior->versao : kvr::fileVersion(caminho);
        conta(relato, ato);
        return;
    }
    // What was compared goes before the write.
    anterior.reset();
    if (lugar)
        lugar->conteudo.reset();
    if (!lugar || abreLugar(caminho, *lugar, m_daTabela.oQue, relato)) {
        try {
            m_tabela->saveToFile();
            m_daTabela.pendente = false;
            m_daTabela.versao = kvr::fileVersion(caminho);
        } catch (const kvr::Error &e) {
            // The previous file stays whole; the winners stay kept.
            if (!semPerda(registros, caminho))
                relato.recusas.anota(m_daTabela.oQue, e);
        }
    }
    conta(relato, ato);
}

void ArquivosDeGanhadores::descartaAte(int ultimoPremio)
{
    recolheTabela();
    for (auto it = m_copias.begin(); it != m_copias.end();)
        it = it->second.premio <= ultimoPremio ? m_copias.erase(it) : std::next(it);
}

void ArquivosDeGanhadores::ultimaTentativa()
{
    try {
        QStringList avisos;
        const RecusasDeGravacao recusas = gravaPendentes(avisos);
        for (const QString &aviso : std::as_const(avisos))
            qWarning("%s", qPrintable(aviso));
        if (!recusas.vazia())
            qWarning("Ganhadores não gravados:\n%s", qPrintable(recusas.linhas()));
    } catch (const std::exception &e) {
        qWarning("%s", qPrintable(kvr::unexpectedFailureText(e)));
    }
    m_tabela->closeWithoutWriting();
}

bool ArquivosDeGanhadores::gravaDoRelatorio(int premio, const kvr::DataSetTable &tabela, AtoDoOperador &ato)
{
    const QString caminho = kvr::DataFolder::resolve(Ganha::nome(premio));
    Relato relato;
    // These records are the newest: they take the place of whatever was held.
    tomaCopia(caminho);
    gravaPendentes(relato);

    Copia copia{premio, kvr::DataSetFile::pack(noLeiauteDosGanhadores(tabela)),
                dadosDigitados(premio, int(tabela.records.size())), true, true, std::nullopt};
    std::optional<ArquivoAnterior> lugar;
    if (kvr::fileKindAt(caminho) == kvr::FileKind::Regular) {
        lugar = leArquivoAnterior(caminho);
        if (lugar->conteudo && kvr::DataSetFile::sameRecords(*lugar->conteudo, copia.tabela)) {
            // On disk already: nothing to write.
            copia.pendente = false;
            copia.versao = kvr::fileVersion(caminho);
        }
    }
    if (copia.pendente)
        grava(caminho, copia, std::move(lugar), relato);
    const bool gravado = !copia.pendente;
    m_copias[caminho] = std::move(copia);
    conta(relato, ato);
    return gravado;
}

std::optional<kvr::DataSetTable> ArquivosDeGanhadores::ganhadoresDe(int premio)
{
    const QString caminho = kvr::DataFolder::resolve(Ganha::nome(premio));
    recolheTabela();
    const auto it = m_copias.find(caminho);
    if (it != m_copias.end()) {
        std::optional<ArquivoAnterior> lugar;
        noArquivo(caminho, it->second, lugar);   // a winners file of ours put there since is newer
        return kvr::DataSetFile::unpack(it->second.tabela);
    }
    if (kvr::fileKindAt(caminho) == kvr::FileKind::Missing)
        return std::nullopt;
    const std::optional<kvr::FileVersion> versao = kvr::fileVersion(caminho);
    kvr::PackedTable lida = kvr::DataSetFile::loadPacked(caminho);
    if (lida.fields != Ganha::campos())
        return noLeiauteDosGanhadores(kvr::DataSetFile::unpack(lida));   // shown, not held: not a file of ours
    kvr::DataSetTable tabela = kvr::DataSetFile::unpack(lida);
    m_copias[caminho] = Copia{premio, std::move(lida), daConferencia(premio, int(tabela.records.size())), false, false, versao};
    return tabela;
}
