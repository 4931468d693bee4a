#include "core/ArquivoDeGanhadores.h"

#include "platform/ClientDataSet.h"
#include "platform/DamagedFile.h"
#include "platform/DataFolder.h"

#include <QFileInfo>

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

ArquivoAnterior leArquivoAnterior(const QString &caminho, int registros)
{
    ArquivoAnterior a;
    if (!QFileInfo::exists(caminho) && !QFileInfo(caminho).isSymLink())
        return a;
    try {
        kvr::PackedTable antigo = kvr::DataSetFile::loadPacked(caminho);
        a.detalhes = detalhesGuardados(antigo);
        a.registros = int(antigo.records.size());
        a.doLeiaute = antigo.fields == Ganha::campos();
        a.estado = ArquivoAnterior::Estado::Lido;
        if (registros > 0 && a.registros == registros && a.doLeiaute)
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

ArquivoAnterior UltimaGravacao::anterior(const QString &caminho, int registros) const
{
    if (eOArquivo(caminho)) {
        ArquivoAnterior a;
        a.estado = ArquivoAnterior::Estado::Lido;
        a.detalhes = m_detalhes;
        a.registros = m_registros;
        a.doLeiaute = true;
        return a;
    }
    return leArquivoAnterior(caminho, registros);
}

bool UltimaGravacao::eOArquivo(const QString &caminho) const
{
    return m_versao && caminho == m_caminho && kvr::fileVersion(caminho) == m_versao;
}

void UltimaGravacao::gravado(const QString &caminho, DetalhesGuardados detalhes, int registros)
{
    m_caminho = caminho;
    m_versao = kvr::fileVersion(caminho);
    m_detalhes = std::move(detalhes);
    m_registros = registros;
}

void UltimaGravacao::esquece()
{
    m_caminho.clear();
    m_versao.reset();
    m_detalhes.clear();
    m_registros = 0;
}

} // namespace ganhadores

using namespace ganhadores;

namespace {

// The details the winners of a table built from Ganha::campos() carry, by card text.
template <typename Valor>
DetalhesGuardados detalhesDosRegistros(int registros, Valor valor)
{
    DetalhesGuardados detalhes;
    for (int r = 0; r < registros; ++r) {
        Detalhes d;
        bool algum = false;
        for (int k = 0; k < Ganha::kDetalhes; ++k) {
            const QVariant v = valor(r, Ganha::Nome + k);
            if (v.isNull())
                continue;
            d[size_t(k)] = v.toString();
            if (d[size_t(k)].isNull())
                d[size_t(k)] = QLatin1String("");
            algum = true;
        }
        if (algum)
            detalhes.insert(valor(r, Ganha::Numero).toString(), d);
    }
    return detalhes;
}

// Refuses to write over a file in the winners file's place that does not load: a
// damaged file is moved away by the operator (or set aside by the next check of its
// prize), never replaced. A link, a pipe or a folder is refused by the write itself.
void confereLugar(const QString &caminho)
{
    const QFileInfo info(caminho);
    if (!info.exists() || info.isSymLink())
        return;
    try {
        kvr::DataSetFile::loadPacked(caminho);
    } catch (const kvr::NotRegularFileError &) {
        // Refused by name by the write.
    } catch (const kvr::Error &e) {
        throw kvr::DataSetWriteError(
            QStringLiteral("O arquivo de ganhadores \"%1\" está danificado: os ganhadores guardados para ele não foram "
                           "gravados por cima dele e continuam guardados.\n\n%2")
                .arg(caminho, e.message()),
            {{kvr::FailureKind::Damaged, caminho, e.message()}});
    }
}

// Sets the damaged winners file at `caminho` aside (`motivo`: why it does not load),
// the act told the copy's name. When it cannot be set aside it is left where it is,
// nothing is written over it, and `oQue` is noted in the act as kept: false then.
bool afastaDanificado(const QString &caminho, const QString &motivo, const QString &oQue, AtoDoOperador &ato)
{
    const QString arquivo = QFileInfo(caminho).fileName();
    try {
        const QString guardado = QFileInfo(kvr::setAsideDamaged(caminho)).fileName();
        ato.aviso(QStringLiteral("O arquivo de ganhadores \"%1\" estava danificado e foi guardado como \"%2\".\n\n%3")
                      .arg(arquivo, guardado, motivo));
        return true;
    } catch (const kvr::Error &e) {
        ato.aviso(QStringLiteral("O arquivo de ganhadores \"%1\" está danificado e não pôde ser guardado com outro "
                                 "nome: ficou como estava, e nada foi gravado por cima dele.\n\n%2\n\n%3")
                      .arg(arquivo, motivo, e.message()));
        ato.guardado(oQue, kvr::Error(e.message(), {{kvr::FailureKind::Damaged, caminho, {}}}));
        return false;
    }
}

// A refused write that loses nothing: no winner to write, and no file there that
// would tell otherwise. The empty file is made at a later chance.
bool semPerda(int registros, const QString &caminho)
{
    return registros == 0 && kvr::fileKindAt(caminho) == kvr::FileKind::Missing;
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

QString ArquivosDeGanhadores::oQue(int premio, int ganhadores)
{
    if (ganhadores == 0)
        return QStringLiteral("a conferência do %1o. prêmio").arg(premio);
    if (ganhadores == 1)
        return QStringLiteral("1 ganhador do %1o. prêmio").arg(premio);
    return QStringLiteral("%1 ganhadores do %2o. prêmio").arg(ganhadores).arg(premio);
}

void ArquivosDeGanhadores::guardaTabela()
{
    m_guardados[kvr::DataFolder::resolve(m_tabela->fileName())] = {m_premio, m_tabela->storedTable()};
}

void ArquivosDeGanhadores::fecha()
{
    fechaTabela(true);
}

void ArquivosDeGanhadores::fechaTabela(bool regra)
{
    m_tabelaComoNoArquivo = false;
    if (!m_tabela->active())
        return;
    // A closing writes its file when its data changed or the file does not exist.
    if (regra && (m_pendente || arquivoSumiu())) {
        try {
            gravaTabela();
            m_pendente = false;
        } catch (const kvr::Error &) {
            m_pendente = true;   // kept below, for the next chance to write or tell
        }
    }
    if (m_pendente)
        guardaTabela();
    m_pendente = false;
    m_tabela->closeWithoutWriting();
}

std::optional<DetalhesGuardados> ArquivosDeGanhadores::tomaGuardados(int premio, const QString &caminho)
{
    std::optional<DetalhesGuardados> detalhes;
    if (m_tabela->active() && m_pendente && m_premio == premio) {
        detalhes = detalhesDosRegistros(m_tabela->recordCount(), [this](int r, int c) { return m_tabela->valueAt(r, c); });
        m_pendente = false;
    }
    fechaTabela(false);   // rebuilt by the check
    const auto it = m_guardados.find(caminho);
    if (it != m_guardados.end()) {
        if (!detalhes) {
            const kvr::DataSetTable &t = it->second.tabela;
            detalhes = detalhesDosRegistros(int(t.records.size()),
                                            [&t](int r, int c) { return t.records[size_t(r)][size_t(c)]; });
        }
        m_guardados.erase(it);
    }
    return detalhes;
}

void ArquivosDeGanhadores::gravaNoLugar(const QString &caminho, const kvr::DataSetTable &tabela)
{
    confereLugar(caminho);
    kvr::DataSetFile::save(caminho, tabela);
}

bool ArquivosDeGanhadores::arquivoSumiu() const
{
    return kvr::fileKindAt(kvr::DataFolder::resolve(m_tabela->fileName())) != kvr::FileKind::Regular;
}

void ArquivosDeGanhadores::gravaTabela()
{
    confereLugar(kvr::DataFolder::resolve(m_tabela->fileName()));
    m_tabela->saveToFile();
}

void ArquivosDeGanhadores::reescreve(int premio, int quantos, const Preenche &preenche, AtoDoOperador &ato)
{
    const QString nome = Ganha::nome(premio);
    const QString caminho = kvr::DataFolder::resolve(nome);
    // The table as its file holds it, when it is so: this check's winners are compared
    // with it, and the file is not read again.
    std::optional<kvr::PackedTable> comoNoArquivo;
    if (m_tabelaComoNoArquivo && m_tabela->active() && !m_pendente && m_premio == premio && m_ultima.eOArquivo(caminho))
        comoNoArquivo = m_tabela->closeTakingRecords();
    m_tabelaComoNoArquivo = false;
    // Winners kept for this file are newer than it: their details go on. This
    // check's winners take their place.
    const std::optional<DetalhesGuardados> guardados = tomaGuardados(premio, caminho);
    // The winners kept for other files get their chance first.
    ato.guardados(gravaPendentes());

    ArquivoAnterior anterior = m_ultima.anterior(caminho, comoNoArquivo ? -1 : quantos);
    m_ultima.esquece();

    m_tabela->setFileName(nome);
    arquivos::defineCampos(m_tabela, Ganha::campos());
    m_tabela->createDataSet();
    m_premio = premio;
    DetalhesGuardados levados;
    {
        kvr::BatchScope lote(m_tabela);
        try {
            m_tabela->reserve(quantos);
            levados = preenche(guardados ? *guardados : anterior.detalhes,
                               [this](std::span<const QStringView> textos) { m_tabela->appendTexts(textos); });
            if (!m_tabela->isEmpty())
                m_tabela->first();
        } catch (...) {
            m_tabela->closeWithoutWriting();   // nothing of a half-built table reaches the file
            throw;
        }
        lote.finish();   // one notice for the views; the file is written below
    }
    const int registros = m_tabela->recordCount();
    using Estado = ArquivoAnterior::Estado;
    if (anterior.estado == Estado::Lido && anterior.doLeiaute && anterior.registros == registros) {
        // The file may hold these winners already: then it stays as it is.
        bool mesmo = registros == 0;
        if (!mesmo) {
            if (!anterior.conteudo && comoNoArquivo)
                anterior.conteudo = std::move(comoNoArquivo);
            if (!anterior.conteudo) {
                try {
                    anterior.conteudo = kvr::DataSetFile::loadPacked(caminho);
                } catch (const kvr::Error &) {
                    // Gone or changed meanwhile: written below.
                }
            }
            mesmo = anterior.conteudo && m_tabela->holdsSameAs(*anterior.conteudo);
        }
        if (mesmo) {
            m_ultima.gravado(caminho, std::move(levados), registros);
            m_tabelaComoNoArquivo = true;
            return;
        }
    }
    // What was compared goes before the write.
    anterior.conteudo.reset();
    comoNoArquivo.reset();

    if (anterior.estado == Estado::Recusado) {
        m_pendente = true;
        ato.guardado(oQue(premio, registros), kvr::Error(anterior.motivo, {{anterior.tipo, caminho, {}}}));
        return;
    }
    if (anterior.estado == Estado::Danificado
        && !afastaDanificado(caminho, anterior.motivo, oQue(premio, registros), ato)) {
        m_pendente = true;   // left where it is: kept for a later chance
        return;
    }
    try {
        m_tabela->saveToFile();
        m_ultima.gravado(caminho, std::move(levados), registros);
        m_tabelaComoNoArquivo = true;
    } catch (const kvr::Error &e) {
        m_pendente = true;   // the previous file stays whole
        if (!semPerda(registros, caminho))
            ato.guardado(oQue(premio, registros), e);
    }
}

RecusasDeGravacao ArquivosDeGanhadores::gravaPendentes()
{
    RecusasDeGravacao recusas;
    // The table's winners: not written yet, or their file gone since.
    if (m_tabela->active() && (m_pendente || arquivoSumiu())) {
        try {
            gravaTabela();
            m_pendente = false;
        } catch (const kvr::Error &e) {
            m_pendente = true;
            if (!semPerda(m_tabela->recordCount(), kvr::DataFolder::resolve(m_tabela->fileName())))
                recusas.anota(oQue(m_premio, m_tabela->recordCount()), e);
        }
    }
    for (auto it = m_guardados.begin(); it != m_guardados.end();) {
        try {
            gravaNoLugar(it->first, it->second.tabela);
            it = m_guardados.erase(it);
        } catch (const kvr::Error &e) {
            const int registros = int(it->second.tabela.records.size());
            if (!semPerda(registros, it->first))
                recusas.anota(oQue(it->second.premio, registros), e);
            ++it;
        }
    }
    return recusas;
}

bool ArquivosDeGanhadores::haPendentes() const
{
    return (m_tabela->active() && m_pendente) || !m_guardados.empty();
}

void ArquivosDeGanhadores::descartaAte(int ultimoPremio)
{
    m_tabelaComoNoArquivo = false;
    if (m_tabela->active()) {
        if (m_pendente && m_premio > ultimoPremio)
            guardaTabela();   // a later prize's file stays: so do its winners
        m_pendente = false;
        m_tabela->closeWithoutWriting();
    }
    for (int premio = 1; premio <= ultimoPremio; ++premio)
        m_guardados.erase(kvr::DataFolder::resolve(Ganha::nome(premio)));
    m_ultima.esquece();
}

void ArquivosDeGanhadores::esquece()
{
    m_ultima.esquece();
}

void ArquivosDeGanhadores::ultimaTentativa()
{
    try {
        const RecusasDeGravacao recusas = gravaPendentes();
        if (!recusas.vazia())
            qWarning("Ganhadores não gravados:\n%s", qPrintable(recusas.linhas()));
    } catch (const std::exception &e) {
        qWarning("%s", qPrintable(kvr::unexpectedFailureText(e)));
    }
    m_pendente = false;
    m_tabela->closeWithoutWriting();
}

// ---------------------------------------------------------------------------
// The report window's writes

namespace {

bool mesmoNome(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The records of a report window's table in the winners file's own layout, its fields
// matched by name without regard to case (a file from elsewhere may lack one or hold
// them in another order): the winners kept are read by position, as the draw's
// check builds them.
kvr::DataSetTable noLayoutDosGanhadores(const kvr::DataSetTable &tabela)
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
            if (mesmoNome(t.fields[c].name, tabela.fields[f].name))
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

QString dadosDigitados(int premio, int ganhadores)
{
    if (ganhadores == 1)
        return QStringLiteral("os dados digitados do ganhador do %1o. prêmio").arg(premio);
    return QStringLiteral("os dados digitados dos ganhadores do %1o. prêmio").arg(premio);
}

} // namespace

bool ArquivosDeGanhadores::gravaDoRelatorio(int premio, const kvr::DataSetTable &tabela, AtoDoOperador &ato)
{
    const QString caminho = kvr::DataFolder::resolve(Ganha::nome(premio));
    const QString oQue = dadosDigitados(premio, int(tabela.records.size()));
    // These records take the place of any kept for the file: they are the newest.
    m_guardados.erase(caminho);
    if (m_tabela->active() && m_pendente && m_premio == premio)
        m_pendente = false;
    ato.guardados(gravaPendentes());

    const auto guarda = [&] {
        Guardados g;
        g.premio = premio;
        g.tabela = noLayoutDosGanhadores(tabela);
        m_guardados[caminho] = std::move(g);
    };
    const kvr::FileKind lugar = kvr::fileKindAt(caminho);
    if (lugar == kvr::FileKind::Regular) {
        try {
            const kvr::DataSetTable noDisco = kvr::DataSetFile::load(caminho);
            if (noDisco.fields == tabela.fields && noDisco.records == tabela.records)
                return true;   // on disk already: nothing to write
        } catch (const kvr::NotRegularFileError &) {
            // Replaced meanwhile: refused by name by the write.
        } catch (const kvr::Error &dano) {
            // Damaged: set aside, never written over.
            if (!afastaDanificado(caminho, dano.message(), oQue, ato)) {
                guarda();
                return false;
            }
        }
    }
    try {
        kvr::DataSetFile::save(caminho, tabela);
        return true;
    } catch (const kvr::Error &e) {
        guarda();
        ato.guardado(oQue, e);
        return false;
    }
}

std::optional<kvr::DataSetTable> ArquivosDeGanhadores::guardadosDe(int premio) const
{
    const auto it = m_guardados.find(kvr::DataFolder::resolve(Ganha::nome(premio)));
    if (it == m_guardados.end())
        return std::nullopt;
    return it->second.tabela;
}
