/*
 * Prints plain text on a QPrinter that is set up either by the printer dialog or, when a hook is
 * installed, from the hook's answer; both ways end in printOn.
 */
#include "desktop/Printing.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace platform {
namespace {
Printing::Hook& hook()
{
    return Printing::installedHook();
}

bool printOn(QPrinter& printer, const Printing::Job& job)
{
    printer.setDocName(job.title);
    QTextDocument document;
    document.setPlainText(job.text);
    document.setMetaInformation(QTextDocument::DocumentTitle, job.title);
    document.print(&printer);
    // print returns nothing, so a failure is read from the printer's state afterwards.
    return printer.printerState() != QPrinter::Error;
}
} // namespace

void Printing::setHook(Hook h)
{
    hook() = std::move(h);
}

bool Printing::printText(QWidget* parent, const QString& title, const QString& text)
{
    const Job job{title, text};
    if (hook()) {
        const Answer answer = hook()(job);
        if (!answer.accepted)
            return false;
        // Accepted without a path: nothing is printed, yet the caller gets true, as after a
        // successful print.
        if (answer.pdfPath.isEmpty())
            return true;
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(answer.pdfPath);
        return printOn(pdf, job);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return printOn(printer, job);
}

} // namespace platform
