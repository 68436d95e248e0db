#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

// Prints plain text documents through the printer dialog. A hook replaces the dialog: tests
// record what would be printed and answer the dialog; without a hook QPrintDialog is shown.
class Printing {
public:
    struct Job {
        QString title; // the document's name in the print queue and its title
        QString text;
    };
    struct Answer {
        bool accepted = false;
        // When accepted and not empty, the document is printed into this PDF file instead of a
        // printer, so the whole printing path runs without one.
        QString pdfPath;
    };

    // Shows the printer dialog over `parent`; once it is accepted, prints `text` as a plain
    // text document named `title`. False when the dialog is cancelled or printing fails.
    static bool printText(QWidget* parent, const QString& title, const QString& text);

    using Hook = std::function<Answer(const Job&)>;
    static void setHook(Hook hook);
    // What setHook put in place, kept in platform::desktopHooks(); empty in the program.
    static Hook& installedHook();
};

} // namespace platform
