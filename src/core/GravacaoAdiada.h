#pragma once
// A write the disk refuses, told once and exactly. What the operator entered is never
// dropped for it: a dataset keeps a post or a delete its file refused, the winners
// files keep theirs (core/ArquivoDeGanhadores.h), and a later chance writes them. The
// operator reads, in one box per act, each file that could not be written with what
// of his stays kept for it, when it is written, what to do (each remedy once, from
// platform/FailureText.h) and, last, the system's own texts.
//
// The rule every window follows: an act of the operator (a ball, a prize selection, a
// button, an edit the focus leaves) opens an AtoDoOperador, makes its changes through
// grava() ("post, or keep and tell"), and shows what encerra() gives, if anything.
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <utility>

namespace kvr {
class ClientDataSet;
}

// The writes refused, one entry per file: what of the operator's stays kept for it,
// and why its write failed.
class RecusasDeGravacao {
public:
    // `oQue` ("a pedra 17", "1 ganhador do 2o. prêmio") could not be written because
    // of `falha`: one entry per file its causes name (a failure without causes is
    // kept with its whole message). A file noted before takes `oQue` beside its
    // earlier ones, once.
    void anota(const QString &oQue, const kvr::Error &falha);
    void anota(const RecusasDeGravacao &outras);
    bool vazia() const { return m_arquivos.isEmpty(); }
    int quantas() const { return int(m_arquivos.size()); }
    // The files, as named to the operator, in the order noted.
    QStringList arquivos() const;
    // One line per file: "- "<arquivo>" (<o que>): <o que houve>."
    QString linhas() const;
    // What to do, each remedy once, as one sentence without its full stop.
    QString remedios() const;
    // "Detalhe técnico: …" (one line per file when they differ, after the texts of
    // `outros`, which come first); empty when no system text came with the failures
    // nor is given.
    QString detalhes(const QStringList &outros = {}) const;
    // The whole text that tells them: `antes` (what is told first, a winners file set
    // aside; none when empty), `inicio` (what could not be done), one line per file,
    // `meio` (a sentence; none when empty), the remedies once followed by `depois`
    // ("; depois saia de novo…"), `fim` (the question; none when empty), and the
    // system's texts last, those of `antes` among them.
    QString texto(const QString &inicio, const QString &meio, const QString &depois, const QString &fim,
                  const QString &antes = {}) const;

private:
    struct Arquivo {
        QString nome;           // empty: a failure that named no file
        QStringList oQue;
        kvr::FailureKind tipo = kvr::FailureKind::Other;
        QString motivo;         // what happened, as a clause; or the whole message
        QString tecnico;
    };
    // Adds a file's entry, or takes it into the entry the file has already.
    void junta(Arquivo novo, const QStringList &oQue);

    QList<Arquivo> m_arquivos;
};

// When what an act kept is written, as its box says.
enum class QuandoSeGrava {
    ProximaAlteracao,   // the next change of its file, or the exit
    NoSorteio,          // the draw's: the next ball called or cancelled, a prize
                        // selection, the report, or the exit
};

// One act of the operator and what it could not write. Acts nest: one begun while
// another is open (the focus leaving an edit during a click's handler, the winner
// check of a ball) adds what it has to tell to the outer one, which tells it all in
// one box. One thread: the windows'.
class AtoDoOperador {
public:
    explicit AtoDoOperador(QuandoSeGrava quando = QuandoSeGrava::ProximaAlteracao);
    ~AtoDoOperador();
    AtoDoOperador(const AtoDoOperador &) = delete;
    AtoDoOperador &operator=(const AtoDoOperador &) = delete;

    // Post, or keep and tell: runs `acao`, a change of a table written through (a post,
    // a delete, the end of a batch). When its file refuses the write, the change stays
    // in the table, to be written at the next chance, and `oQue` is noted as kept;
    // returns false then. Any other failure reaches the caller.
    template <typename Acao>
    bool grava(const QString &oQue, Acao &&acao)
    {
        try {
            std::forward<Acao>(acao)();
            return true;
        } catch (const kvr::DataSetWriteError &e) {
            guardado(oQue, e);
            return false;
        }
    }
    // Writes again what the table holds that its file refused before (nothing when it
    // holds nothing unwritten); a new refusal is noted as kept, as `oQue`.
    bool regrava(kvr::ClientDataSet *tabela, const QString &oQue);
    // A write refused: `oQue` stays kept, for the files the failure names.
    void guardado(const QString &oQue, const kvr::Error &falha);
    void guardados(const RecusasDeGravacao &recusas);
    // A file the program makes again from the others whenever it needs it (the call
    // order): its refused write costs nothing, and nothing is kept. It gives no box of
    // its own: a box the act gives for something else names it in one line.
    void refeito(const QString &oQue, const kvr::Error &falha);
    // A write refused for something that is not kept (the act did not happen, and is
    // done again once the cause is mended, as the report's data): told with its file
    // and cause in the act's box, its remedy among the others, once.
    void naoGravado(const QString &oQue, const kvr::Error &falha);

    // Runs a step of the act; a failure it throws is told in the act's box, and the act
    // goes on. False when it failed.
    template <typename Passo>
    bool corre(Passo &&passo)
    {
        try {
            std::forward<Passo>(passo)();
            return true;
        } catch (const kvr::Error &e) {
            falha(e.message());
        } catch (const std::exception &e) {
            falha(kvr::unexpectedFailureText(e));
        }
        return false;
    }
    // Something that failed and is not kept: its whole text.
    void falha(const QString &texto);
    // Something to tell that is no failure (a damaged file set aside).
    void aviso(const QString &texto);

    // True while a write of this act (or one of the acts within it) is kept.
    bool guardou() const;
    // True when the box tells a failure, not only notices (a file made again is no
    // box of its own).
    bool falhou() const;
    // Ends the act (what happens after it is another act) and gives its one box:
    // empty when there is nothing to tell, and when this act is part of another (the
    // outer one tells it).
    QString encerra();

private:
    struct Notas {
        RecusasDeGravacao guardados;
        RecusasDeGravacao refeitos;
        RecusasDeGravacao naoGravados;
        QStringList falhas;
        QStringList avisos;
    };
    Notas &notas();
    const Notas &notas() const;

    QuandoSeGrava m_quando;
    AtoDoOperador *m_externo = nullptr;
    Notas m_notas;
};

// The draw's sentence of when a kept write is written: "na próxima pedra chamada ou
// cancelada, …, na saída do sistema".
QString quandoSeGrava(QuandoSeGrava quando);
