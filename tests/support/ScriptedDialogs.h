#pragma once
// A dialog provider for tests: answers message boxes, typed confirmations, file
// dialogs and colour choosers from queues the test fills beforehand, and records every request. A
// request without an answer fails the running test with a clear message and gets a
// harmless answer (No, cancel) instead of blocking on a modal loop.
#include "platform/widgets/Dialogs.h"
#include "platform/Report.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <QColor>

#include <functional>
#include <optional>
#include <variant>

class ScriptedDialogs : public kvr::DialogProvider {
public:
    enum class Kind { Message, Typing, File, SaveFile, Color, Preview, Print };
    // What a preview showed: the request and its pages painted at 96 dpi (the first
    // previewPageLimit() of them).
    struct PreviewShown {
        QString caption;
        QString status;
        int pageCount = 0;
        kvr::ReportLayout layout;
        QList<QImage> pages;
    };
    struct Request {
        Kind kind = Kind::Message;
        QWidget *parent = nullptr;
        kvr::MessageRequest message;      // Kind::Message
        kvr::TypedConfirmation typing;    // Kind::Typing
        kvr::FileRequest file;            // Kind::File, Kind::SaveFile
        kvr::ColorRequest color;          // Kind::Color
        PreviewShown preview;             // Kind::Preview
        int printPages = 0;               // Kind::Print: the report's page count
        bool answered = true;             // false: nothing was queued for it
    };
    using MessageHandler = std::function<kvr::MsgResult(const kvr::MessageRequest &)>;
    using PreviewHandler = std::function<void(const PreviewShown &)>;
    using PrinterSetUp = std::function<void(QPrinter &)>;

    // Installs itself as the provider; the destructor puts the real one back.
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // Answers for questions (Yes/No boxes), used in order. Boxes with only an OK
    // button are acknowledged by themselves unless the next queued answer is Ok
    // (then it is used) or strictOk is set (then they need a queued answer).
    ScriptedDialogs &answer(kvr::MsgResult result);
    ScriptedDialogs &answerYes() { return answer(kvr::MsgResult::Yes); }
    ScriptedDialogs &answerNo() { return answer(kvr::MsgResult::No); }
    // An answer computed while the box is "open": lets a test look at the state of
    // the program at that moment. Takes any message's turn, OK boxes included.
    ScriptedDialogs &answerWith(MessageHandler handler);
    // What the operator types into the next typed confirmation (an empty text cancels).
    ScriptedDialogs &type(const QString &typed);
    // The path chosen in the next file dialog (an empty text cancels).
    ScriptedDialogs &chooseFile(const QString &path);
    // The path chosen in the next save-file dialog (an empty text cancels).
    ScriptedDialogs &chooseSaveFile(const QString &path);
    // The colour chosen in the next colour chooser (an invalid colour cancels).
    ScriptedDialogs &pickColor(const QColor &colour);
    void setStrictOk(bool strict) { m_strictOk = strict; }

    // Previews need no answer: each is recorded with its pages as images and
    // "closed" at once. The handler runs while the preview is "open".
    ScriptedDialogs &whilePreviewOpen(PreviewHandler handler);
    void setPreviewPageLimit(int pages) { m_previewPageLimit = pages; }
    int previewPageLimit() const { return m_previewPageLimit; }
    QList<PreviewShown> previews() const;

    // Answers for the print dialog, in order: confirm (after `setUp` chose on the
    // printer, e.g. a page range or a PDF file as output), cancel, or a system
    // without printers.
    ScriptedDialogs &confirmPrint(PrinterSetUp setUp = {});
    ScriptedDialogs &printToPdf(const QString &path);
    ScriptedDialogs &cancelPrint();
    ScriptedDialogs &noPrinter();

    const QList<Request> &requests() const { return m_requests; }
    QList<kvr::MessageRequest> messages() const;
    QStringList messageTexts() const;
    // The last message shown; an empty request when there was none.
    kvr::MessageRequest lastMessage() const;
    int unusedAnswers() const;
    // True when some request found no answer (the test has failed already).
    bool hadUnexpected() const;
    // Forgets the recorded requests (queued answers stay).
    void clearRequests() { m_requests.clear(); }

    kvr::MsgResult message(QWidget *parent, const kvr::MessageRequest &request) override;
    QString typedConfirmation(QWidget *parent, const kvr::TypedConfirmation &request) override;
    QString openFileName(QWidget *parent, const kvr::FileRequest &request) override;
    QString saveFileName(QWidget *parent, const kvr::FileRequest &request) override;
    std::optional<QColor> chooseColor(QWidget *parent, const kvr::ColorRequest &request) override;
    void preview(QWidget *parent, const kvr::PreviewRequest &request) override;
    kvr::PrintChoice printDialog(QWidget *parent, QPrinter &printer, int pageCount) override;

private:
    void unexpected(const QString &what);
    QString fileAnswer(Kind kind, QWidget *parent, const kvr::FileRequest &request);

    QList<std::variant<kvr::MsgResult, MessageHandler>> m_messageAnswers;
    QStringList m_typed;
    QStringList m_files;
    QStringList m_saveFiles;
    QList<QColor> m_colours;
    QList<Request> m_requests;
    bool m_strictOk = false;
    QList<PreviewHandler> m_previewHandlers;
    int m_previewPageLimit = 20;
    QList<std::pair<kvr::PrintChoice, PrinterSetUp>> m_printAnswers;
};

// Describes a message request for failure output: icon, buttons, caption and text.
QString describe(const kvr::MessageRequest &request);
