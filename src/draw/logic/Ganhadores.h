#pragma once
// The winners file of a prize as the winner check rebuilds it after every ball: one
// record per winning card, and the details typed for a winner in the report window
// carried over for every card that still wins. A card no longer winning leaves the
// file, its details with it. The window reads nothing here itself: it hands the old
// file's path, stores the records it is given and writes the file once.
#include "core/ArquivosDeDados.h"
#include "draw/logic/Conferencia.h"
#include "platform/RegularFile.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kvr {
struct PackedTable;
}

namespace sorteio {

// A winner's details, `Nome` .. `Vendedor` in the file's order; a null text: no
// value (an empty one is a value).
using DetalhesGanhador = std::array<QString, arquivos::Ganha::kDetalhes>;
// The winners that have a detail, by their card's text in the file ("001234-3 A").
using DetalhesGuardados = QHash<QString, DetalhesGanhador>;

// The details an old winners file holds. Its fields are found by name without regard
// to case, wherever they stand (a file from elsewhere); a value of another type is
// taken as its text. A record without any detail is left out; a file without
// `Numero` holds none.
DetalhesGuardados detalhesGuardados(const kvr::PackedTable &antigo);

// The prize's winners file as the check finds it before rebuilding it.
struct ArquivoAnterior {
    enum class Estado {
        Ausente,      // no file yet
        Lido,         // read: `detalhes` holds what it kept
        Danificado,   // it does not load: to be set aside, never written over
        Recusado,     // not a file of its own (a link, a pipe, a folder): neither read, moved nor written
    };
    Estado estado = Estado::Ausente;
    DetalhesGuardados detalhes;
    QString motivo;   // Danificado, Recusado: why, naming the file
};
ArquivoAnterior leArquivoAnterior(const QString &caminho);

// The records of the winners of a check (`ganhadores` as confere() gives them: in the
// order of the file's index, by the card's text), each handed to `grava` as its texts
// by field position (arquivos::Ganha::Campo): the card's text, its twenty numbers as
// "01".."60", the real batch and entry (not the list's cut texts), no `Pontos`, and
// the details kept for that card's text. The texts live until `grava` returns.
// Returns the details the records carry: those of the cards still winning.
DetalhesGuardados registrosGanhadores(const ListaValidadas &lista, const std::vector<Ganhador> &ganhadores,
                                      int numChances, const DetalhesGuardados &detalhes,
                                      const std::function<void(std::span<const QStringView>)> &grava);

// The prize's winners file from one check to the next: what the last check wrote, so
// that the next one reads the whole file again only when it is no longer the file
// written (another prize's, changed or replaced since, gone).
class ArquivoDeGanhadores {
public:
    // The old file at `caminho`: the details the last write left in it while it is
    // that very file, else what leArquivoAnterior() finds.
    ArquivoAnterior anterior(const QString &caminho) const;
    // The check wrote `caminho` with these details in it.
    void gravado(const QString &caminho, DetalhesGuardados detalhes);
    // Nothing known: the next check reads the file.
    void esquece();

private:
    QString m_caminho;
    std::optional<kvr::FileVersion> m_versao;
    DetalhesGuardados m_detalhes;
};

} // namespace sorteio
