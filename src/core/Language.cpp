#include "core/Language.h"

#include "platform/SettingsStore.h"

namespace core {

int UiLanguage()
{
    return platform::SettingsStore::read("pengaturanUtama", "cmbBahasa", "0").trimmed() == "1" ? 1 : 0;
}

} // namespace core
