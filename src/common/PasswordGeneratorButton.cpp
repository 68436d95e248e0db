/*
 * Makes a button without a caption, which the captioning function fills in and can fill again for
 * another language, and reads the generator hook both at creation and at each click.
 */
#include "common/PasswordGeneratorButton.h"

#include "common/Guarded.h"
#include "core/WindowHooks.h"
#include "ui/ThemedButton.h"

#include <QLineEdit>
#include <QPointer>

namespace common {

using namespace core;
namespace {
constexpr ui::Phrase kButton{"Buat", "New"};
} // namespace

ui::ThemedButton* makePasswordGeneratorButton(QLineEdit* box, const std::function<void()>& afterUse)
{
    if (!windowHooks().passwordGenerator)
        return nullptr;
    auto* button = ui::named(new ui::ThemedButton, "cmPembuatPassword");
    // With `box` as context, the connection ends when the box is destroyed, so the raw pointer is
    // valid in a click.
    QObject::connect(button, &QAbstractButton::clicked, box, [box, afterUse] {
        QWidget* window = box->window();
        guarded(window, [box, &afterUse, window] {
            if (const auto& generator = windowHooks().passwordGenerator)
                generator(window, [box = QPointer<QLineEdit>(box), afterUse](const QString& password) {
                    // The box can go before a password is chosen; then `afterUse` is skipped too.
                    if (!box)
                        return;
                    // Emits textChanged but not textEdited.
                    box->setText(password);
                    if (afterUse)
                        afterUse();
                });
        });
    });
    return button;
}

// `button` must not be null, which makePasswordGeneratorButton can return.
void captionPasswordGeneratorButton(QAbstractButton* button, int language)
{
    button->setText(kButton.in(language));
    button->setToolTip(kPasswordGeneratorTitle.in(language));
    button->setAccessibleName(kPasswordGeneratorTitle.in(language));
}

} // namespace common
