#pragma once

#include "backup/BackupFile.h"
#include "common/Guarded.h"
#include "ui/Appearance.h"
#include "ui/ThemedButton.h"

#include <QBoxLayout>
#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class QAbstractButton;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace common {
class WorkProgress;
class Worker;
} // namespace common

// What the backup library's three small windows are made of.
namespace backup::parts {

// A fixed tool window without minimise and maximise that keeps its Close command.
inline constexpr ui::WindowAppearance kLook{
    .flags = Qt::Tool | ui::kFixedFrame | Qt::WindowCloseButtonHint,
    .size = {ui::Sizing::AtLeastDesign},
    .removeClose = false,
};

// A row of `grid`: the label `labelName` (the field's buddy), a colon, then `field` (and `extra`,
// a button beside it, when given).
void addRow(QWidget* window, QGridLayout* grid, int row, const char* labelName, QWidget* field,
            QWidget* extra = nullptr);
// A text box named `name`; `password` hides what is typed.
QLineEdit* textBox(QWidget* window, const char* name, bool password = false);
// A themed button named `name`.
ui::ThemedButton* button(QWidget* window, const char* name);
// The buttons at the foot of a window, to the right.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);
// A button of the window's foot: its name and what a click runs.
template <class W> struct FootButton {
    const char* name;
    void (W::*handler)();
};
// The window's foot, added to `layout`: `left` at the left, then `action` (the default button)
// and the window's cmBatal, each run as a guarded handler.
template <class W> void addFoot(W* window, QBoxLayout* layout, FootButton<W> left, FootButton<W> action)
{
    ui::ThemedButton* leftButton = button(window, left.name);
    ui::ThemedButton* actionButton = button(window, action.name);
    actionButton->setDefault(true);
    ui::ThemedButton* cancel = button(window, "cmBatal");
    QHBoxLayout* row = buttonRow({actionButton, cancel});
    row->insertWidget(0, leftButton);
    layout->addLayout(row);
    common::connectGuarded(leftButton, window, left.handler);
    common::connectGuarded(actionButton, window, action.handler);
    common::connectGuarded(cancel, window, &W::cmBatal_Click);
}

// Makes a W of `args`, shows it modally and deletes it once it is closed; how it was closed
// (QDialog::Accepted or Rejected).
template <class W, class... Args> int showModal(Args&&... args)
{
    QPointer<W> window = new W(std::forward<Args>(args)...);
    const int result = window->exec();
    delete window.data();
    return result;
}

// How long a slow step runs before its progress shows: a quick one does not flash it.
inline constexpr int kShowProgressAfterMs = 300;

// The window kit's progress over `window` for a slow step that reads or writes a backup, shown
// once the step outlasts a moment, with its Batal.
std::unique_ptr<common::WorkProgress> workProgress(QWidget* window, const QString& title, const ui::Phrase& text);

// Checks `typed` against the session's login record (one Argon2id, crypto::passwordTakes) on
// `worker` with copies of its inputs, under a cancellable progress over `window` titled `title`
// and kept in `progress` while it runs; `checked(verified)` runs once the answer lands, unless the
// person cancelled (the derivation cannot stop half-way; a cancel drops its result).
void checkSessionPassword(QWidget* window, common::Worker& worker, std::unique_ptr<common::WorkProgress>& progress,
                          const QString& title, const QString& typed, std::function<void(bool verified)> checked);

// The rows of a window that reads a backup: the file ("textBerkas", chosen through its button
// "cmPilihBerkas" and the open dialog) and the login password it was made with ("textPassword").
class BackupFileRows {
public:
    explicit BackupFileRows(QWidget* window);
    QGridLayout* grid() const { return grid_; }
    QAbstractButton* chooseButton() const { return choose_; }
    QLineEdit* password() const { return password_; }
    const QString& file() const { return file_; }

    // The password box's hint, in `language`.
    void PENGATURAN_BAHASA(int language);
    // Through the open dialog titled `title`; false when nothing was chosen (the file then stays).
    bool choose(const QString& title);
    // A file (asked for when none was chosen yet) and a password typed: false when either is
    // missing, and a missing password is said in a box titled `title`.
    bool ready(const QString& title);

private:
    QWidget* window_;
    QLineEdit* fileBox_;
    QAbstractButton* choose_;
    QLineEdit* password_;
    QGridLayout* grid_;
    QString file_;
};

// Frames, dresses, captions and sizes the window; the last step of its load.
void finishLoad(QWidget* window);

// The file dialogs' filter for backup files, in the interface language.
QString backupFilter();

// What a refused backup's box adds after its text: for a password that does not open the file,
// that it may have been made under an earlier login password (a backup keeps the password of its
// day); else nothing.
QString earlierPasswordNote(Refusal refusal);

} // namespace backup::parts
