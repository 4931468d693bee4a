#pragma once
// The winner check written out the long way, character by character over list
// entries of 133 characters, as the reference the draw's check is measured against.
#include "cards/UnitCart.h"
#include "core/UnitProc.h"
#include "draw/logic/Conferencia.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>

namespace literal {

using sorteio::Validacao;

// A winner record as the winners file holds it.
struct Registro {
    QString numero;
    QStringList dezenas;
    int lote = 0;
    int lan = 0;
    bool operator==(const Registro &) const = default;
};

struct Contagem {
    int f3 = 0, f2 = 0, f1 = 0;
    QList<Registro> ganhadores;
};

// The check over the saved validations (numbers without a series left out): list
// entries of series, six-digit number, four-digit batch, three-digit entry.
inline Contagem conferenciaLiteral(const std::vector<Validacao> &linhas, const std::array<bool, 61> &pedras,
                            int qtdeChamadas, int numChances)
{
    QStringList lista;
    for (const Validacao &v : linhas) {
        const DezenasCartela *serie = (v.numero >= 1 && v.numero <= 99999) ? Cartela(int(v.numero)) : nullptr;
        if (!serie || !serie->Preenchida())
            continue;
        lista.append(QString(TextoLatin1(*serie)) + QString::number(v.numero + 1000000).mid(1, 6)
                     + QString::number(v.lote + 10000).mid(1, 4) + QString::number(v.lan + 1000).mid(1, 3));
    }
    Contagem c;
    int ganhadores = 0;
    if (qtdeChamadas >= 17) {
        for (const QString &e : lista) {
            const QString cartela = e.mid(120, 6);
            QString letra = numChances > 1 ? QStringLiteral("A") : QString();
            auto confereCartao = [&](int pos) {
                int falta = 20;
                for (int k = 0; k < 20; ++k)
                    if (pedras[e.mid(pos - 1 + 2 * k, 2).toInt()])
                        --falta;
                if (falta == 0) {
                    ++ganhadores;
                    Registro r;
                    r.numero = cartela + QLatin1Char('-') + CalculaDigito(cartela) + QLatin1Char(' ') + letra;
                    for (int k = 0; k < 20; ++k)
                        r.dezenas.append(e.mid(pos - 1 + 2 * k, 2));
                    r.lote = e.mid(126, 4).toInt();
                    r.lan = e.mid(130, 3).toInt();
                    c.ganhadores.append(r);
                } else if (falta == 1) {
                    ++c.f1;
                } else if (falta == 2) {
                    ++c.f2;
                } else if (falta == 3) {
                    ++c.f3;
                }
            };
            confereCartao(1);
            if (numChances > 1) {
                letra = QStringLiteral("B");
                confereCartao(41);
            }
            if (numChances == 3) {
                letra = QStringLiteral("C");
                confereCartao(81);
            }
        }
    }
    // The winners file lists its records by Numero.
    std::stable_sort(c.ganhadores.begin(), c.ganhadores.end(),
                     [](const Registro &a, const Registro &b) { return a.numero < b.numero; });
    return c;
}

} // namespace literal
