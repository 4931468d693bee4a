/*
 * Tests of Form's behaviour, run on SampleForm: a window of three edits, a button and a combo box
 * that records in public fields what happens to it. Each slot shows the form active, drives it
 * with QTest keys, clicks and timers, and then compares the recorded events, the activation count,
 * the focus widget or the geometry with what the form must do. ScriptedDialogs records the message
 * boxes shown, so their texts and caption can be compared. FocusOutCounter confirms that the focus
 * really left an edit before the exit-handler events are judged. The data-driven slots share the
 * enterKeys table, so that Return and keypad Enter are both tried.
 */
#include "ui/Form.h"
#include "ui/FormServices.h"
#include "platform/Error.h"
#include "platform/FailureText.h"
#include "support/Modal.h"
#include "support/ScriptedDialogs.h"
#include "support/WindowPlace.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <stdexcept>

namespace {

// A window as the program's windows are: three edits and a button, each named.
class SampleForm final : public Form {
public:
    // The object names matter: edit() and button() find their children by name, and focusExit
    // finds the combo box by ComboPremio.
    explicit SampleForm(QWidget *parent = nullptr)
        : Form(parent)
    {
        setObjectName(QStringLiteral("FormSample"));
        auto *layout = new QVBoxLayout(this);
        for (const char *name : {"EditA", "EditB", "EditC"}) {
            auto *edit = new QLineEdit(this);
            edit->setObjectName(QLatin1String(name));
            layout->addWidget(edit);
        }
        auto *button = new QPushButton(QStringLiteral("Sai"), this);
        button->setObjectName(QStringLiteral("ButtonSai"));
        layout->addWidget(button);
        auto *combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("ComboPremio"));
        combo->addItems({QStringLiteral("Única"), QStringLiteral("Dupla chance")});
        layout->addWidget(combo);
        // Each click appends "Sai" to events, so tests can check both whether the button acted and
        // in what order it acted relative to exit handlers.
        connect(button, &QPushButton::clicked, this, [this] { events << QStringLiteral("Sai"); });
        resize(300, 240);
    }

    // Returns null when no QLineEdit of the form has that name.
    QLineEdit *edit(const char *name) const { return findChild<QLineEdit *>(QLatin1String(name)); }
    QPushButton *button() const { return findChild<QPushButton *>(QStringLiteral("ButtonSai")); }

    // activations counts the calls of FormActivate. failActivation makes it throw after counting,
    // so a failed activation still counts as one.
    int activations = 0;
    bool failActivation = false;
    QStringList events;

protected:
    void FormActivate() override
    {
        ++activations;
        if (failActivation)
            throw std::runtime_error("Arquivo de dados não encontrado.");
    }
};

// Counts the focus-out events a widget receives, whatever their reason.
class FocusOutCounter : public QObject {
public:
    // Installs itself as a filter on the widget when constructed. It has no parent, so its scope
    // decides its life, as on focusExit's stack.
    explicit FocusOutCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Adds 1 for each FocusOut and 0 for anything else. Returning false lets the widget handle
        // every event as usual.
        count += event->type() == QEvent::FocusOut;
        return false;
    }
};

// The two Enter keys, as a table of cases.
void enterKeys()
{
    // The columns are int because the key and the modifiers are cast back when fetched. Keypad
    // Enter is sent with KeypadModifier, as a keypad press carries it.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

// Shows the window and makes it the active one, as on a desktop.
bool showActive(QWidget *window)
{
    window->show();
    // Both calls ask for activation. The return value reports whether the window did become active
    // within the wait, and callers wrap it in QVERIFY.
    QApplication::setActiveWindow(window);
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace

class TestForm : public QObject {
    Q_OBJECT
private slots:
    // Activation runs once for each show from hidden and on an explicit activate(). It does not
    // run on a repeated show() or when the window becomes active again after a message box.
    void activationRunsOnEachShowAndOnRequest()
    {
        SampleForm form;
        QCOMPARE(form.activations, 0);
        QVERIFY(showActive(&form));
        QCOMPARE(form.activations, 1);
        form.show();   // already shown: nothing
        QCOMPARE(form.activations, 1);

        // A message box over the window, and the window active again: no activation.
        QVERIFY(showMessageBox(&form));
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.activations, 1);

        form.activate();   // a preview it opened returned
        QCOMPARE(form.activations, 2);

        form.hide();
        QCOMPARE(form.activations, 2);
        QVERIFY(showActive(&form));
        QCOMPARE(form.activations, 3);
    }

    void activationFromTheMainWindowsExec()
    {
        SampleForm form;
        // The zero-delay timer fires only once exec() has started its event loop, so exec() has
        // already shown the window and run activation once before the reject ends it.
        QTimer::singleShot(0, &form, [&] { form.reject(); });
        form.exec();
        QCOMPARE(form.activations, 1);
    }

    void aFailedActivationIsShownAndTheWindowStays()
    {
        // Created before the form is shown, so the message caused by the throwing FormActivate is
        // captured. The expected text comes from unexpectedFailureText for the same exception.
        ScriptedDialogs dialogs;
        SampleForm form;
        form.failActivation = true;
        QVERIFY(showActive(&form));
        QCOMPARE(dialogs.messageTexts(),
                 QStringList{kvr::unexpectedFailureText(std::runtime_error("Arquivo de dados não encontrado."))});
        QCOMPARE(dialogs.lastMessage().caption, QStringLiteral(" KVR4471 "));
        QVERIFY(form.isVisible());
    }

    void escapeDoesNotClose()
    {
        SampleForm form;
        QVERIFY(showActive(&form));
        form.edit("EditA")->setFocus();
        QSignalSpy rejected(&form, &QDialog::rejected);
        // Escape is sent both to the focused edit and to the form itself; neither may reject the
        // dialog.
        QTest::keyClick(form.edit("EditA"), Qt::Key_Escape);
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(form.isVisible());
        QCOMPARE(rejected.count(), 0);
    }

    // Enter in an edit presses no button, not even one made default or added after
    // the window was shown; Enter on the button that has the focus presses it.
    void enterInAnEditPressesNoButton_data() { enterKeys(); }
    // A button made default before the show and an autoDefault one added after it must both have
    // lost these flags. Then Enter in an edit neither clicks, closes nor changes the text, while
    // Enter on the focused button clicks it.
    void enterInAnEditPressesNoButton()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        SampleForm form;
        form.button()->setDefault(true);
        QVERIFY(showActive(&form));
        auto *panel = new QWidget(&form);
        auto *later = new QPushButton(QStringLiteral("Grava"), panel);
        later->setAutoDefault(true);
        connect(later, &QPushButton::clicked, &form, [&] { form.events << QStringLiteral("Grava"); });
        panel->show();
        for (QPushButton *button : form.findChildren<QPushButton *>()) {
            QVERIFY2(!button->isDefault(), qPrintable(button->text()));
            QVERIFY2(!button->autoDefault(), qPrintable(button->text()));
        }

        QLineEdit *edit = form.edit("EditA");
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("17"));
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(form.events, QStringList());
        QVERIFY(form.isVisible());
        QCOMPARE(edit->text(), QStringLiteral("17"));

        form.button()->setFocus();
        QTest::keyClick(form.button(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(form.events, QStringList{QStringLiteral("Sai")});
    }

    void aMessageBoxOverAFormKeepsItsDefaultButton()
    {
        SampleForm form;
        QVERIFY(showActive(&form));
        // Checks that the form's handling of default buttons does not reach a QMessageBox opened
        // over it. The key is sent from a zero timer so that it arrives while exec() runs, and
        // Return picks the box's default No.
        QMessageBox box(QMessageBox::Question, QStringLiteral("c"), QStringLiteral("Apaga?"), QMessageBox::Yes | QMessageBox::No, &form);
        box.setDefaultButton(QMessageBox::No);
        QMessageBox::StandardButton pressed = QMessageBox::NoButton;
        QTimer::singleShot(0, &box, [&] {
            QTest::keyClick(&box, Qt::Key_Return);
        });
        box.exec();
        pressed = box.standardButton(box.clickedButton());
        QCOMPARE(pressed, QMessageBox::No);
    }

    void enterMovesOnAsTab_data() { enterKeys(); }
    // Only edits passed to enterAsTab move on with Enter. EditC did not ask, so Enter there keeps
    // the focus, and no Enter presses the button.
    void enterMovesOnAsTab()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        SampleForm form;
        enterAsTab(form.edit("EditA"));
        enterAsTab(form.edit("EditB"));
        QVERIFY(showActive(&form));
        form.edit("EditA")->setFocus();
        QTest::keyClicks(form.edit("EditA"), QStringLiteral("5"));
        QTest::keyClick(form.edit("EditA"), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QApplication::focusWidget(), form.edit("EditB"));
        QTest::keyClick(form.edit("EditB"), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QApplication::focusWidget(), form.edit("EditC"));
        // An edit that did not ask keeps Enter: the focus stays.
        QTest::keyClick(form.edit("EditC"), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QApplication::focusWidget(), form.edit("EditC"));
        QCOMPARE(form.edit("EditA")->text(), QStringLiteral("5"));
        QCOMPARE(form.events, QStringList());
    }

    // How the focus leaves the edit, and whether the exit handler runs.
    void focusExit_data()
    {
        // how names a way of leaving the edit, and events is what must be recorded. Ways that move
        // the focus within the form run the exit handler. Ways that take it to a message box, a
        // popup, the combo list or another window do not.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("events");
        const QStringList exit{QStringLiteral("exit")};
        QTest::newRow("Tab") << "tab" << exit;
        QTest::newRow("Enter as Tab") << "enter" << exit;
        QTest::newRow("click on another edit") << "click edit" << exit;
        // The exit handler runs before the button's click handler, so its "exit" comes first.
        QTest::newRow("click on a button: before it acts") << "click button" << QStringList{QStringLiteral("exit"), QStringLiteral("Sai")};
        QTest::newRow("set by code") << "code" << exit;
        QTest::newRow("message box") << "message box" << QStringList();
        QTest::newRow("popup menu") << "popup" << QStringList();
        QTest::newRow("combo box list") << "combo" << QStringList();
        QTest::newRow("another window") << "deactivate" << QStringList();
    }
    // EditA gets Enter-as-Tab and an exit handler. The counter is installed only after the focus
    // is set, so only the focus-out caused by the case is counted.
    void focusExit()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, events);
        SampleForm form;
        QLineEdit *edit = form.edit("EditA");
        enterAsTab(edit);
        onFocusExit(edit, [&] { form.events << QStringLiteral("exit"); });
        QVERIFY(showActive(&form));
        edit->setFocus();
        QCOMPARE(QApplication::focusWidget(), edit);
        FocusOutCounter focusOut(edit);

        if (how == QLatin1String("tab")) {
            QTest::keyClick(edit, Qt::Key_Tab);
        } else if (how == QLatin1String("enter")) {
            QTest::keyClick(edit, Qt::Key_Return);
        } else if (how == QLatin1String("click edit")) {
            QTest::mouseClick(form.edit("EditC"), Qt::LeftButton);
        } else if (how == QLatin1String("click button")) {
            QTest::mouseClick(form.button(), Qt::LeftButton);
        } else if (how == QLatin1String("code")) {
            form.edit("EditB")->setFocus();
        } else if (how == QLatin1String("message box")) {
            // Shown from a timer, as a check that runs by itself would show it.
            bool boxHadFocus = false;
            bool done = false;
            // done lets QTRY_VERIFY wait until the timer has fired and the modal box has returned.
            QTimer::singleShot(0, &form, [&] {
                boxHadFocus = showMessageBox(&form);
                done = true;
            });
            QTRY_VERIFY(done);
            QVERIFY(boxHadFocus);
        } else if (how == QLatin1String("popup")) {
            QMenu menu(&form);
            menu.addAction(QStringLiteral("Copiar"));
            menu.popup(edit->mapToGlobal(QPoint(2, 2)));
            // Waits until the menu is the active popup, so the focus has moved before the menu
            // closes.
            QTRY_VERIFY(QApplication::activePopupWidget() == &menu);
            menu.close();
        } else if (how == QLatin1String("combo")) {
            auto *combo = form.findChild<QComboBox *>(QStringLiteral("ComboPremio"));
            combo->showPopup();
            QTRY_VERIFY(QApplication::activePopupWidget());
            combo->hidePopup();
        } else if (how == QLatin1String("deactivate")) {
            // A separate top-level window; making it active takes the focus from the form.
            QWidget other;
            QVERIFY(showActive(&other));
        }
        // Without this check, an empty events list could pass even when the focus never left.
        QVERIFY(focusOut.count > 0);   // the focus did leave the edit
        QCOMPARE(form.events, events);
    }

    // A handler that refuses the exit keeps the focus, and the click that tried to
    // take it does nothing; the next click, once the value is good, goes through.
    void aRefusedExitStopsTheClick()
    {
        SampleForm form;
        QLineEdit *edit = form.edit("EditA");
        // The handler refuses by giving the focus back to the edit while the edit is empty.
        onFocusExit(edit, [&] {
            if (edit->text().isEmpty()) {
                form.events << QStringLiteral("refused");
                edit->setFocus();
            }
        });
        QVERIFY(showActive(&form));
        edit->setFocus();
        QTest::mouseClick(form.button(), Qt::LeftButton);
        QCOMPARE(form.events, QStringList{QStringLiteral("refused")});
        QCOMPARE(QApplication::focusWidget(), edit);
        // The refused click must not leave the button held down.
        QVERIFY(!form.button()->isDown());

        QTest::keyClicks(edit, QStringLiteral("12"));
        // With "12" in the edit the handler does nothing, so this click takes the focus and the
        // button emits clicked.
        QTest::mouseClick(form.button(), Qt::LeftButton);
        QCOMPARE(form.events, QStringList({QStringLiteral("refused"), QStringLiteral("Sai")}));
        QCOMPARE(QApplication::focusWidget(), form.button());
    }

    void aFailingExitHandlerIsShown()
    {
        ScriptedDialogs dialogs;
        SampleForm form;
        // A kvr::Error thrown from an exit handler is shown with its own message. The
        // runtime_error in the activation test was shown through unexpectedFailureText instead.
        onFocusExit(form.edit("EditA"), [] { throw kvr::Error(QStringLiteral("Número inválido.")); });
        QVERIFY(showActive(&form));
        form.edit("EditA")->setFocus();
        QTest::mouseClick(form.button(), Qt::LeftButton);
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("Número inválido.")});
    }

    // A window opened again opens where it opened the first time, however it was
    // hidden, also when the window that opens it was moved meanwhile and when the
    // operator moved it away: Qt would place it anew each time (on a desktop, by a
    // guess of the frame's size the first time and by the real size later, a title
    // bar lower), and a click by position would land elsewhere. Its test on a
    // desktop, where the window manager frames the window, is ui_form_onDesktop.
    void reopensWhereItOpenedFirst_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("movedAway");
        QTest::newRow("closed") << "close" << false;
        QTest::newRow("hidden by the program") << "hide" << false;
        QTest::newRow("accepted (done)") << "accept" << false;
        QTest::newRow("rejected") << "reject" << false;
        QTest::newRow("moved away, then closed") << "close" << true;
    }
    void reopensWhereItOpenedFirst()
    {
        QFETCH(QString, how);
        QFETCH(bool, movedAway);
        // principal is the form's parent. Moving it between showings checks that the form's place
        // does not follow it.
        QWidget principal;
        principal.resize(700, 500);
        principal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principal));
        SampleForm form(&principal);
        const auto hide = [&] {
            if (how == QLatin1String("close"))
                form.close();
            else if (how == QLatin1String("hide"))
                form.hide();
            else if (how == QLatin1String("accept"))
                form.accept();
            else
                form.reject();
        };

        form.show();
        // On a desktop placedOnScreen also waits for the frame, so the frame recorded next is the
        // final one.
        QVERIFY2(placedOnScreen(&form), "not shown, or not framed by the window manager within 5 s");
        const QRect inside = form.geometry();
        const QRect frame = frameOnScreen(&form);
        if (movedAway) {
            form.move(form.pos() + QPoint(60, 40));
            // QTRY_ because the window system may apply the move after move() returns.
            QTRY_COMPARE(form.geometry(), inside.translated(60, 40));
        }
        hide();
        QVERIFY(!form.isVisible());
        // Two reopenings, each after the parent moved again, must both give back the geometry and
        // frame of the first showing.
        for (int vez = 0; vez < 2; ++vez) {
            principal.move(principal.pos() + QPoint(30, 20));
            form.show();
            QVERIFY2(placedOnScreen(&form), "not shown, or not framed by the window manager within 5 s");
            // QTRY_ again, since the geometry may settle only after the window is mapped.
            QTRY_COMPARE(form.geometry(), inside);
            QCOMPARE(frameOnScreen(&form), frame);
            hide();
            QVERIFY(!form.isVisible());
        }
    }
};

QTEST_MAIN(TestForm)
#include "tst_form.moc"
