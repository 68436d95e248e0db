#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace ui {
class ThemedButton;
}

namespace core {

class FormInternalDatabases;

// The one-line input of the pick-list editor: a new entry for the chosen table, or a new text
// for the editor's current entry. After a stored entry it stays open for the next one, in the
// same mode. It has no Close command: only its two buttons close it.
class FormInputSetInternalDatabases : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Baru, Edit };

    explicit FormInputSetInternalDatabases(FormInternalDatabases& editor);

    // Opens the dialog modally over `editor` in `mode` with its caption, prompt and text.
    static void showInput(FormInternalDatabases& editor, Mode mode, const QString& caption, const QString& prompt,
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

    FormInternalDatabases& editor_;
    QLabel* prompt_ = nullptr;
    Mode mode_ = Mode::Baru;
    QLabel* marker_ = nullptr; // hidden: the mode as "Baru" or "Edit"
    QLineEdit* text_ = nullptr;
    ui::ThemedButton* cancel_ = nullptr;
};

} // namespace core
