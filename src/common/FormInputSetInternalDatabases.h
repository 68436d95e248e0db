#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;

namespace ui {
class ThemedButton;
}

namespace common {

// What the input works on: the pick-list editor's chosen table and its current entry.
class PickListEntries {
public:
    virtual ~PickListEntries() = default;
    // The window the input is modal over.
    virtual QWidget* entriesWindow() = 0;
    // The table list's text.
    virtual QString chosenTableName() const = 0;
    // Entry_Text of the current row; none when no row is current.
    virtual std::optional<QString> currentEntryText() const = 0;
    // Append an entry, or give the current row a new text (it moves to the end); then the list
    // is read again. Throw db::Error when the database refuses (a failed rename keeps the old
    // entry). Renaming without a current row changes nothing and gives false.
    virtual void appendEntry(const QString& text) = 0;
    virtual bool renameCurrent(const QString& text) = 0;
};

// The one-line input of the pick-list editor: a new entry for the chosen table, or a new text
// for the editor's current entry. After a stored entry it stays open for the next one, in the
// same mode. It has no Close command: only its two buttons close it.
class FormInputSetInternalDatabases : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Baru, Edit };

    explicit FormInputSetInternalDatabases(PickListEntries& editor);

    // Opens the dialog modally over `editor` in `mode` with its caption, prompt and text.
    static void showInput(PickListEntries& editor, Mode mode, const QString& caption, const QString& prompt,
                          const QString& text);

    void setUp(Mode mode, const QString& caption, const QString& prompt, const QString& text);
    Mode mode() const { return mode_; }

    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    void cmOK_Click();
    void cmBatal_Click();

private:
    // Asks, then stores the typed text; true when it was stored.
    bool store(const QString& text);

    PickListEntries& editor_;
    QLabel* prompt_ = nullptr;
    Mode mode_ = Mode::Baru;
    QLabel* marker_ = nullptr; // hidden: the mode as "Baru" or "Edit"
    QLineEdit* text_ = nullptr;
    ui::ThemedButton* cancel_ = nullptr;
};

} // namespace common
