#pragma once

#include "ui/Captions.h"

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace login {

// The item of the first windows' menu that switches the interface language, so that a person
// can read them before any account exists: "Bahasa: English" in Indonesian, "Language:
// Indonesia" in English. Its caption row for the window's captions table:
inline constexpr ui::Caption kLanguageItemCaption{"menuBahasa", {"Bahasa: English", "Language: Indonesia"}};

// Adds the item to `menu`. Chosen, it switches the language at once, keeps it in the settings
// (a settings file that cannot be written is said over `window`, and the switch holds for this
// run) and then runs `recaption`, which gives `window` its texts in the new language.
QAction* addLanguageItem(QMenu* menu, QWidget* window, std::function<void()> recaption);

} // namespace login
