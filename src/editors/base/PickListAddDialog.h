#pragma once

#include "core/LookupTable.h"
#include "ui/Captions.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace editors {

// What makes one pick-list add dialog: the shared pick-list it appends to, its texts in both
// languages, whether it asks before the append, and its frame.
struct PickListAddDefinition {
    const char* windowName;
    core::LookupTable::Id table;
    const char* box;   // the entry box
    ui::Phrase title;  // the window caption
    ui::Phrase prompt; // Label1
    // Label2 (":") between the prompt and the box, which then stand on one line; none: the prompt
    // stands above the box.
    const char* separator = nullptr;
    ui::Phrase okCaption{"&OK/Simpan", "&OK/Save"};
    ui::Phrase cancelCaption{nullptr, nullptr}; // none: no cancel button
    ui::Phrase emptyMessage{nullptr, nullptr};
    bool emptyFocusesBox = false; // after the empty-box message the focus goes back into the box
    // The question before the append (none: it appends at once). Its text is `before`, and, when
    // `after` is given, the typed text and `after`.
    struct Question {
        ui::Phrase title;
        ui::Phrase before;
        ui::Phrase after{nullptr, nullptr};
    };
    std::optional<Question> question = std::nullopt;
    bool keepsClose = false;         // the window's Close command stays (and closes without writing)
    bool reopensLoginAtLoad = false; // the load opens the login connection again
    // The entry box's font, kept at run time; `takesProgramFamily`: it takes the program font's
    // family and keeps the size, as the styled field boxes do.
    const char* boxFontFamily = "Arial";
    qreal boxFontPoints = 9;
    bool takesProgramFamily = false;
    int widthTwips = 3480;
    int heightTwips = 1440;
    // The hidden marker label (LabelPenanda) that tells a dialog serving two lists which one.
    const char* marker = nullptr;
};

// A small modal dialog that adds one entry to a shared pick-list of the login database: the
// typed text, exactly as typed (at most 254 characters), is appended through LookupTable on the
// login connection; then `appended` lets the opener refill its list and choose the new entry,
// and the dialog closes. A refused append shows the duplicate-error box, chosen by the error's
// number, and the dialog stays open with its text; the opener's list is not touched.
class PickListAddDialog : public QDialog {
    Q_OBJECT
public:
    // Throws when the load fails (the login connection cannot be opened again).
    PickListAddDialog(const PickListAddDefinition& definition, QWidget* owner,
                      std::function<void(const QString& entry)> appended);

    const PickListAddDefinition& definition() const { return def_; }
    QLineEdit* entryBox() const { return box_; }

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();
    void cmOK_Click();
    void cmBatal_Click();

private:
    const PickListAddDefinition& def_;
    std::function<void(const QString&)> appended_;
    QLineEdit* box_ = nullptr;
};

} // namespace editors
