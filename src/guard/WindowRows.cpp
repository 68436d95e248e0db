#include "guard/WindowRows.h"

#include "core/WindowHooks.h"
#include "guard/FormBukaKunci.h"
#include "guard/FormPembuatPassword.h"
#include "guard/StrengthMeter.h"

namespace guard {

void installWindowRows()
{
    core::WindowHooks& hooks = core::windowHooks();
    hooks.passwordGenerator = [](QWidget* owner, core::WindowHooks::PasswordUse use) {
        FormPembuatPassword generator(owner, std::move(use));
        generator.exec();
    };
    hooks.strengthMeter = [](QLineEdit* box, QWidget* parent) {
        auto* meter = new StrengthMeter(parent);
        meter->watch(box);
        return meter;
    };
    hooks.unlockDialog = [](core::MainWindowPort& main) { FormBukaKunci::showOver(main); };
}

} // namespace guard
