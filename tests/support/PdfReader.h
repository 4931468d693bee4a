#pragma once
// Reads a PDF back for tests, through poppler's command-line tools (pdfinfo,
// pdftotext -bbox, pdftoppm): page count and size, every word with its page and box,
// and a page rasterised. Sizes and boxes are in PDF points (1/72 inch) from the
// page's top-left corner.
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

struct PdfWord {
    int page = 0;   // 0-based
    QRectF box;
    QString text;
};

struct PdfFont {
    QString name;   // as embedded, subset prefix included ("ABCDEF+LiberationSans")
    bool embedded = false;
};

struct PdfDocument {
    bool ok = false;
    QString error;           // why reading failed
    int pageCount = 0;
    QSizeF pageSize;         // of the first page, from pdfinfo
    QList<QSizeF> pageSizes; // of every page, from pdftotext
    QList<PdfWord> words;
    QList<PdfFont> fonts;    // from pdffonts

    // Words of one page, in reading order.
    QList<PdfWord> wordsOn(int page) const;
    // The first word equal to `text` (on `page`, or on any page when -1); a word
    // with page -1 when there is none.
    PdfWord find(const QString &text, int page = -1) const;
    // The text of a page: its words joined by blanks.
    QString pageText(int page) const;
};

PdfDocument readPdf(const QString &path);

// One page (0-based) rasterised at `dotsPerInch`; a null image on failure.
QImage rasterisePdfPage(const QString &path, int page, int dotsPerInch);

// Points to the 1/96-inch pixels and millimetres the reports are drawn in.
inline double pointsToPixels(double pt) { return pt * 96.0 / 72.0; }
inline double pointsToMillimetres(double pt) { return pt * 25.4 / 72.0; }
