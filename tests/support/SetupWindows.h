#pragma once
// The set-up and validation windows on a started data module in a temporary data
// folder, with the message boxes and sounds answered by the test.
#include "app/KVR4471.h"
#include "core/ArquivosDeDados.h"
#include "core/UnitDM.h"
#include "platform/ClientDataSet.h"
#include "setup/PainelBarra.h"
#include "setup/UnitExt.h"
#include "setup/UnitVal.h"
#include "support/RecordedSounds.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDataFolder.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

class SetupWindows {
public:
    SetupWindows() { aplicacao.criaDados(); }
    SetupWindows(const SetupWindows &) = delete;
    SetupWindows &operator=(const SetupWindows &) = delete;

    // Makes the window, if it is not made yet, shows it as the main window does and
    // makes it active.
    template <typename Window>
    Window *abre(Window *&global, Aplicacao::Janela janela)
    {
        aplicacao.criaJanelas(janela);
        global->show();
        QApplication::setActiveWindow(global);
        global->activateWindow();
        if (!QTest::qWaitForWindowActive(global))
            qWarning("window did not become active");
        return global;
    }
    TFormExt *ext() { return abre(FormExt, Aplicacao::Ext); }
    TFormVal *val() { return abre(FormVal, Aplicacao::Val); }

    TempDataFolder folder;   // first made, last gone
    ScriptedDialogs dialogs;
    RecordedSounds sounds;
    Aplicacao aplicacao;   // the data module and the windows opened, gone first
};

// Puts the focus into the edit with a click, selects what it holds and types the text.
inline void digita(QLineEdit *edit, const QString &text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// Types the text and presses Enter.
inline void digitaEnter(QLineEdit *edit, const QString &text)
{
    digita(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

inline void clica(QWidget *widget)
{
    QVERIFY2(widget->isVisible(), qPrintable(widget->objectName() + " is hidden"));
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The records of a dataset file read on their own, as the next run reads them:
// "Numero/Digito/Lote/Lan" per record, in index order.
inline QStringList registrosDoArquivo(const QString &fileName)
{
    kvr::ClientDataSet table;
    table.setFileName(fileName);
    table.setIndexFieldNames(arquivos::Movimento::kIndice);
    table.open();
    QStringList rows;
    for (table.first(); !table.eof(); table.next()) {
        QStringList values;
        for (const kvr::FieldDef &f : arquivos::Movimento::campos())
            values << table.fieldValue(f.name).toString();
        rows << values.join(QLatin1Char('/'));
    }
    return rows;
}

// The saved validations in the database, "NUMERO/DIGITO/LOTE/LAN" ordered by card,
// each value checked to be stored as an integer.
inline QStringList salvasNoBanco()
{
    kvr::Query q(DM->DBRegLoc);
    q.setSql(QStringLiteral("SELECT NUMERO,DIGITO,LOTE,LAN,typeof(NUMERO)||typeof(DIGITO)||typeof(LOTE)||typeof(LAN) "
                            "AS TIPOS FROM VALIDADAS ORDER BY NUMERO;"));
    q.open();
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        if (q.fieldValue(QStringLiteral("TIPOS")).toString() != QLatin1String("integerintegerintegerinteger"))
            rows << QStringLiteral("not integer: ") + q.fieldValue(QStringLiteral("TIPOS")).toString();
        QStringList values;
        for (const char *f : {"NUMERO", "DIGITO", "LOTE", "LAN"})
            values << q.fieldValue(QString::fromLatin1(f)).toString();
        rows << values.join(QLatin1Char('/'));
    }
    return rows;
}

// The typed movement in memory, "Numero/Digito/Lote/Lan" per record in index order.
inline QStringList movimento()
{
    QStringList rows;
    kvr::ClientDataSet *val = DM->TableVal;
    for (int row = 0; row < val->recordCount(); ++row)
        rows << QStringLiteral("%1/%2/%3/%4")
                    .arg(val->valueAt(row, campo::kNumero).toInt())
                    .arg(val->valueAt(row, campo::kDigito).toInt())
                    .arg(val->valueAt(row, campo::kLote).toInt())
                    .arg(val->valueAt(row, campo::kLan).toInt());
    return rows;
}

// The row is in the grid's sight and no open panel of the window lies over it.
inline bool linhaAVista(TFormVal *w, QTableView *grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    if (!grid->viewport()->rect().contains(cell))
        return false;
    const QRect naJanela(grid->viewport()->mapTo(w, cell.topLeft()), cell.size());
    for (QWidget *panel : {w->PanelDel, w->PanelDelLote, w->PanelDelMov, w->PanelFaixa, w->PanelLocaliza,
                           w->PanelDelVal, w->PanelImp})
        if (panel->isVisible() && panel->geometry().intersects(naJanela))
            return false;
    return true;
}

// Adds a card to the typed movement as the typed entry would.
inline void poeNoMovimento(int numero, int digito, int lote, int lan)
{
    kvr::ClientDataSet *val = DM->TableVal;
    val->insert();
    val->setFieldValue(campo::kNumero, numero);
    val->setFieldValue(campo::kDigito, digito);
    val->setFieldValue(campo::kLote, lote);
    val->setFieldValue(campo::kLan, lan);
    val->post();
}

// Saves a card straight into the database (not seen by the window until it refetches).
inline void salvaNoBanco(int numero, int digito, int lote, int lan)
{
    DM->DBRegLoc->exec(QString::fromLatin1(kInsertValidadas), {numero, digito, lote, lan});
}
