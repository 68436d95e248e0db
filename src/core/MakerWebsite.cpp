#include "core/MakerWebsite.h"

#include "platform/SettingsStore.h"

namespace core {

QString MakerWebsiteAddress()
{
    return platform::SettingsStore::read(QStringLiteral("Website"), QStringLiteral("Alamat"),
                                         QStringLiteral("https://www.example.org/"));
}

} // namespace core
