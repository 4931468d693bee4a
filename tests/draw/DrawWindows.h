#pragma once
// The data module and the two windows of the draw, made as the program makes them and
// deleted in the reverse order (the globals set back to null), with the records a draw
// needs. Header only, so benchmarks and child processes use it without the test
// support library.
#include "core/UnitDM.h"
#include "draw/UnitRelGiro.h"
#include "draw/UnitSorteio.h"

#include <QString>

class DrawWindows {
public:
    DrawWindows() = default;
    ~DrawWindows() { fecha(); }
    DrawWindows(const DrawWindows &) = delete;
    DrawWindows &operator=(const DrawWindows &) = delete;

    // The data module on the current data folder. What opening its files throws
    // reaches the caller; the module is deleted all the same by fecha().
    void criaDados()
    {
        DM = new TDM;
        DM->DataModuleCreate(DM);
    }

    // The report and draw windows. `formCreate` false leaves the draw window as
    // constructed, for a data module that failed to open.
    void criaJanelas(bool formCreate = true)
    {
        FormRelGiro = new TFormRelGiro;
        FormSorteio = new TFormSorteio;
        if (formCreate)
            FormSorteio->FormCreate();
    }

    // Deletes what was made, windows first; safe to call again.
    void fecha()
    {
        delete FormSorteio;
        FormSorteio = nullptr;
        delete FormRelGiro;
        FormRelGiro = nullptr;
        delete DM;
        DM = nullptr;
    }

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
};
