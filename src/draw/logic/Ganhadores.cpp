#include "draw/logic/Ganhadores.h"

#include "core/ChamadasPremio.h"
#include "core/UnitProc.h"
#include "platform/DataSetFile.h"

#include <QFileInfo>

#include <bit>

namespace sorteio {

using arquivos::Ganha;

namespace {

// The decimal text of v, written at the end of `buffer`.
QStringView decimal(qint32 v, std::array<char16_t, 12> &buffer)
{
    qint64 resto = v;
    const bool negativo = resto < 0;
    if (negativo)
        resto = -resto;
    qsizetype inicio = qsizetype(buffer.size());
    do {
        buffer[size_t(--inicio)] = char16_t(u'0' + resto % 10);
        resto /= 10;
    } while (resto > 0);
    if (negativo)
        buffer[size_t(--inicio)] = u'-';
    return QStringView(buffer.data() + inicio, qsizetype(buffer.size()) - inicio);
}

// The card's text "001234-3 A" (one chance: "001234-3 ") at `texto`; its length.
qsizetype textoDoGanhador(int numero, int cartao, int numChances, std::array<char16_t, 10> &texto)
{
    int resto = numero;
    for (int i = 5; i >= 0; --i) {
        texto[size_t(i)] = char16_t(u'0' + resto % 10);
        resto /= 10;
    }
    texto[6] = u'-';
    texto[7] = char16_t(u'0' + digitoDaCartela(numero));
    texto[8] = u' ';
    if (numChances <= 1)
        return 9;
    texto[9] = char16_t(u'A' + cartao);
    return 10;
}

} // namespace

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
        DetalhesGanhador d;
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
    if (!QFileInfo::exists(caminho) && !QFileInfo(caminho).isSymLink())
        return a;
    try {
        a.detalhes = detalhesGuardados(kvr::DataSetFile::loadPacked(caminho));
        a.estado = ArquivoAnterior::Estado::Lido;
    } catch (const kvr::NotRegularFileError &e) {
        a.estado = ArquivoAnterior::Estado::Recusado;
        a.motivo = e.message();
    } catch (const kvr::Error &e) {
        a.estado = ArquivoAnterior::Estado::Danificado;
        a.motivo = e.message();
    }
    return a;
}

DetalhesGuardados registrosGanhadores(const ListaValidadas &lista, const std::vector<Ganhador> &ganhadores,
                                      int numChances, const DetalhesGuardados &detalhes,
                                      const std::function<void(std::span<const QStringView>)> &grava)
{
    DetalhesGuardados levados;
    static const std::array<QString, 61> dezenas = [] {
        std::array<QString, 61> d;
        for (int n = 1; n <= 60; ++n)
            d[size_t(n)] = textoDezena(n);
        return d;
    }();
    std::array<QStringView, Ganha::Campos> textos{};
    std::array<char16_t, 10> numero{};
    std::array<char16_t, 12> lote{}, lan{};
    // The winners lie here and there in the list: their entries are asked for a few
    // winners ahead.
    constexpr size_t kAdiante = 8;
    for (size_t j = 0; j < ganhadores.size(); ++j) {
        if (j + kAdiante < ganhadores.size())
            lista.antecipa(ganhadores[j + kAdiante].indice, ganhadores[j + kAdiante].cartao);
        const Ganhador &g = ganhadores[j];
        const int n = lista.numero(g.indice);
        const QStringView texto(numero.data(), textoDoGanhador(n, g.cartao, numChances, numero));
        textos[Ganha::Numero] = texto;
        // A card holds its numbers ascending, so they are its mask's bits in order.
        Mascara m = lista.mascara(g.cartao, g.indice);
        for (int k = 0; k < 20; ++k) {
            textos[size_t(Ganha::N1 + k)] = m ? QStringView(dezenas[size_t(std::countr_zero(m) + 1)]) : QStringView();
            m &= m - 1;
        }
        textos[Ganha::Lote] = decimal(qint32(lista.lote(g.indice)), lote);
        textos[Ganha::Lan] = decimal(qint32(lista.lan(g.indice)), lan);
        const DetalhesGanhador *d = nullptr;
        if (!detalhes.isEmpty()) {
            const QString chave = texto.toString();
            const auto it = detalhes.constFind(chave);
            if (it != detalhes.constEnd()) {
                d = &it.value();
                levados.insert(chave, *d);
            }
        }
        for (int k = 0; k < Ganha::kDetalhes; ++k)
            textos[size_t(Ganha::Nome + k)] = d ? QStringView((*d)[size_t(k)]) : QStringView();
        grava(textos);
    }
    return levados;
}

ArquivoAnterior ArquivoDeGanhadores::anterior(const QString &caminho) const
{
    if (m_versao && caminho == m_caminho && kvr::fileVersion(caminho) == m_versao)
        return {ArquivoAnterior::Estado::Lido, m_detalhes, {}};
    return leArquivoAnterior(caminho);
}

void ArquivoDeGanhadores::gravado(const QString &caminho, DetalhesGuardados detalhes)
{
    m_caminho = caminho;
    m_versao = kvr::fileVersion(caminho);
    m_detalhes = std::move(detalhes);
}

void ArquivoDeGanhadores::esquece()
{
    m_caminho.clear();
    m_versao.reset();
    m_detalhes.clear();
}

} // namespace sorteio
