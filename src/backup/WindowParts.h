#pragma once

#include "ui/Appearance.h"

#include <QString>
#include <initializer_list>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace ui {
class ThemedButton;
}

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
// Frames, dresses, captions and sizes the window; the last step of its load.
void finishLoad(QWidget* window);

// The path with the backup suffix, added when it has none.
QString withBackupSuffix(const QString& path);
// The file dialogs' filter for backup files, in the interface language.
QString backupFilter();

} // namespace backup::parts
