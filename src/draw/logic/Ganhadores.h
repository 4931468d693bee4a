#pragma once
// The records of a prize's winners file as the winner check rebuilds it after every
// ball: one record per winning card, and the details typed for a winner in the report
// window carried over for every card that still wins. A card no longer winning leaves
// the file, its details with it. Reading, writing and keeping the file is the data
// module's (core/ArquivoDeGanhadores.h).
#include "core/DetalhesDosGanhadores.h"
#include "draw/logic/Conferencia.h"

#include <QStringView>

#include <functional>
#include <span>
#include <vector>

namespace sorteio {

using ganhadores::DetalhesGuardados;
using DetalhesGanhador = ganhadores::Detalhes;

// The records of the winners of a check (`ganhadores` as confere() gives them: in the
// order of the file's index, by the card's text), each handed to `grava` as its texts
// by field position (arquivos::Ganha::Campo): the card's text, its twenty numbers as
// "01".."60", the real batch and entry (not the list's cut texts), no `Pontos`, and
// the details kept for that card's text. The texts live until `grava` returns.
// Returns the details the records carry: those of the cards still winning.
DetalhesGuardados registrosGanhadores(const ListaValidadas &lista, const std::vector<Ganhador> &ganhadores,
                                      int numChances, const DetalhesGuardados &detalhes,
                                      const std::function<void(std::span<const QStringView>)> &grava);

} // namespace sorteio
