/*
 * Converts the designer's settings record between stored field values and a Variantes value.
 * LeVariantes finds each field by name, ignoring case, and its readers fall back to the default on
 * anything unreadable. ValoresDe writes the fields in one fixed order. Campos builds the field
 * definitions from that same order and the types of the default values, so definitions and values
 * line up. Colours stay integers in the toolkit encoding, converted by ParaCor and CodigoDe.
 */
#include "reports/logic/Variantes.h"

namespace variantes {

namespace {

const char *const kNomesPosicao[8] = {"Q1Top", "Q1Left", "Q2Top", "Q2Left", "Q3Top", "Q3Left", "Q4Top", "Q4Left"};

QVariant valor(const QHash<QString, QVariant> &valores, const char *campo)
{
    // This scans every key linearly. If two keys differ only in case, the value returned depends
    // on hash order.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        if (it.key().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

bool leInteiro(const QVariant &v, qint64 &saida)
{
    // A missing field arrives as an invalid QVariant and a null one as null; both fail. Strings of
    // digits convert.
    if (!v.isValid() || v.isNull())
        return false;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        saida = n;
    return ok;
}

int leInteiroOu(const QVariant &v, int padrao)
{
    qint64 n = 0;
    // A value that does not fit an int reads as the default instead of being truncated.
    if (!leInteiro(v, n) || n < INT_MIN || n > INT_MAX)
        return padrao;
    return int(n);
}

bool leLogico(const QVariant &v, bool padrao)
{
    if (!v.isValid() || v.isNull())
        return padrao;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    qint64 n = 0;
    // Only the integers 0 and 1 count; 2, or text such as "true", falls back to the default.
    if (leInteiro(v, n) && (n == 0 || n == 1))
        return n == 1;
    return padrao;
}

qint64 leCor(const QVariant &v, qint64 padrao)
{
    qint64 n = 0;
    if (!leInteiro(v, n) || !CodigoValido(n))
        return padrao;
    return n;
}

} // namespace

bool CodigoValido(qint64 codigo)
{
    return (codigo >= 0 && codigo <= 0xFFFFFF) || codigo == kSemCor;
}

QColor ParaCor(qint64 codigo)
{
    if (!CodigoValido(codigo) || codigo == kSemCor)
        return {};
    // Red sits in the low byte: 255 gives pure red, and 16777215 gives white.
    return QColor(int(codigo & 0xFF), int((codigo >> 8) & 0xFF), int((codigo >> 16) & 0xFF));
}

qint64 CodigoDe(const QColor &cor)
{
    // Invalid or fully transparent colours become kSemCor. Otherwise QColor(255, 0, 0) gives 255.
    if (!cor.isValid() || cor.alpha() == 0)
        return kSemCor;
    return qint64(cor.blue()) * 65536 + cor.green() * 256 + cor.red();
}

int LeNumPremios(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok, 10);
    // " 3 " reads as 3, while "0", "5" and "abc" read as 4.
    return (ok && n >= 1 && n <= 4) ? n : 4;
}

Variantes LeVariantes(const QHash<QString, QVariant> &valores)
{
    Variantes v;
    const Variantes padrao;
    for (int i = 0; i < 4; ++i) {
        v.quadros[i].top = leInteiroOu(valor(valores, kNomesPosicao[2 * i]), padrao.quadros[i].top);
        v.quadros[i].left = leInteiroOu(valor(valores, kNomesPosicao[2 * i + 1]), padrao.quadros[i].left);
        const QVariant legenda = valor(valores, QStringLiteral("premio%1").arg(i + 1).toLatin1().constData());
        // A missing caption reads as an empty string; any other caption is cut to 30 characters.
        v.legendas[i] = legenda.isNull() ? QString() : legenda.toString().left(kTamanhoLegenda);
    }
    v.somenteVariaveis = leLogico(valor(valores, "CSN"), false);
    v.suprimeCanhoto = leLogico(valor(valores, "CSC"), false);
    v.corDezena = leCor(valor(valores, "CorDezena"), padrao.corDezena);
    v.corFundo = leCor(valor(valores, "CorFundo"), padrao.corFundo);
    const int np = leInteiroOu(valor(valores, "NP"), padrao.numPremios);
    v.numPremios = (np >= 1 && np <= 4) ? np : 4;
    const QVariant cpf = valor(valores, "CPF");
    // A missing or null CPF means one card per sheet. A stored 1 keeps one, and anything else,
    // unreadable values included, means two.
    v.cartelasPorFolha = (cpf.isNull() || !cpf.isValid()) ? 1 : (leInteiroOu(cpf, 2) == 1 ? 1 : 2);
    const int chances = leInteiroOu(valor(valores, "Chances"), padrao.chances);
    v.chances = (chances >= 1 && chances <= 3) ? chances : 3;
    const QString imagem = valor(valores, "CFundo").toString();
    // A blank name reads as kNenhum; any other name is kept untrimmed.
    v.imagemFundo = imagem.trimmed().isEmpty() ? kNenhum : imagem;
    return v;
}

QList<QPair<QString, QVariant>> ValoresDe(const Variantes &v)
{
    QList<QPair<QString, QVariant>> campos;
    for (int i = 0; i < 4; ++i) {
        campos.append({QLatin1String(kNomesPosicao[2 * i]), v.quadros[i].top});
        campos.append({QLatin1String(kNomesPosicao[2 * i + 1]), v.quadros[i].left});
    }
    campos.append({QStringLiteral("CSN"), v.somenteVariaveis});
    campos.append({QStringLiteral("CSC"), v.suprimeCanhoto});
    for (int i = 0; i < 4; ++i)
        campos.append({QStringLiteral("premio%1").arg(i + 1), v.legendas[i].left(kTamanhoLegenda)});
    // Every valid code fits in an int, kSemCor included, since it is below 2^31.
    campos.append({QStringLiteral("CorDezena"), int(v.corDezena)});
    campos.append({QStringLiteral("CorFundo"), int(v.corFundo)});
    campos.append({QStringLiteral("NP"), v.numPremios});
    campos.append({QStringLiteral("CPF"), v.cartelasPorFolha});
    campos.append({QStringLiteral("Chances"), v.chances});
    campos.append({QStringLiteral("CFundo"), v.imagemFundo});
    return campos;
}

QList<kvr::FieldDef> Campos()
{
    QList<kvr::FieldDef> defs;
    // The default values serve only for their types: QString, bool or int.
    for (const auto &[nome, valor] : ValoresDe(Variantes{})) {
        kvr::FieldDef def;
        def.name = nome;
        if (valor.typeId() == QMetaType::QString) {
            def.type = kvr::FieldType::String;
            // CFundo holds a whole path, while the four captions use the 30-character limit.
            def.size = nome == QLatin1String("CFundo") ? kTamanhoNomeImagem : kTamanhoLegenda;
        } else if (valor.typeId() == QMetaType::Bool) {
            def.type = kvr::FieldType::Boolean;
        } else {
            def.type = kvr::FieldType::Integer;
        }
        defs.append(def);
    }
    return defs;
}

} // namespace variantes
