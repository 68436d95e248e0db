#pragma once

#include "core/DataCategory.h"

#include <QDialog>

namespace main_window {

// The window the new-record command opens for a category whose editor is not part of the
// program yet: the editor's name, its title and banner, and a button that closes it.
class StandInEditor : public QDialog {
    Q_OBJECT
public:
    StandInEditor(core::DataCategory category, QWidget* owner);
};

} // namespace main_window
