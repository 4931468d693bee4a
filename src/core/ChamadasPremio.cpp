/*
 * Reads a prize's call fields, decides which numbers are called, and puts them in order, and
 * writes that order into the call order dataset. `chamadasEmOrdem` marks the called numbers from
 * the `D` texts and parses `Pedras` with `lePedras`, tracking each set as one bit per number in a
 * 64-bit mask. When the two masks match, the `Pedras` order is used; otherwise the calls are
 * sorted by their trimmed time texts. `gravaOrdemDasChamadas` takes that list, rebuilds the
 * dataset in memory and writes the file once at the end.
 */
#include "core/ChamadasPremio.h"

#include "core/ArquivosDeDados.h"
#include "platform/ClientDataSet.h"
#include "platform/DataSet.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstdint>

namespace {

using Marcados = std::uint64_t;   // bit n - 1 for number n

// Valid for 1..60 only: 1 gives bit 0 and 60 gives bit 59, so the mask fits in 64 bits.
constexpr Marcados bit(int numero) { return Marcados(1) << (numero - 1); }

// Blank, tab, CR, LF and every other control code up to 32 all separate tokens.
bool separador(QChar c) { return c.unicode() <= 32; }

QString texto(const QVariant &v)
{
    // A null field value reads as a null, empty text rather than as the variant's conversion.
    return v.isNull() ? QString() : v.toString();
}

} // namespace

int numeroDeChances(const QString &texto)
{
    const qsizetype i = kChances.indexOf(texto);
    // The match is exact: "Dupla chance" gives index 1 and returns 2, while "dupla chance" gives
    // -1 and returns 0.
    return i < 0 ? 0 : int(i) + 1;
}

QString textoDezena(int numero)
{
    return QStringLiteral("%1").arg(numero, 2, 10, QLatin1Char('0'));
}

QString textoPedras(const std::vector<int> &ordem)
{
    QString t;
    // Each number takes two digits and one blank.
    t.reserve(int(ordem.size()) * 3);
    for (int n : ordem)
        t += textoDezena(n) + QLatin1Char(' ');
    return t;
}

std::optional<std::vector<int>> lePedras(const QString &texto)
{
    std::vector<int> ordem;
    Marcados vistos = 0;
    qsizetype i = 0;
    while (i < texto.size()) {
        if (separador(texto.at(i))) {
            ++i;
            continue;
        }
        int n = 0;
        // Consumes one token up to the next separator, building its value digit by digit.
        for (; i < texto.size() && !separador(texto.at(i)); ++i) {
            const char16_t c = texto.at(i).unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            n = n * 10 + (c - u'0');
            // Checking inside the loop stops a long run of digits before `n` can overflow: "007"
            // passes as 0, 0, 7, and "061" fails at 61.
            if (n > 60)
                return std::nullopt;
        }
        // A value below 1 catches "0" and "00"; the mask rejects a number seen earlier in the
        // text.
        if (n < 1 || (vistos & bit(n)))
            return std::nullopt;
        vistos |= bit(n);
        ordem.push_back(n);
    }
    // Empty or blank text gives an empty vector, not nullopt.
    return ordem;
}

RegistroChamadas leRegistroChamadas(const kvr::DataSet &tabela, int linha)
{
    RegistroChamadas r;
    r.pedras = texto(tabela.valueAt(linha, campo::kPedras));
    // Index 0 of `d` and `h` stays empty, so a number indexes its own field.
    for (int n = 1; n <= 60; ++n) {
        r.d[n] = texto(tabela.valueAt(linha, campo::d(n)));
        r.h[n] = texto(tabela.valueAt(linha, campo::h(n)));
    }
    return r;
}

bool marcaChamada(const QString &d)
{
    return d.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

std::vector<Chamada> chamadasEmOrdem(const RegistroChamadas &registro)
{
    Marcados chamados = 0;
    std::vector<int> ordem;
    // `ordem` starts in ascending number order, which the stable sort keeps for equal times, so
    // the lower number comes first.
    for (int n = 1; n <= 60; ++n)
        if (marcaChamada(registro.d[n])) {
            chamados |= bit(n);
            ordem.push_back(n);
        }

    // The order kept in Pedras, when it names exactly the called numbers.
    Marcados nela = 0;
    const std::optional<std::vector<int>> guardada = lePedras(registro.pedras);
    if (guardada)
        for (int n : *guardada)
            nela |= bit(n);
    // `lePedras` rejects repeats, so equal masks mean `Pedras` lists each called number exactly
    // once: "12 7" with D7 and D12 "S" gives 12, 7. An uncalled number in `Pedras` changes the
    // mask and falls back to the times.
    if (guardada && nela == chamados) {
        ordem = *guardada;
    } else {
        // Indexed by number and trimmed once here, so the sort does not trim on every comparison.
        std::array<QString, 61> hora;
        for (int n : ordem)
            hora[n] = registro.h[n].trimmed();
        std::stable_sort(ordem.begin(), ordem.end(), [&hora](int a, int b) { return hora[a] < hora[b]; });
    }

    std::vector<Chamada> chamadas;
    chamadas.reserve(ordem.size());
    for (int n : ordem)
        chamadas.push_back({n, registro.h[n]});
    return chamadas;
}

void gravaOrdemDasChamadas(kvr::ClientDataSet *tabela, const std::vector<Chamada> &chamadas)
{
    using arquivos::Ordem;
    // Drops the current content without writing it, so the later write sees only the new records.
    tabela->closeWithoutWriting();   // rebuilt whole below
    arquivos::defineCampos(tabela, Ordem::campos());
    tabela->createDataSet();
    {
        // Built in memory first: the file is written below, and only when it differs.
        const bool direto = tabela->writeThrough();
        tabela->setWriteThrough(false);
        // Restores the write-through setting when the block ends, even when an insert or post
        // throws.
        const auto volta = qScopeGuard([&] { tabela->setWriteThrough(direto); });
        // `lote` is declared after `volta`, so it is destroyed first: the batch ends before
        // write-through is restored.
        kvr::BatchScope lote(tabela);
        for (const Chamada &c : chamadas) {
            tabela->insert();
            tabela->setFieldValue(Ordem::Hora, c.hora);
            tabela->setFieldValue(Ordem::Dezena, textoDezena(c.numero));
            tabela->post();
        }
        lote.finish();
    }
    // The only write, made after every record is in place.
    tabela->saveToFileIfDifferent();
}
