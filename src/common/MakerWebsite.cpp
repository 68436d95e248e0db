/*
 * Reads one of four addresses from the settings and hands it to the desktop as a mail or a web
 * address.
 */
#include "common/MakerWebsite.h"

#include "core/SettingsTable.h"
#include "core/SharedState.h"
#include "desktop/Launcher.h"

#include <QUrl>

namespace core {
namespace {

// In MakerEndpoint order: any stored text is the address, a placeholder when none is stored.
constexpr SettingRow kRows[] = {
    textRow("Alamat", nullptr, "https://www.example.org/"),
    textRow("Software", nullptr, "https://www.example.org/software/"),
    textRow("Profil", nullptr, "https://social.example.org/author"),
    textRow("EMail", nullptr, "developer@example.org"),
};
constexpr SettingsTable kSettings{"Website", kRows};

} // namespace

QString MakerEndpointAddress(MakerEndpoint endpoint)
{
    // The enum value is the row number: HomePage, 0, reads "Alamat" and MailAddress, 3, reads
    // "EMail". A new endpoint needs its row at the same position.
    return kSettings.load().at(qsizetype(endpoint)).text;
}

void OpenMakerEndpoint(MakerEndpoint endpoint)
{
    LaunchPath = MakerEndpointAddress(endpoint);
    // A mail address has no scheme and so takes its own route. Strict parsing makes a malformed
    // web address invalid instead of repairing it.
    if (endpoint == MakerEndpoint::MailAddress)
        platform::Launcher::openMail(LaunchPath);
    else
        platform::Launcher::openUrl(QUrl(LaunchPath, QUrl::StrictMode));
}

QString MakerWebsiteAddress()
{
    return MakerEndpointAddress(MakerEndpoint::HomePage);
}

} // namespace core
