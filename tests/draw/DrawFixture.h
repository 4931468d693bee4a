#pragma once
// The draw window on a fresh data folder, driven by its components' names.
#include "DrawWindows.h"
#include "cards/UnitCart.h"
#include "core/ArquivosDeDados.h"
#include "draw/logic/EstadoSorteio.h"
#include "platform/DataFolder.h"
#include "platform/DataSetFile.h"
#include "platform/Random.h"
#include "support/RecordedSounds.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDataFolder.h"
#include "ui/Widgets.h"

#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include <memory>

// A double click on the prize's row of the draw window's prize grid.
inline void selecionaPremio(TFormSorteio *w, int premio)
{
    QTableView *g = w->GridPremios;
    int row = -1;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        if (g->model()->index(r, 0).data().toInt() == premio)
            row = r;
    QVERIFY2(row >= 0, "prize not in the grid");
    const QPoint at = g->visualRect(g->model()->index(row, 1)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
}

// Replaces the edit's text with the one typed, then Enter.
inline void digitaEEntra(QLineEdit *edit, const QString &texto)
{
    edit->clear();
    QTest::keyClicks(edit, texto);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The ball typed into the draw window's number edit, then Enter.
inline void chamaPedra(TFormSorteio *w, int n) { digitaEEntra(w->EditNumSort, QString::number(n)); }

// Writes a winner's details into the winners file, as the report window does.
inline void escreveDetalhes(int premio, const QString &numero, const QString &nome)
{
    kvr::ClientDataSet t;
    t.setFileName(arquivos::Ganha::nome(premio));
    t.setIndexFieldNames(arquivos::Ganha::kIndice);
    t.setWriteThrough(true);
    t.open();
    QVERIFY(t.locate(campo::kNumero, {numero}));
    t.edit();
    t.setFieldValue(campo::kNome, nome);
    t.setFieldValue(campo::kCidade, QStringLiteral("Lagoa"));
    t.post();
    t.close();
}

struct Validada {
    int numero;
    int lote;
    int lan;
};

class DrawFixture {
public:
    // The data module and the two windows of the draw, with the draw settings, the
    // prizes 1..prizes and the saved validations given.
    explicit DrawFixture(const QString &chances = QStringLiteral("Única"), int premios = 3,
                         const QList<Validada> &validadas = {})
    {
        folder = std::make_unique<TempDataFolder>();
        dialogs = std::make_unique<ScriptedDialogs>();
        sounds = std::make_unique<RecordedSounds>();
        janelas.criaDados();
        DrawWindows::defineChances(chances);
        for (int p = 1; p <= premios; ++p)
            DrawWindows::inserePremio(p, QStringLiteral("Prêmio número %1").arg(p));
        valida(validadas);
        janelas.criaJanelas();
        w = FormSorteio;
        sorteio::pausas() = {1, 1, 1};
    }
    ~DrawFixture()
    {
        janelas.fecha();
        sorteio::pausas() = {};
        sorteio::setRelogio({});
        kvr::useSystemRandom();
    }
    DrawFixture(const DrawFixture &) = delete;
    DrawFixture &operator=(const DrawFixture &) = delete;

    void valida(const QList<Validada> &validadas)
    {
        for (const Validada &v : validadas)
            DM->DBRegLoc->exec(QString::fromLatin1(kInsertValidadas),
                               {v.numero, 0, v.lote, v.lan});
        DM->QueryVal->close();
        DM->QueryVal->open();
    }

    // The main window's "Sorteio": clear, then show (which activates).
    void abre()
    {
        w->LimpaSorteio(nullptr);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }

    void seleciona(int premio) { selecionaPremio(w, premio); }

    // Selects a prize (new, or answering No to its restart) and enables its draw.
    void habilita(int premio, bool existe = false)
    {
        if (existe)
            dialogs->answerNo();
        seleciona(premio);
        QVERIFY(w->PanelSel->text().startsWith(QLatin1String("Habilitar")));
        clica(w->PanelSel);
        QCOMPARE(w->PanelSel->text(), QStringLiteral("Sorteio habilitado"));
    }

    // Prize `premio` enabled and the first 19 numbers of card 1234's first card called:
    // the 20th of those returned makes it win.
    QList<int> quaseGanha(int premio);

    void digita(QLineEdit *edit, const QString &texto) { digitaEEntra(edit, texto); }
    void chama(int n) { chamaPedra(w, n); }

    static void clica(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    template <typename T = QWidget>
    T *componente(const QString &name) const
    {
        T *c = w->findChild<T *>(name);
        if (!c)
            qFatal("no component %s", qPrintable(name));
        return c;
    }

    QColor cor(const QString &painel) const { return componente<QWidget>(painel)->palette().color(QPalette::Window); }

    // The winners file of a prize as it is on disk.
    static kvr::DataSetTable ganhadores(int premio)
    {
        return kvr::DataSetFile::load(kvr::DataFolder::resolve(arquivos::Ganha::nome(premio)));
    }
    static QStringList numerosGanhadores(int premio)
    {
        QStringList l;
        for (const kvr::DataSetRecord &r : ganhadores(premio).records)
            l.append(r[arquivos::Ganha::Numero].toString());
        return l;
    }

    // The value of a field of the prize's record in the prize states.
    static QVariant campoPremio(int premio, const QString &campo)
    {
        const kvr::DataSetTable t = kvr::DataSetFile::load(kvr::DataFolder::resolve(arquivos::Sorteio::kNome));
        int f = -1;
        for (int i = 0; i < t.fields.size(); ++i)
            if (t.fields[i].name.compare(campo, Qt::CaseInsensitive) == 0)
                f = i;
        for (const kvr::DataSetRecord &r : t.records)
            if (r[arquivos::Sorteio::Premio].toInt() == premio)
                return r[f];
        return {};
    }

    std::unique_ptr<TempDataFolder> folder;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<RecordedSounds> sounds;
    DrawWindows janelas;
    TFormSorteio *w = nullptr;
};

// The twenty numbers of a card of a series (0 = A, 1 = B, 2 = C).
inline QList<int> numerosDoCartao(int cartela, int cartao)
{
    QList<int> l;
    for (int k = 1; k <= 20; ++k)
        l.append(Cartela(cartela)->Dezena(20 * cartao + k));
    return l;
}

inline QList<int> DrawFixture::quaseGanha(int premio)
{
    habilita(premio);
    const QList<int> a = numerosDoCartao(1234, 0);
    for (int i = 0; i < 19; ++i)
        chama(a[i]);
    return a;
}
