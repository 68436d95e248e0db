#pragma once

#include "ui/Captions.h"

#include <functional>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace ui {
class ThemedButton;
}

namespace common {

// "Pembuat Password" / "Password Generator": the generator's window and the items that open it.
inline constexpr ui::Phrase kPasswordGeneratorTitle{"Pembuat Password", "Password Generator"};

// The small button beside a password box that opens the password generator over the box's
// window; its "Use" puts the password into `box` and then runs `afterUse`. Null when no
// generator is installed (a hook left empty opens nothing).
ui::ThemedButton* makePasswordGeneratorButton(QLineEdit* box, const std::function<void()>& afterUse = {});
// Its caption, tip and accessible name in `language`.
void captionPasswordGeneratorButton(QAbstractButton* button, int language);

} // namespace common
