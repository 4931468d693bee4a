#pragma once
// Whole numbers typed by the operator, and the card numbers every window accepts
// (their limits and cartelaExiste are the card table's, cards/DezenasCartela.h).
#include "cards/UnitCart.h"

#include <QString>

#include <optional>

// The text as a 32-bit whole number: characters of code 32 or lower are removed at
// both ends, then an optional "+" or "-" and one or more decimal digits (leading
// zeros allowed). Anything else, or a value outside the 32-bit range, gives nullopt.
std::optional<int> lerInteiro(const QString &texto);

// The text as a whole number, or the fallback when it is not one.
int lerInteiroOu(const QString &texto, int seNaoFor);

// The message for a card number outside 1 to 99999, shared by the typed validation
// and the draw's card check.
inline const QString kMsgCartelaInexistente = QStringLiteral("Cartela inexistente: as cartelas vão de 1 a 99999.");
