#include "editors/accounts/AccountEditors.h"

#include "core/RecordEditors.h"

namespace editors {

void install()
{
    core::recordEditorMaker() = {};
}

} // namespace editors
