#include "core/ArquivoDeGanhadores.h"

#include "platform/ClientDataSet.h"
#include "platform/DamagedFile.h"
#include "platform/DataFolder.h"

#include <QFileInfo>

#include <algorithm>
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

namespace {

// Every field of `campos` is one of the winners file's, found by name without regard
// to case, and `Numero` is among them.
bool camposDeGanhadores(const QList<kvr::FieldDef> &campos)
{
    const QList<kvr::FieldDef> nossos = Ganha::campos();
    const auto nosso = [&nossos](const QString &nome) {
        return std::any_of(nossos.cbegin(), nossos.cend(),
                           [&nome](const kvr::FieldDef &f) { return f.name.compare(nome, Qt::CaseInsensitive) == 0; });
    };
    return std::all_of(campos.cbegin(), campos.cend(), [&nosso](const kvr::FieldDef &f) { return nosso(f.name); })
           && std::any_of(campos.cbegin(), campos.cend(), [&nossos](const kvr::FieldDef &f) {
                  return f.name.compare(nossos[Ganha::Numero].name, Qt::CaseInsensitive) == 0;
              });
}

} // namespace

ArquivoAnterior leArquivoAnterior(const QString &caminho)
{
    ArquivoAnterior a;
    if (kvr::fileKindAt(caminho) == kvr::FileKind::Missing)
        return a;
    try {
        // The version before the read: a file changed meanwhile is seen as changed.
        const std::optional<kvr::FileVersion> versao = kvr::fileVersion(caminho);
        kvr::PackedTable antigo = kvr::DataSetFile::loadPacked(caminho);
        a.detalhes = detalhesGuardados(antigo);
        a.registros = int(antigo.records.size());
        a.doLeiaute = antigo.fields == Ganha::campos();
        a.deGanhadores = a.doLeiaute || camposDeGanhadores(antigo.fields);
        a.estado = ArquivoAnterior::Estado::Lido;
        a.versao = versao;
        if (!a.doLeiaute) {
            QStringList nomes;
            for (const kvr::FieldDef &f : std::as_const(antigo.fields))
                nomes << f.name;
            a.motivo = QStringLiteral("campos do arquivo: %1").arg(nomes.join(QStringLiteral(", ")));
        }
        if (a.deGanhadores)
            a.conteudo = std::move(antigo);
    } catch (const kvr::NotRegularFileError &e) {
        a.estado = ArquivoAnterior::Estado::Recusado;
        a.motivo = e.message();
    } catch (const kvr::Error &e) {
        a.estado = ArquivoAnterior::Estado::Danificado;
        a.motivo = e.message();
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

// What a box names of the report window's winners kept while their file holds them:
// the details typed for them.
QString dadosDigitados(int premio, int ganhadores)
{
    if (ganhadores == 1)
        return QStringLiteral("os dados digitados do ganhador do %1o. prêmio").arg(premio);
    return QStringLiteral("os dados digitados dos ganhadores do %1o. prêmio").arg(premio);
}

// The same while no file holds the winners themselves.
QString ganhadoresEDados(int premio, int ganhadores)
{
    if (ganhadores == 1)
        return QStringLiteral("1 ganhador do %1o. prêmio e os dados digitados dele").arg(premio);
    return QStringLiteral("%1 ganhadores do %2o. prêmio e os dados digitados deles").arg(ganhadores).arg(premio);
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

// The winners of a table in the winners file's own fields: a record that names no
// card is no winner.
kvr::DataSetTable soComCartela(kvr::DataSetTable tabela)
{
    std::erase_if(tabela.records, [](const kvr::DataSetRecord &r) {
        return r.size() <= size_t(Ganha::Numero) || r[Ganha::Numero].isNull()
               || r[Ganha::Numero].toString().trimmed().isEmpty();
    });
    return tabela;
}

// The winners' cards, in their order.
QList<QVariant> cartelasDe(const kvr::PackedTable &tabela)
{
    QList<QVariant> cartelas;
    cartelas.reserve(qsizetype(tabela.records.size()));
    const kvr::RecordLayout layout(tabela.fields);
    for (const kvr::RecordSpan &r : tabela.records)
        cartelas.append(layout.value(tabela.arena.constData() + r.offset, Ganha::Numero));
    return cartelas;
}

QList<QVariant> cartelasDe(const kvr::ClientDataSet &tabela)
{
    QList<QVariant> cartelas;
    cartelas.reserve(tabela.recordCount());
    for (int r = 0; r < tabela.recordCount(); ++r)
        cartelas.append(tabela.valueAt(r, Ganha::Numero));
    return cartelas;
}

// A file at a winners file's name that could not be set aside: it stays as it is, and
// nothing is written over it. The sentence that says so, and the failure of the move.
class NaoAfastado : public kvr::Error {
public:
    NaoAfastado(const QString &frase, const kvr::Error &falha)
        : kvr::Error(frase + QStringLiteral("\n\n") + falha.message(), falha.causes()), m_frase(frase)
    {
    }
    QString frase() const { return m_frase; }

private:
    QString m_frase;
};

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

void ArquivosDeGanhadores::fecha()
{
    if (!m_tabela->active())
        return;
    Copia copia = std::exchange(m_daTabela, {});
    copia.tabela = m_tabela->closeTakingRecords();
    m_copias[std::exchange(m_caminhoDaTabela, {})] = std::move(copia);
}

std::optional<ArquivosDeGanhadores::Copia> ArquivosDeGanhadores::tomaCopia(const QString &caminho)
{
    fecha();
    const auto it = m_copias.find(caminho);
    if (it == m_copias.end())
        return std::nullopt;
    Copia copia = std::move(it->second);
    m_copias.erase(it);
    return copia;
}

int ArquivosDeGanhadores::registros(const Copia &copia) const
{
    return &copia == &m_daTabela ? m_tabela->recordCount() : int(copia.tabela.records.size());
}

QString ArquivosDeGanhadores::oQue(const QString &caminho, const Copia &copia, const ArquivoAnterior *lugar) const
{
    const int n = registros(copia);
    if (!copia.doRelatorio || n == 0)
        return daConferencia(copia.premio, n);
    // While the file at the name holds the winners' cards, only the details typed wait.
    const kvr::PackedTable *noDisco = nullptr;
    if (lugar) {
        if (lugar->doLeiaute && lugar->conteudo)
            noDisco = &*lugar->conteudo;
    } else if (copia.doArquivo && copia.versao && kvr::fileVersion(caminho) == copia.versao) {
        noDisco = &*copia.doArquivo;
    }
    const QList<QVariant> cartelas = &copia == &m_daTabela ? cartelasDe(*m_tabela) : cartelasDe(copia.tabela);
    if (noDisco && cartelasDe(*noDisco) == cartelas)
        return dadosDigitados(copia.premio, n);
    return ganhadoresEDados(copia.premio, n);
}

void ArquivosDeGanhadores::anotaRecusa(const QString &caminho, const Copia &copia, const kvr::Error &falha,
                                       Relato &relato, const ArquivoAnterior *lugar)
{
    if (registros(copia) == 0) {
        // No winner to write: nothing is lost while nothing stands there (the empty
        // file is made at a later chance); a link, a pipe or a folder in its place is
        // told once.
        const kvr::FileKind tipo = kvr::fileKindAt(caminho);
        if (tipo == kvr::FileKind::Missing)
            return;
        if (tipo != kvr::FileKind::Regular && tipo != kvr::FileKind::Unknown
            && !m_semGanhadorDito.insert(caminho).second)
            return;
    } else {
        m_semGanhadorDito.erase(caminho);   // with no winner again, it is told again
    }
    relato.recusas.anota(oQue(caminho, copia, lugar), falha);
}

bool ArquivosDeGanhadores::noArquivo(const QString &caminho, const Copia &copia)
{
    return !copia.pendente && copia.versao && kvr::fileVersion(caminho) == copia.versao;
}

bool ArquivosDeGanhadores::doArquivoDaCopia(const Copia &copia, const ArquivoAnterior &lugar)
{
    return copia.doArquivo && lugar.doLeiaute && lugar.conteudo
           && kvr::DataSetFile::sameRecords(*lugar.conteudo, *copia.doArquivo);
}

bool ArquivosDeGanhadores::tomaOArquivo(Copia &copia, ArquivoAnterior &lugar)
{
    if (copia.pendente || !lugar.doLeiaute || !lugar.conteudo)
        return false;
    copia.tabela = std::move(*lugar.conteudo);
    lugar.conteudo.reset();
    copia.origem = novaOrigem();
    copia.doRelatorio = false;
    copia.versao = lugar.versao;
    copia.doArquivo.reset();
    return true;
}

std::optional<ArquivosDeGanhadores::PorQue> ArquivosDeGanhadores::porQueAfastar(const ArquivoAnterior &lugar,
                                                                               bool posto)
{
    if (lugar.estado == ArquivoAnterior::Estado::Danificado)
        return PorQue::Danificado;
    if (lugar.estado != ArquivoAnterior::Estado::Lido || lugar.registros == 0)
        return std::nullopt;
    if (!lugar.doLeiaute)
        return lugar.deGanhadores ? PorQue::OutroLeiaute : PorQue::OutroArquivo;
    if (posto)
        return PorQue::Posto;
    return std::nullopt;
}

ArquivosDeGanhadores::Afastado ArquivosDeGanhadores::afasta(const QString &caminho, const ArquivoAnterior &lugar,
                                                            PorQue porque, const QString &oQue)
{
    // "O arquivo … <o que era> e <como ficou>"
    const auto frase = [&](const QString &comoFicou) {
        switch (porque) {
        case PorQue::Danificado:
            return QStringLiteral("O arquivo de ganhadores \"%1\" estava danificado e %2").arg(caminho, comoFicou);
        case PorQue::OutroArquivo:
            return QStringLiteral("O arquivo \"%1\" não era um arquivo de ganhadores (os campos dele são de outro "
                                  "arquivo de dados) e %2")
                .arg(caminho, comoFicou);
        case PorQue::OutroLeiaute:
            return QStringLiteral("O arquivo de ganhadores \"%1\" tinha os campos de outro leiaute e %2")
                .arg(caminho, comoFicou);
        case PorQue::Posto:
            break;
        }
        return QStringLiteral("O arquivo de ganhadores \"%1\" foi posto no lugar enquanto o sistema guardava %2 para "
                              "gravar nele, e %3")
            .arg(caminho, oQue, comoFicou);
    };
    try {
        const QString guardado = porque == PorQue::Danificado ? kvr::setAsideDamaged(caminho)
                                 : porque == PorQue::Posto    ? kvr::setAsideFound(caminho)
                                                              : kvr::setAsideOtherFormat(caminho);
        return {frase(QStringLiteral("foi guardado como \"%1\"").arg(guardado)), lugar.motivo};
    } catch (const kvr::Error &e) {
        throw NaoAfastado(frase(QStringLiteral("não pôde ser guardado com outro nome: ficou como estava, e nada foi "
                                               "gravado por cima dele.")),
                          e);
    }
}

QString ArquivosDeGanhadores::Afastado::texto(const QString &desfecho) const
{
    QString t = inicio + QStringLiteral("; ") + desfecho;
    if (!tecnico.trimmed().isEmpty())
        t += QStringLiteral("\n\nDetalhe técnico: ") + tecnico.trimmed();
    return t;
}

QString ArquivosDeGanhadores::desfecho(const Copia &copia, Desfecho como, bool refeitos) const
{
    const int premio = copia.premio;
    const QString semOsDados = QStringLiteral("os dados digitados deles no relatório (nome, endereço, telefone...) não "
                                              "puderam ser recuperados. Digite-os de novo em \"Relatório\", ou "
                                              "restaure uma cópia de segurança do arquivo.");
    if (como == Desfecho::SemCopia)
        return QStringLiteral("o sistema não tem ganhadores do %1o. prêmio para gravar no lugar dele.").arg(premio);
    const bool gravados = como == Desfecho::Gravados;
    if (refeitos)
        return (gravados ? QStringLiteral("os ganhadores do %1o. prêmio foram refeitos a partir das pedras chamadas e "
                                          "gravados no lugar dele, mas ")
                         : QStringLiteral("os ganhadores do %1o. prêmio foram refeitos a partir das pedras chamadas e "
                                          "continuam guardados no sistema, pois não puderam ser gravados no lugar "
                                          "dele; "))
                   .arg(premio)
               + semOsDados;
    if (registros(copia) == 0)
        return (gravados ? QStringLiteral("o %1o. prêmio está sem ganhador, e um arquivo de ganhadores vazio foi "
                                          "gravado no lugar dele.")
                         : QStringLiteral("o %1o. prêmio está sem ganhador; o arquivo de ganhadores vazio dele é feito "
                                          "assim que puder ser gravado."))
            .arg(premio);
    const QString quais = copia.doRelatorio
                              ? QStringLiteral("os ganhadores do %1o. prêmio e os dados digitados deles").arg(premio)
                              : QStringLiteral("os ganhadores do %1o. prêmio").arg(premio);
    return gravados ? quais + QStringLiteral(" foram gravados no lugar dele.")
                    : quais + QStringLiteral(" não puderam ser gravados no lugar dele e continuam guardados no sistema.");
}

void ArquivosDeGanhadores::grava(const QString &caminho, Copia &copia, std::optional<ArquivoAnterior> lugar,
                                 Relato &relato, bool refeitos)
{
    if (!copia.pendente) {
        copia.doArquivo = copia.tabela;   // what its file held until now
        copia.pendente = true;
    }
    std::optional<Afastado> afastado;
    // A file the program did not leave there itself is looked at first.
    const std::optional<kvr::FileVersion> agora = kvr::fileVersion(caminho);
    if (agora && agora != copia.versao) {
        if (!lugar)
            lugar = leArquivoAnterior(caminho);
        if (lugar->doLeiaute && lugar->conteudo
            && (&copia == &m_daTabela ? m_tabela->holdsSameAs(*lugar->conteudo)
                                      : kvr::DataSetFile::sameRecords(*lugar->conteudo, copia.tabela))) {
            // It holds these very winners: nothing to write.
            copia.pendente = false;
            copia.versao = lugar->versao;
            copia.doArquivo.reset();
            return;
        }
        if (doArquivoDaCopia(copia, *lugar)) {
            // The file the program left there, its times or mode changed since: its own.
            copia.versao = lugar->versao;
        } else if (const std::optional<PorQue> porque = porQueAfastar(*lugar, true)) {
            try {
                afastado = afasta(caminho, *lugar, *porque, oQue(caminho, copia, &*lugar));
            } catch (const NaoAfastado &e) {
                relato.avisos << e.frase();
                relato.recusas.anota(oQue(caminho, copia, &*lugar), e);
                return;
            }
            // Nothing of the program's stands there now.
            copia.versao.reset();
            copia.doArquivo.reset();
            lugar.reset();
        }
    }
    try {
        if (&copia == &m_daTabela)
            m_tabela->saveToFile();
        else
            kvr::DataSetFile::save(caminho, copia.tabela);
        copia.pendente = false;
        copia.versao = kvr::fileVersion(caminho);
        copia.doArquivo.reset();
        m_semGanhadorDito.erase(caminho);
        if (afastado)
            relato.avisos << afastado->texto(desfecho(copia, Desfecho::Gravados, refeitos));
    } catch (const kvr::Error &e) {
        if (afastado)
            relato.avisos << afastado->texto(desfecho(copia, Desfecho::Guardados, refeitos));
        anotaRecusa(caminho, copia, e, relato, lugar ? &*lugar : nullptr);
    }
}

void ArquivosDeGanhadores::acerta(const QString &caminho, Copia &copia, Relato &relato)
{
    if (noArquivo(caminho, copia))
        return;
    std::optional<ArquivoAnterior> lugar;
    if (!copia.pendente && kvr::fileKindAt(caminho) == kvr::FileKind::Regular) {
        // A winners file of ours put there while nothing of the copy waited is newer.
        lugar = leArquivoAnterior(caminho);
        if (tomaOArquivo(copia, *lugar))
            return;
    }
    grava(caminho, copia, std::move(lugar), relato);
}

void ArquivosDeGanhadores::gravaPendentes(Relato &relato)
{
    fecha();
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

void ArquivosDeGanhadores::reescreve(int premio, int quantos, const Preenche &preenche, AtoDoOperador &ato, bool ganho)
{
    const QString nome = Ganha::nome(premio);
    const QString caminho = kvr::DataFolder::resolve(nome);
    Relato relato;
    // The copy this check replaces: its details go on to the check's winners.
    std::optional<Copia> anterior = tomaCopia(caminho);
    // The other copies get their chance first.
    gravaPendentes(relato);

    // What stands at the file (read unless it holds the copy), and the newest details:
    // the copy's (which a winners file of ours put there while nothing of it waited
    // replaces), else the file's.
    std::optional<ArquivoAnterior> lugar;
    bool copiaNoArquivo = anterior && noArquivo(caminho, *anterior);
    if (!copiaNoArquivo) {
        lugar = leArquivoAnterior(caminho);
        if (anterior && tomaOArquivo(*anterior, *lugar)) {
            copiaNoArquivo = true;
            lugar.reset();
        }
    }
    const DetalhesGuardados detalhes = anterior ? detalhesGuardados(anterior->tabela) : lugar->detalhes;
    // A won prize with nothing of it held and no winners file at its name: its winners
    // are built again from the calls, without the details typed for them.
    const bool semDetalhes = ganho && !anterior && quantos > 0;
    if (semDetalhes && lugar->estado == ArquivoAnterior::Estado::Ausente)
        relato.avisos << QStringLiteral("O arquivo de ganhadores \"%1\" do %2o. prêmio não existia mais: os "
                                        "ganhadores foram refeitos a partir das pedras chamadas, mas os dados "
                                        "digitados deles no relatório (nome, endereço, telefone...) não puderam ser "
                                        "recuperados. Digite-os de novo em \"Relatório\", ou restaure uma cópia de "
                                        "segurança do arquivo.")
                             .arg(caminho)
                             .arg(premio);
    const bool refeitos = semDetalhes && lugar->alheio() && !lugar->deGanhadores;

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
    m_caminhoDaTabela = caminho;
    m_daTabela = Copia{};
    m_daTabela.premio = premio;
    m_daTabela.origem = novaOrigem();
    m_daTabela.pendente = true;
    // The file it may be written over: the one the copy it replaces stood on, or the
    // one just read, when it is ours.
    if (anterior) {
        m_daTabela.versao = anterior->versao;
        m_daTabela.doArquivo = anterior->pendente ? anterior->doArquivo : anterior->tabela;
        // The same winners as the report window's copy not yet written: what waits is
        // still the details typed for them.
        m_daTabela.doRelatorio = anterior->pendente && anterior->doRelatorio
                                 && cartelasDe(anterior->tabela) == cartelasDe(*m_tabela);
    } else if (lugar->nosso()) {
        m_daTabela.versao = lugar->versao;
        m_daTabela.doArquivo = lugar->conteudo;
    }
    // What the file holds, when known: the copy, or a winners file of ours as read.
    const kvr::PackedTable *noDisco = copiaNoArquivo                        ? &anterior->tabela
                                      : lugar->doLeiaute && lugar->conteudo ? &*lugar->conteudo
                                                                            : nullptr;
    if (noDisco && m_tabela->holdsSameAs(*noDisco)) {
        // The file holds these winners already: it stays as it is.
        m_daTabela.pendente = false;
        m_daTabela.versao = copiaNoArquivo ? anterior->versao : lugar->versao;
        m_daTabela.doArquivo.reset();
        conta(relato, ato);
        return;
    }
    // What was compared goes before the write.
    anterior.reset();
    if (lugar)
        lugar->conteudo.reset();
    grava(caminho, m_daTabela, std::move(lugar), relato, refeitos);
    conta(relato, ato);
}

void ArquivosDeGanhadores::descartaAte(int ultimoPremio)
{
    fecha();
    for (auto it = m_copias.begin(); it != m_copias.end();)
        it = it->second.premio <= ultimoPremio ? m_copias.erase(it) : std::next(it);
    m_mostrados.clear();
    m_semGanhadorDito.clear();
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
    std::optional<Copia> anterior = tomaCopia(caminho);
    gravaPendentes(relato);

    Copia copia;
    copia.premio = premio;
    copia.tabela = kvr::DataSetFile::pack(soComCartela(noLeiauteDosGanhadores(tabela)));
    copia.doRelatorio = true;
    copia.pendente = true;
    // The file it may be written over: the one the window's winners stood on when it
    // was given them, or the one the unit wrote them to since. Anything else found
    // there was put there since, and is set aside first.
    const auto mostrado = m_mostrados.find(caminho);
    if (anterior && (mostrado == m_mostrados.end() || anterior->origem == mostrado->second.origem)) {
        copia.origem = anterior->origem;
        copia.versao = anterior->versao;
        copia.doArquivo = anterior->pendente ? anterior->doArquivo : anterior->tabela;
    } else if (mostrado != m_mostrados.end()) {
        copia.origem = mostrado->second.origem;
        copia.versao = mostrado->second.versao;
        copia.doArquivo = mostrado->second.doArquivo;
    } else {
        copia.origem = novaOrigem();
    }
    if (anterior && noArquivo(caminho, *anterior) && kvr::DataSetFile::sameRecords(anterior->tabela, copia.tabela)) {
        // On disk already: nothing to write.
        copia.pendente = false;
        copia.doArquivo.reset();
    } else {
        grava(caminho, copia, std::nullopt, relato);
    }
    const bool gravado = !copia.pendente;
    m_mostrados[caminho] = {copia.origem, copia.versao, gravado ? std::optional(copia.tabela) : copia.doArquivo};
    m_copias[caminho] = std::move(copia);
    conta(relato, ato);
    return gravado;
}

std::optional<kvr::DataSetTable> ArquivosDeGanhadores::ganhadoresDe(int premio, AtoDoOperador &ato)
{
    const QString caminho = kvr::DataFolder::resolve(Ganha::nome(premio));
    fecha();
    if (const auto it = m_copias.find(caminho); it != m_copias.end()) {
        Copia &copia = it->second;
        if (!copia.pendente && !noArquivo(caminho, copia) && kvr::fileKindAt(caminho) == kvr::FileKind::Regular) {
            ArquivoAnterior lugar = leArquivoAnterior(caminho);
            tomaOArquivo(copia, lugar);   // a winners file of ours put there since is newer
        }
        m_mostrados[caminho] = {copia.origem, copia.versao, copia.pendente ? copia.doArquivo : std::optional(copia.tabela)};
        return soComCartela(kvr::DataSetFile::unpack(copia.tabela));
    }
    m_mostrados.erase(caminho);
    ArquivoAnterior lugar = leArquivoAnterior(caminho);
    if (lugar.estado == ArquivoAnterior::Estado::Recusado)
        throw kvr::Error(lugar.motivo);
    if (const std::optional<PorQue> porque = porQueAfastar(lugar, false); porque && *porque != PorQue::OutroLeiaute) {
        // Not a winners file, and nothing of the prize is held: the file goes aside,
        // and the prize has none.
        Copia nenhuma;
        nenhuma.premio = premio;
        ato.aviso(afasta(caminho, lugar, *porque, {}).texto(desfecho(nenhuma, Desfecho::SemCopia, false)));
        return std::nullopt;
    }
    if (lugar.estado != ArquivoAnterior::Estado::Lido || !lugar.conteudo)
        return std::nullopt;   // no file, or one of other fields that holds nothing
    if (!lugar.doLeiaute)   // a winners file from elsewhere: shown as it is, not held
        return soComCartela(noLeiauteDosGanhadores(kvr::DataSetFile::unpack(*lugar.conteudo)));
    Copia copia;
    copia.premio = premio;
    copia.tabela = std::move(*lugar.conteudo);
    copia.origem = novaOrigem();
    copia.versao = lugar.versao;
    kvr::DataSetTable tabela = soComCartela(kvr::DataSetFile::unpack(copia.tabela));
    m_mostrados[caminho] = {copia.origem, copia.versao, copia.tabela};
    m_copias[caminho] = std::move(copia);
    return tabela;
}
