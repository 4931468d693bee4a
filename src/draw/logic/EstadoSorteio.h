#pragma once
// The state of the prize being drawn: which numbers are called and in what order,
// the row of the last numbers, and the picks of the automatic draw and the lucky
// spin. Values in, values out: the window shows it and writes the prize record
// (its calls are read and written through core/ChamadasPremio.h).
#include "core/ChamadasPremio.h"
#include "draw/logic/Conferencia.h"

#include <QString>
#include <QTime>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace sorteio {

// The numbers of the row of last numbers: the latest, then the six before it.
inline constexpr int kLugaresFila = 7;

class EstadoSorteio {
public:
    // No number called, empty row.
    void limpa();
    // The state of a prize record: its calls in order. The row holds the last seven.
    void restaura(const std::vector<int> &ordem);

    bool chamado(int n) const { return n >= 1 && n <= 60 && (m_chamadas & bitDe(n)); }
    int quantidade() const { return int(m_ordem.size()); }
    Mascara mascara() const { return m_chamadas; }
    const std::vector<int> &ordem() const { return m_ordem; }
    QString pedras() const { return textoPedras(m_ordem); }

    // Calls n: false (nothing changes) when n is outside 1 to 60, called already, or
    // all 60 are called.
    bool chama(int n);
    // Takes back the latest number of the row: returns it, or 0 when the row is empty
    // (after seven cancels in a row, for instance).
    int cancelaUltimo();

    // Place 0 is the latest number, 1 to 6 the ones before it (0 = empty).
    const std::array<int, kLugaresFila> &fila() const { return m_fila; }
    // "07", or empty.
    QString textoFila(int lugar) const;

private:
    Mascara m_chamadas = 0;
    std::vector<int> m_ordem;
    std::array<int, kLugaresFila> m_fila{};
};

// The k-th uncalled number counting from 1 upward (k from 1); 0 when there is none.
int kEsimoNaoChamado(Mascara chamadas, int k);

// The automatic draw's next number: k uniform in 1 to 60 - calls (through
// kvr::randomBelow), then the k-th uncalled number; 0 when all are called.
int proximoAutomatico(Mascara chamadas);

// The lucky spin's text of a card: its last five digits, "-", their check digit.
QString textoNumeroGiro(int numero);

// Entries of the list that the lucky spin may draw: those whose text is not among
// `jaSorteados` (the spins on file).
std::vector<int> elegiveisGiro(const ListaValidadas &lista, const std::vector<QString> &jaSorteados);

// The lucky spin's record of the card of entry `entrada` (the fields of
// "c:RodaSorte.cds"): the spin's number, one after the last on file (1 for the
// first), the card's text "00007-8", its five digits and check digit one by one
// (`S6` stays empty), and the list's batch and entry texts ("0002", "005").
struct RegistroGiro {
    int premioRod = 1;
    QString numero;
    std::array<QString, 5> digitos;
    QString digito;
    QString lote;
    QString lan;
};
RegistroGiro registroGiro(const ListaValidadas &lista, int entrada, std::optional<int> ultimoGiro);

// The time of day of a call, "hh:mm:ss". Tests replace the clock.
QTime horaAtual();
void setRelogio(std::function<QTime()> relogio);   // empty: the system clock
QString textoHora(const QTime &hora);

// The pauses of the automatic draw and the lucky spin, in milliseconds. Tests make
// them short.
struct Pausas {
    int entreBolas = 2000;     // between two automatic balls
    int conferindo = 500;      // while a winner check runs
    int passoGiro = 70;        // each step of the spin animation
};
Pausas &pausas();

} // namespace sorteio
