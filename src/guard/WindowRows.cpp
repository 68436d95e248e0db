#include "guard/WindowRows.h"

#include "core/MainWindowPort.h"
#include "core/MenuEntries.h"
#include "common/PasswordGeneratorButton.h"
#include "common/SessionLock.h"
#include "core/WindowHooks.h"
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
    // The lock's key is shown beside its item and works in every window (LockWatch).
    core::addMenuEntry({.name = "menuKunci",
                        .caption = {"Kunci", "Lock"},
                        .shortcut = common::SessionLock::lockKey(),
                        .onMain = [](core::MainWindowPort&) { common::SessionLock::request(); }});
    // The generator from Tools only copies: there is no box to use its password.
    core::addMenuEntry({.name = "menuPembuatPassword",
                        .caption = common::kPasswordGeneratorTitle,
                        .onMain = [](core::MainWindowPort& main) {
                            FormPembuatPassword generator(main.portWindow(), {});
                            generator.exec();
                        }});
}

} // namespace guard
