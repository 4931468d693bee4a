#pragma once
// The card sheet designer's settings record (arquivos::Variantes): its fields in their
// order, their defaults, and how stored values are read back (a missing or
// out-of-range value reads as its default) and written out.
#include "platform/DataSetFile.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>

namespace variantes {

// The window toolkit's colour encoding: 65536 x blue + 256 x green + red; this value
// is "no colour", a transparent grid background.
inline constexpr qint64 kSemCor = 536870911;
inline constexpr int kTamanhoLegenda = 30;
inline constexpr int kTamanhoNomeImagem = 4096;   // a whole path
inline const QString kNenhum = QStringLiteral("Nenhum");

struct PosicaoQuadro {
    int top = 11;
    int left = 21;
    friend bool operator==(const PosicaoQuadro &, const PosicaoQuadro &) = default;
};

struct Variantes {
    std::array<PosicaoQuadro, 4> quadros{{{11, 21}, {11, 111}, {11, 201}, {11, 291}}};
    bool somenteVariaveis = false;   // CSN
    bool suprimeCanhoto = false;     // CSC
    std::array<QString, 4> legendas;
    qint64 corDezena = 255;
    qint64 corFundo = 16777215;
    int numPremios = 4;              // NP, 1 to 4
    int cartelasPorFolha = 1;        // CPF, 1 or 2
    int chances = 3;                 // 1 to 3
    QString imagemFundo = kNenhum;   // CFundo

    friend bool operator==(const Variantes &, const Variantes &) = default;
};

// The record's values by field name (any case): null, missing, mistyped or
// out-of-range values read as their defaults; a frame count outside 1-4 reads as 4,
// a chance count outside 1-3 as 3, a sheet count other than 1 as 2; captions are
// cut to 30 characters.
Variantes LeVariantes(const QHash<QString, QVariant> &valores);

// The 20 fields in their order.
QList<kvr::FieldDef> Campos();

// The values to store, field by field, in the order of Campos().
QList<QPair<QString, QVariant>> ValoresDe(const Variantes &v);

// Colour conversions between the toolkit encoding and QColor (invalid = no colour).
QColor ParaCor(qint64 codigo);
qint64 CodigoDe(const QColor &cor);
bool CodigoValido(qint64 codigo);

// A number of frames typed in the designer: not a whole number, or outside 1-4, is 4.
int LeNumPremios(const QString &texto);

} // namespace variantes
