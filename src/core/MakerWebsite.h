#pragma once

#include <QString>

namespace core {

// The maker's web page, which "Visit Website" opens: the setting "Alamat" of section
// "Website" in the settings file, or a placeholder when it is not set.
QString MakerWebsiteAddress();

} // namespace core
