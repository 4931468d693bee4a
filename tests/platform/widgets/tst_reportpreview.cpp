// The preview: through the dialog seam (pages as images, one preview at a time), and
// the window itself driven by its controls' names and the operator's keys and wheel:
// paging, zoom, printing and saving.
#include "platform/Fonts.h"
#include "platform/widgets/ReportPreview.h"
#include "platform/widgets/ReportPrint.h"
#include "support/Modal.h"
#include "support/PdfReader.h"
#include "support/ScriptedDialogs.h"
#include "support/NonRegularFiles.h"
#include "support/TempDataFolder.h"
#include "support/TestReports.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A black 100 x 50 box whose place tells the page: 100 px lower on every page.
FunctionReport::PagePainter boxPainter()
{
    // Page n (0-based) gets its box at y = 50 + 100·n, so page 0 fills 50..100 and page 2 fills
    // 250..300. The text above it is 1-based ("Página 1" on page 0), which the printing test reads
    // back from the PDF to tell which page came first.
    return [](QPainter &p, int page) {
        p.fillRect(QRectF(50, 50 + 100 * page, 100, 50), Qt::black);
        kvr::setPageFont(p, QFont(QStringLiteral("Arial"), 12));
        kvr::drawPageText(p, QPointF(50, 40), QStringLiteral("Página %1").arg(page + 1));
    };
}

// The boxes are pure black, gray 0, against a white page. A threshold of 64 out of 255 tells them
// apart with room for antialiased edges.
bool dark(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 64;
}

// Looks a control up by object name anywhere under the window. A missing name is logged with the
// name and the call returns null. Callers that must go on check it with QVERIFY first; the others
// use it at once.
template <typename T>
T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no %s", name);
    return found;
}

// Lists hidden entries too, without "." and "..", in QDir's default name order. savingAsPdf
// compares this list with a sorted copy, so a stray or partial file shows up as a difference.
QStringList folder(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// A preview of `pages` pages, shown and active (so its keys reach it), at the zoom
// chosen in its box.
struct ShownPreview {
    // The members are built in declaration order, so the report exists before the window that is
    // given it. The zoom is chosen only after the window is shown and the controls are found, and
    // focus goes to the page last, which keysTurnPages checks before it moves the focus.
    ShownPreview(int pages, const QString &zoomChoice = QStringLiteral("Página inteira"))
        : report(a4Pixels(), pages, boxPainter()), window(report, QStringLiteral("Relatório"))
    {
        window.show();
        // Activation matters because key clicks are delivered to the focus widget of the active
        // window. A window that never becomes active is only logged, and the test then fails on
        // its own checks.
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the preview did not become active");
        scroll = child<QScrollArea>(&window, "ScrollPagina");
        bar = scroll->verticalScrollBar();
        child<QComboBox>(&window, "ComboZoom")->setCurrentText(zoomChoice);
        scroll->setFocus();
    }
    // One step of the mouse wheel over the page: down (towards the end) or up.
    void wheel(bool down, int delta = QWheelEvent::DefaultDeltasPerStep)
    {
        // The event is built by hand and sent synchronously to the viewport, not queued through
        // the platform. By Qt's convention a negative vertical angle delta scrolls towards the
        // end, so "down" sends -delta. A full step is 120.
        QWidget *viewport = scroll->viewport();
        const QPointF at = QRectF(viewport->rect()).center();
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, down ? -delta : delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }
    // When the whole page fits, the bar's range is 0..0, so atHead and atFoot are then both true.
    bool atHead() const { return bar->value() == bar->minimum(); }
    bool atFoot() const { return bar->value() == bar->maximum(); }

    // Declared before window so that it is built first and destroyed last: the window paints from
    // this report for as long as it lives.
    FunctionReport report;
    kvr::ReportPreview window;
    QScrollArea *scroll = nullptr;
    QScrollBar *bar = nullptr;
};

} // namespace

// Each private slot is one test, run in declaration order. A slot with a _data twin runs once per
// row that the twin adds.
class TestReportPreview : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any test.
    void initTestCase() { kvr::installFontSubstitutions(); }

    void pagesReachTheSeamAsImages()
    {
        // While this object lives, kvr::preview hands its pages to the scripted provider, which
        // records them instead of opening a window.
        ScriptedDialogs dialogs;
        // With 20 px margins, page p's box lands at x 70..170 and y 70 + 100p .. 120 + 100p. The
        // checks below probe its centre, x 120 and y 95 + 100p, for example (120, 295) on page 2.
        const FunctionReport report(a4Pixels(20), 3, boxPainter());
        QVERIFY(kvr::preview(nullptr, report, QStringLiteral("Cartelas"), QStringLiteral("Fundo não encontrado")));
        QCOMPARE(dialogs.previews().size(), 1);
        const ScriptedDialogs::PreviewShown shown = dialogs.previews().first();
        QCOMPARE(shown.caption, QStringLiteral("Cartelas"));
        QCOMPARE(shown.status, QStringLiteral("Fundo não encontrado"));
        QCOMPARE(shown.pageCount, 3);
        QCOMPARE(shown.pages.size(), 3);
        for (int page = 0; page < 3; ++page) {
            const QImage &image = shown.pages[page];
            // 794 × 1123 is A4 at 96 px per inch: 210 mm and 297 mm times 96/25.4, rounded.
            QCOMPARE(image.size(), QSize(794, 1123));
            // The box of this page, 20 px margins included, and not the others'.
            QVERIFY(dark(image, 70 + 50, 70 + 100 * page + 25));
            for (int other = 0; other < 3; ++other)
                if (other != page)
                    QVERIFY(!dark(image, 70 + 50, 70 + 100 * other + 25));
        }
        QVERIFY(!kvr::previewOpen());
    }

    void secondCallWhileOpenReturnsAtOnce()
    {
        ScriptedDialogs dialogs;
        const FunctionReport report(a4Pixels(), 1, boxPainter());
        // Starting as true means the final !inner check proves the nested call really ran and
        // returned false. openInside starts as false, so it proves the callback ran while the
        // first preview was open.
        bool inner = true;
        bool openInside = false;
        dialogs.whilePreviewOpen([&](const ScriptedDialogs::PreviewShown &) {
            openInside = kvr::previewOpen();
            inner = kvr::preview(nullptr, report, QStringLiteral("outra"));
        });
        QVERIFY(kvr::preview(nullptr, report, QStringLiteral("primeira")));
        QVERIFY(openInside);
        QVERIFY(!inner);
        QCOMPARE(dialogs.previews().size(), 1);
        QCOMPARE(dialogs.previews().first().caption, QStringLiteral("primeira"));
        // Closed: the next call shows again.
        QVERIFY(kvr::preview(nullptr, report, QStringLiteral("depois")));
        QCOMPARE(dialogs.previews().size(), 2);
    }

    void routinePaintingAllPagesRunsOnce()
    {
        ScriptedDialogs dialogs;
        int runs = 0;
        // Unlike the per-page painter, this routine paints every page in one run and calls newPage
        // between them. runs counts how many times the preview invoked it.
        const kvr::AllPagesPainter routine = [&](QPainter &p, const std::function<void()> &newPage) {
            ++runs;
            for (int page = 0; page < 2; ++page) {
                if (page > 0)
                    newPage();
                p.fillRect(QRectF(10, 10 + 20 * page, 30, 10), Qt::black);
            }
        };
        // The routine's units are millimetres, here with 10 mm margins. Page 0's box covers 20..50
        // mm by 20..30 mm, and page 1's covers 20..50 mm by 40..50 mm. At 96/25.4 px per mm, the
        // point (35 mm, 45 mm) is white on page 0 and black on page 1.
        QVERIFY(kvr::preview(nullptr, letterMillimetres(10), routine, QStringLiteral("Giro da sorte")));
        QCOMPARE(runs, 1);
        const ScriptedDialogs::PreviewShown shown = dialogs.previews().first();
        QCOMPARE(shown.pageCount, 2);
        const double px = 96 / 25.4;
        QVERIFY(dark(shown.pages[0], int(35 * px), int(25 * px)));
        QVERIFY(!dark(shown.pages[0], int(35 * px), int(45 * px)));
        QVERIFY(dark(shown.pages[1], int(35 * px), int(45 * px)));
    }

    // Without a scripted provider the preview is our modal window, closed by "Fechar".
    void realPreviewIsModalAndReturnsWhenClosed()
    {
        const FunctionReport report(a4Pixels(), 2, boxPainter());
        QString shownTitle;
        QString shownStatus;
        bool modal = false;
        // Called for each modal window that appears. Anything that is not the preview is closed so
        // it cannot block. The preview is read and then closed with its own button, which is what
        // lets kvr::preview return.
        onModal([&](QWidget *window) {
            if (window->objectName() != QLatin1String("ReportPreview")) {
                window->close();
                return;
            }
            modal = true;
            shownTitle = window->windowTitle();
            shownStatus = window->findChild<QLabel *>(QStringLiteral("LabelStatus"))->text();
            window->findChild<QPushButton *>(QStringLiteral("ButtonFechar"))->click();
        });
        QVERIFY(kvr::preview(nullptr, report, QStringLiteral("Cartelas"), QStringLiteral("Fundo ausente")));
        QVERIFY(modal);
        QCOMPARE(shownTitle, QStringLiteral("Cartelas"));
        QCOMPARE(shownStatus, QStringLiteral("Fundo ausente"));
        QVERIFY(!kvr::previewOpen());
    }

    // Only the page shown is painted, when shown; the buttons page through.
    void pagingPaintsOnlyThePageShown()
    {
        // No ScriptedDialogs here: the window is built directly, and report.painted() records
        // which pages the painter was asked for.
        const FunctionReport report(a4Pixels(), 5, boxPainter());
        kvr::ReportPreview window(report, QStringLiteral("Relatório"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *box = child<QSpinBox>(&window, "EditPagina");
        QVERIFY(box);
        QCOMPARE(window.windowTitle(), QStringLiteral("Relatório"));
        QCOMPARE(box->text() + QLatin1Char(' ') + child<QLabel>(&window, "LabelPagina")->text(),
                 QStringLiteral("página 1 de 5"));
        // Painting happens on a later paint event, so QTRY waits for it. The set must hold only
        // page 0 of the 5.
        QTRY_VERIFY(!report.painted().isEmpty());
        QCOMPARE(QSet<int>(report.painted().begin(), report.painted().end()), QSet<int>{0});
        QVERIFY(!child<QPushButton>(&window, "ButtonPrimeira")->isEnabled());
        QVERIFY(!child<QPushButton>(&window, "ButtonAnterior")->isEnabled());

        const struct {
            const char *button;
            int page;
        } steps[] = {{"ButtonUltima", 4}, {"ButtonAnterior", 3}, {"ButtonPrimeira", 0}, {"ButtonProxima", 1}};
        for (const auto &step : steps) {
            QPushButton *b = child<QPushButton>(&window, step.button);
            QVERIFY2(b->isEnabled(), step.button);
            // report is const in this test, and clearing the record is the only change made to it,
            // so each step sees just the pages that its click caused to be painted.
            const_cast<FunctionReport &>(report).forgetPainted();
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(window.currentPage(), step.page);
            QCOMPARE(box->text(), QStringLiteral("página %1").arg(step.page + 1));
            QTRY_VERIFY(report.painted().contains(step.page));
            QCOMPARE(QSet<int>(report.painted().begin(), report.painted().end()), QSet<int>{step.page});
        }
        QTest::mouseClick(child<QPushButton>(&window, "ButtonUltima"), Qt::LeftButton);
        QVERIFY(!child<QPushButton>(&window, "ButtonProxima")->isEnabled());
        QVERIFY(!child<QPushButton>(&window, "ButtonUltima")->isEnabled());

        QTest::mouseClick(child<QPushButton>(&window, "ButtonFechar"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        // The window is a QDialog, and Fechar ends it as accepted.
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    // The keys of a document viewer, wherever the focus is in the window; the page
    // is whole in view, so Page Down and Page Up turn it at once.
    void keysTurnPages_data()
    {
        // focus names the control given focus before the key. All rows use 5 pages at the
        // whole-page zoom.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("from");   // 0-based, of 5 pages
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<int>("to");
        const QString page = QStringLiteral("ScrollPagina");
        QTest::newRow("Page Down") << page << 0 << QKeySequence(Qt::Key_PageDown) << 1;
        // At either end the key leaves the page where it is rather than wrapping.
        QTest::newRow("Page Down on the last page") << page << 4 << QKeySequence(Qt::Key_PageDown) << 4;
        QTest::newRow("Page Up") << page << 2 << QKeySequence(Qt::Key_PageUp) << 1;
        QTest::newRow("Page Up on the first page") << page << 0 << QKeySequence(Qt::Key_PageUp) << 0;
        QTest::newRow("Home") << page << 3 << QKeySequence(Qt::Key_Home) << 0;
        QTest::newRow("End") << page << 1 << QKeySequence(Qt::Key_End) << 4;
        QTest::newRow("Ctrl+Home") << page << 4 << QKeySequence(Qt::CTRL | Qt::Key_Home) << 0;
        QTest::newRow("Ctrl+End") << page << 0 << QKeySequence(Qt::CTRL | Qt::Key_End) << 4;
        // The zoom box keeps its choice: the keys page.
        QTest::newRow("Page Down in the zoom box") << "ComboZoom" << 0 << QKeySequence(Qt::Key_PageDown) << 1;
        QTest::newRow("End in the zoom box") << "ComboZoom" << 0 << QKeySequence(Qt::Key_End) << 4;
        // A QSpinBox steps its value with Page Up and Page Down. Expecting from − 1 rather than a
        // larger step shows the window took the key.
        QTest::newRow("Page Up in the page box") << "EditPagina" << 3 << QKeySequence(Qt::Key_PageUp) << 2;
        QTest::newRow("a page button") << "ButtonProxima" << 1 << QKeySequence(Qt::Key_PageDown) << 2;
    }

    void keysTurnPages()
    {
        QFETCH(QString, focus);
        QFETCH(int, from);
        QFETCH(QKeySequence, key);
        QFETCH(int, to);
        ShownPreview shown(5);
        // The page has the focus when the preview opens.
        QCOMPARE(QApplication::focusWidget(), shown.scroll);
        // The page is set first, and then the focus moves to the target, so the starting page does
        // not depend on the control under test.
        shown.window.showPage(from);
        auto *zoom = child<QComboBox>(&shown.window, "ComboZoom");
        const QString zoomBefore = zoom->currentText();
        QWidget *target = child<QWidget>(&shown.window, qPrintable(focus));
        QVERIFY(target);
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keySequence(target, key);
        QCOMPARE(shown.window.currentPage(), to);
        auto *box = child<QSpinBox>(&shown.window, "EditPagina");
        QVERIFY(box);
        QCOMPARE(box->value(), to + 1);
        QCOMPARE(zoom->currentText(), zoomBefore);
        // After any turn the new page is shown from its top.
        QVERIFY(shown.atHead());
    }

    // A page larger than the view: Page Down goes down it a screen at a time and turns
    // at its foot; Page Up goes back up and shows the previous page from its foot.
    void zoomedPageScrollsBeforeTurning()
    {
        // At 200% an A4 page is taller than the view, so the bar has a range to move through.
        ShownPreview shown(3, QStringLiteral("200%"));
        QVERIFY(shown.bar->maximum() > 0);
        int presses = 0;
        // The cap of 50 presses ends the loop if scrolling stops short of the foot. Every press
        // must scroll further down without leaving page 0.
        while (!shown.atFoot() && presses < 50) {
            const int before = shown.bar->value();
            QTest::keyClick(shown.scroll, Qt::Key_PageDown);
            QCOMPARE(shown.window.currentPage(), 0);
            QVERIFY(shown.bar->value() > before);
            ++presses;
        }
        // At least two presses means the page is more than a screen tall, so scrolling before
        // turning was really exercised.
        QVERIFY(presses >= 2);
        QTest::keyClick(shown.scroll, Qt::Key_PageDown);
        QCOMPARE(shown.window.currentPage(), 1);
        QVERIFY(shown.atHead());
        // Going back lands on the previous page's foot, so the reading order continues upwards.
        QTest::keyClick(shown.scroll, Qt::Key_PageUp);
        QCOMPARE(shown.window.currentPage(), 0);
        QVERIFY(shown.atFoot());
        // From the foot, Page Up scrolls within the page rather than turning it.
        QTest::keyClick(shown.scroll, Qt::Key_PageUp);
        QCOMPARE(shown.window.currentPage(), 0);
        QVERIFY(!shown.atFoot());
        // End shows the last page from its head.
        QTest::keyClick(shown.scroll, Qt::Key_End);
        QCOMPARE(shown.window.currentPage(), 2);
        QVERIFY(shown.atHead());
    }

    // The wheel moves the page, and turns it at the page's edge, one page a step.
    void wheelTurnsThePageAtItsEdge()
    {
        {
            ShownPreview whole(3);
            whole.wheel(true);
            QCOMPARE(whole.window.currentPage(), 1);
            // 60 is half of the 120 in a standard step. The half is held back, and the second half
            // completes a step and turns the page.
            whole.wheel(true, 60);   // half a step (a touchpad): not yet
            QCOMPARE(whole.window.currentPage(), 1);
            whole.wheel(true, 60);
            QCOMPARE(whole.window.currentPage(), 2);
            whole.wheel(true);       // the last page stays
            QCOMPARE(whole.window.currentPage(), 2);
            whole.wheel(false);
            QCOMPARE(whole.window.currentPage(), 1);
        }
        ShownPreview zoomed(2, QStringLiteral("200%"));
        zoomed.wheel(true);
        QCOMPARE(zoomed.window.currentPage(), 0);   // moved down the page
        QVERIFY(!zoomed.atHead());
        // Jumping the bar to its end stands in for wheeling down the whole page. The next step
        // down then turns to page 1.
        zoomed.bar->setValue(zoomed.bar->maximum());
        zoomed.wheel(true);
        QCOMPARE(zoomed.window.currentPage(), 1);
        QVERIFY(zoomed.atHead());
        zoomed.wheel(false);
        QCOMPARE(zoomed.window.currentPage(), 0);
        QVERIFY(zoomed.atFoot());
    }

    // The page-number box: a page typed and Enter shows it; a number that is not a
    // page changes nothing.
    void pageBoxJumpsToThePageTyped_data()
    {
        // page is the 0-based page expected after Enter, starting from page index 1 (the second
        // page).
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("page");   // 0-based, from page 2 of 5
        QTest::newRow("a page") << "4" << 3;
        QTest::newRow("the last") << "5" << 4;
        // Out-of-range, non-numeric and empty entries leave the page as it was (index 1) rather
        // than clamping.
        QTest::newRow("beyond the last") << "9" << 1;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("letters") << "abc" << 1;
        QTest::newRow("nothing") << "" << 1;
    }

    void pageBoxJumpsToThePageTyped()
    {
        QFETCH(QString, typed);
        QFETCH(int, page);
        ShownPreview shown(5);
        // The test starts on page index 1 so that a wrongly accepted entry would show as a change.
        shown.window.showPage(1);
        auto *box = child<QSpinBox>(&shown.window, "EditPagina");
        QVERIFY(box);
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), box);
        // The box is emptied first so the typed text replaces the current number.
        QTest::keySequence(box, QKeySequence::SelectAll);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, typed);
        QCOMPARE(shown.window.currentPage(), 1);   // nothing before Enter
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(shown.window.currentPage(), page);
        QCOMPARE(box->text(), QStringLiteral("página %1").arg(page + 1));
        // Enter in a dialog can trigger its default button. The page box must take it and leave
        // the window open.
        QVERIFY(shown.window.isVisible());
    }

    void keysNamedInTheToolTips()
    {
        ShownPreview shown(2);
        const struct {
            const char *control;
            const char *key;
        } named[] = {{"ButtonPrimeira", "Home"}, {"ButtonAnterior", "Page Up"}, {"ButtonProxima", "Page Down"},
                     {"ButtonUltima", "End"}, {"EditPagina", "Enter"}};
        for (const auto &n : named) {
            const QWidget *control = child<QWidget>(&shown.window, n.control);
            // The control's name is the failure message, so a missing control and a missing key
            // name are both reported against it.
            QVERIFY2(control && control->toolTip().contains(QLatin1String(n.key)), n.control);
        }
    }

    void zoomFitsAndScales()
    {
        const FunctionReport report(a4Pixels(), 2, boxPainter());
        kvr::ReportPreview window(report, QStringLiteral("Relatório"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *zoom = child<QComboBox>(&window, "ComboZoom");
        auto *scroll = child<QScrollArea>(&window, "ScrollPagina");
        // The scroll area's widget is the page itself, and its size follows the zoom.
        QWidget *page = scroll->widget();

        // Opens with the whole page in view.
        QCOMPARE(zoom->currentText(), QStringLiteral("Página inteira"));
        QVERIFY(page->width() <= scroll->viewport()->width());
        // On failure, the message gives the page, viewport, largest viewport and window sizes.
        QVERIFY2(page->height() <= scroll->viewport()->height(), qPrintable(QStringLiteral("%1x%2 in %3x%4 max %5x%6 window %7x%8").arg(page->width()).arg(page->height()).arg(scroll->viewport()->width()).arg(scroll->viewport()->height()).arg(scroll->maximumViewportSize().width()).arg(scroll->maximumViewportSize().height()).arg(window.width()).arg(window.height())));

        // The choice is made with the keyboard, as an operator would. It is bounded by the entry
        // count, so an absent entry fails the QCOMPARE instead of looping.
        auto choose = [&](const QString &choice) {
            zoom->setFocus();
            for (int i = 0; i < zoom->count() && zoom->currentText() != choice; ++i)
                QTest::keyClick(zoom, Qt::Key_Down);
            QCOMPARE(zoom->currentText(), choice);
        };
        choose(QStringLiteral("100%"));
        QCOMPARE(window.zoom(), 1.0);
        const QSize actual = page->size();
        // The page widget is the scaled image plus 24 px around it, with 1 px allowed for
        // rounding. At 100% that is 794 + 24. At 200% it is 2 × 794 + 24 wide and 2 × 1123 + 24
        // tall.
        QVERIFY(std::abs(actual.width() - 24 - 794) <= 1);
        choose(QStringLiteral("200%"));
        QCOMPARE(window.zoom(), 2.0);
        QVERIFY(std::abs(page->width() - 24 - 2 * 794) <= 1);
        QVERIFY(std::abs(page->height() - 24 - 2 * 1123) <= 1);
        // The page image follows the zoom when painted.
        page->repaint();
        QVERIFY(report.painted().contains(0));
    }

    void printing_data()
    {
        QTest::addColumn<QString>("answer");
        // With -1 the PDF must not exist. Otherwise it is the page count the PDF must have.
        QTest::addColumn<int>("pagesPrinted");   // -1: no file
        QTest::addColumn<QString>("message");
        QTest::newRow("no printer") << "none" << -1 << QString::fromUtf8(kvr::kNoPrinterText);
        QTest::newRow("cancelled") << "cancel" << -1 << QString();
        QTest::newRow("all pages") << "pdf" << 4 << QString();
        // The printer's page range is 1-based: pages 2 to 3 are two pages, starting with "Página
        // 2".
        QTest::newRow("pages 2 to 3") << "range" << 2 << QString();
    }

    void printing()
    {
        QFETCH(QString, answer);
        QFETCH(int, pagesPrinted);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("impresso.pdf"));
        ScriptedDialogs dialogs;
        // answer picks the scripted reply to the print request: no printer, a cancelled dialog,
        // printing straight to the PDF, or accepting after the callback below has checked and
        // changed the printer.
        if (answer == QLatin1String("none"))
            dialogs.noPrinter();
        else if (answer == QLatin1String("cancel"))
            dialogs.cancelPrint();
        else if (answer == QLatin1String("pdf"))
            dialogs.printToPdf(path);
        else
            dialogs.confirmPrint([path](QPrinter &printer) {
                // What the dialog was offered: one copy, all pages, full page, high resolution.
                QCOMPARE(printer.copyCount(), 1);
                QCOMPARE(printer.printRange(), QPrinter::AllPages);
                QVERIFY(printer.fullPage());
                QVERIFY(printer.resolution() >= 300);
                // The dialog's answer is stood in for by redirecting output to the PDF and
                // narrowing the range, the way an operator's choice would come back through the
                // printer.
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(path);
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(2, 3);
            });
        const FunctionReport report(letterMillimetres(), 4, boxPainter());
        kvr::ReportPreview window(report, QStringLiteral("Relatório"));
        window.show();
        QTest::mouseClick(child<QPushButton>(&window, "ButtonImprimir"), Qt::LeftButton);

        // Zero unused answers means the scripted reply was consumed, so the print dialog was
        // really asked.
        QCOMPARE(dialogs.unusedAnswers(), 0);
        QCOMPARE(dialogs.lastMessage().text, message);
        if (pagesPrinted < 0) {
            QVERIFY(!QFileInfo::exists(path));
        } else {
            const PdfDocument pdf = readPdf(path);
            QVERIFY2(pdf.ok, qPrintable(pdf.error));
            QCOMPARE(pdf.pageCount, pagesPrinted);
            // The box painter writes the 1-based page number, so the first PDF page names the
            // first page printed.
            const int first = answer == QLatin1String("range") ? 2 : 1;
            QCOMPARE(pdf.pageText(0), QStringLiteral("Página %1").arg(first));
        }
        // Printing, whatever its outcome, leaves the preview open.
        QVERIFY(window.isVisible());
    }

    void savingAsPdf_data()
    {
        QTest::addColumn<QString>("chosen");      // in a temporary folder; empty: dialog cancelled
        // A row's cancelAtPage of 2 means Cancel is clicked while the second page, index 1, is
        // written.
        QTest::addColumn<int>("cancelAtPage");    // the operator cancels the progress; 0: never
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("errorShown");
        QTest::newRow("new file") << "relatorio.pdf" << 0 << true << false;
        QTest::newRow("name without .pdf") << "relatorio" << 0 << true << false;
        QTest::newRow("existing file replaced") << "velho.pdf" << 0 << true << false;
        QTest::newRow("dialog cancelled") << "" << 0 << false << false;
        QTest::newRow("progress cancelled") << "velho.pdf" << 2 << false << false;
        QTest::newRow("a folder where the file should be") << "pasta.pdf" << 0 << false << true;
    }

    void savingAsPdf()
    {
        QFETCH(QString, chosen);
        QFETCH(int, cancelAtPage);
        QFETCH(bool, written);
        QFETCH(bool, errorShown);
        QTemporaryDir dir;
        {
            QFile old(dir.filePath(QStringLiteral("velho.pdf")));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pasta.pdf")));
        const QStringList before = folder(dir.path());

        ScriptedDialogs dialogs;
        // An empty name scripts a cancelled chooser.
        dialogs.chooseSaveFile(chosen.isEmpty() ? QString() : dir.filePath(chosen));
        kvr::ReportPreview *shown = nullptr;
        const FunctionReport report(a4Pixels(), 4, [&](QPainter &p, int page) {
            boxPainter()(p, page);
            // The operator presses Cancel in the progress window while page 2 is written.
            if (page + 1 == cancelAtPage && shown && p.device()->devType() != QInternal::Image) {
                auto *progress = shown->findChild<QProgressDialog *>(QStringLiteral("ProgressRelatorio"));
                QVERIFY(progress);
                QPushButton *cancel = progress->findChild<QPushButton *>();
                QVERIFY(cancel);
                cancel->click();
            }
        });
        kvr::ReportPreview window(report, QStringLiteral("Relatório"));
        shown = &window;
        window.show();
        QTest::mouseClick(child<QPushButton>(&window, "ButtonSalvarPdf"), Qt::LeftButton);

        QCOMPARE(dialogs.unusedAnswers(), 0);
        // The chooser offers a PDF named after the window.
        const ScriptedDialogs::Request asked = dialogs.requests().first();
        QCOMPARE(asked.kind, ScriptedDialogs::Kind::SaveFile);
        // The suggested path ends in the window title plus ".pdf". The directory field carries the
        // whole suggested path, and the failure message shows it.
        QVERIFY2(asked.file.directory.endsWith(QStringLiteral("/Relatório.pdf")), qPrintable(asked.file.directory));
        QVERIFY(asked.file.filter.contains(QLatin1String("*.pdf")));
        QCOMPARE(dialogs.lastMessage().icon == kvr::MsgIcon::Error, errorShown);
        if (errorShown)
            QVERIFY(dialogs.lastMessage().text.contains(QDir::toNativeSeparators(dir.filePath(chosen))));
        QStringList expected = before;
        if (written) {
            // A name without ".pdf" is saved with the extension added: "relatorio" becomes
            // "relatorio.pdf".
            const QString file = chosen.endsWith(QLatin1String(".pdf")) ? chosen : chosen + QStringLiteral(".pdf");
            QCOMPARE(readPdf(dir.filePath(file)).pageCount, 4);
            QVERIFY(child<QLabel>(&window, "LabelStatus")->text().contains(file));
            if (!expected.contains(file))
                expected.append(file);
            expected.sort();
        } else {
            // A cancelled chooser, a cancelled progress and a failed write all leave the earlier
            // file's bytes as they were.
            QFile old(dir.filePath(QStringLiteral("velho.pdf")));
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("old"));
        }
        // The before-list plus at most the written file must be the whole folder, so any temporary
        // or partial file fails this check.
        QCOMPARE(folder(dir.path()), expected);   // nothing partial left behind
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("pasta.pdf"))).isDir());
    }

    // A PDF saved into the data folder where a link or a pipe stands: refused with a
    // message naming it; the link, its target or the pipe stay as they were, and no
    // partial file is left.
    void savingAsPdfNeverWritesThroughALink_data() { addUnsafeTargetRows(); }
    // unsafe indexes one of the rows added by addUnsafeTargetRows, and each row names a kind of
    // target placed at the path.
    void savingAsPdfNeverWritesThroughALink()
    {
        QFETCH(int, unsafe);
        TempDataFolder data;
        const QString path = data.filePath(QStringLiteral("Relatório.pdf"));
        // The chosen path is made to hold the unsafe target before the save is attempted, and the
        // test checks it was really placed.
        const LaidTarget laid(UnsafeTarget(unsafe), path);
        QVERIFY(laid.laid());
        ScriptedDialogs dialogs;
        dialogs.chooseSaveFile(path);
        const FunctionReport report(a4Pixels(), 2, boxPainter());
        kvr::ReportPreview window(report, QStringLiteral("Relatório"));
        window.show();
        QTest::mouseClick(child<QPushButton>(&window, "ButtonSalvarPdf"), Qt::LeftButton);
        QCOMPARE(dialogs.lastMessage().icon, kvr::MsgIcon::Error);
        QVERIFY2(dialogs.lastMessage().text.contains(path), qPrintable(dialogs.lastMessage().text));
        // changed() describes anything that differs from what was placed. An empty result means
        // the link, its target or the pipe are untouched.
        QVERIFY2(laid.changed().isEmpty(), qPrintable(laid.changed()));
        // The System flag also lists special files and broken links, so the folder must hold
        // exactly the one placed entry and nothing written beside it.
        QCOMPARE(QDir(data.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Relatório.pdf")});
    }
};

// Supplies main and the QApplication the widgets need, then runs the slots above. The moc include
// follows because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
