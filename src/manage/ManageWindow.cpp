#include "manage/ManageWindow.h"

#include "core/RecordEditors.h"

namespace manage {

void install()
{
    core::manageWindowShower() = {};
}

} // namespace manage
