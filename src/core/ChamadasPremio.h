#pragma once
// What the draw and the draw report read alike: the chances of the draw, the
// two-digit text of a ball, and the calls of a prize in the order they were made,
// read from the prize's state record ("c:sorteio.cds": `D1`..`D60`, `H1`..`H60`,
// `Pedras`). The draw's screen and the report read a record through here only, so
// they always show the same numbers in the same order.
//
// The record. The draw writes `D`n = "S" while n is called and "N" otherwise, `H`n
// = the time of the call "hh:mm:ss" (ten blanks after a cancel, empty before any
// call) and `Pedras` = the calls in order, "nn " each ("12 07 "). `Pedras` is what
// makes the order exact: calls within one second, or on both sides of midnight,
// keep the order in which they were made. What the draw writes reads back as it
// was written.
//
// A record from elsewhere (a copy from another installation, a file edited by hand)
// is read with one tolerance, the same for both readers:
// - `D`n marks n called when, without blanks at its ends and without regard to
//   letter case, it reads "S" ("S", "s", " S "); anything else is not called.
// - `Pedras` is a list of numbers separated by blanks; each is one or more decimal
//   digits with a value from 1 to 60 ("07", "7" and "007" are all 7). It gives the
//   order only when it names every called number exactly once and nothing else;
//   then its order is used as it stands ("12 7" with 12 and 7 called: 12, 07).
// - Otherwise (no `Pedras`, a token that is not such a number, a number twice, a
//   number not called, a called number missing) the order is that of the time texts
//   of the calls (`H`n without blanks at its ends), and for equal times the lower
//   number first. Times compare as text, so this fallback puts calls after midnight
//   first; only `Pedras` keeps that order exact.
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace kvr {
class ClientDataSet;
class DataSet;
}

// The chances of the draw, in the order of the set-up's list: "Única", "Dupla
// chance", "Tripla chance" put the first 1, 2 or 3 cards of every series in play.
inline const QStringList kChances{QStringLiteral("Única"), QStringLiteral("Dupla chance"),
                                  QStringLiteral("Tripla chance")};
// 1, 2 or 3 for a text of kChances exactly as listed (letter case and blanks
// count); 0 for any other text.
int numeroDeChances(const QString &texto);

// A ball's text: two digits, "01" to "60" ("07").
QString textoDezena(int numero);

// The calls in order as the prize record keeps them in `Pedras`: "nn " per call
// ("12 07 "); empty without calls.
QString textoPedras(const std::vector<int> &ordem);
// The numbers of a `Pedras` text, in its order (see the tolerance above; blanks at
// the ends and between are free); nullopt when a token is not a number from 1 to
// 60 or a number comes twice. Empty or blank text: no number.
std::optional<std::vector<int>> lePedras(const QString &texto);

// One call of a prize: the number and its time text as the record holds it.
struct Chamada {
    int numero = 0;
    QString hora;
    friend bool operator==(const Chamada &, const Chamada &) = default;
};

// The fields of a prize record that hold its calls, as stored (index 1..60; 0 is
// unused).
struct RegistroChamadas {
    std::array<QString, 61> d;
    std::array<QString, 61> h;
    QString pedras;
};

// The fields `D1`..`D60`, `H1`..`H60` and `Pedras` of the record at `linha` of a
// prize state table (field names without regard to case; a missing value reads as
// empty). Throws the dataset's error when the table lacks one of these fields.
RegistroChamadas leRegistroChamadas(const kvr::DataSet &tabela, int linha);

// Whether a `D`n text marks the number called (see the tolerance above).
bool marcaChamada(const QString &d);

// The called numbers of a record, in the order they were called.
std::vector<Chamada> chamadasEmOrdem(const RegistroChamadas &registro);

// Rebuilds the call order file ("c:ordem.cds") on `tabela` from the calls: its fields
// anew (core/ArquivosDeDados.h) and one record per call, `Hora` its time text and
// `Dezena` its two digits; the file's index puts them in order of the time text. The
// file is written once, and only when it does not hold these records already (a
// selection of the same prize, or of another without calls, finds it so). The
// dataset stays open. A failed write throws, the records kept in it.
void gravaOrdemDasChamadas(kvr::ClientDataSet *tabela, const std::vector<Chamada> &chamadas);
