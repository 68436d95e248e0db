#pragma once

#include "common/Worker.h"
#include "ui/Captions.h"

#include <QDialog>
#include <QStringList>
#include <optional>
#include <span>

class QLineEdit;

namespace common {

// What a password window asks and what it does with the password typed.
struct PasswordQuestion {
    enum class Answer {
        // Shows the logged-in user's name and lets OK through only when the password verifies
        // against that user's tbLogin row (checked on a worker); an empty one is told in a box.
        VerifiesLogin,
        // Shows a prompt over the box; OK with a password typed closes the window and the password
        // is only handed back, OK with none does nothing.
        HandsBack,
    };
    const char* window;                    // the window's objectName, the key of its title's caption
    std::span<const ui::Caption> captions; // the title, the prompt or labels and the buttons
    Answer answer;
};

// The gate in front of the pick-list editor: it shows the user who is logged in (the name as
// typed at the login), asks for that user's login password once more and lets the editor open
// only when the password verifies against the user's tbLogin row. The hash is checked on a
// worker, so the gate stays responsive; OK does nothing while a check runs. It stores nothing;
// tries are not counted.
extern const PasswordQuestion kPickListGate;

// A modal window asking for one password, as `question` says: the pick-list editor's gate above,
// or a question whose answer is only handed back. What is typed is wiped as the window goes.
class FormMasukkanPassword : public QDialog {
    Q_OBJECT
public:
    explicit FormMasukkanPassword(QWidget* owner = nullptr, const PasswordQuestion& question = kPickListGate);
    ~FormMasukkanPassword() override;

    // Shows the gate modally over `owner`; after a verified password the gate is gone and the
    // pick-list editor is shown modally over `owner`.
    static void showGate(QWidget* owner);

    // Shows a window asking `question` (one that hands its answer back) modally over `owner`:
    // the password typed, or none when the person cancels.
    static std::optional<QString> ask(QWidget* owner, const PasswordQuestion& question);

    void AturKontrol();
    void PENGATURAN_WARNA();
    void PENGATURAN_BAHASA();

    void cmOK_Click();
    void cmBatal_Click();

    // True while a typed password is being checked.
    bool isChecking() const { return worker_.isBusy(); }

private:
    // The password hashes of the tbLogin rows of the shown user name. Throws db::Error when
    // the login database cannot be read.
    QStringList storedHashes() const;
    void verify();
    void checked(bool verified);
    void refuse();

    const PasswordQuestion& question_;
    QLineEdit* userName_ = nullptr; // only when the password is verified against the user's login
    QLineEdit* password_ = nullptr;
    Worker worker_{this};
};

} // namespace common
