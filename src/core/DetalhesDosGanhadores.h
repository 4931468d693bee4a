#pragma once
// The details typed for a winner in the report window, as the winners files keep them
// and the winner check carries them over: what the draw's logic and the winners unit
// (core/ArquivoDeGanhadores.h) pass between them.
#include "core/ArquivosDeDados.h"

#include <QHash>
#include <QString>

#include <array>

namespace ganhadores {

// A winner's details, `Nome` .. `Vendedor` in the file's order; a null text: no
// value (an empty one is a value).
using Detalhes = std::array<QString, arquivos::Ganha::kDetalhes>;
// The winners that have a detail, by their card's text in the file ("001234-3 A").
using DetalhesGuardados = QHash<QString, Detalhes>;

} // namespace ganhadores
