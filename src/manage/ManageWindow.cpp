#include "manage/ManageWindow.h"

#include "core/RecordEditors.h"
#include "main/FORM_UTAMA.h"
#include "manage/FormManage.h"

namespace manage {

void install()
{
    core::manageWindowShower() = [](QWidget* owner) {
        // Made anew at every showing, so it always shows the category that is current now.
        FormManage window(qobject_cast<main_window::FORM_UTAMA*>(owner));
        window.exec();
    };
}

} // namespace manage
