#pragma once
// The card series export to "CARTGRAF.CSV" for the print merge of a desktop
// publishing program: a header line of field tags, then one line per group of one
// to six cards, 64 fields per card (six-digit number, check digit, number and digit
// joined, the same between "*", the sixty two-digit numbers of its series), every
// field followed by ";", every line by CR LF; plain ASCII.
//
// UI-free: it takes the three edits' texts and returns what happened with the message
// to show; the window that calls it decides how to show it. The card series table
// must be filled.
#include <QString>

struct CsvExportOutcome {
    enum Kind {
        Nothing,  // first card or count empty or 0: no file, no message
        Written,  // the whole file was written and is in place
        Refused,  // bad input; no file touched
        Failed    // the file could not be written; an existing file is left as it was
    } kind = Nothing;
    QString message;
};

inline constexpr const char *kNomeArquivoCartgraf = "CARTGRAF.CSV";

// Reads the three edit texts as the panel holds them (first card `EditCIG`, count
// `EditQuantG`, cards per line `EditCRG`) and writes the file `path` (the data
// folder's CARTGRAF.CSV), replacing it whole and atomically.
//  - cards per line: not a whole number -> 1; above 6 -> 6; 0 or below -> 1;
//  - first card, then count: blanks at both ends ignored; text that is not a whole
//    number -> Refused with the conversion message (kvr::notAnIntegerText);
//  - first card or count 0 (or empty) -> Nothing;
//  - first card below 1, negative count, or a last card above 99999 -> Refused.
CsvExportOutcome ExportaCartgraf(const QString &textCartelaInicial, const QString &textQuantidade,
                                 const QString &textPorRegistro, const QString &path);
