#pragma once
// One seam for every message box, typed confirmation and file dialog, so tests can
// answer them without modal loops (install a ScriptedDialogs, tests/support).
#include <QColor>
#include <QString>

#include <optional>

class QLineEdit;
class QPrinter;
class QWidget;

namespace kvr {

class Report;

enum class MsgIcon { Information, Question, Warning, Error };
enum class MsgButtons { Ok, YesNo };
enum class MsgResult { Ok, Yes, No, Cancel };

struct MessageRequest {
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::Information;
    MsgButtons buttons = MsgButtons::Ok;
    MsgResult defaultButton = MsgResult::Ok;
};

struct TypedConfirmation {
    QString caption;
    QString prompt;
    QString word;   // "ZERA TUDO", "DESCARTAR", "EXCLUI"
};

struct FileRequest {
    QString caption;
    QString directory;
    QString filter;
};

struct ColorRequest {
    QString caption;
    QColor initial;   // the colour the chooser starts from
};

struct PreviewRequest {
    const Report *report = nullptr;
    QString caption;   // the window's title
    QString status;    // a line under the page (e.g. what the report left out)
};

enum class PrintChoice { Print, Cancel, NoPrinter };

class DialogProvider {
public:
    virtual ~DialogProvider() = default;
    virtual MsgResult message(QWidget *parent, const MessageRequest &request) = 0;
    // Returns what the operator typed (upper-cased), or an empty text when cancelled.
    virtual QString typedConfirmation(QWidget *parent, const TypedConfirmation &request) = 0;
    // Returns the chosen path, or an empty text when cancelled.
    virtual QString openFileName(QWidget *parent, const FileRequest &request) = 0;
    // Returns the path to write, or an empty text when cancelled. The chooser asks
    // before naming a file that exists.
    virtual QString saveFileName(QWidget *parent, const FileRequest &request) = 0;
    // Returns the chosen colour, or nothing when cancelled.
    virtual std::optional<QColor> chooseColor(QWidget *parent, const ColorRequest &request) = 0;
    // Shows a report in the preview window; returns when the operator closed it.
    virtual void preview(QWidget *parent, const PreviewRequest &request) = 0;
    // The system print dialog over `printer`, which holds the report's paper and all
    // its pages (1 to pageCount) when called: Print when confirmed (the printer then
    // holds the choice), Cancel, or NoPrinter when the system has none to offer.
    virtual PrintChoice printDialog(QWidget *parent, QPrinter &printer, int pageCount) = 0;
};

// The provider in use: the real one (QMessageBox, QFileDialog, QColorDialog) unless a
// test installed another. install(nullptr) restores the real one. Not owned.
DialogProvider &dialogs();
void installDialogProvider(DialogProvider *provider);

// Shorthands with the system's conventions.
MsgResult showMessage(QWidget *parent, const MessageRequest &request);
// Notice or input error: information icon, OK.
void showInfo(QWidget *parent, const QString &text, const QString &caption);
// Question: question icon, Yes and No, No the default (every question but the exit,
// which passes MsgResult::Yes). True when answered Yes.
bool askYesNo(QWidget *parent, const QString &text, const QString &caption,
              MsgResult defaultButton = MsgResult::No);
// The application's standard error box: caption " KVR4471 ", error icon, OK.
void showError(QWidget *parent, const QString &message);
// True when the operator typed exactly the word.
bool confirmByTyping(QWidget *parent, const TypedConfirmation &request);

// Makes an edit show and hold every letter typed or pasted in upper case, as the
// edits in which the operator types a confirmation word.
void setUpperCasing(QLineEdit *edit);

inline constexpr const char *kApplicationTitle = " KVR4471 ";

} // namespace kvr
