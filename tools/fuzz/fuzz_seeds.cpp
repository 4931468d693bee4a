// Writes valid dataset files into a folder, as the fuzzer's seed corpus:
// fuzz_seeds <folder>
#include "platform/DataSetFile.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace kvr;

namespace {

// Writes one table to the named file inside the folder; it returns false after printing the name
// on a failed open or write, and a file that already exists is overwritten.
bool write(const QDir &dir, const char *name, const DataSetTable &t)
{
    QFile f(dir.filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::WriteOnly) || f.write(DataSetFile::serialize(t)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", name);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates the folder and any missing parents; a folder that already exists passes.
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;

    DataSetTable dados;
    dados.fields = {{"Data", FieldType::Date, 0}, {"Chances", FieldType::String, 14}};
    // The single record's values follow the field order: the date goes to Data and the text to
    // Chances.
    dados.records = {{QDate(2024, 5, 1), QStringLiteral("Única")}};

    DataSetTable validadas;
    validadas.fields = {{"Numero", FieldType::Integer, 0}, {"Digito", FieldType::Integer, 0},
                        {"Lote", FieldType::Integer, 0}, {"Lan", FieldType::Integer, 0}};
    validadas.indexFieldNames = QStringLiteral("Lote;Lan;Numero");
    for (int i = 0; i < 6; ++i)
        validadas.records.push_back({1000 + i, i % 10, 1 + i / 3, i % 3});
    // Edge values: null entries beside -1 and the largest 32-bit integer.
    validadas.records.push_back({QVariant(), -1, QVariant(), 2147483647});

    // Keeps the fields and the index of the copy but no records, as a seed for a table with none.
    DataSetTable empty = validadas;
    empty.records.clear();

    DataSetTable sorteio;
    sorteio.fields = {{"Premio", FieldType::Integer, 0}, {"NomePremio", FieldType::String, 60},
                      {"Situacao", FieldType::String, 20}, {"Ganhadores", FieldType::Integer, 0},
                      {"Pedras", FieldType::String, 225}};
    // Adds 75 pairs after the five named fields, giving 155 fields, D1 H1 through D75 H75.
    for (int i = 1; i <= 75; ++i) {
        sorteio.fields.append({QStringLiteral("D%1").arg(i), FieldType::String, 1});
        sorteio.fields.append({QStringLiteral("H%1").arg(i), FieldType::String, 10});
    }
    sorteio.indexFieldNames = QStringLiteral("Premio");
    for (int p = 1; p <= 2; ++p) {
        // Sized to the field count, so every field not set below stays a null QVariant; indexes 5
        // to 8 are D1, H1, D2 and H2.
        DataSetRecord r(sorteio.fields.size());
        r[0] = p;
        r[1] = QStringLiteral("Prêmio %1 — ç€😀").arg(p);
        r[2] = QStringLiteral("Sorteio iniciado");
        r[5] = QStringLiteral("S");
        r[6] = QStringLiteral("20:01:02");
        r[7] = QStringLiteral("N");
        r[8] = QString(10, QLatin1Char(' '));
        sorteio.records.push_back(r);
    }

    // Card-sheet settings: Boolean fields (the second version of the format).
    DataSetTable folha;
    folha.fields = {{"Modelo", FieldType::Integer, 0}, {"Frente", FieldType::Boolean, 0},
                    {"Titulo", FieldType::String, 40}, {"Verso", FieldType::Boolean, 0}};
    folha.indexFieldNames = QStringLiteral("Modelo");
    // The null Boolean and String values test absent entries in every field type.
    folha.records = {{1, true, QStringLiteral("Bingo"), false}, {2, false, QVariant(), QVariant()},
                     {3, QVariant(), QStringLiteral("Cartela"), true}};

    // The && chain stops at the first failed write, so the later files are not written.
    const bool ok = write(dir, "dados.cds", dados) && write(dir, "validadas.cds", validadas)
        && write(dir, "vazio.cds", empty) && write(dir, "sorteio.cds", sorteio)
        && write(dir, "folha.cds", folha);
    return ok ? 0 : 1;
}
