/*
 * Collects the write failures met during one operator act and turns them into one message at the
 * end. A `RecusasDeGravacao` list groups failures by file name and merges what each file was
 * written for. Each act holds three such lists (kept in memory, rebuilt, not written) plus free
 * warning and failure texts. Acts nest: only the outermost registers in `g_aberto`, and each act
 * opened inside it sends its notes there. `encerra` on the outermost act composes the paragraphs,
 * moving every technical detail to a final paragraph.
 */
#include "core/GravacaoAdiada.h"

#include "platform/ClientDataSet.h"
#include "platform/FailureText.h"

namespace {

// The act open now, the outermost one; null between acts.
AtoDoOperador *g_aberto = nullptr;

// "a, b e c".
QString emLista(const QStringList &itens)
{
    // No items give an empty text from `value(0)`, and one item gives itself.
    if (itens.size() <= 1)
        return itens.value(0);
    // {"a", "b", "c"} gives "a, b e c".
    return QStringList(itens.mid(0, itens.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" e ")
        + itens.last();
}

QString paragrafos(const QStringList &textos)
{
    return textos.join(QStringLiteral("\n\n"));
}

// The text without its "Detalhe técnico" paragraphs (as failureText and detalhes()
// make them: one text on the line, or one per line after it), whose texts go into
// `detalhes`, each once.
QString semDetalhes(const QString &texto, QStringList &detalhes)
{
    // The marker starts with a blank line, so only a paragraph that begins with it is cut.
    static const QString marca = QStringLiteral("\n\nDetalhe técnico:");
    QString resto;
    qsizetype de = 0;
    for (;;) {
        const qsizetype em = texto.indexOf(marca, de);
        if (em < 0) {
            resto += texto.mid(de);
            return resto;
        }
        resto += texto.mid(de, em - de);
        const qsizetype apos = em + marca.size();
        // One text on its line, or a block of lines up to the next paragraph.
        const bool bloco = texto.mid(apos, 1) == QLatin1String("\n");
        // "Falhou.\n\nDetalhe técnico: e5" leaves "Falhou." and adds "e5". In the one-line form,
        // the newline that ends the detail stays in the rest.
        qsizetype fim = texto.indexOf(bloco ? QStringLiteral("\n\n") : QStringLiteral("\n"), apos + (bloco ? 1 : 0));
        if (fim < 0)
            fim = texto.size();
        for (const QString &linha : texto.mid(apos, fim - apos).split(QLatin1Char('\n'))) {
            const QString d = linha.trimmed();
            if (!d.isEmpty() && !detalhes.contains(d))
                detalhes.append(d);
        }
        // The next search starts at the end of the cut paragraph.
        de = fim;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// RecusasDeGravacao

void RecusasDeGravacao::junta(Arquivo novo, const QStringList &oQue)
{
    // A nameless failure never merges, so each one keeps its own entry.
    Arquivo *mesmo = nullptr;
    for (Arquivo &a : m_arquivos)
        if (!novo.nome.isEmpty() && a.nome == novo.nome)
            mesmo = &a;
    if (!mesmo) {
        // The pointer is taken after the append, so growing the list cannot leave it dangling.
        m_arquivos.append(std::move(novo));
        mesmo = &m_arquivos.last();
    } else {
        // The last failure of the file is the one that stands.
        mesmo->tipo = novo.tipo;
        mesmo->motivo = novo.motivo;
        mesmo->tecnico = novo.tecnico;
    }
    // Merged in order of first appearance; empty and repeated texts are skipped.
    for (const QString &o : oQue)
        if (!o.isEmpty() && !mesmo->oQue.contains(o))
            mesmo->oQue.append(o);
}

void RecusasDeGravacao::anota(const QString &oQue, const kvr::Error &falha)
{
    // An error without causes gives one nameless entry with the error's own message. With causes,
    // each cause gives an entry for its file with the generic cause text.
    if (falha.causes().isEmpty())
        junta({QString(), {}, kvr::FailureKind::Other, falha.message(), QString()}, {oQue});
    for (const kvr::FailureCause &causa : falha.causes())
        junta({causa.file, {}, causa.kind, kvr::failureCause(causa.kind), causa.technical}, {oQue});
}

void RecusasDeGravacao::anota(const RecusasDeGravacao &outras)
{
    for (const Arquivo &a : outras.m_arquivos)
        junta(a, a.oQue);
}

QStringList RecusasDeGravacao::arquivos() const
{
    // Nameless entries are left out.
    QStringList nomes;
    for (const Arquivo &a : m_arquivos)
        if (!a.nome.isEmpty())
            nomes.append(a.nome);
    return nomes;
}

QString RecusasDeGravacao::linhas() const
{
    QStringList linhas;
    for (const Arquivo &a : m_arquivos) {
        QString linha = QStringLiteral("- ");
        if (!a.nome.isEmpty())
            linha += QStringLiteral("\"%1\"").arg(a.nome);
        if (!a.oQue.isEmpty())
            linha += a.nome.isEmpty() ? emLista(a.oQue) : QStringLiteral(" (%1)").arg(emLista(a.oQue));
        linha += QStringLiteral(": ") + a.motivo;
        // A period is added only when the reason lacks one.
        if (!linha.endsWith(QLatin1Char('.')))
            linha += QLatin1Char('.');
        linhas.append(linha);
    }
    return linhas.join(QLatin1Char('\n'));
}

QString RecusasDeGravacao::remedios() const
{
    // One kind per entry, in entry order.
    QList<kvr::FailureKind> tipos;
    for (const Arquivo &a : m_arquivos)
        tipos.append(a.tipo);
    return kvr::failureRemedies(tipos);
}

QString RecusasDeGravacao::detalhes(const QStringList &outros) const
{
    QStringList textos;
    QStringList porArquivo;
    // Details from outside come first, once each, without a file name.
    for (const QString &t : outros)
        if (!textos.contains(t)) {
            textos.append(t);
            porArquivo.append(t);
        }
    for (const Arquivo &a : m_arquivos) {
        if (a.tecnico.isEmpty())
            continue;
        if (!textos.contains(a.tecnico))
            textos.append(a.tecnico);
        // The per-file line is kept even when its text repeats another file's, in case the block
        // form is needed.
        porArquivo.append(QStringLiteral("\"%1\": %2").arg(a.nome, a.tecnico));
    }
    if (textos.isEmpty())
        return {};
    // One text for every file is said once.
    if (textos.size() == 1)
        return QStringLiteral("Detalhe técnico: ") + textos.first();
    return QStringLiteral("Detalhe técnico:\n") + porArquivo.join(QLatin1Char('\n'));
}

QString RecusasDeGravacao::texto(const QString &inicio, const QString &meio, const QString &depois,
                                 const QString &fim, const QString &antes) const
{
    QStringList tecnicos;
    // The details of `antes` are taken out here so they join the refusals' details at the end; the
    // rest of it leads the whole text.
    const QString aviso = semDetalhes(antes, tecnicos);
    QString texto = inicio + QLatin1Char('\n') + linhas();
    if (!meio.isEmpty())
        texto += QLatin1Char('\n') + meio;
    // `depois` continues the remedies sentence before its closing period.
    texto += QStringLiteral("\n\n") + remedios() + depois + QLatin1Char('.');
    if (!fim.isEmpty())
        texto += QStringLiteral("\n\n") + fim;
    const QString todos = detalhes(tecnicos);
    if (!todos.isEmpty())
        texto += QStringLiteral("\n\n") + todos;
    return aviso.isEmpty() ? texto : aviso + QStringLiteral("\n\n") + texto;
}

// ---------------------------------------------------------------------------
// AtoDoOperador

QString quandoSeGrava(QuandoSeGrava quando)
{
    // Every kind but NoSorteio gets the general wording.
    switch (quando) {
    case QuandoSeGrava::NoSorteio:
        return QStringLiteral("na próxima pedra chamada ou cancelada, na seleção de um prêmio, ao abrir o relatório "
                              "ou, no mais tardar, na saída do sistema");
    case QuandoSeGrava::ProximaAlteracao:
        break;
    }
    return QStringLiteral("na próxima alteração ou, no mais tardar, na saída do sistema");
}

AtoDoOperador::AtoDoOperador(QuandoSeGrava quando)
    : m_quando(quando), m_externo(g_aberto)
{
    // Only the outermost act registers; a nested act keeps a pointer to it. Acts must end in
    // reverse order of opening.
    if (!m_externo)
        g_aberto = this;
}

AtoDoOperador::~AtoDoOperador()
{
    if (g_aberto == this)
        g_aberto = nullptr;
}

AtoDoOperador::Notas &AtoDoOperador::notas()
{
    // `g_aberto` is set only by an outermost act, so `m_externo` always points straight at it and
    // this recursion goes one level.
    return m_externo ? m_externo->notas() : m_notas;
}

const AtoDoOperador::Notas &AtoDoOperador::notas() const
{
    return m_externo ? m_externo->notas() : m_notas;
}

bool AtoDoOperador::regrava(kvr::ClientDataSet *tabela, const QString &oQue)
{
    // An inactive table or one with nothing unwritten counts as written, without writing.
    if (!tabela->active() || !tabela->hasUnwrittenChanges())
        return true;
    return grava(oQue, [tabela] { tabela->saveToFile(); });
}

void AtoDoOperador::guardado(const QString &oQue, const kvr::Error &falha)
{
    notas().guardados.anota(oQue, falha);
}

void AtoDoOperador::guardados(const RecusasDeGravacao &recusas)
{
    notas().guardados.anota(recusas);
}

void AtoDoOperador::refeito(const QString &oQue, const kvr::Error &falha)
{
    notas().refeitos.anota(oQue, falha);
}

void AtoDoOperador::naoGravado(const QString &oQue, const kvr::Error &falha)
{
    notas().naoGravados.anota(oQue, falha);
}

void AtoDoOperador::falha(const QString &texto)
{
    // Repeated failure texts are told once; warnings are all kept.
    if (!notas().falhas.contains(texto))
        notas().falhas.append(texto);
}

void AtoDoOperador::aviso(const QString &texto)
{
    notas().avisos.append(texto);
}

bool AtoDoOperador::guardou() const
{
    // Only what was kept in memory counts here.
    return !notas().guardados.vazia();
}

bool AtoDoOperador::falhou() const
{
    const Notas &n = notas();
    // A rebuilt file does not count as a failure.
    return !n.guardados.vazia() || !n.naoGravados.vazia() || !n.falhas.isEmpty();
}

QString AtoDoOperador::encerra()
{
    // A nested act tells nothing; the outermost tells everything.
    if (m_externo)
        return {};
    // Cleared now, so an act opened after this point becomes outermost even while this object
    // still exists.
    if (g_aberto == this)
        g_aberto = nullptr;
    const Notas &n = m_notas;
    // The system's texts of what is told before the refusals join theirs, last.
    QStringList tecnicos;
    QStringList partes;
    // Warnings come before failures; their technical details are moved to the end.
    for (const QString &texto : n.avisos + n.falhas)
        partes << semDetalhes(texto, tecnicos);
    if (!n.guardados.vazia()) {
        // Plural wording ("Tudo continua") when more than one entry was kept.
        const QString quando = quandoSeGrava(m_quando);
        partes << QStringLiteral("O que foi lançado continua valendo, mas não pôde ser gravado agora:\n%1\n%2 "
                                 "guardado no sistema e será gravado %3.")
                      .arg(n.guardados.linhas(),
                           n.guardados.quantas() > 1 ? QStringLiteral("Tudo continua") : QStringLiteral("Continua"),
                           quando);
    }
    // "Também não" when a kept-in-memory paragraph precedes it.
    if (!n.naoGravados.vazia())
        partes << QStringLiteral("%1 pôde ser gravado:\n%2")
                      .arg(n.guardados.vazia() ? QStringLiteral("Não") : QStringLiteral("Também não"),
                           n.naoGravados.linhas());
    // A file made again loses nothing: it gives no box of its own, and in a box given
    // for something else it takes one line, without a remedy of its own.
    const QStringList refeitos = n.refeitos.arquivos();
    // Rebuilt files alone give no text, so no box; otherwise they add one line to the last
    // paragraph.
    if (!partes.isEmpty() && !refeitos.isEmpty()) {
        QStringList nomes;
        for (const QString &a : refeitos)
            nomes << QStringLiteral("\"%1\"").arg(a);
        const QString linha =
            (refeitos.size() > 1 ? QStringLiteral("%1 também não puderam ser gravados; são refeitos a partir dos outros "
                                                  "arquivos sempre que é preciso: nada se perde.")
                                 : QStringLiteral("%1 também não pôde ser gravado; é refeito a partir dos outros "
                                                  "arquivos sempre que é preciso: nada se perde."))
                .arg(emLista(nomes));
        partes.last() += QLatin1Char('\n') + linha;
    }
    // Remedies and details cover both kept and unwritten files; rebuilt files add no remedy.
    RecusasDeGravacao recusas = n.guardados;
    recusas.anota(n.naoGravados);
    if (!recusas.vazia())
        partes << recusas.remedios() + QLatin1Char('.');
    const QString detalhes = recusas.detalhes(tecnicos);
    if (!detalhes.isEmpty())
        partes << detalhes;
    // Empty when nothing was noted.
    return paragrafos(partes);
}
