#pragma once
// The data module and the two windows of the draw, made as the program makes them
// and destroyed in its order (the globals set back to null), with the records a draw
// needs. Header only, so benchmarks and child processes use it without the test
// support library.
#include "app/KVR4471.h"
#include "core/UnitDM.h"
#include "draw/UnitRelGiro.h"
#include "draw/UnitSorteio.h"

#include <QString>

class DrawWindows {
public:
    // The data module on the current data folder, `antes` run on it before its
    // start-up. What opening its files throws reaches the caller; the module is
    // destroyed all the same by fecha().
    void criaDados(const std::function<void(TDM &)> &antes = {}) { m_aplicacao.criaDados(antes); }

    // The draw window and its lucky-spin report.
    void criaJanelas() { m_aplicacao.criaJanelas(Aplicacao::Sorteio | Aplicacao::RelGiro); }

    // Destroys what was made, windows first; safe to call again.
    void fecha() { m_aplicacao.encerra(); }

    // The draw settings' chances: "Única", "Dupla chance" or "Tripla chance".
    static void defineChances(const QString &chances)
    {
        DM->TableDados->first();
        DM->TableDados->edit();
        DM->TableDados->setFieldValue(QStringLiteral("Chances"), chances);
        DM->TableDados->post();
    }

    static void inserePremio(int premio, const QString &nome)
    {
        DM->TablePre->insert();
        DM->TablePre->setFieldValue(QStringLiteral("Premio"), premio);
        DM->TablePre->setFieldValue(QStringLiteral("NomePremio"), nome);
        DM->TablePre->post();
    }

    // Saves `quantas` validations in one statement: for n = 1..quantas, card n * passo,
    // lot n / porLote, LAN n % 1000; the draw's query then reads them again.
    static void validaSequencia(int quantas, int passo, int porLote)
    {
        DM->DBRegLoc->exec(QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %1) "
                                          "INSERT INTO VALIDADAS (NUMERO, DIGITO, LOTE, LAN) "
                                          "SELECT n * %2, 0, n / %3, n % 1000 FROM c;")
                               .arg(quantas)
                               .arg(passo)
                               .arg(porLote));
        DM->QueryVal->close();
        DM->QueryVal->open();
    }

private:
    Aplicacao m_aplicacao;
};
