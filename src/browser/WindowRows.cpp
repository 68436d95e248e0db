/*
 * Starts the bridge and the clipboard hand-over by asking for their instances, then adds a
 * settings entry whose callback opens the browser window over the owner it is given.
 */
#include "browser/WindowRows.h"

#include "browser/BrowserBridge.h"
#include "browser/ClipboardHandOver.h"
#include "browser/FormBrowser.h"
#include "core/MenuEntries.h"

namespace browser {

void installWindowRows()
{
    BrowserBridge::instance();
    ClipboardHandOver::instance();
    core::addMenuEntry({.name = "cmBrowser",
                        .caption = {"Browser...", "Browser..."},
                        .window = core::MenuWindow::Settings,
                        .onOwner = [](QWidget* owner) {
                            FormBrowser::showWindow(owner);
                            return false;
                        }});
}

} // namespace browser
