#pragma once
// The card series table (see cards/DezenasCartela.h) and its Qt readers.
#include "cards/DezenasCartela.h"

#include <QLatin1String>

// The entry's text as Latin-1: 120 digits, or empty.
inline QLatin1String TextoLatin1(const DezenasCartela &entrada)
{
    return QLatin1String(entrada.Digitos, entrada.Length);
}
