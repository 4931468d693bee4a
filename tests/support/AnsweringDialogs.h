#pragma once
// A dialog provider that answers every request at once and never fails: for child
// processes and benchmarks, where no one clicks and the boxes are not what is being
// checked (tests that check them use ScriptedDialogs). A message box gets what the rule
// says (by default OK to a notice, Yes to a question); the open-file chooser gives
// `file`; the other choosers and the print dialog are cancelled, a preview closes at
// once. Header only, so benchmarks use it without the test support library.
#include "platform/widgets/Dialogs.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class AnsweringDialogs : public kvr::DialogProvider {
public:
    using Rule = std::function<kvr::MsgResult(const kvr::MessageRequest &)>;

    static kvr::MsgResult yesAndOk(const kvr::MessageRequest &request)
    {
        return request.buttons == kvr::MsgButtons::YesNo ? kvr::MsgResult::Yes : kvr::MsgResult::Ok;
    }

    explicit AnsweringDialogs(Rule rule = yesAndOk)
        : m_rule(std::move(rule))
    {
    }

    kvr::MsgResult message(QWidget *, const kvr::MessageRequest &request) override { return m_rule(request); }
    QString typedConfirmation(QWidget *, const kvr::TypedConfirmation &) override { return {}; }
    QString openFileName(QWidget *, const kvr::FileRequest &) override { return file; }
    QString saveFileName(QWidget *, const kvr::FileRequest &) override { return {}; }
    std::optional<QColor> chooseColor(QWidget *, const kvr::ColorRequest &) override { return std::nullopt; }
    void preview(QWidget *, const kvr::PreviewRequest &) override {}
    kvr::PrintChoice printDialog(QWidget *, QPrinter &, int) override { return kvr::PrintChoice::Cancel; }

    QString file;   // the answer of the open-file chooser; empty cancels

private:
    Rule m_rule;
};
