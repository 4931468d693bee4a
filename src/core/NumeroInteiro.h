#pragma once
// Whole numbers typed by the operator, and the card numbers every window accepts.
#include <QString>

#include <optional>

// The text as a 32-bit whole number: characters of code 32 or lower are removed at
// both ends, then an optional "+" or "-" and one or more decimal digits (leading
// zeros allowed). Anything else, or a value outside the 32-bit range, gives nullopt.
std::optional<int> lerInteiro(const QString &texto);

// The text as a whole number, or the fallback when it is not one.
int lerInteiroOu(const QString &texto, int seNaoFor);

// Card numbers that own a series: 1 to 99999.
inline constexpr int kPrimeiraCartela = 1;
inline constexpr int kUltimaCartela = 99999;
inline constexpr bool cartelaExiste(qint64 numero)
{
    return numero >= kPrimeiraCartela && numero <= kUltimaCartela;
}

// The message for a card number outside 1 to 99999, shared by the typed validation
// and the draw's card check.
inline const QString kMsgCartelaInexistente = QStringLiteral("Cartela inexistente: as cartelas vão de 1 a 99999.");
