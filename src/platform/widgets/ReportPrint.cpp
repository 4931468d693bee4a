/*
 * Prints reports and saves them as PDF for the operator. printReport maps the printer's page range
 * to 0-based pages, then paints each page between newPage calls, asking an optional progress
 * callback after every page whether to go on. printWithDialog and savePdfWithDialog run the
 * dialogs seam first, then do the work inside a PageProgressWindow whose callback pumps events so
 * Cancel can be pressed. Both show failures to the operator instead of throwing.
 */
#include "platform/widgets/ReportPrint.h"

#include "platform/DataFolder.h"
#include "platform/Error.h"
#include "platform/widgets/Dialogs.h"
#include "platform/FailureText.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>

namespace kvr {

namespace {

// A progress window that can cancel, shown when the work takes a moment.
class PageProgressWindow {
public:
    PageProgressWindow(QWidget *parent, const QString &caption, const QString &verb, int total)
        : m_dialog(parent), m_verb(verb)
    {
        m_dialog.setObjectName(QStringLiteral("ProgressRelatorio"));
        m_dialog.setWindowTitle(caption);
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setCancelButtonText(QStringLiteral("Cancelar"));
        // The window appears only if the work is still running after 400 milliseconds, so short
        // jobs show nothing.
        m_dialog.setMinimumDuration(400);
        m_dialog.setAutoClose(false);
        // With auto close and reset off, reaching the last page leaves the dialog and its
        // cancelled state alone until the window is destroyed.
        m_dialog.setAutoReset(false);
        m_dialog.setRange(0, total);
        m_dialog.setLabelText(text(0, total));
        m_dialog.setValue(0);
    }

    PageProgress callback()
    {
        // The callback holds this window by pointer, so it is only called while the window is
        // alive, within the caller's scope.
        return [this](int done, int total) {
            m_dialog.setLabelText(text(done, total));
            m_dialog.setValue(done);   // lets the events in, Cancel included
            QApplication::processEvents();
            // Returning false tells the printing loop to stop.
            return !m_dialog.wasCanceled();
        };
    }

private:
    QString text(int done, int total) const
    {
        // The text names the page about to be done: after 2 of 5, "página 3 de 5"; after the last,
        // the minimum keeps it at "5 de 5".
        return QStringLiteral("%1 página %2 de %3...").arg(m_verb).arg(std::min(done + 1, total)).arg(total);
    }

    QProgressDialog m_dialog;
    QString m_verb;
};

} // namespace

void setUpPrinter(QPrinter &printer, const ReportLayout &layout, int pageCount)
{
    printer.setPageLayout(layout.pageLayout());
    printer.setFullPage(true);
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);
    // Together with AllPages, the range is cleared so the dialog offers no leftover pages.
    printer.setFromTo(0, 0);
    Q_UNUSED(pageCount);
}

void printReport(const Report &report, QPrinter &printer)
{
    printReport(report, printer, {});
}

bool printReport(const Report &report, QPrinter &printer, const PageProgress &progress)
{
    const ReportLayout layout = report.layout();
    const int pages = std::max(1, report.pageCount());
    int first = 0;
    int last = pages - 1;
    // The printer's pages count from 1 and 0 means no limit. Example with 5 pages: from 3 to 0
    // gives pages 2 to 4; from 2 to 9 gives pages 1 to 4.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage() - 1, 0, pages - 1);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : pages - 1, first, pages - 1);
    }
    // Set again because the print dialog may have changed it.
    printer.setFullPage(true);

    // The printing system says nothing of why: what to do is the same whatever it was.
    const QString whatToDo = QStringLiteral("Verifique se a impressora está ligada, conectada e com papel e tente de "
                                            "novo, ou use \"Salvar PDF\" e imprima o arquivo em outro computador.");
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(QStringLiteral("Não foi possível iniciar a impressão em \"%1\": a impressora não aceitou o "
                                   "trabalho. %2").arg(printer.printerName(), whatToDo));
    const int total = last - first + 1;
    for (int page = first; page <= last; ++page) {
        // Each page after the first needs a new sheet; a failed one ends the painter before
        // throwing so the job is not left half open.
        if (page > first && !printer.newPage()) {
            painter.end();
            throw Error(QStringLiteral("A impressão falhou na página %1: a impressora não aceitou a página. %2")
                            .arg(page + 1).arg(whatToDo));
        }
        // Save and restore keep one page's transforms and pens from reaching the next.
        painter.save();
        preparePainter(painter, layout, printer);
        report.paintPage(painter, page);
        painter.restore();
        if (progress && !progress(page - first + 1, total)) {
            // The job is aborted before the painter ends, so a cancelled print is not sent to the
            // printer.
            printer.abort();
            painter.end();
            return false;
        }
    }
    // end is where the job is finished and handed over, so its failure means the pages did not all
    // go out.
    if (!painter.end())
        throw Error(QStringLiteral("A impressão não pôde ser concluída: a impressora não aceitou todas as páginas. %1")
                        .arg(whatToDo));
    return true;
}

void printWithDialog(QWidget *parent, const Report &report)
{
    const int pages = std::max(1, report.pageCount());
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, report.layout(), pages);
    const PrintChoice choice = dialogs().printDialog(parent, printer, pages);
    if (choice == PrintChoice::NoPrinter) {
        showInfo(parent, QString::fromUtf8(kNoPrinterText), QStringLiteral("Imprimir"));
        return;
    }
    // Any other choice is the operator cancelling, which needs no message.
    if (choice != PrintChoice::Print)
        return;
    printer.setFullPage(true);
    try {
        // The progress window lives inside the try, so it is gone before an error box is shown.
        PageProgressWindow progress(parent, QStringLiteral("Imprimir"), QStringLiteral("Imprimindo"), pages);
        printReport(report, printer, progress.callback());
    } catch (const Error &e) {
        showError(parent, e.message());
    } catch (const std::exception &e) {
        showError(parent, unexpectedFailureText(e));
    }
}

QString savePdfWithDialog(QWidget *parent, const Report &report, const QString &suggestedName)
{
    FileRequest request;
    request.caption = QStringLiteral("Salvar PDF");
    // Giving the suggested name with the folder makes the chooser open there with that name filled
    // in.
    request.directory = suggestedName.isEmpty() ? DataFolder::dir() : DataFolder::dir() + QLatin1Char('/') + suggestedName;
    request.filter = QStringLiteral("Arquivos PDF (*.pdf)");
    QString path = dialogs().saveFileName(parent, request);
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).suffix().isEmpty()) {
        // The chooser returned a name without a suffix, so a file at the path with ".pdf" added is
        // asked about here.
        path += QStringLiteral(".pdf");
        if (QFileInfo::exists(path)
            && !askYesNo(parent, QStringLiteral("O arquivo \"%1\" já existe. Substitui?").arg(QDir::toNativeSeparators(path)),
                         QStringLiteral("Salvar PDF")))
            return {};
    }
    try {
        PageProgressWindow progress(parent, QStringLiteral("Salvar PDF"), QStringLiteral("Gravando"),
                                    std::max(1, report.pageCount()));
        if (!writePdf(report, path, progress.callback()))
            return {};
    } catch (const Error &e) {
        showError(parent, e.message());
        return {};
    } catch (const std::exception &e) {
        // A page that failed to paint: the temporary file is gone with it.
        showError(parent, unexpectedFailureText(e));
        return {};
    }
    return path;
}

} // namespace kvr
