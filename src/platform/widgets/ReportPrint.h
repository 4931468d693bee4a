#pragma once
// Printing a report on a QPrinter, and the two operator actions of the preview
// ("Imprimir" and "Salvar PDF"), usable from any window.
#include "platform/Report.h"

class QPrinter;
class QWidget;

namespace kvr {

// Sets the printer up for the report: high-resolution printers keep theirs; full
// page (the layer places the margins), the report's paper and orientation, one
// copy, all pages.
void setUpPrinter(QPrinter &printer, const ReportLayout &layout, int pageCount);

// Prints the pages the printer's range names (all by default), one page at a time.
// Throws Error with a message for the operator when the printer cannot start.
void printReport(const Report &report, QPrinter &printer);
// The same with progress: returns false when `progress` stopped it (the job is
// aborted).
bool printReport(const Report &report, QPrinter &printer, const PageProgress &progress);

// "Imprimir": the print dialog through the seam (a high-resolution, full-page
// printer; one copy and all pages offered), then the pages with a progress window
// that can cancel. No printer: a message that says so and points to "Salvar PDF".
void printWithDialog(QWidget *parent, const Report &report);

// "Salvar PDF": the save-file chooser through the seam, then the PDF with a progress
// window that can cancel. A failure is shown; a cancelled or failed save leaves no
// partial file and an existing file untouched. Returns the path written, or an empty
// text.
QString savePdfWithDialog(QWidget *parent, const Report &report, const QString &suggestedName = {});

inline constexpr const char *kNoPrinterText =
    "Não há impressora instalada neste computador. Use \"Salvar PDF\" para guardar o relatório "
    "e imprima-o em outro computador.";

} // namespace kvr
