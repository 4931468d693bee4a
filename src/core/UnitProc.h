#pragma once
// Shared procedures available to every window: the check digit of a card number,
// the pause that keeps the windows working, the card number texts and the card
// barcode picture.
#include <QImage>
#include <QString>


// The text without the characters of code 32 or lower (blanks, control characters)
// at both ends, as every entry box of the system trims what was typed.
QString AparaBrancos(const QString &texto);

// Modulus-11 check digit of a card number text ("0" to "9"). Characters with code
// 32 or lower are removed from both ends; the digits are weighted 2 to 9 from the
// right, cycling. Any other character left throws kvr::ConversionError naming it
// (the rightmost offending character).
QString CalculaDigito(const QString &numero);
// The same digit for a card number given as a number (>= 0), without making its text:
// digitoDaCartela(n) == CalculaDigito(QString::number(n)).toInt().
int digitoDaCartela(int numero);

// Waits at least ms milliseconds while the windows keep processing their events
// (clicks, keys, timers run inside the caller). ms <= 0 returns at once without
// processing anything.
void Aguarda(int ms);

// The card number with leading zeros to six digits (n + 1000000 less its first
// character): 12345 -> "012345", 100000 -> "100000".
QString NumeroSeisDigitos(int numero);
// The card number with leading zeros to five digits (n + 100000 less its first
// character): 12345 -> "12345", 100000 -> "00000".
QString NumeroCincoDigitos(int numero);

// Interleaved 2 of 5 barcode of a text of digits: start "0000", the digits in pairs
// (a leading "0" for an odd count), stop "100"; narrow elements 1 pixel, wide 3,
// black bars on white, 50 pixels high, no quiet zone. The text is used as given:
// any character other than "0".."9" (a blank included) gives a null image.
QImage GeraCodigoBarras(const QString &digitos);
