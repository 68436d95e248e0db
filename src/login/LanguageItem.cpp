/*
 * Adds a menu item that flips the interface language, saves the choice and has the window redraw
 * its texts. The item is created blank and gets its object name from the caption row, which ties
 * it to the window's captions table.
 */
#include "login/LanguageItem.h"

#include "core/Language.h"
#include "core/MainSettings.h"
#include "desktop/MessageBox.h"

#include <QAction>
#include <QMenu>

namespace login {

QAction* addLanguageItem(QMenu* menu, QWidget* window, std::function<void()> recaption)
{
    QAction* item = menu->addAction(QString());
    item->setObjectName(QLatin1String(kLanguageItemCaption.control));
    // With `window` as context, the connection ends with it and the captured pointer is not used
    // afterwards.
    QObject::connect(item, &QAction::triggered, window, [window, recaption = std::move(recaption)] {
        core::MainSettings& settings = core::MainSettings::instance();
        // A toggle: 1 becomes 0, any other value becomes 1.
        settings.setValue(core::Setting::cmbBahasa, core::UiLanguage() == 1 ? 0 : 1);
        const bool kept = settings.save();
        recaption();
        if (!kept)
            platform::MessageBox::exclamation(window, core::say({"Bahasa", "Language"}),
                                              core::say({"Pengaturan tidak dapat disimpan: bahasa ini berlaku sampai "
                                                         "program ditutup.",
                                                         "The settings cannot be saved: this language holds until the "
                                                         "program is closed."}));
    });
    return item;
}

} // namespace login
