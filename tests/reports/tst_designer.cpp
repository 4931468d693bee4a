// The card sheet designer driven as the operator drives it: its settings file, the
// frames, the colours, the background picture and the emission of cards.
#include "app/KVR4471.h"
#include "app/UnitMenu.h"
#include "cards/UnitCart.h"
#include "core/ArquivosDeDados.h"
#include "platform/ClientDataSet.h"
#include "platform/Fonts.h"
#include "platform/DataFolder.h"
#include "platform/FailureText.h"
#include "reports/UnitRelCar.h"
#include "reports/UnitVar.h"
#include "support/Components.h"
#include "support/Files.h"
#include "support/LimiteDeArquivo.h"
#include "support/ScriptedDialogs.h"
#include "support/NonRegularFiles.h"
#include "support/TempDataFolder.h"

#include <QCheckBox>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <optional>

#include <sys/stat.h>

namespace {


QColor corTexto(QWidget *w, QPalette::ColorRole role = QPalette::ButtonText)
{
    return w->palette().color(role);
}

// The settings record as the file holds it.
QHash<QString, QVariant> variantesNoArquivo()
{
    kvr::ClientDataSet t;
    t.setFileName(arquivos::Variantes::kNome);
    t.open();
    QHash<QString, QVariant> v;
    for (const QString &f : t.fieldNames())
        v.insert(f, t.fieldValue(f));
    return v;
}

struct Designer {
    // With `saida`, the data module and the main window too: the test can then leave
    // the program as the operator does.
    explicit Designer(bool saida = false)
    {
        Aplicacao::Janelas janelas = Aplicacao::Car | Aplicacao::Var;
        if (saida) {
            aplicacao.criaDados();
            janelas |= Aplicacao::Menu;
        }
        aplicacao.criaJanelas(janelas);
        form = FormVar;
        QVERIFY(showActive(form));
    }
    ~Designer() { form->close(); }
    Aplicacao aplicacao;   // the designer and the card sheet report, as the program makes them
    TFormVar *form = nullptr;
};

// A click where the operator clicks: the box of a check box or radio button, the
// middle of anything else.
void clica(QWidget *w)
{
    if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w))
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(7, w->height() / 2));
    else
        QTest::mouseClick(w, Qt::LeftButton);
}

void digita(QLineEdit *edit, const QString &texto)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, texto);
}

// "Cartela Inicial:", the quantity and "Emite".
void emite(TFormVar *form, const QString &inicial, const QString &quantidade)
{
    digita(component<QLineEdit>(form, QStringLiteral("EditCI")), inicial);
    digita(component<QLineEdit>(form, QStringLiteral("EditQT")), quantidade);
    clica(component(form, QStringLiteral("ButtonEmite")));
}

// What stands where the emitted cards' file goes.
enum class LugarDasCartelas { Pasta, LinkParaArquivo, LinkParaNada, Cano, DiscoCheio };

void saiDoEdit(TFormVar *form)
{
    // The focus moves on to another control of the window.
    component<QLineEdit>(form, QStringLiteral("EditCI"))->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

QString salvaImagem(const TempDataFolder &pasta, const QString &nome, const char *formato, QSize tamanho = {40, 60},
                    QColor cor = Qt::darkBlue)
{
    QImage img(tamanho, QImage::Format_RGB32);
    img.fill(cor);
    const QString caminho = pasta.filePath(nome);
    QImageWriter w(caminho, formato);
    if (!w.write(img))
        qFatal("cannot write %s", qPrintable(caminho));
    return caminho;
}

// The names a damaged settings file is kept under ("Variantes-danificado-<when>.cds").
QString guardadosDaConfiguracao()
{
    const QFileInfo nome(arquivos::naPasta(arquivos::Variantes::kNome));
    return nome.completeBaseName() + QStringLiteral("-danificado-*.") + nome.suffix();
}

// Leaves the program as the operator does, answering "Sim"; the run's end code, 99
// when it did not end.
int saiDoPrograma(ScriptedDialogs &dialogos)
{
    dialogos.answerYes();
    QTimer vigia;
    vigia.setSingleShot(true);
    QObject::connect(&vigia, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    vigia.start(5000);
    QTimer::singleShot(0, FormMenu, [] { FormMenu->close(); });
    return QCoreApplication::exec();
}

} // namespace

Q_DECLARE_METATYPE(LugarDasCartelas)

class TestDesigner : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void padroes();
    void reinicio();
    void numeroDeQuadros_data();
    void numeroDeQuadros();
    void cores();
    void imagens();
    void configuracaoDanificada();
    void configuracaoQueNaoEArquivo();
    void configuracaoRecusadaNuncaGravada_data();
    void configuracaoRecusadaNuncaGravada();
    void recusas_data();
    void recusas();
    void fechadoComDiscoCheio_data();
    void fechadoComDiscoCheio();
    void emissao();
    void emissaoSemArquivo_data();
    void emissaoSemArquivo();
    void imagemSumiuNaEmissao();
    void todasAsCartelas();
};

void TestDesigner::initTestCase()
{
    kvr::installFontSubstitutions();
    CarregaTodasCartelas();
}

void TestDesigner::padroes()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    Designer d;
    TFormVar *f = d.form;
    QVERIFY(QFile::exists(pasta.filePath(arquivos::Variantes::kNome)));
    const QHash<QString, QVariant> v = variantesNoArquivo();
    QCOMPARE(v.size(), 20);
    QCOMPARE(v.value(QStringLiteral("Q3Left")).toInt(), 201);
    QCOMPARE(v.value(QStringLiteral("CFundo")).toString(), QStringLiteral("Nenhum"));
    QCOMPARE(v.value(QStringLiteral("CorFundo")).toInt(), 16777215);

    const int lefts[4] = {21, 111, 201, 291};
    for (int j = 0; j < 4; ++j) {
        auto *b = component(f, QStringLiteral("BQuadro%1").arg(j + 1));
        QCOMPARE(b->geometry(), QRect(lefts[j], 11, 80, 180));
        QVERIFY(b->isVisible());
        QVERIFY(component(f, QStringLiteral("EditP%1").arg(j + 1))->isVisible());
    }
    QCOMPARE(corTexto(component(f, QStringLiteral("ButtonTripla"))), QColor(255, 0, 0));
    QCOMPARE(corTexto(component(f, QStringLiteral("ButtonDupla"))), QColor(0, 0, 0));
    QCOMPARE(component<QLineEdit>(f, QStringLiteral("EditNP"))->text(), QStringLiteral("4"));
    auto *cor = component<QLabel>(f, QStringLiteral("LabelCor"));
    QCOMPARE(cor->text(), QStringLiteral("88"));
    QCOMPARE(CorDoLabel(cor), QColor(255, 0, 0));
    QCOMPARE(cor->palette().color(QPalette::Window), QColor(255, 255, 255));
    QVERIFY(!component<QCheckBox>(f, QStringLiteral("CheckSN"))->isChecked());
    QVERIFY(!component<QCheckBox>(f, QStringLiteral("CheckSC"))->isChecked());
    QVERIFY(component<QRadioButton>(f, QStringLiteral("RB1A4"))->isChecked());
    QCOMPARE(component(f, QStringLiteral("PanelFolha"))->size(), QSize(397, 590));
    QCOMPARE(f->numPremios(), 4);
    QCOMPARE(f->chancesPorQuadro(), 3);
    QCOMPARE(f->cartelasPorFolha(), 1);
    QCOMPARE(f->size(), QSize(827, 618));
    QVERIFY(dialogos.messages().isEmpty());
}

void TestDesigner::reinicio()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    {
        Designer d;
        TFormVar *f = d.form;
        // Frame 1 dragged by the point grabbed to a place above and left of the sheet.
        auto *b1 = component(f, QStringLiteral("BQuadro1"));
        QTest::mousePress(b1, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(b1, QPoint(-40, -50));
        QTest::mouseRelease(b1, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(b1->pos(), QPoint(21 - 50, 11 - 60));

        digita(component<QLineEdit>(f, QStringLiteral("EditNP")), QStringLiteral("3"));
        saiDoEdit(f);
        QVERIFY(!component(f, QStringLiteral("BQuadro4"))->isVisible());
        digita(component<QLineEdit>(f, QStringLiteral("EditP1")), QString(35, u'x'));
        QCOMPARE(component<QLineEdit>(f, QStringLiteral("EditP1"))->text(), QString(30, u'x'));
        clica(component(f, QStringLiteral("ButtonDupla")));
        QCOMPARE(b1->height(), 120);
        clica(component(f, QStringLiteral("RB2A4")));
        QCOMPARE(component(f, QStringLiteral("PanelFolha"))->height(), 295);
        clica(component(f, QStringLiteral("CheckSC")));
    }
    const QHash<QString, QVariant> v = variantesNoArquivo();
    QCOMPARE(v.value(QStringLiteral("Q1Left")).toInt(), -29);
    QCOMPARE(v.value(QStringLiteral("Q1Top")).toInt(), -49);
    QCOMPARE(v.value(QStringLiteral("NP")).toInt(), 3);
    QCOMPARE(v.value(QStringLiteral("CPF")).toInt(), 2);
    QCOMPARE(v.value(QStringLiteral("Chances")).toInt(), 2);
    QCOMPARE(v.value(QStringLiteral("CSC")).toBool(), true);

    Designer d2;
    TFormVar *f = d2.form;
    QCOMPARE(component(f, QStringLiteral("BQuadro1"))->pos(), QPoint(-29, -49));
    QCOMPARE(component(f, QStringLiteral("BQuadro1"))->height(), 120);
    QVERIFY(!component(f, QStringLiteral("BQuadro4"))->isVisible());
    QCOMPARE(component<QLineEdit>(f, QStringLiteral("EditP1"))->text(), QString(30, u'x'));
    QVERIFY(component<QRadioButton>(f, QStringLiteral("RB2A4"))->isChecked());
    QVERIFY(component<QCheckBox>(f, QStringLiteral("CheckSC"))->isChecked());
    QCOMPARE(f->cartelasPorFolha(), 2);
    QCOMPARE(f->configFolha().quadros[0].left, -29);

    // "Recoloca" brings every frame back, hidden ones too.
    clica(component(f, QStringLiteral("ButtonRecol")));
    QCOMPARE(component(f, QStringLiteral("BQuadro1"))->pos(), QPoint(21, 11));
    QCOMPARE(component(f, QStringLiteral("BQuadro4"))->pos(), QPoint(291, 11));
}

void TestDesigner::numeroDeQuadros_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<int>("quadros");
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("0") << "0" << 4;
    QTest::newRow("5") << "5" << 4;
    QTest::newRow("-1") << "-1" << 4;
    QTest::newRow("abc") << "abc" << 4;
    QTest::newRow("empty") << "" << 4;
}

void TestDesigner::numeroDeQuadros()
{
    QFETCH(QString, digitado);
    QFETCH(int, quadros);
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    Designer d;
    digita(component<QLineEdit>(d.form, QStringLiteral("EditNP")), digitado);
    saiDoEdit(d.form);
    QCOMPARE(component<QLineEdit>(d.form, QStringLiteral("EditNP"))->text(), QString::number(quadros));
    QCOMPARE(d.form->numPremios(), quadros);
    for (int j = 1; j <= 4; ++j) {
        QCOMPARE(component(d.form, QStringLiteral("BQuadro%1").arg(j))->isVisible(), j <= quadros);
        QCOMPARE(component(d.form, QStringLiteral("LP%1").arg(j))->isVisible(), j <= quadros);
        QCOMPARE(d.form->configFolha().quadros[j - 1].visivel, j <= quadros);
    }
}

void TestDesigner::cores()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    {
        Designer d;
        TFormVar *f = d.form;
        dialogos.pickColor(QColor(0, 0, 255));
        clica(component(f, QStringLiteral("ButtonCorDezena")));
        QCOMPARE(CorDoLabel(component<QLabel>(f, QStringLiteral("LabelCor"))), QColor(0, 0, 255));
        QCOMPARE(f->TableVar->fieldValue(QStringLiteral("CorDezena")).toInt(), 16711680);

        // Cancel keeps the colour.
        dialogos.pickColor(QColor());
        clica(component(f, QStringLiteral("ButtonCorDezena")));
        QCOMPARE(CorDoLabel(component<QLabel>(f, QStringLiteral("LabelCor"))), QColor(0, 0, 255));

        clica(component(f, QStringLiteral("ButtonCorFundo")));
        QVERIFY(component(f, QStringLiteral("PanelTans"))->isVisible());
        clica(component(f, QStringLiteral("RBTrans")));
        QVERIFY(!component(f, QStringLiteral("PanelTans"))->isVisible());
        QVERIFY(!f->configFolha().corFundo.isValid());

        // "Definir cor" while transparent, cancelled: still transparent.
        clica(component(f, QStringLiteral("ButtonCorFundo")));
        dialogos.pickColor(QColor());
        clica(component(f, QStringLiteral("RBDefCor")));
        QVERIFY(!f->configFolha().corFundo.isValid());
        QCOMPARE(f->TableVar->fieldValue(QStringLiteral("CorFundo")).toInt(), 536870911);

        clica(component(f, QStringLiteral("ButtonCorFundo")));
        dialogos.pickColor(QColor(0, 128, 0));
        clica(component(f, QStringLiteral("RBDefCor")));
        QCOMPARE(f->configFolha().corFundo, QColor(0, 128, 0));
    }
    const QHash<QString, QVariant> v = variantesNoArquivo();
    QCOMPARE(v.value(QStringLiteral("CorFundo")).toInt(), 128 * 256);
    QCOMPARE(v.value(QStringLiteral("CorDezena")).toInt(), 16711680);
}

void TestDesigner::imagens()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    const QString jpeg = salvaImagem(pasta, QStringLiteral("fundo.jpg"), "jpeg");
    const QString pngComoJpg = salvaImagem(pasta, QStringLiteral("outro.JPG"), "png");
    const QString bmp = salvaImagem(pasta, QStringLiteral("bitmap.jpg"), "bmp");
    pasta.write(QStringLiteral("quebrada.jpg"), QByteArray("\xff\xd8\xff\xe0 not really a picture", 30));
    const QString fifo = pasta.filePath(QStringLiteral("fila.jpg"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A PNG whose header claims 40000 x 40000 pixels.
    const QString enorme = salvaImagem(pasta, QStringLiteral("enorme.jpg"), "png", QSize(4, 4));
    {
        QFile f(enorme);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray b = f.readAll();
        const quint32 lado = qToBigEndian<quint32>(40000);
        b.replace(16, 4, reinterpret_cast<const char *>(&lado), 4);
        b.replace(20, 4, reinterpret_cast<const char *>(&lado), 4);
        // The header chunk's CRC-32 over its type and data, so only the size is wrong.
        quint32 crc = 0xFFFFFFFFu;
        for (int i = 12; i < 29; ++i) {
            crc ^= quint8(b[i]);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        const quint32 crcBig = qToBigEndian<quint32>(~crc);
        b.replace(29, 4, reinterpret_cast<const char *>(&crcBig), 4);
        f.seek(0);
        f.write(b);
    }

    Designer d;
    TFormVar *f = d.form;
    auto *nome = component<QLineEdit>(f, QStringLiteral("EditImagemFundo"));
    auto *preview = component<QLabel>(f, QStringLiteral("ImageFundo"));
    clica(component(f, QStringLiteral("ButtonFundo")));
    QVERIFY(component(f, QStringLiteral("PanelFundo"))->isVisible());

    // Cancel before any choice: nothing changes, nothing is shown.
    dialogos.chooseFile(QString());
    clica(component(f, QStringLiteral("ButtonFilesFundo")));
    QVERIFY(dialogos.messages().isEmpty());
    QCOMPARE(nome->text(), QStringLiteral("Nenhum"));

    dialogos.chooseFile(jpeg);
    clica(component(f, QStringLiteral("ButtonFilesFundo")));
    QVERIFY(dialogos.messages().isEmpty());
    QCOMPARE(nome->text(), jpeg);
    QVERIFY(!preview->pixmap().isNull());
    QCOMPARE(f->TableVar->fieldValue(QStringLiteral("CFundo")).toString(), jpeg);
    const QList<ScriptedDialogs::Request> pedidos = dialogos.requests();
    QCOMPARE(pedidos.last().file.directory, kvr::DataFolder::dir());
    QVERIFY(pedidos.last().file.filter.contains(QStringLiteral("*.jpeg")));

    dialogos.chooseFile(pngComoJpg);
    clica(component(f, QStringLiteral("ButtonFilesFundo")));
    QVERIFY(dialogos.messages().isEmpty());
    QCOMPARE(nome->text(), pngComoJpg);

    for (const QString &ruim : {pasta.filePath(QStringLiteral("quebrada.jpg")), bmp, fifo, enorme,
                                pasta.filePath(QStringLiteral("sumiu.jpg"))}) {
        dialogos.clearRequests();
        dialogos.chooseFile(ruim);
        clica(component(f, QStringLiteral("ButtonFilesFundo")));
        QCOMPARE(dialogos.messageTexts(), QStringList{QStringLiteral("O arquivo de imagem não é compatível com o sistema.")});
        QCOMPARE(dialogos.lastMessage().caption, QStringLiteral("Imagem inválida"));
        // The last good picture stays, named as it was: the emission uses it.
        QCOMPARE(nome->text(), pngComoJpg);
        QCOMPARE(f->TableVar->fieldValue(QStringLiteral("CFundo")).toString(), pngComoJpg);
    }

    clica(component(f, QStringLiteral("ButtonLimpaFundo")));
    QCOMPARE(nome->text(), QStringLiteral("Nenhum"));
    QVERIFY(preview->pixmap().isNull());
    clica(component(f, QStringLiteral("ButtonSaiFundo")));
    QVERIFY(!component(f, QStringLiteral("PanelFundo"))->isVisible());
}

void TestDesigner::configuracaoDanificada()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    pasta.write(arquivos::Variantes::kNome, QByteArray("damaged settings"));
    Designer d;
    QCOMPARE(dialogos.messages().size(), 1);
    QVERIFY(dialogos.lastMessage().text.contains(arquivos::naPasta(arquivos::Variantes::kNome)));
    const QStringList guardados = QDir(pasta.path()).entryList({guardadosDaConfiguracao()});
    QCOMPARE(guardados.size(), 1);
    QVERIFY(dialogos.lastMessage().text.contains(guardados[0]));
    QCOMPARE(fileBytes(pasta.filePath(guardados[0])), QByteArray("damaged settings"));
    QCOMPARE(d.form->numPremios(), 4);
    QCOMPARE(d.form->chancesPorQuadro(), 3);
    QCOMPARE(variantesNoArquivo().value(QStringLiteral("NP")).toInt(), 4);
}

// A named pipe in the settings' place is refused at once, by name, and left as it is:
// not moved aside as a damaged file, nor written over; the designer works from the
// defaults, which are no change: closing it neither writes them nor tells of them.
void TestDesigner::configuracaoQueNaoEArquivo()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    const QString caminho = pasta.filePath(arquivos::Variantes::kNome);
    NamedPipe cano(caminho);
    QVERIFY(cano.made());
    {
        Designer d;
        QCOMPARE(dialogos.messages().size(), 1);
        QVERIFY2(dialogos.lastMessage().text.contains(caminho), qPrintable(dialogos.lastMessage().text));
        QCOMPARE(d.form->numPremios(), 4);
        QCOMPARE(d.form->chancesPorQuadro(), 3);
    }
    QCOMPARE(dialogos.messageTexts().size(), 1);
    QVERIFY(!cano.readerWaited());
    QVERIFY(cano.stillAPipe());
    QVERIFY(QDir(pasta.path()).entryList({guardadosDaConfiguracao()}).isEmpty());
}

// Settings refused at start (a link, to a file or to nothing, or a pipe in their
// place): the defaults the designer runs on are never written, neither over what
// stands there nor over the real file the operator puts back, as the start message
// told him to; closing the window says nothing. A change the operator makes is
// written, but only to a regular file: refused by name while the link or pipe stands.
void TestDesigner::configuracaoRecusadaNuncaGravada_data()
{
    addUnsafeTargetRows(false);
}

void TestDesigner::configuracaoRecusadaNuncaGravada()
{
    QFETCH(int, unsafe);
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    const QString caminho = pasta.filePath(arquivos::Variantes::kNome);
    std::optional<LaidTarget> alvo(std::in_place, UnsafeTarget(unsafe), caminho);
    QVERIFY(alvo->laid());
    {
        Designer d;
        QCOMPARE(dialogos.messages().size(), 1);
        QVERIFY2(dialogos.lastMessage().text.contains(caminho), qPrintable(dialogos.lastMessage().text));
        d.form->close();
        QVERIFY(showActive(d.form));
        QCOMPARE(d.form->numPremios(), 4);
        d.form->close();
        QCOMPARE(dialogos.messageTexts().size(), 1);
        QCOMPARE(alvo->changed(), QString());

        // The real file back in its place: neither the window nor the end of the run
        // writes the defaults over it.
        alvo.reset();
        QVERIFY(pasta.write(arquivos::Variantes::kNome, QByteArray("the real settings")));
        QVERIFY(showActive(d.form));
        d.form->close();
        QCOMPARE(dialogos.messageTexts().size(), 1);
    }
    QCOMPARE(fileBytes(caminho), QByteArray("the real settings"));
    QCOMPARE(dialogos.messageTexts().size(), 1);

    // The operator's own change: refused by name while the link or pipe stands, and
    // written once the name is free.
    QVERIFY(QFile::remove(caminho));
    alvo.emplace(UnsafeTarget(unsafe), caminho);
    {
        Designer d;
        clica(component(d.form, QStringLiteral("ButtonDupla")));
        d.form->close();
        QCOMPARE(dialogos.messageTexts().size(), 3);
        QVERIFY2(dialogos.lastMessage().text.contains(caminho), qPrintable(dialogos.lastMessage().text));
        QCOMPARE(alvo->changed(), QString());
        alvo.reset();
        QVERIFY(showActive(d.form));
        d.form->close();
    }
    QCOMPARE(dialogos.messageTexts().size(), 3);
    QCOMPARE(variantesNoArquivo().value(QStringLiteral("Chances")).toInt(), 2);
}

void TestDesigner::recusas_data()
{
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<QString>("mensagem");
    const QString nada = QStringLiteral("Defina uma cartela inicial e uma quantidade a emitir ");
    QTest::newRow("empty start") << "" << "3" << nada;
    QTest::newRow("blank quantity") << "7" << "   " << nada;
    QTest::newRow("zero start") << "0" << "3" << nada;
    QTest::newRow("zero quantity") << "5" << "0" << nada;
    QTest::newRow("not a number") << "abc" << "1" << kvr::notAnIntegerText(QStringLiteral("abc"));
    QTest::newRow("beyond 32 bits") << "1" << "99999999999" << kvr::notAnIntegerText(QStringLiteral("99999999999"));
    QTest::newRow("start below 1") << "-1" << "3" << "A cartela inicial (-1) deve ser de 1 a 99999.";
    QTest::newRow("negative quantity") << "5" << "-1" << "A quantidade de cartelas (-1) não pode ser negativa.";
    QTest::newRow("last above 99999")
        << "99999" << "2" << "A última cartela (100000) passa de 99999: não há série para cartelas acima de 99999.";
    QTest::newRow("64-bit sum")
        << "2147483647" << "2147483647"
        << "A última cartela (4294967293) passa de 99999: não há série para cartelas acima de 99999.";
}

void TestDesigner::recusas()
{
    QFETCH(QString, inicial);
    QFETCH(QString, quantidade);
    QFETCH(QString, mensagem);
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    pasta.write(arquivos::Cartelas::kNome, QByteArray("earlier cards"));
    Designer d;
    digita(component<QLineEdit>(d.form, QStringLiteral("EditCI")), inicial);
    digita(component<QLineEdit>(d.form, QStringLiteral("EditQT")), quantidade);
    clica(component(d.form, QStringLiteral("ButtonEmite")));
    QCOMPARE(dialogos.messageTexts(), QStringList{mensagem});
    QCOMPARE(dialogos.lastMessage().caption, QStringLiteral("Nada a emitir"));
    QVERIFY(dialogos.previews().isEmpty());
    QCOMPARE(fileBytes(pasta.filePath(arquivos::Cartelas::kNome)), QByteArray("earlier cards"));
}

void TestDesigner::fechadoComDiscoCheio_data()
{
    QTest::addColumn<QString>("mudanca");
    QTest::addColumn<QString>("campo");   // the field that holds it, and its value once written
    QTest::addColumn<QVariant>("valor");
    QTest::newRow("chances per frame, posted at the closing") << "chances" << "Chances" << QVariant(2);
    QTest::newRow("number colour, posted at once") << "cor" << "CorDezena" << QVariant(16711680);
    QTest::newRow("background picture, posted at once") << "imagem" << "CFundo" << QVariant();
    QTest::newRow("nothing changed") << "" << "" << QVariant();
}

// The designer closed on a full disk after a change: one box says the settings are
// kept and when they are written, with the remedy and without "tente de novo"; every
// later close tries them again, says so again while the disk is full and writes them,
// saying nothing, once there is room; the exit asks about them while the disk is
// full. Closed without a change, nothing is written or told, and the exit has nothing
// to ask.
void TestDesigner::fechadoComDiscoCheio()
{
    QFETCH(QString, mudanca);
    QFETCH(QString, campo);
    QFETCH(QVariant, valor);
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    const QString caminho = pasta.filePath(arquivos::Variantes::kNome);
    const QString jpeg = salvaImagem(pasta, QStringLiteral("fundo.jpg"), "jpeg");
    if (mudanca == QLatin1String("imagem"))
        valor = jpeg;
    Designer d(true);
    const QByteArray antes = fileBytes(caminho);
    if (mudanca == QLatin1String("chances")) {
        clica(component(d.form, QStringLiteral("ButtonDupla")));
    } else if (mudanca == QLatin1String("cor")) {
        dialogos.pickColor(QColor(0, 0, 255));
        clica(component(d.form, QStringLiteral("ButtonCorDezena")));
    } else if (mudanca == QLatin1String("imagem")) {
        clica(component(d.form, QStringLiteral("ButtonFundo")));
        dialogos.chooseFile(jpeg);
        clica(component(d.form, QStringLiteral("ButtonFilesFundo")));
        clica(component(d.form, QStringLiteral("ButtonSaiFundo")));
    }
    QVERIFY(dialogos.messages().isEmpty());

    LimiteDeArquivo discoCheio(1);   // no file can grow past one byte
    QVERIFY(discoCheio.baixado());
    d.form->close();
    if (mudanca.isEmpty()) {
        QVERIFY2(dialogos.messages().isEmpty(), qPrintable(dialogos.messageTexts().join('|')));
        QCOMPARE(saiDoPrograma(dialogos), 0);
        QCOMPARE(dialogos.messageTexts(), QStringList{"Confirma a saida do sistema? "});
        QCOMPARE(fileBytes(caminho), antes);
        return;
    }
    QCOMPARE(dialogos.messages().size(), 1);
    const kvr::MessageRequest caixa = dialogos.lastMessage();
    QCOMPARE(caixa.icon, kvr::MsgIcon::Error);
    for (const QString &parte : {QStringLiteral("\"%1\" (as opções da folha de cartelas)").arg(caminho),
                                 QStringLiteral("será gravado na próxima alteração ou, no mais tardar, na saída do "
                                                "sistema"),
                                 QStringLiteral("Libere espaço")})
        QVERIFY2(caixa.text.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + caixa.text));
    QCOMPARE(caixa.text.count(caminho), 1);
    QVERIFY2(!caixa.text.contains(QStringLiteral("tente de novo")), qPrintable(caixa.text));
    QCOMPARE(fileBytes(caminho), antes);

    // Opened and closed again without a change, the disk still full: tried again, and
    // said again.
    QVERIFY(showActive(d.form));
    d.form->close();
    QCOMPARE(dialogos.messages().size(), 2);
    QCOMPARE(dialogos.lastMessage().text, caixa.text);

    // Leaving while the disk is full asks about them.
    dialogos.answerYes().answerNo();
    FormMenu->close();
    QCOMPARE(dialogos.messages().size(), 4);
    const QString pergunta = dialogos.lastMessage().text;
    for (const QString &parte : {caminho, QStringLiteral("Sair mesmo assim?")})
        QVERIFY2(pergunta.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + pergunta));
    QCOMPARE(fileBytes(caminho), antes);

    // With room, the next close writes them, saying nothing; leaving asks nothing more.
    QVERIFY(discoCheio.restaura());
    QVERIFY(showActive(d.form));
    d.form->close();
    QCOMPARE(dialogos.messages().size(), 4);
    QCOMPARE(variantesNoArquivo().value(campo), valor);
    QCOMPARE(saiDoPrograma(dialogos), 0);
    QCOMPARE(dialogos.messages().size(), 5);
}

void TestDesigner::emissao()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    Designer d;
    TFormVar *f = d.form;
    digita(component<QLineEdit>(f, QStringLiteral("EditCI")), QStringLiteral(" 1"));
    digita(component<QLineEdit>(f, QStringLiteral("EditQT")), QStringLiteral("3"));
    clica(component(f, QStringLiteral("ButtonEmite")));
    QVERIFY(dialogos.messages().isEmpty());
    QCOMPARE(dialogos.previews().size(), 1);
    QCOMPARE(dialogos.previews().first().pageCount, 3);
    QCOMPARE(dialogos.previews().first().pages.first().width(), 794);   // A4 at 96 dpi

    kvr::ClientDataSet cartelas;
    cartelas.setFileName(arquivos::Cartelas::kNome);
    cartelas.open();
    QCOMPARE(cartelas.recordCount(), 3);
    QCOMPARE(cartelas.fieldNames().size(), 62);
    const QStringList digitos{"-9", "-7", "-5"};
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(cartelas.valueAt(r, QStringLiteral("Numero")).toString(), QStringLiteral("0000%1").arg(r + 1));
        QCOMPARE(cartelas.valueAt(r, QStringLiteral("Digito")).toString(), digitos[r]);
        for (int k = 1; k <= 60; ++k)
            QCOMPARE(cartelas.valueAt(r, QStringLiteral("N%1").arg(k)).toString(),
                     QString::fromLatin1(Cartela(r + 1)->DezenaTexto(k).data(), 2));
    }
    cartelas.close();

    // A second emission, two cards a sheet: the table holds only its cards.
    clica(component(f, QStringLiteral("RB2A4")));
    digita(component<QLineEdit>(f, QStringLiteral("EditCI")), QStringLiteral("99997"));
    digita(component<QLineEdit>(f, QStringLiteral("EditQT")), QStringLiteral("3"));
    clica(component(f, QStringLiteral("ButtonEmite")));
    QCOMPARE(dialogos.previews().size(), 2);
    QCOMPARE(dialogos.previews().last().pageCount, 2);
    cartelas.open();
    QCOMPARE(cartelas.recordCount(), 3);
    QCOMPARE(cartelas.valueAt(2, QStringLiteral("Numero")).toString(), QStringLiteral("99999"));
    QCOMPARE(cartelas.valueAt(2, QStringLiteral("Digito")).toString(), QStringLiteral("-7"));
}

// Cartelas.cds that cannot be written (a folder, a link to a file or to nothing or a
// pipe in its place, a full disk): the sheets of the cards just emitted show all the
// same, after one box that names the file, its cause and its remedy. What stands there
// is left as it was, and nothing is kept for the exit: leaving the program neither asks
// about the file nor writes it.
void TestDesigner::emissaoSemArquivo_data()
{
    QTest::addColumn<LugarDasCartelas>("lugar");
    QTest::addColumn<kvr::FailureKind>("causa");
    QTest::newRow("folder") << LugarDasCartelas::Pasta << kvr::FailureKind::IsFolder;
    QTest::newRow("symbolic link to a file") << LugarDasCartelas::LinkParaArquivo << kvr::FailureKind::SymbolicLink;
    QTest::newRow("symbolic link to nothing") << LugarDasCartelas::LinkParaNada << kvr::FailureKind::SymbolicLink;
    QTest::newRow("named pipe") << LugarDasCartelas::Cano << kvr::FailureKind::NotARegularFile;
    QTest::newRow("full disk") << LugarDasCartelas::DiscoCheio << kvr::FailureKind::FileTooLarge;
}

void TestDesigner::emissaoSemArquivo()
{
    QFETCH(LugarDasCartelas, lugar);
    QFETCH(kvr::FailureKind, causa);
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    const QString caminho = pasta.filePath(arquivos::Cartelas::kNome);
    std::optional<LaidTarget> alvo;
    QByteArray anterior;
    // Empty while what was laid at the file's name is as it was laid.
    const auto mudou = [&]() -> QString {
        switch (lugar) {
        case LugarDasCartelas::Pasta:
            return QFileInfo(caminho).isDir() && !QFileInfo(caminho).isSymLink() && QDir(caminho).isEmpty()
                       ? QString()
                       : QStringLiteral("the folder changed");
        case LugarDasCartelas::DiscoCheio:
            return fileBytes(caminho) == anterior ? QString() : QStringLiteral("the earlier emission's file changed");
        default:
            return alvo->changed();
        }
    };
    {
        Designer d(true);
        // On a sound disk: the sheets of cards 4 to 6, then an emission of 1 to 3.
        emite(d.form, QStringLiteral("4"), QStringLiteral("3"));
        emite(d.form, QStringLiteral("1"), QStringLiteral("3"));
        QCOMPARE(dialogos.previews().size(), 2);
        const QList<QImage> folhas = dialogos.previews().first().pages;
        QCOMPARE(folhas.size(), 3);
        anterior = fileBytes(caminho);
        QVERIFY(!anterior.isEmpty());

        std::optional<LimiteDeArquivo> discoCheio;
        switch (lugar) {
        case LugarDasCartelas::Pasta:
            QVERIFY(QFile::remove(caminho) && QDir().mkdir(caminho));
            break;
        case LugarDasCartelas::LinkParaArquivo:
        case LugarDasCartelas::LinkParaNada:
        case LugarDasCartelas::Cano:
            QVERIFY(QFile::remove(caminho));
            alvo.emplace(lugar == LugarDasCartelas::Cano               ? UnsafeTarget::Pipe
                         : lugar == LugarDasCartelas::LinkParaArquivo ? UnsafeTarget::LinkToFile
                                                                      : UnsafeTarget::LinkToNothing,
                         caminho);
            QVERIFY(alvo->laid());
            break;
        case LugarDasCartelas::DiscoCheio:
            discoCheio.emplace(1);   // no file can grow past one byte
            QVERIFY(discoCheio->baixado());
            break;
        }
        emite(d.form, QStringLiteral("4"), QStringLiteral("3"));
        if (discoCheio)
            QVERIFY(discoCheio->restaura());

        // The sheets of cards 4 to 6, as on a sound disk.
        QCOMPARE(dialogos.previews().size(), 3);
        QCOMPARE(dialogos.previews().last().pageCount, 3);
        QVERIFY(dialogos.previews().last().pages == folhas);
        QCOMPARE(dialogos.messages().size(), 1);
        const kvr::MessageRequest aviso = dialogos.lastMessage();
        QCOMPARE(aviso.caption, QStringLiteral("Cartelas"));
        QCOMPARE(aviso.icon, kvr::MsgIcon::Warning);
        for (const QString &parte : {QStringLiteral("As cartelas foram emitidas e as folhas podem ser impressas"),
                                     QStringLiteral("\"%1\"").arg(caminho), kvr::failureAdvice(causa)})
            QVERIFY2(aviso.text.contains(parte), qPrintable(parte + QStringLiteral(" not in: ") + aviso.text));
        QCOMPARE(mudou(), QString());

        // Leaving: the question, and nothing about the cards.
        dialogos.answerYes();
        FormMenu->close();
        QCOMPARE(dialogos.messageTexts().size(), 2);
        QCOMPARE(dialogos.lastMessage().text, QStringLiteral("Confirma a saida do sistema? "));
        QCOMPARE(mudou(), QString());
    }
    // Nor at the end of the run.
    QCOMPARE(mudou(), QString());
    QCOMPARE(dialogos.messageTexts().size(), 2);
}

void TestDesigner::imagemSumiuNaEmissao()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    const QString jpeg = salvaImagem(pasta, QStringLiteral("fundo.jpg"), "jpeg");
    Designer d;
    TFormVar *f = d.form;
    clica(component(f, QStringLiteral("ButtonFundo")));
    dialogos.chooseFile(jpeg);
    clica(component(f, QStringLiteral("ButtonFilesFundo")));
    digita(component<QLineEdit>(f, QStringLiteral("EditCI")), QStringLiteral("10"));
    digita(component<QLineEdit>(f, QStringLiteral("EditQT")), QStringLiteral("1"));
    clica(component(f, QStringLiteral("ButtonEmite")));
    QCOMPARE(dialogos.previews().size(), 1);
    QVERIFY(dialogos.previews().last().status.isEmpty());
    // The background shows on the sheet: a dark pixel where the white page would be.
    QVERIFY(qGray(dialogos.previews().last().pages.first().pixel(25, 20)) < 100);

    QVERIFY(QFile::remove(jpeg));
    clica(component(f, QStringLiteral("ButtonEmite")));
    QCOMPARE(dialogos.previews().size(), 2);
    QVERIFY(dialogos.previews().last().status.contains(jpeg));
    QCOMPARE(dialogos.previews().last().pages.first().pixel(25, 20), qRgb(255, 255, 255));
    QVERIFY(dialogos.messages().isEmpty());
}

void TestDesigner::todasAsCartelas()
{
    TempDataFolder pasta;
    ScriptedDialogs dialogos;
    dialogos.setPreviewPageLimit(1);
    Designer d;
    TFormVar *f = d.form;
    clica(component(f, QStringLiteral("RB2A4")));
    digita(component<QLineEdit>(f, QStringLiteral("EditCI")), QStringLiteral("1"));
    digita(component<QLineEdit>(f, QStringLiteral("EditQT")), QStringLiteral("99999"));
    clica(component(f, QStringLiteral("ButtonEmite")));
    QVERIFY(dialogos.messages().isEmpty());
    QCOMPARE(dialogos.previews().size(), 1);
    QCOMPARE(dialogos.previews().first().pageCount, 50000);
    QCOMPARE(f->TableCart->recordCount(), 99999);
    QCOMPARE(f->TableCart->valueAt(99998, QStringLiteral("Numero")).toString(), QStringLiteral("99999"));
    // Written once, whole: the file holds every card.
    kvr::ClientDataSet arquivo;
    arquivo.setFileName(arquivos::Cartelas::kNome);
    arquivo.open();
    QCOMPARE(arquivo.recordCount(), 99999);
}

QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
