#pragma once
// The program as the operator drives it from its main window: started in a data folder
// of its own, a draw prepared, "Sorteio" and "Relatório" opened, used and closed, a
// prize won, and the exit.
#include "app/KVR4471.h"
#include "app/UnitMenu.h"
#include "draw/DrawFixture.h"
#include "reports/UnitRel.h"
#include "support/Modal.h"
#include "support/SaidaDoMenu.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDataFolder.h"

#include <QtTest>

#include <functional>
#include <memory>

class PeloMenu {
public:
    // A data folder of its own, the program started in it and its main window shown.
    void inicia()
    {
        pasta = std::make_unique<TempDataFolder>();
        dialogos = std::make_unique<ScriptedDialogs>();
        reinicia();
    }
    // The program started again in the same folder (after encerraPrograma()).
    void reinicia()
    {
        QVERIFY(IniciaAplicacao());
        FormMenu->show();
        QVERIFY(QTest::qWaitForWindowExposed(FormMenu));
    }
    void encerraPrograma() { EncerraAplicacao(); }
    void encerra()
    {
        EncerraAplicacao();
        dialogos.reset();
        pasta.reset();
    }

    // Prizes 1..premios and card 1234 validated; the draw settings say "Única".
    void preparaSorteio(int premios)
    {
        for (int p = 1; p <= premios; ++p)
            DrawWindows::inserePremio(p, QStringLiteral("Prêmio %1").arg(p));
        DM->DBRegLoc->exec(QString::fromLatin1(kInsertValidadas), {1234, 3, 1, 1});
        DM->QueryVal->close();
        DM->QueryVal->open();
    }
    // The main window's "Sorteio", the operator's steps in it, and its close.
    void noSorteio(const std::function<void(TFormSorteio *)> &passos)
    {
        QVERIFY(inModalOpenedBy(FormMenu->LabelSor, QStringLiteral("FormSorteio"),
                                [&](QWidget *janela) { passos(static_cast<TFormSorteio *>(janela)); }));
    }
    // The main window's "Relatório", the operator's steps in it, and its close.
    void noRelatorio(const std::function<void(TFormRel *)> &passos)
    {
        QVERIFY(inModalOpenedBy(FormMenu->LabelRel, QStringLiteral("FormRel"),
                                [&](QWidget *janela) { passos(static_cast<TFormRel *>(janela)); }));
    }
    // "Sorteio" opened, prize `premio` selected and enabled, the 20 numbers of card
    // 1234's first card called: it wins.
    void ganha(int premio)
    {
        noSorteio([premio](TFormSorteio *w) {
            selecionaPremio(w, premio);
            DrawFixture::clica(w->PanelSel);
            for (int n : numerosDoCartao(1234, 0))
                chamaPedra(w, n);
            QCOMPARE(w->PanelGanhou->text(), QStringLiteral("1"));
        });
    }
    // The exit answered "Sim": true when the run ended without another question.
    bool saiSemPergunta()
    {
        const qsizetype antes = dialogos->messages().size();
        dialogos->answerYes();
        return fechaOMenu() && dialogos->messages().size() == antes + 1;
    }

    std::unique_ptr<TempDataFolder> pasta;
    std::unique_ptr<ScriptedDialogs> dialogos;
};
