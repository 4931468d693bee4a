/*
 * Reads a PDF through poppler's command-line tools, each run as a child process. readPdf calls
 * pdfinfo, then pdftotext -bbox, then pdffonts, and stops at the first failure with doc.error set
 * and ok left false. The PdfDocument queries only filter the word list collected here.
 * rasterisePdfPage renders one page to a PNG in a temporary folder.
 */
#include "support/PdfReader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

bool run(const QString &program, const QStringList &arguments, QByteArray *out, QString *error)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that runs past 120 s, crashes or exits non-zero counts as a failure. The message
    // keeps the command line and the tool's standard error.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *error = QStringLiteral("%1 %2 failed: %3 %4")
                     .arg(program, arguments.join(QLatin1Char(' ')), process.errorString(),
                          QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    *out = process.readAllStandardOutput();
    return true;
}

} // namespace

QList<PdfWord> PdfDocument::wordsOn(int page) const
{
    QList<PdfWord> out;
    for (const PdfWord &w : words)
        if (w.page == page)
            out.append(w);
    return out;
}

// Scans in document order, so the first match wins. The page of -1 marks "not found", since a
// default PdfWord has page 0.
PdfWord PdfDocument::find(const QString &text, int page) const
{
    for (const PdfWord &w : words)
        if (w.text == text && (page < 0 || w.page == page))
            return w;
    PdfWord none;
    none.page = -1;
    return none;
}

QString PdfDocument::pageText(int page) const
{
    QStringList texts;
    for (const PdfWord &w : wordsOn(page))
        texts.append(w.text);
    return texts.join(QLatin1Char(' '));
}

PdfDocument readPdf(const QString &path)
{
    PdfDocument doc;
    QByteArray info;
    if (!run(QStringLiteral("pdfinfo"), {path}, &info, &doc.error))
        return doc;
    const QString infoText = QString::fromUtf8(info);
    // Both patterns are anchored at a line start with MultilineOption, because pdfinfo prints one
    // field per line.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"),
                                                             QRegularExpression::MultilineOption).match(infoText);
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                                            QRegularExpression::MultilineOption).match(infoText);
    if (!pages.hasMatch() || !size.hasMatch()) {
        doc.error = QStringLiteral("pdfinfo gave no page count or size: ") + infoText;
        return doc;
    }
    doc.pageCount = pages.captured(1).toInt();
    doc.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());

    QByteArray html;
    if (!run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}, &html, &doc.error))
        return doc;
    QXmlStreamReader xml(html);
    // Starts at -1 so that the first page element brings it to 0.
    int page = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attrs = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            ++page;
            doc.pageSizes.append(QSizeF(attrs.value(QLatin1String("width")).toDouble(),
                                        attrs.value(QLatin1String("height")).toDouble()));
        } else if (xml.name() == QLatin1String("word")) {
            PdfWord word;
            word.page = page;
            const double x0 = attrs.value(QLatin1String("xMin")).toDouble();
            const double y0 = attrs.value(QLatin1String("yMin")).toDouble();
            const double x1 = attrs.value(QLatin1String("xMax")).toDouble();
            const double y1 = attrs.value(QLatin1String("yMax")).toDouble();
            word.box = QRectF(QPointF(x0, y0), QPointF(x1, y1));
            // readElementText also consumes the word's end element, so the loop resumes at the
            // next element.
            word.text = xml.readElementText();
            doc.words.append(word);
        }
    }
    if (xml.hasError()) {
        doc.error = QStringLiteral("pdftotext output unreadable: ") + xml.errorString();
        return doc;
    }
    QByteArray fonts;
    if (!run(QStringLiteral("pdffonts"), {path}, &fonts, &doc.error))
        return doc;
    // Columns as wide as the dashes under their titles.
    const QStringList lines = QString::fromUtf8(fonts).split(QLatin1Char('\n'));
    // pdffonts prints a title line, a line of dash runs, then one row per font. Each dash run
    // gives a column's start and width: "---- ---" yields columns (0,4) and (5,3).
    if (lines.size() >= 2) {
        QList<std::pair<int, int>> columns;
        const QString dashes = lines[1];
        for (int i = 0; i < dashes.size();) {
            const int start = i;
            while (i < dashes.size() && dashes[i] == QLatin1Char('-'))
                ++i;
            columns.append({start, i - start});
            while (i < dashes.size() && dashes[i] == QLatin1Char(' '))
                ++i;
        }
        // Rows are read only when at least four columns were found. The name is cut from the first
        // column, and the fourth must read "yes" for the font to count as embedded.
        for (int l = 2; l < lines.size() && columns.size() >= 4; ++l) {
            if (lines[l].trimmed().isEmpty())
                continue;
            PdfFont font;
            font.name = lines[l].mid(columns[0].first, columns[0].second).trimmed();
            font.embedded = lines[l].mid(columns[3].first, columns[3].second).trimmed() == QLatin1String("yes");
            doc.fonts.append(font);
        }
    }
    // ok is set only after all three tools succeeded and the XML parsed.
    doc.ok = true;
    return doc;
}

QImage rasterisePdfPage(const QString &path, int page, int dotsPerInch)
{
    // The folder and the PNG in it are removed when dir goes out of scope. The QImage constructor
    // has read the file by then.
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    QByteArray out;
    QString error;
    // pdftoppm numbers pages from 1, so page 0 becomes "1". Equal -f and -l render just that page,
    // and -singlefile writes base.png with no page suffix.
    const QString number = QString::number(page + 1);
    if (!run(QStringLiteral("pdftoppm"),
             {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dotsPerInch), QStringLiteral("-f"), number,
              QStringLiteral("-l"), number, QStringLiteral("-singlefile"), path, base},
             &out, &error)) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    return QImage(base + QStringLiteral(".png"));
}
