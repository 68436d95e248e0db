#pragma once

#include <QString>

// In namespace core, beside the settings it reads; it lives above core because it hands the
// address to the desktop (desktop/Launcher.h), which core, linked by programs without windows,
// does not link.
namespace core {

// The maker's four outside addresses. Each is a setting of section "Website" in the settings
// file, with a placeholder when it is not set: "Alamat" the home page, "Software" the page of
// the maker's programs, "Profil" the author's profile page, "EMail" the mail address.
enum class MakerEndpoint { HomePage, SoftwarePage, AuthorProfile, MailAddress };

QString MakerEndpointAddress(MakerEndpoint endpoint);

// Puts the address into LaunchPath and hands it to the desktop: a page only as an http, https
// or ftp address, the mail address as a new mail ("mailto:"). Anything else opens nothing;
// the outcome is not reported.
void OpenMakerEndpoint(MakerEndpoint endpoint);

// The maker's web page, which "Visit Website" opens: the home page.
QString MakerWebsiteAddress();

} // namespace core
