#pragma once
// The range of cards an operator asks for by a first card and a quantity, as the
// CSV export and the card emission read it from their two edits.
#include <QString>

struct FaixaCartelas {
    enum Kind {
        Nothing,  // first card or quantity empty, blank or 0
        Valid,    // first..last within the card series
        Refused   // bad input: `message` says why
    } kind = Nothing;
    int primeira = 0;
    int quantidade = 0;
    QString message;

    int ultima() const { return primeira + quantidade - 1; }
};

// Blanks at both ends are ignored; empty text is 0; text that is not a whole number
// is refused with the conversion message (in Portuguese, then "'x' is not a valid
// integer value"). A first card below 1, a negative quantity or a last card above
// 99999 (summed in 64 bits) is refused with a message naming the value.
FaixaCartelas LeFaixaCartelas(const QString &textoPrimeira, const QString &textoQuantidade);
