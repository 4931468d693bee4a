/*
 * Tests for the dialog seam. The message shorthands, typed confirmation, file, save-file and
 * colour requests all go through dialogs(), a provider that a live ScriptedDialogs replaces. The
 * scripted provider answers from queued answers or a callback, records every request, and flags
 * any request it cannot answer instead of blocking. The second half drives the real provider
 * offscreen: onModal receives each modal window and closes it by keys or accept/reject, and the
 * test checks what the window showed and what the call returned. The upper-casing helper and the
 * file dialogs' effect on the current directory are also covered.
 */
#include "platform/widgets/Dialogs.h"
#include "support/Modal.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDataFolder.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace kvr;

// These enums travel through QTest data columns and QFETCH, which need them registered as
// metatypes.
Q_DECLARE_METATYPE(kvr::MsgIcon)
Q_DECLARE_METATYPE(kvr::MsgButtons)
Q_DECLARE_METATYPE(kvr::MsgResult)

namespace {

// Types the file's name into the dialog's file name box, as the operator does (the
// dialog shows the file's folder). selectFile() would leave the box as it was when the
// box has the focus, which depends on when the window was activated.
void typeFileName(QFileDialog *dialog, const QString &path)
{
    // This is the name box of Qt's own file dialog; if it is not found, QVERIFY fails the test and
    // returns from this helper.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    // The dialog must already be in the file's folder, so typing only the file name picks that
    // file.
    QCOMPARE(dialog->directory(), QFileInfo(path).dir());
    name->clear();
    QTest::keyClicks(name, QFileInfo(path).fileName());
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    // --- the seam, answered by the scripted provider ---

    void shorthandsSendTheSystemsConventions()
    {
        ScriptedDialogs script;
        script.answerNo().answerYes();
        showInfo(nullptr, QStringLiteral("Digito da cartela inválido. "), QStringLiteral("Verificação do dígito"));
        QVERIFY(!askYesNo(nullptr, QStringLiteral("Cancela?"), QStringLiteral("Cancelar")));
        QVERIFY(askYesNo(nullptr, QStringLiteral("Confirma a saida do sistema? "), QStringLiteral("Sair do sistema de bingo."),
                         MsgResult::Yes));
        showError(nullptr, QStringLiteral("'a' is not a valid integer value"));

        const QList<MessageRequest> m = script.messages();
        QCOMPARE(m.size(), 4);
        QCOMPARE(m[0].text, QStringLiteral("Digito da cartela inválido. "));
        QCOMPARE(m[0].caption, QStringLiteral("Verificação do dígito"));
        QCOMPARE(m[0].icon, MsgIcon::Information);
        QCOMPARE(m[0].buttons, MsgButtons::Ok);
        QCOMPARE(m[1].icon, MsgIcon::Question);
        QCOMPARE(m[1].buttons, MsgButtons::YesNo);
        QCOMPARE(m[1].defaultButton, MsgResult::No);
        QCOMPARE(m[2].defaultButton, MsgResult::Yes);
        QCOMPARE(m[3].caption, QStringLiteral(" KVR4471 "));
        QCOMPARE(m[3].icon, MsgIcon::Error);
        QCOMPARE(m[3].buttons, MsgButtons::Ok);
        QCOMPARE(script.unusedAnswers(), 0);
        QVERIFY(!script.hadUnexpected());
    }

    void typedWordConfirms_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("exact") << "ZERA TUDO" << true;
        QTest::newRow("small letters") << "zera tudo" << true;
        QTest::newRow("trailing blank") << "ZERA TUDO " << false;
        QTest::newRow("other word") << "ZERA" << false;
        QTest::newRow("cancelled") << "" << false;
    }
    // The typed word must match the requested word ignoring case, but a trailing blank or a
    // shorter word does not confirm. An empty answer stands for a cancelled dialog.
    void typedWordConfirms()
    {
        QFETCH(QString, typed);
        QFETCH(bool, confirmed);
        ScriptedDialogs script;
        script.type(typed);
        const TypedConfirmation request{QStringLiteral("Zerar"), QStringLiteral("Digite ZERA TUDO para confirmar:"),
                                        QStringLiteral("ZERA TUDO")};
        QCOMPARE(confirmByTyping(nullptr, request), confirmed);
        QCOMPARE(script.requests().size(), 1);
        QCOMPARE(script.requests()[0].typing.word, QStringLiteral("ZERA TUDO"));
    }

    // Answers are used in call order: the first file answer, then the empty one (a cancel gives an
    // empty name), then the callback for the question, which answers Yes only to the text "Q".
    // Each request's file filter is recorded.
    void scriptAnswersFilesAndCallbacksInOrder()
    {
        ScriptedDialogs script;
        int seen = 0;
        script.chooseFile(QStringLiteral("/x/Mov.cds")).chooseFile(QString());
        script.answerWith([&](const MessageRequest &r) {
            ++seen;
            return r.text == QStringLiteral("Q") ? MsgResult::Yes : MsgResult::No;
        });
        QCOMPARE(dialogs().openFileName(nullptr, {QStringLiteral("Abrir"), {}, QStringLiteral("*.cds")}),
                 QStringLiteral("/x/Mov.cds"));
        QCOMPARE(dialogs().openFileName(nullptr, {}), QString());
        QVERIFY(askYesNo(nullptr, QStringLiteral("Q"), QStringLiteral("C")));
        QCOMPARE(seen, 1);
        QCOMPARE(script.requests()[0].file.filter, QStringLiteral("*.cds"));
        QCOMPARE(script.unusedAnswers(), 0);
    }

    // An empty save answer returns an empty name, and an invalid QColor answer returns no value.
    // Requests are recorded in call order, so r[1] is the first colour request with its caption
    // and starting colour.
    void scriptAnswersSaveFilesAndColours()
    {
        ScriptedDialogs script;
        script.chooseSaveFile(QStringLiteral("/x/Relatorio.pdf")).chooseSaveFile(QString());
        script.pickColor(QColor(Qt::red)).pickColor(QColor());
        const FileRequest save{QStringLiteral("Salvar como"), QStringLiteral("/x"), QStringLiteral("PDF (*.pdf)")};
        QCOMPARE(dialogs().saveFileName(nullptr, save), QStringLiteral("/x/Relatorio.pdf"));
        QCOMPARE(dialogs().chooseColor(nullptr, {QStringLiteral("Cor do fundo"), QColor(Qt::blue)}), QColor(Qt::red));
        QCOMPARE(dialogs().saveFileName(nullptr, save), QString());
        QVERIFY(!dialogs().chooseColor(nullptr, {}).has_value());

        const QList<ScriptedDialogs::Request> &r = script.requests();
        QCOMPARE(r.size(), 4);
        QCOMPARE(r[0].kind, ScriptedDialogs::Kind::SaveFile);
        QCOMPARE(r[0].file.filter, QStringLiteral("PDF (*.pdf)"));
        QCOMPARE(r[1].kind, ScriptedDialogs::Kind::Color);
        QCOMPARE(r[1].color.caption, QStringLiteral("Cor do fundo"));
        QCOMPARE(r[1].color.initial, QColor(Qt::blue));
        QCOMPARE(script.unusedAnswers(), 0);
        QVERIFY(!script.hadUnexpected());
    }

    // The info box does not take the queued Yes, so the question that follows still gets it.
    void okBoxesDoNotTakeAQuestionsAnswer()
    {
        ScriptedDialogs script;
        script.answerYes();
        showInfo(nullptr, QStringLiteral("aviso"), QStringLiteral("c"));
        QVERIFY(askYesNo(nullptr, QStringLiteral("pergunta"), QStringLiteral("c")));
        QCOMPARE(script.messageTexts(), QStringList({QStringLiteral("aviso"), QStringLiteral("pergunta")}));
    }

    void unexpectedRequestsFailWithoutBlocking_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("question") << 0;
        QTest::newRow("typed word") << 1;
        QTest::newRow("file") << 2;
        QTest::newRow("strict OK box") << 3;
        QTest::newRow("save file") << 4;
        QTest::newRow("colour") << 5;
    }
    // Nothing is queued, so each request is unanswered. The expected failure covers the failure
    // this reports, and Continue lets the function go on to check hadUnexpected. Each call returns
    // its empty result (false, empty text, no colour) instead of waiting. An OK box only needs an
    // answer once strict mode is on.
    void unexpectedRequestsFailWithoutBlocking()
    {
        QFETCH(int, kind);
        ScriptedDialogs script;
        QEXPECT_FAIL("", "no answer queued: the scripted provider fails the test", Continue);
        switch (kind) {
        case 0: QVERIFY(!askYesNo(nullptr, QStringLiteral("Apaga?"), QStringLiteral("c"))); break;
        case 1: QCOMPARE(dialogs().typedConfirmation(nullptr, {}), QString()); break;
        case 2: QCOMPARE(dialogs().openFileName(nullptr, {}), QString()); break;
        case 3:
            script.setStrictOk(true);
            showInfo(nullptr, QStringLiteral("x"), QStringLiteral("c"));
            break;
        case 4: QCOMPARE(dialogs().saveFileName(nullptr, {}), QString()); break;
        case 5: QVERIFY(!dialogs().chooseColor(nullptr, {}).has_value()); break;
        }
        QVERIFY(script.hadUnexpected());
    }

    // The scripted provider installs itself while it lives and puts back the provider it replaced
    // when destroyed.
    void scriptRestoresTheRealProvider()
    {
        DialogProvider *real = &dialogs();
        {
            ScriptedDialogs script;
            QCOMPARE(&dialogs(), static_cast<DialogProvider *>(&script));
        }
        QCOMPARE(&dialogs(), real);
    }

    // --- the real provider, offscreen ---

    void realMessageBox_data()
    {
        QTest::addColumn<MsgIcon>("icon");
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<MsgResult>("defaultButton");
        QTest::addColumn<int>("boxIcon");
        QTest::newRow("notice") << MsgIcon::Information << MsgButtons::Ok << MsgResult::Ok << int(QMessageBox::Information);
        QTest::newRow("question, No default") << MsgIcon::Question << MsgButtons::YesNo << MsgResult::No << int(QMessageBox::Question);
        QTest::newRow("exit, Yes default") << MsgIcon::Question << MsgButtons::YesNo << MsgResult::Yes << int(QMessageBox::Question);
        QTest::newRow("error") << MsgIcon::Error << MsgButtons::Ok << MsgResult::Ok << int(QMessageBox::Critical);
    }
    // Windows that are not message boxes are ignored. Enter presses the default button, so the
    // result must equal the requested default. The text, including its markup, comes back as
    // given; Error maps to the Critical icon; YesNo gives two buttons and OK gives one.
    void realMessageBox()
    {
        QFETCH(MsgIcon, icon);
        QFETCH(MsgButtons, buttons);
        QFETCH(MsgResult, defaultButton);
        QFETCH(int, boxIcon);
        const QString text = QStringLiteral("Confirma a saida do sistema? <b>");
        QString seenText, seenCaption;
        int seenIcon = -1, seenButtons = -1;
        onModal([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box)
                return;
            seenText = box->text();
            seenCaption = box->windowTitle();
            seenIcon = box->icon();
            seenButtons = int(box->buttons().size());
            QTest::keyClick(box, Qt::Key_Return);   // Enter presses the default button
        });
        const MsgResult result = showMessage(nullptr, {text, QStringLiteral("Sair do sistema de bingo."), icon, buttons, defaultButton});
        QCOMPARE(result, defaultButton);
        QCOMPARE(seenText, text);
        QCOMPARE(seenCaption, QStringLiteral("Sair do sistema de bingo."));
        QCOMPARE(seenIcon, boxIcon);
        QCOMPARE(seenButtons, buttons == MsgButtons::YesNo ? 2 : 1);
    }

    // A box with a short text is still wide enough for its caption in a bold title
    // font, with the title bar's buttons beside it.
    void realMessageBoxShowsItsCaption_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("check digit") << QStringLiteral("O dígito da cartela 4471 é 2")
                                     << QStringLiteral("Cálculo do dígito da cartela");
        QTest::newRow("one word") << QStringLiteral("Sim?") << QStringLiteral("Descrição do prêmio inválida");
        QTest::newRow("long text") << QStringLiteral("Lote/Lançamento já está cadastrado no movimento. Digite outro "
                                                     "lançamento ou outro lote para continuar a validação.")
                                   << QStringLiteral("Lote/Lançamento inválido");
    }
    // The box must be at least as wide as the caption in the bold application font plus six line
    // heights, which leaves room for the title bar's buttons; short texts must not make the box
    // narrower than that.
    void realMessageBoxShowsItsCaption()
    {
        QFETCH(QString, text);
        QFETCH(QString, caption);
        int width = 0;
        onModal([&](QWidget *w) {
            width = w->width();
            QTest::keyClick(w, Qt::Key_Return);
        });
        showInfo(nullptr, text, caption);
        QFont title = QApplication::font();
        title.setBold(true);
        const QFontMetrics metrics(title);
        const int needed = metrics.horizontalAdvance(caption) + 6 * metrics.height();
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 px wide, the caption needs %2").arg(width).arg(needed)));
    }

    // Escape answers No even when Yes is the default.
    void realQuestionEscapeAnswersNo()
    {
        onModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        QVERIFY(!askYesNo(nullptr, QStringLiteral("Apaga?"), QStringLiteral("c"), MsgResult::Yes));
    }

    void realTypedConfirmation_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("result");
        QTest::newRow("small letters upper-cased") << "descartar" << true << "DESCARTAR";
        QTest::newRow("cancelled") << "descartar" << false << "";
    }
    // The confirmation edit upper-cases what is typed. Return gives back the upper-cased text, and
    // Escape gives an empty text even though something was typed. The caption and prompt come from
    // the request.
    void realTypedConfirmation()
    {
        QFETCH(QString, keys);
        QFETCH(bool, accept);
        QFETCH(QString, result);
        QString shown, caption, prompt;
        onModal([&](QWidget *w) {
            auto *edit = w->findChild<QLineEdit *>(QStringLiteral("EditConfirma"));
            auto *label = w->findChild<QLabel *>(QStringLiteral("LabelPrompt"));
            caption = w->windowTitle();
            if (label)
                prompt = label->text();
            if (edit) {
                QTest::keyClicks(edit, keys);
                shown = edit->text();
            }
            QTest::keyClick(w, accept ? Qt::Key_Return : Qt::Key_Escape);
        });
        const QString typed = dialogs().typedConfirmation(
            nullptr, {QStringLiteral("Descartar o movimento"), QStringLiteral("Digite DESCARTAR para confirmar:"), QStringLiteral("DESCARTAR")});
        QCOMPARE(shown, keys.toUpper());
        QCOMPARE(caption, QStringLiteral("Descartar o movimento"));
        QCOMPARE(prompt, QStringLiteral("Digite DESCARTAR para confirmar:"));
        QCOMPARE(typed, result);
    }

    // Upper-casing applies to text already there, to typed keys, to setText and to insert. "ß"
    // becomes "SS", so the text grows to 11 characters and the cursor ends after them.
    void upperCasingEdit()
    {
        QLineEdit edit;
        edit.setText(QStringLiteral("já"));
        setUpperCasing(&edit);
        QCOMPARE(edit.text(), QStringLiteral("JÁ"));
        edit.clear();
        QTest::keyClicks(&edit, QStringLiteral("exclui"));
        QCOMPARE(edit.text(), QStringLiteral("EXCLUI"));
        edit.setText(QStringLiteral("zera tudo"));
        QCOMPARE(edit.text(), QStringLiteral("ZERA TUDO"));
        edit.insert(QStringLiteral("ß"));
        QCOMPARE(edit.text(), QStringLiteral("ZERA TUDOSS"));
        QCOMPARE(edit.cursorPosition(), 11);
    }

    // The file is created so there is one to choose in the other folder. After the dialog closes,
    // the current directory must still be the data folder's, even though the dialog browsed
    // elsewhere.
    void realFileDialogKeepsTheCurrentDirectory()
    {
        TempDataFolder data;
        QTemporaryDir other;
        const QString file = other.filePath(QStringLiteral("Mov.cds"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        bool sawDialog = false;
        onModal([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog)
                return;
            sawDialog = true;
            typeFileName(dialog, file);
            static_cast<QDialog *>(dialog)->accept();
        });
        const QString chosen = dialogs().openFileName(nullptr, {QStringLiteral("Importar"), other.path(), QStringLiteral("Movimento (*.cds)")});
        QVERIFY(sawDialog);
        QCOMPARE(chosen, file);
        QCOMPARE(QDir::currentPath(), QDir(data.path()).canonicalPath());
    }

    // The save dialog returns the typed path without creating the file, and the current directory
    // is unchanged afterwards.
    void realSaveDialogKeepsTheCurrentDirectory()
    {
        TempDataFolder data;
        QTemporaryDir other;
        const QString file = other.filePath(QStringLiteral("Relatorio.pdf"));
        QString caption;
        onModal([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog)
                return;
            caption = dialog->windowTitle();
            typeFileName(dialog, file);
            static_cast<QDialog *>(dialog)->accept();
        });
        const QString chosen = dialogs().saveFileName(nullptr, {QStringLiteral("Salvar"), other.path(), QStringLiteral("PDF (*.pdf)")});
        QCOMPARE(caption, QStringLiteral("Salvar"));
        QCOMPARE(chosen, file);
        QVERIFY(!QFile::exists(file));   // choosing writes nothing
        QCOMPARE(QDir::currentPath(), QDir(data.path()).canonicalPath());
    }

    void realColourChooser_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    // The chooser starts from the requested colour and caption; the callback then picks another.
    // Accepting returns the picked colour, and rejecting returns no value.
    void realColourChooser()
    {
        QFETCH(bool, accept);
        QColor startedFrom;
        QString caption;
        onModal([&](QWidget *w) {
            auto *dialog = qobject_cast<QColorDialog *>(w);
            if (!dialog)
                return;
            startedFrom = dialog->currentColor();
            caption = dialog->windowTitle();
            dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        const std::optional<QColor> chosen = dialogs().chooseColor(nullptr, {QStringLiteral("Cor das letras"), QColor(Qt::yellow)});
        QCOMPARE(startedFrom, QColor(Qt::yellow));
        QCOMPARE(caption, QStringLiteral("Cor das letras"));
        QCOMPARE(chosen.has_value(), accept);
        if (accept)
            QCOMPARE(*chosen, QColor(0x12, 0x34, 0x56));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
