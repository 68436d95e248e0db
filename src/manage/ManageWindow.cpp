#include "manage/ManageWindow.h"

#include "core/WindowHooks.h"
#include "manage/FormManage.h"

namespace manage {

void installWindowRows()
{
    core::WindowHooks& hooks = core::windowHooks();
    hooks.manageWindow = [](core::MainWindowPort& main) {
        // Made anew at every showing, so it always shows the category that is current now.
        FormManage window(&main);
        window.exec();
    };
}

} // namespace manage
