/*
 * Writes CARTGRAF.CSV through an atomic file. The cards-per-line text is first clamped to 1..6,
 * then the card range is read with `LeFaixaCartelas`. Only a valid range opens the file. The
 * header line of tags comes first; each line of card blocks is then built in a fixed stack buffer
 * and written when full or at the last card. Every failed step cancels the write through `falha`,
 * and only `commit` puts the new file in place.
 */
#include "core/CsvExport.h"

#include "cards/UnitCart.h"
#include "core/FaixaCartelas.h"
#include "core/UnitProc.h"
#include "platform/AtomicFile.h"

#include <QDir>

#include <array>
#include <cstring>

namespace {

constexpr int kCartelasPorLinhaMax = 6;
// 207 = "nnnnnn;" (7) + "d;" (2) + "nnnnnnd;" (8) + "*nnnnnnd*;" (10) + 60 × "xx;" (180).
constexpr int kTamanhoBloco = 207;      // 64 fields of one card, their ";" included
// 253 = "CA;DA;BA;" (9) + "BA3;" (4) + 60 × "kkA;" (240).
constexpr int kTamanhoTagsBloco = 253;  // the 64 tags of one position

// A whole number (optional sign, decimal digits, 32-bit).
bool paraInteiro(const QString &texto, int &valor)
{
    bool ok = false;
    // Base 10 with an optional sign; a value outside the 32-bit range sets `ok` false.
    valor = texto.toInt(&ok, 10);
    return ok;
}

char *escreveSeisDigitos(char *p, int n)
{
    // Fills from the right with leading zeros, so 1234 gives "001234"; always six characters.
    for (int i = 5; i >= 0; --i, n /= 10)
        p[i] = char('0' + n % 10);
    return p + 6;
}

// The 64 fields of card `numero`, each followed by ";": 207 characters.
char *escreveBloco(char *p, int numero)
{
    // The digit of the plain decimal text (no leading zeros).
    const char digito = CalculaDigito(QString::number(numero)).at(0).toLatin1();
    p = escreveSeisDigitos(p, numero);
    *p++ = ';';
    *p++ = digito;
    *p++ = ';';
    p = escreveSeisDigitos(p, numero);
    *p++ = digito;
    *p++ = ';';
    *p++ = '*';
    p = escreveSeisDigitos(p, numero);
    *p++ = digito;
    *p++ = '*';
    *p++ = ';';
    const DezenasCartela *entrada = Cartela(numero);
    const std::string_view serie = entrada ? entrada->Texto() : std::string_view();
    // 120 characters means sixty two-character numbers. A missing entry or a text of any other
    // length takes the empty branch.
    if (serie.size() == 120) {
        for (int i = 0; i < 60; ++i) {
            *p++ = serie[2 * i];
            *p++ = serie[2 * i + 1];
            *p++ = ';';
        }
    } else {
        // An empty entry gives sixty empty fields.
        std::memset(p, ';', 60);
        p += 60;
    }
    return p;
}

QByteArray linhaCabecalho(int porLinha)
{
    QByteArray linha;
    linha.reserve(kTamanhoTagsBloco * porLinha + 2);
    for (int pos = 0; pos < porLinha; ++pos) {
        // Position 0 gives 'A'; at most six positions, so the letters run from 'A' to 'F'.
        const char letra = char('A' + pos);
        for (const char campo : {'C', 'D', 'B'}) {
            linha += campo;
            linha += letra;
            linha += ';';
        }
        linha += 'B';
        linha += letra;
        linha += "3;";
        for (int k = 1; k <= 60; ++k) {
            // For 1..9, k / 10 is 0, so the tags run "01A;" .. "60A;".
            linha += char('0' + k / 10);
            linha += char('0' + k % 10);
            linha += letra;
            linha += ';';
        }
    }
    linha += "\r\n";
    return linha;
}

QString nomeParaMensagem(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString naoGravou(const QString &path)
{
    return QStringLiteral("Não foi possível gravar o arquivo CARTGRAF.CSV (%1)").arg(nomeParaMensagem(path));
}

CsvExportOutcome falha(kvr::AtomicFile &arquivo, const QString &oQue)
{
    // Dropping the pending write leaves any existing file as it was, before the failure text is
    // built.
    arquivo.cancelWriting();
    return {CsvExportOutcome::Failed, arquivo.failureText(oQue)};
}

} // namespace

CsvExportOutcome ExportaCartgraf(const QString &textCartelaInicial, const QString &textQuantidade,
                                 const QString &textPorRegistro, const QString &path)
{
    int porLinha = 1;
    // Trimmed text; not a number or below 1 gives 1, and above 6 gives 6: "10" gives 6, "-2" gives
    // 1, "abc" gives 1.
    if (!paraInteiro(AparaBrancos(textPorRegistro), porLinha) || porLinha < 1)
        porLinha = 1;
    else if (porLinha > kCartelasPorLinhaMax)
        porLinha = kCartelasPorLinhaMax;

    const FaixaCartelas faixa = LeFaixaCartelas(textCartelaInicial, textQuantidade);
    // A default outcome: kind Nothing, empty message, no file opened.
    if (faixa.kind == FaixaCartelas::Nothing)
        return {};
    if (faixa.kind == FaixaCartelas::Refused)
        return {CsvExportOutcome::Refused, faixa.message};
    const int primeira = faixa.primeira;
    // A valid range ends at 99999 at most, so the card numbers fit an int.
    const int ultima = faixa.ultima();

    // A link in the file's place is refused, never written through (nor a pipe, nor a
    // file protected against writing).
    kvr::AtomicFile arquivo(path);
    if (!arquivo.open())
        return falha(arquivo, QStringLiteral("Não foi possível criar o arquivo CARTGRAF.CSV (%1)").arg(nomeParaMensagem(path)));

    if (arquivo.write(linhaCabecalho(porLinha)) < 0)
        return falha(arquivo, naoGravou(path));

    // One line at a time: at most six blocks and the line end.
    std::array<char, kTamanhoBloco * kCartelasPorLinhaMax + 2> linha;
    char *p = linha.data();
    int naLinha = 0;
    for (int n = primeira; n <= ultima; ++n) {
        p = escreveBloco(p, n);
        // Ten cards at four per line give lines of 4, 4 and 2 cards.
        if (++naLinha == porLinha || n == ultima) {
            *p++ = '\r';
            *p++ = '\n';
            if (arquivo.write(linha.data(), p - linha.data()) < 0)
                return falha(arquivo, naoGravou(path));
            p = linha.data();
            naLinha = 0;
        }
    }

    // Until commit the written data is not in place, so an earlier failure leaves no partial file.
    if (!arquivo.commit())
        return falha(arquivo, naoGravou(path));
    return {CsvExportOutcome::Written, QStringLiteral("Arquivo CARTGRAF.CSV gerado com sucesso na pasta do programa.")};
}
