/*
 * Stands in for the program's dialogs during tests. The constructor installs the object as the
 * dialog provider. Each dialog call records a Request, then takes the oldest answer queued for its
 * kind. Answers are queued beforehand through chainable setters. A call that finds no fitting
 * answer is marked unanswered and fails the running test. Afterwards a test reads the recorded
 * requests and counts unused answers to check what was asked.
 */
#include "support/ScriptedDialogs.h"

#include <QPrinter>
#include <QtTest>

namespace {
const char *iconName(kvr::MsgIcon icon)
{
    switch (icon) {
    case kvr::MsgIcon::Information: return "information";
    case kvr::MsgIcon::Question: return "question";
    case kvr::MsgIcon::Warning: return "warning";
    case kvr::MsgIcon::Error: return "error";
    }
    // Reached only for a value outside the four enumerators.
    return "?";
}
} // namespace

QString describe(const kvr::MessageRequest &request)
{
    return QStringLiteral("[%1, %2, default %3] caption \"%4\" text \"%5\"")
        .arg(QLatin1String(iconName(request.icon)),
             request.buttons == kvr::MsgButtons::YesNo ? QStringLiteral("Yes/No") : QStringLiteral("OK"),
             request.defaultButton == kvr::MsgResult::Yes ? QStringLiteral("Yes")
                 : request.defaultButton == kvr::MsgResult::No ? QStringLiteral("No") : QStringLiteral("OK"),
             request.caption, request.text);
}

ScriptedDialogs::ScriptedDialogs()
{
    kvr::installDialogProvider(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    // Uninstalls only while it is still the current provider, so a provider installed later is
    // left in place.
    if (&kvr::dialogs() == this)
        kvr::installDialogProvider(nullptr);
}

ScriptedDialogs &ScriptedDialogs::answer(kvr::MsgResult result)
{
    m_messageAnswers.append(result);
    return *this;
}

ScriptedDialogs &ScriptedDialogs::answerWith(MessageHandler handler)
{
    // Fixed results and handlers share one queue, so their relative order is kept.
    m_messageAnswers.append(std::move(handler));
    return *this;
}

ScriptedDialogs &ScriptedDialogs::type(const QString &typed)
{
    m_typed.append(typed);
    return *this;
}

ScriptedDialogs &ScriptedDialogs::chooseFile(const QString &path)
{
    m_files.append(path);
    return *this;
}

ScriptedDialogs &ScriptedDialogs::chooseSaveFile(const QString &path)
{
    m_saveFiles.append(path);
    return *this;
}

ScriptedDialogs &ScriptedDialogs::pickColor(const QColor &colour)
{
    m_colours.append(colour);
    return *this;
}

QList<kvr::MessageRequest> ScriptedDialogs::messages() const
{
    QList<kvr::MessageRequest> out;
    for (const Request &r : m_requests)
        if (r.kind == Kind::Message)
            out.append(r.message);
    return out;
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList out;
    for (const kvr::MessageRequest &m : messages())
        out.append(m.text);
    return out;
}

kvr::MessageRequest ScriptedDialogs::lastMessage() const
{
    const QList<kvr::MessageRequest> all = messages();
    return all.isEmpty() ? kvr::MessageRequest{} : all.last();
}

int ScriptedDialogs::unusedAnswers() const
{
    // Counts queued answers of every kind except preview handlers. Each one left over is an answer
    // no dialog consumed.
    return int(m_messageAnswers.size() + m_typed.size() + m_files.size() + m_saveFiles.size() + m_colours.size()
               + m_printAnswers.size());
}

bool ScriptedDialogs::hadUnexpected() const
{
    return std::any_of(m_requests.begin(), m_requests.end(), [](const Request &r) { return !r.answered; });
}

void ScriptedDialogs::unexpected(const QString &what)
{
    // Every caller appends its request just before calling this, so last() is the request that
    // found no answer.
    m_requests.last().answered = false;
    const QByteArray text = QStringLiteral("Unexpected dialog (no answer queued): %1").arg(what).toUtf8();
    if (QTest::currentTestFunction())
        QTest::qFail(text.constData(), __FILE__, __LINE__);
    else
        qWarning("%s", text.constData());
}

kvr::MsgResult ScriptedDialogs::message(QWidget *parent, const kvr::MessageRequest &request)
{
    Request r;
    r.kind = Kind::Message;
    r.parent = parent;
    r.message = request;
    m_requests.append(r);

    const bool okOnly = request.buttons == kvr::MsgButtons::Ok;
    if (!m_messageAnswers.isEmpty()) {
        auto &next = m_messageAnswers.first();
        // A handler is taken for any box, whatever its buttons, and supplies the result itself.
        if (auto *handler = std::get_if<MessageHandler>(&next)) {
            const MessageHandler h = std::move(*handler);
            m_messageAnswers.removeFirst();
            return h(request);
        }
        const kvr::MsgResult result = std::get<kvr::MsgResult>(next);
        // A fixed result must fit the box: Ok for an OK-only box, Yes or No for a Yes/No box. A
        // misfit stays queued, so a queued Yes is not used up by an OK box shown before the
        // question.
        const bool fits = okOnly ? result == kvr::MsgResult::Ok
                                 : (result == kvr::MsgResult::Yes || result == kvr::MsgResult::No);
        if (fits) {
            m_messageAnswers.removeFirst();
            return result;
        }
    }
    // With m_strictOk off, an OK-only box with no fitting answer is accepted quietly and still
    // counts as answered.
    if (okOnly && !m_strictOk)
        return kvr::MsgResult::Ok;
    unexpected(QStringLiteral("message ") + describe(request));
    // An unanswered question gets No, so the program takes its declining branch.
    return okOnly ? kvr::MsgResult::Ok : kvr::MsgResult::No;
}

QString ScriptedDialogs::typedConfirmation(QWidget *parent, const kvr::TypedConfirmation &request)
{
    Request r;
    r.kind = Kind::Typing;
    r.parent = parent;
    r.typing = request;
    m_requests.append(r);
    if (m_typed.isEmpty()) {
        unexpected(QStringLiteral("typed confirmation \"%1\" caption \"%2\"").arg(request.word, request.caption));
        return {};
    }
    return m_typed.takeFirst().toUpper();   // the edit upper-cases what is typed
}

QString ScriptedDialogs::fileAnswer(Kind kind, QWidget *parent, const kvr::FileRequest &request)
{
    Request r;
    r.kind = kind;
    r.parent = parent;
    r.file = request;
    m_requests.append(r);
    // Open and save dialogs draw from separate queues, so their answers need not be interleaved in
    // the order asked.
    QStringList &queue = kind == Kind::SaveFile ? m_saveFiles : m_files;
    if (queue.isEmpty()) {
        unexpected(QStringLiteral("%1 dialog caption \"%2\" filter \"%3\"")
                       .arg(kind == Kind::SaveFile ? QStringLiteral("save-file") : QStringLiteral("file"), request.caption,
                            request.filter));
        return {};
    }
    return queue.takeFirst();
}

QString ScriptedDialogs::openFileName(QWidget *parent, const kvr::FileRequest &request)
{
    return fileAnswer(Kind::File, parent, request);
}

QString ScriptedDialogs::saveFileName(QWidget *parent, const kvr::FileRequest &request)
{
    return fileAnswer(Kind::SaveFile, parent, request);
}

std::optional<QColor> ScriptedDialogs::chooseColor(QWidget *parent, const kvr::ColorRequest &request)
{
    Request r;
    r.kind = Kind::Color;
    r.parent = parent;
    r.color = request;
    m_requests.append(r);
    if (m_colours.isEmpty()) {
        unexpected(QStringLiteral("colour chooser caption \"%1\"").arg(request.caption));
        return std::nullopt;
    }
    const QColor colour = m_colours.takeFirst();
    // An invalid queued colour is answered with no colour.
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

ScriptedDialogs &ScriptedDialogs::whilePreviewOpen(PreviewHandler handler)
{
    m_previewHandlers.append(std::move(handler));
    return *this;
}

QList<ScriptedDialogs::PreviewShown> ScriptedDialogs::previews() const
{
    QList<PreviewShown> out;
    for (const Request &r : m_requests)
        if (r.kind == Kind::Preview)
            out.append(r.preview);
    return out;
}

ScriptedDialogs &ScriptedDialogs::confirmPrint(PrinterSetUp setUp)
{
    m_printAnswers.append({kvr::PrintChoice::Print, std::move(setUp)});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::printToPdf(const QString &path)
{
    return confirmPrint([path](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    });
}

ScriptedDialogs &ScriptedDialogs::cancelPrint()
{
    m_printAnswers.append({kvr::PrintChoice::Cancel, {}});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::noPrinter()
{
    m_printAnswers.append({kvr::PrintChoice::NoPrinter, {}});
    return *this;
}

void ScriptedDialogs::preview(QWidget *parent, const kvr::PreviewRequest &request)
{
    Request r;
    r.kind = Kind::Preview;
    r.parent = parent;
    r.preview.caption = request.caption;
    r.preview.status = request.status;
    if (request.report) {
        r.preview.layout = request.report->layout();
        r.preview.pageCount = request.report->pageCount();
        // At most m_previewPageLimit pages are rendered, at 96 dpi. pageCount still holds the
        // report's full count.
        const int shown = std::min(r.preview.pageCount, m_previewPageLimit);
        for (int page = 0; page < shown; ++page)
            r.preview.pages.append(kvr::renderPage(*request.report, page, 96));
    }
    // Appended before the handler runs, so previews() called from the handler already includes
    // this preview.
    m_requests.append(r);
    // With no queued handler the preview is only recorded. A preview never counts as unexpected.
    if (!m_previewHandlers.isEmpty()) {
        const PreviewHandler handler = m_previewHandlers.takeFirst();
        handler(r.preview);
    }
}

kvr::PrintChoice ScriptedDialogs::printDialog(QWidget *parent, QPrinter &printer, int pageCount)
{
    Request r;
    r.kind = Kind::Print;
    r.parent = parent;
    r.printPages = pageCount;
    m_requests.append(r);
    if (m_printAnswers.isEmpty()) {
        unexpected(QStringLiteral("print dialog for %1 pages").arg(pageCount));
        // With nothing queued the dialog reports Cancel, so the program prints nothing.
        return kvr::PrintChoice::Cancel;
    }
    const auto answer = m_printAnswers.takeFirst();
    // The set-up runs only for Print and before returning, so the caller prints into the
    // configured printer, e.g. the PDF file that printToPdf names.
    if (answer.first == kvr::PrintChoice::Print && answer.second)
        answer.second(printer);
    return answer.first;
}
