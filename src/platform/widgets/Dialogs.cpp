/*
 * Gives the dialog seam its Qt implementation: message boxes, a typed confirmation dialog, file
 * and colour choosers, the report preview and the print dialog. dialogs() hands out the provider a
 * test installed through a process-wide pointer, or else a single static Qt provider, and every
 * shorthand below goes through it. File and print dialogs put the current directory back if it was
 * changed while they were open. Edits for confirmation words get a validator that keeps their text
 * in upper case.
 */
#include "platform/widgets/Dialogs.h"

#include "platform/widgets/ReportPreview.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpacerItem>
#include <QValidator>
#include <QVBoxLayout>

namespace kvr {

namespace {

// Holds the text of an edit in upper case, whether typed, pasted or set.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites rather than refuses: the cursor moves by however much the text grew, so typing "ß"
    // after "a" with pos 2 gives "ASS" with pos 3.
    State validate(QString &input, int &pos) const override
    {
        const QString upper = input.toUpper();
        if (upper != input) {
            pos += int(upper.size() - input.size());   // letters that grow ("ß" -> "SS")
            // Clamped so the cursor always falls within the rewritten text.
            pos = qBound(0, pos, int(upper.size()));
            input = upper;
        }
        // Any text is accepted once upper-cased, so pasting or typing is never blocked.
        return Acceptable;
    }
};

QMessageBox::Icon boxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    }
    // Reached only for a value outside the enum, since the switch covers all four icons.
    return QMessageBox::NoIcon;
}

// A message box sizes itself to its text, and the title bar then cuts a longer caption
// ("Cálculo d… a cartela"). A spacer under the text keeps the box as wide as the caption
// in a bold title font, with room beside it for the title bar's icon and buttons.
int captionWidth(const QString &caption)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // Eight line heights leave room for the title bar's icon and buttons; with a caption 200 px
    // wide and a 16 px line height the spacer is 328 px.
    return metrics.horizontalAdvance(caption) + 8 * metrics.height();
}

void wideEnoughForCaption(QMessageBox &box)
{
    // A box whose layout is not a grid keeps its own width.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    // The spacer takes a new row below every existing one and spans all columns, with zero height,
    // so it only sets the minimum width.
    grid->addItem(new QSpacerItem(captionWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

class QtDialogProvider : public DialogProvider {
public:
    MsgResult message(QWidget *parent, const MessageRequest &request) override
    {
        // Built with no buttons so that only the ones added below appear; plain text shows markup
        // characters as typed.
        QMessageBox box(boxIcon(request.icon), request.caption, request.text, QMessageBox::NoButton, parent);
        box.setObjectName(QStringLiteral("MessageBox"));
        box.setTextFormat(Qt::PlainText);
        if (request.buttons == MsgButtons::YesNo) {
            QPushButton *yes = box.addButton(QMessageBox::Yes);
            QPushButton *no = box.addButton(QMessageBox::No);
            yes->setText(QStringLiteral("&Sim"));
            no->setText(QStringLiteral("&Não"));
            box.setDefaultButton(request.defaultButton == MsgResult::Yes ? yes : no);
            // Escape answers No, so closing a question never counts as Yes.
            box.setEscapeButton(no);
        } else {
            QPushButton *ok = box.addButton(QMessageBox::Ok);
            ok->setText(QStringLiteral("OK"));
            box.setDefaultButton(ok);
            box.setEscapeButton(ok);
        }
        wideEnoughForCaption(box);
        box.exec();
        switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Yes: return MsgResult::Yes;
        case QMessageBox::No: return MsgResult::No;
        case QMessageBox::Ok: return MsgResult::Ok;
        // Reached when the box closes with no standard button clicked: No for a question, Ok
        // otherwise. This provider never returns Cancel.
        default: return request.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
        }
    }

    QString typedConfirmation(QWidget *parent, const TypedConfirmation &request) override
    {
        QDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("TypedConfirmationDialog"));
        dialog.setWindowTitle(request.caption);
        auto *layout = new QVBoxLayout(&dialog);
        auto *prompt = new QLabel(request.prompt, &dialog);
        prompt->setObjectName(QStringLiteral("LabelPrompt"));
        prompt->setTextFormat(Qt::PlainText);
        layout->addWidget(prompt);
        auto *edit = new QLineEdit(&dialog);
        edit->setObjectName(QStringLiteral("EditConfirma"));
        // The typed text comes back upper-cased, so confirmByTyping matches only words written in
        // upper case.
        setUpperCasing(edit);
        layout->addWidget(edit);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Confirma"));
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Desiste"));
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        edit->setFocus();
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return edit->text();
    }

    QString openFileName(QWidget *parent, const FileRequest &request) override
    {
        return keepingTheFolder([&] {
            return QFileDialog::getOpenFileName(parent, request.caption, request.directory, request.filter);
        });
    }

    QString saveFileName(QWidget *parent, const FileRequest &request) override
    {
        return keepingTheFolder([&] {
            return QFileDialog::getSaveFileName(parent, request.caption, request.directory, request.filter);
        });
    }

    std::optional<QColor> chooseColor(QWidget *parent, const ColorRequest &request) override
    {
        // An invalid starting colour opens the chooser on white.
        const QColor initial = request.initial.isValid() ? request.initial : QColor(Qt::white);
        const QColor chosen = QColorDialog::getColor(initial, parent, request.caption);
        // QColorDialog gives an invalid colour when the operator cancels.
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    }

private:
    // The data folder is the current directory: no dialog may move it.
    template <typename Choose>
    static QString keepingTheFolder(Choose &&choose)
    {
        const QString current = QDir::currentPath();
        // Whatever the chooser does to the working directory is undone before the path is
        // returned, whether it was chosen or cancelled.
        const QString chosen = choose();
        if (QDir::currentPath() != current)
            QDir::setCurrent(current);
        return chosen;
    }

    void preview(QWidget *parent, const PreviewRequest &request) override
    {
        // No report: nothing is shown and the call returns at once.
        if (!request.report)
            return;
        ReportPreview window(*request.report, request.caption, parent);
        window.setStatusText(request.status);
        window.exec();
    }

    PrintChoice printDialog(QWidget *parent, QPrinter &printer, int pageCount) override
    {
        // Checked before the dialog is built, so a system without printers never sees an empty
        // dialog.
        if (QPrinterInfo::availablePrinters().isEmpty())
            return PrintChoice::NoPrinter;
        QPrintDialog dialog(&printer, parent);
        dialog.setObjectName(QStringLiteral("PrintDialog"));
        // At least 1, so a pageCount of 0 still offers the range 1 to 1.
        dialog.setMinMax(1, std::max(1, pageCount));
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        // The same folder guard as keepingTheFolder, since the print dialog can also move the
        // working directory.
        const QString current = QDir::currentPath();
        const int result = dialog.exec();
        if (QDir::currentPath() != current)
            QDir::setCurrent(current);
        return result == QDialog::Accepted ? PrintChoice::Print : PrintChoice::Cancel;
    }
};

QtDialogProvider &realProvider()
{
    // Built on first use and kept until the program ends.
    static QtDialogProvider provider;
    return provider;
}

DialogProvider *&installed()
{
    // Null means no test provider is installed.
    static DialogProvider *provider = nullptr;
    return provider;
}

} // namespace

DialogProvider &dialogs()
{
    DialogProvider *provider = installed();
    return provider ? *provider : realProvider();
}

void installDialogProvider(DialogProvider *provider)
{
    // Stored without taking ownership: the caller keeps the provider alive until it installs
    // another one or nullptr.
    installed() = provider;
}

MsgResult showMessage(QWidget *parent, const MessageRequest &request)
{
    return dialogs().message(parent, request);
}

void showInfo(QWidget *parent, const QString &text, const QString &caption)
{
    showMessage(parent, {text, caption, MsgIcon::Information, MsgButtons::Ok, MsgResult::Ok});
}

bool askYesNo(QWidget *parent, const QString &text, const QString &caption, MsgResult defaultButton)
{
    return showMessage(parent, {text, caption, MsgIcon::Question, MsgButtons::YesNo, defaultButton}) == MsgResult::Yes;
}

void showError(QWidget *parent, const QString &message)
{
    // Always titled with kApplicationTitle, whatever window is the parent.
    showMessage(parent, {message, QString::fromLatin1(kApplicationTitle), MsgIcon::Error, MsgButtons::Ok, MsgResult::Ok});
}

bool confirmByTyping(QWidget *parent, const TypedConfirmation &request)
{
    // A case-sensitive, exact comparison: a single extra space means no.
    return dialogs().typedConfirmation(parent, request) == request.word;
}

void setUpperCasing(QLineEdit *edit)
{
    // The validator is parented to the edit, so it is deleted along with the edit.
    edit->setValidator(new UpperCaseValidator(edit));
    // Text already in the edit is upper-cased at once, not only what is typed later.
    edit->setText(edit->text().toUpper());
}

} // namespace kvr
