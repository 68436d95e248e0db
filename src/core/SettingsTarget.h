#pragma once

#include <QString>

class QWidget;

namespace ui {
struct WindowAppearance;
}

namespace core {

// What the settings window's OK needs of the main window, which lives in a higher layer.
class SettingsTarget {
public:
    virtual ~SettingsTarget() = default;
    virtual QWidget* targetWindow() = 0;
    // The main window's look, which the settings OK dresses it in again.
    virtual const ui::WindowAppearance& targetLook() const = 0;
    virtual void setGridLines(bool on) = 0;
    // The main window's captions in the language now chosen.
    virtual void PENGATURAN_BAHASA() = 0;
    // Reloads the current category.
    virtual void cmRefresh_Click() = 0;
    // The caption of the address-book button: tells which language the main window shows.
    virtual QString addressBookCaption() const = 0;
};

} // namespace core
